// Stand-in for the log services of delivery processing: the log views'
// start-up, the log settings and the purge of old log files.
//
// Test hook: RegLogInitHelpers takes QV_TEST_SLOW_START_MS milliseconds when
// that variable is set, for a slow start-up (the logs are open by then, their
// settings not yet loaded).
#include "register/stubs/delivery_stub.h"

#include "foundation/log/audit_log.h"
#include "foundation/log/rotating_log.h"
#include "foundation/os/ticks.h"
#include "register/stubs/stub_trace.h"
#include "foundation/log/transaction_log.h"

namespace {

// The default system record's log settings: end time, start time, retain
// days, checked (0 on, 1 off), control.
constexpr LogDefinitionStructure kDefaultLogSettings[LOG_TYPE_COUNT] = {
    {0, 0, 365, 0, 0}, {0, 0, 90, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0},
    {0, 0, 0, 1, 0},   {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
    {0, 0, 0, 1, 0},   {0, 0, 0, 1, 0},  {0, 0, 50, 1, 0}, {0, 0, 45, 1, 0}, {0, 0, 50, 1, 0},
};

} // namespace

void RegLogInitHelpers()
{
    stub_trace("RegLogInitHelpers");
    const long slow = stub_test_hook("QV_TEST_SLOW_START_MS", 0);
    if (slow > 0)
        qv_ticks_delay_msec(static_cast<unsigned>(slow));
}

void InitializeLogs()
{
    stub_trace("InitializeLogs");
    for (int i = 0; i < LOG_TYPE_COUNT; ++i)
        LogDef[i] = kDefaultLogSettings[i];
    LogsInitialized.store(true);
}

void PurgeLogFiles()
{
    const unsigned retain = kDefaultLogSettings[LOGIX_TRANSACTION].retain;
    stub_trace("PurgeLogFiles %u", retain);
    if (retain != 0)
        (void)trans_log_purge(retain);
    (void)audit_log_purge();
}
