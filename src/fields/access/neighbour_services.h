// What the field layer calls in modules that are not part of it: the record
// builders of the log tables, the configuration event counter, the
// mass-meter service's connection flag, the host link's change flag and the
// linearisation check. Their homes are other subsystems; until those are
// built, stubs_neighbours.cpp stands in for them and records every call.
#pragma once

#include <cstddef>
#include <cstdint>

// Log record builders: compose a database log record and store it nowhere.
unsigned CreateMsgLogRecordText(uint8_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
unsigned CreateAuditLogRecordText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Advances the configuration event counter after a configuration change
// (its stand-in is the records layer's until the side effects are built).
uint8_t UpdateConfigEventCounter();

// True while the mass meter is connected.
extern bool MassMeterConnected;

// Set by the host link when a host wrote a field.
extern volatile bool QVPFieldChanged;

// The prover-quantity check of the linearisation screens: 0 when the
// quantity is within +-999999.999 and the linearisation error it implies is
// within +-3 %, else 113 or a field-layer code.
uint8_t ValidateLinearProverQty(double value);
