// Stands in for the log views (delivery/log_views.h) until they are built:
// no log is shown. Every page and list request fails (1) with an empty page
// and empty rows; closing succeeds. Each request is traced with its
// arguments.
#include "delivery/log_views.h"

#include "foundation/stand_ins/stand_in_support.h"

#include <cstring>

// Page requests end in no_page and list requests in no_rows, which blank the shared buffer or rows
// before returning 1, so a caller that ignores the result finds no stale text. Nothing here
// assigns the screen pointers or remembers an open view, so a next or previous request gives the
// same result with or without a first one.
char DisplayLogDataBuffer[kLogDisplayBufferSize];
LogScreen* FirstScreen = nullptr;
LogScreen* CurrentScreen = nullptr;
LogScreen* LastScreen = nullptr;
DisplayTransList TransactionList[kTransListRows];
TransListScreen* FirstTransList = nullptr;
TransListScreen* CurrentTransList = nullptr;
TransListScreen* LastTransList = nullptr;

namespace {

int no_page()
{
    // Ending the string at its first byte is enough for text readers; the bytes after it keep
    // their old values.
    DisplayLogDataBuffer[0] = '\0';
    return 1;
}

int no_rows()
{
    // The size is that of the whole array, so every row is zeroed, whatever maxLines the caller
    // passed.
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
    // A null date or time is traced as an empty string, because %s must not be given a null
    // pointer.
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
// Stepping back and closing take no log kind: one function serves all the logs, unlike the first
// and next requests.
int GetPreviousLogScreen() { return no_page(); }
int CloseLogScreen() { return 0; }

int GetFirstListTrans(std::size_t maxLineWidth, unsigned maxLines)
{
    stand_in_trace("GetFirstListTrans %zu %u", maxLineWidth, maxLines);
    return no_rows();
}
int GetNextListTrans() { return no_rows(); }
int GetPreviousListTrans() { return no_rows(); }
// Succeeds even when no list was opened, and leaves the rows untouched.
int CloseTransList() { return 0; }
