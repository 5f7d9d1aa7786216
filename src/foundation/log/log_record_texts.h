// The record builders through which the subsystems describe an event for the
// log tables of the register database. Each returns 0, or 1 for a bad
// argument.
#pragma once

#include <cstdint>

// A message record of type 0-12.
uint8_t CreateMsgLogRecordText(uint8_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// An audit record.
uint8_t CreateAuditLogRecordText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message record of a failed protocol or field operation: the operation's
// name (by its log source, 0-425; 425 is the entry of an operation the table
// does not name) and its result; an immediate repeat of the same source and
// result is dropped.
uint8_t CreateMsgLogRecordQVP(const char* sourceFile, unsigned lineNum, const char* functionName, uint8_t logClass,
                              uint16_t logSource, uint8_t qvpRC);
