// The meter pages (gui/screens/menus/meter_pages.h): the page classes, the
// valve logic type and what hangs on it (the ring, the headings and page 3's
// start and delivery rows), the rows loaded again at a focus gain, and the
// registration.
#include "gui/screens/menus/meter_pages.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/menus/setup_pages.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using Frame::Pages::Page;

// The rows pages 2 and 4 load again at a focus gain (the mass and density
// rows follow a unit changed in its editor), and the first of page 3's
// start and delivery rows.
constexpr int32_t kUnitRowsFirst = 5;
constexpr int32_t kUnitRowsLast = 10;
constexpr int32_t kValveRowsFirst = 10;
constexpr int32_t kValveRowsLast = 15;

void show_heading(Page& page, const XStringConstant& heading)
{
    if (auto* meter = EwCastObject<MeterPage>(&page))
        meter->ShowHeading(heading);
}

}  // namespace

// ---- The pages ----

MeterPage::MeterPage(const Frame::Pages::Definition& def)
    : Page(def)
    , heading_(def.heading)
{ }

MeterPage::~MeterPage() = default;

void MeterPage::ShowHeading(const XStringConstant& heading)
{
    heading_ = &heading;
    LR.Heading.OnSetConstant(heading);
}

void MeterPage::ApplyOwnTexts()
{
    if (heading_)
        LR.Heading.OnSetConstant(*heading_);
}

MeterScreen0::MeterScreen0()
    : MeterPage(MeterDefinition(0))
{ }

MeterScreen1::MeterScreen1()
    : MeterPage(MeterDefinition(1))
{ }

MeterScreen2::MeterScreen2()
    : MeterPage(MeterDefinition(2))
{ }

MeterScreen3::MeterScreen3()
    : MeterPage(MeterDefinition(3))
{ }

void RegisterMeterPages()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<MeterScreen0>(No::MeterScreen0);
    (void)Register<MeterScreen1>(No::MeterScreen1);
    (void)Register<MeterScreen2>(No::MeterScreen2);
    // Page 4 has no number: its neighbours make it themselves.
    for (int page = 0; page < Meter::kPages; ++page)
        Frame::Pages::RegisterDefinition(MeterDefinition(page));
}

}  // namespace Screens

namespace Screens::Meter {

bool TwoStageValve()
{
    Application::LRGlobal& g = Frame::global();
    QVRFields::QVRField& type = Frame::device().QVRF_ValveLogicType_EW;
    // Stored without telling anybody: the pages decide on it now, and a row
    // showing the type hears of a change from the editor or the poller that
    // made it.
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_ValveLogicType);
    if (read && read->ReturnCode == 0)
        type.OnSetFieldValue(read->FieldValue);
    return g.StringToInt32(type.FieldValue) == kTwoStage;
}

// Pages 1 and 2 only ever turn from the four-page heading to the three-page
// one: a page opened as one of three stays so until it is opened again.
void FocusPage1(Page& page)
{
    if (!TwoStageValve())
        show_heading(page, QVRStringsMeter1of3Heading);
}

void FocusPage2(Page& page)
{
    page.LR.VerticalList.InvalidateItems(kUnitRowsFirst, kUnitRowsLast);
    if (!TwoStageValve())
        show_heading(page, QVRStringsMeter2of3Heading);
}

void FocusPage3(Page& page)
{
    show_heading(page, TwoStageValve() ? QVRStringsMeter3of4Heading : QVRStringsMeter3of3Heading);
    Core::VerticalList& list = page.LR.VerticalList;
    list.InvalidateItems(kValveRowsFirst, list.OnGetNoOfItems() - 1);
    // The rows that come or go work out again whether they may be selected.
    for (int32_t item = kValveRowsFirst; item <= kValveRowsLast; ++item)
        if (Core::View* row = Frame::global().GetCurrentListViewItem(item, &list))
            row->InvalidateViewState();
}

void FocusPage4(Page& page) { page.LR.VerticalList.InvalidateItems(kUnitRowsFirst, kUnitRowsLast); }

bool RowShown(Page& page, int32_t item)
{
    const Frame::Pages::Row* row = page.RowAt(item);
    // Such a row would go to the NLR part, which has no code for it and
    // blanks it.
    return !(row && row->part == Frame::Pages::DrawnBy::LR && row->field >= 0
             && !Frame::global().IsFieldLegallyRelevant(row->field));
}

bool Page3RowShown(Page& page, int32_t item)
{
    switch (item) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 7:
    case 8: return RowShown(page, item);
    default: break;
    }
    // Every other row asks the register again, once for each load.
    return TwoStageValve() && RowShown(page, item);
}

XPtr<Core::Group> NewPage1(Page&) { return EwNewObject<MeterScreen0>(); }

XPtr<Core::Group> NewPage2(Page&) { return EwNewObject<MeterScreen1>(); }

XPtr<Core::Group> NewPage3(Page&) { return EwNewObject<MeterScreen2>(); }

XPtr<Core::Group> NewPage4(Page&) { return EwNewObject<MeterScreen3>(); }

XPtr<Core::Group> BeforePage1(Page& page) { return TwoStageValve() ? NewPage4(page) : NewPage3(page); }

XPtr<Core::Group> AfterPage3(Page& page) { return TwoStageValve() ? NewPage4(page) : NewPage1(page); }

}  // namespace Screens::Meter
