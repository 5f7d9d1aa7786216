// Side effects of field changes: the calibration and configuration event
// counters, which a weights-and-measures or configuration change made in
// calibration mode advances once per calibration-mode period; the rescale of
// the stored volumes on a change of the decimal digits, the rounding of the
// prices on a change of the monetary decimals, the check of the
// linearisation table, the user key and security, the end of a shift; and the
// writers with which the register updates the fields that neither the screens
// nor a host may write.
#pragma once

#include <cstdint>

#include "fields/records/delivery_state_words.h"

// The counters mark the calibration-mode period in which they advanced with
// REG_CALIB_EVENT_COUNTED and REG_CONFIG_EVENT_COUNTED (cleared by the
// register-state process when the mode begins and ends).

// Pending-change markers: the decimal digits (4: nothing pending) and the
// monetary decimals (5: nothing pending) before the last change; the setters
// of fields 39 and 266 set them before they call the edit operation.
constexpr uint8_t DecimalsNothingPending = 4;
constexpr uint8_t MonetaryPrecisionNothingPending = 5;
extern uint8_t OldDecimals;
extern uint8_t OldMonetaryPrecision;
// The last value written to field 16: 0 ends the shift, 1 idle.
extern uint8_t ClearShift;

uint8_t UpdateCalibEventCounter();
uint8_t UpdateConfigEventCounter();

// The writers take (value, write to the record image, host form) like a
// setter and return a result code.
uint8_t UpdateCalibEvent(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateConfigEvent(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateUserKey(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateSecurity(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateGrossShift(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateNetShift(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateDelsThisShift(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateMassPreset(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateMaxRawPressure(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateMaxRawPressureFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateDensity(const void* value, bool writeToDB, bool sdk);
uint8_t UpdateDensityState(const void* value, bool writeToDB, bool sdk);

// A stored volume from one number of decimal digits to another, in 64-bit
// arithmetic: multiplied for more digits, rounded half away from zero for
// fewer.
int64_t RescaleVolume(int64_t value, uint8_t from, uint8_t to);
// Whether every value that a change of the decimal digits from `from` to `to`
// rescales (the volumes of every product, the I/O board's volumes and flow
// rates) stays within its field's range at the new digits: 0, else 113. The
// setter of the decimal digits asks before it stores anything.
uint8_t CheckDecimalsChange(uint8_t from, uint8_t to);

// The edit operations the setters call after a successful store.
uint8_t EditClearShift();
uint8_t EditDecimals();
uint8_t EditMonetaryPrecision();
uint8_t EditLinearize();
uint8_t EditUserKey();
uint8_t EditSecurity();
