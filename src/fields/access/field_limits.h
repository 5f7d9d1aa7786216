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

// Replace *value (in the field's limit representation) where fieldNum has a
// dependent limit; leave it otherwise.
void ApplyDynamicMinimum(uint16_t fieldNum, void* value);
void ApplyDynamicMaximum(uint16_t fieldNum, void* value);
