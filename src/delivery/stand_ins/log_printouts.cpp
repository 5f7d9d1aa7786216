// Stands in for the log views' and settings' start-up (delivery/log_printouts.h).
// The settings are the default system record's.
//
// Test hook: RegLogInitHelpers takes QV_TEST_SLOW_START_MS milliseconds when
// that variable is set, for a slow start-up (the logs are open by then, their
// settings not yet loaded).
#include "delivery/log_printouts.h"

#include "foundation/log/rotating_log.h"
#include "foundation/os/ticks.h"
#include "foundation/stand_ins/stand_in_support.h"

namespace {

// The default system record's log settings: end time, start time, retain
// days, checked (0 on, 1 off), control.
constexpr LogDefinitionStructure kDefaultLogSettings[LOG_TYPE_COUNT] = {
    {0, 0, 365, 0, 0}, {0, 0, 90, 0, 0}, {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0},  {0, 0, 0, 1, 0},
    {0, 0, 0, 1, 0},   {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0},
    {0, 0, 0, 1, 0},   {0, 0, 0, 1, 0},  {0, 0, 50, 1, 0}, {0, 0, 45, 1, 0}, {0, 0, 50, 1, 0},
};

}  // namespace

void RegLogInitHelpers()
{
    stand_in_trace("RegLogInitHelpers");
    const long slow = stand_in_test_hook("QV_TEST_SLOW_START_MS", 0);
    if (slow > 0)
        qv_ticks_delay_msec(static_cast<unsigned>(slow));
}

void InitializeLogs()
{
    stand_in_trace("InitializeLogs");
    for (int i = 0; i < LOG_TYPE_COUNT; ++i)
        LogDef[i] = kDefaultLogSettings[i];
    LogsInitialized.store(true);
}

// No log printout is ever prepared.
char* LTtext = nullptr;
uint16_t NumLogTicketLines = 0;
uint8_t LogTicketState = 0;

void EndPrintLog() { stand_in_trace("EndPrintLog"); }
