// The log views: the register's log files as pages of text for the log
// screen, one page at a time, forwards and backwards, and the paged list of
// the transaction log files. One view and one list exist at a time; all of
// it runs on the main thread. Operations return 0 for success, 1 for failure
// (no such log, no file, no further page, no memory).
#pragma once

#include <cstddef>
#include <cstdint>

// The text of the current page, terminated; lines end in "\n".
inline constexpr std::size_t kLogDisplayBufferSize = 1096;
extern char DisplayLogDataBuffer[kLogDisplayBufferSize];

// The pages of the open view: its first page, the page shown and its last
// page (null until the view has reached its end); all null with no view.
struct LogScreen;
extern LogScreen* FirstScreen;
extern LogScreen* CurrentScreen;
extern LogScreen* LastScreen;

int AuditLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);
int AuditLogGetNextScreen();
// The message log between two dates and times in the register's formats,
// of one message type (1-10) or all (0).
int MessageLogGetFirstScreen(const char* startDate, const char* startTime, const char* endDate, const char* endTime,
                             uint32_t messageType, std::size_t maxBuffer, uint32_t maxLines);
int MessageLogGetNextScreen();
// One file of /root/Trans_Log; 1 for an empty name.
int TransactionLogGetFirstScreen(const char* transFileName, std::size_t maxBuffer, uint32_t maxLines);
int TransactionLogGetNextScreen();
int WaterLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);
int WaterLogGetNextScreen();
int SmartLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);
int SmartLogGetNextScreen();
int dPLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);
int dPLogGetNextScreen();
// The previous page; 0 without change on the first page.
int GetPreviousLogScreen();
// Closes the open view; 1 when closing a file or the listing failed.
int CloseLogScreen();

// A row of the transaction file list: the file name and its display text;
// both empty on a row without a file.
struct DisplayTransList {
    char transactionID[37];
    char displayTransID[33];
};
inline constexpr int kTransListRows = 8;
extern DisplayTransList TransactionList[kTransListRows];

struct TransListScreen;
extern TransListScreen* FirstTransList;
extern TransListScreen* CurrentTransList;
extern TransListScreen* LastTransList;

// The newest files first, at most min(maxLines, 8) rows of at most
// min(maxLineWidth, 32) characters.
int GetFirstListTrans(std::size_t maxLineWidth, unsigned maxLines);
// 0 also when there is no further page.
int GetNextListTrans();
int GetPreviousListTrans();
int CloseTransList();
