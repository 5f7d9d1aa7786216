// Limits that depend on other settings. GetMinimumFieldValue and
// GetMaximumFieldValue first copy the catalogue's limit and then let these
// replace it for the fields whose limit follows the temperature unit, the
// volume unit, the decimal digits, the compensation type, the density unit,
// an analog port's service, the number of sensor boards or a paired field.
// When the setting a limit depends on cannot be read, the catalogue's limit
// stays.
#pragma once

#include <cstdint>

// Kilograms per litre of one unit of each density unit (field 289, in list
// order lb/gal, lb/L, lb/m3, lb/bbl, kg/gal, kg/L, kg/m3, kg/bbl).
extern const double DensityToKgsPerL[8];

// Temperature limits in degrees Celsius.
extern const double MinTemperature;
extern const double MaxTemperature;

// The values an analog port accepts, by the port's service (0-16): trigger
// thresholds and the engineering values at 4 and at 20 mA. A service without
// a row of its own accepts only 0.
extern const double MinAnalogThresholdValue[17];
extern const double MaxAnalogThresholdValue[17];
extern const double MinAnalog4mAValue[17];
extern const double MaxAnalog4mAValue[17];
extern const double MinAnalog20mAValue[17];
extern const double MaxAnalog20mAValue[17];

// The highest digital output a trigger or the interlock may take on `board`:
// 5 on the I/O board (1, six outputs), 3 on a sensor board (2 up to 1 + the
// number of sensor boards, four outputs), 0 for no board (0) or one beyond
// the boards. False, *highest untouched, when the number of sensor boards
// cannot be read.
bool HighestDigitalOutput(uint8_t board, uint8_t* highest);

// Replace *value (in the field's limit representation) where fieldNum has a
// dependent limit; leave it otherwise.
void ApplyDynamicMinimum(uint16_t fieldNum, void* value);
void ApplyDynamicMaximum(uint16_t fieldNum, void* value);
