// The device object's properties, its two progress events, the display test
// at a delivery's start and the three alarm handlers.
//
// Display test: idle -> black screen (BlackTimer, 1 s) -> white screen
// (WhiteTimer, 1 s) -> high flow requested; or black screen -> over, when
// the delivery has gone or an analog shutdown condition holds.
#include "gui/bridge/device_class.h"

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/event_contexts.h"
#include "gui/bridge/global_operations.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// Setters store a value and, for most of those that screens watch, tell the property's observers
// through a reference built from the getter and setter pair. The flash and asynchronous results
// travel as context objects through a system event, and a handler takes them back into properties.
// The display test is a chain of timer callbacks: each step keeps its screen in a member so that
// the next can take it down. The alarm handlers rewrite one group of bits in the UI state field
// and put up a screen.
constexpr int32_t kPollPeriodMs = 30;
constexpr int32_t kFastPollPeriodMs = 10;
// The three bits combine to 0xE, so a status of 0x4 ends the display test while 0x1 alone does
// not.
constexpr uint32_t kAnalogShutdownBits = 0x2 | 0x4 | 0x8;
// The UI state word packs separate groups: bits 0 to 3 here, bits 8 to 11 for the host alarm. Each
// handler clears only its own group before setting a value.
constexpr uint32_t kUIStatedPShutdownMask = 0xF;
constexpr uint32_t kUIStateHostMask = 0xF00;
constexpr uint32_t kUIStateHostShown = 0x100;

// Passes a missing idle screen on as a null root, which callers check before they touch the screen
// tree.
Core::Root* root_of(Core::Group* idle) { return idle ? idle->GetRoot() : nullptr; }

}  // namespace

// ---- Properties ----

void DeviceClass::OnSetDeliveryStatus(uint32_t value) { DeliveryStatus = value; }

// No constant is recorded, so __ReInit cannot word this text anew after a language change and
// offers the idle text instead.
void DeviceClass::OnSetDeliveryStatusText(const XString& value) { storeStatusText(value, nullptr); }

// Keeps the constant's address as well as its current wording, so the constant must outlive the
// device object; __ReInit reads it again in the new language.
void DeviceClass::SetDeliveryStatusTextOf(const XStringConstant& text)
{
    storeStatusText(EwGetVariantOfString(text), &text);
}

void DeviceClass::storeStatusText(const XString& value, const XStringConstant* constant)
{
    // An idle report replaces a message only once a delivery screen has
    // shown it; any other text always replaces and tells.
    if (EwCompString(value, EwGetVariantOfString(QVRStringsStatusIdle)) == 0) {
        // Returning here leaves the text and its recorded constant as they were, so the two still
        // match.
        if (!StatusTextSeen)
            return;
    }
    // Any stored text, idle included, starts as unseen. A second idle report is therefore dropped
    // until OnSetStatusTextSeen(true) has run.
    StatusTextSeen = false;
    DeliveryStatusText = value;
    statusTextConstant_ = constant;
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetDeliveryStatusText, &DeviceClass::OnSetDeliveryStatusText));
}

namespace {

// Stores a different value and tells the property's observers.
template <class T, class Get, class Set>
void change(DeviceClass* device, T& member, const T& value, Get getter, Set setter)
{
    if (member == value)
        return;
    member = value;
    EwNotifyRefObservers(EwNewRef(device, getter, setter));
}

}  // namespace

void DeviceClass::OnSetCalibDelivJustEnded(bool value)
{
    change(this, CalibDelivJustEnded, value, &DeviceClass::OnGetCalibDelivJustEnded,
           &DeviceClass::OnSetCalibDelivJustEnded);
}

void DeviceClass::OnSetHoseResetEnabled(bool value)
{
    change(this, HoseResetEnabled, value, &DeviceClass::OnGetHoseResetEnabled, &DeviceClass::OnSetHoseResetEnabled);
}

void DeviceClass::OnSetWirelessOpInProgress(bool value)
{
    change(this, WirelessOpInProgress, value, &DeviceClass::OnGetWirelessOpInProgress,
           &DeviceClass::OnSetWirelessOpInProgress);
}

// The wireless pages read the password outcome when they need it: nobody is
// told.
void DeviceClass::OnSetWirelessPasswordStatus(uint8_t value) { WirelessPasswordStatus = value; }

void DeviceClass::OnSetStatusTextSeen(bool value)
{
    change(this, StatusTextSeen, value, &DeviceClass::OnGetStatusTextSeen, &DeviceClass::OnSetStatusTextSeen);
}

// The selections the setup pages make before they open an editor: the
// editor reads them, nobody is told.
#define QV_CURRENT_TEXT(name)                           \
    void DeviceClass::OnSet##name(const XString& value) \
    {                                                   \
        if (EwCompString(name, value) != 0)             \
            name = EwShareString(value);                \
    }
QV_CURRENT_TEXT(CurrentPortNumber)
QV_CURRENT_TEXT(CurrentService)
QV_CURRENT_TEXT(CurrentInput)
QV_CURRENT_TEXT(CurrentOutput)
QV_CURRENT_TEXT(CurrentSolenoid)
QV_CURRENT_TEXT(CurrentSDXAnalogInput)
QV_CURRENT_TEXT(CurrentAnalogTriggerIndex)
QV_CURRENT_TEXT(CurrentTankIndex)
QV_CURRENT_TEXT(CurrentSDXInput)
QV_CURRENT_TEXT(CurrentSDXOutput)
QV_CURRENT_TEXT(CurrentSDXSolenoid)
QV_CURRENT_TEXT(CurrentSondrixBoard)
QV_CURRENT_TEXT(CurrentInventoryTriggerIndex)
#undef QV_CURRENT_TEXT

void DeviceClass::OnSetNumActiveErrors(int32_t value)
{
    NumActiveErrors = value;
    // The status text itself is unchanged; its observers are told so that they refresh when the
    // error count is set.
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetDeliveryStatusText, &DeviceClass::OnSetDeliveryStatusText));
}

void DeviceClass::OnSetFieldErrorStatus(bool value)
{
    if (value == FieldErrorStatus)
        return;
    FieldErrorStatus = value;
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetDeliveryStatusText, &DeviceClass::OnSetDeliveryStatusText));
}

void DeviceClass::OnSetSpeedUpCounter(bool value)
{
    if (value == SpeedUpCounter)
        return;
    SpeedUpCounter = value;
    // While speeded up the fields are polled every 10 ms instead of every 30 ms. Only the period
    // changes here, not whether the timer is enabled.
    FieldUpdateTimer.OnSetPeriod(value ? kFastPollPeriodMs : kPollPeriodMs);
}

void DeviceClass::OnSetBlackWhiteDelivStatus(uint16_t value)
{
    BlackWhiteDelivStatus = value;
    // There is no test for an equal value, so a test that ends with the same status as the one
    // before is still reported.
    EwNotifyRefObservers(
        EwNewRef(this, &DeviceClass::OnGetBlackWhiteDelivStatus, &DeviceClass::OnSetBlackWhiteDelivStatus));
}

void DeviceClass::OnSetLoadInProgress(bool value)
{
    if (value == LoadInProgress)
        return;
    LoadInProgress = value;
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetLoadInProgress, &DeviceClass::OnSetLoadInProgress));
}

// FieldUpdateTimerActive stays as it is, which lets ResumeFieldUpdateTimer tell a pause from
// polling that never started.
void DeviceClass::PauseFieldUpdateTimer() { FieldUpdateTimer.OnSetEnabled(false); }

void DeviceClass::ResumeFieldUpdateTimer()
{
    // Polling runs only once the first field load has started it.
    if (FieldUpdateTimerActive)
        FieldUpdateTimer.OnSetEnabled(true);
}

// ---- Progress events ----

void DeviceClass::FlashPercentTriggerEvent(uint8_t percent)
{
    XPtr<FlashProgressContext> context = EwNewObject<FlashProgressContext>();
    // Percentages from 0 to 100 fit the signed type unchanged.
    context->OnSetPercent(int8_t(percent));
    FlashPercentEvent.Trigger(context.get());
}

void DeviceClass::onFlashPercentEvent(XObject*)
{
    // The value comes from the handler's Context, not from the slot's argument. With a context of
    // another type the old percentage stays, yet observers are still told.
    if (auto* context = EwCastObject<FlashProgressContext>(FlashPercentEventHandler.Context))
        OnSetFlashPercentage(context->Percent);
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetFlashPercentage, &DeviceClass::OnSetFlashPercentage));
}

void DeviceClass::AsyncTriggerEvent(uint8_t rc)
{
    XPtr<AsyncWorkContext> context = EwNewObject<AsyncWorkContext>();
    context->OnSetrc(rc);
    AsyncEvent.Trigger(context.get());
}

void DeviceClass::onAsyncEvent(XObject*)
{
    if (auto* context = EwCastObject<AsyncWorkContext>(AsyncEventHandler.Context))
        OnSetAsyncOpRC(context->rc);
    EwNotifyRefObservers(EwNewRef(this, &DeviceClass::OnGetAsyncOpRC, &DeviceClass::OnSetAsyncOpRC));
}

// ---- Display test ----

void DeviceClass::PerformBlackAndWhiteTest(XObject*)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::BlackScreen);
    // onBlackTimer finds the screen through this member, so it has to be set before the timer is
    // started.
    BlackScreen = screen;
    (void)GlobalObject().LoadNewScreen(root_of(OnGetIdleScreen()), screen.get());
    BlackTimer.OnSetEnabled(true);
}

void DeviceClass::onBlackTimer(XObject*)
{
    Core::Root* root = root_of(OnGetIdleScreen());
    if (BlackScreen && root) {
        // The local reference keeps the screen alive through both calls and the clearing of the
        // member.
        XPtr<Core::Group> screen = BlackScreen;
        root->EndModal(screen.get());
        root->Remove(screen.get());
        BlackScreen = nullptr;
    }
    // Goes on only while a delivery is new or active and no shutdown bit is set. Otherwise
    // WhiteTimer is not started, and so the high flow request in onWhiteTimer is not reached.
    if ((DeliveryStatus & (REG_NEW_DELIVERY | REG_DELIVERY_ACTIVE)) && !(AnalogInputStatusBits & kAnalogShutdownBits)) {
        XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::WhiteScreen);
        WhiteScreen = screen;
        (void)GlobalObject().LoadNewScreen(root, screen.get());
        WhiteTimer.OnSetEnabled(true);
    }
    // The timer has a repeat period of 1000 ms; left enabled, it would run this step again.
    BlackTimer.OnSetEnabled(false);
}

void DeviceClass::onWhiteTimer(XObject*)
{
    Core::Root* root = root_of(OnGetIdleScreen());
    if (WhiteScreen && root) {
        XPtr<Core::Group> screen = WhiteScreen;
        root->EndModal(screen.get());
        root->Remove(screen.get());
        WhiteScreen = nullptr;
    }
    WhiteTimer.OnSetEnabled(false);
    // The native call's result becomes the test status, and the setter passes it to the observers.
    OnSetBlackWhiteDelivStatus(EWStartHighFlowDelivery(CurrentMeter));
}

// ---- Alarms ----

uint32_t DeviceClass::UIStateValue() { return GlobalObject().StringToUInt32(QVRF_UIState_EW.FieldValue); }

void DeviceClass::WriteUIState(uint32_t value)
{
    (void)GlobalObject().SetQVRFieldValue(QVRF_UIState_EW.FieldNum, EwNewStringUInt(value));
}

// Reads the register before a bit group is changed, so that the other groups are kept at their
// current values. If the read fails, the field's last known value is used.
uint32_t DeviceClass::FreshUIState()
{
    XPtr<::QVRFields::QVRReturnInfo> read = GlobalObject().GetQVRFieldValue(QVRF_UIState_EW.FieldNum);
    if (read->ReturnCode == 0)
        QVRF_UIState_EW.OnSetFieldValue(read->FieldValue);
    return UIStateValue();
}

void DeviceClass::ondPShutdownError(XObject*)
{
    // For example, 0x342 becomes 0x340 with the low group cleared, then 0x341.
    WriteUIState((FreshUIState() & ~kUIStatedPShutdownMask) | 0x1);
    EwNotifyRefObservers(
        EwNewRef(&QVRF_UIState_EW, &::QVRFields::QVRField::OnGetFieldValue, &::QVRFields::QVRField::OnSetFieldValue));
    OnSetBeginProcessingEndDelivery(false);
    // One shutdown screen at a time: a repeated alarm still rewrites the state above but adds no
    // second screen.
    if (dPShutDownScreen)
        return;
    Core::Root* root = root_of(OnGetIdleScreen());
    if (!root)
        return;
    dPShutDownScreen = ScreenTable::New(ScreenNo::dPShutDownScreen);
    if (!dPShutDownScreen)
        return;
    root->Add(dPShutDownScreen.get(), 0);
    root->BeginModal(dPShutDownScreen.get());
}

void DeviceClass::onQVRHostError(XObject*)
{
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::ErrorScreen);
    if (auto* error = EwCastObject<ResultCodeScreen>(screen))
        error->OnSetrc(284);
    (void)GlobalObject().LoadNewScreen(GlobalObject().GetRootScreen(), screen.get());
    // For example, 0x342 becomes 0x042, then 0x142. The same text goes to the embedded field and
    // to the register, so both agree.
    const XString text = EwNewStringUInt((FreshUIState() & ~kUIStateHostMask) | kUIStateHostShown);
    QVRF_UIState_EW.OnSetFieldValue(text);
    (void)GlobalObject().SetQVRFieldValue(QVRF_UIState_EW.FieldNum, text);
}

void DeviceClass::onWaterSensorError(XObject*)
{
    // The check has to confirm the stopped delivery, and a screen that is already up is not
    // doubled.
    if (!GlobalObject().CheckWaterSensorShutdownDeliveryStopped() || WaterSensorShutDownScreen)
        return;
    Core::Root* root = root_of(OnGetIdleScreen());
    if (!root)
        return;
    XPtr<Core::Group> screen = ScreenTable::New(ScreenNo::WaterSensorShutDownScreen);
    if (!screen)
        return;
    // Recorded before it is shown, so that a further alarm finds it in the guard above.
    OnSetWaterSensorShutDownScreen(screen.get());
    root->Add(screen.get(), 0);
    root->BeginModal(screen.get());
    // Reached only when the screen has been put up; the early returns leave the flag alone.
    OnSetBeginProcessingEndDelivery(false);
}

}  // namespace Application
