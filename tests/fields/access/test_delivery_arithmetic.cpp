// The delivery arithmetic in the register's own records: the money totals as
// the ticket prints them, a price preset turned into the quantity whose
// ticket total comes closest to it, a mass preset turned into a volume, the
// hidden presets, the prover check and the compensation limits. Quantities
// and prices are set through the fields where their accessors exist, and in
// the live records for the settings of other modules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "tests/fields/access/records_fixture.h"

namespace {

constexpr uint8_t kYes = 0;
constexpr uint8_t kLitres = 1;
constexpr uint8_t kKGS = 4;
constexpr uint8_t kOther = 6;
constexpr uint8_t kNoMoreThan = 0;
constexpr uint8_t kAtLeast = 1;

class DeliveryArithmetic : public ClearedRecords {
protected:
    void SetUp() override
    {
        ClearedRecords::SetUp();
        SystemDataWM.volumeUOM = kLitres;
        IOBoardDataWM.decimals = 2;
        SystemDataWM.monetaryPrecision = 2;
        SystemDataRW.pricePresetsAllowed = kYes;
        SystemDataWM.pricePresetsTarget = kNoMoreThan;
        CalibrationDataWM.compType = 0;
    }

    static void Prices(double price, double tax, double percent)
    {
        ASSERT_EQ(Write<double>(QVRF_PricePerUnit, price), 0);
        ASSERT_EQ(Write<double>(QVRF_TaxPerUnit, tax), 0);
        ASSERT_EQ(Write<double>(QVRF_PercentTax, percent), 0);
    }
};

struct TotalsCase {
    int32_t quantity;  // raw, at `decimals`
    uint8_t decimals;
    uint8_t monetary;
    double price, tax, percent;
    double subtotal, perUnitTax, percentTax, totalTax, total;
};

}  // namespace

// Fields 95, 65, 66, 96 and 97 are the ticket's lines: each rounded to the
// cent from exact decimal products, never from a double.
TEST_F(DeliveryArithmetic, MoneyTotalsAreTheTicketsToTheCent)
{
    const TotalsCase cases[] = {
        {300, 2, 3, 1.255, 0, 0, 3.77, 0, 0, 0, 3.77},  // 3.765 rounds up
        {300, 2, 3, 1.255, 0.1, 10, 3.77, 0.30, 0.38, 0.68, 4.45},
        {1234567, 3, 4, 0.9999, 0.0125, 7.5, 1234.44, 15.43, 92.58, 108.01, 1342.45},
        {-500, 1, 2, 2.5, 0, 20, -125.0, 0, -25.0, -25.0, -150.0},  // a return counts backwards
        {0, 2, 2, 1.5, 0.2, 5, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        IOBoardDataWM.decimals = c.decimals;
        SystemDataWM.monetaryPrecision = c.monetary;
        CalibrationDataRO.grossQty = c.quantity;
        Prices(c.price, c.tax, c.percent);
        EXPECT_DOUBLE_EQ(Read<double>(QVRF_PriceSubTot), c.subtotal) << c.quantity;
        EXPECT_DOUBLE_EQ(Read<double>(QVRF_TaxPerTot), c.perUnitTax) << c.quantity;
        EXPECT_DOUBLE_EQ(Read<double>(QVRF_TaxPercTot), c.percentTax) << c.quantity;
        EXPECT_DOUBLE_EQ(Read<double>(QVRF_TotalTax), c.totalTax) << c.quantity;
        EXPECT_DOUBLE_EQ(Read<double>(QVRF_TotalPrice), c.total) << c.quantity;
    }
}

TEST_F(DeliveryArithmetic, ACompensatedProductIsSoldByItsNetQuantity)
{
    CalibrationDataRO.grossQty = 1000;
    CalibrationDataRO.netQty = 980;
    Prices(2.0, 0, 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PriceSubTot), 20.0);
    CalibrationDataWM.compType = 1;
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PriceSubTot), 19.6);
    // The secondary unit follows the same quantity.
    CalibrationDataRW.auxiliaryMultiplier = 0.5;
    EXPECT_EQ(Read<int32_t>(QVRF_AuxQty), 490);
}

TEST_F(DeliveryArithmetic, APriceIncludingTaxesReplacesThePriceAndItsTaxes)
{
    CalibrationDataRO.grossQty = 1000;
    Prices(2.0, 0.5, 10);
    ASSERT_EQ(Write<double>(QVRF_PriceIncludingTaxes, 1.5), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PricePerUnit), 0.0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_TaxPerUnit), 0.0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PercentTax), 0.0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_TotalPrice), 15.0);
    ASSERT_EQ(Write<double>(QVRF_PricePerUnit, 1.0), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PriceIncludingTaxes), 0.0);
}

TEST_F(DeliveryArithmetic, TotalsOfDamagedOrUnlistedSettingsAreRefused)
{
    SystemDataWM.monetaryPrecision = 5;
    Read<double>(QVRF_PriceSubTot, 86);
    SystemDataWM.monetaryPrecision = 2;
    CalibrationDataRO.Header.crcError = 1;
    Read<double>(QVRF_TotalPrice, 50);
    CalibrationDataRO.Header.crcError = 0;
    EXPECT_EQ(GetxpPriceSubTot(nullptr), 208);
}

struct PresetCase {
    uint8_t target;
    double price;    // per unit
    double tax;      // per unit
    double percent;  // tax
    double preset;   // money
    uint8_t rc;
    int32_t quantity;  // raw, 2 decimals
};

// The quantity whose ticket total comes closest to the price preset, from
// below or from above as the target says.
TEST_F(DeliveryArithmetic, PricePresetsBecomeTheQuantityTheirTicketTotalAllows)
{
    const PresetCase cases[] = {
        {kNoMoreThan, 1.10, 0, 0, 10.00, 0, 909},
        {kAtLeast, 1.10, 0, 0, 10.00, 0, 910},
        {kNoMoreThan, 1.00, 0, 0, 10.00, 0, 1000},  // exact: both targets agree
        {kAtLeast, 1.00, 0, 0, 10.00, 0, 1000},
        {kNoMoreThan, 1.00, 0.10, 10, 12.00, 0, 1000},  // 1.10 + 0.10 per unit
        {kAtLeast, 1.00, 0.10, 10, 12.01, 0, 1001},
        {kNoMoreThan, 1.10, 0, 0, -10.00, 115, -1},      // no quantity costs a negative total
        {kNoMoreThan, -1.10, 0, 0, 10.00, 115, -1},      // nor at a negative unit price
        {kNoMoreThan, 1.00, -1.0, 0, 10.00, 115, -1},    // a unit price of 0
        {kNoMoreThan, 0.0001, 0, 0, 99999.99, 115, -1},  // beyond 32 bits
        {kNoMoreThan, 0, 0, 0, 10.00, 0, 0},             // no price: no quantity
    };
    SystemDataWM.monetaryPrecision = 4;
    for (const auto& c : cases) {
        SystemDataWM.pricePresetsTarget = c.target;
        Prices(c.price, c.tax, c.percent);
        int32_t quantity = -1;
        EXPECT_EQ(PriceToPresetQty(&quantity, c.preset), c.rc) << c.preset << " at " << c.price;
        EXPECT_EQ(quantity, c.quantity) << c.preset << " at " << c.price;
    }
}

TEST_F(DeliveryArithmetic, PricePresetsRefuseWhatIsNoPrice)
{
    Prices(1.10, 0, 0);
    int32_t quantity = -1;
    EXPECT_EQ(PriceToPresetQty(nullptr, 10.0), 208);
    EXPECT_EQ(PriceToPresetQty(&quantity, std::numeric_limits<double>::quiet_NaN()), 113);
    EXPECT_EQ(PriceToPresetQty(&quantity, std::numeric_limits<double>::infinity()), 113);
    EXPECT_EQ(quantity, -1);
    SystemDataRW.pricePresetsAllowed = 1;
    EXPECT_EQ(PriceToPresetQty(&quantity, 10.0), 0);
    EXPECT_EQ(quantity, 0) << "price presets not allowed";
}

TEST_F(DeliveryArithmetic, APricePresetIsWrittenAsTheQuantityPresetOfTheProduct)
{
    Prices(1.10, 0, 0);
    ASSERT_EQ(Write<double>(QVRF_PricePreset, 10.0), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_GrossPreset), 909);
    EXPECT_EQ(Read<int32_t>(QVRF_NetPreset), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PricePreset), 10.0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PriceRemaining), 10.0);

    // A compensated product is preset by its net quantity.
    ASSERT_EQ(Write<uint8_t>(QVRF_CompensationType, 1), 0);
    ASSERT_EQ(Write<double>(QVRF_PricePreset, 5.5), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_NetPreset), 500);
    EXPECT_EQ(Read<int32_t>(QVRF_GrossPreset), 0);

    // A new price moves the quantity preset with it.
    ASSERT_EQ(Write<double>(QVRF_PricePerUnit, 1.0), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_NetPreset), 550);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PricePreset), 5.5);
}

TEST_F(DeliveryArithmetic, APricePresetWithoutAQuantityStaysWhileBothQuantityPresetsAreCleared)
{
    Prices(1.10, 0, 0);
    ASSERT_EQ(Write<int32_t>(QVRF_GrossPreset, 700), 0);
    EXPECT_EQ(Write<double>(QVRF_PricePreset, -10.0), 115);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PricePreset), -10.0);
    EXPECT_EQ(Read<int32_t>(QVRF_GrossPreset), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_NetPreset), 0);
    // Out of range or not a number: nothing changes.
    EXPECT_EQ(Write<double>(QVRF_PricePreset, 100000.0), 113);
    EXPECT_EQ(Write<double>(QVRF_PricePreset, std::numeric_limits<double>::quiet_NaN()), 113);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PricePreset), -10.0);
}

struct MassCase {
    uint8_t volumeUnit;
    uint8_t massUnit;  // 0 lb, 1 kg
    double density;    // kg/L
    int32_t mass;      // raw, 2 decimals
    uint8_t rc;
    int32_t volume;
};

TEST_F(DeliveryArithmetic, AMassPresetBecomesAGrossVolumeThroughTheDensity)
{
    const MassCase cases[] = {
        {kKGS, 1, 0, 1000, 0, 1000},                                    // a volume unit of weight is the mass
        {kKGS, 0, 0, 2204623, 0, 1000000},                              // 22046.23 lb is 10000 kg
        {kLitres, 1, 0.8, 1000, 0, 1250},  {0, 1, 0.8, 3785, 0, 1250},  // 37.85 kg at 0.8 kg/L is 47.31 L, 12.50 gal
        {kLitres, 1, 0.0, 1000, 0, 0},                                  // no density, no volume
        {kOther, 1, 0.8, 1000, 113, -1},                                // Other has no size in litres
    };
    for (const auto& c : cases) {
        SystemDataWM.volumeUOM = c.volumeUnit;
        IOBoardDataRW.massUOM = c.massUnit;
        IOBoardDataRW.avgDensity = 0;
        IOBoardDataRW.density = c.density;
        int32_t volume = -1;
        EXPECT_EQ(MassToGross(c.mass, &volume), c.rc) << int(c.volumeUnit) << " " << c.mass;
        EXPECT_EQ(volume, c.volume) << int(c.volumeUnit) << " " << c.mass;
    }
    // The average density of the delivery wins over the set one.
    SystemDataWM.volumeUOM = kLitres;
    IOBoardDataRW.avgDensity = 0.5;
    int32_t volume = 0;
    EXPECT_EQ(MassToGross(1000, &volume), 0);
    EXPECT_EQ(volume, 2000);
    EXPECT_EQ(MassToGross(1000, nullptr), 208);
}

TEST_F(DeliveryArithmetic, HiddenPresetsKeepTheTicketTotalPrintable)
{
    int32_t hPreset = -1;
    int32_t hPPreset = -1;
    ASSERT_EQ(CalculateHiddenPreset(&hPreset, &hPPreset), 0);
    EXPECT_EQ(hPreset, 9900000);
    EXPECT_EQ(hPPreset, 9900000) << "no price, no limit below the largest quantity";

    // 9999999.99 at 200.00 a litre is 49999.99 litres, less the margin of 500.
    Prices(200.0, 0, 0);
    ASSERT_EQ(CalculateHiddenPreset(&hPreset, &hPPreset), 0);
    EXPECT_EQ(hPPreset, 4949999);
    Prices(100.0, 0, 100);  // the same unit price, half of it tax
    ASSERT_EQ(CalculateHiddenPreset(&hPreset, &hPPreset), 0);
    EXPECT_EQ(hPPreset, 4949999);
    Prices(0.5, 0, 0);
    ASSERT_EQ(CalculateHiddenPreset(&hPreset, &hPPreset), 0);
    EXPECT_EQ(hPPreset, 9900000) << "a cheap product reaches the largest quantity first";
}

TEST_F(DeliveryArithmetic, AProverQuantityMoreThanThreePercentOffIsRefused)
{
    CalibrationDataRO.meterQty = 100.0;
    struct {
        double prover;
        uint8_t rc;
    } const cases[] = {{100.0, 0},  {103.0, 0},  {103.2, 113},
                       {97.1, 0},   {96.9, 113}, {0.0, 113},
                       {-100, 113}, {1e6, 113},  {std::numeric_limits<double>::quiet_NaN(), 113}};
    for (const auto& c : cases)
        EXPECT_EQ(ValidateLinearProverQty(c.prover), c.rc) << c.prover;

    // The check uses the live meter quantity even while an entry is shown.
    LinearProverQtyEntered = true;
    EXPECT_EQ(ValidateLinearProverQty(100.0), 0);
    EXPECT_TRUE(LinearProverQtyEntered);
}

TEST_F(DeliveryArithmetic, CompensationParametersAreHeldWithinTheirTypesLimits)
{
    struct {
        uint8_t type;
        double in, out;
    } const cases[] = {{3, 0.4, 0.5},      {3, 0.6, 0.55}, {3, 0.52, 0.52},
                       {7, 1.0, 0.001674}, {0, 5.0, 0.0},  {4, std::numeric_limits<double>::quiet_NaN(), 500.0}};
    for (const auto& c : cases) {
        double value = c.in;
        CheckCompParameter(c.type, &value);
        EXPECT_DOUBLE_EQ(value, c.out) << int(c.type) << " " << c.in;
    }
    const xpoint average = AverageCompParameter(6);
    EXPECT_EQ(average.x, 8640);
    EXPECT_EQ(average.p, 1);
    EXPECT_EQ(AverageCompParameter(3).x, 525);
}

TEST_F(DeliveryArithmetic, ClearingPresetsLeavesARetainedPresetAndStopsEveryRunningOne)
{
    Prices(1.10, 0, 0);
    ASSERT_EQ(Write<int32_t>(QVRF_GrossPreset, 700), 0);
    IOBoardDataRW.registerState = 0x600;
    IOBoardDataRW.featureState = 0x1;
    IOBoardDataRW.grossPresetTarget = 900;
    SystemDataRW.presetType = kPresetTypeRetain;
    EXPECT_EQ(ClearPresetValues(true, true, true), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_GrossPreset), 700) << "retained";
    EXPECT_EQ(IOBoardDataRW.registerState, 0u);
    EXPECT_EQ(IOBoardDataRW.featureState, 0u);
    EXPECT_EQ(IOBoardDataRW.grossPresetTarget, 0);

    ASSERT_EQ(Write<double>(QVRF_PricePreset, 10.0), 0);
    EXPECT_EQ(ClearPresetValues(false, false, true), 0);
    EXPECT_EQ(Read<int32_t>(QVRF_GrossPreset), 0);
    EXPECT_DOUBLE_EQ(Read<double>(QVRF_PricePreset), 0.0);
}
