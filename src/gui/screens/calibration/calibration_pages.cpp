// The calibration pages (gui/screens/calibration/calibration_screens.h):
// the page classes, the product row, the ring of pages and the
// registration.
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/calibration_screens.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using Frame::Pages::Page;
namespace Cal = Calibration;

// Option indexes at or above this name no option.
constexpr int32_t kOptionLimit = 300;
constexpr int16_t kRing[] = {Cal::kPage1, Cal::kPage2, Cal::kPage3, Cal::kPage4};
constexpr int kPages = 4;

int ring_index(const Page& page)
{
    for (int k = 0; k < kPages; ++k)
        if (kRing[k] == page.Def().number)
            return k;
    return 0;
}

XRef calib_deliv_just_ended_ref()
{
    return EwNewRef(&Frame::device(), &Application::DeviceClass::OnGetCalibDelivJustEnded,
                    &Application::DeviceClass::OnSetCalibDelivJustEnded);
}

}  // namespace

// ---- The pages ----

CalibrationPage::CalibrationPage(const Frame::Pages::Definition& def)
    : Page(def)
{
    // Run's caption and marker in the reverse colour, over the start colour
    // that its cell takes in calibration mode.
    LR.Buttons[4].OnSetColor(EwGetVariantOf(QVRResources::ColorReverseButtonText));
    LR.Lines[4].OnSetColor(EwGetVariantOf(QVRResources::ColorReverseButtonText));
    Cal::ShowRunKey(*this);
    // The run's end is looked at once at every focus gain: the calibration
    // delivery screen sets the flag without telling anyone.
    Observers.Watch(calib_deliv_just_ended_ref(), EwNewSlot(this, &CalibrationPage::OnCalibDelivEnded), true);
}

CalibrationPage::~CalibrationPage()
{
    if (awaitingStart_)
        EwDetachRefObserver(EwNewSlot(this, &CalibrationPage::OnStartDeliveryError), Frame::BlackWhiteDelivStatusRef());
}

CalibrationScreen0::CalibrationScreen0()
    : CalibrationPage(CalibrationDefinition(0))
{ }

CalibrationScreen1::CalibrationScreen1()
    : CalibrationPage(CalibrationDefinition(1))
{ }

CalibrationScreen2::CalibrationScreen2()
    : CalibrationPage(CalibrationDefinition(2))
{ }

void RegisterCalibrationPages()
{
    using Application::ScreenTable::Register;
    (void)Register<CalibrationScreen0>(Cal::kPage1);
    (void)Register<CalibrationScreen1>(Cal::kPage2);
    (void)Register<CalibrationScreen2>(Cal::kPage3);
    (void)Register<CalibrationScreen3>(Cal::kPage4);
    for (int page = 0; page < kPages; ++page)
        Frame::Pages::RegisterDefinition(CalibrationDefinition(page));
}

}  // namespace Screens

namespace Screens::Calibration {

void ShowProductAndType(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    auto* row = EwCastObject<Widgets::LRListItem>(page.LR.VerticalList.GetViewForItem(1));
    QVRFields::QVRField& product = d.QVRF_ProductNumber_DL_EW;
    const int32_t p = g.StringToInt32(product.FieldValue);
    if (row && p >= 0 && p < kOptionLimit)
        row->ValueText.OnSetString(product.ListItems[p]);
    // A type that cannot be read is left out: the row shows the name alone,
    // and the field object keeps its value.
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_ProductType);
    if (!read || read->ReturnCode != 0)
        return;
    QVRFields::QVRField& type = d.QVRF_ProductType_WM_EW;
    type.OnSetFieldValue(read->FieldValue);
    const int32_t t = g.StringToInt32(type.FieldValue);
    if (row && t >= 0 && t < kOptionLimit)
        row->ValueText.OnSetString(row->ValueText.OnGetString() + EwGetVariantOfString(QVRStringsProductTypeJoin)
                                   + type.ListItems[t]);
}

XPtr<Core::Group> PageBefore(Page& page)
{
    return Application::ScreenTable::New(kRing[(ring_index(page) + kPages - 1) % kPages]);
}

XPtr<Core::Group> PageAfter(Page& page)
{
    return Application::ScreenTable::New(kRing[(ring_index(page) + 1) % kPages]);
}

}  // namespace Screens::Calibration
