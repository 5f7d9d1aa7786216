// The water-sensor shutdown state and the alarm screen on the rig (gui_rig.h),
// over the register's own field layer and records: the analog status words
// are set in the records as delivery control sets them, the device's poller
// raises the alarm, the states are read back from the records, and the loop
// currents of the input-error cases come from the board simulator.
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/water_sensor_screen.h"
#include "gui/editors/field_editors.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"
#include "gui/widgets/field_widgets.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/error_dialogs_rig.h"

namespace guitest {
namespace {

std::string T(const XStringConstant& c) { return Utf8(c); }
std::string Upper(const XStringConstant& c) { return EwStringToUtf8(EwStringToUpper(EwGetVariantOfString(c))); }
std::string AlarmTitle() { return Upper(QVRStringsAlarm) + T(Application::AlarmScreenTitleSuffix); }
std::string Multiple(const std::string& title)
{
    return T(QVRStringsMultipleTriggers) + T(Application::AlarmTitleSeparator) + title;
}

// The threshold stored for trigger t of the I/O board's input and of a
// sensor-board input.
std::string IOThreshold(int t) { return std::to_string(50 + t); }
std::string SDXThreshold(int input, int t) { return std::to_string(10 * input + t + 1); }
int Number(const std::string& text) { return std::atoi(text.c_str()); }

// What the alarm screen shows: the title, which arrows and keys, the warning
// ("" when hidden), and the fields its value views are bound to (-2 for a
// hidden one).
struct Look {
    std::string title;
    bool leftArrow, rightArrow, maintenanceKey, securityKey;
    std::string warning;
    int32_t name, value5, value9;
};

class WaterSensorAlarm : public DialogRig {
protected:
    // One sensor board; the I/O board's input and every sensor-board input
    // named, with a threshold for each trigger.
    void PrepareRecords() override
    {
        DialogRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        // Every input serves the water sensor (a threshold needs the service).
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "Water IO"), 0);
        for (int t = 0; t < 4; ++t) {
            ASSERT_EQ(SetRecord(QVRF_AnalogTriggerIX, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_AnalogTriggerThreshold, IOThreshold(t)), 0);
        }
        for (int input = 0; input < 6; ++input) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(input)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Sump " + std::to_string(input)), 0);
            for (int t = 0; t < 4; ++t) {
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, std::to_string(t)), 0);
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerThreshold, SDXThreshold(input, t)), 0);
            }
        }
        RigRecords::ResetSelections();
    }

    // The analog status words as delivery control leaves them in the records.
    static void SetIOWord(uint32_t word)
    {
        SetBoardWords([word](IOBoardDataRWStructure& w) { w.analogPortStatus = word; });
    }
    static void SetSensorWord(int input, uint32_t word)
    {
        std::lock_guard lock(DBmutex);
        SDXDataRW.analogPortStatus[input] = word;
    }
    static uint32_t SensorWord(int input)
    {
        std::lock_guard lock(DBmutex);
        return SDXDataRW.analogPortStatus[input];
    }

    // The stored shutdown state of a sensor-board input (the selection moves).
    static std::string SensorState(int input)
    {
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(input)), 0);
        return Record(QVRF_SDXAnalogState);
    }
    static void SetSensorState(int input, int state)
    {
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(input)), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogState, std::to_string(state)), 0);
    }

    // A poll pass that sees the words, and the passes that let the screen
    // rebuild its list.
    Application::WaterSensorShutDownScreen* PollAlarm()
    {
        Poll();
        harness->RunPasses(3);
        return dynamic_cast<Application::WaterSensorShutDownScreen*>(device->WaterSensorShutDownScreen.get());
    }

    // The field a value view is bound to; -3 when there is no such view.
    static int32_t BoundTo(Core::Group& screen, const std::string& name)
    {
        auto* value = dynamic_cast<Widgets::QVRTextField*>(ViewNamed(screen, name));
        EXPECT_NE(value, nullptr) << name;
        return value ? value->QVRField : -3;
    }

    // What the screen shows, from its tree dump: the visible views by name
    // with the texts they show, and the fields the value views are bound to.
    Look Shows(Core::Group& screen)
    {
        const std::string tree = GuiTest::DumpViewTree(screen);
        auto shown = [&](const std::string& name) { return tree.find('"' + name + '"') != std::string::npos; };
        // A text view is shown with its text; the tree must carry it.
        auto text = [&](const std::string& name) {
            if (!shown(name))
                return std::string();
            const std::string t = TextOf(screen, name);
            std::string dumped;  // as the dump quotes it
            for (char ch : t)
                dumped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
            EXPECT_NE(tree.find("text=\"" + dumped + "\""), std::string::npos)
                << name << " shows " << t << " but the tree has\n"
                << tree;
            return t;
        };
        return {text("Title"),
                shown("LeftArrow"),
                shown("RightArrow"),
                shown("MaintenanceKeyText"),
                shown("SecurityButton") && shown("SecurityButtonLine"),
                text("SensorWarning"),
                BoundTo(screen, "Value2"),
                shown("Value5") ? BoundTo(screen, "Value5") : -2,
                shown("Value9") ? BoundTo(screen, "Value9") : -2};
    }
};

void ExpectLook(const Look& got, const Look& want)
{
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.leftArrow, want.leftArrow);
    EXPECT_EQ(got.rightArrow, want.rightArrow);
    EXPECT_EQ(got.maintenanceKey, want.maintenanceKey);
    EXPECT_EQ(got.securityKey, want.securityKey);
    EXPECT_EQ(got.warning, want.warning);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.value5, want.value5);
    EXPECT_EQ(got.value9, want.value9);
}

// ---- The state functions ----

TEST_F(WaterSensorAlarm, StateFunctionsMoveOnlyTheirStates)
{
    // The state functions alone: no poller that could raise an alarm.
    EndBootDisplay();
    device->OnSetIsBoardRevJOrHigher(true);
    device->OnSetSondrixBoardsPresent(true);
    const std::vector<int> sensors = {1, 2, 3, 0, 1, 2};
    auto prepare = [&] {
        ASSERT_EQ(Write(QVRF_AnalogState, "1"), 0);
        for (int i = 0; i < 6; ++i)
            SetSensorState(i, sensors[size_t(i)]);
    };
    auto states = [&] {
        std::string s = Record(QVRF_AnalogState) + ":";
        for (int i = 0; i < 6; ++i)
            s += SensorState(i);
        return s;
    };
    struct Case {
        const char* name;
        void (*move)(Application::LRGlobal&);
        const char* after;
    };
    const Case cases[] = {
        {"resume delivery", [](Application::LRGlobal& g) { g.SetWaterSensorShutdownResumeDelivery(); }, "2:223022"},
        {"delivery resumed", [](Application::LRGlobal& g) { g.SetWaterSensorShutdownDeliveryResumed(); }, "3:323032"},
        {"none", [](Application::LRGlobal& g) { g.SetWaterSensorShutdownNone(); }, "0:000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        ASSERT_EQ(states(), "1:123012");
        c.move(*global);
        EXPECT_EQ(states(), c.after);
        EXPECT_EQ(Shown(QVRF_AnalogState), std::string(c.after).substr(0, 1));
    }

    // The I/O board's input in state 1: true, and no sensor-board input is
    // selected or read (the selection stays where it was).
    prepare();
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "5"), 0);
    EXPECT_TRUE(global->CheckWaterSensorShutdownDeliveryStopped());
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "5");
    // Only sensor-board input 4 stopped: found by reading the inputs.
    global->SetWaterSensorShutdownNone();
    SetSensorState(4, 1);
    EXPECT_TRUE(global->CheckWaterSensorShutdownDeliveryStopped());
    EXPECT_EQ(Record(QVRF_SDXAnalogPortIX), "4");
    // Without sensor boards input 4 does not count, nor the I/O board's input
    // on a board without it.
    device->OnSetSondrixBoardsPresent(false);
    EXPECT_FALSE(global->CheckWaterSensorShutdownDeliveryStopped());
    ASSERT_EQ(Write(QVRF_AnalogState, "1"), 0);
    device->OnSetIsBoardRevJOrHigher(false);
    EXPECT_FALSE(global->CheckWaterSensorShutdownDeliveryStopped());
    global->SetWaterSensorShutdownNone();
    EXPECT_EQ(Record(QVRF_AnalogState), "1");
}

// ---- The alarm screen ----

TEST_F(WaterSensorAlarm, SensorInputEndedAsksForTheMaintenanceKey)
{
    Boot();
    ASSERT_TRUE(device->SondrixBoardsPresent);
    ASSERT_EQ(device->SystemSecurity, 1);
    // Trigger 2 of sensor-board input 3 ended the delivery.
    SetSensorWord(3, 0x4 | 0x4000);
    auto* screen = PollAlarm();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Top(), screen);
    EXPECT_EQ(Application::ScreenNumberOf(screen), 14);
    EXPECT_EQ(SensorState(3), "1");
    ExpectLook(Shows(*screen),
               {AlarmTitle(), false, false, true, true, T(QVRStringsSensorDeliveryEnd), QVRF_SDXAnalogPortName,
                QVRF_SDXAnalogTriggerThreshold, QVRF_SDXAnalogPortValueLive});
    EXPECT_EQ(EwStringToUtf8(device->CurrentSDXAnalogInput), "3");
    EXPECT_EQ(EwStringToUtf8(device->CurrentAnalogTriggerIndex), "2");
    EXPECT_EQ(Number(Shown(QVRF_SDXAnalogTriggerThreshold)), Number(SDXThreshold(3, 2)));
    EXPECT_EQ(Shown(QVRF_SDXAnalogPortName), "Sump 3");
    // The sensor board's values are those read when the input was loaded.
    EXPECT_FALSE(global->GetQVRField(QVRF_SDXAnalogTriggerThreshold)->IsActive);
    KeepPicture(*harness, "water_sensor_ended");

    // F1: the security page above it, told where it comes from.
    harness->RunKeyScript("F1");
    auto* security = EwCastObject<Screens::SecurityScreen0>(Top());
    ASSERT_NE(security, nullptr);
    EXPECT_TRUE(security->FromShutdownScreen);
    global->CloseModalScreen(security);
    harness->RunPasses(3);
    ASSERT_EQ(Top(), screen);

    // Ok asks for the maintenance key instead of closing; the press shows.
    device->EWF_MaintenanceKeyPassword.OnSetFieldValue(u"1234");
    harness->RunKeyScript("+Ok");
    EXPECT_EQ(ViewNamed(*screen, "YesButton")->OnGetBounds(), XRect(645, 445, 800, 480));
    harness->RunKeyScript("-Ok");
    EXPECT_EQ(ViewNamed(*screen, "YesButton")->OnGetBounds(), XRect(640, 440, 800, 480));
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->QVRField->FieldNum, GUIF_MaintenanceKeyPassword);
    EXPECT_EQ(device->EWF_MaintenanceKeyPassword.FieldValue, u"");
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "WaterSensorShutDownScreen", "FieldEditScreen"}));
    EXPECT_EQ(device->WaterSensorShutDownScreen.get(), screen);
    EXPECT_EQ(SensorState(3), "1");
    EXPECT_EQ(SensorWord(3), 0x4u | 0x4000u);
}

TEST_F(WaterSensorAlarm, IOInputPausedByTriggerOne)
{
    Boot();
    SetIOWord(0x2 | 0x2000);
    auto* screen = PollAlarm();
    ASSERT_NE(screen, nullptr);
    // Trigger 1 read; its threshold and the live value polled.
    EXPECT_EQ(Record(QVRF_AnalogTriggerIX), "1");
    EXPECT_EQ(Number(Shown(QVRF_AnalogTriggerThreshold)), Number(IOThreshold(1)));
    EXPECT_TRUE(global->GetQVRField(QVRF_AnalogTriggerThreshold)->IsActive);
    EXPECT_TRUE(global->GetQVRField(QVRF_AnalogPortValueLive)->IsActive);
    ExpectLook(Shows(*screen),
               {Upper(QVRStringsAlert), false, false, false, false, T(QVRStringsSensorDeliveryStop),
                QVRF_AnalogPortName, QVRF_AnalogTriggerThreshold, QVRF_AnalogPortValueLive});
    EXPECT_EQ(Record(QVRF_AnalogState), "1");
    // The F1 key's box stays, its caption goes: no maintenance key asked.
    EXPECT_TRUE(Shown(*screen, "OKButton1"));
    KeepPicture(*harness, "water_sensor_paused");
    // Off the top, it stops polling its values.
    global->CloseModalScreen(screen);
    harness->RunPasses(1);
    EXPECT_FALSE(global->GetQVRField(QVRF_AnalogTriggerThreshold)->IsActive);
    EXPECT_FALSE(global->GetQVRField(QVRF_AnalogPortValueLive)->IsActive);
}

TEST_F(WaterSensorAlarm, SensorInputPausedWithoutATriggerBitShowsNoThreshold)
{
    Boot();
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, "1"), 0);
    SetSensorWord(4, 0x2);
    auto* screen = PollAlarm();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(EwStringToUtf8(device->CurrentAnalogTriggerIndex), "255");
    ExpectLook(Shows(*screen),
               {Upper(QVRStringsAlert), false, false, false, false, T(QVRStringsSensorDeliveryStop),
                QVRF_SDXAnalogPortName, -1, QVRF_SDXAnalogPortValueLive});
    EXPECT_EQ(SensorState(4), "1");
    // No trigger was selected.
    EXPECT_EQ(Record(QVRF_SDXAnalogTriggerIX), "1");
}

TEST_F(WaterSensorAlarm, TwoInputsStepWithRightAndLeftAndAnEmptyListCloses)
{
    Boot();
    SetIOWord(0x2 | 0x1000);
    SetSensorWord(1, 0x4 | 0x8000);
    auto* screen = PollAlarm();
    ASSERT_NE(screen, nullptr);
    const Look io = {Multiple(Upper(QVRStringsAlert)),
                     false,
                     true,
                     true,
                     true,
                     T(QVRStringsSensorDeliveryStop),
                     QVRF_AnalogPortName,
                     QVRF_AnalogTriggerThreshold,
                     QVRF_AnalogPortValueLive};
    ExpectLook(Shows(*screen), io);
    KeepPicture(*harness, "water_sensor_two");
    harness->RunKeyScript("Right pass:1");
    ExpectLook(Shows(*screen),
               {Multiple(AlarmTitle()), true, false, true, true, T(QVRStringsSensorDeliveryEnd), QVRF_SDXAnalogPortName,
                QVRF_SDXAnalogTriggerThreshold, QVRF_SDXAnalogPortValueLive});
    EXPECT_EQ(EwStringToUtf8(device->CurrentSDXAnalogInput), "1");
    EXPECT_EQ(EwStringToUtf8(device->CurrentAnalogTriggerIndex), "3");
    EXPECT_EQ(Number(Shown(QVRF_SDXAnalogTriggerThreshold)), Number(SDXThreshold(1, 3)));
    // Right at the end of the list does nothing.
    harness->RunKeyScript("Right pass:1");
    EXPECT_EQ(BoundTo(*screen, "Value2"), QVRF_SDXAnalogPortName);
    harness->RunKeyScript("Left pass:1");
    ExpectLook(Shows(*screen), io);

    // The sensor-board input clears: one input left, the arrows go.
    SetSensorWord(1, 0);
    ASSERT_EQ(PollAlarm(), screen);
    ExpectLook(Shows(*screen),
               {Upper(QVRStringsAlert), false, false, false, false, T(QVRStringsSensorDeliveryStop),
                QVRF_AnalogPortName, QVRF_AnalogTriggerThreshold, QVRF_AnalogPortValueLive});
    // Every word clear: the list is empty and the screen closes.
    SetIOWord(0);
    EXPECT_EQ(PollAlarm(), nullptr);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
}

TEST_F(WaterSensorAlarm, InputErrorsByTheLoopCurrent)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("sensor on"), "ok");
    Boot();
    struct Case {
        const char* current;
        int input;  // -1 the I/O board's, else the sensor board's input
        std::string title;
        std::string warning;
    };
    const std::string quote = T(Application::AlarmNameQuote);
    auto below = [&](const std::string& name) {
        return T(QVRStringsSensorLessThanFourPartI) + quote + name + quote + T(QVRStringsSensorLessThanFourPartII);
    };
    const Case cases[] = {
        {"3.5", -1, T(QVRStringsERROR), below("Water IO")},
        {"20.5", -1, AlarmTitle(), T(QVRStringsSensorGreaterThanTwenty)},
        {"12", -1, AlarmTitle(), ""},
        {"3.5", 2, T(QVRStringsERROR), below("Sump 2")},
        {"20.5", 2, AlarmTitle(), T(QVRStringsSensorGreaterThanTwenty)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " mA on input " + std::to_string(c.input));
        const bool io = c.input < 0;
        const std::string node = io ? "" : " " + std::to_string(c.input) + " node=249";
        ASSERT_EQ(board->command("adc " + std::string(c.current) + node), "ok");
        const std::string asked = io ? "select(.to == 250 and .field == 309)" : "select(.to == 249 and .field == 332)";
        const std::size_t before = board->select(asked).size();
        if (io)
            SetIOWord(0x8);
        else
            SetSensorWord(c.input, 0x8);
        auto* screen = PollAlarm();
        ASSERT_NE(screen, nullptr);
        // The board was asked for the current when the input was loaded.
        EXPECT_GT(board->select(asked).size(), before);
        const int32_t raw = io ? QVRF_RawAnalogPortValue : QVRF_SDXRawAnalogPortValue;
        ExpectLook(
            Shows(*screen),
            {c.title, false, false, true, true, c.warning, io ? QVRF_AnalogPortName : QVRF_SDXAnalogPortName, raw, -2});
        EXPECT_EQ(TextOf(*screen, "Value4"), T(QVRStringsRawAnalogCurrent) + T(Application::AlarmLabelSeparator));
        EXPECT_FALSE(Shown(*screen, "Value7"));
        EXPECT_DOUBLE_EQ(std::atof(Shown(raw).c_str()), std::atof(c.current));
        if (c.input == 2 && c.current == std::string("3.5"))
            KeepPicture(*harness, "water_sensor_below_4mA");
        // The word clears again: the screen goes.
        if (io)
            SetIOWord(0);
        else
            SetSensorWord(c.input, 0);
        ASSERT_EQ(PollAlarm(), nullptr);
    }
}

// Ok without the maintenance key: the screen closes, states 1 become 2, and
// the triggers are cleared only while no delivery is open or paused.
TEST_F(WaterSensorAlarm, OkClearsTheTriggersOnlyWithoutAnOpenDelivery)
{
    // No poller: it would raise the alarm again for the word the clearing
    // leaves (delivery control clears the paused bit only on its next pass).
    EndBootDisplay();
    device->OnSetIsBoardRevJOrHigher(true);
    device->OnSetSondrixBoardsPresent(true);
    struct Case {
        const char* name;
        uint32_t delivery;
        uint32_t ioAfter;
        uint32_t sensorAfter;
    };
    const Case cases[] = {
        {"no delivery", 0, 0x2, 0},
        {"open and paused", REG_DELIVERY_ACTIVE | REG_PAUSED, 0x2 | 0x2000, 0x1000},
        {"open", REG_DELIVERY_ACTIVE, 0x2 | 0x2000, 0x1000},
        {"paused", REG_PAUSED, 0x2 | 0x2000, 0x1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetIOWord(0x2 | 0x2000);
        // An input out of the list whose trigger bit the clearing takes too.
        SetSensorWord(5, 0x1000);
        ASSERT_EQ(Write(QVRF_AnalogState, "1"), 0);
        SetSensorState(0, 1);
        SetSensorState(1, 2);
        device->DeliveryStatus = c.delivery;
        device->onWaterSensorError(nullptr);
        harness->RunPasses(3);
        auto* screen = device->WaterSensorShutDownScreen.get();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Top(), screen);
        EXPECT_EQ(TextOf(*screen, "Title"), Upper(QVRStringsAlert));
        harness->RunKeyScript("Ok pass:2");
        EXPECT_EQ(device->WaterSensorShutDownScreen.get(), nullptr);
        // Home; with a delivery open the ready screen opens the two delivery
        // screens over itself.
        if (c.delivery & REG_DELIVERY_ACTIVE)
            EXPECT_EQ(
                Stack(),
                (std::vector<std::string>{"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery", "FullDelivery"}));
        else
            EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
        EXPECT_EQ(EWGetAnalogStatusBits(), c.ioAfter);
        EXPECT_EQ(SensorWord(5), c.sensorAfter);
        EXPECT_EQ(Record(QVRF_AnalogState), "2");
        EXPECT_EQ(SensorState(0), "2");
        EXPECT_EQ(SensorState(1), "2");
        device->DeliveryStatus = 0;
        (void)global->PopAllModalDialogs();
        harness->RunPasses(2);
    }
}

TEST_F(WaterSensorAlarm, EndingDeliveryIsTakenUpAgainAfterOk)
{
    EndBootDisplay();
    device->OnSetIsBoardRevJOrHigher(true);
    SetIOWord(0x2 | 0x1000);
    ASSERT_EQ(Write(QVRF_AnalogState, "1"), 0);
    device->DeliveryStatus = REG_DELIVERY_ACTIVE | REG_DELIVERY_ENDING | REG_DELIVERY_FINISHED;
    device->onWaterSensorError(nullptr);
    harness->RunPasses(3);
    ASSERT_NE(device->WaterSensorShutDownScreen.get(), nullptr);
    // Opening the screen set the flag aside.
    EXPECT_FALSE(device->BeginProcessingEndDelivery);
    harness->RunKeyScript("Ok pass:2");
    EXPECT_EQ(device->WaterSensorShutDownScreen.get(), nullptr);
    EXPECT_TRUE(device->BeginProcessingEndDelivery);
    EXPECT_EQ(Record(QVRF_AnalogState), "2");
}

}  // namespace
}  // namespace guitest
