// The tank gauge on the rig (gui_rig.h): the tanks set through the field
// layer (SetRecord), the gauges on a screen of their own, what they show read
// from the view tree and what they leave in the device's tank records and in
// the tank selection (Record). The pointer's places, the band's colour, the
// inventory's font, the cut product name, the short capacity label, the
// quarter labels of the percentage presentation, the cross of a tank in
// error, the refresh of the registered gauges by the poller, and the input
// that leaves a gauge as it was.
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "gui/widgets/tank_level.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

// A screen of four gauges side by side, as the tank-level screen shows them.
class GaugeScreen : public Core::Group {
public:
    GaugeScreen()
    {
        OnSetBounds({0, 0, 800, 480});
        for (size_t i = 0; i < Gauges.size(); ++i) {
            Gauges[i].SetName("Gauge" + std::to_string(i));
            Gauges[i].OnSetBounds(XRect{0, 0, 210, 400}.Move({5 + 195 * int32_t(i), 40}));
            Add(&Gauges[i]);
        }
    }
    std::array<Widgets::TankLevel, 4> Gauges;
};

// Four tanks of capacity 1000, each holding product 0.
class TankGauge : public GuiRig {
protected:
    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "4"), 0);
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, "Tank " + std::to_string(t + 1)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankProduct, "0"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInventory, "500"), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }

    void SetUp() override
    {
        GuiRig::SetUp();
        Boot();
        screen = EwNewObject<GaugeScreen>();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
    }

    // A tank's field set through the field layer.
    static void SetTank(int tank, uint16_t field, const std::string& text)
    {
        ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0);
        ASSERT_EQ(SetRecord(field, text), 0) << field << " := " << text;
    }
    static void SetStatus(int tank, uint8_t status)
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Tank[tank].status = status;
    }

    Widgets::TankLevel& Gauge(size_t i) { return screen->Gauges[i]; }
    // Gauge i's view as the view tree shows it.
    GuiTest::ViewFacts Of(size_t i, const std::string& view) { return Facts("Gauge" + std::to_string(i) + "/" + view); }
    std::string Text(size_t i, const std::string& view) { return Of(i, view).text; }
    static std::string Constant(const XStringConstant& c) { return EwStringToUtf8(EwLoadString(c)); }

    XPtr<GaugeScreen> screen;
};

TEST_F(TankGauge, ThePointerStandsAtTheMarksAndTheBandTurnsRedAtTwentyFourPercent)
{
    struct Case {
        int percent;
        int top;
    };
    const Case cases[] = {{0, 262}, {24, 220}, {25, 218}, {49, 159}, {50, 156},
                          {74, 97}, {75, 93},  {100, 48}, {10, 245}, {90, 66}};
    Gauge(0).OnSetTankIX(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + " %");
        SetTank(0, QVRF_TankInventory, std::to_string(c.percent * 10));
        Gauge(0).UpdateTankLevel(nullptr);
        harness->RunPasses(1);
        EXPECT_EQ(device->Tanks[0]->CurrentPercentFull, EwNewStringInt(c.percent));
        EXPECT_EQ(Of(0, "PointerImage").bounds, (XRect{83, c.top, 133, c.top + 50}));
        EXPECT_EQ(Of(0, "RedRect").visible, c.percent <= 24);
        EXPECT_EQ(Of(0, "BlackRect").visible, c.percent > 24);
    }
}

TEST_F(TankGauge, TheTextsOfTheTankAndTheirLengths)
{
    // Three tanks, each with its own product name, capacity and inventory,
    // in three inventory decimals: the register's volumes end at 999999.999,
    // so its long inventories have a decimal mark.
    struct Case {
        const char* product;
        const char* capacity;
        const char* inventory;
        const char* productShown;
        const char* label;
        Resources::Font& (*font)();
    };
    const Case cases[] = {
        // A product name of 15 characters whole; a capacity text of 8
        // characters ("1000.000") keeps the whole label; 7 characters with
        // a decimal mark keep the large font.
        {"Heating oil 123", "1000", "123.456", "Heating oil 123", "Capacity", QVRResources::FontSemiBoldL},
        // 16 characters are cut to 13 and the continuation; 9 characters of
        // capacity shorten the label; 7 digits take the medium font.
        {"Heating oil 1234", "10000", "1234.567", "Heating oil 1...", "Cap", QVRResources::FontSemiBoldM},
        // 8 digits take the small font.
        {"Diesel", "100000", "12345.678", "Diesel", "Cap", QVRResources::FontSemiBoldS},
    };
    ASSERT_EQ(SetRecord(QVRF_InventoryDecimals, "3"), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.product + std::string(" ") + c.inventory);
        ASSERT_EQ(SetRecord(QVRF_ProductName, c.product), 0);
        SetTank(int(i), QVRF_TankCapacity, c.capacity);
        SetTank(int(i), QVRF_TankInventory, c.inventory);
        Gauge(i).OnSetTankIX(uint8_t(i));
        harness->RunPasses(1);
        EXPECT_EQ(Text(i, "Name"), "Tank " + std::to_string(i + 1));
        EXPECT_EQ(Text(i, "ProductName"), c.productShown);
        EXPECT_EQ(Text(i, "Capacity"), std::string(c.label) + " (" + Record(QVRF_TankCapacity) + ")");
        EXPECT_EQ(Text(i, "CurrentInventory"), c.inventory);
        EXPECT_EQ(Gauge(i).CurrentInventory.OnGetFont(), &c.font());
    }
    // The label follows each gauge's own tank, though the capacity read
    // last is another tank's (tank 2's, of 10 characters).
    device->ActiveTankLevels[0] = &Gauge(0);
    device->ActiveTankLevels[1] = &Gauge(2);
    global->UpdateActiveTankLevels();
    harness->RunPasses(1);
    EXPECT_EQ(Text(0, "Capacity"), "Capacity (1000.000)");
    EXPECT_EQ(Text(2, "Capacity"), "Cap (100000.000)");
}

TEST_F(TankGauge, TheUnitTheQuarterLabelsAndTheCrossOfATankInError)
{
    SetTank(1, QVRF_TankDataPresentation, "0");
    SetTank(2, QVRF_TankDataPresentation, "1");
    SetStatus(2, 4);
    ASSERT_EQ(Write(QVRF_VolumeUOM, "1"), 0);
    const QVRFields::QVRField& units = device->QVRF_QtyUnits_WM_EW;
    ASSERT_GT(units.ActiveListSize, 1);
    Gauge(1).OnSetTankIX(1);
    Gauge(2).OnSetTankIX(2);
    harness->RunPasses(1);
    EXPECT_EQ(Text(1, "UOM"), EwStringToUtf8(units.ListItems[1]));
    EXPECT_FALSE(Text(1, "UOM").empty());
    const std::array<const char*, 3> labels = {"ThreeFourth", "Half", "OneFourth"};
    const std::array<const XStringConstant*, 3> percentages = {
        &Widgets::TankThreeFourthPercentText, &Widgets::TankHalfPercentText, &Widgets::TankOneFourthPercentText};
    const std::array<const XStringConstant*, 3> fractions = {&Widgets::TankThreeFourthText, &Widgets::TankHalfText,
                                                             &Widgets::TankOneFourthText};
    for (size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(Text(1, labels[k]), Constant(*percentages[k]));
        EXPECT_EQ(Text(2, labels[k]), Constant(*fractions[k]));
    }
    EXPECT_FALSE(Of(1, "TankCrossImage").visible);
    EXPECT_TRUE(Of(2, "TankCrossImage").visible);

    // The tank's texts follow the night style once the view state is
    // updated; the texts on the picture stay white.
    EwSetStyles(1u << 1);
    Gauge(1).InvalidateViewState();
    harness->RunPasses(1);
    for (const char* view : {"Name", "ProductName", "Capacity"})
        EXPECT_EQ(Of(1, view).color, QVRResources::ColorMainText.Night) << view;
    EXPECT_NE(QVRResources::ColorMainText.Night, QVRResources::ColorMainText.Day);
    EwSetStyles(0);
}

TEST_F(TankGauge, ThePollerRefreshesTheRegisteredGaugesEachWithItsTank)
{
    for (uint8_t t = 0; t < 3; ++t)
        Gauge(t).OnSetTankIX(t);
    global->ClearActiveTankLevels();
    device->ActiveTankLevels[0] = &Gauge(0);
    device->ActiveTankLevels[2] = &Gauge(2);
    SetTank(0, QVRF_TankInventory, "100");
    SetTank(1, QVRF_TankInventory, "200");
    SetTank(2, QVRF_TankInventory, "300");
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "1"), 0);
    Poll();
    harness->RunPasses(1);
    EXPECT_EQ(Text(0, "CurrentInventory"), "100");
    EXPECT_EQ(Text(2, "CurrentInventory"), "300");
    EXPECT_EQ(Of(0, "PointerImage").bounds.Point1.Y, 262 - 17);
    EXPECT_EQ(Of(2, "PointerImage").bounds.Point1.Y, 218 - 12);
    // The gauge not registered shows what it showed, and the register's
    // tank selection is the last registered gauge's.
    EXPECT_EQ(Text(1, "CurrentInventory"), "500");
    EXPECT_EQ(Record(QVRF_TankIndex), "2");
    EXPECT_EQ(EwStringToUtf8(device->Tanks[1]->CurrentInventoryLevel), "500");
}

TEST_F(TankGauge, UnreadableTankFieldsAndATankIndexPastTheTanksLeaveTheGaugeAsItWas)
{
    Gauge(0).OnSetTankIX(0);
    harness->RunPasses(1);
    const std::vector<std::string> views = {"Name", "ProductName", "Capacity", "CurrentInventory", "UOM"};
    std::vector<std::string> before;
    for (const std::string& view : views)
        before.push_back(Text(0, view));
    const XRect pointer = Of(0, "PointerImage").bounds;
    SetTank(0, QVRF_TankInventory, "100");
    SetTank(0, QVRF_TankCapacity, "2000");

    // The tank's record cannot be read: the selection succeeds, every field
    // read fails.
    MarkDamaged(SystemDataRW.Header, true);
    Gauge(0).UpdateTankLevel(nullptr);
    harness->RunPasses(1);
    EXPECT_EQ(Record(QVRF_TankIndex), "0");
    for (size_t k = 0; k < views.size(); ++k)
        EXPECT_EQ(Text(0, views[k]), before[k]) << views[k];
    EXPECT_EQ(Of(0, "PointerImage").bounds, pointer);
    EXPECT_EQ(EwStringToUtf8(device->Tanks[0]->CurrentInventoryLevel), "500");
    EXPECT_EQ(EwStringToUtf8(device->Tanks[0]->MaxCapacity), "1000");
    MarkDamaged(SystemDataRW.Header, false);

    // Tank 12 is no tank: the gauge, the device's tanks and the selection
    // stay as they were.
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "3"), 0);
    const XPtr<QVRFields::Tank> kept = device->Tanks[0];
    Gauge(0).OnSetTankIX(12);
    harness->RunPasses(1);
    EXPECT_EQ(Gauge(0).TankIX, 0);
    EXPECT_EQ(device->Tanks[0], kept);
    EXPECT_EQ(Record(QVRF_TankIndex), "3");
    for (size_t k = 0; k < views.size(); ++k)
        EXPECT_EQ(Text(0, views[k]), before[k]) << views[k];
    // Once readable, the refresh shows the tank again.
    Gauge(0).UpdateTankLevel(nullptr);
    harness->RunPasses(1);
    EXPECT_EQ(Text(0, "CurrentInventory"), "100");
}

}  // namespace
}  // namespace guitest
