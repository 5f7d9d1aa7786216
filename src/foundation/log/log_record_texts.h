// The record builders through which the subsystems describe an event for the
// log tables of the register database (AuditLog, dPLog, MsgLog, SmartLog,
// TransLog, WaterLog). Each builder composes the table's record, its text cut
// to the record's text width, stamps it with the date and time and returns a
// result code; the record is stored nowhere. The file logs beside them are
// the register's logs: callers call a builder next to the matching file-log
// call and ignore its result.
//
// The builders bound to a service (the differential-pressure and smart-pump
// records) read fields, so they sit with the field layer
// (fields/access/service_log_records.h).
//
// Result codes: 0 success, 1 a bad argument (or the stamp's checks failed),
// 17 the text could not be formatted.
#pragma once

#include <cstdarg>
#include <cstdint>

inline constexpr uint8_t LogRecordBadArgument = 1;
inline constexpr uint8_t LogRecordNotFormatted = 17;

// The catalogue indexes of the log tables and the date columns stamped.
inline constexpr uint16_t AuditLogTable = 0;
inline constexpr uint16_t dPLogTable = 5;
inline constexpr uint16_t MsgLogTable = 9;
inline constexpr uint16_t SmartLogTable = 15;
inline constexpr uint16_t TransLogTable = 19;
inline constexpr uint16_t WaterLogTable = 20;
extern const uint16_t LogTableIX[6];

// Time stamp resolutions of CreateLogRecord.
inline constexpr uint8_t LogTimeNone = 0;
inline constexpr uint8_t LogTimeSeconds = 1;
inline constexpr uint8_t LogTimeMicroseconds = 2;

// The operations whose failures CreateMsgLogRecordQVP describes, by log
// source; NumQVPFunctionNames - 1 stands for any source beyond the table.
inline constexpr uint16_t NumQVPFunctionNames = 426;

// A message record of type 0-12: the text cut to 511 characters, stamped
// with microseconds. 1 for a type above 12 or a null format.
uint8_t CreateMsgLogRecordText(uint8_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// An audit record: the text cut to 166 characters. 1 for a null format.
uint8_t CreateAuditLogRecordText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message record of a failed protocol or field operation, "file:line,
// function(): operation error; rc = N", of the message type of its class
// (0-3, higher counts as 3). The same source and result as the last record
// composed is not composed again (0).
uint8_t CreateMsgLogRecordQVP(const char* sourceFile, unsigned lineNum, const char* functionName, uint8_t logClass,
                              uint16_t logSource, uint8_t qvpRC);
// A water record: "name: average unit, highest unit", the name cut to 10
// characters and the unit to 3 (empty when null).
uint8_t CreateWaterLogRecordParams(const char* name, const char* uom, double avgWater, double highWater);
// A water record: the text cut to 127 characters. 1 for a null format.
uint8_t CreateWaterLogRecordText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Stamps the local date and time into column dtIX of record rec of table tx:
// "yy/mm/dd hh:mm:ss" with LogTimeSeconds, followed by ".uuuuuu" with
// LogTimeMicroseconds when the column is wider than 17 characters, cut to the
// column's width; zeros in that form when the clock cannot be read. 1 when tx
// is no log table, rec is null, or (for a resolution other than LogTimeNone)
// dtIX is no text column of the table, or one that may be null.
uint8_t CreateLogRecord(uint16_t tx, uint16_t dtIX, uint8_t timeRes, void* rec);

// The composing part every text builder shares: formats into text (size
// bytes with its terminator), cutting it. 0 or 17.
uint8_t FormatLogRecordText(char* text, unsigned size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// The body of a text builder: the record's text from the format and its
// arguments, then the stamp into its date column.
template <typename Record>
uint8_t ComposeLogRecord(Record& record, uint16_t table, uint16_t dateColumn, uint8_t timeRes, const char* format,
                         va_list args) __attribute__((format(printf, 5, 0)));
template <typename Record>
uint8_t ComposeLogRecord(Record& record, uint16_t table, uint16_t dateColumn, uint8_t timeRes, const char* format,
                         va_list args)
{
    const uint8_t rc = FormatLogRecordText(record.text, sizeof record.text, format, args);
    return rc != 0 ? rc : CreateLogRecord(table, dateColumn, timeRes, &record);
}
