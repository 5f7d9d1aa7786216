#include "gui/screens/delivery/ticket_screens.h"

#include <limits>

#include "gui/bridge/screen_table.h"
#include "gui/screens/delivery/delivery_screen_support.h"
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

XRef CalibDelivJustEndedRef()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetCalibDelivJustEnded,
                    &Application::DeviceClass::OnSetCalibDelivJustEnded);
}

}  // namespace Screens::Tickets
