// Stand-in for delivery processing.
//
// The register-state pass does what the rest of the program relies on
// already: it renews the watchdog credit on every pass and plays the main
// loop's part in the shutdown handshake (safe point, record image to flash,
// wait for the shutdown thread, database stop). No delivery exists yet, so
// there are no valves to close and no flow to wait for.
//
// Test hooks: RegLogInitHelpers takes QV_TEST_SLOW_START_MS milliseconds
// when that variable is set, for a slow start-up (the logs are open by then,
// their settings not yet loaded). Every 20 passes the pass count is written to
// /var/log/kd7000_passes, so the pace of the main loop can be checked from
// outside.
#include "delivery_stub.h"

#include "database_stub.h"
#include "fields_stub.h"
#include "kd7000.h"
#include "log_lib.h"
#include "qv_path.h"
#include "qv_ticks.h"
#include "qv_wdt.h"
#include "stub_trace.h"
#include "trans_log.h"
#include "audit_log.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

unsigned long passCount = 0;
constexpr unsigned kPassReportEvery = 20;

// The default system record's log settings: end time, start time, retain
// days, checked (0 on, 1 off), control.
constexpr LogDefinitionStructure kDefaultLogSettings[LOG_TYPE_COUNT] = {
    {0, 0, 365, 0, 0}, {0, 0, 90, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0},
    {0, 0, 0, 1, 0},   {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
    {0, 0, 0, 1, 0},   {0, 0, 0, 1, 0},  {0, 0, 50, 1, 0}, {0, 0, 45, 1, 0}, {0, 0, 50, 1, 0},
};

void report_passes()
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lu\n", passCount);
    const int fd = ::open(qv_path("/var/log/kd7000_passes").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    (void)!::write(fd, text, static_cast<size_t>(n));
    ::close(fd);
}

} // namespace

void RegisterStateProcess()
{
    (void)WDTkick(5000);
    if (++passCount % kPassReportEvery == 0)
        report_passes();
    CheckForShutdown();
}

void CheckForShutdown()
{
    if (!(qv_event_peek(&KD7000StateEvent) & KD7000_SHUTDOWN_REQUESTED))
        return;
    stub_trace("CheckForShutdown");
    qv_event_setbits(&KD7000StateEvent, KD7000_MAIN_LOOP_SAFE);
    (void)WriteCalibrationData(0);
    (void)qv_event_wait(&KD7000StateEvent, KD7000_SHUTDOWN_THREAD_DONE, QV_EVENT_WAIT_ANY);
    const uint8_t rc = StopDatabase();
    if (rc != 0)
        std::printf("%s%sStopDatabase error; rc = %u.%s\n", "\x1b[31m", "\x1b[47m", unsigned(rc), "\x1b[0m");
    qv_event_setbits(&KD7000StateEvent, KD7000_DATABASE_STOPPED);
    for (;;) {
        (void)WDTkick(5000);
        qv_ticks_delay_msec(1000);
    }
}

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

void SetupRegister()
{
    stub_trace("SetupRegister");
}
