// Stands in for the log views and the log-file tools (delivery/log_views.h,
// delivery/log_file_tools.h) as far as the log printouts reach them: the view
// state exists and no view is ever open, so the rotated logs' printouts find
// nothing to print.
//
// Test hook: LogScreenModelInit takes QV_TEST_SLOW_START_MS milliseconds when
// that variable is set, for a slow start-up (the logs are open by then, their
// settings not yet loaded).
#include "delivery/log_views.h"
#include "delivery/log_file_tools.h"

#include "foundation/os/ticks.h"
#include "foundation/stand_ins/stand_in_support.h"

#include <algorithm>

LogLimits ScreenDef;
LogScreen* FirstScreen = nullptr;
LogScreen* CurrentScreen = nullptr;
LogScreen* LastScreen = nullptr;
int NumLogScreens = 0;
char DisplayLogDataBuffer[kLogDisplayBufferSize];
int LogScreenFD[kLogScreenFDSlots];
int NumLogFilesUsed = 0;

namespace {
const bool SlotsCleared = [] {
    std::fill(std::begin(LogScreenFD), std::end(LogScreenFD), -1);
    return true;
}();
}  // namespace

bool LogScreenModelInit(LogLimits*, LogScreen**, LogScreen**, LogScreen**, char*, std::size_t, int*)
{
    stand_in_trace("LogScreenModelInit");
    const long slow = stand_in_test_hook("QV_TEST_SLOW_START_MS", 0);
    if (slow > 0)
        qv_ticks_delay_msec(static_cast<unsigned>(slow));
    return true;
}

int fetchMessagePrintFileLines(unsigned, PrintBufferData*) { return 1; }
int fetchWaterLogPrintFileLines(unsigned, PrintBufferData*) { return 1; }
int fetchSmartLogPrintFileLines(unsigned, PrintBufferData*) { return 1; }
int fetchDpLogPrintFileLines(unsigned, PrintBufferData*) { return 1; }
