// A field layer whose answers a test scripts, in place of the register's own
// (tests linked with scripted_fields.cpp): every field reads as the test set
// it, or fails with the code it set. The fields that depend on a selection
// (the sensor-board port 329, the prompt 418, the tank 371) answer by the
// current selection; a selection the test set to fail fails. A field the test
// did not script reads as zero.
#pragma once

#include "fields/access/field_access.h"

#include <cstdint>
#include <string>

namespace scripted {

// Forgets every answer and selection.
void Clear();
// The answer of a field; ix is the selection it depends on (ignored for a
// field that depends on none).
void Byte(uint16_t field, uint8_t value, int ix = -1);
void Integer(uint16_t field, int16_t value, int ix = -1);
void Long(uint16_t field, int32_t value, int ix = -1);
void Real(uint16_t field, double value, int ix = -1);
void Text(uint16_t field, const std::string& value, int ix = -1);
void Fail(uint16_t field, uint8_t rc, int ix = -1);
// A field's default value.
void Default(uint16_t field, uint8_t value);
// Selecting index ix of a selection field fails with rc.
void FailSelection(uint16_t field, uint8_t ix, uint8_t rc);
// Selects index ix of a selection field.
void Select(uint16_t field, uint8_t ix);
// The current index of a selection field.
uint8_t Selection(uint16_t field);

}  // namespace scripted
