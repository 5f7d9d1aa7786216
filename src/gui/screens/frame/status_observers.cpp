/*
 * Turns the device object's status words and register fields into title-bar bitmaps, error dialogs
 * and screen changes. The icon functions work out their state afresh at each call and keep no copy
 * of it, so a caller has to run them again when a watched property changes. Reads that move a
 * register-wide selection sit inside a KeptSelection, whose destructor puts the selection back. A
 * delivery start is followed through one property: AwaitStartResult attaches the caller's slot and
 * StartResultArrived detaches it before judging the code.
 */
#include "gui/screens/frame/status_observers.h"

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/texts/texts.h"

namespace Frame {

namespace {

using Application::DeviceClass;

// The connectivity words: off, on (not connected), connected; all icons
// hidden by the wireless word's first bit.
constexpr int32_t kBitOff = 0x1000000;
constexpr int32_t kBitOn = 0x2000000;
constexpr int32_t kBitConnected = 0x4000000;
constexpr uint32_t kFeatureTankFailure = 0x40;

// A field's value as a number; `fallback` when it cannot be read.
int32_t read_number(int32_t fieldNum, int32_t fallback)
{
    // Callers pass a fallback that none of their comparisons accept, such as -1 or 1 where 0 means
    // yes, so a failed read counts as no.
    XPtr<QVRFields::QVRReturnInfo> info = global().GetQVRFieldValue(fieldNum);
    if (info->ReturnCode != 0)
        return fallback;
    return global().StringToInt32(info->FieldValue);
}

Resources::Bitmap& by_word(int32_t word, Resources::Bitmap& connected, Resources::Bitmap& on, Resources::Bitmap& off)
{
    // The bits are tested from strongest to weakest, so a word with several set takes the first
    // match: 0x6000000 holds both on and connected and draws the connected bitmap.
    if (word & kBitConnected)
        return connected;
    if (word & kBitOn)
        return on;
    if (word & kBitOff)
        return off;
    // A word with none of the three bits, such as 0, is drawn as on, not as off.
    return on;
}

}  // namespace

XRef DeliveryStatusTextRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetDeliveryStatusText, &DeviceClass::OnSetDeliveryStatusText);
}
XRef IsPumpAndPrintActiveRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetIsPumpAndPrintActive, &DeviceClass::OnSetIsPumpAndPrintActive);
}
XRef PrinterStatusRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetPrinterStatus, &DeviceClass::OnSetPrinterStatus);
}
XRef WirelessStatusBitsRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetWirelessStatusBits, &DeviceClass::OnSetWirelessStatusBits);
}
XRef FeatureStatusBitsRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetFeatureStatusBits, &DeviceClass::OnSetFeatureStatusBits);
}
XRef LineFlushStateRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetLineFlushState, &DeviceClass::OnSetLineFlushState);
}
// Attaching and detaching the start-result slot both go through this function, so they name the
// same object and the same accessor pair.
XRef BlackWhiteDelivStatusRef()
{
    return EwNewRef(&device(), &DeviceClass::OnGetBlackWhiteDelivStatus, &DeviceClass::OnSetBlackWhiteDelivStatus);
}

ConnectivityIcons ReadConnectivityIcons()
{
    ConnectivityIcons icons;
    const DeviceClass& d = device();
    // Leaves with all three pointers null before any field is read.
    if (!d.BootComplete || (d.WirelessStatusBits & kBitOff))
        return icons;
    const int32_t mode = read_number(QVRF_NetworkOperationMode, -1);
    bool ethernetSetUp = false;
    {
        // The block ends the kept port selection right after the Ethernet check, so the port is
        // back in place before the WiFi and Bluetooth reads.
        const KeptSelection port(QVRF_PortNumber);
        ethernetSetUp = global().IsEthernetSetup();
    }
    // Modes 0 and 2 allow the Ethernet icon; mode 1, or a mode that could not be read (-1), leaves
    // it out even when Ethernet is set up.
    if (ethernetSetUp && (mode == 0 || mode == 2))
        icons.ethernet = &by_word(d.EthernetStatusBits, QVRResources::EthernetConnected(), QVRResources::EthernetOn(),
                                  QVRResources::EthernetOff());
    // Mode 1 shows the WiFi icon whatever the in-use field reads; in the other modes that field
    // must read 0.
    if (read_number(QVRF_WiFiInUse, -1) == 0 || mode == 1)
        icons.wifi =
            &by_word(d.WifiStatusBits, QVRResources::WiFiConnected(), QVRResources::WiFiOn(), QVRResources::WiFiOff());
    if (read_number(QVRF_BluetoothInUse, -1) == 0)
        icons.bluetooth = &by_word(d.BluetoothStatusBits, QVRResources::BluetoothActive(), QVRResources::BluetoothOn(),
                                   QVRResources::BluetoothOff());
    return icons;
}

Resources::Bitmap* TankInventoryIcon()
{
    if (!ServiceIsActivated(TankInventoryService))
        return nullptr;
    return (device().FeatureStatusBits & kFeatureTankFailure) ? &QVRResources::TankLevelFailure()
                                                              : &QVRResources::TankLevelSuccess();
}

KeptSelection::KeptSelection(int32_t fieldNum)
    : fieldNum_(fieldNum)
{
    XPtr<QVRFields::QVRReturnInfo> info = global().GetQVRFieldValue(fieldNum);
    // An empty value counts as unknown too, so the destructor never writes an empty selection
    // back.
    known_ = info->ReturnCode == 0 && !info->FieldValue.empty();
    if (known_)
        value_ = info->FieldValue;
}

KeptSelection::~KeptSelection()
{
    if (!known_)
        return;
    XPtr<QVRFields::QVRReturnInfo> now = global().GetQVRFieldValue(fieldNum_);
    // Writes only when the selection has moved or can no longer be read; an unchanged selection
    // causes no write.
    if (now->ReturnCode != 0 || EwCompString(now->FieldValue, value_) != 0)
        (void)global().SetQVRFieldValue(fieldNum_, value_);
}

bool ServiceIsActivated(uint16_t service)
{
    // Before the boot display has ended the register is not asked.
    if (!device().BootComplete)
        return false;
    // Must be created before the service is selected below. It is destroyed only after the return
    // expression has been evaluated, so both reads there still see the requested service.
    const KeptSelection selected(QVRF_ServiceIX);
    global().ReadServiceParams(EwNewStringInt(service));
    // A refused selection leaves another service's activation behind: only
    // the service's own counts.
    return read_number(QVRF_ServiceIX, -1) == service && read_number(QVRF_ServiceActivated, 1) == 0;
}

void ShowCommandError(const XStringConstant& title, uint16_t rc)
{
    Application::LRGlobal& g = global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    // The title and code are filled in before the screen is loaded.
    if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen)) {
        error->OnSetTitle(title);
        error->OnSetrc(rc);
    }
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

void ShowStartError(uint16_t rc) { ShowCommandError(QVRStringsDeliveryStartError, rc); }

void StartResultArrived(const XSlot& self)
{
    // Detached first, so a later change of the property cannot open a second dialog for the same
    // start.
    EwDetachRefObserver(self, BlackWhiteDelivStatusRef());
    const uint16_t rc = device().BlackWhiteDelivStatus;
    if (rc != 0)
        ShowStartError(rc);
}

void AwaitStartResult(const XSlot& self) { EwAttachRefObserver(self, BlackWhiteDelivStatusRef()); }

// ---- The title bar's icons and the way out when a delivery opens ----

void ShowSecurityIcon(Application::ScreenParts::StatusIcons& icons)
{
    const bool calibration = (device().DeliveryStatus & REG_CALIBRATION_MODE) != 0;
    icons.Security.OnSetBitmap(calibration ? &QVRResources::UnLock() : &QVRResources::Lock());
}

void ShowPrinterIcon(Application::ScreenParts::StatusIcons& icons)
{
    Application::LRGlobal& g = global();
    icons.ShowPrinter(g.ProcessPrinterStatus(g.GetRootScreen()));
}

void ShowIcon(Views::Image& icon, Resources::Bitmap* bitmap)
{
    // A hidden icon keeps its last bitmap, since null is never passed to OnSetBitmap.
    icon.OnSetVisible(bitmap != nullptr);
    if (bitmap)
        icon.OnSetBitmap(bitmap);
}

void ShowNetworkIcons(Application::ScreenParts::StatusIcons& icons)
{
    // One reading serves both the bitmaps and the placement below, so the two cannot disagree.
    const ConnectivityIcons shown = ReadConnectivityIcons();
    ShowIcon(icons.Ethernet, shown.ethernet);
    ShowIcon(icons.Wifi, shown.wifi);
    ShowIcon(icons.Bluetooth, shown.bluetooth);
    icons.PlaceNetwork(shown.ethernet != nullptr, shown.wifi != nullptr);
}

void ShowTankGaugeIcon(Application::ScreenParts::StatusIcons& icons)
{
    icons.ShowTankAndAir(TankInventoryIcon(), false);
}

void LeaveForDelivery(Screen& screen, bool calibrationHandOver)
{
    DeviceClass& d = device();
    if (!screen.IsFocused() || (d.DeliveryStatus & REG_DELIVERY_ACTIVE) == 0)
        return;
    Application::LRGlobal& g = global();
    // Without the hand-over flag a calibration run is treated like any other delivery and falls
    // through to closing the dialogs. With it, the function returns early, so the screens
    // underneath stay open.
    if (calibrationHandOver && (d.DeliveryStatus & REG_CALIBRATION_MODE) != 0) {
        // Set before the calibration screen is created, so the text is already in place when that
        // screen is built.
        d.SetDeliveryStatusTextOf(QVRStringsCalibDelivActiveStatus);
        XPtr<Core::Group> run = Application::ScreenTable::New(Application::ScreenNo::CalibrationDelivery);
        if (run)
            (void)g.LoadNewScreen(g.GetRootScreen(), run.get());
        return;
    }
    (void)g.PopAllModalDialogs();
}

}  // namespace Frame
