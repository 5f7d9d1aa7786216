#include "gui/screens/delivery/ticket_screens.h"

#include <limits>

#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens::Tickets {

using DeliveryScreens::device;
using DeliveryScreens::global;

int32_t ParseSaleNumber(const XString& text, int32_t fallback)
{
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return fallback;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > std::numeric_limits<int32_t>::max())
            return fallback;
    }
    return int32_t(negative ? -value : value);
}

void DeliveryUpdate(Frame::Screen& screen)
{
    Application::DeviceClass& d = device();
    if (!screen.IsFocused() || (d.DeliveryStatus & DeliveryScreens::kDeliveryActive) == 0)
        return;
    Application::LRGlobal& g = global();
    if ((d.DeliveryStatus & DeliveryScreens::kCalibrationMode) == 0) {
        (void)g.PopAllModalDialogs();
        return;
    }
    d.OnSetDeliveryStatusText(EwGetVariantOfString(QVRStringsCalibDelivActiveStatus));
    XPtr<Core::Group> run = Application::ScreenTable::New(Application::ScreenNo::CalibrationDelivery);
    if (run)
        (void)g.LoadNewScreen(g.GetRootScreen(), run.get());
}

void CalibDelivEnded(Core::VerticalList& list)
{
    Application::DeviceClass& d = device();
    if (!d.CalibDelivJustEnded)
        return;
    d.OnSetCalibDelivJustEnded(false);
    constexpr int32_t kRowAfterRun = 5;
    if (list.OnGetNoOfItems() > kRowAfterRun && list.OnGetSelectedItem() != kRowAfterRun)
        list.OnSetSelectedItem(kRowAfterRun);
    Application::LRGlobal& g = global();
    (void)g.DeActivateScreen();
    (void)g.ActivateLRListScreen(&list);
}

bool CloseInCalibrationMode(Frame::Screen& screen)
{
    if ((device().DeliveryStatus & DeliveryScreens::kCalibrationMode) == 0)
        return false;
    Application::LRGlobal& g = global();
    Core::Root* root = g.GetRootScreen();
    if (root && root->GetModalGroup() == &screen)
        (void)g.PopAllModalDialogs();
    return true;
}

void ShowSecurityIcon(Application::ScreenParts::StatusIcons& icons)
{
    const bool calibration = (device().DeliveryStatus & DeliveryScreens::kCalibrationMode) != 0;
    icons.Security.OnSetBitmap(calibration ? &QVRResources::UnLock() : &QVRResources::Lock());
}

void ShowPrinterIcon(Application::ScreenParts::StatusIcons& icons)
{
    Application::LRGlobal& g = global();
    icons.ShowPrinter(g.ProcessPrinterStatus(g.GetRootScreen()));
}

void ShowNetworkIcons(Application::ScreenParts::StatusIcons& icons)
{
    const Frame::ConnectivityIcons shown = Frame::ReadConnectivityIcons();
    auto show = [](Views::Image& icon, Resources::Bitmap* bitmap) {
        icon.OnSetVisible(bitmap != nullptr);
        if (bitmap)
            icon.OnSetBitmap(bitmap);
    };
    show(icons.Ethernet, shown.ethernet);
    show(icons.Wifi, shown.wifi);
    show(icons.Bluetooth, shown.bluetooth);
    icons.PlaceNetwork(shown.ethernet != nullptr, shown.wifi != nullptr);
}

void ShowTankGaugeIcon(Application::ScreenParts::StatusIcons& icons)
{
    icons.ShowTankAndAir(Frame::TankInventoryIcon(), false);
}

TicketScreen::TicketScreen()
    : Frame::Screen(Frame::KeyRouting::LROnly)
{
    const XRef status = Application::ScreenParts::DeliveryStatusRef();
    Observers.Watch(status, EwNewSlot(this, &TicketScreen::OnDeliveryUpdate), true);
    Observers.Watch(status, EwNewSlot(this, &TicketScreen::OnSecurityLevelUpdate), true);
    Observers.Watch(Frame::FeatureStatusBitsRef(), EwNewSlot(this, &TicketScreen::OnFeatureLevelUpdate), true);
    Observers.Watch(CalibDelivJustEndedRef(), EwNewSlot(this, &TicketScreen::OnCalibDelivEnded), true);
    Observers.Watch(Frame::DeliveryStatusTextRef(), EwNewSlot(this, &TicketScreen::OnDeliveryStatusUpdate), true);
    Observers.Watch(Frame::PrinterStatusRef(), EwNewSlot(this, &TicketScreen::OnPrinterStatusUpdate), true);
    Observers.Watch(Frame::WirelessStatusBitsRef(), EwNewSlot(this, &TicketScreen::OnWirelessStatusUpdate), true);
}

TicketScreen::~TicketScreen() = default;

void TicketScreen::Bind(Core::VerticalList& list, Application::ScreenParts::StatusIcons& icons)
{
    list_ = &list;
    icons_ = &icons;
}

void TicketScreen::OnFocusGained()
{
    Application::LRGlobal& g = global();
    (void)g.DeActivateScreen();
    (void)g.ActivateLRListScreen(list_);
    device().OnSetScreenUpdateNeeded(true);
    Observers.Attach();
}

void TicketScreen::OnFocusLost()
{
    (void)global().DeActivateScreen();
    Observers.Detach();
}

void TicketScreen::OnDeliveryUpdate(XObject*) { DeliveryUpdate(*this); }

void TicketScreen::OnFeatureLevelUpdate(XObject*) { ShowTankGaugeIcon(*icons_); }

void TicketScreen::OnCalibDelivEnded(XObject*) { CalibDelivEnded(*list_); }

void TicketScreen::OnPrinterStatusUpdate(XObject*) { ShowPrinterIcon(*icons_); }

void TicketScreen::OnWirelessStatusUpdate(XObject*) { ShowNetworkIcons(*icons_); }

XRef CalibDelivJustEndedRef()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetCalibDelivJustEnded,
                    &Application::DeviceClass::OnSetCalibDelivJustEnded);
}

}  // namespace Screens::Tickets
