// The composers of the composite list rows (composite_rows.h). A row that
// writes its value text marks it written, so that the unit follows it once.
#include "gui/global/composite_rows.h"

#include <initializer_list>
#include <iterator>
#include <utility>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_table.h"
#include "gui/global/field_texts.h"
#include "gui/global/field_views.h"
#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using FieldObject = QVRFields::QVRField;
using Part = CompositeRow::Part;
using ReturnInfo = XPtr<QVRFields::QVRReturnInfo>;

// Bits of the loaded service's port settings: the settings that apply to it.
constexpr int32_t kBaudApplies = 1;
constexpr int32_t kTimeoutApplies = 2;
constexpr int32_t kRetriesApplies = 4;
constexpr int32_t kWifiPortApplies = 8;

// An option index at or past this names no option.
constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;
// The tank-inventory service: a threshold on its input is a volume.
constexpr int32_t kTankInventoryService = 11;
// The opener mark of the differential-pressure and pump-control setups.
constexpr int32_t kDPOpenerMark = 23;
// The last entries of the service-name and output-name tables.
constexpr int32_t kLastService = 16;
constexpr int32_t kLastIOOutput = 5;
constexpr int32_t kLastSensorOutput = 3;
// The output boards of a trigger.
constexpr int32_t kIOBoard = 1;
constexpr int32_t kSensorBoard = 2;
// The first WiFi and the first Ethernet port.
constexpr int32_t kFirstWifiPort = 6;
constexpr int32_t kFirstEthernetPort = 8;
// The rows of the sensor board's analog inputs 0-5 on their page.
constexpr int32_t kFirstAnalogNameRow = 6;
constexpr int32_t kSensorAnalogInputs = 6;

const XString& value_of(LRGlobal& g, int32_t n)
{
    static const XString none;
    const FieldObject* field = g.GetQVRField(n);
    return field ? field->FieldValue : none;
}

int32_t index_of(LRGlobal& g, int32_t n) { return g.StringToInt32(value_of(g, n)); }

// The number written at a place of a label (positions from 0).
int32_t number_at(LRGlobal& g, const XString& label, int32_t position, int32_t length)
{
    return g.StringToInt32(EwStringMiddle(label, position, length));
}

// Whether the register took the selection of an element: a successful write
// of an index field leaves its text in the field object.
bool selected(LRGlobal& g, int32_t indexField, const XString& element)
{
    return EwCompString(value_of(g, indexField), element) == 0;
}

// The singular quantity unit after a money-per-unit field's name: empty for
// other fields and for a unit index past field 38's offered units.
XString per_unit_name(LRGlobal& g, int32_t f)
{
    if (!TraitsOf(f).Has(FieldFlag::PricePerUnit))
        return XString();
    const FieldObject* units = g.GetQVRField(QVRF_VolumeUOM);
    const int32_t u = index_of(g, QVRF_VolumeUOM);
    if (!units || u < 0 || u >= units->ActiveListSize || u >= int32_t(g.SingularUnitOfMeasureListItems.size()))
        return XString();
    return g.SingularUnitOfMeasureListItems[size_t(u)];
}

void show_value(CompositeRow& row, const XString& text)
{
    row.Show(Part::Value, text);
    row.MarkValueWritten();
}

// The option text of a list field at an index below kNoOption (the option
// list itself gives an empty text past its end).
const XString& option_text(LRGlobal& g, int32_t n, int32_t index)
{
    static const XString none;
    const FieldObject* field = g.GetQVRField(n);
    return field ? field->ListItems[index] : none;
}

bool is_option(int32_t index) { return index >= 0 && index < kNoOption; }

// ---- The trigger rows ----

struct TriggerRow {
    int32_t field;
    // The row's item number less this is the trigger's index.
    int32_t firstItem;
    // The index field that selects the trigger.
    int32_t indexField;
    // The trigger's own fields: activation, threshold, action, output board
    // and output.
    int32_t activation;
    int32_t threshold;
    int32_t action;
    int32_t board;
    int32_t output;
    // The unit of the threshold and whose option list names it.
    int32_t unit;
    int32_t unitTexts;
    // The input's service (-1: none): on a tank-inventory input the
    // threshold is a volume, in the unit of field 38.
    int32_t service;
};

// clang-format off
constexpr TriggerRow kTriggerRows[] = {
    {GUIF_PsuedoAnalogTrigger,    3, QVRF_AnalogTriggerIX,
     QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerThreshold, QVRF_AnalogTriggerAction, QVRF_AnalogTriggerDOUTBoard,
     QVRF_AnalogTriggerDOUT, QVRF_AnalogPortUOM, QVRF_AnalogPortUOM, QVRF_AnalogPortService},
    // The sensor board's units are the I/O board's texts.
    {GUIF_PsuedoSDXAnalogTrigger, 3, QVRF_SDXAnalogTriggerIX,
     QVRF_SDXAnalogTriggerActivate, QVRF_SDXAnalogTriggerThreshold, QVRF_SDXAnalogTriggerAction,
     QVRF_SDXAnalogTriggerDOUTBoard, QVRF_SDXAnalogTriggerDOUT, QVRF_SDXAnalogPortUOM, QVRF_AnalogPortUOM,
     QVRF_SDXAnalogPortService},
    {GUIF_PsuedoInventoryTrigger, 2, QVRF_InventoryTriggerIX,
     QVRF_InventoryTriggerActivate, QVRF_InventoryTriggerThreshold, QVRF_InventoryTriggerAction,
     QVRF_InventoryTriggerDOUTBoard, QVRF_InventoryTriggerDOUT, QVRF_VolumeUOM, QVRF_VolumeUOM, -1},
};
// clang-format on

const TriggerRow* trigger_row(int32_t n)
{
    for (const TriggerRow& row : kTriggerRows)
        if (row.field == n)
            return &row;
    return nullptr;
}

// ---- The digital rows ----

// The rows of the digital inputs and outputs of both boards: the row shows
// its option only when the characters of its label at `at` (`length` of
// them) are the number of the I/O selected now.
struct DigitalRow {
    int32_t field;
    uint8_t at;
    uint8_t length;
    XString DeviceClass::*current;
    int32_t offset;
};
const DigitalRow kDigitalRows[] = {
    {QVRF_DigitalInput, 4, 1, &DeviceClass::CurrentInput, 1},
    {QVRF_DigitalOutput, 5, 1, &DeviceClass::CurrentOutput, 1},
    {QVRF_SolenoidOutput, 1, 1, &DeviceClass::CurrentSolenoid, 1},
    {QVRF_SDXDigitalInput, 4, 2, &DeviceClass::CurrentSDXInput, 11},
    {QVRF_SDXDigitalOutput, 5, 2, &DeviceClass::CurrentSDXOutput, 11},
    {QVRF_SDXSolenoidOutput, 1, 1, &DeviceClass::CurrentSDXSolenoid, 5},
};

}  // namespace

// ---- Indexed lines: the line number is in the label's first one or two
// characters (a label of two or three characters), counted from 1.
bool ComposeIndexedLine(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const XString label = row.Shown(Part::Label);
    const int32_t length = EwGetStringLength(label);
    int32_t k = 0;
    if (length == 2)
        k = number_at(g, label, 0, 1) - 1;
    else if (length == 3 && n == QVRF_TicketHeader)
        k = number_at(g, label, 0, 2) - 1;
    // A label that numbers no line (0) shows none rather than the line of an
    // index wrapped round; so does a line the register will not select.
    XString line;
    if (k >= 0 && k <= 255) {
        const int32_t indexField = n == QVRF_TicketHeader ? QVRF_HeaderIX
            : n == QVRF_TicketFooter                      ? QVRF_FooterIX
                                                          : QVRF_DeliveryPromptIX;
        line = g.TextAt(indexField, EwNewStringInt(k), n);
    }
    show_value(row, line);
    return true;
}

// ---- Slot pairs: the field each slot holds, by its name.
bool ComposeSlotPair(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const XString label = row.Shown(Part::LeftLabel);
    int32_t left = 0;
    int32_t right = 0;
    if (n == QVRF_ProfileHomeField) {
        // Rows 1-6: slots 0-5 on the left, 6-11 on the right.
        left = number_at(g, label, 0, 1) - 1;
        right = left + 6;
    } else {
        // Rows 1-12: slots 0-11 on the left, 12-23 on the right.
        const int32_t length = EwGetStringLength(label);
        left = length == 2 ? number_at(g, label, 0, 1) - 1 : length == 3 ? number_at(g, label, 0, 2) - 1 : 0;
        right = left + 12;
    }
    for (auto [slot, name] : {std::pair{left, Part::LeftFieldName}, std::pair{right, Part::RightFieldName}}) {
        // A label that numbers no slot reads none.
        if (slot < 0)
            continue;
        ReturnInfo held = g.ReadAt(n == QVRF_ProfileHomeField ? QVRF_ProfileHomeFieldIX : QVRF_ProfileSetupFieldIX,
                                   EwNewStringInt(slot), n);
        if (held->ReturnCode != 0)
            continue;
        int32_t f = g.StringToInt32(held->FieldValue);
        if (n == QVRF_ProfileSetupField)
            f = int32_t(uint16_t(f));
        const FieldObject* shown = InFieldRanges(f) ? g.GetQVRField(f) : nullptr;
        row.Show(name, shown ? PerUnitLabel(*shown, per_unit_name(g, f)) : XString());
    }
    return true;
}

// ---- Linearization pairs: rows 1-8 show points 0-7 on the left and 8-15 on
// the right, the flow rate as the header, the error as the value.
bool ComposeLinearization(CompositeRow& row, int32_t)
{
    LRGlobal& g = global();
    const int32_t line = number_at(g, row.Shown(Part::LeftLabel), 1, 1);
    struct Half {
        int32_t point;
        Part header;
        Part value;
    };
    for (const Half& half :
         {Half{line - 1, Part::LeftHeader, Part::LeftValue}, Half{line + 7, Part::RightHeader, Part::RightValue}}) {
        if (half.point < 0)
            continue;
        constexpr int32_t fields[] = {QVRF_LinearizationFlowRate, QVRF_LinearizationError};
        ReturnInfo read[2];
        if (g.ReadAt(QVRF_LinearPoint, EwNewStringInt(half.point), fields, read) != 0)
            continue;
        if (read[0]->ReturnCode == 0)
            row.Store(half.header, read[0]->FieldValue);
        if (read[1]->ReturnCode == 0)
            row.Store(half.value, read[1]->FieldValue);
    }
    return true;
}

// ---- The levels of a transfer's two tanks, each read through its tank.
bool ComposeTransferLevel(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const XString tank = value_of(g, n == GUIF_FromInventoryLevel ? GUIF_FromTankSelection : GUIF_ToTankSelection);
    if (tank.empty())
        return true;
    ReturnInfo level = g.ReadAt(QVRF_TankIndex, tank, QVRF_TankInventory);
    if (level->ReturnCode != 0)
        return true;
    if (FieldObject* own = g.GetQVRField(n))
        own->OnSetFieldValue(level->FieldValue);
    show_value(row, level->FieldValue);
    return true;
}

// ---- Port rows: the port the screen has loaded, in split columns.
bool ComposePort(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const XString label = row.Shown(Part::LeftLabel);
    const XString& current = device().CurrentPortNumber;
    XString port;
    switch (n) {
    case GUIF_PsuedoServices:
        // COM0-COM4: the digit after "COM".
        if (!current.empty() && EwCompString(EwStringMiddle(label, 3, 1), current) == 0)
            port = current;
        break;
    case GUIF_PsuedoWifiServices:
    case GUIF_PsuedoEthernetServices: {
        const int32_t first = n == GUIF_PsuedoWifiServices ? kFirstWifiPort : kFirstEthernetPort;
        const int32_t p = number_at(g, label, n == GUIF_PsuedoWifiServices ? 2 : 3, 1) + first;
        if (!current.empty() && p == g.StringToInt32(current))
            port = EwNewStringInt(p);
        break;
    }
    default: port = EwLoadString(BluetoothPortText); break;
    }
    // A port that is not the current one is left as it was, and so is one
    // the register will not select or whose service it cannot read: the port
    // fields would describe another port.
    if (port.empty() || g.SetQVRFieldValue(QVRF_PortNumber, port) != 0
        || g.GetQVRFieldValue(QVRF_Service)->ReturnCode != 0)
        return true;
    g.ReadPortParams(port);
    const int32_t settings = index_of(g, QVRF_ServicePortSettings);
    row.Show(Part::LeftHeader, value_of(g, QVRF_ServiceName));
    row.Show(Part::RightHeader, (settings & kTimeoutApplies) ? value_of(g, QVRF_Timeout) : XString());
    row.Show(Part::RightValue, (settings & kRetriesApplies) ? value_of(g, QVRF_Retries) : XString());
    if (n == GUIF_PsuedoServices) {
        const FieldObject* baud = g.GetQVRField(QVRF_Baud);
        const int32_t b = index_of(g, QVRF_Baud);
        if (!(settings & kBaudApplies))
            row.Show(Part::RightLabel, XString());
        else if (baud && b >= 0 && b < baud->ActiveListSize)
            row.Show(Part::RightLabel, baud->ListItems[b]);
        const FieldObject* type = g.GetQVRField(QVRF_Type);
        const int32_t t = index_of(g, QVRF_Type);
        if (type && t >= 0 && t < type->ActiveListSize)
            row.Show(Part::LeftValue, type->ListItems[t]);
    } else if (n != GUIF_PsuedoBluetoothServices) {
        row.Show(Part::LeftValue, (settings & kWifiPortApplies) ? value_of(g, QVRF_WiFiPort) : XString());
    }
    show_value(row, XString());
    row.Show(Part::Header, XString());
    return true;
}

// ---- Analog service rows: the name of the input's service. A service past
// the names keeps the text.
bool ComposeAnalogService(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    // Opened as the differential-pressure sensor's input: the sensor type is
    // that, whatever the input's service.
    if (device().AnalogOpenerMark == kDPOpenerMark) {
        show_value(row, EwLoadString(DPSensorServiceText));
        return true;
    }
    const int32_t s =
        index_of(g, n == GUIF_PsuedoAnalogServiceType ? QVRF_AnalogPortService : QVRF_SDXAnalogPortService);
    if (index_of(g, n) <= kLastService && s >= 0 && s <= kLastService)
        show_value(row, g.ServiceNameListItems[size_t(s)]);
    return true;
}

// ---- Sensor-board analog input names: rows 6-11 show the names of inputs
// 0-5, each row its own, read through its input; a row elsewhere (the name
// row of an input's setup) shows the input selected now.
bool ComposeSensorPortName(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const int32_t input = row.ItemNumber() - kFirstAnalogNameRow;
    const bool own = input >= 0 && input < kSensorAnalogInputs;
    ReturnInfo name = own ? g.ReadAt(QVRF_SDXAnalogPortIX, EwNewStringInt(input), n) : g.GetQVRFieldValue(n);
    if (name->ReturnCode != 0)
        return true;
    if (FieldObject* copy = g.GetQVRField(n))
        copy->OnSetFieldValue(name->FieldValue);
    show_value(row, name->FieldValue);
    return true;
}

// ---- Services rows: the row of the service opened for editing reads it
// again and shows its activation; the plain value and header stay empty. A
// service the register refuses to select (or an activation past the offered
// options) leaves the row as it was.
bool ComposeServiceActivation(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    row.Show(Part::Value, XString());
    row.Show(Part::Header, XString());
    const int32_t service = row.RowService();
    const XString current = device().CurrentService;
    if (service < 0 || current.empty() || g.StringToInt32(current) != service)
        return true;
    const XString text = EwNewStringInt(service);
    g.ReadServiceParams(text);
    if (!selected(g, QVRF_ServiceIX, text))
        return true;
    const FieldObject* activated = g.GetQVRField(n);
    const int32_t a = index_of(g, n);
    if (activated && a >= 0 && a < activated->ActiveListSize && a < kNoOption)
        row.Store(Part::RightValue, activated->ListItems[a]);
    return true;
}

// ---- Trigger rows: one trigger per row, by item number, read through its
// index so that the trigger the page edits stays selected.
bool ComposeTrigger(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const TriggerRow* trigger = trigger_row(n);
    if (!trigger)
        return false;
    const int32_t k = row.ItemNumber() - trigger->firstItem;
    if (k < 0)
        return true;
    const int32_t fields[] = {trigger->activation, trigger->threshold, trigger->action, trigger->board,
                              trigger->output};
    ReturnInfo read[std::size(fields)];
    if (g.ReadAt(trigger->indexField, EwNewStringInt(k), fields, read) != 0)
        return true;
    // A setting that cannot be read is no option.
    auto index = [&](size_t i) { return read[i]->ReturnCode == 0 ? g.StringToInt32(read[i]->FieldValue) : -1; };

    const int32_t a = index(0);
    if (is_option(a))
        row.Show(Part::LeftLabel, option_text(g, trigger->activation, a));
    if (a == 0) {
        // Off: only the activation shows.
        row.Show(Part::LeftHeader, XString());
        row.Show(Part::RightLabel, XString());
        row.Show(Part::RightValue, XString());
        return true;
    }
    const bool volume = trigger->service >= 0 && index_of(g, trigger->service) == kTankInventoryService;
    const int32_t unit = volume ? QVRF_VolumeUOM : trigger->unit;
    XString threshold = read[1]->FieldValue;
    if (const int32_t u = index_of(g, unit); is_option(u))
        threshold += EwLoadString(UnitSeparatorText) + option_text(g, volume ? QVRF_VolumeUOM : trigger->unitTexts, u);
    row.Show(Part::LeftHeader, threshold);
    if (const int32_t action = index(2); is_option(action))
        row.Show(Part::RightLabel, option_text(g, trigger->action, action));
    if (const int32_t b = index(3); is_option(b)) {
        XString output = option_text(g, trigger->board, b);
        const int32_t o = index(4);
        if (b == kIOBoard && o >= 0 && o <= kLastIOOutput)
            output += EwLoadString(NameSeparatorText) + g.AnalogOutputListItems[size_t(o)];
        else if (b == kSensorBoard && o >= 0 && o <= kLastSensorOutput)
            output += EwLoadString(NameSeparatorText) + g.SXBAnalogOutputListItems[size_t(o)];
        row.Show(Part::RightValue, output);
    }
    return true;
}

// ---- Digital rows: the option of the input or output selected now, on its
// own row only.
bool ComposeDigitalIO(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const FieldObject* field = g.GetQVRField(n);
    if (!field)
        return false;
    for (const DigitalRow& digital : kDigitalRows) {
        if (n != digital.field)
            continue;
        const uint32_t i = uint32_t(g.StringToInt32(field->FieldValue));
        const XString label = row.Shown(Part::Label);
        const XString current = EwNewStringInt(g.StringToInt32(device().*digital.current) + digital.offset);
        if (i < uint32_t(field->ListSize) && label.size() >= size_t(digital.at) + digital.length
            && label.substr(digital.at, digital.length) == current)
            show_value(row, field->ListItems[int32_t(i)]);
        return true;
    }
    return false;
}

// ---- The meter's I/O board (the object of a number the catalogue leaves
// unused) and the board's name.
bool ComposeMeterAndBoard(CompositeRow& row, int32_t)
{
    show_value(row,
               device().QVRF_ActiveIOBoard_EW.FieldValue + EwLoadString(NameSeparatorText)
                   + value_of(global(), QVRF_BoardName));
    return true;
}

// ---- The field the split display shows, by its label (a price per unit
// with the unit's name).
bool ComposeSplitScreenField(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    const int32_t shown = index_of(g, n);
    const FieldObject* other = InFieldRanges(shown) ? g.GetQVRField(shown) : nullptr;
    show_value(row, other ? PerUnitLabel(*other, per_unit_name(g, shown)) : EwGetVariantOfString(QVRStringsNone));
    return true;
}

// ---- The I/O board's hardware revision, read anew: a letter from revision
// J on, a fixed text before.
bool ComposeBoardRevision(CompositeRow& row, int32_t n)
{
    LRGlobal& g = global();
    FieldObject* field = g.GetQVRField(n);
    if (!field)
        return false;
    ReturnInfo read = g.GetQVRFieldValue(n);
    if (read->ReturnCode == 0)
        field->FieldValue = read->FieldValue;
    if (device().IsBoardRevJOrHigher)
        show_value(row, XString(1, char16_t(g.StringToInt32(field->FieldValue))));
    else
        show_value(row, EwLoadString(OldBoardRevisionText));
    return true;
}

}  // namespace Application
