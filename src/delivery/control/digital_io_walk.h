// The walk over a board's digital inputs or outputs through their index and
// use fields, shared by the digital I/O rules and line flushing, and the
// output words' layout.
#pragma once

#include "fields/field_numbers.h"

#include <cstdint>

// The I/O board's outputs D-Out1..6, its solenoid outputs S1-S4 and the
// sensor board's outputs D-Out11..14, as bits of the output words.
inline constexpr uint32_t kIOOutputs = 0x3F;
inline constexpr uint32_t kSolenoidOutputs = 0xF0000;
inline constexpr uint32_t kSDXOutputs = 0x0F;
inline constexpr uint8_t kIOOutputCount = 6;
inline constexpr uint8_t kSDXOutputCount = 4;

// The log source of a failed operation in the records of failed operations:
// the catch-all entry, as the source table names no rule of its own.
inline constexpr uint16_t kUnlistedOperation = 425;

// A board's inputs or outputs: the index field, the use field and how many
// there are (at most six).
struct BoardUses {
    uint16_t indexField;
    uint16_t useField;
    uint8_t count;
};
inline constexpr BoardUses kIOInputUses{QVRF_DigitalInputIX, QVRF_DigitalInput, kIOOutputCount};
inline constexpr BoardUses kSDXInputUses{QVRF_SDXDigitalInputIX, QVRF_SDXDigitalInput, kSDXOutputCount};

enum class WalkFailure {
    EndsWalk,  // a failed access ends the walk over this board
    SkipsOne,  // a failed access skips only that input or output
};

// Reads the uses of the board's inputs or outputs whose bit is in wanted
// into uses[] (a use that could not be read is 0, "Not Used"); returns how
// many leading entries are valid (the whole count unless the walk ended
// early, 0 when the index field cannot be read). Failures are reported. The
// caller holds DBmutex.
unsigned ReadUses(const BoardUses& board, uint8_t* uses, WalkFailure failure, uint32_t wanted = 0xFF);
