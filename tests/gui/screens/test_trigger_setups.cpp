// The analog trigger setups of both boards (36, 93) on the rig over the real
// field layer: the screen table and the one definition, the rows of the four
// triggers as the register holds them (activation, threshold with the input's
// unit or the volume unit on a tank-inventory input, action, board and
// output), the rows Up, Down and Ok reach by level and service, the chain of
// editors that Ok on a trigger row starts and the trigger it changes, a
// threshold the register refuses, the sensor board's input and its refused
// selection, and the strapping table's reshape switch the keys put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/io_setup/trigger_setups.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;

constexpr int32_t kWaterSensor = 8;
constexpr int32_t kTankInventory = 11;
// The input the sensor-board cases show, and another one.
constexpr int kSensorInput = 3;
constexpr int kOtherSensorInput = 2;

// A trigger as the records hold it: activation, threshold, action, board,
// output.
struct Trigger {
    std::string activate, threshold, action, board, output;
};

// The I/O board's four triggers: off (with what an earlier setting left
// behind cleared by the register), below with a unit, above on sensor board
// output 4 (past the board's four: the board alone), the signal on output 1.
const Trigger kIOTriggers[4] = {
    {"0", "0", "0", "0", "0"},
    {"1", "12", "1", "1", "5"},
    {"2", "30", "2", "2", "4"},
    {"1", "7", "3", "1", "0"},
};
const Trigger kSensorTriggers[4] = {
    {"2", "40", "3", "2", "3"},
    {"0", "0", "0", "0", "0"},
    {"1", "5", "1", "1", "2"},
    {"0", "0", "0", "0", "0"},
};

class TriggerRig : public PageRig {
protected:
    // The I/O board's input's service.
    std::string service = std::to_string(kWaterSensor);

    void PrepareRecords() override
    {
        // One sensor board: the trigger outputs may name it.
        fields.emplace_back(QVRF_NumSDXBoards, "1");
        fields.emplace_back(QVRF_AnalogPortService, service);
        fields.emplace_back(QVRF_AnalogPortUOM, "2");
        fields.emplace_back(QVRF_SDXAnalogPortIX, std::to_string(kSensorInput));
        fields.emplace_back(QVRF_SDXAnalogPortService, std::to_string(kWaterSensor));
        fields.emplace_back(QVRF_SDXAnalogPortUOM, "0");
        ReadyRig::PrepareRecords();
        for (int t = 0; t < 4; ++t)
            SetTrigger(false, t, kIOTriggers[t]);
        for (int t = 0; t < 4; ++t)
            SetTrigger(true, t, kSensorTriggers[t]);
        // The other input's triggers: what a wrong selection would show.
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(kOtherSensorInput)), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, std::to_string(kWaterSensor)), 0);
        for (int t = 0; t < 4; ++t)
            SetTrigger(true, t, {"2", "99", "2", "1", "1"});
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(kSensorInput)), 0);
    }

    static void SetTrigger(bool sensor, int t, const Trigger& v)
    {
        const uint16_t base = sensor ? QVRF_SDXAnalogTriggerIX : QVRF_AnalogTriggerIX;
        ASSERT_EQ(SetRecord(base, std::to_string(t)), 0);
        ASSERT_EQ(SetRecord(base + 1, v.activate), 0) << t;
        if (v.activate == "0")
            return;
        ASSERT_EQ(SetRecord(base + 2, v.threshold), 0) << t;
        ASSERT_EQ(SetRecord(base + 3, v.action), 0) << t;
        // An output past the sensor board's four is stored while the I/O
        // board is named, then the board changes.
        ASSERT_EQ(SetRecord(sensor ? QVRF_SDXAnalogTriggerDOUTBoard : QVRF_AnalogTriggerDOUTBoard, "1"), 0) << t;
        ASSERT_EQ(SetRecord(base + 4, v.output), 0) << t;
        ASSERT_EQ(SetRecord(sensor ? QVRF_SDXAnalogTriggerDOUTBoard : QVRF_AnalogTriggerDOUTBoard, v.board), 0) << t;
    }

    // A trigger of the I/O board as the register holds it.
    static std::vector<std::string> Stored(int t)
    {
        EXPECT_EQ(SetRecord(QVRF_AnalogTriggerIX, std::to_string(t)), 0);
        return {Record(QVRF_AnalogTriggerActivate), Record(QVRF_AnalogTriggerThreshold),
                Record(QVRF_AnalogTriggerAction), Record(QVRF_AnalogTriggerDOUTBoard), Record(QVRF_AnalogTriggerDOUT)};
    }

    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }

    // The screens as their openers open them: the input read first.
    Page& OpenIO()
    {
        global->ReadAnalogPortParams();
        return OpenPage(Application::ScreenNo::AnalogTriggerSetup);
    }
    Page& OpenSensor()
    {
        device->OnSetCurrentSDXAnalogInput(EwNewStringInt(kSensorInput));
        global->ReadSXBAnalogPortParams(EwNewStringInt(kSensorInput));
        return OpenPage(Application::ScreenNo::SDXAnalogTriggerSetup);
    }

    // The four columns of a row.
    std::vector<std::string> Columns(Page& page, int32_t item)
    {
        Widgets::LRListItem& row = RowView(page, item);
        return {Utf8(row.LeftLabelText.OnGetString()), Utf8(row.LeftHeaderText.OnGetString()),
                Utf8(row.RightLabelText.OnGetString()), Utf8(row.RightValueText.OnGetString())};
    }

    // The columns a trigger shows, from the option texts and the tables.
    std::vector<std::string> Expected(const Trigger& v, const std::string& threshold, const std::string& unit,
                                      bool sensor)
    {
        const int32_t base = sensor ? QVRF_SDXAnalogTriggerIX : QVRF_AnalogTriggerIX;
        const std::string activation = Option(base + 1, std::stoi(v.activate));
        if (v.activate == "0")
            return {activation, "", "", ""};
        const int b = std::stoi(v.board);
        const int output = std::stoi(v.output);
        std::string out = Option(sensor ? QVRF_SDXAnalogTriggerDOUTBoard : QVRF_AnalogTriggerDOUTBoard, b);
        if (b == 1 && output <= 5)
            out += " - " + Utf8(global->AnalogOutputListItems[size_t(output)]);
        else if (b == 2 && output <= 3)
            out += " - " + Utf8(global->SXBAnalogOutputListItems[size_t(output)]);
        return {activation, threshold + " " + unit, Option(base + 3, std::stoi(v.action)), out};
    }

    // The threshold's text as the GUI reads it, for trigger t.
    std::string ThresholdText(bool sensor, int t)
    {
        const int32_t base = sensor ? QVRF_SDXAnalogTriggerIX : QVRF_AnalogTriggerIX;
        EXPECT_EQ(Write(base, std::to_string(t)), 0);
        return Read(base + 2);
    }

    // The open list editor's option of a value (its text) chosen with Ok,
    // and the editor past its close. The list offers its options in its own
    // order.
    void Choose(int32_t value)
    {
        auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
        ASSERT_NE(editor, nullptr) << TopName();
        ASSERT_NE(editor->QVRField, nullptr);
        GuiRig::Choose(Option(editor->QVRField->FieldNum, value));
    }
    // The open text editor's entry, and Ok.
    void Enter(const std::string& text)
    {
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(TopScreenGroup());
        ASSERT_NE(editor, nullptr) << TopName();
        editor->FieldValue.OnSetString(EwNewStringUtf8(text));
        Press("Ok");
        harness->RunPasses(3);
    }
    void Select(Page& page, int32_t item)
    {
        page.LR.VerticalList.OnSetSelectedItem(item);
        harness->RunPasses(1);
    }
    std::string TriggerIndex() { return Utf8(device->CurrentAnalogTriggerIndex); }
};

// ---- The screen table and the definition ----

TEST_F(TriggerRig, BothScreensAreInTheScreenTableWithOneDefinitionOfSixteenRows)
{
    Boot();
    const struct {
        int16_t number;
        const char* name;
        const Definition* def;
        int32_t sensorType, trigger;
    } screens[] = {
        {36, "AnalogTriggerSetup", &Screens::AnalogTriggerDefinition(), GUIF_PsuedoAnalogServiceType,
         GUIF_PsuedoAnalogTrigger},
        {93, "SDXAnalogTriggerSetup", &Screens::SDXAnalogTriggerDefinition(), GUIF_PsuedoSDXAnalogServiceType,
         GUIF_PsuedoSDXAnalogTrigger},
    };
    for (const auto& s : screens) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(s.number);
        ASSERT_NE(screen, nullptr) << s.number;
        EXPECT_EQ(ClassName(screen.get()), s.name);
        EXPECT_EQ(Application::ScreenTable::NumberOf(screen.get()), s.number);
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), s.def), Definitions().end()) << s.name;
        ASSERT_EQ(s.def->rows.size(), 16u);
        EXPECT_EQ(s.def->rows[0].field, s.sensorType);
        EXPECT_EQ(s.def->rows[2].kind, RowKind::Own) << "the column headings";
        for (int32_t r = 0; r < 16; ++r) {
            const bool trigger = r >= 3 && r <= 6;
            EXPECT_EQ(s.def->rows[size_t(r)].field == s.trigger, trigger) << s.name << " row " << r;
            if (trigger) {
                EXPECT_EQ(s.def->rows[size_t(r)].index, r - 3);
            }
        }
        // No page keys, no neighbours: Left, Right, F4 and F5 do nothing.
        EXPECT_EQ(s.def->f4.label, nullptr);
        EXPECT_EQ(s.def->f5.label, nullptr);
        EXPECT_EQ(s.def->left, nullptr);
        EXPECT_EQ(s.def->right, nullptr);
    }
}

// ---- The rows ----

TEST_F(TriggerRig, TheRowsShowTheSensorTypeTheHeadingsAndTheFourTriggersWithTheInputsUnit)
{
    BootReadyOnTop();
    SecurityLevel(3);
    std::vector<std::string> thresholds;
    for (int t = 0; t < 4; ++t)
        thresholds.push_back(ThresholdText(false, t));
    Page& page = OpenIO();
    EXPECT_EQ(Heading(page), Text(QVRStringsAnalogTriggerSetup));
    // The seal is open: no Home; no page keys.
    const bool keys[5] = {false, true, true, false, false};
    for (int k : {0, 2, 3, 4})
        EXPECT_EQ(KeyShown(page, k), keys[k]) << "F" << k + 1;
    EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsCloseButton));

    EXPECT_EQ(Label(page, 0), FieldLabel(GUIF_PsuedoAnalogServiceType) + ":");
    EXPECT_EQ(Shown(page, 0), Utf8(global->ServiceNameListItems[kWaterSensor]));
    Widgets::LRListItem& headings = RowView(page, 2);
    EXPECT_TRUE(headings.IsLabelItem);
    EXPECT_EQ(headings.FieldNum, -1);
    EXPECT_EQ(Columns(page, 2),
              (std::vector<std::string>{Text(QVRStringsTrigger), Text(QVRStringsThreshold), Text(QVRStringsAction),
                                        Text(QVRStringsOutput)}));
    EXPECT_EQ(headings.LeftHeaderText.OnGetFont(), &QVRResources::FontSemiBoldM());
    const std::string unit = Option(QVRF_AnalogPortUOM, 2);
    ASSERT_FALSE(unit.empty());
    for (int t = 0; t < 4; ++t) {
        Widgets::LRListItem& row = RowView(page, 3 + t);
        EXPECT_EQ(row.FieldNum, GUIF_PsuedoAnalogTrigger);
        EXPECT_EQ(row.Label, XString()) << "no label";
        EXPECT_EQ(Columns(page, 3 + t), Expected(kIOTriggers[t], thresholds[size_t(t)], unit, false)) << t;
        for (auto* column : {&row.LeftLabelText, &row.LeftHeaderText, &row.RightLabelText})
            EXPECT_EQ(column->OnGetAlignment(), ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    }
    EXPECT_EQ(Columns(page, 5).back(), Option(QVRF_AnalogTriggerDOUTBoard, 2)) << "output 4 of a sensor board";
    for (int32_t r : {1, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        EXPECT_EQ(RowView(page, r).FieldNum, -1) << r;
        EXPECT_EQ(Label(page, r), "") << r;
    }

    // The input assigned to the tank inventory: the threshold is a volume.
    ASSERT_EQ(Write(QVRF_AnalogPortService, std::to_string(kTankInventory)), 0);
    Refocus();
    harness->RunPasses(2);
    const std::string volume = OptionNow(QVRF_VolumeUOM);
    ASSERT_FALSE(volume.empty());
    ASSERT_NE(volume, unit);
    EXPECT_EQ(Columns(page, 4)[1], thresholds[1] + " " + volume);
    EXPECT_EQ(Columns(page, 6)[1], thresholds[3] + " " + volume);
    EXPECT_EQ(Columns(page, 3)[1], "") << "an off trigger shows no threshold";
}

// ---- Edit rights: the rows Up, Down and Ok reach ----

TEST_F(TriggerRig, TriggerRowsAreEditedAtLevelThreeOnAnInputWithAServiceOnly)
{
    BootReadyOnTop();
    const struct {
        const char* what;
        int level;
        int service;
        bool held;  // opened from the inputs page: the sensor type read only
        // The rows Down lands on from row 0, in order, and whether Ok on a
        // trigger row edits it.
        std::vector<int32_t> downs;
        bool triggerOk;
    } cases[] = {
        {"level 3", 3, kWaterSensor, false, {3, 4, 5, 6, 0}, true},
        {"level 4", 4, kWaterSensor, false, {0}, false},
        {"no service", 3, 0, false, {0}, false},
        {"no service, type held", 3, 0, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SecurityLevel(c.level);
        ASSERT_EQ(Write(QVRF_AnalogPortService, std::to_string(c.service)), 0);
        if (c.held)
            global->HoldReadOnly(GUIF_PsuedoAnalogServiceType);
        device->OnSetCurrentAnalogTriggerIndex(u"0");
        Page& page = OpenIO();
        const XColor grey = EwGetVariantOf(QVRResources::ColorDataTextDisabled);
        EXPECT_EQ(RowView(page, 4).LeftLabelText.OnGetColor() == grey, !c.triggerOk) << "greyed trigger row";
        if (c.held) {
            // The selection leaves the read-only sensor type for the first
            // row whose field the level may edit: a trigger row.
            EXPECT_EQ(Selected(page), 3);
        } else {
            Select(page, 0);
            for (int32_t expected : c.downs) {
                Press("Down");
                EXPECT_EQ(Selected(page), expected);
                if (expected >= 3) {
                    EXPECT_EQ(TriggerIndex(), std::to_string(expected - 3)) << "landed on row " << expected;
                }
            }
        }
        // Left, Right, F4 and F5 change nothing.
        const int32_t before = Selected(page);
        for (const char* key : {"Left", "Right", "F4", "F5"}) {
            Press(key);
            EXPECT_EQ(TopName(), "AnalogTriggerSetup") << key;
            EXPECT_EQ(Selected(page), before) << key;
        }
        // Ok on a trigger row the selection rests on.
        Select(page, 5);
        Press("Ok");
        EXPECT_EQ(EditorOnTop(), c.triggerOk ? QVRF_AnalogTriggerActivate : -1);
        EXPECT_EQ(TriggerIndex(), c.triggerOk ? "2" : "0");
        CloseAbove(page);
        global->CloseModalScreen(&page);
        if (c.held)
            global->ReleaseReadOnly(GUIF_PsuedoAnalogServiceType);
        harness->RunPasses(3);
    }
}

// ---- The chain of editors ----

TEST_F(TriggerRig, OkOnRowFiveRunsTheEditorsOfTriggerTwoOnlyWhileOtherRowsRender)
{
    BootReadyOnTop();
    SecurityLevel(3);
    std::vector<std::vector<std::string>> before;
    for (int t = 0; t < 4; ++t)
        before.push_back(Stored(t));
    Page& page = OpenIO();
    Select(page, 5);
    Press("Ok");
    EXPECT_EQ(TriggerIndex(), "2");
    std::vector<int32_t> editors{EditorOnTop()};
    Choose(1);  // below
    editors.push_back(EditorOnTop());
    Enter("9");
    editors.push_back(EditorOnTop());
    Choose(1);  // stop
    editors.push_back(EditorOnTop());
    // Other rows render (each reads its own trigger and gives the register
    // its selection back) before the board is chosen.
    for (int32_t r : {3, 4, 6})
        RowView(page, r).onUpdateField(nullptr);
    EXPECT_EQ(Record(QVRF_AnalogTriggerIX), "2");
    Choose(1);  // the I/O board
    editors.push_back(EditorOnTop());
    Choose(2);  // its third output
    EXPECT_EQ(editors,
              (std::vector<int32_t>{QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerThreshold, QVRF_AnalogTriggerAction,
                                    QVRF_AnalogTriggerDOUTBoard, QVRF_AnalogTriggerDOUT}));
    ASSERT_EQ(Top(), &page) << TopName();

    const std::vector<std::string> now = Stored(2);
    EXPECT_EQ(now[0], "1");
    EXPECT_EQ(std::stod(now[1]), 9.0);
    EXPECT_EQ(now[2], "1");
    EXPECT_EQ(now[3], "1") << "the board of trigger 2";
    EXPECT_EQ(now[4], "2");
    for (int t : {0, 1, 3})
        EXPECT_EQ(Stored(t), before[size_t(t)]) << "trigger " << t << " untouched";
    // The screen shows the new trigger once it has the focus again.
    const std::vector<std::string> shown = Columns(page, 5);
    EXPECT_EQ(shown[0], Option(QVRF_AnalogTriggerActivate, 1));
    EXPECT_EQ(shown[2], Option(QVRF_AnalogTriggerAction, 1));
    EXPECT_EQ(shown[3], Option(QVRF_AnalogTriggerDOUTBoard, 1) + " - " + Utf8(global->AnalogOutputListItems[2]));
}

TEST_F(TriggerRig, AThresholdOutOfRangeGets113InTheEditorAndNothingIsStored)
{
    BootReadyOnTop();
    SecurityLevel(3);
    const std::string stored = Stored(1)[1];
    Page& page = OpenIO();
    Select(page, 4);
    Press("Ok");
    ASSERT_EQ(EditorOnTop(), QVRF_AnalogTriggerActivate);
    Choose(1);  // below, as it was
    ASSERT_EQ(EditorOnTop(), QVRF_AnalogTriggerThreshold);
    // A water sensor's thresholds run from 0 to 100.
    Enter("101");
    ASSERT_EQ(EditorOnTop(), QVRF_AnalogTriggerThreshold) << "the editor stays";
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(TopScreenGroup());
    ASSERT_NE(editor, nullptr);
    const std::string error = Utf8(editor->ErrorMessage.OnGetString());
    EXPECT_NE(error.find(Utf8(global->GetErrorStr(113))), std::string::npos) << error;
    Press("F5");
    harness->RunPasses(3);
    EXPECT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Stored(1)[1], stored);
}

// ---- The sensor board ----

TEST_F(TriggerRig, TheSensorBoardScreenShowsTheChosenInputAndKeepsItsRowsWhenTheInputIsRefused)
{
    BootReadyOnTop();
    SecurityLevel(3);
    std::vector<std::string> thresholds;
    ASSERT_EQ(Write(QVRF_SDXAnalogPortIX, std::to_string(kSensorInput)), 0);
    for (int t = 0; t < 4; ++t)
        thresholds.push_back(ThresholdText(true, t));
    Page& page = OpenSensor();
    EXPECT_EQ(Heading(page), Text(QVRStringsAnalogSXBTriggerSetup));
    EXPECT_EQ(Label(page, 0), FieldLabel(GUIF_PsuedoSDXAnalogServiceType) + ":");
    EXPECT_EQ(Shown(page, 0), Utf8(global->ServiceNameListItems[kWaterSensor]));
    const std::string unit = Option(QVRF_AnalogPortUOM, 0);
    std::vector<std::vector<std::string>> rows;
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(RowView(page, 3 + t).FieldNum, GUIF_PsuedoSDXAnalogTrigger);
        rows.push_back(Columns(page, 3 + t));
        EXPECT_EQ(rows.back(), Expected(kSensorTriggers[t], thresholds[size_t(t)], unit, true)) << t;
    }

    // Another input selected behind the screen's back, and the screen's own
    // input refused: the rows stay as they were.
    device->OnSetCurrentSDXAnalogInput(u"7");
    ASSERT_EQ(Write(QVRF_SDXAnalogPortIX, std::to_string(kOtherSensorInput)), 0);
    Refocus();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(Columns(page, 3 + t), rows[size_t(t)]) << t;

    // Its own input again: Ok edits the trigger of that input.
    device->OnSetCurrentSDXAnalogInput(EwNewStringInt(kSensorInput));
    Refocus();
    Select(page, 4);
    Press("Ok");
    EXPECT_EQ(EditorOnTop(), QVRF_SDXAnalogTriggerActivate);
    Choose(2);  // above
    ASSERT_EQ(EditorOnTop(), QVRF_SDXAnalogTriggerThreshold);
    Enter("20");
    ASSERT_EQ(EditorOnTop(), QVRF_SDXAnalogTriggerAction);
    Choose(0);  // no action: the chain ends
    ASSERT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Columns(page, 4)[0], Option(QVRF_SDXAnalogTriggerActivate, 2));
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(kSensorInput)), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, "1"), 0);
    EXPECT_EQ(Record(QVRF_SDXAnalogTriggerActivate), "2");
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(kOtherSensorInput)), 0);
    EXPECT_EQ(Record(QVRF_SDXAnalogTriggerActivate), "2") << "the other input's trigger 1 as it was";
    EXPECT_EQ(std::stod(Record(QVRF_SDXAnalogTriggerThreshold)), 99.0);
}

// ---- The reshape switch ----

TEST_F(TriggerRig, HomeErrorsAndCloseOfTheIOBoardScreenPutTheReshapeSwitchBackOnlyFromYes)
{
    BootReadyOnTop();
    Watch({QVRF_ReshapeStrappingTable});
    const struct {
        const char* what;
        int level;
        bool sensor;
        const char* key;
        bool keyShown;
        const char* before;
        const char* after;
        size_t writes;
    } cases[] = {
        {"Close from Yes", 3, false, "F3", true, "0", "1", 1},
        {"Close from No", 3, false, "F3", true, "1", "1", 0},
        {"Errors from Yes", 3, false, "F2", true, "0", "1", 1},
        {"Home from Yes, the seal closed", 4, false, "F1", true, "0", "1", 1},
        {"Home hidden with the seal open", 3, false, "F1", false, "0", "0", 0},
        {"the sensor board's Close", 3, true, "F3", true, "0", "0", 0},
    };
    global->AddToCurrentErrors(52);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SecurityLevel(c.level);
        ASSERT_EQ(Write(QVRF_ReshapeStrappingTable, c.before), 0);
        Page& page = c.sensor ? OpenSensor() : OpenIO();
        TellDeliveryStatusText();
        EXPECT_EQ(KeyShown(page, c.key[1] - '1'), c.keyShown) << c.key;
        notified.clear();
        Press(c.key);
        EXPECT_EQ(Record(QVRF_ReshapeStrappingTable), c.after);
        EXPECT_EQ(notified.size(), c.writes);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

}  // namespace
}  // namespace guitest
