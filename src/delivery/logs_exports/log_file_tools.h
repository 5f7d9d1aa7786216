// The tools that read the rotating logs (message, water, smart pump,
// differential pressure) for the log views and their printouts: timestamps of
// log lines and of the operator's date and time, the time range of a file and
// whether a file can be skipped, the line filter and format, one screen of a
// view from a start file and position, and the lines of a printout.
//
// Each rotating log has six files, listed oldest first (the base path with
// ".5" to ".1", then the base path itself), so a walk over the list reads in
// time order. Times are seconds from the local-time conversion of a
// broken-down time taken as standard time; 0 means no timestamp.
#pragma once

#include "delivery/logs_exports/log_screens.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr int kRotatedLogFiles = 6;
// The printout of a view stops gathering once its text reaches this size.
inline constexpr std::size_t maxBufferSize = 16384;

extern const char* const MessageLogFileNames[kRotatedLogFiles];
extern const char* const WaterLogFileNames[kRotatedLogFiles];
extern const char* const SmartLogFileNames[kRotatedLogFiles];
extern const char* const DpLogFileNames[kRotatedLogFiles];
// The message-type tags by message type 1-10 (index 0 is type 1).
extern const char* const MessageTypeStrings[10];

// The result of a printout: *buffer is reallocated (with realloc) to hold
// the text and its terminator; size counts both; *line_count, when given, the
// printout lines.
struct PrintBufferData {
    char** buffer = nullptr;
    std::size_t size = 0;
    uint16_t* line_count = nullptr;
};

// The seconds of a log line's timestamp ("YYYY-mm-dd HH:MM:SS" at its
// start), 0 when it has none; a line without one is reported in the message
// log.
uint64_t extractTimestampToUTC(const char* line);
// The operator's date ("MM/DD/YY") and time ("HH:MM:SS") as seconds; false,
// with the fault in the message log, for a text of another form or a time
// that cannot be converted.
bool convertToUTC(const char* date, const char* time, uint64_t* seconds);
// True when the file (a logical path) can be opened for reading.
bool fileExists(const char* path);
// The first and the last timestamp of an open file; true when both were
// found. The stream is rewound afterwards.
bool getFileDateRange(uint64_t* start, uint64_t* end, FILE* file);
// True when a file whose lines span [fileStart, fileEnd] has nothing in the
// requested range [reqStart, reqEnd].
bool checkForSkip(uint64_t fileStart, uint64_t fileEnd, uint64_t reqStart, uint64_t reqEnd);
// True when a tag is given and the line does not contain it.
bool filterOutLine(const char* line, const char* tag);
// The display form of a log line in out (size bytes): timestamp, level and
// message without its type tags.
void processLogLine(const char* line, char* out, std::size_t size, const char* loggerTag);
// Records a placed line in the screen: the file it was read in and the
// positions before and after it.
void SaveFilePosition(LogScreen* screen, int fileIndex, int64_t before, int64_t after);
// Fills the display buffer with one screen of the bound view, from a start
// file of the list and a read position in it; 0.
int processFiles(int startFileIndex, LogScreen* screen, int64_t startReadPos, const char* const* fileList, int numFiles,
                 const char* loggerTag);
// Appends the printout lines (ticket width w) of the bound view from a start
// file and position; 0.
int fetchPrintFileLines(std::vector<std::string>& lines, unsigned w, int startFileIndex, LogScreen* screen,
                        int64_t startReadPos, const char* const* fileList, int numFiles, const char* loggerTag);
// The printout of the open view of one log, from its first screen: 0, or 1
// without a result record.
int fetchMessagePrintFileLines(unsigned w, PrintBufferData* data);
int fetchWaterLogPrintFileLines(unsigned w, PrintBufferData* data);
int fetchSmartLogPrintFileLines(unsigned w, PrintBufferData* data);
int fetchDpLogPrintFileLines(unsigned w, PrintBufferData* data);

// Binds the view state into the tools; true.
bool LogModelToolsInit(LogLimits* screenDef, LogScreen** firstScreen, LogScreen** currentScreen, LogScreen** lastScreen,
                       char* displayBuffer, std::size_t displayBufferSize, int* numScreens);
