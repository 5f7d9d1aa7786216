// The analog input setups (gui/screens/io_setup/analog_setups.h): one
// definition for both boards, the rows that follow the input's service, the
// refresh at each focus gain, the trigger setup on F4, the calibration run on
// F5 and the reshape switch the soft keys put back.
//
// Rows: 0 the service (its name), 1 the input's name, 2 its unit, 4-5 the
// reading range, 6-7 the actions outside it, 8-9 the values its ends stand
// for, 11 the error threshold, 12 the trigger delay, 13 the logging
// frequency, 15 the strapping-table reshape switch; the rest blank. What a
// row binds, what its label says and whether it is shown depend on the
// service the port read found, so the focus refresh reads the port and then
// loads every row again: the rows are computed, never patched. The rows'
// own rendering shows the values.
//
// The strapping-table learning: F5 starts a delivery without the
// delivery-tank step and, only when the register accepted it, arms both the
// GUI's and the register's learning flag; the register's flag ends with the
// delivery (delivery supervision), the GUI's when this page finds no delivery
// open on its return.
//
// GUI thread only; the page keeps no state of its own: each hook finds its
// board's data through the definition it runs (also while the page is still
// being made).
#include "gui/screens/io_setup/analog_setups.h"

#include "delivery/field_devices/tank_inventory.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/io_setup/io_pages.h"
#include "gui/screens/io_setup/io_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
using Application::LRGlobal;
namespace R = AnalogSetupRows;

// The services the rows look at.
constexpr int32_t kNoService = 0;
constexpr int32_t kTankInventory = 11;
// The opener mark the water-sensor and tank setups leave (the differential-
// pressure setups leave 23).
constexpr int32_t kPlainOpenerMark = 0;
// The first and last rows whose selection names an analog trigger (the row
// less the first is the trigger).
constexpr int32_t kFirstTriggerRow = 3;
constexpr int32_t kLastTriggerRow = 6;

// The reshape switch: 0 Yes (reshape now), 1 No.
constexpr int32_t kReshapeYes = 0;
const XString kReshapeNo = u"1";

// What differs between the setups: the fields of the board's input, how its
// port is read, the trigger setup F4 opens, and the options.
struct Input {
    int16_t number;
    const XStringConstant* heading;
    int16_t triggerSetup;
    int32_t serviceType;
    int32_t service;
    int32_t name;
    int32_t unit;
    int32_t minReading;
    int32_t maxReading;
    int32_t actionBelow;
    int32_t actionAbove;
    int32_t valueAtMin;
    int32_t valueAtMax;
    int32_t errorThreshold;
    int32_t triggerDelay;
    void (*readPort)();
    // The soft keys put the reshape switch back to No (while it is Yes).
    bool reshapeBackToNo;
    // Close selects again the sensor board remembered before the opener
    // selected this one.
    bool closeSelectsRememberedBoard;
    // The trigger-delay and logging rows follow the service only when the
    // opener mark is the plain one; otherwise they stay as the list loads
    // them (no delay row, the logging row).
    bool usageRowsNeedPlainMark;
    // The differential-pressure sensor's setup of the I/O board's input
    // leaves out the name row, the trigger setup and the tank functions (the
    // reshape row, the calibration run), and a delivery that opens closes it
    // in calibration mode too.
    bool nameRow = true;
    bool offersTriggerSetup = true;
    bool tankFunctions = true;
};

void read_io_port() { Frame::global().ReadAnalogPortParams(); }

void read_sensor_port() { Frame::global().ReadSXBAnalogPortParams(Frame::device().CurrentSDXAnalogInput); }

// clang-format off
const Input kIOInput{Application::ScreenNo::AnalogInputSetup, &QVRStringsAnalogInputSetup,
    Application::ScreenNo::AnalogTriggerSetup, GUIF_PsuedoAnalogServiceType, QVRF_AnalogPortService, QVRF_AnalogPortName,
    QVRF_AnalogPortUOM, QVRF_AnalogMinReading, QVRF_AnalogMaxReading, QVRF_AnalogActionBelow4mA,
    QVRF_AnalogActionAbove20mA, QVRF_AnalogPortValueAt4mA, QVRF_AnalogPortValueAt20mA, QVRF_ErrorThreshold,
    QVRF_AnalogTriggerDelay, read_io_port,
    /*reshapeBackToNo=*/true, /*closeSelectsRememberedBoard=*/false, /*usageRowsNeedPlainMark=*/false};
const Input kSensorInput{Application::ScreenNo::SDXAnalogInputSetup, &QVRStringsAnalogSXBInputSetup,
    Application::ScreenNo::SDXAnalogTriggerSetup, GUIF_PsuedoSDXAnalogServiceType, QVRF_SDXAnalogPortService,
    QVRF_SDXAnalogPortName, QVRF_SDXAnalogPortUOM, QVRF_SDXAnalogMinReading, QVRF_SDXAnalogMaxReading,
    QVRF_SDXAnalogActionBelow4mA, QVRF_SDXAnalogActionAbove20mA, QVRF_SDXAnalogPortValueAt4mA,
    QVRF_SDXAnalogPortValueAt20mA, QVRF_SDXAnalogErrorThreshold, QVRF_SDXAnalogTriggerDelay, read_sensor_port,
    /*reshapeBackToNo=*/false, /*closeSelectsRememberedBoard=*/true, /*usageRowsNeedPlainMark=*/true};
const Input kDPInput = [] {
    Input in = kIOInput;
    in.number = Application::ScreenNo::dPAnalogInputSetup;
    in.usageRowsNeedPlainMark = true;
    in.nameRow = false;
    in.offersTriggerSetup = false;
    in.tankFunctions = false;
    return in;
}();
// clang-format on

const Input& input_of(const Page& page)
{
    const int16_t number = page.Def().number;
    return number == kSensorInput.number ? kSensorInput : number == kDPInput.number ? kDPInput : kIOInput;
}

XString label_of(int32_t field)
{
    const QVRFields::QVRField* object = Frame::global().GetQVRField(field);
    return object ? object->FieldLabel : XString();
}

int32_t service(const Page& page) { return IOPages::FieldNumber(input_of(page).service); }

bool tank_level(const Page& page) { return service(page) == kTankInventory; }

bool calibration_mode() { return (Frame::device().DeliveryStatus & REG_CALIBRATION_MODE) != 0; }

// Whether rows 12 and 13 follow the service now.
bool usage_rows_follow_service(const Page& page)
{
    return !input_of(page).usageRowsNeedPlainMark || Frame::device().AnalogOpenerMark == kPlainOpenerMark;
}

// ---- Rows ----

// A row bound afresh: the text it showed before goes, so that a value the
// rendering cannot name (an option past the list) shows nothing.
void bind(Widgets::LRListItem& row, int32_t field)
{
    row.ValueText.OnSetString(XString());
    row.OnSetFieldNum(field);
}

// Row 0: the service's name, which the row renders from the service field.
void fill_service(Page&, Widgets::LRListItem& row, const Row& def)
{
    bind(row, def.field);
    row.OnSetLabel(label_of(def.field));
}

// Row 2: the port's unit, or the volume unit for a tank's level, under the
// port unit's label.
void fill_unit(Page& page, Widgets::LRListItem& row, const Row& def)
{
    bind(row, tank_level(page) ? QVRF_VolumeUOM : def.field);
    row.OnSetLabel(label_of(def.field));
}

// The end of the reading range a row of the actions or values names.
int32_t reading_of(const Input& in, int32_t field)
{
    return field == in.actionBelow || field == in.valueAtMin ? in.minReading : in.maxReading;
}

// Rows 6 and 7: the action when the current leaves the range at that end.
void fill_action(Page& page, Widgets::LRListItem& row, const Row& def)
{
    const Input& in = input_of(page);
    const XStringConstant& lead =
        def.field == in.actionBelow ? QVRStringsAnalogActionBelowLabel : QVRStringsAnalogActionAboveLabel;
    bind(row, def.field);
    row.OnSetLabel(EwGetVariantOfString(lead) + IOPages::FieldText(reading_of(in, def.field))
                   + EwGetVariantOfString(QVRStringsAnalogCurrentUnit));
}

// Rows 8 and 9: the value the range's end stands for, in the port's unit
// or, for a tank's level, the volume unit.
void fill_value_at(Page& page, Widgets::LRListItem& row, const Row& def)
{
    const Input& in = input_of(page);
    bind(row, def.field);
    row.OnSetLabel(IOPages::FieldText(reading_of(in, def.field)) + EwGetVariantOfString(QVRStringsAnalogValueAtLabel));
    row.OnSetUnitOfMeasureField(tank_level(page) ? QVRF_VolumeUOM : in.unit);
}

Row own(int32_t field, void (*fill)(Page&, Widgets::LRListItem&, const Row&)) { return OwnRow(field, 0, fill); }

Row labelled(int32_t field, ValueFrom value = ValueFrom::FieldValue, DrawnBy part = DrawnBy::LR)
{
    Row r = part == DrawnBy::Both ? BothRow(field, value) : LRRow(field, value);
    r.label = LabelFrom::FieldLabel;
    return r;
}

std::vector<Row> rows_of(const Input& in)
{
    Row name = NLRRow(in.name);
    name.label = LabelFrom::Fixed;
    name.text = &QVRStringsName;
    std::vector<Row> rows(R::kCount, BlankRow());
    rows[R::kService] = own(in.serviceType, fill_service);
    if (in.nameRow)
        rows[R::kName] = name;
    rows[R::kUnit] = own(in.unit, fill_unit);
    rows[R::kMinReading] = labelled(in.minReading);
    rows[R::kMaxReading] = labelled(in.maxReading);
    rows[R::kActionBelow] = own(in.actionBelow, fill_action);
    rows[R::kActionAbove] = own(in.actionAbove, fill_action);
    rows[R::kValueAtMin] = own(in.valueAtMin, fill_value_at);
    rows[R::kValueAtMax] = own(in.valueAtMax, fill_value_at);
    rows[R::kErrorThreshold] = labelled(in.errorThreshold);
    rows[R::kTriggerDelay] = labelled(in.triggerDelay);
    // The logging frequency is no weights-and-measures field: whichever part
    // draws it, it is filled the same way.
    rows[R::kLogging] = labelled(QVRF_FeatureLoggingFrequency, ValueFrom::FieldValue, DrawnBy::Both);
    rows[R::kReshape] = labelled(QVRF_ReshapeStrappingTable, ValueFrom::OptionText);
    return rows;
}

bool row_shown(Page& page, int32_t item)
{
    const Input& in = input_of(page);
    const bool tank = tank_level(page);
    switch (item) {
    case R::kActionBelow: return Frame::global().IsFieldLegallyRelevant(in.actionBelow);
    case R::kActionAbove: return Frame::global().IsFieldLegallyRelevant(in.actionAbove);
    // Loaded without the plain opener mark, the delay row stays blank and
    // the logging row shown, whatever the service.
    case R::kTriggerDelay: return usage_rows_follow_service(page) && !tank;
    case R::kLogging: return !usage_rows_follow_service(page) || !tank;
    case R::kReshape: return tank && in.tankFunctions;
    default: return true;
    }
}

// ---- Keys ----

bool trigger_setup_shown(Page& page) { return !tank_level(page); }

bool calibration_run_shown(Page& page) { return calibration_mode() && tank_level(page); }

// F5's cell is lit only while its key is offered.
void show_run_key(Page& page) { page.LR.KeyBackgrounds[4].OnSetVisible(page.LR.Buttons[4].OnGetVisible()); }

void open_trigger_setup(Page& page)
{
    LRGlobal& g = Frame::global();
    XPtr<Core::Group> triggers = Application::ScreenTable::New(input_of(page).triggerSetup);
    if (triggers)
        (void)g.LoadNewScreen(g.GetRootScreen(), triggers.get());
}

// F5: a delivery begun without the delivery-tank step; the register learns
// the delivery tank's strapping table from it only when it began. A refused
// start shows its error (the start does) and leaves nothing armed.
void run_calibration(Page&)
{
    const bool started = Frame::global().BeginDelivery(false) == 0;
    Frame::device().UpdateStrapTable = started;
    ::UpdateStrapTable = started;
}

// Before a soft key acts: the reshape switch goes back to No, written only
// while it is Yes, since every write of it counts as a change of the
// weights-and-measures configuration; and Close of a sensor board's input
// selects the board remembered before, before the page below reads again.
void before_soft_key(Page& page, int32_t code)
{
    const Input& in = input_of(page);
    LRGlobal& g = Frame::global();
    if (in.reshapeBackToNo) {
        XPtr<QVRFields::QVRReturnInfo> reshape = g.GetQVRFieldValue(QVRF_ReshapeStrappingTable);
        if (reshape && reshape->ReturnCode == 0 && !reshape->FieldValue.empty()
            && g.StringToInt32(reshape->FieldValue) == kReshapeYes)
            (void)g.SetQVRFieldValue(QVRF_ReshapeStrappingTable, kReshapeNo);
    }
    if (code == CoreKeyCodeF3 && in.closeSelectsRememberedBoard)
        (void)g.SetQVRFieldValue(QVRF_ActiveSDXBoard, Frame::device().CurrentSondrixBoard);
    // Leaving: the name is free again before the page below takes the focus
    // back (this page itself is freed only at the end of the pass).
    if (code == CoreKeyCodeF1 || code == CoreKeyCodeF3)
        page.ReleaseReadOnly(in.name);
}

// Up and Down onto rows 3-6 name the trigger the trigger setup edits.
void on_landed(Page& page)
{
    const int32_t item = page.LR.VerticalList.OnGetSelectedItem();
    if (item >= kFirstTriggerRow && item <= kLastTriggerRow)
        Frame::device().OnSetCurrentAnalogTriggerIndex(EwNewStringInt(item - kFirstTriggerRow));
}

// ---- Focus ----

void on_focus(Page& page)
{
    const Input& in = input_of(page);
    LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    in.readPort();
    // An input without a service keeps its name until it has one.
    if (service(page) == kNoService)
        page.HoldReadOnly(in.name);
    else
        page.ReleaseReadOnly(in.name);
    Widgets::LRVerticalList& list = page.LR.VerticalList;
    list.InvalidateItems(0, list.OnGetNoOfItems() - 1);
    for (int32_t item = 0; item < list.OnGetNoOfItems(); ++item)
        if (Core::View* row = list.GetViewForItem(item))
            row->InvalidateViewState();
    // A row bound anew (the volume unit) is read with the others.
    (void)g.ActivateLRListScreen(&list);
    page.ShowPageKeys();
    if (in.tankFunctions)
        show_run_key(page);
    // Back from a calibration run however it ended: the run's status text
    // is not shown for a later one.
    if ((d.DeliveryStatus & REG_DELIVERY_ACTIVE) == 0)
        d.UpdateStrapTable = false;
}

Definition definition_of(const Input& in)
{
    Definition d;
    d.number = in.number;
    d.heading = in.heading;
    d.headingBox = {251, 10, 581, 43};
    d.rows = rows_of(in);
    d.closeLabel = &QVRStringsCloseButton;
    if (in.offersTriggerSetup)
        d.f4 = {&QVRStringsTriggerSetup, trigger_setup_shown, open_trigger_setup};
    if (in.tankFunctions)
        d.f5 = {&QVRStringsRunCalibrationButton, calibration_run_shown, run_calibration};
    d.rowShown = row_shown;
    d.onFocus = on_focus;
    if (in.tankFunctions)
        d.onSecurity = show_run_key;
    d.beforeSoftKey = before_soft_key;
    d.onLanded = on_landed;
    d.onDelivery = in.tankFunctions ? OnDeliveryOpen::CalibrationHandOver : OnDeliveryOpen::ReturnHome;
    return d;
}

// F5 in the start colour with its caption and marker in the reverse colour.
void paint_run_key(Page& page)
{
    page.LR.KeyBackgrounds[4].OnSetColor(EwGetVariantOf(QVRResources::ColorStartButton));
    page.LR.Buttons[4].OnSetColor(EwGetVariantOf(QVRResources::ColorReverseButtonText));
    page.LR.Lines[4].OnSetColor(EwGetVariantOf(QVRResources::ColorReverseButtonText));
    show_run_key(page);
}

}  // namespace

const Frame::Pages::Definition& AnalogInputDefinition()
{
    static const Definition d = definition_of(kIOInput);
    return d;
}

const Frame::Pages::Definition& SDXAnalogInputDefinition()
{
    static const Definition d = definition_of(kSensorInput);
    return d;
}

const Frame::Pages::Definition& dPAnalogInputDefinition()
{
    static const Definition d = definition_of(kDPInput);
    return d;
}

AnalogInputSetup::AnalogInputSetup()
    : Page(AnalogInputDefinition())
{
    paint_run_key(*this);
}

AnalogInputSetup::~AnalogInputSetup() = default;

SDXAnalogInputSetup::SDXAnalogInputSetup()
    : Page(SDXAnalogInputDefinition())
{
    paint_run_key(*this);
}

SDXAnalogInputSetup::~SDXAnalogInputSetup() = default;

dPAnalogInputSetup::dPAnalogInputSetup()
    : Page(dPAnalogInputDefinition())
{ }

dPAnalogInputSetup::~dPAnalogInputSetup() = default;

void RegisterAnalogSetups()
{
    using Application::ScreenTable::Register;
    (void)Register<AnalogInputSetup>(Application::ScreenNo::AnalogInputSetup);
    (void)Register<SDXAnalogInputSetup>(Application::ScreenNo::SDXAnalogInputSetup);
    (void)Register<dPAnalogInputSetup>(Application::ScreenNo::dPAnalogInputSetup);
    Frame::Pages::RegisterDefinition(AnalogInputDefinition());
    Frame::Pages::RegisterDefinition(SDXAnalogInputDefinition());
    Frame::Pages::RegisterDefinition(dPAnalogInputDefinition());
}

}  // namespace Screens
