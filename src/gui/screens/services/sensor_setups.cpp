// The sensor setups (gui/screens/services/sensor_setups.h): one definition
// for the water-sensor, differential-pressure and pump-control setups, built
// from each purpose's data, their focus steps, F5 and F3, and their
// registration.
//
// What a purpose decides: the opener mark it leaves for the input editor and
// the analog setups, the candidate rule its focus rebuilds the input names
// by (a free input or one already serving the purpose), the analog setup F5
// opens for the I/O board's input, and its rows. The board and input
// choices are the GUI's own fields 32839 and 32838, shared by the three;
// their list editors (the board, then the board's input) assign the chosen
// input its service and name.
//
// F5 opens the setup of the chosen input: the I/O board's after reading its
// port, or a sensor board's after making that board the active one (the one
// active before is remembered, for the sensor board's setup to select again
// when it closes), naming the input and reading it. The page keeps whether
// F5 is offered as the board choice was at its last focus gain.
//
// GUI thread only.
#include "gui/screens/services/sensor_setups.h"

#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/services/services_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
using Application::DeviceClass;
using Application::LRGlobal;
namespace No = Application::ScreenNo;
namespace R = SensorSetupRows;

// The board choice, shared by the three setups: 0 none, 1 the I/O board,
// 2 + n sensor board n.
constexpr int32_t kNoBoard = 0;
constexpr int32_t kIOBoard = 1;
constexpr int32_t kFirstSensorBoard = 2;
// The input choice's low byte names the sensor board's input.
constexpr int32_t kInputMask = 0xFF;

// The opener marks: the input being set up serves the water sensor, or the
// differential-pressure sensor (for pump control too).
constexpr int32_t kWaterSensorMark = 0;
constexpr int32_t kDPSensorMark = 23;

// What differs between the three setups.
struct Purpose {
    int16_t number;
    const XStringConstant* heading;
    int32_t openerMark;
    // Rebuilds the input names the input editor offers.
    void (LRGlobal::*candidates)();
    // The analog setup F5 opens for the I/O board's input.
    int16_t ioInputSetup;
    // Row 0's label (null: no board row).
    const XStringConstant* boardLabel;
    // The rows beside the board row.
    void (*addRows)(std::vector<Row>& rows);
};

void no_more_rows(std::vector<Row>&) { }

// The filter's flow rate and the shutdown pressure, only while they are of a
// legally relevant class.
void dP_rows(std::vector<Row>& rows)
{
    rows[R::kMaxFilterFlowRate] = LRRow(QVRF_MaximumFilterFlowRate);
    rows[R::kShutdownPressure] = LRRow(QVRF_dPShutdownValue);
}

// The six timings of pump control, whatever their class.
void pump_rows(std::vector<Row>& rows)
{
    rows[R::kPumpPauseRun] = BothRow(QVRF_PumpPauseRun, ValueFrom::OptionText);
    rows[R::kPumpStartDelay] = BothRow(QVRF_PumpStartDelay);
    rows[R::kPumpResumeDelay] = BothRow(QVRF_PumpResumeDelay);
    rows[R::kPumpStopDelay] = BothRow(QVRF_PumpStopDelay);
    rows[R::kValveStartDelay] = BothRow(QVRF_ValveStartDelay);
    rows[R::kValveResumeDelay] = BothRow(QVRF_ValveResumeDelay);
}

// clang-format off
const Purpose kWater{No::WaterSensorSetupScreen, &QVRStringsWaterSensorSelection, kWaterSensorMark,
    &LRGlobal::PopulateWaterSensorSensorsArray, No::AnalogInputSetup, &QVRStringsSelectAnalogInput, no_more_rows};
const Purpose kDP{No::dPSensorSetupScreen, &QVRStringsdPSensorSelection, kDPSensorMark,
    &LRGlobal::PopulatedPSensorSensorsArray, No::dPAnalogInputSetup, &QVRStringsdPSelectAnalogInput, dP_rows};
const Purpose kPump{No::PumpControlSetupScreen, &QVRStringsPumpControlHeading, kDPSensorMark,
    &LRGlobal::PopulatedPSensorSensorsArray, No::dPAnalogInputSetup, nullptr, pump_rows};
// clang-format on

const Purpose& purpose_of(const Page& page)
{
    const int16_t number = page.Def().number;
    return number == kDP.number ? kDP : number == kPump.number ? kPump : kWater;
}

// ---- Focus ----

// The mark first: the input editor opened from row 0 assigns the service of
// the mark it finds. Then the input names as the inputs' services are now,
// and F5 as the board choice left by this setup or another.
void on_activated(Page& page)
{
    const Purpose& p = purpose_of(page);
    Frame::device().AnalogOpenerMark = p.openerMark;
    (Frame::global().*p.candidates)();
    const bool chosen = Frame::FieldNumber(GUIF_WaterSensorBoardSelection) != kNoBoard;
    static_cast<SensorSetupPage&>(page).OfferSensorSetup(chosen);
    page.ShowPageKeys();
    // The board row names the choice as it is now (an editor above may have
    // changed it).
    if (chosen && p.boardLabel)
        page.LR.VerticalList.InvalidateItems(R::kBoard, R::kBoard);
}

// ---- Keys ----

// Asked also while the page is still being made, before its own members
// are: it then offers nothing.
bool sensor_setup_shown(Page& page)
{
    const auto* setup = EwCastObject<SensorSetupPage>(&page);
    return setup && setup->SensorSetupOffered();
}

// F5: the chosen input's analog setup over this page. A refused selection of
// the board or the input does not stop it: the setup opens all the same and
// shows what the fields hold.
void open_sensor_setup(Page& page)
{
    const Purpose& p = purpose_of(page);
    OpenChosenAnalogSetup(Frame::FieldNumber(GUIF_WaterSensorBoardSelection),
                          Frame::FieldNumber(GUIF_WaterLevelSensorSelection), p.openerMark, p.ioInputSetup);
}

// Close puts the shared board choice back to none (quietly: no row follows
// it) before the page goes; Home leaves it for the next visit.
void before_soft_key(Page&, int32_t code)
{
    if (code != CoreKeyCodeF3)
        return;
    if (QVRFields::QVRField* board = Frame::global().GetQVRField(GUIF_WaterSensorBoardSelection))
        board->OnSetFieldValue(EwNewStringInt(kNoBoard));
}

// ---- The definition ----

std::vector<Row> rows_of(const Purpose& p)
{
    std::vector<Row> rows(R::kCount, BlankRow());
    if (p.boardLabel) {
        // Drawn whatever the choice's class; the row renders the board and
        // the input chosen on it.
        Row board = BothRow(GUIF_WaterSensorBoardSelection);
        board.label = LabelFrom::Fixed;
        board.text = p.boardLabel;
        rows[R::kBoard] = board;
    }
    p.addRows(rows);
    return rows;
}

Definition definition_of(const Purpose& p)
{
    Definition d;
    d.number = p.number;
    d.heading = p.heading;
    d.headingBox = {280, 9, 517, 42};
    d.rows = rows_of(p);
    d.closeLabel = &QVRStringsCloseButton;
    d.f5 = {&QVRStringsSensorSetup, sensor_setup_shown, open_sensor_setup};
    d.onActivated = on_activated;
    d.beforeSoftKey = before_soft_key;
    return d;
}

}  // namespace

void OpenChosenAnalogSetup(int32_t board, int32_t input, int32_t openerMark, int16_t ioSetup)
{
    LRGlobal& g = Frame::global();
    DeviceClass& d = Frame::device();
    if (board == kNoBoard)
        return;
    d.AnalogOpenerMark = openerMark;
    int16_t setup = ioSetup;
    if (board == kIOBoard) {
        g.ReadAnalogPortParams();
    } else {
        d.OnSetCurrentSondrixBoard(d.QVRF_ActiveSDXBoard_EW.FieldValue);
        (void)g.SetQVRFieldValue(QVRF_ActiveSDXBoard, EwNewStringInt(board - kFirstSensorBoard));
        const XString sensorInput = EwNewStringInt(input & kInputMask);
        d.OnSetCurrentSDXAnalogInput(sensorInput);
        (void)g.ReadSXBAnalogPortParams(sensorInput);
        setup = No::SDXAnalogInputSetup;
    }
    XPtr<Core::Group> screen = Application::ScreenTable::New(setup);
    if (screen)
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

const Frame::Pages::Definition& WaterSensorSetupDefinition()
{
    static const Definition d = definition_of(kWater);
    return d;
}

const Frame::Pages::Definition& dPSensorSetupDefinition()
{
    static const Definition d = definition_of(kDP);
    return d;
}

const Frame::Pages::Definition& PumpControlSetupDefinition()
{
    static const Definition d = definition_of(kPump);
    return d;
}

SensorSetupPage::SensorSetupPage(const Frame::Pages::Definition& def)
    : Page(def)
{ }

SensorSetupPage::~SensorSetupPage() = default;

WaterSensorSetupScreen::WaterSensorSetupScreen()
    : SensorSetupPage(WaterSensorSetupDefinition())
{ }

WaterSensorSetupScreen::~WaterSensorSetupScreen() = default;

dPSensorSetupScreen::dPSensorSetupScreen()
    : SensorSetupPage(dPSensorSetupDefinition())
{ }

dPSensorSetupScreen::~dPSensorSetupScreen() = default;

PumpControlSetupScreen::PumpControlSetupScreen()
    : SensorSetupPage(PumpControlSetupDefinition())
{ }

PumpControlSetupScreen::~PumpControlSetupScreen() = default;

void RegisterSensorSetups()
{
    using Application::ScreenTable::Register;
    (void)Register<WaterSensorSetupScreen>(No::WaterSensorSetupScreen);
    (void)Register<dPSensorSetupScreen>(No::dPSensorSetupScreen);
    (void)Register<PumpControlSetupScreen>(No::PumpControlSetupScreen);
    Frame::Pages::RegisterDefinition(WaterSensorSetupDefinition());
    Frame::Pages::RegisterDefinition(dPSensorSetupDefinition());
    Frame::Pages::RegisterDefinition(PumpControlSetupDefinition());
}

}  // namespace Screens
