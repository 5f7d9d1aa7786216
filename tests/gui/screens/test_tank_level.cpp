// The tank level screen on the rig over the real field layer: its pages by
// the number of tanks (heading, arrows, soft keys, the tanks in the gauges,
// the gauges registered with the device), paging only towards a page that
// exists, Ok and F3 closing it, the key under a gauge opening the inventory
// setup of that gauge's tank with the gauges let go while it covers the page
// and read again when it closes, the poller's refresh of the shown gauges
// (and a tank that cannot be read leaving its gauge as drawn), and a
// delivery closing the page, also one active when the page opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/services/tank_level_screen.h"
#include "gui/texts/texts.h"
#include "gui/widgets/tank_level.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using Screens::TankLevelScreen;
namespace No = Application::ScreenNo;

constexpr int kF3 = 2;

// Twelve tanks named "Tank 1" ... "Tank 12", capacity 1000, tank t holding
// 10 x (t + 1); each case sets how many of them the register counts.
class TankLevelRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        tankProducts.assign(12, "0");
        ReadyRig::PrepareRecords();
        for (int t = 0; t < 12; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            // The name the register gives a tank beyond the count, so that
            // counting fewer tanks leaves the names as they are.
            ASSERT_EQ(SetRecord(QVRF_TankName, "Tank " + std::to_string(t + 1)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInventory, std::to_string(10 * (t + 1))), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }

    static void Tanks(int n) { ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, std::to_string(n)), 0); }
    static void Inventory(int tank, const std::string& value)
    {
        ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0);
        ASSERT_EQ(SetRecord(QVRF_TankInventory, value), 0);
    }
    TankLevelScreen& OpenLevels() { return OpenPage<TankLevelScreen>(No::TankLevelScreen); }

    static std::string GaugeText(TankLevelScreen& page, int i, Views::Text Widgets::TankLevel::*view)
    {
        return Utf8(((*page.LR.Gauges[size_t(i)]).*view).OnGetString());
    }

    // The page as one line: heading, arrows (< >, - for hidden), the soft
    // keys shown (1-5), the tanks in the shown gauges by name and index,
    // the gauges the device refreshes, the no-tanks text and F3's label.
    std::string Look(TankLevelScreen& page)
    {
        std::string s = Heading(page) + " " + (page.LR.LeftArrow.OnGetVisible() ? "<" : "-")
            + (page.LR.RightArrow.OnGetVisible() ? ">" : "-") + " keys:";
        for (int k = 0; k < 5; ++k)
            if (KeyShown(page, k) && BarShown(page, k))
                s += std::to_string(k + 1);
        s += " tanks:";
        for (int i = 0; i < 4; ++i) {
            Widgets::TankLevel& gauge = *page.LR.Gauges[size_t(i)];
            if (!gauge.OnGetVisible())
                continue;
            s += std::to_string(gauge.TankIX) + "=" + Utf8(gauge.Name.OnGetString()) + ",";
        }
        int active = 0;
        for (int i = 0; i < 4; ++i)
            if (device->ActiveTankLevels[size_t(i)].get() == page.LR.Gauges[size_t(i)].get())
                ++active;
        s += " active:" + std::to_string(active);
        if (page.SetupTanksInfo.OnGetVisible())
            s += " info";
        s += " F3:" + Utf8(page.LR.Buttons[kF3].OnGetString());
        return s;
    }
};

std::string Upper(const XStringConstant& text) { return Utf8(EwStringToUpper(EwGetVariantOfString(text))); }

// N = 3, 5, 12 and 0: each page as the user walks them with Right and back
// with Left (a key towards no page does nothing, the page stays the same
// object), the page index carried by the new page; F3 closes the last page
// shown, or Ok.
TEST_F(TankLevelRig, ThePagesByTheNumberOfTanks)
{
    BootReadyOnTop();
    const std::vector<std::string> below = Stack();
    const std::string close = "F3:" + Text(QVRStringsCloseButton);
    const std::string inv = Upper(QVRStringsInventory);
    struct Step {
        const char* key;  // pressed before the page is looked at ("" none)
        int index;
        std::string look;
    };
    struct Case {
        int tanks;
        std::vector<Step> steps;
        const char* closeKey;
    };
    const Case cases[] = {
        {3,
         {{"", 0, inv + " -- keys:1234 tanks:0=Tank 1,1=Tank 2,2=Tank 3, active:3 " + close},
          {"Right", 0, inv + " -- keys:1234 tanks:0=Tank 1,1=Tank 2,2=Tank 3, active:3 " + close}},
         "Ok"},
        {5,
         {{"", 0,
           Text(QVRStringsInventory1of2Heading) + " -> keys:12345 tanks:0=Tank 1,1=Tank 2,2=Tank 3,3=Tank 4, active:4 "
               + close},
          {"Right", 1, Text(QVRStringsInventory2of2Heading) + " <- keys:13 tanks:4=Tank 5, active:1 " + close},
          {"Right", 1, Text(QVRStringsInventory2of2Heading) + " <- keys:13 tanks:4=Tank 5, active:1 " + close},
          {"Left", 0,
           Text(QVRStringsInventory1of2Heading) + " -> keys:12345 tanks:0=Tank 1,1=Tank 2,2=Tank 3,3=Tank 4, active:4 "
               + close}},
         "F3"},
        {12,
         {{"Left", 0,
           Text(QVRStringsInventory1of3Heading) + " -> keys:12345 tanks:0=Tank 1,1=Tank 2,2=Tank 3,3=Tank 4, active:4 "
               + close},
          {"Right", 1,
           Text(QVRStringsInventory2of3Heading) + " <> keys:12345 tanks:4=Tank 5,5=Tank 6,6=Tank 7,7=Tank 8, active:4 "
               + close},
          {"Right", 2,
           Text(QVRStringsInventory3of3Heading)
               + " <- keys:12345 tanks:8=Tank 9,9=Tank 10,10=Tank 11,11=Tank 12, active:4 " + close},
          {"Right", 2,
           Text(QVRStringsInventory3of3Heading)
               + " <- keys:12345 tanks:8=Tank 9,9=Tank 10,10=Tank 11,11=Tank 12, active:4 " + close},
          {"Left", 1,
           Text(QVRStringsInventory2of3Heading) + " <> keys:12345 tanks:4=Tank 5,5=Tank 6,6=Tank 7,7=Tank 8, active:4 "
               + close}},
         "F3"},
        {0,
         {{"", 0, inv + " -- keys:3 tanks: active:0 info F3:" + Text(QVRStringsOKButton)},
          {"Right", 0, inv + " -- keys:3 tanks: active:0 info F3:" + Text(QVRStringsOKButton)}},
         "Ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tanks) + " tanks");
        Tanks(c.tanks);
        OpenLevels();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string("after ") + step.key);
            if (*step.key)
                Press(step.key);
            TankLevelScreen& page = TopPage<TankLevelScreen>();
            EXPECT_EQ(Stack(), StackWith({"TankLevelScreen"})) << "one page, over the ready screen";
            EXPECT_EQ(Application::ScreenTable::NumberOf(&page), No::TankLevelScreen);
            EXPECT_EQ(page.TankScreenIndex, step.index);
            EXPECT_EQ(Look(page), step.look);
            EXPECT_TRUE(device->SpeedUpCounter);
            EXPECT_FALSE(page.LR.VerticalList.OnGetVisible());
        }
        Press(c.closeKey);
        EXPECT_EQ(Stack(), below) << c.closeKey << " closes the page";
        EXPECT_FALSE(device->SpeedUpCounter) << "the fast poll is let go";
        for (const auto& gauge : device->ActiveTankLevels)
            EXPECT_EQ(gauge.get(), nullptr);
    }
}

// Each gauge's key opens the inventory setup of its own tank over the page
// (N = 5: on page 2, F1 manages tank 4). While the setup covers the page
// its gauges are let go; when it closes they are registered and read again,
// showing what changed meanwhile.
TEST_F(TankLevelRig, ManageTankOpensTheSetupOfTheGaugesTank)
{
    BootReadyOnTop();
    Tanks(5);
    struct Case {
        const char* pages;  // keys that reach the page
        const char* key;
        const char* tank;
    };
    const Case cases[] = {{"", "F1", "0"}, {"", "F2", "1"}, {"", "F4", "2"}, {"", "F5", "3"}, {"Right", "F1", "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pages) + " " + c.key);
        OpenLevels();
        if (*c.pages)
            Press(c.pages);
        TankLevelScreen& page = TopPage<TankLevelScreen>();
        device->OnSetCurrentTankIndex(EwNewStringInt(9));
        Press(c.key);
        EXPECT_EQ(Utf8(device->CurrentTankIndex), c.tank);
        ASSERT_EQ(Stack(), StackWith({"TankLevelScreen", "InventorySetupScreen"}));
        EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), No::InventorySetupScreen);
        for (const auto& gauge : device->ActiveTankLevels)
            EXPECT_EQ(gauge.get(), nullptr) << "no gauge refreshed under the setup";
        EXPECT_FALSE(device->SpeedUpCounter);

        const int tank = std::stoi(c.tank);
        const std::string key = c.key;
        const int gauge = key == "F1" ? 0 : key == "F2" ? 1 : key == "F4" ? 2 : 3;
        Inventory(tank, "777");
        global->CloseModalScreen(Top());
        harness->RunPasses(4);
        ASSERT_EQ(&TopPage<TankLevelScreen>(), &page);
        EXPECT_EQ(GaugeText(page, gauge, &Widgets::TankLevel::CurrentInventory), "777");
        EXPECT_EQ(device->ActiveTankLevels[size_t(gauge)].get(), page.LR.Gauges[size_t(gauge)].get());
        EXPECT_TRUE(device->SpeedUpCounter);
        Inventory(tank, std::to_string(10 * (tank + 1)));
        Press("F3");
    }
    // Hidden keys do nothing: page 2 of 5 tanks has no F2, F4 or F5.
    OpenLevels();
    Press("Right");
    const std::vector<std::string> stack = Stack();
    for (const char* key : {"F2", "F4", "F5"}) {
        Press(key);
        EXPECT_EQ(Stack(), stack) << key;
    }
}

// The poller's passes refresh the shown gauges from the register; while the
// tanks cannot be read the gauges keep what they show.
TEST_F(TankLevelRig, ThePollerRefreshesTheGaugesAndAnUnreadableTankKeepsItsDrawing)
{
    BootReadyOnTop();
    Tanks(4);
    TankLevelScreen& page = OpenLevels();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GaugeText(page, i, &Widgets::TankLevel::CurrentInventory), std::to_string(10 * (i + 1))) << i;
    const XRect empty = page.LR.Gauges[2]->PointerImage.OnGetBounds();

    Inventory(2, "900");
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(GaugeText(page, 2, &Widgets::TankLevel::CurrentInventory), "900");
    const XRect full = page.LR.Gauges[2]->PointerImage.OnGetBounds();
    EXPECT_LT(full.Point1.Y, empty.Point1.Y) << "the pointer rises";

    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
        shown.push_back(GaugeText(page, i, &Widgets::TankLevel::CurrentInventory) + "|"
                        + GaugeText(page, i, &Widgets::TankLevel::Capacity));
    Inventory(2, "100");
    MarkDamaged(SystemDataRW.Header, true);
    Poll();
    harness->RunPasses(2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GaugeText(page, i, &Widgets::TankLevel::CurrentInventory) + "|"
                      + GaugeText(page, i, &Widgets::TankLevel::Capacity),
                  shown[size_t(i)])
            << i;
    EXPECT_EQ(page.LR.Gauges[2]->PointerImage.OnGetBounds(), full);
    MarkDamaged(SystemDataRW.Header, false);
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(GaugeText(page, 2, &Widgets::TankLevel::CurrentInventory), "100");
}

// Tanks of products other than the register's: each gauge names its tank's
// product, read from that product's records also while the I/O board is off
// line (as in this rig), and the register stays on its own product, whose
// fields read as before.
class TankProductsRig : public TankLevelRig {
protected:
    void PrepareRecords() override
    {
        TankLevelRig::PrepareRecords();
        // Products 2 Diesel, 9 Kerosene and 5 Petrol, the register's. The
        // board is off line: a product is changed all the same (210).
        for (const auto& [product, name] : {std::pair{"2", "Diesel"}, {"9", "Kerosene"}, {"5", "Petrol"}}) {
            const uint8_t rc = SetRecord(QVRF_ProductNumber, product);
            ASSERT_TRUE(rc == 0 || rc == 210) << int(rc);
            ASSERT_EQ(SetRecord(QVRF_ProductName, name), 0);
        }
        for (const auto& [tank, product] : {std::pair{0, "2"}, {1, "9"}, {2, "5"}, {3, "9"}}) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankProduct, product), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    }
};

TEST_F(TankProductsRig, EachGaugeNamesItsTanksProductAndTheRegisterKeepsItsOwn)
{
    BootReadyOnTop();
    Tanks(4);
    TankLevelScreen& page = OpenLevels();
    const char* const names[] = {"Diesel", "Kerosene", "Petrol", "Kerosene"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GaugeText(page, i, &Widgets::TankLevel::ProductName), names[i]) << "gauge " << i;
    EXPECT_EQ(Record(QVRF_ProductNumber), "5");
    EXPECT_EQ(Record(QVRF_ProductName), "Petrol") << "the register's product is live";
    {
        std::lock_guard lock(DBmutex);
        EXPECT_EQ(IOBoardDataRW.activeCalibration, 5);
        EXPECT_EQ(IOBoardDataRW.defaultCalibration, 5);
    }
    Press("F3");
}

// A delivery that becomes active closes the page; a page opened while one is
// active closes at once. The fast poll stays on through the delivery.
TEST_F(TankLevelRig, ADeliveryClosesThePage)
{
    BootReadyOnTop();
    Tanks(3);
    const std::vector<std::string> below = Stack();
    OpenLevels();
    const auto no_levels = [&] {
        const std::vector<std::string> stack = Stack();
        return std::find(stack.begin(), stack.end(), "TankLevelScreen") == stack.end();
    };
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    EXPECT_TRUE(no_levels()) << "the delivery's screens only";
    for (const auto& gauge : device->ActiveTankLevels)
        EXPECT_EQ(gauge.get(), nullptr);

    XPtr<Core::Group> late = Application::ScreenTable::New(No::TankLevelScreen);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), late.get()));
    // At once: in the pass that shows it, not at a later change of the
    // delivery's state.
    harness->RunPasses(1);
    EXPECT_TRUE(no_levels()) << "opened during the delivery, closed at once";
    SetDeliveryStatus(0);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    ASSERT_EQ(Stack(), below);
    OpenLevels();
    EXPECT_EQ(Stack(), StackWith({"TankLevelScreen"}));
}

}  // namespace
}  // namespace guitest
