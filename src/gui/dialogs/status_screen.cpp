// The status icons of the log, transaction and about screens' title bars,
// as the device reports: the padlock (calibration mode), the printer, the
// error-help key, the tank gauge and air eliminator, and the three network
// icons (ScreenParts::StatusIcons places them).
#include "gui/dialogs/log_dialogs.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"

namespace Application {

namespace {

// This bit of the feature status word only chooses between the failure and the success picture of
// the tank gauge; whether the gauge is shown at all is decided by the service's activation.
constexpr uint32_t kTankLevelFault = 0x40;
// The three state bits of a network word. The off bit is also tested on the common wireless word,
// where it hides all three network icons at once.
constexpr int32_t kWirelessOff = 1 << 24;
constexpr int32_t kWirelessOn = 1 << 25;
constexpr int32_t kWirelessConnected = 1 << 26;

// The tank-level service, whose activation shows the tank-gauge icon.
const XStringConstant TankLevelServiceIndex{{u"11"}};

// A field object's value as a number; -1 when it has no object or no value.
int32_t field_value(int32_t fieldNum)
{
    QVRFields::QVRField* field = EwGetAutoObject<LRGlobal>()->GetQVRField(fieldNum);
    // The callers compare the result with 0, 1 or 2, so the -1 of a missing object or empty value
    // matches none of them and the icon that depends on it stays hidden.
    if (!field || field->FieldValue.empty())
        return -1;
    return EwGetAutoObject<LRGlobal>()->StringToInt32(field->FieldValue);
}

// The icon of a network word: connected, else on, else off, else on.
Resources::Bitmap* network_icon(int32_t bits, Resources::Bitmap& connected, Resources::Bitmap& on,
                                Resources::Bitmap& off)
{
    // The tests run from the strongest state down, so a word with both the on and the connected
    // bit gives the connected picture. A word with none of the three bits, such as 0, falls
    // through to the on picture.
    if (bits & kWirelessConnected)
        return &connected;
    if (bits & kWirelessOn)
        return &on;
    if (bits & kWirelessOff)
        return &off;
    return &on;
}

void show(Core::View* view, bool visible)
{
    if (view)
        view->OnSetVisible(visible);
}

}  // namespace

StatusScreen::StatusScreen(bool knownDeliveryStays)
    : knownDeliveryStays_(knownDeliveryStays)
{ }

void StatusScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    const bool now = (state & CoreViewStateFocused) != 0;
    // The view state also changes for reasons other than focus. Only a real change of the focused
    // bit goes on, otherwise each such call would attach and post all the slots again.
    if (now == focused_)
        return;
    focused_ = now;
    if (now)
        EwGetAutoObject<DeviceClass>()->OnSetScreenUpdateNeeded(true);
    // Losing the focus detaches the slots, so a screen covered by another one does not itself
    // react to a starting delivery.
    follow(now);
}

// Attaches (again) and posts every status slot once, so that each icon is
// drawn when the screen is shown, or detaches them all.
void StatusScreen::follow(bool attach)
{
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    using Slot = void (StatusScreen::*)(XObject*);
    // Each slot is paired with the device property it observes. The delivery status appears twice
    // because it drives both the padlock and the reaction to a delivery.
    const struct {
        Slot slot;
        XRef ref;
    } slots[] = {
        {&StatusScreen::OnDeliveryStatusUpdate,
         EwNewRef(device, &DeviceClass::OnGetDeliveryStatusText, &DeviceClass::OnSetDeliveryStatusText)},
        {&StatusScreen::OnDeliveryUpdate,
         EwNewRef(device, &DeviceClass::OnGetDeliveryStatus, &DeviceClass::OnSetDeliveryStatus)},
        {&StatusScreen::OnSecurityLevelUpdate,
         EwNewRef(device, &DeviceClass::OnGetDeliveryStatus, &DeviceClass::OnSetDeliveryStatus)},
        {&StatusScreen::OnFeatureLevelUpdate,
         EwNewRef(device, &DeviceClass::OnGetFeatureStatusBits, &DeviceClass::OnSetFeatureStatusBits)},
        {&StatusScreen::OnPrinterStatusUpdate,
         EwNewRef(device, &DeviceClass::OnGetPrinterStatus, &DeviceClass::OnSetPrinterStatus)},
        {&StatusScreen::OnWirelessStatusUpdate,
         EwNewRef(device, &DeviceClass::OnGetWirelessStatusBits, &DeviceClass::OnSetWirelessStatusBits)},
    };
    for (const auto& s : slots) {
        const XSlot slot = EwNewSlot(this, s.slot);
        // Detaching first keeps a single registration per slot, however often this is called with
        // attach set. The slot is made anew each time, so this relies on slots matching by object
        // and method.
        EwDetachRefObserver(slot, s.ref);
        if (attach) {
            EwAttachRefObserver(slot, s.ref);
            EwPostSignal(slot, this);
        }
    }
}

void StatusScreen::OnSecurityLevelUpdate(XObject*)
{
    // In calibration mode the Home label and its line are hidden with the padlock open. Since the
    // transaction screen ignores keys whose label is hidden, this also disables its Home key.
    const bool calibration = (EwGetAutoObject<DeviceClass>()->OnGetDeliveryStatus() & REG_CALIBRATION_MODE) != 0;
    Icons.Security.OnSetBitmap(calibration ? &QVRResources::UnLock() : &QVRResources::Lock());
    show(keys_.HomeLabel, !calibration);
    show(keys_.HomeLine, !calibration);
}

void StatusScreen::OnPrinterStatusUpdate(XObject*)
{
    LRGlobal* global = EwGetAutoObject<LRGlobal>();
    Icons.ShowPrinter(global->ProcessPrinterStatus(global->GetRootScreen()));
}

void StatusScreen::OnDeliveryStatusUpdate(XObject*)
{
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    // Either source is enough to offer the error-help key: a count of active errors above 0 or the
    // field error flag.
    const bool errors = device->NumActiveErrors > 0 || device->FieldErrorStatus;
    show(keys_.ErrorLabel, errors);
    show(keys_.ErrorLine, errors);
}

void StatusScreen::OnDeliveryUpdate(XObject*)
{
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    // This also runs once when the screen gains the focus, so a delivery that began while the
    // screen was covered is still noticed.
    if (!(device->OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE))
        return;
    if (knownDeliveryStays_ && device->KnownActiveDelivery) {
        OnKnownDelivery();
        return;
    }
    // The home screen shows the delivery; what this screen holds goes first.
    ReleaseNative();
    (void)EwGetAutoObject<LRGlobal>()->PopAllModalDialogs();
}

void StatusScreen::OnFeatureLevelUpdate(XObject*)
{
    const uint32_t features = EwGetAutoObject<DeviceClass>()->OnGetFeatureStatusBits();
    // The service has to be selected before its activation is read, because QVRF_ServiceActivated
    // is one field shared by the services. An activation value of 0 means shown; 1 or the -1 of a
    // missing value means not shown.
    EwGetAutoObject<LRGlobal>()->ReadServiceParams(EwLoadString(TankLevelServiceIndex));
    const bool tankGauge = field_value(QVRF_ServiceActivated) == 0;
    Resources::Bitmap& tankIcon =
        (features & kTankLevelFault) ? QVRResources::TankLevelFailure() : QVRResources::TankLevelSuccess();
    Icons.ShowTankAndAir(tankGauge ? &tankIcon : nullptr, (features & FEAT_AIR_ELIMINATOR_ACTIVE) != 0);
}

void StatusScreen::OnWirelessStatusUpdate(XObject*)
{
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    Views::Image& ethernet = Icons.Ethernet;
    Views::Image& wifi = Icons.Wifi;
    Views::Image& bluetooth = Icons.Bluetooth;
    // With the common off bit set, the icons are hidden without reading any setting or placing
    // them. The next update without the bit sets each icon's visibility again.
    if (device->OnGetWirelessStatusBits() & kWirelessOff) {
        ethernet.OnSetVisible(false);
        wifi.OnSetVisible(false);
        bluetooth.OnSetVisible(false);
        return;
    }
    const int32_t mode = field_value(QVRF_NetworkOperationMode);
    const bool ethernetShown = EwGetAutoObject<LRGlobal>()->IsEthernetSetup() && (mode == 0 || mode == 2);
    ethernet.OnSetVisible(ethernetShown);
    ethernet.OnSetBitmap(network_icon(device->OnGetEthernetStatusBits(), QVRResources::EthernetConnected(),
                                      QVRResources::EthernetOn(), QVRResources::EthernetOff()));

    // Mode 1 shows Wi-Fi even when its in-use field is not 0, and rules Ethernet out. In mode 0
    // with that field at 0 and Ethernet set up, both icons are shown.
    const bool wifiShown = field_value(QVRF_WiFiInUse) == 0 || mode == 1;
    wifi.OnSetVisible(wifiShown);
    wifi.OnSetBitmap(network_icon(device->OnGetWifiStatusBits(), QVRResources::WiFiConnected(), QVRResources::WiFiOn(),
                                  QVRResources::WiFiOff()));

    bluetooth.OnSetVisible(field_value(QVRF_BluetoothInUse) == 0);
    bluetooth.OnSetBitmap(network_icon(device->OnGetBluetoothStatusBits(), QVRResources::BluetoothActive(),
                                       QVRResources::BluetoothOn(), QVRResources::BluetoothOff()));
    // Placing comes last because it needs both decisions.
    Icons.PlaceNetwork(ethernetShown, wifiShown);
}

}  // namespace Application
