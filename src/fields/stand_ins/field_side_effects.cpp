// Stands in for the side effects of field changes
// (fields/access/field_side_effects.h): no counter is advanced, no stored
// value is rescaled, rounded or checked, and the register's writers refuse.
#include "fields/access/field_side_effects.h"

namespace {
// Answers each call with a constant and looks at no argument. The functions that take a value
// pointer return this code, so their callers see the change refused, as does EditLinearize. The
// two counters and the other edits return 0 without doing any work.
constexpr uint8_t kOutOfRange = 113;
}

// Start values only: no function here reads or changes these three variables.
uint8_t OldDecimals = 4;
uint8_t OldMonetaryPrecision = 5;
uint8_t ClearShift = 1;

// Returns 0, unlike the writers below, so a caller that checks the result carries on although no
// count has moved.
uint8_t UpdateCalibEventCounter() { return 0; }
uint8_t UpdateConfigEventCounter() { return 0; }

uint8_t UpdateCalibEvent(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateConfigEvent(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateUserKey(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateSecurity(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateGrossShift(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateNetShift(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateDelsThisShift(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateMassPreset(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateMaxRawPressure(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateMaxRawPressureFlowRate(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateDensity(const void*, bool, bool) { return kOutOfRange; }
uint8_t UpdateDensityState(const void*, bool, bool) { return kOutOfRange; }

uint8_t EditClearShift() { return 0; }
uint8_t EditDecimals() { return 0; }
uint8_t EditMonetaryPrecision() { return 0; }
uint8_t EditLinearize() { return kOutOfRange; }
uint8_t EditUserKey() { return 0; }
uint8_t EditSecurity() { return 0; }
