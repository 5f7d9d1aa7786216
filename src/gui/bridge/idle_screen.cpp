// The GUI's root and its start.
#include "gui/bridge/idle_screen.h"

#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/screens/delivery/detailed_pump_and_print.h"
#include "gui/screens/menus/menu_screen.h"

namespace Idle {

IdleScreen::IdleScreen()
{
    OnSetBounds({0, 0, 800, 480});
    Image.OnSetBounds({0, 0, 800, 480});
    Add(&Image);
    Device = EwGetAutoObject<Application::DeviceClass>();
    LRFunctions = EwGetAutoObject<Application::LRGlobal>();
    // Comes last because its signal runs InitSlot at once, and InitSlot already uses Device and
    // LRFunctions.
    Init(0);
}

IdleScreen::~IdleScreen() = default;

void IdleScreen::Init(int32_t) { EwSignal(EwNewSlot(this, &IdleScreen::InitSlot), this); }

void IdleScreen::InitSlot(XObject*)
{
    // Set before the ready screen is made and loaded, so the device already knows its root by
    // then. The reference is weak: the device does not keep the root alive.
    Device->RootScreen = XWeak<Core::Root>(this);
    // The only place the ready screen is made.
    XPtr<Screens::DetailedPumpAndPrint> ready = EwNewObject<Screens::DetailedPumpAndPrint>();
    Device->OnSetIdleScreen(ready.get());
    (void)LRFunctions->LoadNewScreen(this, ready.get());
    // Stored as it is, without telling any observer.
    Device->DeliveryStatus = EWGetDeliveryStatus();
}

void IdleScreen::UpdateDayNightMode(bool launchMenu)
{
    // The cast gives null when the device's idle screen is of another class; the colours are then
    // left alone, but the menu below still opens.
    if (auto* ready = EwCastObject<Screens::DetailedPumpAndPrint>(Device->OnGetIdleScreen()))
        ready->UpdateDayNightMode();
    if (launchMenu) {
        XPtr<Screens::MenuScreen> menu = EwNewObject<Screens::MenuScreen>();
        (void)LRFunctions->LoadNewScreen(LRFunctions->GetRootScreen(), menu.get());
    }
}

}  // namespace Idle
