/*
 * Carries out the soft-key commands of a running delivery and works out what its screen shows. A
 * key passes through KeyRow, which reads F4's state back from the caption colour that SetKeyState
 * painted. Stop, Resume and End send a command and open an error dialog when it returns a nonzero
 * code. Bits 4-7 of the device's UIState carry the smart-pump shutdown from Resume through
 * MarkResumedAfterShutdown to Ended, which clears them. The stopped status text depends on
 * PowerFailDeliveryPaused, which a flowing or ended delivery resets.
 */
#include "gui/screens/delivery/active_delivery.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens::ActiveDelivery {

using namespace DeliveryScreens;
using Application::DeviceClass;
using Application::LRGlobal;

namespace {

// Field 351's value that reserves the resume to the host link.
constexpr int32_t kHostRequired = 2;
// Yes of a Yes/No field.
constexpr int32_t kYes = 0;

// Replaces bits 4-7 and keeps the rest of a freshly read word: 0x13 with 0x40 becomes 0x43. The
// argument must already stand in those bits (0x10, not 1), since it is neither shifted nor masked.
void WriteShutdownState(uint32_t nibble)
{
    DeviceClass& d = device();
    d.WriteUIState((d.FreshUIState() & ~kPumpShutdownMask) | nibble);
}

}  // namespace

// The index is 0 for F1 to 4 for F5 and is not checked. Only the caption's address is kept, so the
// caption must outlive the row.
void KeyRow::Set(int32_t index, Widgets::QVRTextField& caption)
{
    captions_[size_t(index)] = &caption;
    keys_.Set(index, caption);
}

Widgets::QVRTextField* KeyRow::CaptionOf(int32_t code) const
{
    if (code < kF1 || code > kF5)
        return nullptr;
    // Code 29 (F4) gives index 3; a key that was never set gives null.
    Widgets::QVRTextField* caption = captions_[size_t(code - kF1)];
    if (code == kF4 && caption && IsHostOnly(*caption))
        return nullptr;
    return caption;
}

void KeyRow::Press(int32_t code) { (void)keys_.Press(CaptionOf(code)); }

// The caption is looked up again here, so a Resume that became host-only while F4 was held down
// does not act on release.
bool KeyRow::Release(int32_t code) { return keys_.Release(CaptionOf(code)); }

bool CaptionReads(const Views::Text& caption, const XStringConstant& text)
{
    return EwCompString(caption.OnGetString(), EwGetVariantOfString(text)) == 0;
}

// The rectangle grows instead of moving: a top edge at 440 set to 438 makes it 2 px taller.
// Repeating the call changes nothing more.
void RestCaptionAt(Core::View& caption, XPoint corner)
{
    XRect bounds = caption.OnGetBounds();
    bounds.Point1 = corner;
    caption.OnSetBounds(bounds);
}

bool CreepTestRunning(uint8_t smartPumpState) { return smartPumpState >= 5 && smartPumpState <= 7; }

void SetKeyState(Views::Text& caption, Views::Line& underline, KeyState state)
{
    XColor colour = EwGetVariantOf(QVRResources::ColorButtonText);
    if (state == KeyState::Inactive)
        colour = EwGetVariantOf(QVRResources::ColorButtonTextDisabled);
    else if (state == KeyState::HostOnly)
        colour = EwGetVariantOf(QVRResources::ColorDefaultButton);
    caption.OnSetColor(colour);
    underline.OnSetColor(colour);
}

// The colour is the only record of this state, so a caption painted in ColorDefaultButton by other
// means would count as host-only too.
bool IsHostOnly(const Views::Text& caption)
{
    return caption.OnGetColor() == EwGetVariantOf(QVRResources::ColorDefaultButton);
}

// A failed read counts as no host required, which leaves Resume to follow the paused bit.
bool HostRequired()
{
    int32_t value = -1;
    return ReadNumber(QVRF_AffectOfQVRHost, value) && value == kHostRequired;
}

void WatchHostRequirement() { device().QVRF_AffectOfQVRHost_EW.OnSetIsActive(true); }

KeyState ResumeState(uint32_t deliveryStatus)
{
    if (HostRequired())
        return KeyState::HostOnly;
    return (deliveryStatus & REG_PAUSED) ? KeyState::Available : KeyState::Inactive;
}

void ShowFlowingStatus()
{
    DeviceClass& d = device();
    // Cleared here so that a later stop of the same delivery reads as an ordinary one in
    // ShowStoppedStatus.
    d.OnSetPowerFailDeliveryPaused(false);
    SetStatusText(CreepTestRunning(d.SmartPumpState) ? QVRStringsCreepTestInProgress : QVRStringsActiveStatusText);
}

void ShowStoppedStatus()
{
    // The screens are made after the start-up has reported the power-fail
    // pause: their first look at the paused delivery says why it stands.
    SetStatusText(device().PowerFailDeliveryPaused ? QVRStringsStatusPowerFailStop : QVRStringsStatusStopped);
}

void ShowPowerFailStatus()
{
    if (device().PowerFailDeliveryPaused)
        SetStatusText(QVRStringsStatusPowerFailStop);
}

uint8_t Stop()
{
    const DeviceClass& d = device();
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_PAUSE_DELIVERY);
    if (rc != 0)
        Frame::ShowCommandError(QVRStringsDeliveryStopError, rc);
    return rc;
}

ResumeOutcome Resume()
{
    DeviceClass& d = device();
    LRGlobal& g = global();
    // Must come before the test of kAwaitingKey: with UIState at 0x10 and the pump no longer in
    // state 4, the bit is cleared here and the resume goes out without asking for the key.
    if (d.SmartPumpState != kPumpShutdown)
        WriteShutdownState(0);
    ResumeOutcome outcome;
    if (d.FreshUIState() & kAwaitingKey) {
        // Emptied first, so the field object holds no earlier entry when the editor opens.
        d.EWF_MaintenanceKeyPassword.OnSetFieldValue(XString());
        (void)g.OpenEditDialog(g.GetRootScreen(), GUIF_MaintenanceKeyPassword, -1, XString());
        // The code stays 0 on this path although no command was sent, so callers must look at
        // keyAsked before taking 0 as a resumed delivery.
        outcome.keyAsked = true;
        return outcome;
    }
    if (g.CheckWaterSensorShutdownDeliveryStopped())
        g.SetWaterSensorShutdownDeliveryResumed();
    outcome.rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_START_DELIVERY);
    if (outcome.rc != 0)
        Frame::ShowCommandError(QVRStringsDeliveryResumeError, outcome.rc);
    return outcome;
}

void ShowDeliveryStatus(StatusLine& line)
{
    DeviceClass& d = device();
    const bool endToCome = (d.DeliveryStatus & REG_DELIVERY_ACTIVE) && !(d.DeliveryStatus & REG_DELIVERY_FINISHED);
    // Update stands first in the condition because it must run on every call; behind endToCome it
    // would be skipped once the delivery is finished, and the status line would no longer follow
    // its text.
    if (line.Update() && endToCome)
        d.OnSetBeginProcessingEndDelivery(true);
}

uint8_t End()
{
    DeviceClass& d = device();
    // Set before the command is sent, so the mark already stands when the delivery's change of
    // state reaches the observers.
    d.OnSetBeginProcessingEndDelivery(true);
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_END_DELIVERY);
    if (rc != 0)
        Frame::ShowCommandError(QVRStringsDeliveryEndError, rc);
    return rc;
}

void HoseReset() { (void)EWHoseReset(); }

bool ResumeAuthorised() { return (device().FreshUIState() & kResumeAuthorised) != 0; }

void MarkResumedAfterShutdown() { WriteShutdownState(kResumedAfterShutdown); }

// The shutdown and power-fail states are reset before the screen closes, so the next delivery does
// not start with those of this one.
void Ended(Core::Group& screen)
{
    LRGlobal& g = global();
    g.SetWaterSensorShutdownNone();
    WriteShutdownState(0);
    device().OnSetPowerFailDeliveryPaused(false);
    g.CloseModalScreen(&screen);
}

XString ProductLine()
{
    DeviceClass& d = device();
    LRGlobal& g = global();
    const bool withAdditive = g.GetWithAdditiveFlag();
    XPtr<QVRFields::QVRReturnInfo> additive = g.GetFieldValue(QVRF_UseAdditive);
    // A successful read is stored in the field object, and the test below uses that object, so
    // after a failed read the last stored value decides.
    if (additive->ReturnCode == 0)
        d.QVRF_UseAdditive_EW.OnSetFieldValue(additive->FieldValue);
    XPtr<QVRFields::QVRReturnInfo> product = g.GetQVRFieldValue(QVRF_ProductName);
    XString line = product->ReturnCode == 0 ? product->FieldValue : XString();
    const XString& use = d.QVRF_UseAdditive_EW.FieldValue;
    // Yes is 0, so an empty value is ruled out before the conversion and cannot pass for a Yes.
    if (withAdditive && !use.empty() && g.StringToInt32(use) == kYes)
        line += EwGetVariantOfString(QVRStringsAdditiveSeparator) + EwGetVariantOfString(QVRStringsWithAdditive);
    return line;
}

bool WhiteTexts()
{
    int32_t value = -1;
    return ReadNumber(QVRF_FuelingScreenColor, value) && value == 0;
}

// Bitmaps are compared by address, and an icon other than the two plain ones is shown unchanged.
// The air icon is placed here without regard to the tank icon's visibility, so ShowTankAndAir has
// to run afterwards for it to take a hidden tank icon's place.
void ShowPrinterIcon(Views::Image& printer, Views::Image& tankGauge, Views::Image& airSensor)
{
    LRGlobal& g = global();
    Resources::Bitmap* icon = g.ProcessPrinterStatus(g.GetRootScreen());
    if (icon == &QVRResources::PrinterOK())
        icon = &QVRResources::PrinterOKActive();
    else if (icon == &QVRResources::PrinterError())
        icon = &QVRResources::PrinterErrorActive();
    printer.OnSetVisible(icon != nullptr);
    if (icon) {
        printer.OnSetBitmap(icon);
        tankGauge.OnSetBounds({85, 1, 133, 49});
        airSensor.OnSetBounds({121, 0, 169, 48});
    } else {
        tankGauge.OnSetBounds({40, 0, 89, 50});
        airSensor.OnSetBounds({85, 1, 133, 49});
    }
}

// Without a printer the field is not read at all; a failed read counts as no ticket required.
bool EndPrintOffered()
{
    int32_t ticket = -1;
    return device().PrinterConnected && ReadNumber(QVRF_TicketRequired, ticket) && ticket == kYes;
}

void ShowTankAndAir(Views::Image& tankGauge, Views::Image& airSensor)
{
    Resources::Bitmap* tank = Frame::TankInventoryIcon();
    tankGauge.OnSetVisible(tank != nullptr);
    if (tank)
        tankGauge.OnSetBitmap(tank);
    const bool air = (device().FeatureStatusBits & FEAT_AIR_ELIMINATOR_ACTIVE) != 0;
    airSensor.OnSetVisible(air);
    // Takes the tank icon's current bounds, which ShowPrinterIcon may have moved: left edge 85
    // with a printer icon, 40 without.
    if (air && !tank)
        airSensor.OnSetBounds(tankGauge.OnGetBounds());
}

void ShowConnectivity(Views::Image& ethernet, Views::Image& wifi, Views::Image& bluetooth, HomeFields::Columns columns)
{
    const Frame::ConnectivityIcons icons = Frame::ReadConnectivityIcons();
    Frame::ShowIcon(ethernet, icons.ethernet);
    Frame::ShowIcon(wifi, icons.wifi);
    Frame::ShowIcon(bluetooth, icons.bluetooth);
    // Only the presence of the Ethernet and WiFi icons decides the places; Bluetooth is given its
    // place from the same result, whether it is shown or not.
    const HomeFields::NetworkPlaces places =
        HomeFields::NetworkPlacesOf(columns, icons.ethernet != nullptr, icons.wifi != nullptr);
    ethernet.OnSetBounds(places.ethernet);
    wifi.OnSetBounds(places.wifi);
    bluetooth.OnSetBounds(places.bluetooth);
}

// Joins the device object with the property's getter and setter, so a screen can observe it like
// the frame's own references.
XRef HoseResetEnabledRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetHoseResetEnabled, &DeviceClass::OnSetHoseResetEnabled);
}

XRef PowerFailDeliveryPausedRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetPowerFailDeliveryPaused, &DeviceClass::OnSetPowerFailDeliveryPaused);
}

}  // namespace Screens::ActiveDelivery
