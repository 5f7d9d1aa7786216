// Confirming and cancelling in the list-selection editor
// (field_list_screen.h): the release side of the keys, the writes of Ok's
// two passes and the close routing that sends each field's choice through
// the writer that selects its record first.
//
// Ok in the open list runs two passes. The key release comes first, while
// the list is still open: the page's SelectedItem is then still the
// preselected position, so only a few fields write here (the products, the
// log settings, the tank selection and input method, the linearization
// mode). Then the list is closed, which copies the highlighted row into
// SelectedItem and runs DropDownListClose: the close routing writes that
// row, always, even when it is the preselected one. A refusal in either
// pass shows its error and keeps the editor open.
//
// Ok with the list closed (F2-F4 closed it, keeping the highlighted row, or
// a refused write left it closed) confirms the row the list shows through
// the close routing as well: a plain write of the position would go past
// the clear-all and disable-service questions and into whatever port,
// input, trigger or tank was selected last.
#include <algorithm>
#include <optional>
#include <span>

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/global_support.h"
#include "gui/global/lr_global.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Widgets {

// The names the sensor pickers give the analog port they assign: the I/O
// board's input, a sensor board's input by its number (11-16) and the
// sensor's role, or the differential-pressure sensor's name. A port's name
// holds at most 10 characters.
const XStringConstant ListIOPortNamePrefix{{u"AI1 "}};
const XStringConstant ListSensorPortNamePrefix{{u"AI"}};
const XStringConstant DPPortNameText{{u"AI1 dP"}};
// After a sensor-board input's name prefix and number: the input measures the
// differential pressure.
const XStringConstant DPRoleText{{u"dP"}};

namespace {

using Application::device;
using Application::global;

// Option lists hold 300 texts; an index at or above names no option.
constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;
// DeliveryTankAt's answer for a position that offers no tank.
constexpr int32_t kNoTank = 12;

// The opener mark of the differential-pressure sensor's picker.
constexpr int32_t kDPOpenerMark = 23;
// Commands of the confirmation dialog and the scrolling message box.
constexpr uint8_t kClearAllQuestion = 1;
constexpr uint8_t kDisableServiceQuestion = 49;
constexpr uint8_t kPricePresetWarning = 58;
constexpr int16_t kScrollingMessageBox = 12;
// The answer No of the yes/no list of ServiceActivated.
constexpr int32_t kServiceNotActivated = 1;
// The option of QVRReset that clears everything.
constexpr int32_t kClearAll = 0;
// The option Yes of PricePresetsAllowed.
constexpr int32_t kPricePresetsYes = 0;

// The digital functions that a service gates: above `after`, a service that
// is not activated hides `hidden` options from the list (the drop-down page
// leaves them out).
struct Gate {
    int32_t after;
    int32_t service;
    int32_t hidden;
};

std::span<const Gate> gates_of(int32_t fieldNum)
{
    static constexpr Gate kInput[] = {
        {3, GateServiceG1, 1}, {8, GateServiceG2, 1}, {9, GateServiceG3, 1}, {10, GateServiceG4, 3}};
    static constexpr Gate kSDXInput[] = {{3, GateServiceG1, 1}, {8, GateServiceG2, 1}, {9, GateServiceG4, 3}};
    static constexpr Gate kOutput[] = {{9, GateServiceG1, 1}, {12, GateServiceG4, 3}};
    switch (fieldNum) {
    case QVRF_DigitalInput: return kInput;
    case QVRF_SDXDigitalInput: return kSDXInput;
    case QVRF_DigitalOutput:
    case QVRF_SDXDigitalOutput: return kOutput;
    default: return {};
    }
}

void open_dialog(int16_t screenNumber, uint8_t command)
{
    XPtr<Core::Group> screen = Application::ScreenTable::New(screenNumber);
    if (auto* dialog = EwCastObject<Application::CommandScreen>(screen))
        dialog->OnSetCommand(command);
    (void)global().LoadNewScreen(global().GetRootScreen(), screen.get());
}

// The first refusal of a row of writes.
class FirstRefusal {
public:
    void operator+=(uint16_t rc)
    {
        if (rc_ == 0)
            rc_ = rc;
    }
    uint16_t rc() const { return rc_; }

private:
    uint16_t rc_ = 0;
};

// The name an analog port gets from the picker of a sensor, stored in the
// register (its role in a language the register's texts can hold).
XString io_port_name(const XStringConstant& role)
{
    return EwGetVariantOfString(ListIOPortNamePrefix) + QVRStrings::StorableText(role);
}
XString sensor_port_name(int32_t input, const XStringConstant& role)
{
    return EwGetVariantOfString(ListSensorPortNamePrefix) + EwNewStringInt(input + 11) + QVRStrings::StorableText(role);
}

}  // namespace

// ---- Positions, options and services ----

XString FieldListScreen::ListIndexText(int32_t fieldNum, int32_t position)
{
    return EwNewStringInt(global().TranslateToListIndex(fieldNum, position));
}

int32_t FieldListScreen::ValueOf(int32_t fieldNum)
{
    const QVRFields::QVRField* field = global().GetQVRField(fieldNum);
    return field ? global().StringToInt32(field->FieldValue) : 0;
}

bool FieldListScreen::ServiceActivated(int32_t service)
{
    Application::LRGlobal& g = global();
    g.ReadServiceParams(EwNewStringInt(service));
    return ValueOf(QVRF_ServiceActivated) != kServiceNotActivated;
}

int32_t FieldListScreen::Widened(int32_t fieldNum, int32_t position)
{
    const QVRFields::QVRField* field = global().GetQVRField(fieldNum);
    int32_t q = field && position >= 0 && position < field->ListSize ? position : 0;
    for (const Gate& gate : gates_of(fieldNum))
        if (q > gate.after && !ServiceActivated(gate.service))
            q += gate.hidden;
    return q;
}

int32_t FieldListScreen::Lowered(int32_t fieldNum, int32_t value)
{
    int32_t p = value;
    for (const Gate& gate : gates_of(fieldNum))
        if (value > gate.after && !ServiceActivated(gate.service))
            p -= gate.hidden;
    return p;
}

int32_t FieldListScreen::TankInputValue(int32_t position)
{
    if (position == 1)
        return ServiceActivated(TankInputGateService) ? 1 : 2;
    return position;
}

std::optional<XString> FieldListScreen::ProductAt(int32_t position)
{
    const Application::DeviceClass& d = device();
    const int32_t products = std::clamp(d.NumKFactorProducts, 0, int32_t(d.KFactorArray.size()));
    if (position < 0 || position >= products)
        return std::nullopt;
    return EwNewStringUInt(d.KFactorArray[size_t(position)]);
}

std::optional<XString> FieldListScreen::FieldNumberAt(const std::array<int32_t, 100>& fields, int32_t position)
{
    if (position < 0 || position >= int32_t(fields.size()))
        return std::nullopt;
    return EwNewStringInt(fields[size_t(position)]);
}

// ---- Keys ----

void FieldListScreen::onKeyRelease(XObject* sender)
{
    (void)sender;
    int32_t code = KeyHandler.Code;
    if (code == CoreKeyCodeF1 || code == CoreKeyCodeF5)
        ReleaseCaption();
    // An editor bound to no field has nothing to confirm or cancel.
    if (!QVRField)
        return;
    if (code == CoreKeyCodeOk && FieldDescription.OnGetVisible())
        code = CoreKeyCodeF1;

    switch (code) {
    case CoreKeyCodeF1: ToggleInfoPage(true); return;
    case CoreKeyCodeOk: Confirm(); return;
    case CoreKeyCodeF5: Cancel(); return;
    default: OtherKey(code, false); return;
    }
}

void FieldListScreen::Confirm()
{
    const int32_t position = DDTestPage.SelectedItem;
    if (!DDTestPage.DropDownList.IsListOpen()) {
        // The list was closed keeping its row: that row is confirmed.
        if (!ConfirmChoice(position))
            CloseDialogTimer.OnSetEnabled(true);
        return;
    }
    const uint16_t rc = DirectPass(position);
    if (ReportResult(rc, position)) {
        // The list stays open for another choice; its Ok is spent.
        ListKeyPressed = 0;
        return;
    }
    // The timer runs from here; a refusal of the close routing stops it.
    CloseDialogTimer.OnSetEnabled(true);
    if (ArrowDown())
        DDTestPage.DropDownList.onActionDropDown(this);
}

uint16_t FieldListScreen::DirectPass(int32_t position)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& d = device();
    const int32_t n = QVRField->FieldNum;
    // A position past the page's choices names nothing to write.
    if (position < 0 || position >= DDTestPage.NumItems)
        return 0;
    uint16_t rc = 0;
    // Whether the row wrote the field itself (the write keeps the copy).
    bool wroteField = true;
    {
        Application::PausedPolling paused;
        switch (n) {
        case GUIF_PsuedoProdNum:
            if (const auto product = ProductAt(position)) {
                (void)g.SetQVRFieldValue(QVRF_ProductNumber, *product);
                rc = g.SetQVRFieldValue(GUIF_PsuedoProdNum, *product);
            }
            break;
        case QVRF_TankProduct:
            // The product of the tank the page shows.
            if (const auto product = ProductAt(position))
                rc = g.WriteTankLevelParam(QVRF_TankProduct, *product);
            break;
        case QVRF_LogStartTime:
        case QVRF_LogEndTime:
        case QVRF_LogRetain:
        case QVRF_LogCheckState:
        case QVRF_LogControl: rc = g.WriteLogParam(n, ListIndexText(n, position)); break;
        case GUIF_TankSelection:
            rc = g.SetQVRFieldValue(QVRF_TankIndex, ListIndexText(n, position));
            d.OnSetCurrentTankIndex(d.QVRF_TankIX_EW.FieldValue);
            wroteField = false;
            break;
        case QVRF_TankInputMethod:
            rc = g.SetQVRFieldValue(QVRF_TankInputMethod, EwNewStringInt(TankInputValue(position)));
            break;
        case QVRF_LinearizationMode: {
            const int32_t highlighted = DDTestPage.DropDownList.List->OnGetSelectedItem();
            rc = g.SetQVRFieldValue(QVRF_LinearizationMode, ListIndexText(n, highlighted));
            break;
        }
        case QVRF_PricePresetsAllowed:
            // Price presets stay allowed: the operator is told what that
            // asks of him. (The choice is told by its option, Yes, not by its
            // place in the list, which is sorted.)
            if (g.TranslateToListIndex(n, position) == kPricePresetsYes)
                open_dialog(kScrollingMessageBox, kPricePresetWarning);
            wroteField = false;
            break;
        default:
            // With the list open the position is the preselected one: the
            // close routing writes the row chosen.
            wroteField = false;
            break;
        }
    }
    if (rc == 0 && !wroteField)
        QVRField->OnSetFieldValue(ListIndexText(n, position));
    EwNotifyObjObservers(&d, uint32_t(n));
    return rc;
}

void FieldListScreen::DropDownListClose(XObject* sender)
{
    (void)sender;
    if (ListKeyPressed != CoreKeyCodeOk || !QVRField)
        return;
    // This Ok is taken: a later close of the list confirms nothing.
    ListKeyPressed = 0;
    // A refusal keeps the editor open with its error.
    if (ConfirmChoice(DDTestPage.SelectedItem))
        CloseDialogTimer.OnSetEnabled(false);
}

bool FieldListScreen::ConfirmChoice(int32_t position)
{
    Application::DeviceClass& d = device();
    const int32_t n = QVRField->FieldNum;
    uint16_t rc = 0;
    if (d.EditLinearizationProverQty) {
        // The linearization wizard: the point is only remembered, and its
        // flow rate asked next.
        if (n == QVRF_LinearPoint) {
            d.TempLinearPointNum = EwNewStringInt(position);
            (void)global().OpenEditDialog(global().GetRootScreen(), QVRF_LinearizationFlowRate, -1, XString());
        }
    } else {
        {
            Application::PausedPolling paused;
            rc = RouteChoice(position);
        }
        EwNotifyObjObservers(&d, uint32_t(n));
    }
    RunFollowUps(position);
    return ReportResult(rc, position);
}

uint16_t FieldListScreen::RouteChoice(int32_t position)
{
    Application::LRGlobal& g = global();
    Application::DeviceClass& d = device();
    const int32_t n = QVRField->FieldNum;
    // A position past the page's choices names nothing to write.
    if (position < 0 || position >= DDTestPage.NumItems)
        return 0;
    const int32_t index = g.TranslateToListIndex(n, position);
    const XString text = EwNewStringInt(index);
    auto set = [&g](int32_t field, const XString& value) -> uint16_t { return g.SetQVRFieldValue(field, value); };
    FirstRefusal rc;

    // Rows that do not write a list index.
    switch (n) {
    case QVRF_DeliveryTank: {
        // The tank behind the row, as the last build of the list kept it.
        const int32_t tank = g.DeliveryTankAt(position);
        if (tank >= kNoTank)
            return 0;
        rc += set(QVRF_DeliveryTank, EwNewStringInt(tank));
        tankWritten_ = rc.rc() == 0;
        return rc.rc();
    }
    case GUIF_PsuedoProdNum:
        if (const auto product = ProductAt(position)) {
            (void)set(QVRF_ProductNumber, *product);
            rc += set(GUIF_PsuedoProdNum, *product);
        }
        return rc.rc();
    case QVRF_TankProduct:
        if (const auto product = ProductAt(position))
            rc += g.WriteTankLevelParam(QVRF_TankProduct, *product);
        return rc.rc();
    case QVRF_SplitScreenDataDisplay:
        if (const auto field = FieldNumberAt(d.SplitScreenFields, position))
            rc += set(QVRF_SplitScreenDataDisplay, *field);
        return rc.rc();
    case QVRF_ProfileHomeFieldIX:
        if (const auto field = FieldNumberAt(d.HomeFields, position))
            rc += set(QVRF_ProfileHomeField, *field);
        return rc.rc();
    case QVRF_ProfileSetupFieldIX:
        if (const auto field = FieldNumberAt(d.SetupFields, position))
            rc += set(QVRF_ProfileSetupField, *field);
        return rc.rc();
    case QVRF_TankInputMethod:
        rc += set(QVRF_TankInputMethod, EwNewStringInt(TankInputValue(position)));
        return rc.rc();
    case QVRF_SDXDigitalInput:
        rc += g.SetSDXDigitalInputValue(d.CurrentSDXInput, EwNewStringInt(Widened(n, position)));
        return rc.rc();
    case QVRF_SDXDigitalOutput:
        rc += g.SetSDXDigitalOutputValue(d.CurrentSDXOutput, EwNewStringInt(Widened(n, position)));
        return rc.rc();
    case QVRF_DigitalInput:
        rc += g.SetDigitalInputValue(d.CurrentInput, ListIndexText(n, Widened(n, position)));
        return rc.rc();
    case QVRF_DigitalOutput:
        rc += g.SetDigitalOutputValue(d.CurrentOutput, ListIndexText(n, Widened(n, position)));
        return rc.rc();
    default: break;
    }

    // A position that names no option writes nothing.
    if (index >= kNoOption)
        return 0;
    switch (n) {
    case GUIF_PsuedoServices:
    case GUIF_PsuedoBluetoothServices:
    case GUIF_PsuedoWifiServices:
    case GUIF_PsuedoEthernetServices: rc += g.WritePortParam(d.CurrentPortNumber, QVRF_Service, text); break;
    case GUIF_TankLevelSensorSelection: {
        rc += g.WriteTankLevelParam(QVRF_TankLevelSensor, text);
        rc += set(GUIF_TankLevelSensorSelection, text);
        const int32_t board = ValueOf(QVRF_TankAnalogPortBoard);
        if (board == 1) {
            rc += g.WriteAnalogPortParam(QVRF_AnalogPortService, EwNewStringInt(TankInventoryService));
            rc += g.WriteAnalogPortParam(QVRF_AnalogPortName, io_port_name(QVRStringsLevel));
        } else if (board != 0) {
            d.OnSetCurrentSDXAnalogInput(text);
            rc += g.WriteSXBAnalogPortParam(QVRF_SDXAnalogPortService, EwNewStringInt(TankInventoryService));
            rc += g.WriteSXBAnalogPortParam(QVRF_SDXAnalogPortName, sensor_port_name(index, QVRStringsLevel));
        }
        break;
    }
    case GUIF_WasteOilInterlockIX:
        rc += set(GUIF_WasteOilInterlockIX, text);
        rc += set(QVRF_WasteOilInterlockIX, text);
        break;
    case GUIF_WaterLevelSensorSelection: {
        rc += set(GUIF_WaterLevelSensorSelection, text);
        const bool dP = d.AnalogOpenerMark == kDPOpenerMark;
        const int32_t service = dP ? DPGaugeService : WaterSensorService;
        const int32_t board = ValueOf(GUIF_WaterSensorBoardSelection);
        if (board == 1) {
            rc += g.WriteAnalogPortParam(QVRF_AnalogPortService, EwNewStringInt(service));
            rc += g.WriteAnalogPortParam(QVRF_AnalogPortName,
                                         dP ? EwGetVariantOfString(DPPortNameText) : io_port_name(QVRStringsWater));
        } else if (board != 0) {
            d.OnSetCurrentSDXAnalogInput(text);
            rc += g.WriteSXBAnalogPortParam(QVRF_SDXAnalogPortService, EwNewStringInt(service));
            rc += g.WriteSXBAnalogPortParam(QVRF_SDXAnalogPortName,
                                            dP ? sensor_port_name(index, DPRoleText)
                                               : sensor_port_name(index, QVRStringsWater));
        }
        break;
    }
    case GUIF_TankSelection:
        rc += set(QVRF_TankIndex, text);
        d.OnSetCurrentTankIndex(d.QVRF_TankIX_EW.FieldValue);
        (void)set(GUIF_TankSelection, d.CurrentTankIndex);
        break;
    case QVRF_TankDataPresentation:
    case QVRF_TankLevelSensor:
    case QVRF_TankAnalogPortBoard: rc += g.WriteTankLevelParam(n, text); break;
    // The output boards belong to the trigger being set up.
    case QVRF_AnalogTriggerDOUTBoard: rc += g.WriteAnalogTriggerParam(n, text); break;
    case QVRF_SDXAnalogTriggerDOUTBoard: rc += g.WriteSXBAnalogTriggerParam(n, text); break;
    case QVRF_InventoryTriggerDOUTBoard: rc += g.WriteInventoryTriggerParam(n, text); break;
    case QVRF_AnalogTriggerAction:
    case QVRF_AnalogTriggerActivate:
    case QVRF_AnalogTriggerDOUT: rc += g.WriteAnalogTriggerParam(n, text); break;
    case QVRF_SDXAnalogTriggerAction:
    case QVRF_SDXAnalogTriggerActivate:
    case QVRF_SDXAnalogTriggerDOUT: rc += g.WriteSXBAnalogTriggerParam(n, text); break;
    case QVRF_InventoryTriggerAction:
    case QVRF_InventoryTriggerActivate:
    case QVRF_InventoryTriggerDOUT: rc += g.WriteInventoryTriggerParam(n, text); break;
    case QVRF_SolenoidOutput: rc += g.SetSolenoidOutputValue(d.CurrentSolenoid, text); break;
    case QVRF_SDXSolenoidOutput: rc += g.SetSDXSolenoidOutputValue(d.CurrentSDXSolenoid, text); break;
    case QVRF_Type:
    case QVRF_Baud: rc += g.WritePortParam(d.CurrentPortNumber, n, text); break;
    case QVRF_QVRReset:
        if (index == kClearAll)
            open_dialog(Application::ScreenNo::ConfirmationScreen, kClearAllQuestion);
        else
            rc += set(n, text);
        break;
    case QVRF_ServiceActivated:
        if (index == kServiceNotActivated)
            open_dialog(Application::ScreenNo::ConfirmationScreen, kDisableServiceQuestion);
        else
            rc += set(n, EwGetVariantOfString(Application::DefaultValueText));
        break;
    default:
        if (n >= QVRF_AnalogTriggerIX && n <= QVRF_PrintAvgAnalogValue)
            rc += g.WriteAnalogPortParam(n, text);
        else if (n >= QVRF_SDXAnalogPortIX && n <= QVRF_PrintAvgSDXAnalogValue)
            rc += g.WriteSXBAnalogPortParam(n, text);
        else
            rc += set(n, text);
        break;
    }
    return rc.rc();
}

bool FieldListScreen::ReportResult(uint16_t rc, int32_t position)
{
    const int32_t n = QVRField->FieldNum;
    const bool quietFirstRow = position == 0
        && (n == QVRF_ProfileHomeFieldIX || n == QVRF_ProfileSetupFieldIX || n == QVRF_SplitScreenDataDisplay);
    if (rc == 0 || quietFirstRow)
        return false;
    ShowWriteError(rc);
    return true;
}

void FieldListScreen::Cancel()
{
    Application::DeviceClass& d = device();
    const int32_t n = QVRField ? QVRField->FieldNum : -1;
    // However the editor is left with F5, it was cancelled.
    ListKeyPressed = CoreKeyCodeF5;
    if (n == QVRF_LinearPoint && d.EditLinearizationProverQty)
        d.EditLinearizationProverQty = false;
    if (ArrowDown())
        DDTestPage.DropDownList.onActionDropDown(this);
    CloseDialogTimer.OnSetEnabled(true);
    switch (n) {
    case GUIF_PsuedoServices:
    case GUIF_PsuedoEthernetServices:
    case GUIF_PsuedoBluetoothServices:
    case GUIF_PsuedoWifiServices:
    case QVRF_Type:
    case QVRF_Baud: global().RestorePortParams(d.CurrentPortNumber); break;
    default: break;
    }
}

}  // namespace Widgets
