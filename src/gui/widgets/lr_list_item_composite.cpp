// The composite rows of the legally relevant lists
// (gui/widgets/lr_list_item.h): rows that do not show their own field's
// value but
// - one element of an indexed table: a ticket header or footer line, the
//   name of a start or end prompt;
// - two slots of a table side by side: home-screen and delivery-setup
//   slots, linearization points;
// - a record the global object loads on request: a communication port, a
//   trigger, the level of a transfer's tank;
// - the service of an analog input, by name;
// - the name of one of the sensor board's analog inputs, by the row;
// - the activation of the service a services row stands for (its service
//   number, never its label, which is the name in the register's language).
//
// The element's position comes from the row itself: a digit of its label,
// or its item number. Loading a port, a trigger or a tank moves the
// register's selection (and the device object's pseudo fields) to it, so a
// row that renders shows the element it names or nothing new: a selection
// the register refuses leaves the row as it was, rather than show the
// element selected before under this row's label. The tank rows put the
// register's tank selection back on the tank the page works on. A row that
// writes its value text marks it written, so that the unit follows it once.
#include <initializer_list>
#include <utility>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/widgets/field_lookup.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/widget_texts.h"

namespace Widgets {

namespace {

using Application::LRGlobal;
using FieldObject = QVRFields::QVRField;

// Bits of the loaded service's port settings: the settings that apply to it.
constexpr int32_t kBaudApplies = 1;
constexpr int32_t kTimeoutApplies = 2;
constexpr int32_t kRetriesApplies = 4;
constexpr int32_t kWifiPortApplies = 8;

// An option index at or past this names no option.
constexpr int32_t kNoOption = 300;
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

using Application::device;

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
    if (!IsPricePerUnit(f))
        return XString();
    const FieldObject* units = g.GetQVRField(QVRF_VolumeUOM);
    const int32_t u = index_of(g, QVRF_VolumeUOM);
    if (!units || u < 0 || u >= units->ActiveListSize || u >= int32_t(g.SingularUnitOfMeasureListItems.size()))
        return XString();
    return g.SingularUnitOfMeasureListItems[size_t(u)];
}

// ---- The trigger rows ----

struct TriggerRow {
    int32_t field;
    // The row's item number less this is the trigger's index.
    int32_t firstItem;
    void (LRGlobal::*read)(const XString&);
    int32_t indexField;
    int32_t activation;
    int32_t threshold;
    int32_t unit;
    // Whose option list names the unit.
    int32_t unitTexts;
    int32_t action;
    int32_t board;
    int32_t output;
    // The input's service (-1: none): on a tank-inventory input the
    // threshold is a volume, in the unit of field 38.
    int32_t service;
};

// clang-format off
constexpr TriggerRow kTriggerRows[] = {
    {GUIF_PsuedoAnalogTrigger,    3, &LRGlobal::ReadAnalogTriggerParams,    QVRF_AnalogTriggerIX,
     QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerThreshold, QVRF_AnalogPortUOM, QVRF_AnalogPortUOM,
     QVRF_AnalogTriggerAction, QVRF_AnalogTriggerDOUTBoard, QVRF_AnalogTriggerDOUT, QVRF_AnalogPortService},
    // The sensor board's units are the I/O board's texts.
    {GUIF_PsuedoSDXAnalogTrigger, 3, &LRGlobal::ReadSXBAnalogTriggerParams, QVRF_SDXAnalogTriggerIX,
     QVRF_SDXAnalogTriggerActivate, QVRF_SDXAnalogTriggerThreshold, QVRF_SDXAnalogPortUOM, QVRF_AnalogPortUOM,
     QVRF_SDXAnalogTriggerAction, QVRF_SDXAnalogTriggerDOUTBoard, QVRF_SDXAnalogTriggerDOUT, QVRF_SDXAnalogPortService},
    {GUIF_PsuedoInventoryTrigger, 2, &LRGlobal::ReadInventoryTriggerParams, QVRF_InventoryTriggerIX,
     QVRF_InventoryTriggerActivate, QVRF_InventoryTriggerThreshold, QVRF_VolumeUOM, QVRF_VolumeUOM,
     QVRF_InventoryTriggerAction, QVRF_InventoryTriggerDOUTBoard, QVRF_InventoryTriggerDOUT, -1},
};
// clang-format on

const TriggerRow* trigger_row(int32_t n)
{
    for (const TriggerRow& row : kTriggerRows)
        if (row.field == n)
            return &row;
    return nullptr;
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

}  // namespace

bool LRListItem::renderComposite(int32_t n)
{
    LRGlobal& g = *EwGetAutoObject<LRGlobal>();

    switch (n) {
    // ---- Indexed lines: the line number is in the label's first one or
    // two characters (a label of two or three characters), counted from 1.
    case QVRF_TicketHeader:
    case QVRF_TicketFooter:
    case QVRF_DeliveryPromptName:
    case QVRF_EndDeliveryPromptName: {
        const XString label = LabelText.OnGetString();
        const int32_t length = EwGetStringLength(label);
        int32_t k = 0;
        if (length == 2)
            k = number_at(g, label, 0, 1) - 1;
        else if (length == 3 && n == QVRF_TicketHeader)
            k = number_at(g, label, 0, 2) - 1;
        // A label that numbers no line (0) shows none rather than the line
        // of an index wrapped round.
        XString line;
        if (k >= 0 && k <= 255) {
            const uint8_t index = uint8_t(k);
            switch (n) {
            case QVRF_TicketHeader: line = g.GetHeaderField(index); break;
            case QVRF_TicketFooter: line = g.GetFooterField(index); break;
            case QVRF_DeliveryPromptName: line = g.GetDeliveryPromptName(index); break;
            default: line = g.GetEndDeliveryPromptName(index); break;
            }
        }
        ValueText.OnSetString(line);
        valueWritten_ = true;
        return true;
    }

    // ---- Slot pairs: the field each slot holds, by its name.
    case QVRF_ProfileHomeField:
    case QVRF_ProfileSetupField: {
        const XString label = LeftLabelText.OnGetString();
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
        for (auto [slot, name] : {std::pair{left, &LeftFieldName}, std::pair{right, &RightFieldName}}) {
            // A label that numbers no slot reads none.
            if (slot < 0)
                continue;
            XPtr<QVRFields::QVRReturnInfo> held = n == QVRF_ProfileHomeField
                ? g.GetCustomHomeField(EwNewStringInt(slot), n)
                : g.GetCustomDelivSetupField(EwNewStringInt(slot), n);
            if (held->ReturnCode != 0)
                continue;
            int32_t f = g.StringToInt32(held->FieldValue);
            if (n == QVRF_ProfileSetupField)
                f = int32_t(uint16_t(f));
            const FieldObject* shown = IsValidFieldNumber(f) ? g.GetQVRField(f) : nullptr;
            name->OnSetString(shown ? shown->FieldLabel + per_unit_name(g, f) : XString());
        }
        return true;
    }

    // ---- Linearization pairs: rows 1-8 show points 0-7 on the left and
    // 8-15 on the right, the flow rate as the header, the error as the value.
    case QVRF_LinearizationFlowRate: {
        const int32_t row = number_at(g, LeftLabelText.OnGetString(), 1, 1);
        struct Half {
            int32_t point;
            void (LRListItem::*header)(const XString&);
            void (LRListItem::*value)(const XString&);
        };
        for (const Half& half : {Half{row - 1, &LRListItem::OnSetLeftHeader, &LRListItem::OnSetLeftValue},
                                 Half{row + 7, &LRListItem::OnSetRightHeader, &LRListItem::OnSetRightValue}}) {
            if (half.point < 0)
                continue;
            const XString point = EwNewStringInt(half.point);
            XPtr<QVRFields::QVRReturnInfo> rate = g.GetLinearField(point, QVRF_LinearizationFlowRate);
            if (rate->ReturnCode == 0)
                (this->*half.header)(rate->FieldValue);
            XPtr<QVRFields::QVRReturnInfo> error = g.GetLinearField(point, QVRF_LinearizationError);
            if (error->ReturnCode == 0)
                (this->*half.value)(error->FieldValue);
        }
        return true;
    }

    // ---- The levels of a transfer's two tanks.
    case GUIF_FromInventoryLevel:
    case GUIF_ToInventoryLevel: {
        const XString tank = value_of(g, n == GUIF_FromInventoryLevel ? GUIF_FromTankSelection : GUIF_ToTankSelection);
        if (tank.empty())
            return true;
        (void)g.ReadTankLevelParams(tank);
        if (!selected(g, QVRF_TankIndex, tank))
            return true;
        const XString level = value_of(g, QVRF_TankInventory);
        if (FieldObject* own = g.GetQVRField(n))
            own->OnSetFieldValue(level);
        ValueText.OnSetString(level);
        valueWritten_ = true;
        // The page's own tank is selected again, so that what it reads and
        // writes next goes to that tank and not to the one just shown.
        const XString current = device().CurrentTankIndex;
        if (!current.empty() && EwCompString(current, tank) != 0)
            (void)g.SetQVRFieldValue(QVRF_TankIndex, current);
        return true;
    }

    // ---- Port rows: the port the screen has loaded, in split columns.
    case GUIF_PsuedoServices:
    case GUIF_PsuedoWifiServices:
    case GUIF_PsuedoEthernetServices:
    case GUIF_PsuedoBluetoothServices: {
        const XString label = LeftLabelText.OnGetString();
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
        // A port that is not the current one is left as it was, and so is
        // one the register will not select or whose service it cannot read:
        // the port fields would describe another port.
        if (port.empty() || g.SetQVRFieldValue(QVRF_PortNumber, port) != 0
            || g.GetQVRFieldValue(QVRF_Service)->ReturnCode != 0)
            return true;
        g.ReadPortParams(port);
        const int32_t settings = index_of(g, QVRF_ServicePortSettings);
        LeftHeaderText.OnSetString(value_of(g, QVRF_ServiceName));
        RightHeaderText.OnSetString((settings & kTimeoutApplies) ? value_of(g, QVRF_Timeout) : XString());
        RightValueText.OnSetString((settings & kRetriesApplies) ? value_of(g, QVRF_Retries) : XString());
        if (n == GUIF_PsuedoServices) {
            const FieldObject* baud = g.GetQVRField(QVRF_Baud);
            const int32_t b = index_of(g, QVRF_Baud);
            if (!(settings & kBaudApplies))
                RightLabelText.OnSetString(XString());
            else if (baud && b >= 0 && b < baud->ActiveListSize)
                RightLabelText.OnSetString(baud->ListItems[b]);
            const FieldObject* type = g.GetQVRField(QVRF_Type);
            const int32_t t = index_of(g, QVRF_Type);
            if (type && t >= 0 && t < type->ActiveListSize)
                LeftValueText.OnSetString(type->ListItems[t]);
        } else if (n != GUIF_PsuedoBluetoothServices) {
            LeftValueText.OnSetString((settings & kWifiPortApplies) ? value_of(g, QVRF_WiFiPort) : XString());
        }
        ValueText.OnSetString(XString());
        valueWritten_ = true;
        HeaderText.OnSetString(XString());
        return true;
    }

    // ---- Analog service rows: the name of the input's service. A service
    // past the names keeps the text.
    case GUIF_PsuedoAnalogServiceType:
    case GUIF_PsuedoSDXAnalogServiceType: {
        // Opened as the differential-pressure sensor's input: the sensor
        // type is that, whatever the input's service.
        if (device().AnalogOpenerMark == kDPOpenerMark) {
            ValueText.OnSetString(EwLoadString(DPSensorServiceText));
            valueWritten_ = true;
            return true;
        }
        const int32_t s =
            index_of(g, n == GUIF_PsuedoAnalogServiceType ? QVRF_AnalogPortService : QVRF_SDXAnalogPortService);
        if (index_of(g, n) <= kLastService && s >= 0 && s <= kLastService) {
            ValueText.OnSetString(g.ServiceNameListItems[size_t(s)]);
            valueWritten_ = true;
        }
        return true;
    }

    // ---- Sensor-board analog input names: rows 6-11 show the names of
    // inputs 0-5, each row its own; a row elsewhere (the name row of an
    // input's setup) shows the input selected now. The input the operator
    // works on is selected again afterwards, so that drawing a row never
    // moves what the setups read and write next.
    case QVRF_SDXAnalogPortName: {
        const int32_t input = itemNo - kFirstAnalogNameRow;
        const bool own = input >= 0 && input < kSensorAnalogInputs;
        const XString index = EwNewStringInt(input);
        if (own && g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, index) != 0)
            return true;
        XPtr<QVRFields::QVRReturnInfo> name = g.GetQVRFieldValue(n);
        const XString& current = device().CurrentSDXAnalogInput;
        if (own && !current.empty() && EwCompString(current, index) != 0)
            (void)g.SetQVRFieldValue(QVRF_SDXAnalogPortIX, current);
        if (name->ReturnCode != 0)
            return true;
        if (FieldObject* copy = g.GetQVRField(n))
            copy->OnSetFieldValue(name->FieldValue);
        ValueText.OnSetString(name->FieldValue);
        valueWritten_ = true;
        return true;
    }

    // ---- Services rows: the row of the service opened for editing reads
    // it again and shows its activation; the plain value and header stay
    // empty. A service the register refuses to select (or an activation
    // past the offered options) leaves the row as it was.
    case QVRF_ServiceActivated: {
        ValueText.OnSetString(XString());
        HeaderText.OnSetString(XString());
        const XString current = device().CurrentService;
        if (ServiceNumber < 0 || current.empty() || g.StringToInt32(current) != ServiceNumber)
            return true;
        const XString service = EwNewStringInt(ServiceNumber);
        g.ReadServiceParams(service);
        if (!selected(g, QVRF_ServiceIX, service))
            return true;
        const FieldObject* activated = g.GetQVRField(n);
        const int32_t a = index_of(g, n);
        if (activated && a >= 0 && a < activated->ActiveListSize && a < kNoOption)
            OnSetRightValue(activated->ListItems[a]);
        return true;
    }

    default: break;
    }

    // ---- Trigger rows: one trigger per row, by item number.
    const TriggerRow* row = trigger_row(n);
    if (!row)
        return false;
    const int32_t trigger = itemNo - row->firstItem;
    if (trigger < 0)
        return true;
    const XString index = EwNewStringInt(trigger);
    (g.*row->read)(index);
    if (!selected(g, row->indexField, index))
        return true;

    const int32_t a = index_of(g, row->activation);
    if (is_option(a))
        LeftLabelText.OnSetString(option_text(g, row->activation, a));
    if (a == 0) {
        // Off: only the activation shows.
        LeftHeaderText.OnSetString(XString());
        RightLabelText.OnSetString(XString());
        RightValueText.OnSetString(XString());
        return true;
    }
    const bool volume = row->service >= 0 && index_of(g, row->service) == kTankInventoryService;
    const int32_t unit = volume ? QVRF_VolumeUOM : row->unit;
    XString threshold = value_of(g, row->threshold);
    if (const int32_t u = index_of(g, unit); is_option(u))
        threshold += EwLoadString(UnitSeparatorText) + option_text(g, volume ? QVRF_VolumeUOM : row->unitTexts, u);
    LeftHeaderText.OnSetString(threshold);
    if (const int32_t action = index_of(g, row->action); is_option(action))
        RightLabelText.OnSetString(option_text(g, row->action, action));
    if (const int32_t b = index_of(g, row->board); is_option(b)) {
        XString output = option_text(g, row->board, b);
        const int32_t o = index_of(g, row->output);
        if (b == kIOBoard && o >= 0 && o <= kLastIOOutput)
            output += EwLoadString(NameSeparatorText) + g.AnalogOutputListItems[size_t(o)];
        else if (b == kSensorBoard && o >= 0 && o <= kLastSensorOutput)
            output += EwLoadString(NameSeparatorText) + g.SXBAnalogOutputListItems[size_t(o)];
        RightValueText.OnSetString(output);
    }
    return true;
}

}  // namespace Widgets
