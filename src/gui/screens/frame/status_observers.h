// The status rules the screens share: which connectivity icons show and with
// which bitmap, the tank-inventory icon, the printer icon, the device
// properties the status observers watch, and the one-shot observer of a
// delivery start's result.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"

namespace Frame {

// The device object's observed properties.
XRef DeliveryStatusTextRef();
XRef IsPumpAndPrintActiveRef();
XRef PrinterStatusRef();
XRef WirelessStatusBitsRef();
XRef FeatureStatusBitsRef();
XRef LineFlushStateRef();
XRef BlackWhiteDelivStatusRef();

// The Ethernet, WiFi and Bluetooth icons: whether each shows and its bitmap
// (null when it does not show). The wireless word's bit 0x1000000 hides all
// three, and so does a register not yet asked (the boot display still on).
struct ConnectivityIcons {
    Resources::Bitmap* ethernet = nullptr;
    Resources::Bitmap* wifi = nullptr;
    Resources::Bitmap* bluetooth = nullptr;
};
ConnectivityIcons ReadConnectivityIcons();

// The tank-inventory icon: the failure or success bitmap while the tank
// inventory service is activated, else null (hidden; also while the boot
// display is still on).
Resources::Bitmap* TankInventoryIcon();

// Keeps a register-wide selection (the port or the service that the pages
// read and write through) as it was around reads that select another one, so
// that a status icon looked up on the ready screen leaves no trace. A
// selection that cannot be read is left as the reads leave it.
class KeptSelection {
public:
    explicit KeptSelection(int32_t fieldNum);
    ~KeptSelection();
    KeptSelection(const KeptSelection&) = delete;
    KeptSelection& operator=(const KeptSelection&) = delete;

private:
    int32_t fieldNum_;
    XString value_;
    bool known_ = false;
};

// True when a service is activated (its activation reads 0), checked for
// that service itself: a refused selection counts as not activated. The
// service selection is kept.
bool ServiceIsActivated(uint16_t service);

// The title bar's icons of the list screens and the set-up pages, by the
// rules all of them follow: the padlock open in calibration mode, the printer
// icon (the icons after it moved into its place when there is none), the
// Ethernet, WiFi and Bluetooth icons closing up to the right, and the
// tank-inventory icon.
// Shows an icon with its bitmap, or hides it (null).
void ShowIcon(Views::Image& icon, Resources::Bitmap* bitmap);
void ShowSecurityIcon(Application::ScreenParts::StatusIcons& icons);
void ShowPrinterIcon(Application::ScreenParts::StatusIcons& icons);
void ShowNetworkIcons(Application::ScreenParts::StatusIcons& icons);
void ShowTankGaugeIcon(Application::ScreenParts::StatusIcons& icons);

class Screen;
// A delivery opened while `screen` has the focus (its DeliveryStatus
// observer): with `calibrationHandOver` a calibration run pushes the
// calibration delivery screen with its status text; any other delivery closes
// every screen above the ready screen. Nothing happens while no delivery is
// open or while `screen` is not the focused top screen (a slot posted at the
// focus gain may run after another screen came on top in the same pass).
void LeaveForDelivery(Screen& screen, bool calibrationHandOver);

// Opens the error dialog of a refused delivery command: the command's error
// title and the code.
void ShowCommandError(const XStringConstant& title, uint16_t rc);
// Opens the error dialog of a refused delivery start.
void ShowStartError(uint16_t rc);

// The start-result observer's body, shared by every screen that starts a
// delivery: detaches `self` from the device's start result and, when the
// register refused the start, opens one error dialog with the refusal's
// code. An accepted start opens nothing.
void StartResultArrived(const XSlot& self);
// Attaches a screen's start-result observer after a start request.
void AwaitStartResult(const XSlot& self);

}  // namespace Frame
