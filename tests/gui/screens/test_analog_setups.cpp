// The analog input setups of both boards (35 and 92) on the rig over the real
// field layer: the rows, keys and name lock each service gives, F5 only with
// the seal open, the sensor board's twin over its own fields and input, the
// rows the opener mark keeps, the trigger named by the selection and the
// trigger setup F4 opens, the reshape switch the soft keys put back only
// while it is Yes (and never on the sensor board), Close selecting the
// remembered sensor board again, a refused port selection and a refused
// calibration start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "delivery/field_devices/tank_inventory.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/io_setup/analog_setups.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace R = Screens::AnalogSetupRows;
namespace No = Application::ScreenNo;

constexpr int32_t kSDXTriggerDelay = 417;
constexpr int kF4 = 3, kF5 = 4;
// The sensor board's input the cases open.
const std::string kSensorInput = "4";

// The fields of one board's input, row by row.
struct Board {
    int16_t screen;
    int32_t serviceType, service, name, unit, minReading, actionBelow, valueAtMin, valueAtMax, threshold, delay;
};
const Board kIO{No::AnalogInputSetup,      GUIF_PsuedoAnalogServiceType, QVRF_AnalogPortService,
                QVRF_AnalogPortName,       QVRF_AnalogPortUOM,           QVRF_AnalogMinReading,
                QVRF_AnalogActionBelow4mA, QVRF_AnalogPortValueAt4mA,    QVRF_AnalogPortValueAt20mA,
                QVRF_ErrorThreshold,       QVRF_AnalogTriggerDelay};
const Board kSensor{No::SDXAnalogInputSetup,
                    GUIF_PsuedoSDXAnalogServiceType,
                    QVRF_SDXAnalogPortService,
                    QVRF_SDXAnalogPortName,
                    QVRF_SDXAnalogPortUOM,
                    QVRF_SDXAnalogMinReading,
                    QVRF_SDXAnalogActionBelow4mA,
                    QVRF_SDXAnalogPortValueAt4mA,
                    QVRF_SDXAnalogPortValueAt20mA,
                    QVRF_SDXAnalogErrorThreshold,
                    kSDXTriggerDelay};

class AnalogSetupRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        calibrationMode = true;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "Tank probe"), 0);
        for (int p = 0; p < 6; ++p) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(p)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Level " + std::to_string(p)), 0) << p;
        }
        RigRecords::ResetSelections();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status = 0;
        });
        UpdateStrapTable = false;
        ReadyRig::TearDown();
    }

    // The input's service in the records (the sensor board's input 4).
    void Service(const Board& b, int service)
    {
        if (&b == &kSensor) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, kSensorInput), 0);
        }
        ASSERT_EQ(SetRecord(uint16_t(b.service), std::to_string(service)), 0) << service;
        RigRecords::ResetSelections();
    }
    // A setup opened as its openers open it: the port read first (for the
    // sensor board, its input named and selected).
    Page& OpenSetup(const Board& b)
    {
        if (&b == &kSensor) {
            device->OnSetCurrentSDXAnalogInput(EwNewStringUtf8(kSensorInput.c_str()));
            global->ReadSXBAnalogPortParams(device->CurrentSDXAnalogInput);
        } else {
            global->ReadAnalogPortParams();
        }
        return OpenPage(b.screen);
    }
    int32_t FieldOf(Page& page, int32_t item) { return RowView(page, item).FieldNum; }
    bool Selectable(Page& page, int32_t item) { return global->IsListItemEditable(item, &page.LR.VerticalList); }
    // The number of notifications of a field since the watch began.
    int Writes(int32_t field) { return int(std::count(notified.begin(), notified.end(), uint32_t(field))); }
};

// ---- Rows and keys by service ----

// The I/O board's input by service: the rows shown, what row 2 and the
// values' unit name, which rows may be selected, the keys, and the name lock,
// which ends with the page. Closing the seal takes F5 away at once.
TEST_F(AnalogSetupRig, TheIOBoardsRowsAndKeysFollowTheService)
{
    struct Case {
        int service;
        int32_t unitRow, valueUnit;
        bool delayRows, reshapeRow, triggers, run, locked;
    };
    // clang-format off
    const Case cases[] = {
        {0,  QVRF_AnalogPortUOM, QVRF_AnalogPortUOM, true,  false, true,  false, true},
        {8,  QVRF_AnalogPortUOM, QVRF_AnalogPortUOM, true,  false, true,  false, false},
        {11, QVRF_VolumeUOM,     QVRF_VolumeUOM,     false, true,  false, true,  false},
    };
    // clang-format on
    BootReadyOnTop();
    Seal(true);
    for (const Case& c : cases) {
        SCOPED_TRACE("service " + std::to_string(c.service));
        Service(kIO, c.service);
        Page& page = OpenSetup(kIO);
        EXPECT_EQ(Heading(page), Text(QVRStringsAnalogInputSetup));
        EXPECT_EQ(FieldOf(page, R::kService), GUIF_PsuedoAnalogServiceType);
        EXPECT_EQ(Shown(page, R::kService), Utf8(global->ServiceNameListItems[size_t(c.service)]));
        EXPECT_EQ(Shown(page, R::kName), "Tank probe");
        EXPECT_EQ(Label(page, R::kUnit), FieldLabel(QVRF_AnalogPortUOM) + ":");
        EXPECT_EQ(FieldOf(page, R::kUnit), c.unitRow);
        EXPECT_EQ(Shown(page, R::kUnit), OptionNow(c.unitRow));
        // The range's ends stand in the labels of the actions and values.
        const std::string min = Shown(QVRF_AnalogMinReading);
        EXPECT_EQ(Label(page, R::kActionBelow),
                  Text(QVRStringsAnalogActionBelowLabel) + min + Text(QVRStringsAnalogCurrentUnit) + ":");
        EXPECT_EQ(Label(page, R::kValueAtMin), min + Text(QVRStringsAnalogValueAtLabel) + ":");
        for (int32_t item : {R::kValueAtMin, R::kValueAtMax})
            EXPECT_EQ(RowView(page, item).UnitOfMeasureField, c.valueUnit) << item;
        EXPECT_EQ(FieldOf(page, R::kTriggerDelay), c.delayRows ? QVRF_AnalogTriggerDelay : -1);
        EXPECT_EQ(FieldOf(page, R::kLogging), c.delayRows ? QVRF_FeatureLoggingFrequency : -1);
        EXPECT_EQ(Label(page, R::kLogging), c.delayRows ? FieldLabel(QVRF_FeatureLoggingFrequency) + ":" : "");
        EXPECT_EQ(FieldOf(page, R::kReshape), c.reshapeRow ? QVRF_ReshapeStrappingTable : -1);
        for (int32_t item :
             {R::kUnit, R::kActionBelow, R::kActionAbove, R::kValueAtMin, R::kValueAtMax, R::kErrorThreshold})
            EXPECT_EQ(Selectable(page, item), c.service != 0) << item;
        EXPECT_EQ(KeyShown(page, kF4), c.triggers);
        EXPECT_EQ(KeyShown(page, kF5), c.run);
        EXPECT_EQ(page.LR.KeyBackgrounds[kF5].OnGetVisible(), c.run);
        EXPECT_EQ(global->IsFieldEditable(QVRF_AnalogPortName), !c.locked);
        EXPECT_EQ(Selectable(page, R::kName), !c.locked);
        if (c.run) {
            Seal(false);
            EXPECT_FALSE(KeyShown(page, kF5)) << "F5 stays with the seal closed";
            EXPECT_FALSE(page.LR.KeyBackgrounds[kF5].OnGetVisible());
            EXPECT_FALSE(KeyShown(page, kF4));
            Seal(true);
            EXPECT_TRUE(KeyShown(page, kF5));
        }
        Press("F3");
        ASSERT_NE(Top(), &page);
        EXPECT_TRUE(global->IsFieldEditable(QVRF_AnalogPortName)) << "the name stays locked after Close";
    }
}

// The sensor board's twin on input 4: the same rows over its own fields and
// its own input's name; a port selection the register refuses leaves the rows
// as they were.
TEST_F(AnalogSetupRig, TheSensorBoardsTwinShowsItsOwnInputOverItsOwnFields)
{
    BootReadyOnTop();
    Seal(true);
    Service(kSensor, 11);
    Page& page = OpenSetup(kSensor);
    EXPECT_EQ(Heading(page), Text(QVRStringsAnalogSXBInputSetup));
    struct Row {
        int32_t item, field;
    };
    for (const Row& r : {Row{R::kService, GUIF_PsuedoSDXAnalogServiceType}, Row{R::kName, QVRF_SDXAnalogPortName},
                         Row{R::kUnit, QVRF_VolumeUOM}, Row{R::kMinReading, QVRF_SDXAnalogMinReading},
                         Row{R::kMaxReading, QVRF_SDXAnalogMaxReading}, Row{R::kActionBelow, kSensor.actionBelow},
                         Row{R::kActionAbove, QVRF_SDXAnalogActionAbove20mA}, Row{R::kValueAtMin, kSensor.valueAtMin},
                         Row{R::kValueAtMax, kSensor.valueAtMax}, Row{R::kErrorThreshold, kSensor.threshold},
                         Row{R::kTriggerDelay, -1}, Row{R::kLogging, -1}, Row{R::kReshape, QVRF_ReshapeStrappingTable}})
        EXPECT_EQ(FieldOf(page, r.item), r.field) << r.item;
    EXPECT_EQ(Shown(page, R::kName), "Level 4");
    EXPECT_EQ(Shown(page, R::kService), Utf8(global->ServiceNameListItems[11]));
    EXPECT_TRUE(KeyShown(page, kF5));
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_EQ(Label(page, R::kValueAtMax), Shown(QVRF_SDXAnalogMaxReading) + Text(QVRStringsAnalogValueAtLabel) + ":");

    // The input's service changed behind the page; with input 9 (none such)
    // named, nothing is read and the rows stay as they were.
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, kSensorInput), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
    device->OnSetCurrentSDXAnalogInput(u"9");
    Refocus();
    EXPECT_EQ(FieldOf(page, R::kReshape), QVRF_ReshapeStrappingTable);
    EXPECT_EQ(FieldOf(page, R::kUnit), QVRF_VolumeUOM);
    EXPECT_TRUE(KeyShown(page, kF5));
    device->OnSetCurrentSDXAnalogInput(EwNewStringUtf8(kSensorInput.c_str()));
    Refocus();
    EXPECT_EQ(FieldOf(page, R::kReshape), -1) << "the input is read again at each focus";
    EXPECT_EQ(FieldOf(page, R::kUnit), QVRF_SDXAnalogPortUOM);
    EXPECT_FALSE(KeyShown(page, kF5));
}

// Rows 12 and 13 on the sensor board follow the service only for the plain
// opener mark; for the differential-pressure mark the delay row stays blank
// and the logging row shown. The I/O board's rows follow the service
// whatever the mark.
TEST_F(AnalogSetupRig, OnlyTheSensorBoardsDelayAndLoggingRowsHeedTheOpenerMark)
{
    struct Case {
        const Board* board;
        int mark, service;
        bool delay, logging;
    };
    // clang-format off
    const Case cases[] = {
        {&kSensor, 0,  8,  true,  true},
        {&kSensor, 0,  11, false, false},
        {&kSensor, 23, 8,  false, true},
        {&kSensor, 23, 11, false, true},
        {&kIO,     23, 8,  true,  true},
        {&kIO,     23, 11, false, false},
    };
    // clang-format on
    BootReadyOnTop();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.board->screen) + " mark " + std::to_string(c.mark) + " service "
                     + std::to_string(c.service));
        device->AnalogOpenerMark = c.mark;
        Service(*c.board, c.service);
        Page& page = OpenSetup(*c.board);
        EXPECT_EQ(FieldOf(page, R::kTriggerDelay), c.delay ? c.board->delay : -1);
        EXPECT_EQ(FieldOf(page, R::kLogging), c.logging ? QVRF_FeatureLoggingFrequency : -1);
        // F4 follows the service alone.
        EXPECT_EQ(KeyShown(page, kF4), c.service != 11);
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

// ---- Keys ----

// Up and Down onto rows 4-6 name triggers 1-3; F4 opens the board's trigger
// setup over the page, which keeps the trigger named; back on the page the
// rows are read again.
TEST_F(AnalogSetupRig, TheSelectionNamesTheTriggerAndF4OpensTheBoardsTriggerSetup)
{
    struct Case {
        const Board* board;
        const char* triggerSetup;
    };
    BootReadyOnTop();
    Seal(true);
    for (const Case& c : {Case{&kIO, "AnalogTriggerSetup"}, Case{&kSensor, "SDXAnalogTriggerSetup"}}) {
        SCOPED_TRACE(c.triggerSetup);
        Service(*c.board, 8);
        Page& page = OpenSetup(*c.board);
        device->OnSetCurrentAnalogTriggerIndex(u"0");
        page.LR.VerticalList.OnSetSelectedItem(R::kUnit);
        std::string named;
        for (int step = 0; step < 4; ++step) {
            Press("Down");
            named += Utf8(device->CurrentAnalogTriggerIndex);
        }
        // Row 3 is blank: rows 4, 5, 6 and 7.
        EXPECT_EQ(Selected(page), R::kActionAbove);
        EXPECT_EQ(named, "1233");
        Press("F4");
        EXPECT_EQ(TopName(), c.triggerSetup);
        EXPECT_EQ(Utf8(device->CurrentAnalogTriggerIndex), "3");
        // Renamed behind the page's back: its return reads the port again.
        if (c.board == &kSensor) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, kSensorInput), 0);
        }
        ASSERT_EQ(SetRecord(uint16_t(c.board->name), "Water 1"), 0);
        CloseAbove(page);
        EXPECT_EQ(Shown(page, R::kName), "Water 1");
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

// The I/O board's soft keys put the reshape switch back to No, writing it
// only while it is Yes (each write counts as a weights-and-measures change);
// the sensor board's keys leave it as it is. Close on the sensor board
// selects the remembered board again.
TEST_F(AnalogSetupRig, TheIOBoardsKeysPutTheReshapeSwitchBackOnlyWhileYes)
{
    struct Case {
        const Board* board;
        const char* reshape;
        int writes;
        const char* after;
    };
    // clang-format off
    const Case cases[] = {
        {&kIO,     "1", 0, "1"},
        {&kIO,     "0", 1, "1"},
        {&kSensor, "0", 0, "0"},
    };
    // clang-format on
    BootReadyOnTop();
    Seal(true);
    Watch({QVRF_ReshapeStrappingTable, QVRF_ActiveSDXBoard});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.board->screen) + " switch " + c.reshape);
        Service(*c.board, 8);
        ASSERT_EQ(SetRecord(QVRF_ReshapeStrappingTable, c.reshape), 0);
        Page& page = OpenSetup(*c.board);
        notified.clear();
        Press("F4");
        EXPECT_EQ(Writes(QVRF_ReshapeStrappingTable), c.writes);
        EXPECT_EQ(Record(QVRF_ReshapeStrappingTable), c.after);
        CloseAbove(page);
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }

    // Close of the sensor board's input writes the remembered board back
    // (before the page below reads again); Close of the I/O board's does not.
    device->OnSetCurrentSondrixBoard(u"0");
    for (const Board* b : {&kIO, &kSensor}) {
        Page& page = OpenSetup(*b);
        notified.clear();
        Press("F3");
        ASSERT_NE(Top(), &page);
        EXPECT_EQ(Writes(QVRF_ActiveSDXBoard), b == &kSensor ? 1 : 0) << b->screen;
    }
}

// F5 with the start refused: the start's error shows over the page and
// neither learning flag is armed, whatever they held before.
TEST_F(AnalogSetupRig, ARefusedCalibrationRunShowsTheStartErrorAndArmsNothing)
{
    BootReadyOnTop();
    Seal(true);
    Service(kIO, 11);
    Page& page = OpenSetup(kIO);
    ASSERT_TRUE(KeyShown(page, kF5));
    device->UpdateStrapTable = true;
    UpdateStrapTable = true;
    Press("F5");
    EXPECT_EQ(TopName(), "ErrorScreen");
    EXPECT_FALSE(device->UpdateStrapTable);
    EXPECT_FALSE(UpdateStrapTable);
    CloseAbove(page);
    EXPECT_EQ(Top(), &page);
    EXPECT_TRUE(KeyShown(page, kF5));
}

}  // namespace
}  // namespace guitest
