// The field edit screen's keys: the soft keys, the hand-over of the other
// keys to the editor or the symbol keyboard, and Ok, which writes the entry
// and decides what follows.
//
// Ok, in order:
//   1. the entry: the editor's text in the GUI's escaped form (the password
//      for the masked fields), line feeds removed;
//   2. the write, by the first row of WriteEntry's table that matches: the
//      writers of the global object select the record the value belongs to
//      (linearisation point, sensor-board port and trigger, tank, log, port,
//      prompt) in the same step as they write it, so a selection a render
//      moved since the screen opened cannot send the value elsewhere;
//   3. the result: 115 and 116 close the screen behind the preset warning;
//      any other failure keeps the screen, its text and an error line;
//   4. after a success, the next editor of a sequence (FollowUp), then the
//      key checks (user, maintenance, factory), then the screen closes, the
//      next editor taking its place.
// While the linearisation run asks the prover quantity, point and flow rate
// in turn, Ok keeps the first two and writes all three with the last.
#include "gui/editors/field_edit_screen.h"

#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_texts.h"
#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

using Application::ScreenNo::ConfirmationScreen;

// The result codes that close the screen behind the preset warning
// (confirmation 54) instead of an error line.
constexpr uint16_t kPresetExceeded = 115;
constexpr uint16_t kPresetRefused = 116;
constexpr uint8_t kPresetWarning = 54;
constexpr uint8_t kKFactorWarning = 60;
// The result of a MAC address that is not six pairs of hexadecimal digits.
constexpr uint16_t kInvalidMACAddress = 65535;

// UIState (32759): a differential-pressure shutdown (bits 0-3: 1 pending,
// 2 acknowledged), the water-sensor state (bits 4-7), a service waiting to
// be switched on with the maintenance key (bit 24).
constexpr uint32_t kUIStatedPMask = 0xFu;
constexpr uint32_t kUIStatedPAcknowledged = 0x2u;
constexpr uint32_t kUIStateSensorPending = 0x10u;
constexpr uint32_t kUIStateSensorMask = 0xF0u;
constexpr uint32_t kUIStateSensorAcknowledged = 0x20u;
constexpr uint32_t kUIStateServiceWaiting = 1u << 24;

using Application::device;
using Application::global;

XString Text(const XStringConstant& c) { return EwGetVariantOfString(c); }

using FieldTexts::WithoutLineFeeds;

// A text for the natives that take 8-bit texts: a character without an
// 8-bit form becomes a blank.
std::string EightBit(const XString& text)
{
    std::string out;
    out.reserve(text.size());
    for (XChar c : text)
        out += c > 0xFF ? ' ' : char(c);
    return out;
}

// Opens the editor of a field on the root, as a row of a list would.
void OpenEditor(int32_t fieldNum)
{
    Application::LRGlobal& g = global();
    (void)g.OpenEditDialog(g.GetRootScreen(), fieldNum, -1, XString());
}

void OpenConfirmation(uint8_t command)
{
    Application::LRGlobal& g = global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(ConfirmationScreen);
    if (auto* message = EwCastObject<Application::CommandScreen>(screen))
        message->OnSetCommand(command);
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

void OpenScreen(int16_t number)
{
    Application::LRGlobal& g = global();
    (void)g.LoadNewScreen(g.GetRootScreen(), Application::ScreenTable::New(number).get());
}

XRef UIStateValueRef()
{
    return EwNewRef(&device().QVRF_UIState_EW, &QVRFields::QVRField::OnGetFieldValue,
                    &QVRFields::QVRField::OnSetFieldValue);
}

}  // namespace

// ---- Key release ----

void FieldEditScreen::onKeyRelease(XObject* sender)
{
    (void)sender;
    ReleaseSoftKey();
    const int32_t k = KeyHandler.Code;
    switch (k) {
    case CoreKeyCodeF5: CancelKey(); return;
    case CoreKeyCodeF2:
        (void)ToggleKeyboardKey();
        // The panel of a waiting differential-pressure shutdown gives way to
        // the keyboard and comes back when nothing else is shown.
        if (dPShutdownPending()) {
            if (VirtualKeyboard.OnGetVisible())
                ActivatedPErrorInfo(&Outline, false);
            else if (!FieldDescription.OnGetVisible())
                ActivatedPErrorInfo(&Outline, true);
        }
        return;
    case CoreKeyCodeF1:
        if (InfoKey() && dPShutdownPending())
            ActivatedPErrorInfo(&Outline, !FieldDescription.OnGetVisible());
        return;
    case CoreKeyCodeF3: ClearKey(); return;
    case CoreKeyCodeF4: CapsLockKey(); return;
    case CoreKeyCodeOk:
        if (!KeyboardOk())
            OkKey();
        return;
    default:
        if (!FieldDescription.OnGetVisible())
            RouteKey(k, KeyHandler.CharCode);
        return;
    }
}

void FieldEditScreen::CancelKey()
{
    Application::DeviceClass& d = device();
    const int32_t n = QVRField ? QVRField->FieldNum : -1;
    d.OnSetKnownActiveDelivery(false);
    if (n == QVRF_LinearProverQty || (n == QVRF_LinearizationFlowRate && d.EditLinearizationProverQty))
        d.EditLinearizationProverQty = false;
    if (n == GUIF_UserKeyPassword)
        d.PasswordCancelled = true;
    else if (n == GUIF_WirelessPassword)
        d.OnSetWirelessPasswordStatus(2);
    else if (n == QVRF_Timeout || n == QVRF_Retries || n == QVRF_WiFiPort)
        global().RestorePortParams(d.CurrentPortNumber);
    if (IsSoftKeyShown(CoreKeyCodeF5))
        CloseScreen();
}

// ---- Ok ----

void FieldEditScreen::OkKey()
{
    if (!QVRField)
        return;
    Application::DeviceClass& d = device();
    const int32_t n = QVRField->FieldNum;
    if (d.EditLinearizationProverQty) {
        HandleResult(ProverQtyStep(WithoutLineFeeds(FieldValue.Text.OnGetString())));
        return;
    }
    d.PauseFieldUpdateTimer();
    const bool masked = QVRFields::IsSecretField(n);
    const XString entry = WithoutLineFeeds(masked ? FieldValue.Password : FieldValue.Text.OnGetString());
    if (n == QVRF_GrossCalibQty)
        OpenConfirmation(kKFactorWarning);
    const uint16_t rc = WriteEntry(entry);
    EwNotifyObjObservers(&d, uint32_t(n));
    d.ResumeFieldUpdateTimer();
    if (rc == 0 && n == GUIF_UserKeyPassword && !CheckUserKey(entry))
        return;
    if (rc == 0 && n == GUIF_MaintenanceKeyPassword && !CheckMaintenanceKey(entry))
        return;
    HandleResult(rc);
}

// The prover quantity and the flow rate of the linearisation run; the
// point comes from its list editor in between.
uint16_t FieldEditScreen::ProverQtyStep(const XString& entry)
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    switch (QVRField->FieldNum) {
    case QVRF_LinearProverQty: {
        const uint8_t r = EWValidateLinearProverQty(EightBit(g.SetSpecialCharacters(entry)).c_str());
        if (r != 0)
            return r;
        d.TempLinearProverQty = entry;
        return 0;
    }
    case QVRF_LinearizationFlowRate: {
        d.TempLinearFlowRate = entry;
        // The point selects the row the flow rate and the quantity go to.
        // The first refusal stops the writes and is shown, the editor
        // staying open: a point refused is never reported as done.
        uint16_t rc = g.SetQVRFieldValue(QVRF_LinearPoint, d.TempLinearPointNum);
        if (rc == 0)
            rc = g.SetQVRFieldValue(QVRF_LinearizationFlowRate, d.TempLinearFlowRate);
        if (rc == 0)
            rc = g.SetQVRFieldValue(QVRF_LinearProverQty, d.TempLinearProverQty);
        return rc;
    }
    default: return 0;
    }
}

// The write of the entry, by the first row that matches.
uint16_t FieldEditScreen::WriteEntry(const XString& s)
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    const int32_t n = QVRField->FieldNum;

    if (n == QVRF_LinearizationFlowRate || n == QVRF_LinearizationError)
        return g.SetLinearField(EwNewStringInt(d.EditLinearizationPt), n, s);
    // The sensor board's trigger threshold before its port settings: the
    // trigger is selected too.
    if (n == QVRF_SDXAnalogTriggerThreshold)
        return g.WriteSXBAnalogTriggerParam(n, s);
    if (n >= QVRF_SDXBoardUID && n <= QVRF_ActiveSDXBoard)
        return g.WriteSXBAnalogPortParam(n, s);
    if (n >= QVRF_TankName && n <= QVRF_TankHighLevelQty)
        return g.WriteTankLevelParam(n, s);
    if (n >= QVRF_LogStartTime && n <= QVRF_LogControl)
        return g.WriteLogParam(n, s);

    switch (n) {
    case QVRF_AnalogTriggerThreshold: return g.WriteAnalogTriggerParam(n, s);
    case QVRF_InventoryTriggerThreshold: return g.WriteInventoryTriggerParam(n, s);
    case QVRF_Residual:
    case QVRF_Timeout:
    case QVRF_Retries: return g.WritePortParam(d.CurrentPortNumber, n, s);
    case GUIF_LoggingStartTime:
    case GUIF_LoggingEndTime: {
        // The time is kept in its own field and written joined to its date.
        (void)g.SetQVRFieldValue(n, s);
        const bool start = n == GUIF_LoggingStartTime;
        const XString joined = ValueOf(start ? GUIF_LoggingStartDate : GUIF_LoggingEndDate) + Text(EditSeparatorText)
            + ValueOf(start ? GUIF_LoggingStartTime : GUIF_LoggingEndTime);
        return g.WriteLogParam(start ? QVRF_LogStartTime : QVRF_LogEndTime, joined);
    }
    case GUIF_WirelessPassword:
        d.OnSetWirelessPasswordStatus(3);
        (void)g.SetQVRFieldValue(n, s);
        return 0;
    case GUIF_WirelessDevMAC: {
        (void)g.SetQVRFieldValue(n, s);
        const std::string address = EightBit(ValueOf(GUIF_WirelessDevMAC));
        if (!EWIsValidMACAddress(address.c_str()))
            return kInvalidMACAddress;
        return EWAddWhiteListConnection(-1, address.c_str(), EightBit(ValueOf(GUIF_WirelessDevName)).c_str());
    }
    case GUIF_AddToInventoryLevel: {
        // The inventory is added to the tank the page shows, selected again.
        if (const uint8_t rc = g.SetQVRFieldValue(QVRF_TankIndex, d.CurrentTankIndex); rc != 0)
            return rc;
        return g.AddToCurrentInventoryLevel(g.SetSpecialCharacters(s));
    }
    case GUIF_SetNewInventoryLevel: return g.WriteTankLevelParam(QVRF_TankInventory, s);
    case QVRF_DeliveryPrompt:
    case QVRF_EndDeliveryPrompt: {
        // The answer goes to the prompt that was asked, selected again.
        const int32_t asked = (n == QVRF_DeliveryPrompt ? d.StartDeliveryPromptIndex : d.EndDeliveryPromptIndex) - 1;
        if (asked >= 0)
            if (const uint8_t rc = g.SetQVRFieldValue(QVRF_DeliveryPromptIX, EwNewStringInt(asked)); rc != 0)
                return rc;
        return g.SetQVRFieldValue(n, s);
    }
    default: return g.SetQVRFieldValue(n, s);
    }
}

void FieldEditScreen::HandleResult(uint16_t rc)
{
    const int32_t n = QVRField->FieldNum;
    if (rc == kPresetExceeded || rc == kPresetRefused) {
        CloseScreen();
        OpenConfirmation(kPresetWarning);
        return;
    }
    if (rc != 0) {
        if (n == GUIF_WirelessDevMAC && rc == kInvalidMACAddress)
            ShowError(QVRStringsInvalidMACAddr);
        else if (n == QVRF_LinearProverQty)
            ShowError(QVRStringsLinearProverQtyErr);
        else
            ShowWriteError(rc);
        return;
    }
    FollowUp();

    Application::DeviceClass& d = device();
    if (n == QVRF_FactoryKey) {
        d.QVRF_FactoryKey_AE_EW.OnSetFieldValue(XString());
        OpenScreen(Application::ScreenNo::SecurityScreen1);
        d.FactoryModeEntered = true;
    }
    d.OnSetKnownActiveDelivery(false);
    CloseScreen();
}

// ---- Sequences ----

void FieldEditScreen::FollowUp()
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    auto settingBit = [&](int32_t field, int32_t bit) { return (g.StringToInt32(ValueOf(field)) & bit) != 0; };
    switch (QVRField->FieldNum) {
    case GUIF_WirelessDevName: OpenEditor(GUIF_WirelessDevMAC); break;
    case QVRF_LinearProverQty: OpenEditor(QVRF_LinearPoint); break;
    case QVRF_LinearPoint: OpenEditor(QVRF_LinearizationFlowRate); break;
    case QVRF_NumberOfTanks: (void)g.SetQVRFieldValue(GUIF_TankSelection, Text(QVRStringsZero)); break;
    case QVRF_LinearizationFlowRate:
        if (d.EditLinearizationProverQty)
            d.EditLinearizationProverQty = false;
        // A point without a flow rate is not in use: its error is zero.
        else if (EwStringParseFloat(g.SetSpecialCharacters(ValueOf(QVRF_LinearizationFlowRate)), 0.0f) != 0.0f)
            OpenEditor(QVRF_LinearizationError);
        else
            (void)g.SetLinearField(EwNewStringInt(d.EditLinearizationPt), QVRF_LinearizationError,
                                   Text(QVRStringsZero));
        break;
    case QVRF_WiFiPort:
        if (settingBit(QVRF_ServicePortSettings, 0x2)) {
            (void)g.RefreshCopy(QVRF_Timeout);
            OpenEditor(QVRF_Timeout);
        }
        break;
    case QVRF_Timeout:
        if (settingBit(QVRF_ServicePortSettings, 0x4))
            OpenEditor(QVRF_Retries);
        break;
    case GUIF_LoggingStartDate: OpenEditor(GUIF_LoggingStartTime); break;
    case GUIF_LoggingStartTime: OpenEditor(GUIF_LogEndTimeType); break;
    case GUIF_LoggingEndDate: OpenEditor(GUIF_LoggingEndTime); break;
    case GUIF_LoggingEndTime:
        if (settingBit(QVRF_LogControl, 0x2))
            OpenEditor(QVRF_LogRetain);
        break;
    case QVRF_CustomerID:
        d.OnSetStartDeliveryPromptIndex(0);
        EWClearStartDeliveryPromptsFlag();
        StartPromptStep();
        break;
    case QVRF_DeliveryPrompt:
        EWClearStartDeliveryPromptsFlag();
        StartPromptStep();
        break;
    case QVRF_EndDeliveryPrompt: EndPromptStep(); break;
    case QVRF_AnalogTriggerThreshold: OpenEditor(QVRF_AnalogTriggerAction); break;
    case QVRF_SDXAnalogTriggerThreshold: OpenEditor(QVRF_SDXAnalogTriggerAction); break;
    case QVRF_InventoryTriggerThreshold: OpenEditor(QVRF_InventoryTriggerAction); break;
    default: break;
    }
}

// The next start prompt, or the delivery's start when none is left; the
// ready screen then hears how the start went.
void FieldEditScreen::StartPromptStep()
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    if (!g.GetNextStartDeliveryPrompt().empty()) {
        OpenEditor(QVRF_DeliveryPrompt);
        return;
    }
    (void)g.BeginDelivery(true);
    if (auto* home = EwCastObject<Application::HomeScreen>(d.IdleScreen))
        EwAttachRefObserver(home->StartDeliveryErrorSlot(),
                            EwNewRef(&d, &Application::DeviceClass::OnGetBlackWhiteDelivStatus,
                                     &Application::DeviceClass::OnSetBlackWhiteDelivStatus));
}

// The next end prompt, or the delivery's end when none is left; a refused
// end is shown on the error screen.
void FieldEditScreen::EndPromptStep()
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    if (!g.GetNextEndDeliveryPrompt().empty()) {
        OpenEditor(QVRF_EndDeliveryPrompt);
        return;
    }
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_END_DELIVERY);
    if (rc == 0)
        return;
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen)) {
        error->OnSetTitle(QVRStringsDeliveryEndError);
        error->OnSetrc(rc);
    }
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// ---- Keys of the system's own users ----

// The user key: the entry closes the screen when it is the register's user
// key; a key that cannot be read refuses every entry.
bool FieldEditScreen::CheckUserKey(const XString& entry)
{
    Application::LRGlobal& g = global();
    XPtr<QVRFields::QVRReturnInfo> key = g.GetQVRFieldValue(QVRF_UserSetKey);
    expectedUserKey_ = key->ReturnCode == 0 ? g.SetSpecialCharacters(key->FieldValue) : XString();
    (void)g.RefreshCopy(QVRF_UIState);
    if (key->ReturnCode == 0 && expectedUserKey_ == g.SetSpecialCharacters(entry))
        return true;
    RefuseKeyEntry(GUIF_UserKeyPassword);
    device().OnSetKnownActiveDelivery(false);
    return false;
}

// The maintenance key: it acknowledges a differential-pressure shutdown,
// switches on a service waiting for it, lets a delivery stopped by an analog
// alarm go on, or opens the diagnostics asked for during a delivery.
bool FieldEditScreen::CheckMaintenanceKey(const XString& entry)
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    XPtr<QVRFields::QVRReturnInfo> key = g.GetQVRFieldValue(QVRF_MaintenanceKey);
    if (key->ReturnCode == 0)
        d.QVRF_MaintenanceKey_EW.OnSetFieldValue(key->FieldValue);
    const bool match = key->ReturnCode == 0 && g.SetSpecialCharacters(key->FieldValue) == g.SetSpecialCharacters(entry);
    if (!match) {
        if (d.DiagFromActiveDelivery) {
            d.OnSetKnownActiveDelivery(false);
            CloseScreen();
        } else {
            RefuseKeyEntry(GUIF_MaintenanceKeyPassword);
            d.OnSetKnownActiveDelivery(false);
        }
        return false;
    }

    uint32_t uiState = d.FreshUIState();
    if (uiState & kUIStateServiceWaiting) {
        OpenEditor(QVRF_ServiceActivated);
        uiState &= ~kUIStateServiceWaiting;
    }
    d.WriteUIState((uiState & ~kUIStatedPMask) | kUIStatedPAcknowledged);
    EwNotifyRefObservers(UIStateValueRef());
    EWCleardPErrors();
    if (d.dPShutDownScreen) {
        g.CloseModalScreen(d.dPShutDownScreen.get());
        d.dPShutDownScreen = nullptr;
    }
    uiState = d.FreshUIState();
    if (uiState & kUIStateSensorPending)
        d.WriteUIState((uiState & ~kUIStateSensorMask) | kUIStateSensorAcknowledged);
    if (d.DiagFromActiveDelivery) {
        d.OnSetDiagFromActiveDelivery(false);
        d.OnSetKnownActiveDelivery(true);
        OpenScreen(Application::ScreenNo::DiagScreen0);
        CloseScreen();
        return false;
    }
    EWClearAnalogTrigger();
    if (d.WaterSensorShutDownScreen) {
        g.CloseModalScreen(d.WaterSensorShutDownScreen.get());
        d.OnSetWaterSensorShutDownScreen(nullptr);
    }
    g.SetWaterSensorShutdownResumeDelivery();
    d.OnSetKnownActiveDelivery(false);
    CloseScreen();
    return false;
}

// A wrong key: the entry and the stored attempt are cleared, a character
// still pending is dropped, and the screen waits for another try.
void FieldEditScreen::RefuseKeyEntry(int32_t keyField)
{
    (void)global().SetQVRFieldValue(keyField, XString());
    ErrorMessage.OnSetConstant(QVRStringsInvalidEntry);
    InfoMessage.OnSetVisible(false);
    FieldValue.OnSetString(XString());
    FieldValue.Password = XString();
    FieldValue.TransientChar = 0;
    FieldValue.CaretTimer.OnSetEnabled(false);
    FieldValue.CaretRect.OnSetVisible(false);
    FieldValue.Caret.OnSetVisible(true);
    FieldValue.blinkEffect.OnSetEnabled(true);
}

}  // namespace Widgets
