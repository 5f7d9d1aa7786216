// The outputs pages of both boards (70, 72) and the deadman setups (47 and
// the sensor board's, without a number) on the rig over the real field
// layer: the screen table, the rows of the outputs with their functions and
// the output each names, the alarms that take an output's row (the first
// source wins, the board and the output number judged, names given to the
// nameless), F5 by the selected output's function value, Ok and F5 acting on
// the row's own output, the deadman setup's three states read at each focus
// gain, paging, and reads that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/io_setup/io_pages.h"
#include "gui/screens/io_setup/output_pages.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace No = Application::ScreenNo;
using Rows = std::vector<std::pair<std::string, std::string>>;

constexpr int32_t kDeadman = 11;

class OutputPages : public PageRig {
protected:
    OutputPages() { calibrationMode = true; }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status &= ~IOB_WM_SEAL_OPEN;
        });
        PageRig::TearDown();
    }

    // The records with what the case put in `fields`, then the GUI with the
    // ready screen on top, the seal open (level 3).
    void Start()
    {
        PrepareRecords();
        BootReadyOnTop();
    }
    // Before Start: a sensor board counted (the sensor board's fields are
    // refused without one, so it comes first).
    void SensorBoard() { fields.insert(fields.begin(), {QVRF_NumSDXBoards, "1"}); }
    // Before Start: the function of an output of the I/O board (or of the
    // sensor board).
    void Function(int32_t output, int32_t function, bool sensor = false)
    {
        fields.emplace_back(sensor ? QVRF_SDXDigitalOutputIX : QVRF_DigitalOutputIX, std::to_string(output));
        fields.emplace_back(sensor ? QVRF_SDXDigitalOutput : QVRF_DigitalOutput, std::to_string(function));
    }
    // Before Start: trigger t of an alarm source: activation, output board,
    // output number.
    void Trigger(uint16_t indexField, int t, int activation, int outputBoard, int output)
    {
        const uint16_t first = indexField == QVRF_AnalogTriggerIX ? QVRF_AnalogTriggerActivate
            : indexField == QVRF_SDXAnalogTriggerIX               ? QVRF_SDXAnalogTriggerActivate
                                                                  : QVRF_InventoryTriggerActivate;
        const uint16_t boardField = indexField == QVRF_AnalogTriggerIX ? QVRF_AnalogTriggerDOUTBoard
            : indexField == QVRF_SDXAnalogTriggerIX                    ? QVRF_SDXAnalogTriggerDOUTBoard
                                                                       : QVRF_InventoryTriggerDOUTBoard;
        const uint16_t outputField = indexField == QVRF_AnalogTriggerIX ? QVRF_AnalogTriggerDOUT
            : indexField == QVRF_SDXAnalogTriggerIX                     ? QVRF_SDXAnalogTriggerDOUT
                                                                        : QVRF_InventoryTriggerDOUT;
        fields.emplace_back(indexField, std::to_string(t));
        fields.emplace_back(first, std::to_string(activation));
        fields.emplace_back(boardField, std::to_string(outputBoard));
        fields.emplace_back(outputField, std::to_string(output));
    }

    // The option text of an output function.
    std::string FunctionText(int32_t function, bool sensor = false)
    {
        return Option(sensor ? QVRF_SDXDigitalOutput : QVRF_DigitalOutput, function);
    }
    // Rows first..last as (label, value shown).
    static Rows RowsOf(Page& page, int32_t first, int32_t last)
    {
        Rows rows;
        for (int32_t i = first; i <= last; ++i)
            rows.emplace_back(Label(page, i), Shown(page, i));
        return rows;
    }
    static bool AlarmRow(Page& page, int32_t item)
    {
        return RowView(page, item).IsLabelItem && RowView(page, item).FieldNum == -1;
    }
    // The field of the editor on top (list or text), -1 for none.
    int32_t Editor()
    {
        if (auto* list = EwCastObject<Widgets::ListEditorFrame>(TopScreenGroup()))
            return list->QVRField ? list->QVRField->FieldNum : -1;
        return EditorField();
    }
    // F5 as a sequence of list keys sees it: (selected item, F5 shown).
    std::vector<std::pair<int32_t, bool>> KeysSeen(Page& page, const std::vector<std::string>& keys)
    {
        std::vector<std::pair<int32_t, bool>> seen;
        for (const std::string& key : keys) {
            Press(key);
            seen.emplace_back(Selected(page), KeyShown(page, 4) && BarShown(page, 4));
        }
        return seen;
    }
};

// ---- The screen table and the definitions ----

TEST_F(OutputPages, TheScreenTableHoldsBothPagesAndBothDeadmanSetupsApart)
{
    Start();
    const struct {
        XPtr<Core::Group> screen;
        const char* cls;
        int16_t number;
        const Definition* def;
    } cases[] = {
        {Application::ScreenTable::New(No::IOScreen3), "IOScreen3", 70, &Screens::IOOutputsDefinition()},
        {Application::ScreenTable::New(No::IOScreen5), "IOScreen5", 72, &Screens::SDXOutputsDefinition()},
        {Application::ScreenTable::New(No::DeadmanSetup), "DeadmanSetup", 47, &Screens::DeadmanDefinition()},
        // The sensor board's setup holds the place after 47, without a number.
        {Application::ScreenTable::NewUnnumbered(No::DeadmanSetup), "SDXDeadmanSetup", -1,
         &Screens::SDXDeadmanDefinition()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.screen, nullptr) << c.cls;
        EXPECT_EQ(ClassName(c.screen.get()), c.cls);
        EXPECT_EQ(Application::ScreenTable::NumberOf(c.screen.get()), c.number) << c.cls;
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), c.def), Definitions().end()) << c.cls;
        EXPECT_EQ(c.def->rows.size(), 16u) << c.cls;
        EXPECT_EQ(c.def->number, c.number) << c.cls;
    }
    // Home and Close of the outputs pages restart the port services; the
    // deadman setups' restart nothing and have no neighbours.
    for (const Definition* def : {&Screens::IOOutputsDefinition(), &Screens::SDXOutputsDefinition()})
        EXPECT_EQ(def->onLeave, &Screens::IOPages::ResetPortsOnLeave);
    for (const Definition* def : {&Screens::DeadmanDefinition(), &Screens::SDXDeadmanDefinition()}) {
        EXPECT_EQ(def->onLeave, nullptr);
        EXPECT_EQ(def->left, nullptr);
        EXPECT_EQ(def->right, nullptr);
    }
}

// ---- The I/O board's page ----

TEST_F(OutputPages, TheIOBoardPageShowsEachOutputsOwnFunction)
{
    Function(0, 3);
    Function(1, kDeadman);
    for (int32_t k : {2, 3, 4})
        Function(k, 0);
    Function(5, 15);
    const int32_t solenoids[] = {1, 0, 3, 2};
    for (int32_t k = 0; k < 4; ++k) {
        fields.emplace_back(QVRF_SolenoidOutputIX, std::to_string(k));
        fields.emplace_back(QVRF_SolenoidOutput, std::to_string(solenoids[k]));
    }
    Start();
    device->OnSetSondrixBoardsPresent(false);
    Page& page = OpenPage(No::IOScreen3);
    // The titles across their rows; no label.
    EXPECT_EQ(Utf8(RowView(page, 0).Header), "I/O board");
    EXPECT_EQ(Utf8(RowView(page, 3).Header), "Digital outputs");
    EXPECT_EQ(Utf8(RowView(page, 11).Header), "Solenoid outputs");
    const Rows expected = {
        {"", ""},
        {"I/O board name:", Shown(QVRF_BoardName)},
        {"", ""},
        {"", ""},
        {"D-Out1:", FunctionText(3)},
        {"D-Out2:", FunctionText(kDeadman)},
        {"D-Out3:", FunctionText(0)},
        {"D-Out4:", FunctionText(0)},
        {"D-Out5:", FunctionText(0)},
        {"D-Out6:", FunctionText(15)},
        {"", ""},
        {"", ""},
        {"S1:", Option(QVRF_SolenoidOutput, 1)},
        {"S2:", Option(QVRF_SolenoidOutput, 0)},
        {"S3:", Option(QVRF_SolenoidOutput, 3)},
        {"S4:", Option(QVRF_SolenoidOutput, 2)},
    };
    EXPECT_EQ(RowsOf(page, 0, 15), expected);
    EXPECT_EQ(Heading(page), "I/O setup 4 of 4");
    for (int32_t item = 4; item <= 9; ++item)
        EXPECT_FALSE(RowView(page, item).IsLabelItem) << item;
    // The last rows loaded name their outputs, in the device and in the
    // register alike.
    EXPECT_EQ(Utf8(device->CurrentOutput), "5");
    EXPECT_EQ(Utf8(device->CurrentSolenoid), "3");
    EXPECT_EQ(IODOUTix, 5);

    // The deadman output selected: F5's test selects it in the register and
    // names it in the device. A change of its function that the poller then
    // finds (a host changed it) shows in its own row, and only there.
    Press("Down");
    Press("Down");
    ASSERT_EQ(Selected(page), 5);
    ASSERT_EQ(SetRecord(QVRF_DigitalOutputIX, "1"), 0);
    ASSERT_EQ(SetRecord(QVRF_DigitalOutput, "3"), 0);
    device->OnSetScreenUpdateNeeded(true);
    Poll();
    harness->RunPasses(3);
    Rows after(expected.begin() + 4, expected.begin() + 10);
    after[1].second = FunctionText(3);
    EXPECT_EQ(RowsOf(page, 4, 9), after);

    // With sensor boards the ring has seven pages.
    device->OnSetSondrixBoardsPresent(true);
    WhileCovered([] {});
    EXPECT_EQ(Heading(page), "I/O setup 4 of 7");
}

TEST_F(OutputPages, AlarmsTakeTheRowsOfTheOutputsTheySwitch)
{
    SensorBoard();
    fields.emplace_back(QVRF_AnalogPortName, "Pressure");
    for (int32_t k = 0; k < 6; ++k)
        Function(k, 0);
    // The I/O board's analog input: output 3 of the I/O board (d = 2); output
    // 3 of the sensor board; and one not active.
    Trigger(QVRF_AnalogTriggerIX, 0, 1, 1, 2);
    Trigger(QVRF_AnalogTriggerIX, 1, 2, 2, 2);
    Trigger(QVRF_AnalogTriggerIX, 2, 0, 1, 3);
    // Input 2 of the sensor board, without a name: output 6 of the I/O
    // board.
    fields.emplace_back(QVRF_SDXAnalogPortIX, "1");
    Trigger(QVRF_SDXAnalogTriggerIX, 2, 2, 1, 5);
    // Two tanks, the second named: output 3 again (the analog input found
    // first wins), output 4, and output 1 of the sensor board.
    fields.emplace_back(QVRF_NumberOfTanks, "2");
    fields.emplace_back(QVRF_TankIndex, "0");
    fields.emplace_back(QVRF_TankName, "");
    Trigger(QVRF_InventoryTriggerIX, 0, 1, 2, 0);
    fields.emplace_back(QVRF_TankIndex, "1");
    fields.emplace_back(QVRF_TankName, "Diesel");
    Trigger(QVRF_InventoryTriggerIX, 1, 1, 1, 2);
    Trigger(QVRF_InventoryTriggerIX, 3, 2, 1, 3);
    Start();
    // A record from before the register checked a sensor board's output
    // numbers: the analog input's last trigger on the sensor board's output
    // 6, which it does not have.
    {
        std::lock_guard lock(DBmutex);
        auto& trigger = IOBoardDataWM.AnalogPort.Trigger[3];
        trigger.activate = 1;
        trigger.dOUTBoard = 2;
        trigger.digitalOutput = 5;
    }

    Page& io = OpenPage(No::IOScreen3);
    const Rows ioOutputs = {
        {"D-Out1:", FunctionText(0)},  {"D-Out2:", FunctionText(0)}, {"D-Out3:", "Pressure - Alarm"},
        {"D-Out4:", "Diesel - Alarm"}, {"D-Out5:", FunctionText(0)}, {"D-Out6:", "ANA3 - Alarm"},
    };
    EXPECT_EQ(RowsOf(io, 4, 9), ioOutputs);
    for (int32_t item = 4; item <= 9; ++item)
        EXPECT_EQ(AlarmRow(io, item), item == 6 || item == 7 || item == 9) << item;
    // The selection passes over the alarms' rows.
    io.LR.VerticalList.OnSetSelectedItem(5);
    const std::vector<std::pair<int32_t, bool>> down = KeysSeen(io, {"Down", "Down", "Up"});
    EXPECT_EQ(down, (std::vector<std::pair<int32_t, bool>>{{8, false}, {12, false}, {8, false}}));
    // Ok on an alarm's row opens nothing.
    io.LR.VerticalList.OnSetSelectedItem(6);
    Press("Ok");
    EXPECT_EQ(Top(), &io);
    global->CloseModalScreen(&io);
    harness->RunPasses(3);

    Page& sensor = OpenPage(No::IOScreen5);
    const Rows sensorOutputs = {
        {"D-Out11:", "TANK1 - Alarm"},
        {"D-Out12:", FunctionText(0, true)},
        {"D-Out13:", "Pressure - Alarm"},
        {"D-Out14:", FunctionText(0, true)},
    };
    EXPECT_EQ(RowsOf(sensor, 5, 8), sensorOutputs);
    EXPECT_TRUE(AlarmRow(sensor, 5));
    EXPECT_TRUE(AlarmRow(sensor, 7));
    // The scan leaves the tank selection at the last tank.
    EXPECT_EQ(Record(QVRF_TankIndex), "1");
}

// ---- F5 ----

TEST_F(OutputPages, F5ShowsOnTheSelectedOutputWhoseFunctionValueIsTheDeadman)
{
    Function(0, 3);
    Function(1, kDeadman);
    Function(3, 4);
    Start();
    // The texts do not decide: the deadman's option reads otherwise, and
    // another function's reads like it.
    device->QVRF_DigitalOutput_EW.ListItems.Set(kDeadman, u"Dead man's handle");
    device->QVRF_DigitalOutput_EW.ListItems.Set(4, u"Deadman look-alike");
    Page& page = OpenPage(No::IOScreen3);
    EXPECT_EQ(Selected(page), 1);
    EXPECT_FALSE(KeyShown(page, 4));
    EXPECT_EQ(Shown(page, 5), "Dead man's handle");
    const std::vector<std::pair<int32_t, bool>> seen =
        KeysSeen(page, {"Down", "Down", "Down", "Down", "Up", "Up", "Up", "Down", "Down", "Down", "Down",
                        "Down", "Down", "Down", "Up",   "Up", "Up", "Up", "Up",   "Up",   "Up"});
    const std::vector<std::pair<int32_t, bool>> expected = {
        {4, false},  {5, true},  {6, false}, {7, false}, {6, false}, {5, true},   {4, false},
        {5, true},   {6, false}, {7, false}, {8, false}, {9, false}, {12, false}, {13, false},
        {12, false}, {9, false}, {8, false}, {7, false}, {6, false}, {5, true},   {4, false},
    };
    EXPECT_EQ(seen, expected);

    // F5 on the deadman output opens its setup over the page, for that
    // output.
    Press("Down");
    ASSERT_TRUE(KeyShown(page, 4));
    Press("F5");
    Page& setup = TopPage();
    EXPECT_EQ(ClassName(&setup), "DeadmanSetup");
    const std::vector<std::string> stack = Stack();
    EXPECT_EQ(stack[stack.size() - 2], "IOScreen3");
    EXPECT_EQ(Utf8(device->CurrentOutput), "1");
    EXPECT_EQ(IODOUTix, 1);
    EXPECT_EQ(Utf8(RowView(setup, 0).Header), "I/O board D-Out2");
    // Back on the page, F5 is still there.
    Press("F3");
    ASSERT_EQ(Top(), &page);
    EXPECT_EQ(Selected(page), 5);
    EXPECT_TRUE(KeyShown(page, 4));

    // The seal closed at level 2: the outputs may not be edited, the
    // selection goes to the board's name and F5 goes with it.
    SecurityLevel(2, FieldChecks::Keep);
    EXPECT_EQ(Selected(page), 1);
    EXPECT_FALSE(KeyShown(page, 4));
    Press("F5");
    EXPECT_EQ(Top(), &page);
}

TEST_F(OutputPages, OkEditsTheOutputOfItsRowAndF5FollowsTheNewFunction)
{
    Function(2, 3);
    Function(5, 15);
    Start();
    Page& page = OpenPage(No::IOScreen3);
    page.LR.VerticalList.OnSetSelectedItem(6);
    Press("Ok");
    ASSERT_EQ(Editor(), QVRF_DigitalOutput);
    EXPECT_EQ(Utf8(device->CurrentOutput), "2");
    EXPECT_EQ(IODOUTix, 2);
    Choose(FunctionText(kDeadman));
    ASSERT_TRUE(RunUntil([&] { return Top() == &page; }));
    harness->RunPasses(3);
    // Output 3 has the deadman in the register; only its row changed, and
    // F5 shows at the focus gain.
    ASSERT_EQ(SetRecord(QVRF_DigitalOutputIX, "2"), 0);
    EXPECT_EQ(Record(QVRF_DigitalOutput), std::to_string(kDeadman));
    ASSERT_EQ(SetRecord(QVRF_DigitalOutputIX, "5"), 0);
    EXPECT_EQ(Record(QVRF_DigitalOutput), "15");
    EXPECT_EQ(Shown(page, 6), FunctionText(kDeadman));
    EXPECT_EQ(Shown(page, 9), FunctionText(15));
    EXPECT_TRUE(KeyShown(page, 4));

    // Ok on a solenoid's row names that solenoid.
    page.LR.VerticalList.OnSetSelectedItem(13);
    Press("Ok");
    EXPECT_EQ(Editor(), QVRF_SolenoidOutput);
    EXPECT_EQ(Utf8(device->CurrentSolenoid), "1");
}

// ---- The sensor board's page ----

TEST_F(OutputPages, TheSensorBoardPageAndItsDeadmanSetup)
{
    SensorBoard();
    fields.emplace_back(QVRF_SDXBoardName, "Pump board");
    Function(3, kDeadman, true);
    Function(1, 2, true);
    fields.emplace_back(QVRF_SDXSolenoidOutputIX, "0");
    fields.emplace_back(QVRF_SDXSolenoidOutput, "0");
    Start();
    Page& page = OpenPage(No::IOScreen5);
    EXPECT_EQ(Utf8(RowView(page, 0).Header), "Sensor board");
    EXPECT_EQ(Utf8(RowView(page, 4).Header), "Digital outputs");
    EXPECT_EQ(Utf8(RowView(page, 10).Header), "Solenoid outputs");
    const Rows expected = {
        {"", ""},
        {FieldLabel(QVRF_ActiveSDXBoard) + ":", "0"},
        {"Sensor board name:", "Pump board"},
        {"", ""},
        {"", ""},
        {"D-Out11:", FunctionText(0, true)},
        {"D-Out12:", FunctionText(2, true)},
        {"D-Out13:", FunctionText(0, true)},
        {"D-Out14:", FunctionText(kDeadman, true)},
        {"", ""},
        {"", ""},
        {"S5:", Option(QVRF_SDXSolenoidOutput, 0)},
        {"S6:", Option(QVRF_SDXSolenoidOutput, 0)},
        {"S7:", Option(QVRF_SDXSolenoidOutput, 0)},
        {"", ""},
        {"", ""},
    };
    EXPECT_EQ(RowsOf(page, 0, 15), expected);
    EXPECT_EQ(Utf8(device->CurrentSDXOutput), "3");
    EXPECT_EQ(Utf8(device->CurrentSDXSolenoid), "2");
    EXPECT_EQ(Heading(page), "I/O setup 6 of 7");
    device->OnSetSondrixBoardsPresent(false);
    WhileCovered([] {});
    EXPECT_EQ(Heading(page), "I/O setup 6 of 7");

    // Ok on row 6 names output 2; F5 on row 8 opens the sensor board's
    // setup of output 4.
    page.LR.VerticalList.OnSetSelectedItem(6);
    Press("Ok");
    EXPECT_EQ(Editor(), QVRF_SDXDigitalOutput);
    EXPECT_EQ(Utf8(device->CurrentSDXOutput), "1");
    global->CloseModalScreen(TopScreenGroup());
    ASSERT_TRUE(RunUntil([&] { return Top() == &page; }));
    harness->RunPasses(3);
    page.LR.VerticalList.OnSetSelectedItem(7);
    const std::vector<std::pair<int32_t, bool>> seen = KeysSeen(page, {"Down", "Down", "Down", "Down"});
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, bool>>{{8, true}, {11, false}, {12, false}, {13, false}}));
    page.LR.VerticalList.OnSetSelectedItem(7);
    Press("Down");
    Press("F5");
    Page& setup = TopPage();
    EXPECT_EQ(ClassName(&setup), "SDXDeadmanSetup");
    EXPECT_EQ(Application::ScreenTable::NumberOf(&setup), -1);
    EXPECT_EQ(Utf8(device->CurrentSDXOutput), "3");
    EXPECT_EQ(SDXDOUTix, 3);
    EXPECT_EQ(Utf8(RowView(setup, 0).Header), "Sensor board D-Out4");
}

// ---- The deadman setups ----

TEST_F(OutputPages, TheDeadmanSetupShowsItsOutputsThreeStatesReadAtEachFocusGain)
{
    SensorBoard();
    // Output 3 of the I/O board: good on, warning oscillating every 500 ms,
    // expired off; output 2 of the sensor board: good off, warning on,
    // expired oscillating every 900 ms.
    const std::vector<std::pair<uint16_t, std::string>> io = {{QVRF_DigitalOutputIX, "2"},
                                                              {QVRF_IODeadmanGoodSetting, "1"},
                                                              {QVRF_IODeadmanWarningSetting, "2"},
                                                              {QVRF_IODeadmanWarningTime, "500"},
                                                              {QVRF_IODeadmanExpiredSetting, "0"}};
    fields.insert(fields.end(), io.begin(), io.end());
    const std::vector<std::pair<uint16_t, std::string>> sdx = {{QVRF_SDXDigitalOutputIX, "1"},
                                                               {QVRF_SDXDeadmanGoodSetting, "0"},
                                                               {QVRF_SDXDeadmanWarningSetting, "1"},
                                                               {QVRF_SDXDeadmanExpiredSetting, "2"},
                                                               {QVRF_SDXDeadmanExpiredTime, "900"}};
    fields.insert(fields.end(), sdx.begin(), sdx.end());
    Start();
    struct Case {
        int16_t number;
        XString Application::DeviceClass::*current;
        const char* output;
        const char* heading;
        Rows rows;
    } cases[] = {
        {No::DeadmanSetup,
         &Application::DeviceClass::CurrentOutput,
         "2",
         "I/O board D-Out3",
         {{"", ""},
          {"", ""},
          {EditLabel(QVRF_IODeadmanGoodSetting) + ":", "On"},
          {EditLabel(QVRF_IODeadmanWarningSetting) + ":", "Oscillate - 500"},
          {EditLabel(QVRF_IODeadmanExpiredSetting) + ":", "Off"}}},
        {-1,
         &Application::DeviceClass::CurrentSDXOutput,
         "1",
         "Sensor board D-Out2",
         {{"", ""},
          {"", ""},
          {EditLabel(QVRF_SDXDeadmanGoodSetting) + ":", "Off"},
          {EditLabel(QVRF_SDXDeadmanWarningSetting) + ":", "On"},
          {EditLabel(QVRF_SDXDeadmanExpiredSetting) + ":", "Oscillate - 900"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // The outputs page names the output, then opens the setup.
        (device->*c.current) = EwNewStringUtf8(c.output);
        if (c.number >= 0)
            OpenScreen(c.number);
        else {
            XPtr<Core::Group> screen = Application::ScreenTable::NewUnnumbered(No::DeadmanSetup);
            ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
            harness->RunPasses(4);
        }
        Page& setup = TopPage();
        EXPECT_EQ(Utf8(RowView(setup, 0).Header), c.heading);
        EXPECT_EQ(RowsOf(setup, 0, 4), c.rows);
        for (int32_t item = 5; item <= 15; ++item)
            EXPECT_TRUE(Label(setup, item).empty() && Shown(setup, item).empty()) << item;
        EXPECT_EQ(Heading(setup), "Deadman output setup");
        EXPECT_EQ(Utf8(setup.LR.Buttons[2].OnGetString()), "Close");
        EXPECT_FALSE(setup.LR.LeftArrow.OnGetVisible() || setup.LR.RightArrow.OnGetVisible());
        // Up and Down among the three settings; Left and Right do nothing.
        EXPECT_EQ(Selected(setup), 2);
        std::vector<int32_t> seen;
        for (const char* key : {"Down", "Down", "Down", "Up", "Left", "Right"}) {
            Press(key);
            seen.push_back(Top() == &setup ? Selected(setup) : -1);
        }
        EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 2, 4, 4, 4}));
        // A change behind the setup's back shows at its next focus gain.
        WhileCovered([&] {
            const bool ioBoard = c.number >= 0;
            ASSERT_EQ(SetRecord(ioBoard ? QVRF_DigitalOutputIX : QVRF_SDXDigitalOutputIX, c.output), 0);
            ASSERT_EQ(SetRecord(ioBoard ? QVRF_IODeadmanGoodSetting : QVRF_SDXDeadmanGoodSetting, "2"), 0);
            ASSERT_EQ(SetRecord(ioBoard ? QVRF_IODeadmanGoodTime : QVRF_SDXDeadmanGoodTime, "300"), 0);
            // Another output selected meanwhile: the setup selects its own.
            ASSERT_EQ(SetRecord(ioBoard ? QVRF_DigitalOutputIX : QVRF_SDXDigitalOutputIX, "0"), 0);
        });
        EXPECT_EQ(Shown(setup, 2), "Oscillate - 300");
        // An output the register refuses to select leaves the rows as they
        // were.
        device->*c.current = u"9";
        WhileCovered([] {});
        EXPECT_EQ(Shown(setup, 2), "Oscillate - 300");
        EXPECT_EQ(Shown(setup, 4), c.rows[4].second);
        EXPECT_EQ(Utf8(RowView(setup, 0).Header), c.number >= 0 ? "I/O board D-Out10" : "Sensor board D-Out10");
        // Close returns to what lay below.
        const std::vector<std::string> stack = Stack();
        Press("F3");
        EXPECT_EQ(Stack(), std::vector<std::string>(stack.begin(), stack.end() - 1));
    }
}

TEST_F(OutputPages, OscillateChosenForAStateGoesOnToItsTimeAndShowsBoth)
{
    fields.emplace_back(QVRF_DigitalOutputIX, "2");
    fields.emplace_back(QVRF_IODeadmanExpiredSetting, "0");
    fields.emplace_back(QVRF_DigitalOutputIX, "0");
    Start();
    device->CurrentOutput = u"2";
    OpenScreen(No::DeadmanSetup);
    Page& setup = TopPage();
    setup.LR.VerticalList.OnSetSelectedItem(4);
    Press("Ok");
    ASSERT_EQ(Editor(), QVRF_IODeadmanExpiredSetting);
    Choose("Oscillate");
    ASSERT_TRUE(RunUntil([&] { return Editor() == QVRF_IODeadmanExpiredTime; })) << TopScreen();
    ASSERT_TRUE(harness->RunKeyScript("Backspace Backspace Backspace Backspace Backspace 7 0 0 pass:2 Ok pass:3"));
    ASSERT_TRUE(RunUntil([&] { return Top() == &setup; })) << TopScreen();
    harness->RunPasses(3);
    EXPECT_EQ(Shown(setup, 4), "Oscillate - 700");
    ASSERT_EQ(SetRecord(QVRF_DigitalOutputIX, "2"), 0);
    EXPECT_EQ(Record(QVRF_IODeadmanExpiredSetting), "2");
    EXPECT_EQ(Record(QVRF_IODeadmanExpiredTime), "700");
}

// ---- Paging ----

TEST_F(OutputPages, PagingReplacesThePageByItsNeighbour)
{
    SensorBoard();
    Start();
    const struct {
        int16_t from;
        bool sevenPages;
        const char* key;
        const char* to;
    } cases[] = {
        {No::IOScreen3, false, "Right", "IOScreen0"}, {No::IOScreen3, true, "Right", "IOScreen4"},
        {No::IOScreen3, true, "Left", "IOScreen2"},   {No::IOScreen5, false, "Right", "IOScreen6"},
        {No::IOScreen5, true, "Left", "IOScreen4"},
    };
    for (const auto& c : cases) {
        device->OnSetSondrixBoardsPresent(c.sevenPages);
        OpenScreen(c.from);
        const std::vector<std::string> below = Stack();
        Press(c.key);
        std::vector<std::string> after = below;
        after.back() = c.to;
        EXPECT_EQ(Stack(), after) << c.from << " " << c.key;
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

// ---- Reads that fail ----

TEST_F(OutputPages, ReadsThatFailLeaveTheRowsAsTheyWere)
{
    Function(1, kDeadman);
    Function(4, 15);
    Trigger(QVRF_AnalogTriggerIX, 0, 1, 1, 0);
    Start();
    Page& page = OpenPage(No::IOScreen3);
    const Rows before = RowsOf(page, 4, 9);
    ASSERT_EQ(before[0].second, "ANA1 - Alarm");
    // The board's record unsound: the outputs' functions cannot be read.
    MarkDamaged(IOBoardDataWM.Header, true);
    page.LR.VerticalList.InvalidateItems(0, 15);
    harness->RunPasses(3);
    EXPECT_EQ(RowsOf(page, 4, 9), before);
    // F5 needs the function read now.
    page.LR.VerticalList.OnSetSelectedItem(4);
    Press("Down");
    EXPECT_EQ(Selected(page), 5);
    EXPECT_FALSE(KeyShown(page, 4));
    MarkDamaged(IOBoardDataWM.Header, false);
}

}  // namespace
}  // namespace guitest
