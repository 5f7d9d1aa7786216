// A register with freshly cleared records for the fuzz targets that reach the
// field layer: a sandbox root made by sim/sandbox with QV_ROOT pointing at it
// for the process, the field layer started with the upper layer's calls, the
// records cleared and the delivery-state words at 0; and the field reads and
// writes the targets share.
#pragma once

#include "fields/access/upper_layer_calls.h"

#include <cstdint>
#include <string>

namespace qvfuzz {

// Makes the register's root at `root` (its parent must exist; the caller
// removes it), `top` being the repository with sim/sandbox. The calls are
// handed to the field layer, with security level 4 where they name no level.
void make_register_at(const std::string& top, const std::string& root, UpperLayerCalls calls = {});
// As make_register_at in a temporary folder of its own, removed when the
// process ends; returns the root.
std::string make_register(const std::string& top, UpperLayerCalls calls = {});

// Sets or clears REG_DELIVERY_ACTIVE in the register-state word.
void set_delivery_active(bool active);
// A field of one byte (a number or a list entry); fails when it cannot be
// read.
uint8_t byte_field(uint16_t field);
// Writes a field of one byte or of 32 bits, not persisted; a value the field
// refuses leaves it as it was.
void set_byte_field(uint16_t field, uint8_t value);
void set_long_field(uint16_t field, int32_t value);

}  // namespace qvfuzz
