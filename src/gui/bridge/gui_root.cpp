// The GUI's root and its start.
#include "gui/bridge/gui_root.h"

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/global_operations.h"
#include "gui/bridge/screen_table.h"

namespace Idle {

IdleScreen::IdleScreen()
{
    OnSetBounds({0, 0, 800, 480});
    Image.OnSetBounds({0, 0, 800, 480});
    Add(&Image);
    Device = EwGetAutoObject<Application::DeviceClass>();
    LRFunctions = &Application::GlobalObject();
    Init(0);
}

IdleScreen::~IdleScreen() = default;

void IdleScreen::Init(int32_t) { EwSignal(EwNewSlot(this, &IdleScreen::InitSlot), this); }

void IdleScreen::InitSlot(XObject*)
{
    Device->RootScreen = XWeak<Core::Root>(this);
    // The only place the ready screen is made.
    XPtr<Core::Group> ready = Application::ScreenTable::New(Application::ScreenNo::DetailedPumpAndPrint);
    Device->OnSetIdleScreen(ready.get());
    (void)LRFunctions->LoadNewScreen(this, ready.get());
    // Stored as it is, without telling any observer.
    Device->DeliveryStatus = EWGetDeliveryStatus();
    // A delivery open at start-up is one the poller never sees open: its end
    // is processed as that of a delivery opened now, or a delivery the
    // register ends by itself (no flow, or the power-loss end of the
    // start-up) would never have its end prompts done and be booked.
    if (Device->DeliveryStatus & REG_DELIVERY_ACTIVE) {
        Device->OnSetSpeedUpCounter(true);
        Device->OnSetBeginProcessingEndDelivery(true);
    }
}

void IdleScreen::UpdateDayNightMode(bool launchMenu)
{
    if (auto* ready = EwCastObject<Application::HomeScreen>(Device->OnGetIdleScreen()))
        ready->UpdateDayNightMode();
    if (launchMenu) {
        XPtr<Core::Group> menu = Application::ScreenTable::New(Application::ScreenNo::MenuScreen);
        (void)LRFunctions->LoadNewScreen(LRFunctions->GetRootScreen(), menu.get());
    }
}

}  // namespace Idle
