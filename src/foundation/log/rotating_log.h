// The logging library's core for rotating logs: one handle per log on top of
// a log4cxx logger with a size-limited rolling file appender, the gate that
// switches each message type on and off by the log settings, and the table of
// type tags shared with the audit log.
//
// Only the log modules include this header; the rest of the program calls the
// typed functions of message_log.h, audit_log.h and transaction_log.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include <log4cxx/logger.h>

// One rotating log. The logger pointer is set on the first opening and then
// kept: log4cxx keeps every named logger alive for the whole process, so a
// writer that saw the log open may still use the pointer after a shutdown
// (its line then reaches no appender).
struct LogLibData_s {
    std::atomic<bool> initialized{false};
    std::mutex mutex;
    log4cxx::LoggerPtr loggerPtr;
};

// Opens a rotating log: the logger named LogName with a rolling file appender
// on LogFileName, LogMaxFileSize megabytes and five backups, lines of the
// pattern "%d{ISO8601} [%t] %-5p %c - %m%n". Writes "Log %s initialized" once.
// A second call on an open handle does nothing.
void LogLibInit(LogLibData_s& LogLibData, const char* LogFileName, const char* LogName, int LogMaxFileSize);

// As LogLibInit with a layout of our choice and without the opening line; the
// transaction log files use it with the bare "%m%n".
void LogLibInitLayout(LogLibData_s& LogLibData, const char* LogFileName, const char* LogName, int LogMaxFileSize,
                      const char* pattern, bool announce);

// Detaches the log's appender (closing its file) and marks the handle closed,
// so that lines written afterwards are dropped instead of reaching a file that
// an export or deletion job may be removing. The next opening attaches a new
// appender.
void LogLibShutdown(LogLibData_s& LogLibData);

// Formats one line and writes it at the debug level; dropped while the handle
// is closed. The text is sized before it is formatted, so a line of any
// length is written whole. The first argument is always a type tag.
void logLibDebugPrint(LogLibData_s& LogLibData, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Log settings of one log type.
struct LogDefinitionStructure {
    int32_t endTime;    // seconds since 1970 (UTC); 0: no end
    int32_t startTime;  // seconds since 1970 (UTC); 0: no start
    uint16_t retain;    // days that files of this type are kept
    uint8_t checked;    // 0: the type is on, 1: off
    uint8_t control;    // read through its pseudo field; not used here
};

enum { LOG_TYPE_COUNT = 15 };

// Log type indexes (LogIX) of the settings.
enum : uint16_t {
    LOGIX_TRANSACTION = 0,
    LOGIX_ERROR = 2,
    LOGIX_WARNING = 3,
    LOGIX_SYSTEM = 4,
    LOGIX_SOFTWARE = 5,
    LOGIX_METER = 6,
    LOGIX_SHIFT = 7,
    LOGIX_PARAMETER = 8,
    LOGIX_CALIBRATION = 9,
    LOGIX_OPERATOR = 10,
    LOGIX_QVP = 11,
    LOGIX_WATER = 12,
    LOGIX_SMART_PUMP = 13,
    LOGIX_DP = 14,
};

// The library's copy of the log settings, filled by InitializeLogs; until
// LogsInitialized is set every type counts as on.
extern LogDefinitionStructure LogDef[LOG_TYPE_COUNT];
extern std::atomic<bool> LogsInitialized;

// Message types and their tags (9 characters and the terminator each).
enum : unsigned {
    LOG_MSG_NONE = 0,
    LOG_MSG_SYSTEM = 1,
    LOG_MSG_QVP = 2,
    LOG_MSG_PARAMETER = 3,
    LOG_MSG_ERROR = 4,
    LOG_MSG_WARNING = 5,
    LOG_MSG_OPERATOR = 6,
    LOG_MSG_SHIFT = 7,
    LOG_MSG_CALIBRATION = 8,
    LOG_MSG_METER = 9,
    LOG_MSG_SOFTWARE = 10,
    LOG_MSG_TYPE_COUNT = 11,
};
extern const char log_message_type_labels[LOG_MSG_TYPE_COUNT][10];
