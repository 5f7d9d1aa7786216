// How the ticket and transaction code reads the register's fields: every
// value through GetFieldValue, and a read that fails takes the value the
// caller names as its fallback. Each failed read is also reported to the
// message-record builder (CreateMsgLogRecordQVP) with the position of the
// code that asked, so a ticket composed from fallbacks still leaves a trace.
//
// Yes/No settings are list values, 0 Yes and 1 No.
#pragma once

#include "fields/access/field_access.h"

#include <cstddef>
#include <cstdint>
#include <source_location>

namespace fieldread {

inline constexpr uint8_t kYes = 0;
inline constexpr uint8_t kNo = 1;

// The operation number of a field read in the message records: the reads
// here are named by the code that made them, not by the operation table.
inline constexpr uint16_t kUnnamedOperation = 425;

// The field's value into *value (a FieldStorage holds every field's largest
// form): true when it was read; a failure is reported.
bool Read(uint16_t field, FieldStorage* value, std::source_location where = std::source_location::current());
// The field's value, or when it cannot be read its default: false when
// neither could be read.
bool ReadOrDefault(uint16_t field, FieldStorage* value, std::source_location where = std::source_location::current());
// Reports a failed field access of the caller.
void Report(uint8_t rc, std::source_location where = std::source_location::current());

// A Yes/No flag: the value when it reads 0 or 1, else the field's default,
// else lastFallback.
uint8_t YesNo(uint16_t field, uint8_t lastFallback = kNo, std::source_location where = std::source_location::current());
// A one-byte setting: the value when it reads and is at most highest, else
// the field's default (when that is at most highest), else lastFallback.
uint8_t Setting(uint16_t field, uint8_t highest, uint8_t lastFallback,
                std::source_location where = std::source_location::current());
// A one-byte index into a text table: the value when it reads and is at most
// highest, else fallback (the table's fallback entry); no default.
uint8_t Index(uint16_t field, uint8_t highest, uint8_t fallback,
              std::source_location where = std::source_location::current());
// A fixed-point volume (or another signed 32-bit value), 0 when unreadable.
int32_t Volume(uint16_t field, std::source_location where = std::source_location::current());
// A real, 0 when unreadable.
double Real(uint16_t field, std::source_location where = std::source_location::current());
// A text into out (size bytes with the terminator), empty when unreadable.
void Text(uint16_t field, char* out, std::size_t size, std::source_location where = std::source_location::current());

}  // namespace fieldread
