// The water-sensor, differential-pressure and pump-control setups (110, 115,
// 86) on the rig over the real field layer: the opener mark each sets when it
// gains the focus (so a first visit assigns its own service), the board and
// input choices and what they write into the analog inputs, the inputs each
// offers, F5 to the chosen input's setup of either board (the
// differential-pressure setup of the I/O board's input with its rows and
// keys), Close putting the shared board choice back and Home keeping it, and
// the pump-control rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/io_setup/analog_setups.h"
#include "gui/screens/services/sensor_setups.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/widget_texts.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace R = Screens::SensorSetupRows;
namespace A = Screens::AnalogSetupRows;
namespace No = Application::ScreenNo;

constexpr int kF4 = 3, kF5 = 4;
// The sensor board's six inputs: each one's service in the records.
constexpr int kSensorInputs = 6;

class SensorSetupRig : public PageRig {
protected:
    // The I/O board's input and the sensor board's inputs by service (the
    // sensor board's input j named "Probe j").
    int ioService = 0;
    std::vector<int> sensorServices{0, 0, 0, 0, 0, 0};

    void PrepareRecords() override
    {
        calibrationMode = true;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, std::to_string(ioService)), 0);
        for (int j = 0; j < kSensorInputs; ++j) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, std::to_string(sensorServices[size_t(j)])), 0) << j;
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Probe " + std::to_string(j)), 0) << j;
        }
        RigRecords::ResetSelections();
    }
    // Booted with the ready screen on top and the sensor board known, as the
    // I/O pages leave it.
    void Start()
    {
        BootReadyOnTop();
        OpenSeal();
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
    // The seal opened, and the main menu it brings up over the ready screen
    // on top (the pages open over it, as from the set-up menu).
    void OpenSeal()
    {
        Seal(true);
        ASSERT_TRUE(RunUntil([&] { return TopName() == "MenuScreen"; }, 40)) << TopName();
    }
    // A sensor-board input's record.
    static std::string SensorRecord(int input, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(input)), 0);
        return Record(field);
    }
    int32_t FieldOf(Page& page, int32_t item) { return RowView(page, item).FieldNum; }
    std::string BoardChoice() { return Utf8(global->GetQVRField(GUIF_WaterSensorBoardSelection)->FieldValue); }

    // Ok on row 0: the board's list, then the input's.
    void ChooseInput(Page& page, int32_t boardChoice, const std::string& input)
    {
        page.LR.VerticalList.OnSetSelectedItem(R::kBoard);
        Press("Ok");
        ASSERT_EQ(EditorOnTop(), GUIF_WaterSensorBoardSelection) << TopName();
        Choose(Option(GUIF_WaterSensorBoardSelection, boardChoice));
        ASSERT_EQ(EditorOnTop(), GUIF_WaterLevelSensorSelection) << "the input's list follows the board's";
        Choose(input);
        ASSERT_TRUE(RunUntil([&] { return Top() == &page; }, 40)) << TopName();
    }
    std::string IOBoard() { return Option(GUIF_WaterSensorBoardSelection, 1); }
    std::string SensorBoard() { return Option(GUIF_WaterSensorBoardSelection, 2); }
};

// ---- The water sensor ----

// A first visit marks the water sensor whatever mark was left, shows no
// choice and offers no F5; choosing the I/O board's input gives it the
// water-sensor service and name, and F5 then opens its analog setup. Home
// keeps the choice for the next visit, Close clears it.
TEST_F(SensorSetupRig, TheWaterSetupAssignsTheIOBoardsInputAndOpensItsSetup)
{
    Start();
    device->AnalogOpenerMark = 23;
    Page& page = OpenPage(No::WaterSensorSetupScreen);
    EXPECT_EQ(ClassName(&page), "WaterSensorSetupScreen");
    EXPECT_EQ(Heading(page), Text(QVRStringsWaterSensorSelection));
    EXPECT_EQ(device->AnalogOpenerMark, 0) << "the mark is set at the focus, not only by F5";
    EXPECT_EQ(Label(page, R::kBoard), Text(QVRStringsSelectAnalogInput) + ":");
    EXPECT_EQ(Shown(page, R::kBoard), Option(GUIF_WaterSensorBoardSelection, 0));
    for (int32_t item = 1; item < R::kCount; ++item)
        EXPECT_EQ(FieldOf(page, item), -1) << item;
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_FALSE(KeyShown(page, kF5));
    Press("F5");
    EXPECT_EQ(Top(), &page) << "F5 without a board";

    ChooseInput(page, 1, Utf8(EwGetVariantOfString(Application::IOPortNamePrefix)));
    EXPECT_EQ(Record(QVRF_AnalogPortService), "8");
    EXPECT_EQ(Record(QVRF_AnalogPortName), "AI1 Water");
    EXPECT_TRUE(KeyShown(page, kF5));
    EXPECT_EQ(Shown(page, R::kBoard).rfind(IOBoard(), 0), 0u) << Shown(page, R::kBoard);
    EXPECT_GT(Shown(page, R::kBoard).size(), IOBoard().size()) << "the input follows the board";

    device->AnalogOpenerMark = 23;
    Press("F5");
    EXPECT_EQ(TopName(), "AnalogInputSetup");
    EXPECT_EQ(device->AnalogOpenerMark, 0);
    CloseAbove(page);

    Seal(false);
    Press("F1");
    EXPECT_EQ(Stack().size(), 1u) << TopName();
    Page& again = OpenPage(No::WaterSensorSetupScreen);
    EXPECT_TRUE(KeyShown(again, kF5)) << "Home keeps the choice";
    EXPECT_EQ(Shown(again, R::kBoard).rfind(IOBoard(), 0), 0u);
    Press("F3");
    ASSERT_NE(Top(), &again);
    EXPECT_EQ(BoardChoice(), "0");
    Page& cleared = OpenPage(No::WaterSensorSetupScreen);
    EXPECT_FALSE(KeyShown(cleared, kF5)) << "Close clears the choice";
    EXPECT_EQ(Shown(cleared, R::kBoard), Option(GUIF_WaterSensorBoardSelection, 0));
}

// ---- The inputs offered ----

// Each setup offers the inputs that are free or serve its own sensor, and a
// board only while one of its inputs is offered. The chosen sensor-board
// input gets the service of the setup it was chosen on.
class SensorSetupOffers : public SensorSetupRig {
protected:
    void PrepareRecords() override
    {
        ioService = 4;
        sensorServices = {8, 4, 0, 0, 11, 11};
        SensorSetupRig::PrepareRecords();
    }
};

TEST_F(SensorSetupOffers, EachSetupOffersTheInputsFreeOrServingItsSensor)
{
    struct Case {
        int16_t screen;
        bool ioBoard;
        std::vector<std::string> inputs;
        const char* pick;
        int input;
        const char* service;
    };
    // The I/O board's input serves the dP sensor: the dP setup offers its
    // board, the water setup does not.
    const Case cases[] = {
        {No::WaterSensorSetupScreen, false, {"Probe 0", "Probe 2", "Probe 3"}, "Probe 2", 2, "8"},
        {No::dPSensorSetupScreen, true, {"Probe 1", "Probe 3"}, "Probe 3", 3, "4"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Page& page = OpenPage(c.screen);
        page.LR.VerticalList.OnSetSelectedItem(R::kBoard);
        Press("Ok");
        ASSERT_EQ(EditorOnTop(), GUIF_WaterSensorBoardSelection);
        const std::vector<std::string> boards = Options();
        EXPECT_EQ(std::count(boards.begin(), boards.end(), IOBoard()), c.ioBoard ? 1 : 0) << "an input of service 4";
        EXPECT_EQ(std::count(boards.begin(), boards.end(), SensorBoard()), 1);
        Choose(SensorBoard());
        ASSERT_EQ(EditorOnTop(), GUIF_WaterLevelSensorSelection);
        EXPECT_EQ(Options(), c.inputs);
        Choose(c.pick);
        ASSERT_TRUE(RunUntil([&] { return Top() == &page; }, 40)) << TopName();
        EXPECT_EQ(SensorRecord(c.input, QVRF_SDXAnalogPortService), c.service);
        Press("F3");
    }

    // No input of the sensor board free or serving the water sensor: the
    // board is not offered.
    for (int j : {0, 2, 3}) {
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(j)), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "11"), 0);
    }
    RigRecords::ResetSelections();
    Page& page = OpenPage(No::WaterSensorSetupScreen);
    page.LR.VerticalList.OnSetSelectedItem(R::kBoard);
    Press("Ok");
    ASSERT_EQ(EditorOnTop(), GUIF_WaterSensorBoardSelection);
    EXPECT_EQ(Options(), std::vector<std::string>{Option(GUIF_WaterSensorBoardSelection, 0)});
}

// ---- The differential-pressure sensor ----

// Visited first after the start, the dP setup gives the I/O board's input
// the dP service and name; its F5 opens the dP analog input setup: no name
// row, no trigger setup, no reshape row or calibration run, the fixed dP text
// in row 0, and a delivery returns to the ready screen. A later water choice
// on the sensor board writes the water service; F5 of the dP setup on that
// board opens the sensor board's setup on the chosen input, the board made
// active and the one before remembered.
TEST_F(SensorSetupRig, TheDPSetupAssignsItsOwnServiceAndOpensEitherBoardsSetup)
{
    Start();
    Page& page = OpenPage(No::dPSensorSetupScreen);
    EXPECT_EQ(Heading(page), Text(QVRStringsdPSensorSelection));
    EXPECT_EQ(device->AnalogOpenerMark, 23);
    EXPECT_EQ(Label(page, R::kBoard), Text(QVRStringsdPSelectAnalogInput) + ":");
    EXPECT_EQ(FieldOf(page, 1), -1);
    EXPECT_EQ(FieldOf(page, R::kMaxFilterFlowRate), QVRF_MaximumFilterFlowRate);
    EXPECT_EQ(Label(page, R::kMaxFilterFlowRate), EditLabel(QVRF_MaximumFilterFlowRate) + ":");
    EXPECT_EQ(FieldOf(page, R::kShutdownPressure), QVRF_dPShutdownValue);
    EXPECT_EQ(Label(page, R::kShutdownPressure), EditLabel(QVRF_dPShutdownValue) + ":");
    for (int32_t item = 4; item < R::kCount; ++item)
        EXPECT_EQ(FieldOf(page, item), -1) << item;

    ChooseInput(page, 1, Utf8(EwGetVariantOfString(Application::IOPortNamePrefix)));
    EXPECT_EQ(Record(QVRF_AnalogPortService), "4");
    EXPECT_EQ(Record(QVRF_AnalogPortName), "AI1 dP");
    ASSERT_TRUE(KeyShown(page, kF5));
    device->AnalogOpenerMark = 0;
    Press("F5");
    ASSERT_EQ(TopName(), "dPAnalogInputSetup");
    EXPECT_EQ(device->AnalogOpenerMark, 23);
    auto& dP = TopPage();
    EXPECT_EQ(Shown(dP, A::kService), Utf8(EwLoadString(Widgets::DPSensorServiceText)));
    EXPECT_EQ(FieldOf(dP, A::kName), -1);
    EXPECT_EQ(Label(dP, A::kName), "");
    EXPECT_EQ(FieldOf(dP, A::kReshape), -1);
    EXPECT_EQ(FieldOf(dP, A::kTriggerDelay), -1);
    EXPECT_EQ(FieldOf(dP, A::kLogging), QVRF_FeatureLoggingFrequency);
    EXPECT_FALSE(KeyShown(dP, kF4));
    EXPECT_FALSE(KeyShown(dP, kF5));
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    for (const std::string& screen : Stack())
        EXPECT_EQ(screen.find("Setup"), std::string::npos) << "a delivery returns home: " << screen;
    SetDeliveryStatus(0);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    OpenSeal();

    // The water setup after it, on the sensor board (the I/O board's input
    // now serves the dP sensor).
    Page& water = OpenPage(No::WaterSensorSetupScreen);
    EXPECT_EQ(device->AnalogOpenerMark, 0);
    ChooseInput(water, 2, "Probe 3");
    EXPECT_EQ(SensorRecord(3, QVRF_SDXAnalogPortService), "8");
    Press("F3");

    Page& again = OpenPage(No::dPSensorSetupScreen);
    ChooseInput(again, 2, "Probe 4");
    EXPECT_EQ(SensorRecord(4, QVRF_SDXAnalogPortService), "4");
    ASSERT_EQ(Write(QVRF_ActiveSDXBoard, "0"), 0);
    device->OnSetCurrentSondrixBoard(u"7");
    Watch({QVRF_ActiveSDXBoard});
    Press("F5");
    ASSERT_EQ(TopName(), "SDXAnalogInputSetup");
    EXPECT_EQ(Utf8(device->CurrentSDXAnalogInput), "4");
    EXPECT_EQ(Utf8(device->CurrentSondrixBoard), "0") << "the active board remembered";
    EXPECT_EQ(std::count(notified.begin(), notified.end(), uint32_t(QVRF_ActiveSDXBoard)), 1);
    auto& sensor = TopPage();
    EXPECT_EQ(Shown(sensor, A::kService), Utf8(EwLoadString(Widgets::DPSensorServiceText)));
    EXPECT_EQ(Shown(sensor, A::kName), "AI15dP") << "the sensor board's input named for the dP sensor";
}

// ---- Pump control ----

// Pump control shows its six timings and edits them; F5 is offered only for
// a board choice another setup left (Home), and opens the dP setup of the
// I/O board's input; Close clears the shared choice.
TEST_F(SensorSetupRig, PumpControlShowsItsTimingsAndActsOnTheChoiceLeft)
{
    struct Timing {
        int32_t item, field;
    };
    const Timing timings[] = {
        {R::kPumpPauseRun, QVRF_PumpPauseRun},       {R::kPumpStartDelay, QVRF_PumpStartDelay},
        {R::kPumpResumeDelay, QVRF_PumpResumeDelay}, {R::kPumpStopDelay, QVRF_PumpStopDelay},
        {R::kValveStartDelay, QVRF_ValveStartDelay}, {R::kValveResumeDelay, QVRF_ValveResumeDelay},
    };
    Start();
    device->AnalogOpenerMark = 0;
    Page& page = OpenPage(No::PumpControlSetupScreen);
    EXPECT_EQ(Heading(page), Text(QVRStringsPumpControlHeading));
    EXPECT_EQ(device->AnalogOpenerMark, 23);
    std::vector<int32_t> bound(R::kCount, -1);
    for (const Timing& t : timings)
        bound[size_t(t.item)] = t.field;
    for (int32_t item = 0; item < R::kCount; ++item)
        EXPECT_EQ(FieldOf(page, item), bound[size_t(item)]) << item;
    EXPECT_EQ(Label(page, R::kPumpStartDelay), EditLabel(QVRF_PumpStartDelay) + ":");
    EXPECT_EQ(Shown(page, R::kPumpPauseRun), OptionNow(QVRF_PumpPauseRun));
    EXPECT_FALSE(KeyShown(page, kF5));
    for (const Timing& t : timings) {
        SCOPED_TRACE(t.field);
        EXPECT_EQ(OkOn(page, t.item), t.field);
        CloseAbove(page);
    }

    // As the water setup leaves it with Home: its I/O choice kept.
    Seal(false);
    Press("F1");
    ASSERT_EQ(Stack().size(), 1u) << TopName();
    global->GetQVRField(GUIF_WaterSensorBoardSelection)->OnSetFieldValue(u"1");
    Page& again = OpenPage(No::PumpControlSetupScreen);
    EXPECT_TRUE(KeyShown(again, kF5));
    device->AnalogOpenerMark = 0;
    Press("F5");
    EXPECT_EQ(TopName(), "dPAnalogInputSetup");
    EXPECT_EQ(device->AnalogOpenerMark, 23);
    CloseAbove(again);
    Press("F3");
    EXPECT_EQ(BoardChoice(), "0");
}

}  // namespace
}  // namespace guitest
