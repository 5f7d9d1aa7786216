// The texts of the completed-transaction record's values as the exports and
// the transaction log write them: volumes with the record's decimals, money
// with its precision, and the unit texts by the record's unit members, each
// index held to its table.
#pragma once

#include "foundation/db/register_table_records.h"

#include <cstdint>
#include <string>

namespace exportvalues {

// The sign, the whole part and exactly `decimals` fraction digits; no point
// for 0 decimals.
std::string Volume(int32_t value, uint8_t decimals);
// "%.*lf" with the precision.
std::string Money(double value, uint8_t precision);
// "%.1lf": temperatures and pressures.
std::string Tenths(double value);
// "%.0lf": water readings.
std::string Whole(double value);
// "%s/%s" of the volume and the time unit, cut to 8 characters ("GAL/MIN").
std::string FlowRateUnit(const QVRKxTranRecord& t);
// printf-style text cut to `most` characters.
std::string Label(std::size_t most, const char* format, ...) __attribute__((format(printf, 2, 3)));

const char* VolumeUnit(uint8_t uom);    // VolumeUOMTextP
const char* QuantityUnit(uint8_t uom);  // QtyUOMTextS
const char* MassUnit(uint8_t massUOM);  // MassUOMText
const char* AnalogUnit(uint8_t analogUOM);
const char* TemperatureUnit(uint8_t tempUnit);
const char* UseAdditive(uint8_t useAdditive);

}  // namespace exportvalues
