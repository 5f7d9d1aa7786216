// The export value texts (delivery/logs_exports/export_values.h).
#include "delivery/logs_exports/export_values.h"

#include "delivery/logs_exports/transaction_record.h"
#include "delivery/tickets/ticket_texts.h"
#include "foundation/util/volume_and_date_texts.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace exportvalues {

namespace {

// An index past the end reads the last entry, so a damaged unit byte in a record still yields a
// text: with 4 entries, index 9 reads entry 3. N comes from the array type, so only real arrays
// can be passed, not pointers.
template <std::size_t N>
const char* Entry(const char* const (&table)[N], uint8_t index)
{
    return table[index < N ? index : N - 1];
}

}  // namespace

std::string Volume(int32_t value, uint8_t decimals)
{
    char text[16] = {};
    (void)QVP02VolumeToASCIIZ(text, sizeof text, decimals, value);
    return text;
}

std::string Money(double value, uint8_t precision)
{
    // The largest double has 309 digits before the point. With sign, point and terminator that
    // leaves room for 40 decimals; snprintf cuts anything longer.
    char text[352];
    (void)std::snprintf(text, sizeof text, "%.*lf", static_cast<int>(precision), value);
    return text;
}

std::string Tenths(double value) { return Money(value, 1); }

std::string Whole(double value) { return Money(value, 0); }

std::string FlowRateUnit(const QVRKxTranRecord& t)
{
    return Label(8, "%s/%s", Entry(comptran::QtyUOMTextF, t.uom), Entry(comptran::FlowRateTimeUOM, t.rateUnit));
}

// The text is formatted into the fixed buffer first, so the result never exceeds 127 characters
// even when `most` is larger. The cut counts bytes, not characters of a multi-byte encoding.
std::string Label(std::size_t most, const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string label = text;
    if (label.size() > most)
        label.resize(most);
    return label;
}

const char* VolumeUnit(uint8_t uom) { return Entry(comptran::VolumeUOMTextP, uom); }
const char* QuantityUnit(uint8_t uom) { return Entry(comptran::QtyUOMTextS, uom); }
const char* MassUnit(uint8_t massUOM) { return Entry(MassUOMText, massUOM); }
const char* AnalogUnit(uint8_t analogUOM) { return Entry(AnalogValueUOMText, analogUOM); }
const char* TemperatureUnit(uint8_t tempUnit) { return Entry(comptran::CalTempUOMText, tempUnit); }
const char* UseAdditive(uint8_t useAdditive) { return Entry(comptran::UseAdditiveText, useAdditive); }

}  // namespace exportvalues
