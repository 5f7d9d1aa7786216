// The tank setup (gui/screens/services/tank_setup.h): its definition, the
// focus refresh, F3, F4 and F5, and the registration of both tank setup
// screens.
//
// The rows are the register's tank fields as their field objects hold them
// after the focus refresh has read the tank; every row is drawn whatever its
// field's class. Which rows show follows the number of tanks (none: row 0
// only) and the tank's input method (the level-sensor row only for a tank
// read by a sensor); the page asks that at every load of a row, and the
// focus refresh loads every row again once the tank is read. Row 10 is bound
// to the sensor's board (field 400) under the label of the sensor choice
// (32829); the row widget names the board and, for a board, the input.
//
// The tank is never taken from a row's text or from the register's current
// selection: it is the device's CurrentTankIndex, set from the tank choice
// at each focus gain, and the writes of the editors select it again before
// they write.
#include "gui/screens/services/tank_setup.h"

#include <algorithm>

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
namespace R = TankSetupRows;

// The sensor's board (field 400): none; then the I/O board and the sensor
// boards.
constexpr int32_t kNoBoard = 0;
// The input method of a tank read by a level sensor.
constexpr int32_t kSensorInput = 2;
// The opener mark of an analog input about to be set up for a tank's level
// sensor (not a differential-pressure input).
constexpr int32_t kTankSensorMark = 0;
// The register's tank records.
constexpr int32_t kTanks = 12;

bool has_tanks() { return Frame::FieldNumber(QVRF_NumberOfTanks) > 0; }

bool sensor_row_applies() { return has_tanks() && Frame::FieldNumber(QVRF_TankInputMethod) == kSensorInput; }

// ---- The rows ----

bool row_shown(Page&, int32_t item)
{
    if (item <= 1)
        return true;
    if (!has_tanks())
        return false;
    return item != R::kLevelSensor || sensor_row_applies();
}

// Row 10: the sensor's board (and input), under the sensor choice's label.
// The text shown before goes first: a board the list cannot name shows
// nothing.
void fill_level_sensor(Page&, Widgets::LRListItem& row, const Row& def)
{
    row.ValueText.OnSetString(XString());
    row.OnSetFieldNum(def.field);
    const QVRFields::QVRField* choice = Frame::global().GetQVRField(GUIF_TankLevelSensorSelection);
    row.OnSetLabel(choice ? choice->FieldLabel : XString());
}

Row field_row(int32_t field, ValueFrom value, int32_t unitField = -1)
{
    Row r = BothRow(field, value, unitField);
    r.label = LabelFrom::FieldLabel;
    return r;
}

// ---- Focus ----

// F5 is offered while the level-sensor row is selected and names a board.
void offer_sensor_setup(Page& page)
{
    const bool offered = sensor_row_applies() && page.LR.VerticalList.OnGetSelectedItem() == R::kLevelSensor
        && Frame::FieldNumber(QVRF_TankAnalogPortBoard) != kNoBoard;
    static_cast<TankSetupScreen&>(page).OfferSensorSetup(offered);
    page.ShowPageKeys();
}

// The tank choice names the tanks by their names as the register holds
// them now (a tank whose name cannot be read keeps the name it had).
void read_tank_names(LRGlobal& g, int32_t tanks)
{
    QVRFields::QVRField* choice = g.GetQVRField(GUIF_TankSelection);
    for (int32_t t = 0; t < tanks; ++t) {
        if (g.SetQVRFieldValue(QVRF_TankIndex, EwNewStringInt(t)) != 0)
            continue;
        XPtr<QVRFields::QVRReturnInfo> name = g.GetQVRFieldValue(QVRF_TankName);
        if (name->ReturnCode != 0 || name->FieldValue.empty())
            continue;
        g.TankNameListItems[size_t(t)] = name->FieldValue;
        if (choice) {
            choice->ListItems.Set(t, name->FieldValue);
            choice->ActiveListItems.Set(t, name->FieldValue);
        }
    }
}

// Each focus gain: the number of tanks as the register holds it, the tanks'
// names, the tank the choice names (read into the field objects), the analog
// inputs that may carry a level sensor, then every row again. The candidates
// are gathered before the tank is read, so that the sensor's list the read
// builds names the inputs as they are now. A choice that names no configured
// tank, or a tank the register refuses to select, is not taken: the tank
// worked on and the field objects, and so the rows, stay as they were, and
// no other tank's settings show under its name.
void on_activated(Page& page)
{
    LRGlobal& g = Frame::global();
    DeviceClass& d = Frame::device();
    XPtr<QVRFields::QVRReturnInfo> count = g.GetQVRFieldValue(QVRF_NumberOfTanks);
    if (count->ReturnCode == 0)
        if (QVRFields::QVRField* tanks = g.GetQVRField(QVRF_NumberOfTanks))
            tanks->OnSetFieldValue(count->FieldValue);
    const int32_t tanks = Frame::FieldNumber(QVRF_NumberOfTanks);
    read_tank_names(g, std::min(tanks, kTanks));

    const int32_t tank = Frame::FieldNumber(GUIF_TankSelection);
    if (tank >= 0 && tank < std::min(tanks, kTanks))
        d.OnSetCurrentTankIndex(EwNewStringInt(tank));
    else if (QVRFields::QVRField* choice = g.GetQVRField(GUIF_TankSelection); choice && !d.CurrentTankIndex.empty())
        choice->OnSetFieldValue(d.CurrentTankIndex);
    g.PopulateActiveTankLevelSensorsArray();
    (void)g.ReadTankLevelParams(d.CurrentTankIndex);

    page.LR.VerticalList.InvalidateItems(0, R::kCount - 1);
    offer_sensor_setup(page);
}

// ---- Keys ----

bool tanks_shown(Page&) { return has_tanks(); }

// Asked also while the page is still being made, before its own members
// are: it then offers nothing.
bool sensor_setup_shown(Page& page)
{
    const auto* setup = EwCastObject<TankSetupScreen>(&page);
    return setup && setup->SensorSetupOffered();
}

// A press left an editable row selected: F5 follows it.
void on_landed(Page& page) { offer_sensor_setup(page); }

// F3 puts the choice back on the first tank: the next opening starts there.
void before_soft_key(Page&, int32_t code)
{
    if (code != CoreKeyCodeF3)
        return;
    LRGlobal& g = Frame::global();
    (void)g.SetQVRFieldValue(GUIF_TankSelection, EwNewStringInt(0));
    (void)g.ReadTankLevelParams(Frame::device().CurrentTankIndex);
}

// F4: the inventory triggers of the tank worked on, selected for them.
void open_triggers(Page&)
{
    LRGlobal& g = Frame::global();
    (void)g.SetQVRFieldValue(QVRF_TankIndex, Frame::device().CurrentTankIndex);
    XPtr<Core::Group> screen = Application::ScreenTable::New(No::InventoryTriggerSetup);
    if (screen)
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// F5: the tank worked on becomes the delivery tank (the calibration run of
// the analog setups learns the delivery tank's table), then the analog setup
// of the sensor's input opens over this page: the I/O board's after reading
// its port, or a sensor board's after making that board the active one and
// reading the input. When the register refuses the delivery tank nothing
// opens: a calibration run would learn another tank's table.
void open_sensor_setup(Page&)
{
    const int32_t board = Frame::FieldNumber(QVRF_TankAnalogPortBoard);
    if (board == kNoBoard)
        return;
    if (Frame::global().SetQVRFieldValue(QVRF_DeliveryTank, Frame::device().CurrentTankIndex) != 0)
        return;
    OpenChosenAnalogSetup(board, Frame::FieldNumber(GUIF_TankLevelSensorSelection), kTankSensorMark,
                          No::AnalogInputSetup);
}

// ---- The definition ----

Definition tank_setup()
{
    Definition d;
    d.heading = &QVRStringsTankSetup;
    d.headingBox = {280, 9, 517, 42};
    d.closeLabel = &QVRStringsCloseButton;
    d.rows.assign(R::kCount, BlankRow());
    d.rows[R::kNumberOfTanks] = field_row(QVRF_NumberOfTanks, ValueFrom::FieldValue);
    Row choice = BothRow(GUIF_TankSelection, ValueFrom::OptionText);
    choice.label = LabelFrom::Fixed;
    choice.text = &QVRStringsSelectTank;
    d.rows[R::kTankChoice] = choice;
    d.rows[R::kName] = field_row(QVRF_TankName, ValueFrom::FieldValue);
    d.rows[R::kCapacity] = field_row(QVRF_TankCapacity, ValueFrom::FieldValue, QVRF_VolumeUOM);
    d.rows[R::kPresentation] = field_row(QVRF_TankDataPresentation, ValueFrom::OptionText);
    d.rows[R::kDecimals] = field_row(QVRF_InventoryDecimals, ValueFrom::OptionText);
    d.rows[R::kInputMethod] = field_row(QVRF_TankInputMethod, ValueFrom::OptionText);
    d.rows[R::kLevelSensor] = OwnRow(QVRF_TankAnalogPortBoard, 0, fill_level_sensor, DrawnBy::Both);
    d.f4 = {&QVRStringsTriggerSetup, tanks_shown, open_triggers};
    d.f5 = {&QVRStringsSensorSetup, sensor_setup_shown, open_sensor_setup};
    d.rowShown = row_shown;
    d.onActivated = on_activated;
    d.onLanded = on_landed;
    d.beforeSoftKey = before_soft_key;
    return d;
}

}  // namespace

const Definition& TankSetupDefinition()
{
    static const Definition d = tank_setup();
    return d;
}

TankSetupScreen::TankSetupScreen()
    : Page(TankSetupDefinition())
{ }

TankSetupScreen::~TankSetupScreen() = default;

void RegisterTankSetup()
{
    using Application::ScreenTable::Register;
    (void)Application::ScreenTable::RegisterUnnumbered<TankSetupScreen>(No::TankSetupScreenAfter);
    (void)Register<InventoryTriggerSetup>(No::InventoryTriggerSetup);
    RegisterDefinition(TankSetupDefinition());
    RegisterDefinition(InventoryTriggerDefinition());
}

}  // namespace Screens
