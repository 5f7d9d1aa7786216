// The completed-transaction record: the host transaction record appended to
// the export folder's transaction file at the end of a delivery.
#pragma once

#include <cstdint>

// Appends the finished delivery's record; a result code.
uint8_t CreateTransLogRecord();
