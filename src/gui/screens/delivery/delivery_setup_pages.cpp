// The delivery-details pages (gui/screens/delivery/delivery_setup_pages.h):
// the page classes, the product row, the start key's colour and the
// registration.
#include "gui/screens/delivery/delivery_setup_pages.h"

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

namespace Support = DeliveryScreens;
using Frame::Pages::Page;

// Option indexes at or above this name no option.
constexpr int32_t kOptionLimit = 300;

// The start key as these pages dress it: a black caption and marker on the
// yellow rectangle, which the delivery observer recolours.
void dress_start_key(Page& page)
{
    page.LR.KeyBackgrounds[4].OnSetColor(EwGetVariantOf(QVRResources::ColorStartButton));
    page.LR.Buttons[4].OnSetColor(EwGetVariantOf(QVRResources::ColorBlack));
    page.LR.Lines[4].OnSetColor(EwGetVariantOf(QVRResources::ColorBlack));
}

// The ready screen's rule for its start key: a delivery may be started when
// pump and print is on, no ticket of the last delivery is still owed to a
// connected printer that the register requires, and the setup prompts are
// either not required or entered.
}  // namespace

// ---- The pages ----

DeliverySetupScreen0::DeliverySetupScreen0()
    : Page(DeliveryDetailsDefinition(0))
{
    dress_start_key(*this);
}

DeliverySetupScreen0::~DeliverySetupScreen0() = default;

void DeliverySetupScreen0::OnFocusGained()
{
    // The prompt comes first: it reads the key before anything is shown as
    // live, and its editor comes over the page by a posted signal.
    Prompt.OnFocusGained();
    Page::OnFocusGained();
}

void DeliverySetupScreen0::OnFocusLost()
{
    Prompt.OnFocusLost();
    Page::OnFocusLost();
}

DeliverySetupScreen1::DeliverySetupScreen1()
    : Page(DeliveryDetailsDefinition(1))
{
    dress_start_key(*this);
}

DeliverySetupScreen2::DeliverySetupScreen2()
    : Page(DeliveryDetailsDefinition(2))
{
    dress_start_key(*this);
}

DeliverySetupScreen3::DeliverySetupScreen3()
    : Page(DeliveryDetailsDefinition(3))
{
    dress_start_key(*this);
}

void RegisterDeliverySetupPages()
{
    using Application::ScreenTable::Register;
    namespace Details = DeliveryDetails;
    (void)Register<DeliverySetupScreen0>(Details::kFirstPage);
    (void)Register<DeliverySetupScreen1>(Details::kFirstPage + 1);
    (void)Register<DeliverySetupScreen2>(Details::kFirstPage + 2);
    (void)Register<DeliverySetupScreen3>(Details::kFirstPage + 3);
    for (int page = 0; page < Details::kPages; ++page)
        Frame::Pages::RegisterDefinition(DeliveryDetailsDefinition(page));
}

}  // namespace Screens

namespace Screens::DeliveryDetails {

void ShowProductAndType(Page& page)
{
    Application::LRGlobal& g = Support::global();
    Application::DeviceClass& d = Support::device();
    auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(0, &page.LR.VerticalList));
    QVRFields::QVRField& product = d.QVRF_ProductNumber_DL_EW;
    const int32_t p = g.StringToInt32(product.FieldValue);
    if (row && p < kOptionLimit)
        row->ValueText.OnSetString(product.ListItems[p]);
    // A type that cannot be read is left out: the row shows the name alone.
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_ProductType);
    if (!read || read->ReturnCode != 0)
        return;
    QVRFields::QVRField& type = d.QVRF_ProductType_WM_EW;
    type.OnSetFieldValue(read->FieldValue);
    const int32_t t = g.StringToInt32(type.FieldValue);
    if (row && t < kOptionLimit)
        row->ValueText.OnSetString(row->ValueText.OnGetString() + EwGetVariantOfString(QVRStringsProductTypeJoin)
                                   + type.ListItems[t]);
}

void ColourStartKey(Page& page)
{
    page.LR.KeyBackgrounds[4].OnSetColor(
        EwGetVariantOf(Support::StartPossible() ? QVRResources::ColorStartButton : QVRResources::ColorDefaultButton));
}

bool StartKeyLit(Page& page)
{
    return page.LR.KeyBackgrounds[4].OnGetColor() == EwGetVariantOf(QVRResources::ColorStartButton);
}

XPtr<Core::Group> PageBefore(Page& page)
{
    const int index = page.Def().number - kFirstPage;
    return Application::ScreenTable::New(int16_t(kFirstPage + (index + kPages - 1) % kPages));
}

XPtr<Core::Group> PageAfter(Page& page)
{
    const int index = page.Def().number - kFirstPage;
    return Application::ScreenTable::New(int16_t(kFirstPage + (index + 1) % kPages));
}

}  // namespace Screens::DeliveryDetails
