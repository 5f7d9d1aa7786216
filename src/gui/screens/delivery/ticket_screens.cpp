/*
 * Gives the ticket screens their shared behaviour: a number parser, two reactions to device flags,
 * and a base screen that ties its observers to the focus. A derived screen calls Bind once, before
 * it can gain focus, because the handlers dereference the list and icon pointers untested. Gaining
 * focus makes the list's fields live and then attaches the observers; losing it undoes both. The
 * handlers read the shared device object and pass the work to the frame helpers or to
 * CalibDelivEnded.
 */
#include "gui/screens/delivery/ticket_screens.h"

#include <limits>

#include "fields/records/delivery_state_words.h"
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
    // A sign needs a digit directly after it, so "-" and "- 5" both give the fallback.
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9')
        return fallback;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Testing after each digit keeps the 64-bit value from overflowing on long input. The sign
        // comes later, so "2147483648" and "-2147483648" both give the fallback, while "12a" stops
        // at the letter and gives 12.
        if (value > std::numeric_limits<int32_t>::max())
            return fallback;
    }
    return int32_t(negative ? -value : value);
}

void CalibDelivEnded(Core::VerticalList& list)
{
    Application::DeviceClass& d = device();
    if (!d.CalibDelivJustEnded)
        return;
    // Cleared before the list is touched, so a further run finds the flag down and returns at
    // once.
    d.OnSetCalibDelivJustEnded(false);
    constexpr int32_t kRowAfterRun = 5;
    // Row 5 needs at least six items; a shorter list keeps its selection.
    if (list.OnGetNoOfItems() > kRowAfterRun && list.OnGetSelectedItem() != kRowAfterRun)
        list.OnSetSelectedItem(kRowAfterRun);
    Application::LRGlobal& g = global();
    (void)g.DeActivateScreen();
    (void)g.ActivateLRListScreen(&list);
}

bool CloseInCalibrationMode(Frame::Screen& screen)
{
    if ((device().DeliveryStatus & REG_CALIBRATION_MODE) == 0)
        return false;
    Application::LRGlobal& g = global();
    Core::Root* root = g.GetRootScreen();
    if (root && root->GetModalGroup() == &screen)
        (void)g.PopAllModalDialogs();
    // True even when nothing was closed: the result reports the mode, not the closing.
    return true;
}

TicketScreen::TicketScreen()
    : Frame::Screen(Frame::KeyRouting::LROnly)
{
    const XRef status = Application::ScreenParts::DeliveryStatusRef();
    // Slots to the pure virtual handlers are bound here but reach the derived screen's versions
    // when called.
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
    // Attached last, because the slots that run now may select a row or leave the screen.
    Observers.Attach();
}

void TicketScreen::OnFocusLost()
{
    (void)global().DeActivateScreen();
    Observers.Detach();
}

void TicketScreen::OnDeliveryUpdate(XObject*) { Frame::LeaveForDelivery(*this, true); }

void TicketScreen::OnFeatureLevelUpdate(XObject*) { Frame::ShowTankGaugeIcon(*icons_); }

void TicketScreen::OnCalibDelivEnded(XObject*) { CalibDelivEnded(*list_); }

void TicketScreen::OnPrinterStatusUpdate(XObject*) { Frame::ShowPrinterIcon(*icons_); }

void TicketScreen::OnWirelessStatusUpdate(XObject*) { Frame::ShowNetworkIcons(*icons_); }

XRef CalibDelivJustEndedRef()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetCalibDelivJustEnded,
                    &Application::DeviceClass::OnSetCalibDelivJustEnded);
}

}  // namespace Screens::Tickets
