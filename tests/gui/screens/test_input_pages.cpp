// The inputs pages of the I/O ring on the rig over the real field layer: the
// I/O board's inputs (69), the sensor board's inputs (71) and the sensor
// board's analog inputs (73). Each input row shows its own input's function
// or name; Ok selects the row's input before the editor writes; F5 belongs to
// the analog input's row; the sensor type stays read-only for as long as the
// page that holds it lives, whoever closes it; a board older than revision J
// has no analog input; a failed read leaves the rows as they were. And the
// row widget's own drawing of a sensor-board analog input's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/io_setup/input_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
using namespace Screens::InputPages;
namespace No = Application::ScreenNo;

constexpr uint32_t kCalibration = REG_CALIBRATION_MODE;

// The functions the records give the I/O board's inputs 0-5 and the sensor
// board's inputs 0-3, and the names of the sensor board's analog inputs.
const std::vector<std::string> kIOFunctions = {"1", "2", "3", "6", "8", "0"};
const std::vector<std::string> kSensorFunctions = {"6", "8", "1", "0"};
std::string AnalogName(int p) { return "Level " + std::to_string(p); }

class InputsRig : public PageRig {
protected:
    // Whether the records configure a sensor board (the ring of seven).
    bool sensorBoard = true;

    void PrepareRecords() override
    {
        calibrationMode = true;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        for (size_t i = 0; i < kIOFunctions.size(); ++i) {
            ASSERT_EQ(SetRecord(QVRF_DigitalInputIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_DigitalInput, kIOFunctions[i]), 0) << i;
        }
        ASSERT_EQ(SetRecord(QVRF_D_In7_Air, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "Tank probe"), 0);
        if (sensorBoard) {
            ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
            for (size_t i = 0; i < kSensorFunctions.size(); ++i) {
                ASSERT_EQ(SetRecord(QVRF_SDXDigitalInputIX, std::to_string(i)), 0);
                ASSERT_EQ(SetRecord(QVRF_SDXDigitalInput, kSensorFunctions[i]), 0) << i;
            }
            for (int p = 0; p < kAnalogInputs; ++p) {
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(p)), 0);
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, AnalogName(p)), 0) << p;
            }
        }
        RigRecords::ResetSelections();
    }
    void TearDown() override
    {
        MarkDamaged(IOBoardDataWM.Header, false);
        MarkDamaged(SDXDataWM.Header, false);
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }

    // A stored entry of an indexed field, selected through the field layer.
    static std::string Entry(uint16_t indexField, int i, uint16_t valueField)
    {
        EXPECT_EQ(SetRecord(indexField, std::to_string(i)), 0) << indexField << " := " << i;
        return Record(valueField);
    }
    std::string OptionOf(int32_t field, const std::string& value) { return Option(field, std::stoi(value)); }
    std::string Current(XString Application::DeviceClass::*current) { return Utf8(device->*current); }

    // The selection moved by a key until it stands on a row.
    void PressUntil(Page& page, const std::string& key, int32_t item)
    {
        for (int k = 0; k < 17 && Selected(page) != item; ++k)
            Press(key);
        ASSERT_EQ(Selected(page), item);
    }
    // The rows' heading, label, field and shown value.
    struct RowText {
        int32_t item;
        std::string label;
        int32_t field;
        std::string value;
    };
    void ExpectRows(Page& page, const std::vector<RowText>& rows)
    {
        for (const RowText& r : rows) {
            SCOPED_TRACE("row " + std::to_string(r.item));
            Widgets::LRListItem& row = RowView(page, r.item);
            EXPECT_EQ(row.FieldNum, r.field);
            if (r.field < 0 && !r.label.empty()) {
                EXPECT_TRUE(row.IsLabelItem);
                EXPECT_EQ(Utf8(row.HeaderText.OnGetString()), r.label) << "a heading";
            } else {
                EXPECT_EQ(Label(page, r.item), r.label);
                EXPECT_EQ(Shown(page, r.item), r.value);
            }
        }
    }
};

// Without a sensor board: the ring of four.
class NoSensorBoardRig : public InputsRig {
protected:
    NoSensorBoardRig() { sensorBoard = false; }
};

// ---- The screen table and the definitions ----

TEST_F(InputsRig, TheThreePagesAreInTheScreenTableWithTheirDefinitions)
{
    Boot();
    const struct {
        int16_t number;
        const char* name;
        const Definition* def;
        size_t rows;
    } pages[] = {{No::IOScreen2, "IOScreen2", &Screens::InputsDefinition(false), 14},
                 {No::IOScreen4, "IOScreen4", &Screens::InputsDefinition(true), 16},
                 {No::IOScreen6, "IOScreen6", &Screens::AnalogInputsDefinition(), 16}};
    for (const auto& p : pages) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(p.number);
        ASSERT_NE(screen, nullptr) << p.number;
        EXPECT_EQ(ClassName(screen.get()), p.name);
        EXPECT_EQ(p.def->number, p.number);
        EXPECT_EQ(p.def->rows.size(), p.rows) << p.name;
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), p.def), Definitions().end()) << p.name;
    }
    // The row widget finds the row of the input just written by the number
    // in its label: the fifth character on the I/O board, the fifth and
    // sixth on the sensor board.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Utf8(global->DigitalInputsLabels[size_t(i)]).substr(4, 1), std::to_string(i + 1));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8(global->SDXDigitalInputsLabels[size_t(i)]).substr(4, 2), std::to_string(i + 11));
}

// Each page turns to its neighbours of the ring of seven and closes itself.
TEST_F(InputsRig, LeftAndRightTurnToTheNeighboursOfTheRing)
{
    BootReadyOnTop();
    const struct {
        int16_t from;
        const char* key;
        const char* to;
    } turns[] = {{No::IOScreen2, "Left", "IOScreen1"}, {No::IOScreen2, "Right", "IOScreen3"},
                 {No::IOScreen4, "Left", "IOScreen3"}, {No::IOScreen4, "Right", "IOScreen5"},
                 {No::IOScreen6, "Left", "IOScreen5"}, {No::IOScreen6, "Right", "IOScreen0"}};
    const size_t below = Stack().size();
    for (const auto& t : turns) {
        OpenScreen(t.from);
        Press(t.key);
        EXPECT_EQ(TopName(), t.to) << t.from << " " << t.key;
        EXPECT_EQ(Stack().size(), below + 1) << "the page turned from is closed";
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

// ---- The I/O board's inputs ----

TEST_F(NoSensorBoardRig, TheIOBoardsPageShowsEachInputsOwnFunctionAndLeavesTheLastInputCurrent)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::IOScreen2);
    EXPECT_EQ(Heading(page), "I/O setup 3 of 4");
    EXPECT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 14);
    std::vector<RowText> rows = {
        {0, "I/O board", -1, ""},      {1, "I/O board name:", QVRF_BoardName, Shown(QVRF_BoardName)}, {2, "", -1, ""},
        {3, "Digital inputs", -1, ""}, {10, "D-In7 Air:", QVRF_D_In7_Air, "Optical Air Eliminator"},  {11, "", -1, ""},
        {12, "Analog input", -1, ""},  {13, "Analog input 1:", QVRF_AnalogPortName, "Tank probe"},
    };
    for (int i = 0; i < 6; ++i)
        rows.push_back({kIOFirstInputRow + i, Utf8(global->DigitalInputsLabels[size_t(i)]) + ":", QVRF_DigitalInput,
                        OptionOf(QVRF_DigitalInput, kIOFunctions[size_t(i)])});
    ExpectRows(page, rows);
    EXPECT_EQ(Current(&Application::DeviceClass::CurrentInput), "5");
    EXPECT_EQ(Record(QVRF_DigitalInputIX), "5");
    EXPECT_FALSE(KeyShown(page, 3)) << "no F4";
    EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsSetupMenu));
}

TEST_F(InputsRig, OkSelectsTheRowsInputAndTheEditorWritesThatInputOnly)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::IOScreen2);
    EXPECT_EQ(Heading(page), "I/O setup 3 of 7");
    const struct {
        int32_t item;
        const char* current;
        int32_t editor;
    } oks[] = {{kIOAirRow, "6", QVRF_D_In7_Air},
               {kIOFirstInputRow, "0", QVRF_DigitalInput},
               {kIOFirstInputRow + 4, "4", QVRF_DigitalInput}};
    for (const auto& ok : oks) {
        SCOPED_TRACE("row " + std::to_string(ok.item));
        EXPECT_EQ(OkOn(page, ok.item), ok.editor);
        EXPECT_EQ(Current(&Application::DeviceClass::CurrentInput), ok.current);
        CloseAbove(page);
    }
    // The third input (row 6) to Remote Start: only its row changes.
    ASSERT_EQ(OkOn(page, kIOFirstInputRow + 2), QVRF_DigitalInput);
    EXPECT_EQ(Record(QVRF_DigitalInputIX), "2");
    Choose("Remote Start");
    ASSERT_EQ(Top(), &page) << TopName();
    for (int i = 0; i < 6; ++i) {
        const std::string function = i == 2 ? "7" : kIOFunctions[size_t(i)];
        EXPECT_EQ(Entry(QVRF_DigitalInputIX, i, QVRF_DigitalInput), function) << i;
        EXPECT_EQ(Shown(page, kIOFirstInputRow + i), OptionOf(QVRF_DigitalInput, function)) << i;
    }
}

// The sensor type is held read-only from the page's focus until the page
// object ends, however it goes: F5's setup shows the type without offering
// it, and the field's class is never touched.
TEST_F(InputsRig, F5OpensTheAnalogSetupWhileTheSensorTypeIsHeldUntilThePageEnds)
{
    BootReadyOnTop();
    const int8_t security = global->GetQVRField(GUIF_PsuedoAnalogServiceType)->FieldSecurity;
    ASSERT_TRUE(global->IsFieldEditable(GUIF_PsuedoAnalogServiceType));
    const struct {
        const char* how;
        std::vector<std::string> keys;
        uint32_t status;
    } ends[] = {{"a delivery started by a host", {}, REG_DELIVERY_ACTIVE | kCalibration},
                {"Close", {"F3"}, kCalibration},
                {"paging", {"Right"}, kCalibration}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.how);
        Page& page = OpenPage(No::IOScreen2);
        EXPECT_FALSE(global->IsFieldEditable(GUIF_PsuedoAnalogServiceType));
        EXPECT_EQ(global->GetQVRField(GUIF_PsuedoAnalogServiceType)->FieldSecurity, security);
        EXPECT_FALSE(KeyShown(page, 4)) << "the board's name row is selected";
        // Up from the board's name wraps to the analog input's row.
        PressUntil(page, "Up", kIOAnalogRow);
        EXPECT_TRUE(KeyShown(page, 4));
        Press("Up");
        EXPECT_EQ(Selected(page), kIOAirRow);
        EXPECT_FALSE(KeyShown(page, 4));
        Press("Down");
        ASSERT_TRUE(KeyShown(page, 4));
        Press("F5");
        EXPECT_EQ(TopName(), "AnalogInputSetup");
        EXPECT_FALSE(global->IsFieldEditable(GUIF_PsuedoAnalogServiceType)) << "under the setup";
        Press("F3");
        ASSERT_EQ(Top(), &page) << "the setup's Close returns: " << TopName();
        EXPECT_EQ(KeyShown(page, 4), Selected(page) == kIOAnalogRow) << "F5 follows the row selected";
        EXPECT_FALSE(global->IsFieldEditable(GUIF_PsuedoAnalogServiceType));
        for (const std::string& key : end.keys)
            Press(key);
        if (end.keys.empty())
            SetDeliveryStatus(end.status);
        EXPECT_TRUE(RunUntil([&] { return !global->IsHeldReadOnly(GUIF_PsuedoAnalogServiceType); }, 20))
            << "the hold ended with the page; on top: " << TopName();
        SetDeliveryStatus(kCalibration);
        EXPECT_TRUE(global->IsFieldEditable(GUIF_PsuedoAnalogServiceType));
        EXPECT_EQ(global->GetQVRField(GUIF_PsuedoAnalogServiceType)->FieldSecurity, security);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

class RevisionHRig : public InputsRig {
protected:
    RevisionHRig() { sensorBoard = false; }
    void SetUp() override
    {
        InputsRig::SetUp();
        if (HasFatalFailure())
            return;
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(board->command("set 356 " + std::to_string(int('H'))), "ok");
    }
};

TEST_F(RevisionHRig, ABoardBeforeRevisionJHasNoAnalogInputRowsAndNoF5)
{
    BootReadyOnTop();
    ASSERT_FALSE(device->IsBoardRevJOrHigher) << "the first load reads revision H";
    Page& page = OpenPage(No::IOScreen2);
    for (int32_t item : {kIOAnalogRow - 1, kIOAnalogRow}) {
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
        EXPECT_TRUE(Label(page, item).empty()) << item;
        EXPECT_TRUE(Utf8(RowView(page, item).HeaderText.OnGetString()).empty()) << item;
    }
    EXPECT_EQ(Shown(page, kIOFirstInputRow), OptionOf(QVRF_DigitalInput, kIOFunctions[0])) << "the inputs are there";
    for (int k = 0; k < 9; ++k) {
        Press("Down");
        EXPECT_FALSE(KeyShown(page, 4)) << "on row " << Selected(page);
    }
    Press("F5");
    EXPECT_EQ(Top(), &page) << "a hidden F5 does nothing";
}

// A read that fails while the rows load (the board's records damaged) leaves
// each row as it was; the input rows still make the last input current.
TEST_F(InputsRig, AFailedReadLeavesTheRowsAsTheyWere)
{
    BootReadyOnTop();
    Page& inputs = OpenPage(No::IOScreen2);
    MarkDamaged(IOBoardDataWM.Header, true);
    Refocus();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Shown(inputs, kIOFirstInputRow + i), OptionOf(QVRF_DigitalInput, kIOFunctions[size_t(i)])) << i;
    EXPECT_EQ(Current(&Application::DeviceClass::CurrentInput), "5");
    MarkDamaged(IOBoardDataWM.Header, false);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);

    Page& analog = OpenPage(No::IOScreen6);
    MarkDamaged(SDXDataWM.Header, true);
    Refocus();
    analog.LR.VerticalList.InvalidateItems(0, 15);
    harness->RunPasses(3);
    for (int p = 0; p < kAnalogInputs; ++p)
        EXPECT_EQ(Shown(analog, kFirstAnalogRow + p), AnalogName(p)) << p;
}

// ---- The sensor board's inputs ----

TEST_F(InputsRig, TheSensorBoardsPageShowsItsInputsAndNeverOffersF5)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::IOScreen4);
    EXPECT_EQ(Heading(page), "I/O setup 5 of 7");
    std::vector<RowText> rows = {
        {0, "Sensor board", -1, ""},
        {1, FieldLabel(QVRF_ActiveSDXBoard) + ":", QVRF_ActiveSDXBoard, "0"},
        {2, "Sensor board name:", QVRF_SDXBoardName, Shown(QVRF_SDXBoardName)},
        {4, "Sensor board node:", QVRF_SDXBoardNode, Shown(QVRF_SDXBoardNode)},
        {6, "Digital inputs", -1, ""},
        {kSensorAirRow, "Air Sensor:", QVRF_SDXD_In5_Air, "Not Used"},
    };
    for (int i = 0; i < 4; ++i)
        rows.push_back({kSensorFirstInputRow + i, Utf8(global->SDXDigitalInputsLabels[size_t(i)]) + ":",
                        QVRF_SDXDigitalInput, OptionOf(QVRF_SDXDigitalInput, kSensorFunctions[size_t(i)])});
    ExpectRows(page, rows);
    EXPECT_EQ(RowView(page, 3).FieldNum, QVRF_SDXBoardUID);
    EXPECT_EQ(Current(&Application::DeviceClass::CurrentSDXInput), "4") << "the air sensor's row is loaded last";
    EXPECT_EQ(Record(QVRF_SDXDigitalInputIX), "3");
    for (int k = 0; k < 12; ++k) {
        Press("Down");
        EXPECT_FALSE(KeyShown(page, 4)) << "on row " << Selected(page);
    }
    // Ok selects the row's input; the third to Remote Print.
    const struct {
        int32_t item;
        const char* current;
        int32_t editor;
    } oks[] = {{kSensorAirRow, "4", QVRF_SDXD_In5_Air}, {kSensorFirstInputRow, "0", QVRF_SDXDigitalInput}};
    for (const auto& ok : oks) {
        EXPECT_EQ(OkOn(page, ok.item), ok.editor) << ok.item;
        EXPECT_EQ(Current(&Application::DeviceClass::CurrentSDXInput), ok.current) << ok.item;
        CloseAbove(page);
    }
    ASSERT_EQ(OkOn(page, kSensorFirstInputRow + 2), QVRF_SDXDigitalInput);
    Choose("Remote Stop");
    ASSERT_EQ(Top(), &page) << TopName();
    for (int i = 0; i < 4; ++i) {
        const std::string function = i == 2 ? "8" : kSensorFunctions[size_t(i)];
        EXPECT_EQ(Entry(QVRF_SDXDigitalInputIX, i, QVRF_SDXDigitalInput), function) << i;
        EXPECT_EQ(Shown(page, kSensorFirstInputRow + i), OptionOf(QVRF_SDXDigitalInput, function)) << i;
    }
}

// ---- The sensor board's analog inputs ----

TEST_F(InputsRig, EachAnalogInputRowShowsItsOwnNameAndOkRenamesThatInputOnly)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::IOScreen6);
    EXPECT_EQ(Heading(page), "I/O setup 7 of 7");
    std::vector<RowText> rows = {{0, "Sensor board", -1, ""}, {4, "Analog inputs", -1, ""}};
    for (int p = 0; p < kAnalogInputs; ++p)
        rows.push_back({kFirstAnalogRow + p, "Analog input " + std::to_string(p + 2) + ":", QVRF_SDXAnalogPortName,
                        AnalogName(p)});
    ExpectRows(page, rows);
    EXPECT_EQ(Current(&Application::DeviceClass::CurrentSDXAnalogInput), "5");
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "5");
    EXPECT_FALSE(global->IsFieldEditable(GUIF_PsuedoSDXAnalogServiceType));

    ASSERT_EQ(OkOn(page, kFirstAnalogRow + 2), QVRF_SDXAnalogPortName);
    EXPECT_EQ(Current(&Application::DeviceClass::CurrentSDXAnalogInput), "2");
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr) << TopName();
    editor->FieldValue.OnSetString(u"Diesel");
    Press("Ok");
    ASSERT_EQ(Top(), &page) << TopName();
    for (int p = 0; p < kAnalogInputs; ++p) {
        const std::string name = p == 2 ? "Diesel" : AnalogName(p);
        EXPECT_EQ(Entry(QVRF_SDXAnalogPortIX, p, QVRF_SDXAnalogPortName), name) << p;
        EXPECT_EQ(Shown(page, kFirstAnalogRow + p), name) << p;
    }
    // A name changed behind the page's back (by a host, which moves the
    // selection too) shows at the next focus; the input the operator chose
    // is selected again.
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "4"), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Petrol"), 0);
    Refocus();
    EXPECT_EQ(Shown(page, kFirstAnalogRow + 4), "Petrol");
    EXPECT_EQ(Shown(page, kFirstAnalogRow + 2), "Diesel");
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "2");
}

TEST_F(InputsRig, F5OnAnAnalogInputRowOpensTheSensorSetupForThatRowsInput)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::IOScreen6);
    EXPECT_FALSE(KeyShown(page, 4)) << "the board row is selected";
    // Down through the page and round: F5 on the analog inputs' rows only.
    for (int k = 0; k < 10; ++k) {
        Press("Down");
        const int32_t item = Selected(page);
        EXPECT_EQ(KeyShown(page, 4), item >= kFirstAnalogRow && item < kFirstAnalogRow + kAnalogInputs) << item;
    }
    for (int p : {0, 2, 5}) {
        SCOPED_TRACE("input " + std::to_string(p));
        page.LR.VerticalList.OnSetSelectedItem(kFirstAnalogRow + p);
        Press("1");
        ASSERT_TRUE(KeyShown(page, 4));
        Press("F5");
        EXPECT_EQ(TopName(), "SDXAnalogInputSetup");
        EXPECT_EQ(Current(&Application::DeviceClass::CurrentSDXAnalogInput), std::to_string(p));
        EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), std::to_string(p));
        EXPECT_EQ(Shown(QVRF_SDXAnalogPortName), AnalogName(p)) << "its port read";
        EXPECT_FALSE(global->IsFieldEditable(GUIF_PsuedoSDXAnalogServiceType)) << "under the setup";
        Press("F3");
        ASSERT_EQ(Top(), &page) << "the setup's Close returns: " << TopName();
        EXPECT_EQ(KeyShown(page, 4), Selected(page) == kFirstAnalogRow + p) << "F5 follows the row selected";
    }
}

// ---- The row of a sensor-board analog input's name ----

TEST_F(InputsRig, ARowOfAnAnalogInputsNameDrawsItsOwnInputAndKeepsTheCurrentSelected)
{
    Boot();
    device->OnSetCurrentSDXAnalogInput(u"3");
    ASSERT_EQ(Write(QVRF_SDXAnalogPortIX, "3"), 0);
    XPtr<Core::Group> screen = PlainScreen(XColor::Rgb(0xFFFFFF));
    std::vector<XPtr<Widgets::LRListItem>> rows;
    // Rows 6-11 as on the analog inputs page, and row 1 as the name row of
    // an input's setup.
    for (int32_t item : {6, 7, 8, 9, 10, 11, 1}) {
        XPtr<Widgets::LRListItem> row = EwNewObject<Widgets::LRListItem>();
        row->itemNo = item;
        row->OnSetBounds({0, 24 * item, 780, 24 * item + 24});
        screen->Add(row.get());
        row->OnSetFieldNum(QVRF_SDXAnalogPortName);
        rows.push_back(row);
        EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "3") << "after row " << item;
    }
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    harness->RunPasses(3);
    auto shown = [&](size_t k) { return Utf8(rows[k]->ValueText.OnGetString()); };
    for (size_t p = 0; p < 6; ++p)
        EXPECT_EQ(shown(p), AnalogName(int(p))) << p;
    EXPECT_EQ(shown(6), AnalogName(3)) << "the setup's row shows the input selected";

    // A new name of input 4, written as the editors write: every row draws
    // again, each its own input.
    device->OnSetCurrentSDXAnalogInput(u"4");
    ASSERT_EQ(global->WriteSXBAnalogPortParam(QVRF_SDXAnalogPortName, u"Water"), 0);
    harness->RunPasses(3);
    for (size_t p = 0; p < 6; ++p)
        EXPECT_EQ(shown(p), p == 4 ? "Water" : AnalogName(int(p))) << p;
    EXPECT_EQ(shown(6), "Water");
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "4");

    // A name that cannot be read: every row keeps what it showed.
    MarkDamaged(SDXDataWM.Header, true);
    EwNotifyObjObservers(device, QVRF_SDXAnalogPortName);
    harness->RunPasses(3);
    for (size_t p = 0; p < 6; ++p)
        EXPECT_EQ(shown(p), p == 4 ? "Water" : AnalogName(int(p))) << p;
}

}  // namespace
}  // namespace guitest
