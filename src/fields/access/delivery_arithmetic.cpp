// Delivery arithmetic: the hidden presets the I/O board stops a delivery at.
#include "fields/access/delivery_arithmetic.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/util/fixed_point.h"

// Gallons, Litres, Cubic M, LBS, KGS, Barrels, Other, Imperial Gallons,
// Decalitres.
const int32_t MaxQty[9] = {9900000, 9900000, 990000, 9900000, 9900000, 990000, 9900000, 9900000, 990000};
const double QtyToL[9] = {3.78541178, 1.0, 1000.0, 0.45359237, 1.0, 158.987295, 0.0, 4.54609, 10.0};
const double KgsToMass[2] = {2.204622622, 1.0};
const double MaxTP = 9999999.99;
const int32_t MassMeterPrecision[4] = {1, 10, 100, 1000};

namespace {

// What the board may still deliver after the hidden price preset stops it.
constexpr double kPriceMargin = 500.0;

uint8_t read(uint16_t field, FieldStorage& value) { return GetFieldValue(field, &value, false); }

}  // namespace

uint8_t CalculateHiddenPreset(int32_t* hPreset, int32_t* hPPreset)
{
    if (!hPreset || !hPPreset)
        return fieldrc::NullPointer;
    FieldStorage price{}, unit{}, decimals{}, tax{}, percent{};
    uint8_t rc = read(QVRF_PriceIncludingTaxes, price);
    if (rc == fieldrc::Ok && price._fFloat == 0.0)
        rc = read(QVRF_PricePerUnit, price);
    if (rc == fieldrc::Ok)
        rc = read(QVRF_VolumeUOM, unit);
    if (rc == fieldrc::Ok)
        rc = read(QVRF_DecimalDigits, decimals);
    if (rc != fieldrc::Ok)
        return rc;
    const int32_t maxQty = MaxQty[unit._List < std::size(MaxQty) ? unit._List : 0];
    int32_t pricePreset = maxQty;
    if (price._fFloat != 0.0) {
        rc = read(QVRF_TaxPerUnit, tax);
        if (rc == fieldrc::Ok)
            rc = read(QVRF_PercentTax, percent);
        if (rc != fieldrc::Ok)
            return rc;
        const double unitPrice =
            (std::fabs(percent._fFloat) / 100.0 + 1.0) * std::fabs(price._fFloat) + std::fabs(tax._fFloat);
        const double scale = std::pow(10.0, decimals._Byte);
        double volume = std::floor(MaxTP / unitPrice * scale) / scale;
        volume = volume > kPriceMargin ? volume - kPriceMargin : 0.0;
        const xpoint raw = fpToXP(volume, decimals._Byte);
        if (raw.x < maxQty)
            pricePreset = raw.x;
    }
    *hPreset = maxQty;
    *hPPreset = pricePreset;
    return fieldrc::Ok;
}
