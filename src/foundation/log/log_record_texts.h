// The record builders through which the subsystems describe an event for the
// log tables of the register database. Each returns 0, or 1 for a bad
// argument.
#pragma once

#include <cstdint>

// A message record of type 0-12.
uint8_t CreateMsgLogRecordText(uint8_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// An audit record.
uint8_t CreateAuditLogRecordText(const char* format, ...) __attribute__((format(printf, 1, 2)));
