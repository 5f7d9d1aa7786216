// Stands in for the log views and the log-file tools (delivery/log_views.h,
// delivery/log_file_tools.h) until they are built: no log is shown. Every
// page and list request fails (1) with an empty page and empty rows, closing
// succeeds, and each request is traced with its arguments. The view state the
// log printouts read exists, and no view is ever open, so a printout finds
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
#include <cstring>

LogLimits ScreenDef;
LogScreen* FirstScreen = nullptr;
LogScreen* CurrentScreen = nullptr;
LogScreen* LastScreen = nullptr;
int NumLogScreens = 0;
char DisplayLogDataBuffer[kLogDisplayBufferSize];
int LogScreenFD[kLogScreenFDSlots];
int NumLogFilesUsed = 0;
DisplayTransList TransactionList[kTransListRows];
TransListScreen* FirstTransList = nullptr;
TransListScreen* CurrentTransList = nullptr;
TransListScreen* LastTransList = nullptr;

namespace {

const bool SlotsCleared = [] {
    std::fill(std::begin(LogScreenFD), std::end(LogScreenFD), -1);
    return true;
}();

int no_page()
{
    DisplayLogDataBuffer[0] = '\0';
    return 1;
}

int no_rows()
{
    std::memset(TransactionList, 0, sizeof TransactionList);
    return 1;
}

}  // namespace

int AuditLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    stand_in_trace("AuditLogGetFirstScreen %zu %u", maxBuffer, maxLines);
    return no_page();
}
int AuditLogGetNextScreen() { return no_page(); }
int MessageLogGetFirstScreen(const char* startDate, const char* startTime, const char* endDate, const char* endTime,
                             uint32_t messageType, std::size_t maxBuffer, uint32_t maxLines)
{
    stand_in_trace("MessageLogGetFirstScreen %s %s %s %s %u %zu %u", startDate ? startDate : "",
                   startTime ? startTime : "", endDate ? endDate : "", endTime ? endTime : "", messageType, maxBuffer,
                   maxLines);
    return no_page();
}
int MessageLogGetNextScreen() { return no_page(); }
int TransactionLogGetFirstScreen(const char* transFileName, std::size_t maxBuffer, uint32_t maxLines)
{
    stand_in_trace("TransactionLogGetFirstScreen %s %zu %u", transFileName ? transFileName : "", maxBuffer, maxLines);
    return no_page();
}
int TransactionLogGetNextScreen() { return no_page(); }
int WaterLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    stand_in_trace("WaterLogGetFirstScreen %zu %u", maxBuffer, maxLines);
    return no_page();
}
int WaterLogGetNextScreen() { return no_page(); }
int SmartLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    stand_in_trace("SmartLogGetFirstScreen %zu %u", maxBuffer, maxLines);
    return no_page();
}
int SmartLogGetNextScreen() { return no_page(); }
int dPLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines)
{
    stand_in_trace("dPLogGetFirstScreen %zu %u", maxBuffer, maxLines);
    return no_page();
}
int dPLogGetNextScreen() { return no_page(); }
int GetPreviousLogScreen() { return no_page(); }
int CloseLogScreen() { return 0; }

int GetFirstListTrans(std::size_t maxLineWidth, unsigned maxLines)
{
    stand_in_trace("GetFirstListTrans %zu %u", maxLineWidth, maxLines);
    return no_rows();
}
int GetNextListTrans() { return no_rows(); }
int GetPreviousListTrans() { return no_rows(); }
int CloseTransList() { return 0; }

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
