// The list-selection editor on the rig (tests/gui/global/gui_rig.h): editors
// opened by the global object's edit dialog over the register's own field
// layer, keys as harness key words in 50 ms passes through the drop-down
// page, what the editor shows from its views, and what Ok leaves in the
// records (read back through the field layer with the element selected
// there), in the board simulator's log and on the screen stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/scrolling_confirmation_screen.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/field_views.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::FieldListScreen;

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }

// The services the rig's cleared records hold (activated: 0 none, 2 the
// printer, 3 the host, 6 FTP; the others are switched off).
constexpr int kPrinter = 2;
constexpr int kHost = 3;  // the QVP host link
constexpr int kFtp = 6;
constexpr int kTankInventory = 11;
// The sensor and tank pickers' port services.
constexpr int kWaterSensor = 8;
constexpr int kDPGauge = 4;

class ListEditing : public BootedRig {
protected:
    void SetUp() override
    {
        BootedRig::SetUp();
        if (HasFatalFailure())
            return;
        home = TopScreen();
    }

    // The editor of a field as a list row opens it: pushed, and its list
    // open a pass later.
    FieldListScreen* Open(int32_t field)
    {
        EXPECT_TRUE(global->OpenEditDialog(global->GetRootScreen(), field, -1, XString()));
        harness->RunPasses(3);
        FieldListScreen* editor = Editor();
        EXPECT_NE(editor, nullptr) << "no list editor for " << field << " but " << TopScreen();
        return editor;
    }
    // A list editor opened straight from the screen table on a field that
    // the edit dialog gives to another editor.
    FieldListScreen* OpenDirect(int32_t field)
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::FieldListScreen);
        auto* editor = EwCastObject<FieldListScreen>(screen);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        editor->OnSetQVRField(global->GetQVRField(field));
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(3);
        return Editor();
    }
    // The top-most list editor on the screen stack (the open list above it
    // is a modal group of its own).
    FieldListScreen* Editor()
    {
        Core::Root& root = harness->Root();
        for (int32_t i = root.CountViews() - 1; i >= 0; --i)
            if (auto* editor = EwCastObject<FieldListScreen>(root.GetViewAtIndex(i)))
                if (root.IsOnModalStack(editor))
                    return editor;
        return nullptr;
    }
    // The top screen as "<class> <field>" for the editors, "<class>
    // <command>" for the message boxes, its class else. An open list counts
    // as its editor.
    std::string TopScreen()
    {
        Core::Group* top = Top();
        if (EwCastObject<Widgets::EventCatcher>(top))
            top = Editor();
        if (auto* list = EwCastObject<FieldListScreen>(top))
            return "FieldListScreen " + std::to_string(list->QVRField ? list->QVRField->FieldNum : -1);
        if (auto* editor = EwCastObject<Widgets::FieldEditScreen>(top))
            return "FieldEditScreen " + std::to_string(editor->QVRField ? editor->QVRField->FieldNum : -1);
        if (auto* message = EwCastObject<Application::ConfirmationScreen>(top))
            return "ConfirmationScreen " + std::to_string(message->Command);
        if (auto* box = EwCastObject<Application::ScrollingConfirmationScreen>(top))
            return "ScrollingConfirmationScreen " + std::to_string(box->Command);
        return ClassName(top);
    }
    bool ListOpen()
    {
        Widgets::DDItemList* list = ListOnTop(harness->Root());
        return list && list->OnGetEnabled();
    }
    // The rows the open list offers, and the highlighted one.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        if (FieldListScreen* editor = Editor())
            rows = PageTexts(editor->DDTestPage);
        return rows;
    }
    int Highlighted()
    {
        FieldListScreen* editor = Editor();
        if (!editor || !editor->DDTestPage.DropDownList.List)
            return -1;
        return editor->DDTestPage.DropDownList.List->OnGetSelectedItem();
    }
    // The list editor's view by name.
    GuiTest::ViewFacts Shows(const std::string& name)
    {
        FieldListScreen* editor = Editor();
        Core::View* view = editor ? GuiTest::FindView(*editor, name) : nullptr;
        EXPECT_NE(view, nullptr) << name;
        return view ? GuiTest::InspectView(*view) : GuiTest::ViewFacts{};
    }
    std::string Title() { return Shows("FieldLabel").text; }
    std::string ErrorLine() { return Shows("ErrorMessage").text; }
    std::string ValueLines() { return Utf8(Editor()->FieldValueDescription.OnGetString()); }

    // Past the editor's 250 ms close.
    void Closed() { ListKeys("wait:300"); }

    // A service switched on (0) or off (1) in the records.
    void Service(int service, bool on)
    {
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(service)), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, on ? "0" : "1"), 0);
    }
    // A stored entry of an indexed field, selected through the field layer.
    static std::string Entry(uint16_t indexField, int i, uint16_t valueField)
    {
        EXPECT_EQ(SetRecord(indexField, std::to_string(i)), 0) << indexField << " := " << i;
        return Record(valueField);
    }
    // The port a page edits, its settings read and kept as the port pages
    // keep them before they open the service's editor.
    void EditPort(int port)
    {
        device->OnSetCurrentPortNumber(EwNewStringInt(port));
        global->ReadPortParams(EwNewStringInt(port));
        global->SavePortParams();
    }

    // The ready screen, at the bottom of the stack.
    std::string home;
};

// ---- Binding: title, value lines and the preselected row ----

struct TitleCase {
    const char* name;
    int32_t field;
    // What the setup page leaves for the editor: a selection text of the
    // device object and the board field's value.
    XString Application::DeviceClass::*index;
    const char* indexText;
    int32_t boardField;
    const char* board;
    const char* title;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class Titles : public ListEditing, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(Titles, TheTitleNamesTheFieldAndWhatItBelongsTo)
{
    const TitleCase& c = GetParam();
    if (c.index)
        device->*c.index = EwNewStringUtf8(c.indexText);
    if (c.boardField > 0)
        global->GetQVRField(c.boardField)->OnSetFieldValue(EwNewStringUtf8(c.board));
    OpenDirect(c.field);
    EXPECT_EQ(Title(), c.title);
}

using Device = Application::DeviceClass;
const TitleCase kTitles[] = {
    {"APlainList", QVRF_CompensationType, nullptr, "", 0, "", "Select Compensation type:"},
    {"MultipleDeliveries", QVRF_MultipleSiteDelivery, nullptr, "", 0, "", "Select Multiple deliveries"},
    {"IOInput", QVRF_DigitalInput, &Device::CurrentInput, "2", 0, "", "Select Digital input D-In3 ChC:"},
    {"IOAirInput", QVRF_D_In7_Air, &Device::CurrentInput, "6", 0, "", "Select Digital input 7 D-In7 Air:"},
    {"IOOutput", QVRF_DigitalOutput, &Device::CurrentOutput, "5", 0, "", "Select Digital output D-Out6:"},
    {"IOSolenoid", QVRF_SolenoidOutput, &Device::CurrentSolenoid, "0", 0, "", "Select Solenoid output S1:"},
    {"SensorInput", QVRF_SDXDigitalInput, &Device::CurrentSDXInput, "4", 0, "",
     "Select Sensor board digital input Air Sensor:"},
    {"SensorOutput", QVRF_SDXDigitalOutput, &Device::CurrentSDXOutput, "3", 0, "",
     "Select Sensor board digital output D-Out14:"},
    {"SensorSolenoid", QVRF_SDXSolenoidOutput, &Device::CurrentSDXSolenoid, "2", 0, "",
     "Select Sensor board solenoid output S7:"},
    // An index past its table names no input.
    {"IndexPastTheTable", QVRF_DigitalOutput, &Device::CurrentOutput, "6", 0, "", "Select Digital output :"},
    {"NoIndex", QVRF_DigitalOutput, &Device::CurrentOutput, "", 0, "", "Select Digital output :"},
    {"WaterSensorOfTheIOBoard", GUIF_WaterLevelSensorSelection, nullptr, "", GUIF_WaterSensorBoardSelection, "1",
     "Select I/O Board - Water level sensor selection:"},
    {"TankSensorOfASensorBoard", GUIF_TankLevelSensorSelection, nullptr, "", QVRF_TankAnalogPortBoard, "2",
     "Select Sensor Board 1 - Tank level sensor selection:"},
    {"TriggerOutput", QVRF_AnalogTriggerDOUT, nullptr, "", QVRF_AnalogTriggerDOUTBoard, "1",
     "Select I/O Board - Analog trigger output:"},
    {"ABoardPastTheList", QVRF_SDXAnalogTriggerDOUT, nullptr, "", QVRF_SDXAnalogTriggerDOUTBoard, "300",
     "Select  - Sensor board analog trigger output:"},
};
INSTANTIATE_TEST_SUITE_P(FieldListScreen, Titles, ::testing::ValuesIn(kTitles),
                         [](const ::testing::TestParamInfo<TitleCase>& i) { return std::string(i.param.name); });

TEST_F(ListEditing, TheValueLinesShowTheStoredAndTheDefaultOption)
{
    ASSERT_EQ(Write(QVRF_CompensationType, "4"), 0);
    FieldListScreen* editor = Open(QVRF_CompensationType);
    ASSERT_NE(editor, nullptr);
    const std::string lines = ValueLines();
    EXPECT_NE(lines.find("Current value: {c0}{f0}Table 54/54E"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Default value: {c0}{f0}None"), std::string::npos) << lines;
    // The stored option is the row the list starts on.
    EXPECT_EQ(Rows()[size_t(Highlighted())], "Table 54/54E");
}

TEST_F(ListEditing, AValueOfThreeHundredShowsNoOption)
{
    global->GetQVRField(QVRF_CompensationType)->OnSetFieldValue(u"300");
    Open(QVRF_CompensationType);
    ListKeys("F1");
    EXPECT_TRUE(Shows("FieldValueDescription").shown);
    const std::string lines = ValueLines();
    EXPECT_NE(lines.find("Current value:{c0}{f0}\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Default value: {c0}{f0}None"), std::string::npos) << lines;
}

TEST_F(ListEditing, BindingTheSameFieldAgainChangesNothing)
{
    FieldListScreen* editor = Open(QVRF_CompensationType);
    ASSERT_NE(editor, nullptr);
    editor->FieldLabel.OnSetString(u"kept");
    editor->DDTestPage.OnSetSelectedItem(1);
    editor->OnSetQVRField(global->GetQVRField(QVRF_CompensationType));
    EXPECT_EQ(Utf8(editor->FieldLabel.OnGetString()), "kept");
    EXPECT_EQ(editor->DDTestPage.SelectedItem, 1);
}

// The preselected row of the fields whose stored value is not a plain
// position of their list.
TEST_F(ListEditing, APortsServiceIsPreselectedAmongTheServicesItMayTake)
{
    EditPort(0);
    Open(GUIF_PsuedoServices);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Not Used", "Printer", "QVP"}));
    EXPECT_EQ(Highlighted(), 1);
    const std::string lines = ValueLines();
    EXPECT_NE(lines.find("Current value: {c0}{f0}Printer"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Default value:{c0}{f0}\n"), std::string::npos) << lines;
}

TEST_F(ListEditing, AServiceNumberPastTheServiceListPreselectsTheFirstRow)
{
    EditPort(0);
    global->GetQVRField(QVRF_Service)->OnSetFieldValue(u"40");
    Open(GUIF_PsuedoServices);
    EXPECT_EQ(Highlighted(), 0);
}

TEST_F(ListEditing, ASplitScreenValueThatIsNoFieldPreselectsTheFirstRowAndNoOption)
{
    ASSERT_EQ(Record(QVRF_SplitScreenDataDisplay), "65535");
    Open(QVRF_SplitScreenDataDisplay);
    EXPECT_EQ(Highlighted(), 0);
    const std::string lines = ValueLines();
    EXPECT_NE(lines.find("Current value:{c0}{f0}\n"), std::string::npos) << lines;
}

struct LoweringCase {
    const char* name;
    int32_t field;
    int stored;
    std::vector<int> servicesOn;
    int preselected;
};
void PrintTo(const LoweringCase& c, std::ostream* os) { *os << c.name; }

class Lowering : public ListEditing, public ::testing::WithParamInterface<LoweringCase> { };

// A function whose options need a service: the list leaves out the options
// of the services switched off, and the stored function moves up with them.
TEST_P(Lowering, AStoredFunctionIsPreselectedWhereTheShorterListShowsIt)
{
    const LoweringCase& c = GetParam();
    for (int s : {9, 13, 15, 16})
        Service(s, std::find(c.servicesOn.begin(), c.servicesOn.end(), s) != c.servicesOn.end());
    global->GetQVRField(c.field)->OnSetFieldValue(EwNewStringInt(c.stored));
    OpenDirect(c.field);
    EXPECT_EQ(Highlighted(), c.preselected);
    const QVRFields::QVRField* field = global->GetQVRField(c.field);
    EXPECT_EQ(Rows()[size_t(c.preselected)], Utf8(field->ListItems[c.stored]));
}

const LoweringCase kLowering[] = {
    {"InputWithEveryServiceOn", QVRF_DigitalInput, 12, {9, 13, 15, 16}, 12},
    {"InputPastSmartPumpAndInterlock", QVRF_DigitalInput, 10, {13, 16}, 8},
    {"InputFlushingWithAllOff", QVRF_DigitalInput, 13, {16}, 10},
    {"InputBelowEveryGate", QVRF_DigitalInput, 3, {}, 3},
    {"OutputPastSmartPump", QVRF_DigitalOutput, 11, {}, 10},
    {"OutputFlushing", QVRF_DigitalOutput, 15, {16}, 14},
    {"SensorInputFlushing", QVRF_SDXDigitalInput, 12, {16}, 10},
    {"SensorOutputDeadman", QVRF_SDXDigitalOutput, 11, {9}, 11},
};
INSTANTIATE_TEST_SUITE_P(FieldListScreen, Lowering, ::testing::ValuesIn(kLowering),
                         [](const ::testing::TestParamInfo<LoweringCase>& i) { return std::string(i.param.name); });

TEST_F(ListEditing, TheTankInputMethodIsPreselectedByTheTankLevelService)
{
    struct Case {
        const char* stored;
        bool serviceOn;
        int preselected;
    };
    // Without the service only "None" is offered: whatever is stored, the
    // list opens on it.
    for (const Case& c :
         {Case{"0", false, 0}, Case{"1", false, 0}, Case{"2", false, 0}, Case{"2", true, 2}, Case{"1", true, 1}}) {
        SCOPED_TRACE(std::string(c.stored) + (c.serviceOn ? " on" : " off"));
        Service(kTankInventory, c.serviceOn);
        global->GetQVRField(QVRF_TankInputMethod)->OnSetFieldValue(EwNewStringUtf8(c.stored));
        OpenDirect(QVRF_TankInputMethod);
        EXPECT_EQ(Highlighted(), c.preselected);
        ListKeys("F5");
        Closed();
    }
}

// ---- Ok's two passes, F5 ----

// The compensation type goes to the I/O board at every store: the board
// simulator's log counts the writes.
class BoardWrites : public ListEditing {
protected:
    void SetUp() override
    {
        ListEditing::SetUp();
        if (HasFatalFailure())
            return;
        AttachBoard();
    }
    // The values of the compensation type the board got since `from`
    // stores, once every store before the call has reached the board (a
    // marker store goes out after them on the same queue).
    std::vector<std::string> Pushed(size_t from)
    {
        const std::string marker = "select(.request == \"set_field\" and .field == 8) | .value";
        const size_t markers = board->select(marker).size();
        EXPECT_EQ(Write(QVRF_Residual, markers % 2 ? "0" : "1"), 0);
        EXPECT_TRUE(qvtest::wait_until([&] { return board->select(marker).size() > markers; }));
        std::vector<std::string> values = board->select("select(.request == \"set_field\" and .field == 57) | .value");
        return std::vector<std::string>(values.begin() + std::min(from, values.size()), values.end());
    }
    size_t Stores() { return Pushed(0).size(); }
};

TEST_F(BoardWrites, OkOnAnotherRowWritesItOnceAndClosesTheEditor250msLater)
{
    ASSERT_FALSE(HasFatalFailure());
    const size_t before = Stores();
    Open(QVRF_CompensationType);
    ASSERT_EQ(Rows()[size_t(Highlighted())], "None");
    ListKeys("Down Down");
    EXPECT_EQ(Record(QVRF_CompensationType), "0");
    // The release runs in the key's second pass; two more passes follow.
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:2"));
    EXPECT_EQ(Record(QVRF_CompensationType), "4");
    EXPECT_EQ(TopScreen(), "FieldListScreen 57");
    EXPECT_FALSE(ListOpen());
    harness->RunPasses(2);
    EXPECT_EQ(TopScreen(), "FieldListScreen 57") << "still there 200 ms after the release";
    harness->RunPasses(1);
    EXPECT_EQ(TopScreen(), home) << "gone 250 ms after the release";
    EXPECT_EQ(Pushed(before), (std::vector<std::string>{"4"}));
}

TEST_F(BoardWrites, OkOnThePreselectedRowWritesItAgain)
{
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Write(QVRF_CompensationType, "2"), 0);
    const size_t before = Stores();
    Open(QVRF_CompensationType);
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_CompensationType), "2");
    EXPECT_EQ(Pushed(before), (std::vector<std::string>{"2"}));
}

TEST_F(BoardWrites, CancelWritesNothing)
{
    ASSERT_FALSE(HasFatalFailure());
    const size_t before = Stores();
    Open(QVRF_CompensationType);
    ListKeys("Down F5");
    EXPECT_FALSE(ListOpen());
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_CompensationType), "0");
    EXPECT_TRUE(Pushed(before).empty());
}

TEST_F(BoardWrites, AListClosedWithF2ConfirmsItsRowWithOk)
{
    ASSERT_FALSE(HasFatalFailure());
    const size_t before = Stores();
    Open(QVRF_CompensationType);
    ListKeys("Down F2");
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(TopScreen(), "FieldListScreen 57");
    EXPECT_EQ(Record(QVRF_CompensationType), "0") << "F2 only closes the list";
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_CompensationType), "3");
    EXPECT_EQ(Pushed(before), (std::vector<std::string>{"3"}));
}

TEST_F(ListEditing, AnyOtherKeyOpensAListClosedWithF3Again)
{
    Open(QVRF_CompensationType);
    ListKeys("Down F3");
    EXPECT_FALSE(ListOpen());
    ListKeys("5");
    EXPECT_TRUE(ListOpen());
    // The row the list was closed on.
    EXPECT_EQ(Rows()[size_t(Highlighted())], "Table 24");
}

TEST_F(ListEditing, F1ShowsTheInformationPageAndOkTakesTheListBack)
{
    FieldListScreen* editor = Open(QVRF_CompensationType);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(Shows("FieldDescription").shown);
    EXPECT_TRUE(Shows("FieldLabel1").shown);
    ListKeys("F1");
    EXPECT_FALSE(ListOpen());
    EXPECT_TRUE(Shows("FieldDescription").shown);
    EXPECT_TRUE(Shows("FieldValueDescription").shown);
    EXPECT_FALSE(Shows("FieldLabel1").shown);
    EXPECT_EQ(Shows("Button1").text, "Close info");
    EXPECT_EQ(editor->Arrow.OnGetBitmap(), &QVRResources::ArrowUpDay());
    // Ok on the page is F1: the page goes, the list comes back, nothing is
    // written.
    ListKeys("Ok");
    EXPECT_TRUE(ListOpen());
    EXPECT_FALSE(Shows("FieldDescription").shown);
    EXPECT_EQ(Shows("Button1").text, "Info");
    EXPECT_EQ(editor->Arrow.OnGetBitmap(), &QVRResources::ArrowDownDay());
    EXPECT_EQ(Record(QVRF_CompensationType), "0");
    // F1 from the list again, F1 on the page.
    ListKeys("F1 F1");
    EXPECT_TRUE(ListOpen());
    EXPECT_EQ(TopScreen(), "FieldListScreen 57");
}

// ---- Choices that ask first ----

TEST_F(ListEditing, TheClearAllOptionAsksFirstAndWritesNothing)
{
    ASSERT_EQ(Record(QVRF_QVRReset), "1");
    Open(QVRF_QVRReset);
    Choose("Clear All");
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 1");
    EXPECT_EQ(Record(QVRF_QVRReset), "1");
    EXPECT_EQ(Stack().size(), 2u) << "the list editor went, the question stays";
}

TEST_F(ListEditing, SwitchingAServiceOffAsksFirstAndSwitchingOneOnWrites)
{
    global->ReadServiceParams(EwNewStringInt(kPrinter));
    Open(QVRF_ServiceActivated);
    Choose("No");
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 49");
    EXPECT_EQ(Entry(QVRF_ServiceIX, kPrinter, QVRF_ServiceActivated), "0");
    (void)global->PopAllModalDialogs();

    global->ReadServiceParams(EwNewStringInt(kTankInventory));
    Open(QVRF_ServiceActivated);
    Choose("Yes");
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Entry(QVRF_ServiceIX, kTankInventory, QVRF_ServiceActivated), "0");
}

TEST_F(ListEditing, PricePresetsLeftAllowedShowTheWarning)
{
    ASSERT_EQ(SetRecord(QVRF_PricePresetsAllowed, "0"), 0);
    ASSERT_EQ(Write(QVRF_PricePresetsAllowed, "0"), 0);
    Open(QVRF_PricePresetsAllowed);
    ASSERT_EQ(Rows()[size_t(Highlighted())], "Yes");
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(TopScreen(), "ScrollingConfirmationScreen 58");
    EXPECT_EQ(Record(QVRF_PricePresetsAllowed), "0");
    (void)global->PopAllModalDialogs();
    // Left at No, nothing to warn of.
    ASSERT_EQ(Write(QVRF_PricePresetsAllowed, "1"), 0);
    Open(QVRF_PricePresetsAllowed);
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_PricePresetsAllowed), "1");
}

// ---- The delivery tank ----

// Four tanks; 1 and 3 hold the current product.
class DeliveryTank : public ListEditing {
protected:
    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "4"), 0);
        const char* const names[4] = {"East", "North", "West", "South"};
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankName, names[t]), 0);
            ASSERT_EQ(SetRecord(QVRF_TankProduct, t % 2 ? "0" : "1"), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(kTankInventory)), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_DeliveryTank, "0"), 0);
        RigRecords::ResetSelections();
    }
    // The start that asks for the tank.
    void Start()
    {
        ASSERT_EQ(global->BeginDelivery(true), 0);
        harness->RunPasses(3);
        ASSERT_EQ(TopScreen(), "FieldListScreen 382");
        ASSERT_EQ(Rows(), (std::vector<std::string>{"North", "South"}));
    }
    // A start asked of delivery control: without a board it is refused,
    // and the start's error screen says so.
    bool StartAsked() { return EwCastObject<Application::ErrorScreen>(Top()) != nullptr; }
};

TEST_F(DeliveryTank, TheTankBehindTheRowIsWrittenAndTheDeliveryStarts)
{
    Start();
    Choose("South");
    EXPECT_EQ(Record(QVRF_DeliveryTank), "3") << "the tank, not the row";
    EXPECT_TRUE(StartAsked()) << TopScreen();
}

TEST_F(DeliveryTank, PausedOrCancelledNoDeliveryStarts)
{
    Start();
    // A delivery paused (resumed from the tank picker).
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_DELIVERY_ACTIVE | REG_PAUSED; });
    Poll();
    Choose("South");
    EXPECT_EQ(Record(QVRF_DeliveryTank), "3");
    EXPECT_FALSE(StartAsked());
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState &= ~(REG_DELIVERY_ACTIVE | REG_PAUSED); });
    Poll();
    (void)global->PopAllModalDialogs();

    Start();
    ListKeys("Up F5");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_DeliveryTank), "3");
}

TEST_F(DeliveryTank, ATankThatCannotBeWrittenStartsNothingAndKeepsThePicker)
{
    Start();
    GuiRig::MarkDamaged(SystemDataRW.Header, true);
    Highlight("South");
    ListKeys("Ok");
    Closed();
    GuiRig::MarkDamaged(SystemDataRW.Header, false);
    EXPECT_EQ(TopScreen(), "FieldListScreen 382");
    EXPECT_NE(ErrorLine().find("Error setting the value"), std::string::npos) << ErrorLine();
    EXPECT_EQ(Record(QVRF_DeliveryTank), "0");
}

TEST_F(DeliveryTank, AWatchThatClosesThePickerStartsNothing)
{
    SecurityLevel(3);
    Start();
    // The list closed (F2), then the seal: the picker closes unconfirmed.
    ListKeys("F2");
    SecurityLevel(2);
    Closed();
    // The editor goes; the main menu the ready screen opened when calibration
    // mode began is on top.
    EXPECT_EQ(TopScreen(), "MenuScreen");
    EXPECT_EQ(Record(QVRF_DeliveryTank), "0");
}

// ---- The close routing: each choice through its field's writer ----

TEST_F(ListEditing, APortsServiceLandsInThatPortAfterAStatusCheckSelectedAnother)
{
    EditPort(3);
    Open(GUIF_PsuedoServices);
    // A title bar's status check while the list is open selects port 9.
    EXPECT_FALSE(global->IsEthernetSetup());
    ASSERT_EQ(Record(QVRF_PortNumber), "9");
    Choose("Printer");
    EXPECT_EQ(Entry(QVRF_PortNumber, 3, QVRF_Service), std::to_string(kPrinter));
    EXPECT_EQ(Entry(QVRF_PortNumber, 9, QVRF_Service), "0");
}

TEST_F(ListEditing, TheTankSelectionSelectsTheTankChosen)
{
    ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "4"), 0);
    Open(GUIF_TankSelection);
    Choose("TANK3");
    EXPECT_EQ(Record(QVRF_TankIndex), "2");
    EXPECT_EQ(Utf8(device->CurrentTankIndex), "2");
    EXPECT_EQ(Shown(GUIF_TankSelection), "2");
}

TEST_F(ListEditing, ATriggerActionGoesToTheTriggerBeingSetUpAndAsksItsOutputBoard)
{
    const std::string trigger0 = Entry(QVRF_AnalogTriggerIX, 0, QVRF_AnalogTriggerAction);
    device->OnSetCurrentAnalogTriggerIndex(u"2");
    Open(QVRF_AnalogTriggerAction);
    global->ReadAnalogTriggerParams(u"0");  // a render of trigger 0 selects it
    Choose("End Delivery");
    EXPECT_EQ(Entry(QVRF_AnalogTriggerIX, 2, QVRF_AnalogTriggerAction), "2");
    EXPECT_EQ(Entry(QVRF_AnalogTriggerIX, 0, QVRF_AnalogTriggerAction), trigger0);
    EXPECT_EQ(TopScreen(), "FieldListScreen 392");
}

TEST_F(ListEditing, AnOutputBoardGoesToTheTriggerBeingSetUp)
{
    device->OnSetCurrentInventoryTriggerIndex(u"1");
    Open(QVRF_InventoryTriggerDOUTBoard);
    global->ReadInventoryTriggerParams(u"3");
    Choose("I/O Board");
    EXPECT_EQ(Entry(QVRF_InventoryTriggerIX, 1, QVRF_InventoryTriggerDOUTBoard), "1");
    EXPECT_EQ(Entry(QVRF_InventoryTriggerIX, 3, QVRF_InventoryTriggerDOUTBoard), "0");
}

TEST_F(ListEditing, TheTankInputMethodTakesTheTankLevelServiceIntoAccount)
{
    struct Case {
        bool serviceOn;
        const char* row;
        const char* stored;
    };
    device->OnSetCurrentTankIndex(u"0");
    for (const Case& c : {Case{true, "Manual Input", "1"}, Case{true, "Active Sensor", "2"}, Case{false, "None", "0"},
                          Case{true, "None", "0"}}) {
        SCOPED_TRACE(std::string(c.row) + (c.serviceOn ? " on" : " off"));
        Service(kTankInventory, c.serviceOn);
        OpenDirect(QVRF_TankInputMethod);
        // The three input methods need the service.
        EXPECT_EQ(Rows().size(), c.serviceOn ? 4u : 1u);
        Choose(c.row);
        EXPECT_EQ(Record(QVRF_TankInputMethod), c.stored);
    }
}

// One sensor board besides the I/O board.
class SensorBoardEditing : public ListEditing {
protected:
    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "3"), 0);
        RigRecords::ResetSelections();
    }

    // Tank 1's level sensor chosen on the I/O board's analog input.
    void ChooseTheIOBoardsTankLevelSensor()
    {
        device->OnSetCurrentTankIndex(u"1");
        global->GetQVRField(QVRF_TankAnalogPortBoard)->OnSetFieldValue(u"1");
        global->PopulateActiveTankLevelSensorsLists();
        Open(GUIF_TankLevelSensorSelection);
        ASSERT_FALSE(Rows().empty());
        Choose(Rows().front());
    }
};

TEST_F(SensorBoardEditing, TheTankLevelSensorOfTheIOBoardTakesItsPortForTheTank)
{
    ChooseTheIOBoardsTankLevelSensor();
    EXPECT_EQ(Entry(QVRF_TankIndex, 1, QVRF_TankLevelSensor), "0");
    EXPECT_EQ(Record(QVRF_AnalogPortService), std::to_string(kTankInventory));
    EXPECT_EQ(Record(QVRF_AnalogPortName), "AI1 Level");
    EXPECT_EQ(Shown(GUIF_TankLevelSensorSelection), "0");
}

// The port's name is stored in the register, whose texts keep 8 bits of a
// character: a role word of the language when those can hold it, else the
// English one (never a garbled name).
TEST_F(SensorBoardEditing, ThePortNameTakesTheRoleInALanguageTheRegisterCanStore)
{
    const struct {
        const char* languageField;
        const char* portName;
    } cases[] = {{"1", "AI1 Nivel"}, {"9", "AI1 Level"}, {"13", "AI1 Level"}};
    for (const auto& c : cases) {
        ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, EwNewStringUtf8(c.languageField)), 0);
        harness->RunPasses(2);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "-"), 0);
        ChooseTheIOBoardsTankLevelSensor();
        EXPECT_EQ(Record(QVRF_AnalogPortName), c.portName) << "language " << c.languageField;
    }
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"0"), 0);
}

struct SensorCase {
    const char* name;
    int32_t mark;
    const char* board;
    int service;
    const char* portName;
};
void PrintTo(const SensorCase& c, std::ostream* os) { *os << c.name; }

class SensorPickers : public SensorBoardEditing, public ::testing::WithParamInterface<SensorCase> { };

// The water sensor's and the differential-pressure sensor's pickers share
// field 32838; the opener's mark tells them apart.
TEST_P(SensorPickers, TheChosenInputTakesTheSensorsServiceAndName)
{
    const SensorCase& c = GetParam();
    device->AnalogOpenerMark = c.mark;
    ASSERT_EQ(Write(GUIF_WaterSensorBoardSelection, c.board), 0);
    global->PopulateWaterSensorSensorsLists();
    Open(GUIF_WaterLevelSensorSelection);
    ASSERT_FALSE(Rows().empty());
    const bool io = std::string(c.board) == "1";
    const int input = io ? 0 : int(Rows().size()) - 1;
    Choose(Rows().back());
    EXPECT_EQ(TopScreen(), home) << ErrorLine();
    if (io) {
        EXPECT_EQ(Record(QVRF_AnalogPortService), std::to_string(c.service));
        EXPECT_EQ(Record(QVRF_AnalogPortName), c.portName);
    } else {
        EXPECT_EQ(Utf8(device->CurrentSDXAnalogInput), std::to_string(input));
        EXPECT_EQ(Entry(QVRF_SDXAnalogPortIX, input, QVRF_SDXAnalogPortService), std::to_string(c.service));
        EXPECT_EQ(Entry(QVRF_SDXAnalogPortIX, input, QVRF_SDXAnalogPortName), c.portName);
    }
}

const SensorCase kSensors[] = {
    {"WaterSensorOfTheIOBoard", 0, "1", kWaterSensor, "AI1 Water"},
    {"DPSensorOfTheIOBoard", 23, "1", kDPGauge, "AI1 dP"},
    {"AnyOtherMarkIsTheWaterSensor", GUIF_PsuedoAnalogServiceType, "1", kWaterSensor, "AI1 Water"},
    {"WaterSensorOfTheSensorBoard", 0, "2", kWaterSensor, "AI16Water"},
    {"DPSensorOfTheSensorBoard", 23, "2", kDPGauge, "AI16dP"},
};
INSTANTIATE_TEST_SUITE_P(FieldListScreen, SensorPickers, ::testing::ValuesIn(kSensors),
                         [](const ::testing::TestParamInfo<SensorCase>& i) { return std::string(i.param.name); });

struct FunctionCase {
    const char* name;
    int32_t field;
    std::vector<int> servicesOn;
    const char* row;
    const char* stored;
};
void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name; }

class Functions : public SensorBoardEditing, public ::testing::WithParamInterface<FunctionCase> { };

// The function chosen goes to the input or output the page edits, its
// position widened past the options of the services switched off.
TEST_P(Functions, TheFunctionChosenIsStoredForTheInputOrOutputBeingSetUp)
{
    const FunctionCase& c = GetParam();
    for (int s : {9, 13, 15, 16})
        Service(s, std::find(c.servicesOn.begin(), c.servicesOn.end(), s) != c.servicesOn.end());
    struct Kind {
        int32_t field;
        uint16_t index;
        XString Application::DeviceClass::*current;
    };
    const Kind kinds[] = {{QVRF_DigitalInput, QVRF_DigitalInputIX, &Application::DeviceClass::CurrentInput},
                          {QVRF_DigitalOutput, QVRF_DigitalOutputIX, &Application::DeviceClass::CurrentOutput},
                          {QVRF_SDXDigitalInput, QVRF_SDXDigitalInputIX, &Application::DeviceClass::CurrentSDXInput},
                          {QVRF_SDXDigitalOutput, QVRF_SDXDigitalOutputIX, &Application::DeviceClass::CurrentSDXOutput},
                          {QVRF_SolenoidOutput, QVRF_SolenoidOutputIX, &Application::DeviceClass::CurrentSolenoid}};
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (k.field == c.field)
            kind = &k;
    ASSERT_NE(kind, nullptr);
    const std::string other = Entry(kind->index, 0, uint16_t(c.field));
    device->*kind->current = u"2";
    OpenDirect(c.field);
    ASSERT_EQ(SetRecord(kind->index, "0"), 0);  // a render of entry 0 selected it
    Choose(c.row);
    EXPECT_EQ(Entry(kind->index, 2, uint16_t(c.field)), c.stored);
    EXPECT_EQ(Entry(kind->index, 0, uint16_t(c.field)), other);
}

const FunctionCase kFunctions[] = {
    {"InputPastTheSmartPumpSensor", QVRF_DigitalInput, {}, "Deadman", "5"},
    {"InputWithEveryServiceOn", QVRF_DigitalInput, {9, 13, 15, 16}, "VAV14 Present", "10"},
    {"InputOfLineFlushing", QVRF_DigitalInput, {16}, "Flush Tank Full", "13"},
    {"OutputPastTheSmartPump", QVRF_DigitalOutput, {}, "Pump Control", "12"},
    {"OutputOfLineFlushing", QVRF_DigitalOutput, {9, 16}, "Flush Valve", "15"},
    {"SensorInputOfLineFlushing", QVRF_SDXDigitalInput, {16}, "Flush Interlock", "10"},
    {"SensorOutputDeadman", QVRF_SDXDigitalOutput, {}, "Deadman", "11"},
    {"Solenoid", QVRF_SolenoidOutput, {}, "S2 Solenoid", "2"},
};
INSTANTIATE_TEST_SUITE_P(FieldListScreen, Functions, ::testing::ValuesIn(kFunctions),
                         [](const ::testing::TestParamInfo<FunctionCase>& i) { return std::string(i.param.name); });

// ---- The products ----

class Products : public ListEditing {
protected:
    void SetUp() override
    {
        ListEditing::SetUp();
        if (HasFatalFailure())
            return;
        // Three calibrated products: 0, 3 and 5.
        device->KFactorArray = {};
        device->KFactorArray[0] = 0;
        device->KFactorArray[1] = 3;
        device->KFactorArray[2] = 5;
        device->NumKFactorProducts = 3;
        // As the global object keeps them beside the product list: the
        // product lists count their rows by these.
        device->EWF_PsuedoProdNum.ActiveListSize = 3;
        device->QVRF_TankProduct_EW.ActiveListSize = 3;
    }
};

TEST_F(Products, TheProductPickerMakesTheProductCurrent)
{
    OpenDirect(GUIF_PsuedoProdNum);
    ASSERT_EQ(Rows().size(), 3u);
    ListKeys("Down Down Ok");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_ProductNumber), "5");
    EXPECT_EQ(Shown(GUIF_PsuedoProdNum), "5");
}

TEST_F(Products, ATanksProductGoesToTheTankThePageShows)
{
    ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "3"), 0);
    const std::string tank0 = Entry(QVRF_TankIndex, 0, QVRF_TankProduct);
    device->OnSetCurrentTankIndex(u"2");
    OpenDirect(QVRF_TankProduct);
    (void)global->ReadTankLevelParams(u"0");  // a render of tank 0
    ListKeys("Down Ok");
    Closed();
    EXPECT_EQ(Entry(QVRF_TankIndex, 2, QVRF_TankProduct), "3");
    EXPECT_EQ(Entry(QVRF_TankIndex, 0, QVRF_TankProduct), tank0);
}

// ---- Bad input ----

TEST_F(Products, APositionPastTheProductsWritesNothing)
{
    const std::string product = Record(QVRF_ProductNumber);
    FieldListScreen* editor = OpenDirect(GUIF_PsuedoProdNum);
    ASSERT_NE(editor, nullptr);
    ListKeys("F2");
    editor->DDTestPage.OnSetSelectedItem(7);
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_ProductNumber), product);
}

TEST_F(ListEditing, APositionThatNamesNoOptionWritesNothing)
{
    FieldListScreen* editor = Open(QVRF_CompensationType);
    ASSERT_NE(editor, nullptr);
    ListKeys("F2");
    editor->DDTestPage.OnSetSelectedItem(40);
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_CompensationType), "0");
}

TEST_F(ListEditing, AnEmptyChoiceListClosesTheEditor)
{
    QVRFields::QVRField* field = global->GetQVRField(QVRF_CompensationType);
    const int32_t offered = field->ActiveListSize;
    field->ActiveListSize = 0;
    EXPECT_TRUE(global->OpenEditDialog(global->GetRootScreen(), QVRF_CompensationType, -1, XString()));
    harness->RunPasses(3);
    EXPECT_EQ(TopScreen(), home);
    field->ActiveListSize = offered;
}

// ---- The seal ----

TEST_F(ListEditing, WithTheSealClosedASealedSettingIsRefusedAndTheEditorStays)
{
    SecurityLevel(1);
    const std::string refused =
        "Error setting the value: " + Utf8(global->GetErrorStr(35)) + ". Correct the value or press Cancel.";
    for (int32_t field : {int32_t(QVRF_CompensationType), int32_t(QVRF_AnalogTriggerAction)}) {
        SCOPED_TRACE(field);
        const std::string before = Record(uint16_t(field));
        Open(field);
        ListKeys("Down Ok");
        Closed();
        EXPECT_EQ(TopScreen(), "FieldListScreen " + std::to_string(field));
        EXPECT_EQ(ErrorLine(), refused);
        EXPECT_EQ(Record(uint16_t(field)), before);
        ListKeys("F5");
        Closed();
        EXPECT_EQ(TopScreen(), home);
    }
    SecurityLevel(3);
    Open(QVRF_CompensationType);
    ListKeys("Down Ok");
    Closed();
    // The editor goes; the main menu the ready screen opened for calibration
    // mode is on top.
    EXPECT_EQ(TopScreen(), "MenuScreen");
    EXPECT_EQ(Record(QVRF_CompensationType), "3");
}

TEST_F(ListEditing, AfterARefusalAnyKeyBringsTheListBackAndClearsTheError)
{
    SecurityLevel(1);
    Open(QVRF_CompensationType);
    ListKeys("Down Ok");
    ASSERT_NE(ErrorLine(), " ");
    ListKeys("Down");
    EXPECT_TRUE(ListOpen());
    EXPECT_EQ(ErrorLine(), " ");
    // An F2 close after the refusal confirms nothing.
    SecurityLevel(3);
    ListKeys("F2");
    Closed();
    EXPECT_EQ(TopScreen(), "FieldListScreen 57");
    EXPECT_EQ(Record(QVRF_CompensationType), "0");
}

// ---- Follow-ups ----

TEST_F(ListEditing, AServiceOfPortZeroAsksTheTypeThenTheBaudThenTheTimeOut)
{
    EditPort(0);
    Open(GUIF_PsuedoServices);
    Choose("QVP");
    EXPECT_EQ(Entry(QVRF_PortNumber, 0, QVRF_Service), std::to_string(kHost));
    ASSERT_EQ(TopScreen(), "FieldListScreen 32728");
    ListKeys("Ok");
    Closed();
    ASSERT_EQ(TopScreen(), "FieldListScreen 32729");
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(TopScreen(), "FieldEditScreen 32730");
}

TEST_F(ListEditing, AServiceOfAnotherSerialPortAsksItsSettingsByItsSettingsWord)
{
    EditPort(3);
    Open(GUIF_PsuedoServices);
    Choose("QVP");
    EXPECT_EQ(TopScreen(), "FieldListScreen 32729");
    (void)global->PopAllModalDialogs();
    // No service, no settings.
    Open(GUIF_PsuedoServices);
    Choose("Not Used");
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Entry(QVRF_PortNumber, 3, QVRF_Service), "0");
}

TEST_F(ListEditing, CancellingAServicesSettingPutsThePortBack)
{
    EditPort(3);
    Open(GUIF_PsuedoServices);
    Choose("QVP");
    ASSERT_EQ(TopScreen(), "FieldListScreen 32729");
    ASSERT_EQ(Entry(QVRF_PortNumber, 3, QVRF_Service), std::to_string(kHost));
    ListKeys("F5");
    Closed();
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Entry(QVRF_PortNumber, 3, QVRF_Service), "0");
}

TEST_F(ListEditing, AWiFiServiceWithTheNetworkPortBitAsksTheNetworkPortFirst)
{
    EditPort(6);
    Open(GUIF_PsuedoWifiServices);
    Choose("FTP");
    EXPECT_EQ(Entry(QVRF_PortNumber, 6, QVRF_Service), std::to_string(kFtp));
    ASSERT_NE(Shown(QVRF_ServicePortSettings), "");
    ASSERT_TRUE(std::stoi(Shown(QVRF_ServicePortSettings)) & 8) << Shown(QVRF_ServicePortSettings);
    EXPECT_EQ(TopScreen(), "FieldEditScreen 32718");
}

TEST_F(ListEditing, ATriggerSwitchedOnAsksItsThresholdAndSwitchedOffNothing)
{
    device->OnSetCurrentAnalogTriggerIndex(u"1");
    Open(QVRF_AnalogTriggerActivate);
    Choose("Above");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 312");
    (void)global->PopAllModalDialogs();
    Open(QVRF_AnalogTriggerActivate);
    Choose("None");
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Entry(QVRF_AnalogTriggerIX, 1, QVRF_AnalogTriggerActivate), "0");
}

TEST_F(ListEditing, TheOscillatingDeadmanAsksItsTime)
{
    Open(QVRF_IODeadmanExpiredSetting);
    Choose("Oscillate");
    EXPECT_EQ(TopScreen(), "FieldEditScreen " + std::to_string(QVRF_IODeadmanExpiredTime));
    (void)global->PopAllModalDialogs();
    Open(QVRF_IODeadmanExpiredSetting);
    Choose("On");
    EXPECT_EQ(TopScreen(), home);
}

TEST_F(SensorBoardEditing, TheIOBoardOffersSixTriggerOutputsAndASensorBoardFour)
{
    device->OnSetCurrentAnalogTriggerIndex(u"0");
    Open(QVRF_AnalogTriggerDOUTBoard);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"None", "I/O Board", "Sensor Board 1"}));
    Choose("I/O Board");
    ASSERT_EQ(TopScreen(), "FieldListScreen 314");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"D-Out1", "D-Out2", "D-Out3", "D-Out4", "D-Out5", "D-Out6"}));
    EXPECT_EQ(Title(), "Select I/O Board - Analog trigger output:");
    ListKeys("F5");
    Closed();
    Open(QVRF_AnalogTriggerDOUTBoard);
    Choose("Sensor Board 1");
    ASSERT_EQ(TopScreen(), "FieldListScreen 314");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"D-Out11", "D-Out12", "D-Out13", "D-Out14"}));
    Choose("D-Out13");
    EXPECT_EQ(Entry(QVRF_AnalogTriggerIX, 0, QVRF_AnalogTriggerDOUT), "2");
}

// The register takes one sensor board: the pick list is built while field
// 349 names it (board value 2 is sensor board 0) and the active board is
// put back afterwards.
TEST_F(SensorBoardEditing, ASensorBoardsPickListIsBuiltForThatBoardAndTheActiveBoardKept)
{
    ASSERT_EQ(Write(QVRF_ActiveSDXBoard, "0"), 0);
    device->OnSetCurrentTankIndex(u"0");
    Open(QVRF_TankAnalogPortBoard);
    Choose("Sensor Board 1");
    EXPECT_EQ(Entry(QVRF_TankIndex, 0, QVRF_TankAnalogPortBoard), "2");
    ASSERT_EQ(TopScreen(), "FieldListScreen 32829");
    EXPECT_EQ(Rows().size(), 6u) << "the sensor board's inputs";
    EXPECT_EQ(Title(), "Select Sensor Board 1 - Tank level sensor selection:");
    EXPECT_EQ(Record(QVRF_ActiveSDXBoard), "0");
    EXPECT_EQ(Utf8(device->CurrentSondrixBoard), "0");
}

// Logs 0-2 start and end at times of their own.
class LogEditing : public ListEditing {
protected:
    void PrepareRecords() override
    {
        for (int log = 0; log < 3; ++log) {
            ASSERT_EQ(SetRecord(QVRF_LogIX, std::to_string(log)), 0);
            ASSERT_EQ(SetRecord(QVRF_LogStartTime, "06/15/24 13:45:00"), 0);
            ASSERT_EQ(SetRecord(QVRF_LogEndTime, "12/31/24 23:59:30"), 0);
        }
        RigRecords::ResetSelections();
    }
    // The log page shows a log kind: its settings read, its index kept.
    void ShowLog(int log)
    {
        device->CurrentLogIndex = log;
        global->ReadLogSettings(EwNewStringInt(log));
        for (int32_t f : {GUIF_LoggingStartDate, GUIF_LoggingStartTime, GUIF_LoggingEndDate, GUIF_LoggingEndTime})
            ASSERT_NE(Shown(f), "") << f;
    }
};

TEST_F(LogEditing, AContinuousStartResetsBothTimesOfTheLogShownAndAsksItsRetention)
{
    ShowLog(1);
    ASSERT_EQ(SetRecord(QVRF_LogIX, "0"), 0);  // another log selected since
    Open(GUIF_LogStartTimeType);
    Choose("Continuous");
    for (int32_t f : {GUIF_LoggingStartDate, GUIF_LoggingStartTime, GUIF_LoggingEndDate, GUIF_LoggingEndTime})
        EXPECT_EQ(Shown(f), "") << f;
    EXPECT_EQ(Entry(QVRF_LogIX, 1, QVRF_LogStartTime), "0");
    EXPECT_EQ(Entry(QVRF_LogIX, 1, QVRF_LogEndTime), "0");
    EXPECT_NE(Entry(QVRF_LogIX, 0, QVRF_LogStartTime), "0");
    EXPECT_NE(Entry(QVRF_LogIX, 0, QVRF_LogEndTime), "0");
    // Log 1 is kept for a time (its control has the retention bit).
    EXPECT_EQ(TopScreen(), "FieldEditScreen " + std::to_string(QVRF_LogRetain));
}

TEST_F(LogEditing, AnIndefiniteEndResetsOnlyTheEndAndALogKeptForeverAsksNothing)
{
    ShowLog(2);
    Open(GUIF_LogEndTimeType);
    Choose("Indefinite");
    EXPECT_NE(Shown(GUIF_LoggingStartDate), "");
    EXPECT_EQ(Shown(GUIF_LoggingEndDate), "");
    EXPECT_EQ(Shown(GUIF_LoggingEndTime), "");
    EXPECT_NE(Entry(QVRF_LogIX, 2, QVRF_LogStartTime), "0");
    EXPECT_EQ(Entry(QVRF_LogIX, 2, QVRF_LogEndTime), "0");
    EXPECT_EQ(TopScreen(), home);
}

TEST_F(LogEditing, ASpecificStartAsksForItsDate)
{
    ShowLog(2);
    Open(GUIF_LogStartTimeType);
    Choose("Specific");
    EXPECT_EQ(TopScreen(), "FieldEditScreen " + std::to_string(GUIF_LoggingStartDate));
    EXPECT_NE(Entry(QVRF_LogIX, 2, QVRF_LogStartTime), "0");
}

// ---- The linearization wizard ----

TEST_F(ListEditing, InTheLinearizationWizardThePointIsRememberedAndItsFlowRateAsked)
{
    const std::string point = Record(QVRF_LinearPoint);
    device->EditLinearizationProverQty = true;
    Open(QVRF_LinearPoint);
    ListKeys("Down Down");
    const int chosen = Highlighted();
    ListKeys("Ok");
    Closed();
    EXPECT_EQ(Utf8(device->TempLinearPointNum), std::to_string(chosen));
    EXPECT_EQ(TopScreen(), "FieldEditScreen " + std::to_string(QVRF_LinearizationFlowRate));
    EXPECT_EQ(Record(QVRF_LinearPoint), point);
    EXPECT_TRUE(device->EditLinearizationProverQty);
    (void)global->PopAllModalDialogs();
    // Cancelling the point leaves the wizard.
    Open(QVRF_LinearPoint);
    ListKeys("F5");
    Closed();
    EXPECT_FALSE(device->EditLinearizationProverQty);
    EXPECT_EQ(TopScreen(), home);
}

// The linearization mode is written in Ok's first pass already, from the
// row highlighted in the open list: a refusal there keeps the list open.
TEST_F(ListEditing, ARefusalInTheFirstPassKeepsTheListOpen)
{
    SecurityLevel(1);
    Open(QVRF_LinearizationMode);
    ListKeys("Down Ok");
    EXPECT_TRUE(ListOpen());
    EXPECT_NE(ErrorLine().find("Error setting the value"), std::string::npos) << ErrorLine();
    // A plain field writes nothing in the first pass: its refusal comes from
    // the close, with the list closed.
    ListKeys("F5");
    Closed();
    Open(QVRF_CompensationType);
    ListKeys("Down Ok");
    EXPECT_FALSE(ListOpen());
    EXPECT_NE(ErrorLine().find("Error setting the value"), std::string::npos) << ErrorLine();
}

struct FourMilliAmpCase {
    const char* name;
    const char* row;
    const char* page;
    const char* instruction;
    int32_t loopCurrent;
    const char* selectedPort;
};
void PrintTo(const FourMilliAmpCase& c, std::ostream* os) { *os << c.name; }

class FourMilliAmp : public ListEditing, public ::testing::WithParamInterface<FourMilliAmpCase> { };

TEST_P(FourMilliAmp, TheAnalogInputChosenOpensItsCalibrationPage)
{
    const FourMilliAmpCase& c = GetParam();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_CALIBRATION_MODE; });
    Poll();
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "5"), 0);
    Open(GUIF_ANASelection);
    Choose(c.row);
    ASSERT_EQ(TopScreen(), c.page);
    auto* step = EwCastObject<Application::AnalogStepScreen>(Top());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Utf8(step->Instruction().OnGetString()), c.instruction);
    EXPECT_EQ(step->LoopCurrentValue().BoundField(), c.loopCurrent);
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), c.selectedPort);
    if (Widgets::QVRTextField* caption = step->InputLoopCurrentLabel()) {
        EXPECT_EQ(Utf8(caption->OnGetString()).rfind(std::string(c.row) + " ", 0), 0u) << Utf8(caption->OnGetString());
    }
}

const FourMilliAmpCase kFourMilliAmp[] = {
    {"TheIOBoardsInput", "ANA1", "SecurityScreen7", "Set input ANA1 to 4 mA, then press Ok.", QVRF_RawAnalogPortValue,
     "5"},
    {"ASensorBoardInput", "ANA4", "SecurityScreen8", "Set input ANA4 to 4 mA, then press Ok.",
     QVRF_SDXRawAnalogPortValue, "2"},
    {"TheLastSensorBoardInput", "ANA7", "SecurityScreen8", "Set input ANA7 to 4 mA, then press Ok.",
     QVRF_SDXRawAnalogPortValue, "5"},
};
INSTANTIATE_TEST_SUITE_P(FieldListScreen, FourMilliAmp, ::testing::ValuesIn(kFourMilliAmp),
                         [](const ::testing::TestParamInfo<FourMilliAmpCase>& i) { return std::string(i.param.name); });

// ---- Watches (while the list is closed, the editor has the focus) ----

TEST_F(ListEditing, AnEditorOpenedAtLevelThreeStaysAtFourAndClosesAtTwo)
{
    SecurityLevel(3);
    Open(QVRF_CompensationType);
    ListKeys("F2");
    SecurityLevel(4);
    Closed();
    EXPECT_EQ(TopScreen(), "FieldListScreen 57");
    SecurityLevel(2);
    Closed();
    // The editor goes; the main menu the ready screen opened when calibration
    // mode began is on top.
    EXPECT_EQ(TopScreen(), "MenuScreen");
    EXPECT_EQ(Record(QVRF_CompensationType), "0");
}

TEST_F(ListEditing, AnEditorOpenedAtLevelTwoClosesAtThree)
{
    SecurityLevel(2);
    Open(QVRF_CompensationType);
    ListKeys("F2");
    SecurityLevel(1);
    Closed();
    EXPECT_EQ(TopScreen(), "FieldListScreen 57");
    SecurityLevel(3);
    Closed();
    // The editor goes; back on top in calibration mode, the ready screen
    // opens the main menu.
    EXPECT_EQ(TopScreen(), "MenuScreen");
}

TEST_F(ListEditing, ADeliveryStartClosesEveryEditor)
{
    SecurityLevel(1);
    Open(QVRF_CompensationType);
    ListKeys("F2");
    DeliveryOpen(true);
    // Every editor goes; the ready screen opens the two delivery screens over
    // itself.
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery", "FullDelivery"}));
}

TEST_F(DeliveryTank, ADeliveryStartLeavesTheTankPickerOpen)
{
    SecurityLevel(1);
    Start();
    ListKeys("F2");
    DeliveryOpen(true);
    Closed();
    EXPECT_EQ(TopScreen(), "FieldListScreen 382");
}

// ---- Pictures (kept with QV_TEST_KEEP=<folder>) ----

TEST_F(ListEditing, Pictures)
{
    const char* keep = std::getenv("QV_TEST_KEEP");
    device->OnSetCurrentOutput(u"5");
    OpenDirect(QVRF_DigitalOutput);
    ASSERT_TRUE(ListOpen());
    EXPECT_TRUE(Shows("FieldLabel1").shown);
    if (keep) {
        EXPECT_TRUE(harness->DumpPng(std::string(keep) + "/list_screen_open.png"));
    }
    ListKeys("F1");
    EXPECT_TRUE(Shows("FieldDescription").shown);
    if (keep) {
        EXPECT_TRUE(harness->DumpPng(std::string(keep) + "/list_screen_info.png"));
    }
    ListKeys("F1 F5");
    Closed();
    SecurityLevel(1);
    Open(QVRF_CompensationType);
    ListKeys("Down Ok");
    EXPECT_FALSE(ListOpen());
    if (keep) {
        EXPECT_TRUE(harness->DumpPng(std::string(keep) + "/list_screen_refused.png"));
    }
}

}  // namespace
}  // namespace guitest
