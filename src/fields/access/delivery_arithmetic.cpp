// Delivery arithmetic: the money totals of a delivery, the conversion of a
// price or a mass preset into a volume preset, the hidden presets the I/O
// board stops a delivery at, the prover-quantity check, the compensation
// parameter's limits, and the clearing of presets and delivery quantities.
//
// Money runs in the decimal fixed point of foundation/util/fixed_point.h, so
// a total here is the total the ticket prints, to the cent. Conversions
// through mass and density run in doubles. No division here is made by a
// value that may be 0, and no result is taken from a value that is not
// finite: a conversion that cannot give a usable quantity is refused.
//
// The settings the totals are computed from are read straight from the live
// records, with the checks their getters make (50 for a damaged record, 86
// for a stored option outside its list): the screens re-read the totals every
// few tens of milliseconds, and a field dispatch per setting would cost more
// than the arithmetic.
#include "fields/access/delivery_arithmetic.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/access/field_limits.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/fixed_point.h"
#include "foundation/util/volume_and_date_texts.h"
#include "link/protocol/board_link_requests.h"

// Gallons, Litres, Cubic M, LBS, KGS, Barrels, Other, Imperial Gallons,
// Decalitres.
const int32_t MaxQty[9] = {9900000, 9900000, 990000, 9900000, 9900000, 990000, 9900000, 9900000, 990000};
const double QtyToL[9] = {3.78541178, 1.0, 1000.0, 0.45359237, 1.0, 158.987295, 0.0, 4.54609, 10.0};
const double KgsToMass[2] = {2.204622622, 1.0};
const double MaxTP = 9999999.99;
const int32_t MassMeterPrecision[4] = {1, 10, 100, 1000};

const xpoint xpMinCompParam[NUM_COMP_TYPES] = {{0, 0},    {0, 4},   {0, 4},    {500, 3},  {5000, 1}, {0, 1},
                                               {6530, 1}, {486, 6}, {8013, 1}, {6177, 1}, {6062, 1}};
const xpoint xpMaxCompParam[NUM_COMP_TYPES] = {{0, 0},     {45, 4},   {25, 4},    {550, 3},  {6000, 1}, {850, 1},
                                               {10750, 1}, {1674, 6}, {11638, 1}, {6177, 1}, {11606, 1}};

namespace {

constexpr uint8_t kNotInList = 86;
constexpr uint8_t kNoPresetQty = 115;
constexpr uint8_t kYes = 0;
constexpr uint8_t kCompNone = 0;
constexpr uint8_t kUnitLBS = 3;
constexpr uint8_t kUnitKGS = 4;
constexpr uint8_t kUnitOther = 6;
constexpr uint8_t kMaxLocalDecimals = 9;
constexpr uint8_t kMaxMonetaryDecimals = 4;
constexpr uint8_t kAtLeastTheEnteredPrice = 1;
constexpr uint8_t kMoneyDecimals = 2;
constexpr uint8_t kProverDecimals = 3;
constexpr double kMaxProverQty = 999999.999;
constexpr double kMaxProverError = 3.0;
// What the board may still deliver after the hidden price preset stops it.
constexpr double kPriceMargin = 500.0;
// The first estimate of a price preset lies within a few cents of the price;
// stepping further than this means the totals never reach it.
constexpr int kMaxPriceSteps = 100000;
constexpr uint8_t kTankDecimals = 3;

// An option member of a record, checked as its getter checks it.
uint8_t option(const RecordHeaderStructure& header, uint8_t member, uint8_t max, uint8_t* out)
{
    if (header.crcError != 0)
        return fieldrc::DamagedRecord;
    if (member > max)
        return kNotInList;
    *out = member;
    return fieldrc::Ok;
}

uint8_t decimalDigits(uint8_t* d) { return option(IOBoardDataWM.Header, IOBoardDataWM.decimals, kMaxLocalDecimals, d); }

uint8_t monetaryDecimals(uint8_t* m)
{
    return option(SystemDataWM.Header, SystemDataWM.monetaryPrecision, kMaxMonetaryDecimals, m);
}

uint8_t volumeUnit(uint8_t* u)
{
    return option(SystemDataWM.Header, SystemDataWM.volumeUOM, static_cast<uint8_t>(std::size(QtyToL) - 1), u);
}

// The product's prices: field 390 when it is set, else field 61 with the
// taxes of fields 62 and 63 (the taxes are part of a price of 390).
struct Prices {
    double price = 0;
    double tax = 0;
    double percent = 0;
};

uint8_t prices(Prices* out)
{
    if (CalibrationDataRW.Header.crcError != 0)
        return fieldrc::DamagedRecord;
    if (CalibrationDataRW.priceIncludingTaxes != 0.0) {
        *out = {CalibrationDataRW.priceIncludingTaxes, 0.0, 0.0};
    } else {
        *out = {CalibrationDataRW.pricePerUnit, CalibrationDataRW.taxPerUnit, CalibrationDataRW.percentTax};
    }
    return fieldrc::Ok;
}

// A percentage as a factor: its decimals raised by two.
xpoint percentOf(double percent, uint8_t m)
{
    xpoint factor = fpToXP(percent, m);
    factor.p = static_cast<uint8_t>(factor.p + 2);
    return factor;
}

// The ticket's totals of a quantity at a price.
struct Totals {
    xpoint subtotal;
    xpoint percentTax;
    xpoint perUnitTax;
    xpoint totalTax;
};

Totals totalsOf(xpoint quantity, const Prices& p, uint8_t m)
{
    Totals t{};
    t.subtotal = xpPrec(xpMul(quantity, fpToXP(p.price, m)), kMoneyDecimals);
    t.percentTax = xpPrec(xpMul(t.subtotal, percentOf(p.percent, m)), kMoneyDecimals);
    t.perUnitTax = xpPrec(xpMul(quantity, fpToXP(p.tax, m)), kMoneyDecimals);
    t.totalTax = xpPrec(xpAdd(t.percentTax, t.perUnitTax), kMoneyDecimals);
    return t;
}

// The delivered quantity, the prices and the monetary decimals.
uint8_t deliveryTotals(Totals* out)
{
    if (out == nullptr)
        return fieldrc::NullPointer;
    xpoint quantity{};
    Prices p;
    uint8_t m = 0;
    uint8_t rc = GetxpDeliveryQty(&quantity);
    if (rc == fieldrc::Ok)
        rc = prices(&p);
    if (rc == fieldrc::Ok)
        rc = monetaryDecimals(&m);
    if (rc == fieldrc::Ok)
        *out = totalsOf(quantity, p, m);
    return rc;
}

// One of the delivery's totals; the output stays untouched on failure.
uint8_t oneTotal(xpoint Totals::*which, xpoint* out)
{
    Totals t{};
    const uint8_t rc = out == nullptr ? fieldrc::NullPointer : deliveryTotals(&t);
    if (rc == fieldrc::Ok)
        *out = t.*which;
    return rc;
}

}  // namespace

uint8_t GetxpDeliveryQty(xpoint* quantity)
{
    if (quantity == nullptr)
        return fieldrc::NullPointer;
    uint8_t compType = 0;
    uint8_t d = 0;
    uint8_t rc = option(CalibrationDataWM.Header, CalibrationDataWM.compType, NUM_COMP_TYPES - 1, &compType);
    if (rc == fieldrc::Ok)
        rc = decimalDigits(&d);
    if (rc == fieldrc::Ok && CalibrationDataRO.Header.crcError != 0)
        rc = fieldrc::DamagedRecord;
    if (rc != fieldrc::Ok)
        return rc;
    *quantity = {compType != kCompNone ? CalibrationDataRO.netQty : CalibrationDataRO.grossQty, d};
    return fieldrc::Ok;
}

uint8_t GetxpPriceSubTot(xpoint* subtotal) { return oneTotal(&Totals::subtotal, subtotal); }
uint8_t GetxpTaxPercTot(xpoint* tax) { return oneTotal(&Totals::percentTax, tax); }
uint8_t GetxpTaxPerTot(xpoint* tax) { return oneTotal(&Totals::perUnitTax, tax); }
uint8_t GetxpTotalTax(xpoint* tax) { return oneTotal(&Totals::totalTax, tax); }

// Finds the volume whose ticket total comes closest to the price from below
// (No More than the Entered Price) or from above (At Least the Entered
// Price). The estimate from the unit price is exact but for the ticket's
// rounding to the cent, which the steps then take into account.
uint8_t PriceToPresetQty(int32_t* volume, double price)
{
    if (volume == nullptr)
        return fieldrc::NullPointer;
    if (!std::isfinite(price))
        return fieldrc::OutOfRange;
    uint8_t allowed = 0;
    uint8_t rc = option(SystemDataRW.Header, SystemDataRW.pricePresetsAllowed, 1, &allowed);
    if (rc != fieldrc::Ok)
        return rc;
    if (allowed != kYes) {
        *volume = 0;
        return fieldrc::Ok;
    }
    Prices p;
    rc = prices(&p);
    if (rc != fieldrc::Ok)
        return rc;
    if (p.price == 0.0) {
        *volume = 0;
        return fieldrc::Ok;
    }
    uint8_t target = 0;
    uint8_t d = 0;
    uint8_t m = 0;
    rc = option(SystemDataWM.Header, SystemDataWM.pricePresetsTarget, kAtLeastTheEnteredPrice, &target);
    if (rc == fieldrc::Ok)
        rc = decimalDigits(&d);
    if (rc == fieldrc::Ok)
        rc = monetaryDecimals(&m);
    if (rc != fieldrc::Ok)
        return rc;

    // A unit price of 0 or below gives no quantity, and one that is not a
    // number gives none either (the comparison fails for a NaN).
    const double unitPrice = (p.percent / 100.0 + 1.0) * p.price + p.tax;
    if (!(unitPrice > 0.0) || !std::isfinite(unitPrice))
        return kNoPresetQty;
    const double scaled = price / unitPrice * std::pow(10.0, d);
    double whole = std::trunc(scaled);
    if (target == kAtLeastTheEnteredPrice && whole != scaled)
        whole += 1.0;
    if (!(whole >= static_cast<double>(INT32_MIN) && whole <= static_cast<double>(INT32_MAX)))
        return kNoPresetQty;

    const double wanted = std::fabs(price);
    int32_t candidate = static_cast<int32_t>(whole);
    int32_t result = candidate;
    for (int step = 0;; ++step) {
        if (step == kMaxPriceSteps)
            return kNoPresetQty;
        const Totals t = totalsOf(xpoint{candidate, d}, p, m);
        const double total = xpToFP(xpPrec(xpAdd(t.subtotal, t.totalTax), kMoneyDecimals));
        if (std::signbit(total) != std::signbit(price))
            return kNoPresetQty;
        if (target == kAtLeastTheEnteredPrice) {
            result = candidate;
            if (std::fabs(total) >= wanted)
                break;
        } else {
            if (std::fabs(total) > wanted)
                break;
            result = candidate;
        }
        if (candidate == INT32_MAX)
            return kNoPresetQty;
        ++candidate;
    }
    *volume = result;
    return fieldrc::Ok;
}

uint8_t MassToGross(int32_t mass, int32_t* volume)
{
    if (volume == nullptr)
        return fieldrc::NullPointer;
    uint8_t d = 0;
    uint8_t u = 0;
    uint8_t massUnit = 0;
    uint8_t rc = decimalDigits(&d);
    if (rc == fieldrc::Ok)
        rc = volumeUnit(&u);
    if (rc == fieldrc::Ok)
        rc = option(IOBoardDataRW.Header, IOBoardDataRW.massUOM, static_cast<uint8_t>(std::size(KgsToMass) - 1),
                    &massUnit);
    if (rc != fieldrc::Ok)
        return rc;
    // The unit Other has no size in litres: no volume follows from a mass.
    if (u == kUnitOther)
        return fieldrc::OutOfRange;

    const double kilograms = mass / std::pow(10.0, d) / KgsToMass[massUnit];
    double quantity = kilograms;
    if (u != kUnitLBS && u != kUnitKGS) {
        uint8_t densityUnit = 0;
        rc = option(IOBoardDataRW.Header, IOBoardDataRW.densityUOM,
                    static_cast<uint8_t>(std::size(DensityToKgsPerL) - 1), &densityUnit);
        if (rc != fieldrc::Ok)
            return rc;
        // Densities are kept in kilograms per litre whatever unit shows them.
        const double kgPerL = IOBoardDataRW.avgDensity != 0.0 ? IOBoardDataRW.avgDensity : IOBoardDataRW.density;
        quantity = kgPerL > 0.0 && std::isfinite(kgPerL) ? kilograms / kgPerL : 0.0;
    }
    const double converted = quantity / QtyToL[u];
    if (!std::isfinite(converted))
        return fieldrc::OutOfRange;
    *volume = fpToXP(converted, d).x;
    return fieldrc::Ok;
}

uint8_t CalculateHiddenPreset(int32_t* hPreset, int32_t* hPPreset)
{
    if (hPreset == nullptr || hPPreset == nullptr)
        return fieldrc::NullPointer;
    Prices p;
    uint8_t u = 0;
    uint8_t d = 0;
    uint8_t rc = prices(&p);
    if (rc == fieldrc::Ok)
        rc = volumeUnit(&u);
    if (rc == fieldrc::Ok)
        rc = decimalDigits(&d);
    if (rc != fieldrc::Ok)
        return rc;
    const int32_t maxQty = MaxQty[u];
    int32_t pricePreset = maxQty;
    const double unitPrice = (std::fabs(p.percent) / 100.0 + 1.0) * std::fabs(p.price) + std::fabs(p.tax);
    if (p.price != 0.0 && unitPrice > 0.0 && std::isfinite(unitPrice)) {
        const double scale = std::pow(10.0, d);
        double volume = std::floor(MaxTP / unitPrice * scale) / scale;
        volume = volume > kPriceMargin ? volume - kPriceMargin : 0.0;
        const xpoint raw = fpToXP(volume, d);
        if (raw.x < maxQty)
            pricePreset = raw.x;
    }
    *hPreset = maxQty;
    *hPPreset = pricePreset;
    return fieldrc::Ok;
}

uint8_t ValidateLinearProverQty(double value)
{
    // A quantity of 0 gives no error in percent: it is refused like any other
    // quantity the prover cannot have measured.
    if (!(value >= -kMaxProverQty && value <= kMaxProverQty) || value == 0.0)
        return fieldrc::OutOfRange;
    double live = 0;
    const bool entered = LinearProverQtyEntered;
    LinearProverQtyEntered = false;
    const uint8_t rc = GetFieldValue(QVRF_LinearProverQty, &live, false);
    LinearProverQtyEntered = entered;
    if (rc != fieldrc::Ok)
        return rc;
    live = xpToFP(fpToXP(live, kProverDecimals));
    const double error = (value - live) * 100.0 / value;
    return error < -kMaxProverError || error > kMaxProverError ? fieldrc::OutOfRange : fieldrc::Ok;
}

void CheckCompParameter(uint8_t compensationType, double* parameter)
{
    if (parameter == nullptr || compensationType >= NUM_COMP_TYPES)
        return;
    const double low = xpToFP(xpMinCompParam[compensationType]);
    const double high = xpToFP(xpMaxCompParam[compensationType]);
    // Written so that a NaN takes the minimum.
    if (!(*parameter >= low))
        *parameter = low;
    if (*parameter > high)
        *parameter = high;
}

xpoint AverageCompParameter(uint8_t compensationType)
{
    if (compensationType >= NUM_COMP_TYPES)
        return xpoint{0, 0};
    const xpoint low = xpMinCompParam[compensationType];
    return xpoint{(low.x + xpMaxCompParam[compensationType].x) / 2, low.p};
}

uint8_t ClearPresetValues(bool checkPresetType, bool writeToIOBoardDataRW, bool writeToCalibrationDataRW)
{
    uint8_t rc = fieldrc::Ok;
    bool retained = false;
    if (checkPresetType) {
        uint8_t presetType = 0;
        rc = GetFieldValue(QVRF_PresetType, &presetType, false);
        retained = rc == fieldrc::Ok && presetType >= kPresetTypeRetain;
    }
    if (rc == fieldrc::Ok && !retained) {
        // Each write is left in the live record; the product's record is then
        // committed once, after the last of them.
        bool written = false;
        auto clear = [&](uint16_t field, auto isSet, auto zero) {
            if (rc != fieldrc::Ok || !isSet)
                return;
            rc = SetFieldValue(field, &zero, false, false);
            written = true;
        };
        clear(QVRF_PricePreset, CalibrationDataRW.pricePreset != 0.0, 0.0);
        clear(QVRF_GrossPreset, CalibrationDataRW.grossPreset != 0, int32_t{0});
        clear(QVRF_MassPreset, CalibrationDataRW.massPreset != 0, int32_t{0});
        clear(QVRF_NetPreset, CalibrationDataRW.netPreset != 0, int32_t{0});
        if (rc == fieldrc::Ok && written && writeToCalibrationDataRW)
            rc = UpdateCalibrationDataRW();
    }

    IOBoardDataRW.registerState &= ~(REG_GROSS_PRESET_ACTIVE | REG_NET_PRESET_ACTIVE);
    IOBoardDataRW.featureState &= ~FEAT_MASS_PRESET_ACTIVE;
    IOBoardDataRW.massPresetTarget = 0;
    IOBoardDataRW.massPresetRemaining = 0;
    IOBoardDataRW.grossPresetTarget = 0;
    IOBoardDataRW.grossPresetRemaining = 0;
    IOBoardDataRW.netPresetTarget = 0;
    IOBoardDataRW.netPresetRemaining = 0;
    if (writeToIOBoardDataRW)
        (void)UpdateIOBoardDataRW();
    return rc;
}

void ClearDeliveryQuantities()
{
    uint8_t node = 0;
    if (GetFieldValue(QVRF_IOBoardNode, &node, false) != fieldrc::Ok || !QVP02IOOnline(node))
        return;
    int32_t zero = 0;
    (void)QVP02IOMustSetField(QVP02IOmh, node, QVRF_NetQty, &zero);
    zero = 0;
    (void)QVP02IOMustSetField(QVP02IOmh, node, QVRF_GrossQty, &zero);
}

uint8_t ClearAllDeliveryQuantities()
{
    uint8_t active = 0;
    uint8_t rc = GetFieldValue(QVRF_ProductNumber, &active, false);
    if (rc != fieldrc::Ok)
        return rc;
    const ServiceStructure& recovery = NVSRAM.Service[RecoveryService].record;
    const bool fromTank = recovery.Header.crcError == 0 && recovery.activated == kYes;
    const uint8_t tank = SystemDataRW.deliveryTank;
    const bool tankKnown = tank < std::size(SystemDataRW.Tank) && SystemDataRW.Header.crcError == 0;

    uint8_t kept = fieldrc::Ok;
    for (uint8_t product = 0; product < NUM_PRODUCTS; ++product) {
        const bool isActive = product == active;
        const uint8_t used = UseProductNumber(product, isActive);
        if (used != fieldrc::Ok) {
            if (isActive && kept == fieldrc::Ok)
                kept = used;
            continue;
        }
        CalibrationDataRO.meterQty = 0.0;
        CalibrationDataRO.grossQty = 0;
        if (fromTank && tankKnown) {
            // The tank keeps its inventory with three decimals: the gross
            // quantity is brought to the inventory's decimals, the meter
            // quantity is the inventory in units.
            const int32_t inventory = SystemDataRW.Tank[tank].inventory;
            CalibrationDataRO.grossQty =
                QVP02VolumeToVolume(kTankDecimals, inventory, SystemDataRW.inventoryDecimals, 1);
            CalibrationDataRO.meterQty = inventory / std::pow(10.0, kTankDecimals);
        }
        CalibrationDataRO.netQty = 0;
        const uint8_t committed = UpdateCalibrationDataRO();
        if (isActive && committed != fieldrc::Ok && kept == fieldrc::Ok)
            kept = committed;
    }
    rc = UseDefaultProduct();
    return kept != fieldrc::Ok ? kept : rc;
}
