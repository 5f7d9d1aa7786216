// Accessors of the product's prices and taxes (61, 62, 63 and the price
// including taxes, 390), and the totals computed from them and the delivered
// quantity: the taxes and subtotal (65, 66, 95, 96), the total price (97), the
// quantity in the secondary unit (71) and the delivered mass (287).
//
// A price is kept at the monetary decimals. Changing it voids the quantities
// the board counts for the delivery's ticket, and a price preset that is set
// is written again so that its quantity follows the new price.
#include <cmath>
#include <cstring>
#include <iterator>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

namespace {

constexpr uint8_t kNotInList = 86;
constexpr uint8_t kMaxMonetaryDecimals = 4;
constexpr uint8_t kCubicM = 2;
constexpr uint8_t kBarrels = 5;
constexpr uint8_t kUnitLBS = 3;
constexpr uint8_t kUnitKGS = 4;
constexpr double kMaxPrice = 9999.9999;
constexpr double kMaxTax = 99.9999;
constexpr double kMaxLargeUnitTax = 999.9999;
constexpr double kMaxPercentTax = 1000.0;
constexpr uint8_t kMultiplierDecimals = 3;
constexpr uint8_t kMoneyDecimals = 2;

enum class Price { PerUnit, TaxPerUnit, PercentTax, IncludingTaxes };

double maxOf(Price kind, uint8_t unit)
{
    switch (kind) {
    case Price::TaxPerUnit: return unit == kCubicM || unit == kBarrels ? kMaxLargeUnitTax : kMaxTax;
    case Price::PercentTax: return kMaxPercentTax;
    default: return kMaxPrice;
    }
}

double& memberOf(Price kind)
{
    switch (kind) {
    case Price::TaxPerUnit: return CalibrationDataRW.taxPerUnit;
    case Price::PercentTax: return CalibrationDataRW.percentTax;
    case Price::IncludingTaxes: return CalibrationDataRW.priceIncludingTaxes;
    default: return CalibrationDataRW.pricePerUnit;
    }
}

// A price including taxes stands alone; the price per unit and its taxes
// stand together, without it.
void clearOtherPrices(Price kind)
{
    if (kind == Price::IncludingTaxes) {
        CalibrationDataRW.pricePerUnit = 0.0;
        CalibrationDataRW.taxPerUnit = 0.0;
        CalibrationDataRW.percentTax = 0.0;
    } else {
        CalibrationDataRW.priceIncludingTaxes = 0.0;
    }
}

uint8_t setPrice(Price kind, const void* v, bool w, bool sdk)
{
    if (Damaged(CalibrationDataRW.Header) || Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    if (SystemDataWM.monetaryPrecision > kMaxMonetaryDecimals || SystemDataWM.volumeUOM >= std::size(QtyToL))
        return kNotInList;
    const double taken = TakeReal(v, sdk);
    if (!std::isfinite(taken))
        return fieldrc::OutOfRange;
    const double price = xpToFP(fpToXP(taken, SystemDataWM.monetaryPrecision));
    const double high = maxOf(kind, SystemDataWM.volumeUOM);
    if (!(price >= -high && price <= high))
        return fieldrc::OutOfRange;
    memberOf(kind) = price;
    if (price != 0.0)
        clearOtherPrices(kind);
    const uint8_t rc = FinishStore(w, UpdateCalibrationDataRW, EventCounter::None);
    if (rc != fieldrc::Ok)
        return rc;
    ClearDeliveryQuantities();
    double pricePreset = CalibrationDataRW.pricePreset;
    if (pricePreset != 0.0)
        return SetFieldValue(QVRF_PricePreset, &pricePreset, w, false);
    return rc;
}

using Total = uint8_t (*)(xpoint*);

uint8_t moneyTotal(Total total, void* v, bool sdk)
{
    xpoint x{};
    const uint8_t rc = total(&x);
    if (rc == fieldrc::Ok)
        PutReal(xpToFP(x), v, sdk);
    return rc;
}

uint8_t totalPrice(xpoint* price)
{
    xpoint subtotal{};
    xpoint tax{};
    uint8_t rc = GetxpPriceSubTot(&subtotal);
    if (rc == fieldrc::Ok)
        rc = GetxpTotalTax(&tax);
    if (rc == fieldrc::Ok)
        *price = xpPrec(xpAdd(subtotal, tax), kMoneyDecimals);
    return rc;
}

}  // namespace

uint8_t SetPricePerUnit(const void* v, bool w, bool sdk) { return setPrice(Price::PerUnit, v, w, sdk); }
uint8_t SetTaxPerUnit(const void* v, bool w, bool sdk) { return setPrice(Price::TaxPerUnit, v, w, sdk); }
uint8_t SetPercentTax(const void* v, bool w, bool sdk) { return setPrice(Price::PercentTax, v, w, sdk); }
uint8_t SetPriceIncludingTaxes(const void* v, bool w, bool sdk) { return setPrice(Price::IncludingTaxes, v, w, sdk); }

uint8_t GetTaxPerTot(void* v, bool sdk) { return moneyTotal(GetxpTaxPerTot, v, sdk); }
uint8_t GetTaxPercTot(void* v, bool sdk) { return moneyTotal(GetxpTaxPercTot, v, sdk); }
uint8_t GetPriceSubTot(void* v, bool sdk) { return moneyTotal(GetxpPriceSubTot, v, sdk); }
uint8_t GetTotalTax(void* v, bool sdk) { return moneyTotal(GetxpTotalTax, v, sdk); }
uint8_t GetTotalPrice(void* v, bool sdk) { return moneyTotal(totalPrice, v, sdk); }

// The delivered quantity in the secondary unit, at the register's decimals.
uint8_t GetAuxQty(void* v, bool)
{
    xpoint quantity{};
    uint8_t rc = GetxpDeliveryQty(&quantity);
    if (rc == fieldrc::Ok && Damaged(CalibrationDataRW.Header))
        rc = fieldrc::DamagedRecord;
    if (rc != fieldrc::Ok)
        return rc;
    const xpoint multiplier = fpToXP(CalibrationDataRW.auxiliaryMultiplier, kMultiplierDecimals);
    const int32_t aux = xpPrec(xpMul(quantity, multiplier), quantity.p).x;
    std::memcpy(v, &aux, sizeof aux);
    return fieldrc::Ok;
}

// The delivered quantity as a mass: a volume unit of weight already is one,
// any other goes through the average density (kept in kilograms per litre).
uint8_t GetMass(void* v, bool)
{
    xpoint quantity{};
    const uint8_t rc = GetxpDeliveryQty(&quantity);
    if (rc != fieldrc::Ok)
        return rc;
    if (Damaged(SystemDataWM.Header) || Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    if (SystemDataWM.volumeUOM >= std::size(QtyToL) || IOBoardDataRW.massUOM >= std::size(KgsToMass))
        return kNotInList;
    const uint8_t unit = SystemDataWM.volumeUOM;
    double kilograms = xpToFP(quantity) * QtyToL[unit];
    if (unit != kUnitLBS && unit != kUnitKGS)
        kilograms *= IOBoardDataRW.avgDensity;
    const double mass = kilograms * KgsToMass[IOBoardDataRW.massUOM];
    const int32_t raw = std::isfinite(mass) ? fpToXP(mass, quantity.p).x : 0;
    std::memcpy(v, &raw, sizeof raw);
    return fieldrc::Ok;
}
