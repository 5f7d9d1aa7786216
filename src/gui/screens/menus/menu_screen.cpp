// The main menu (gui/screens/menus/menu_screen.h): its rows, its keys for the
// end of the shift, the brightness and the day or night look, and the way to
// the wireless pages.
#include "gui/screens/menus/menu_screen.h"

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_root.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/brightness.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/screens/menus/setup_screen.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using Frame::device;
using Frame::global;
namespace No = Application::ScreenNo;

// The confirmation box's end-of-shift question and its wireless-disabled
// message.
constexpr uint8_t kEndOfShift = 2;
constexpr uint8_t kWirelessDisabled = 45;
// A stored brightness of 15 % is shown as the slider's lowest value.
constexpr int8_t kLowestBrightness = 15;
// The kit's night style.
constexpr uint32_t kNightStyle = 1;

// The rows: the tank inventory's row shows only while that service is
// activated.
constexpr int32_t kInventoryEntry = 0;

void open_wireless(Menus::Menu& menu)
{
    Application::LRGlobal& g = global();
    // Bluetooth comes first, whatever the WiFi and FTP settings; its page
    // opens over the menu, the WiFi and FTP pages replace it.
    if (g.IsBluetoothSetup()) {
        (void)Menus::Open(No::WirelessScreen1);
        return;
    }
    XPtr<Core::Group> page;
    if (g.IsWiFiSetup()) {
        XPtr<QVRFields::QVRReturnInfo> mode = g.GetQVRFieldValue(QVRF_NetworkOperationMode);
        const int32_t m = mode ? g.StringToInt32(mode->FieldValue) : 0;
        page = m == 0 || m == 2 ? Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After)
                                : Application::ScreenTable::New(No::WirelessScreen2);
    } else if (g.GetFTPStatus()) {
        page = Application::ScreenTable::New(No::WirelessScreen3);
    } else {
        g.OpenConfirmation(kWirelessDisabled);
        return;
    }
    if (Menus::Open(page))
        g.CloseModalScreen(&menu);
}

void end_shift(Menus::Menu&) { global().OpenConfirmation(kEndOfShift); }

void brightness(Menus::Menu&)
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    const bool night = EwStylesContains(EwGetStyles(), kNightStyle);
    // A brightness that cannot be read leaves the one known.
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(night ? QVRF_NightBrightness : QVRF_DayBrightness);
    if (read && read->ReturnCode == 0)
        d.BrightnessPercent = int8_t(g.StringToInt32(read->FieldValue));
    XPtr<Application::Brightness> dialog = EwNewObject<Application::Brightness>();
    dialog->SettingsSlider.OnSetCurrentValue(d.BrightnessPercent == kLowestBrightness ? 0 : d.BrightnessPercent);
    (void)Menus::Open(dialog);
}

void day_night(Menus::Menu& menu)
{
    Application::LRGlobal& g = global();
    Frame::SwitchDayNight();
    // A new menu in the new look replaces this one; the ready screen below
    // takes the new look too.
    Core::Root* root = g.GetRootScreen();
    g.CloseModalScreen(&menu);
    if (auto* idle = EwCastObject<Idle::IdleScreen>(root))
        idle->UpdateDayNightMode(true);
}

const Menus::MenuDefinition& Definition()
{
    static const Menus::MenuDefinition d = [] {
        Menus::MenuDefinition m;
        m.number = No::MenuScreen;
        m.heading = &QVRStringsMainMenuHeading;
        m.headingBox = {218, 6, 578, 46};
        m.rowHeight = 50;
        m.entries = {
            {&QVRStringsInventory, [](Menus::Menu&) { (void)Menus::Open(No::TankLevelScreen); }},
            {&QVRStringsDeliveryDetails, [](Menus::Menu&) { (void)Menus::Open(No::DeliverySetupScreen0); }},
            {&QVRStringsWirelessConnectivity, open_wireless},
            {&QVRStringsTransactionData,
             [](Menus::Menu&) { (void)Menus::Open(EwNewObject<Application::TransactionScreen>()); }},
            {&QVRStringsDiagnosticsMenu, [](Menus::Menu&) { (void)Menus::Open(No::DiagScreen0); }},
            {&QVRStringsSetupMenuMenu, [](Menus::Menu&) { (void)Menus::Open(No::SetupScreen); }},
        };
        m.home = Menus::HomeKey::CloseMenu;
        m.f3 = {&QVRStringsEndShift, end_shift};
        m.f4 = {&QVRStringsBrightness, brightness};
        m.f5 = {&QVRStringsDayNightModeButton, day_night};
        m.prompt = Frame::PromptFlag::Menu;
        m.protection = 1;
        m.fieldErrorCaption = true;
        m.notifyLock = true;
        return m;
    }();
    return d;
}

}  // namespace

MenuScreen::MenuScreen()
    : Menus::Menu(Definition())
{ }

MenuScreen::~MenuScreen() = default;

void MenuScreen::BeforeObservers()
{
    // The list follows the tank inventory's activation each time the menu
    // is on top again: the setup pages may have changed it.
    ShowEntriesFrom(Frame::ServiceIsActivated(TankInventoryService) ? kInventoryEntry : kInventoryEntry + 1);
    // A protected setup menu entered from here asks for the key again.
    device().PromptSetupPassword = true;
}

void RegisterMenuScreens()
{
    using Application::ScreenTable::Register;
    (void)Register<MenuScreen>(No::MenuScreen);
    (void)Register<SetupScreen>(No::SetupScreen);
}

}  // namespace Screens
