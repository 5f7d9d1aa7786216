// The log views behind the GUI's log screen: the register's log files as
// screens of text, one screen at a time, paged forwards and backwards, and a
// paged list of the transaction log files to pick one from.
//
// Views by log type: 1 the audit log, newest line first; 5 one transaction
// log file, in its own order; 3 the message log, filtered by time and message
// type; 6 the water, 4 the smart-pump and 2 the differential-pressure log,
// unfiltered. Exactly one view and one transaction list exist at a time; all
// their state is module-global and every call runs on the main thread. Calls
// return 0 for success and 1 for failure unless stated; after a 0 the screen's
// text is in DisplayLogDataBuffer.
//
// A screen never reads past what it shows and never reads the same chunk
// twice: a line longer than a screen is shown in pieces over several screens,
// a last line without its newline is shown, and paging always moves on.
#pragma once

#include "delivery/logs_exports/log_screens.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kLogScreenFDSlots = 100;

extern LogLimits ScreenDef;
extern LogScreen* FirstScreen;
extern LogScreen* CurrentScreen;
extern LogScreen* LastScreen;
extern int NumLogScreens;
extern char DisplayLogDataBuffer[kLogDisplayBufferSize];
extern int LogScreenFD[kLogScreenFDSlots];
extern int NumLogFilesUsed;

// Opening a view builds its first screen. The descriptor views cut maxLines
// to 15 and maxBuffer to 1095; the message view takes its range as
// "MM/DD/YY" dates and "HH:MM:SS" times and a message type 0 (all) or 1-10.
// A view still open is closed first.
int AuditLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);
int TransactionLogGetFirstScreen(const char* transFileName, std::size_t maxBuffer, uint32_t maxLines);
int MessageLogGetFirstScreen(const char* startDate, const char* startTime, const char* endDate, const char* endTime,
                             uint32_t messageType, std::size_t maxBuffer, uint32_t maxLines);
int WaterLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);
int SmartLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);
int dPLogGetFirstScreen(std::size_t maxBuffer, uint32_t maxLines);

// The next screen of the view of a log type: the one after the current screen,
// rebuilt, or a new one. At the end of the audit or transaction view 0 and
// nothing built; past the end of a rotated-file view 1.
int GetNextLogScreen(int logType);
int AuditLogGetNextScreen();
int dPLogGetNextScreen();
int MessageLogGetNextScreen();
int SmartLogGetNextScreen();
int TransactionLogGetNextScreen();
int WaterLogGetNextScreen();
// The screen before the current one, rebuilt; at the first screen 0 with the
// buffer as it was.
int GetPreviousLogScreen();
// Closes the view's files and frees its screens; 1 when a file does not close.
int CloseLogScreen();

// The transaction list: up to 8 rows a page, newest file first.
struct DisplayTransList {
    char transactionID[37];   // the file name
    char displayTransID[33];  // its date, time and sale number
};
struct TransListScreen {
    TransListScreen* next = nullptr;
    TransListScreen* previous = nullptr;
    int startFileInDir = -1;  // listing index of the page's first row; -1 while none
    int endFileInDir = 0;     // ... of its last row
    int actualNumLines = 0;   // rows on the page
};
inline constexpr int kTransListRows = 8;
extern DisplayTransList TransactionList[kTransListRows];
extern TransListScreen* FirstTransList;
extern TransListScreen* CurrentTransList;
extern TransListScreen* LastTransList;

// Lists /root/Trans_Log and fills the first page (maxLineWidth at most 32,
// maxLines at most 8); a list still open is closed first.
int GetFirstListTrans(std::size_t maxLineWidth, unsigned maxLines);
// Pages forwards (older files) and backwards.
int GetNextListTrans();
int GetPreviousListTrans();
int CloseTransList();

// Binds the view state into the tools and the message, water, smart-pump and
// differential-pressure models, in that order; true. The start-up of the log
// printouts calls it once with the state above.
bool LogScreenModelInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen,
                        LogScreen** lastScreen, char* displayBuffer, std::size_t displayBufferSize, int* numScreens);
