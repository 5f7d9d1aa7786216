// The tank setup and the inventory trigger setup on the rig over the real
// field layer, with one sensor board configured: no tanks shows row 0 only;
// two tanks show the first tank's rows and F4; the tank chosen in row 2 is
// the one every editor changes (the other tank's records stay); the level
// sensor on a sensor board's input, F5 to that input's setup with the tank
// made the delivery tank; Close starting the next opening on the first tank;
// a tank choice the register refuses leaving the rows as they were; the
// trigger setup of the chosen tank, its rows and Ok by security level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/services/tank_setup.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace R = Screens::TankSetupRows;
namespace T = Screens::InventoryTriggerRows;
namespace No = Application::ScreenNo;

constexpr int kF4 = 3, kF5 = 4;
constexpr int kSensorInputs = 6;

class TankSetupRig : public PageRig {
protected:
    int tanks = 2;

    void PrepareRecords() override
    {
        calibrationMode = true;
        services = {"11"};
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        for (int j = 0; j < kSensorInputs; ++j) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "0"), 0) << j;
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Probe " + std::to_string(j)), 0) << j;
        }
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, std::to_string(tanks)), 0);
        for (int t = 0; t < tanks; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, "Tank " + std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, std::to_string(1000 * (t + 1))), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInputMethod, "1"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankDataPresentation, "0"), 0);
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(SetRecord(QVRF_InventoryTriggerIX, std::to_string(k)), 0);
                ASSERT_EQ(SetRecord(QVRF_InventoryTriggerActivate, "1"), 0);
                ASSERT_EQ(SetRecord(QVRF_InventoryTriggerThreshold, std::to_string(100 * (k + 1) + t)), 0);
            }
        }
        if (tanks > 0) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
        }
        RigRecords::ResetSelections();
    }
    void Start()
    {
        BootReadyOnTop();
        device->SondrixBoardsPresent = true;
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status = 0;
        });
        ReadyRig::TearDown();
    }
    // The setup opened as the services page opens it, over what is on top.
    Screens::TankSetupScreen& OpenSetup()
    {
        XPtr<Core::Group> screen = Application::ScreenTable::NewUnnumbered(No::TankSetupScreenAfter);
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(4);
        return TopPage<Screens::TankSetupScreen>();
    }
    // A tank's record, read behind the GUI's back; the register's tank
    // selection is put back on the tank the page works on.
    std::string TankRecord(int tank, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0);
        const std::string text = Record(field);
        (void)SetRecord(QVRF_TankIndex, Utf8(device->CurrentTankIndex));
        return text;
    }
    std::string TriggerRecord(int tank, int trigger, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0);
        EXPECT_EQ(SetRecord(QVRF_InventoryTriggerIX, std::to_string(trigger)), 0);
        const std::string text = Record(field);
        (void)SetRecord(QVRF_TankIndex, Utf8(device->CurrentTankIndex));
        return text;
    }
    static std::string SensorRecord(int input, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(input)), 0);
        return Record(field);
    }
    // Ok on a list row of the page, an option chosen, back on the page.
    void Edit(Page& page, int32_t item, int32_t field, const std::string& option)
    {
        ASSERT_EQ(OkOn(page, item), field) << TopName();
        Choose(option);
        BackOn(page);
    }
    static bool Blank(Page& page, int32_t item)
    {
        return RowView(page, item).FieldNum == -1 && Label(page, item).empty() && Shown(page, item).empty();
    }
};

class NoTanks : public TankSetupRig {
protected:
    void PrepareRecords() override
    {
        tanks = 0;
        TankSetupRig::PrepareRecords();
    }
};

// No tanks: the setup has no number, and shows row 0 only, without F4 and
// F5; F3 closes it.
TEST_F(NoTanks, OnlyTheNumberOfTanksShowsAndNeitherF4NorF5)
{
    Start();
    const std::vector<std::string> below = Stack();
    Screens::TankSetupScreen& page = OpenSetup();
    EXPECT_EQ(Application::ScreenTable::NumberOf(&page), -1);
    EXPECT_EQ(Heading(page), Text(QVRStringsTankSetup));
    const auto& defs = Definitions();
    EXPECT_NE(std::find(defs.begin(), defs.end(), &Screens::TankSetupDefinition()), defs.end());
    EXPECT_EQ(RowView(page, R::kNumberOfTanks).FieldNum, QVRF_NumberOfTanks);
    EXPECT_EQ(Shown(page, R::kNumberOfTanks), "0");
    for (int32_t item = 1; item < R::kCount; ++item)
        EXPECT_TRUE(Blank(page, item)) << item;
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_FALSE(KeyShown(page, kF5));
    for (const char* key : {"F4", "F5"}) {
        Press(key);
        EXPECT_EQ(Top(), &page) << key;
    }
    Press("F3");
    EXPECT_EQ(Stack(), below);
}

// Two tanks: tank 0's rows and F4. Tank 1 chosen in row 2: its rows show,
// and its presentation, decimals and input method change for tank 1 only.
// Input method 2 shows row 10; a sensor board's input 3 chosen there is
// written to the tank and given the tank-level service and name; F5 on row
// 10 makes tank 1 the delivery tank and opens that input's setup. Close, and
// the next opening shows tank 0 again.
TEST_F(TankSetupRig, TheChosenTankIsTheOneEveryEditorChanges)
{
    Start();
    ASSERT_EQ(SetRecord(QVRF_DeliveryTank, "0"), 0);
    Screens::TankSetupScreen& page = OpenSetup();
    EXPECT_EQ(Shown(page, R::kNumberOfTanks), "2");
    EXPECT_EQ(Label(page, R::kTankChoice), Text(QVRStringsSelectTank) + ":");
    EXPECT_EQ(Shown(page, R::kTankChoice), "Tank 0");
    EXPECT_EQ(Shown(page, R::kName), "Tank 0");
    EXPECT_NE(Shown(page, R::kCapacity).find("1000"), std::string::npos) << Shown(page, R::kCapacity);
    EXPECT_EQ(RowView(page, R::kCapacity).UnitOfMeasureField, QVRF_VolumeUOM);
    EXPECT_EQ(Shown(page, R::kInputMethod), Option(QVRF_TankInputMethod, 1));
    EXPECT_TRUE(Blank(page, R::kLevelSensor)) << "no sensor row for manual input";
    EXPECT_TRUE(KeyShown(page, kF4));
    EXPECT_FALSE(KeyShown(page, kF5));

    Edit(page, R::kTankChoice, GUIF_TankSelection, "Tank 1");
    EXPECT_EQ(Utf8(device->CurrentTankIndex), "1");
    EXPECT_EQ(Shown(page, R::kTankChoice), "Tank 1");
    EXPECT_EQ(Shown(page, R::kName), "Tank 1");
    EXPECT_NE(Shown(page, R::kCapacity).find("2000"), std::string::npos) << Shown(page, R::kCapacity);

    Edit(page, R::kPresentation, QVRF_TankDataPresentation, Option(QVRF_TankDataPresentation, 1));
    Edit(page, R::kInputMethod, QVRF_TankInputMethod, Option(QVRF_TankInputMethod, 2));
    EXPECT_EQ(TankRecord(1, QVRF_TankDataPresentation), "1");
    EXPECT_EQ(TankRecord(0, QVRF_TankDataPresentation), "0");
    EXPECT_EQ(TankRecord(1, QVRF_TankInputMethod), "2");
    EXPECT_EQ(TankRecord(0, QVRF_TankInputMethod), "1");
    EXPECT_EQ(Shown(page, R::kPresentation), Option(QVRF_TankDataPresentation, 1));

    // Row 10 for the sensor's input method: the board, then its input.
    Refocus();
    BackOn(page);
    ASSERT_EQ(RowView(page, R::kLevelSensor).FieldNum, QVRF_TankAnalogPortBoard);
    EXPECT_EQ(Label(page, R::kLevelSensor), FieldLabel(GUIF_TankLevelSensorSelection) + ":");
    ASSERT_EQ(OkOn(page, R::kLevelSensor), QVRF_TankAnalogPortBoard) << TopName();
    Choose(Option(QVRF_TankAnalogPortBoard, 2));
    ASSERT_EQ(EditorOnTop(), GUIF_TankLevelSensorSelection) << "the input's list follows the board's";
    Choose("Probe 3");
    BackOn(page);
    EXPECT_EQ(TankRecord(1, QVRF_TankAnalogPortBoard), "2");
    EXPECT_EQ(TankRecord(1, QVRF_TankLevelSensor), "3");
    EXPECT_EQ(TankRecord(0, QVRF_TankAnalogPortBoard), "0");
    EXPECT_EQ(SensorRecord(3, QVRF_SDXAnalogPortService), "11");
    EXPECT_NE(SensorRecord(3, QVRF_SDXAnalogPortName), "Probe 3");
    const std::string shown = Shown(page, R::kLevelSensor);
    EXPECT_EQ(shown.rfind(Option(QVRF_TankAnalogPortBoard, 2), 0), 0u) << shown;
    EXPECT_NE(shown.find(Utf8(global->GetQVRField(GUIF_TankLevelSensorSelection)->ListItems[3])), std::string::npos)
        << shown;

    // F5 follows the selected row.
    page.LR.VerticalList.OnSetSelectedItem(R::kInputMethod);
    Press("Down");
    ASSERT_EQ(Selected(page), R::kLevelSensor);
    EXPECT_TRUE(KeyShown(page, kF5));
    Press("Up");
    EXPECT_FALSE(KeyShown(page, kF5)) << "F5 only on the sensor row";
    Press("Down");
    ASSERT_TRUE(KeyShown(page, kF5));
    Press("F5");
    EXPECT_EQ(TopName(), "SDXAnalogInputSetup");
    EXPECT_EQ(Utf8(device->CurrentSDXAnalogInput), "3");
    EXPECT_EQ(Record(QVRF_DeliveryTank), "1") << "the tank set up is the delivery tank";
    EXPECT_EQ(device->AnalogOpenerMark, 0);
    CloseAbove(page);

    const std::vector<std::string> stack = Stack();
    Press("F3");
    ASSERT_NE(Top(), &page);
    Screens::TankSetupScreen& again = OpenSetup();
    EXPECT_EQ(Utf8(device->CurrentTankIndex), "0");
    EXPECT_EQ(Shown(again, R::kTankChoice), "Tank 0");
    EXPECT_EQ(Shown(again, R::kName), "Tank 0");
    EXPECT_TRUE(Blank(again, R::kLevelSensor));
}

// A tank choice the register refuses (past the number of tanks): the rows
// keep what they showed, and nothing is written for any tank.
TEST_F(TankSetupRig, ARefusedTankLeavesTheRowsAsTheyWere)
{
    Start();
    Screens::TankSetupScreen& page = OpenSetup();
    ASSERT_EQ(Shown(page, R::kName), "Tank 0");
    for (const char* bad : {"5", "12", "-1"}) {
        SCOPED_TRACE(bad);
        global->GetQVRField(GUIF_TankSelection)->OnSetFieldValue(EwNewStringUtf8(bad));
        Refocus();
        BackOn(page);
        EXPECT_EQ(Shown(page, R::kName), "Tank 0");
        EXPECT_NE(Shown(page, R::kCapacity).find("1000"), std::string::npos) << Shown(page, R::kCapacity);
        Press("F4");
        if (Top() != &page) {
            // The trigger setup opened on no tank shows nothing of another.
            Page& triggers = TopPage();
            for (int t = 0; t < T::kTriggers; ++t)
                EXPECT_EQ(Label(triggers, T::kFirstTrigger + t), "");
            CloseAbove(page);
        }
    }
    EXPECT_EQ(TankRecord(0, QVRF_TankName), "Tank 0");
    EXPECT_EQ(TankRecord(1, QVRF_TankName), "Tank 1");
}

// The trigger setup of tank 1: heading, column headings in row 1, trigger
// rows 2-5 with tank 1's thresholds; Ok on row 3 edits trigger 1 of tank 1
// only, at security level 3; at 1 and 4 no trigger row takes Ok.
TEST_F(TankSetupRig, TheTriggersOfTheChosenTankOnly)
{
    Start();
    Screens::TankSetupScreen& setup = OpenSetup();
    Edit(setup, R::kTankChoice, GUIF_TankSelection, "Tank 1");
    Press("F4");
    Page& page = TopPage();
    EXPECT_EQ(ClassName(&page), "InventoryTriggerSetup");
    EXPECT_EQ(Application::ScreenTable::NumberOf(&page), No::InventoryTriggerSetup);
    EXPECT_EQ(Heading(page), Text(QVRStringsInventoryTriggerSetup));
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_FALSE(KeyShown(page, kF5));
    EXPECT_TRUE(Blank(page, 0));
    EXPECT_EQ(Utf8(RowView(page, T::kHeadings).LeftLabelText.OnGetString()), Text(QVRStringsTrigger));
    EXPECT_EQ(Utf8(RowView(page, T::kHeadings).RightValueText.OnGetString()), Text(QVRStringsOutput));
    for (int t = 0; t < T::kTriggers; ++t) {
        Widgets::LRListItem& row = RowView(page, T::kFirstTrigger + t);
        EXPECT_EQ(row.FieldNum, GUIF_PsuedoInventoryTrigger) << t;
        const std::string threshold = Utf8(row.LeftHeaderText.OnGetString());
        EXPECT_EQ(threshold.rfind(std::to_string(100 * (t + 1) + 1), 0), 0u) << t << ": " << threshold;
    }

    struct Access {
        int level;
        bool editable;
    };
    for (const Access& l : {Access{1, false}, Access{4, false}, Access{3, true}}) {
        SCOPED_TRACE(l.level);
        SecurityLevel(l.level, l.level >= 3);
        Refocus();
        BackOn(page);
        const int32_t editor = OkOn(page, T::kFirstTrigger + 1);
        if (!l.editable) {
            EXPECT_EQ(Top(), &page) << TopName();
            continue;
        }
        ASSERT_EQ(editor, QVRF_InventoryTriggerActivate) << TopName();
        EXPECT_EQ(Utf8(device->CurrentInventoryTriggerIndex), "1");
        Choose(Option(QVRF_InventoryTriggerActivate, 0));
        BackOn(page);
    }
    EXPECT_EQ(TriggerRecord(1, 1, QVRF_InventoryTriggerActivate), "0");
    EXPECT_EQ(TriggerRecord(1, 0, QVRF_InventoryTriggerActivate), "1");
    EXPECT_EQ(TriggerRecord(1, 2, QVRF_InventoryTriggerActivate), "1");
    EXPECT_EQ(TriggerRecord(0, 1, QVRF_InventoryTriggerActivate), "1");
    Refocus();
    BackOn(page);
    EXPECT_EQ(Utf8(RowView(page, T::kFirstTrigger + 1).LeftHeaderText.OnGetString()), "")
        << "an inactive trigger shows its activation only";
    Press("F3");
    EXPECT_EQ(Top(), &setup);
}

}  // namespace
}  // namespace guitest
