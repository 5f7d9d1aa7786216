// The definitions of calibration pages 1-3: their rows, one per line, and
// what each page adds to the engine. A row's part follows its field's class
// in the register's catalogue: the weights-and-measures settings (class 3)
// and the live quantities (class 9) are legally relevant and drawn by the LR
// part, the board's name and the product's settings by the NLR part; the
// rows both parts know are drawn by whichever the field's class gives.
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/screens/calibration/calibration_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace Cal = Calibration;

constexpr int32_t kRows = 16;

Row k_factor_row()
{
    // The K-factor's label names the volume unit it counts pulses per.
    Row r = BothRow(QVRF_kFactor);
    r.labelUnitField = QVRF_VolumeUOM;
    return r;
}

// Page 1: Run and Home by the frame; the product row gains its type and the
// compensation rows their editable look at every change of the level.
void page1_security(Page& page)
{
    Cal::ShowRunKey(page);
    Cal::ShowProductAndType(page);
    for (int32_t item : {8, 9, 11})
        if (Core::View* view = page.LR.VerticalList.GetViewForItem(item))
            view->InvalidateViewState();
}

// Page 1 at each focus gain: the product type read again for its own row.
void page1_focus(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_ProductType);
    if (read && read->ReturnCode == 0)
        Frame::device().QVRF_ProductType_WM_EW.OnSetFieldValue(read->FieldValue);
    page.LR.VerticalList.InvalidateItems(2, 2);
}

// Page 3 refreshes its product row with the keys too.
void page3_security(Page& page)
{
    Cal::ShowRunKey(page);
    Cal::ShowProductAndType(page);
}

void pad(Definition& d)
{
    while (int32_t(d.rows.size()) < kRows)
        d.rows.push_back(BlankRow());
}

Definition page1()
{
    Definition d = Cal::CommonDefinition(Cal::kPage1, QVRStringsCalibration1of4Heading);
    d.rows = {
        Cal::BoardRow(),
        Cal::ProductRow(),
        BothRow(QVRF_ProductType, ValueFrom::OptionText),
        BlankRow(),
        k_factor_row(),
        BothRow(QVRF_GrossCalibQty, ValueFrom::FieldValue, QVRF_VolumeUOM),
        BothRow(QVRF_LinearizationMode, ValueFrom::OptionText),
        BlankRow(),
        LRRow(QVRF_CompensationType, ValueFrom::OptionText),
        LRRow(QVRF_CompensationParam),
        BlankRow(),
        LRRow(QVRF_BaseTemperature),
        LRRow(QVRF_Temperature, ValueFrom::FieldValue, QVRF_TemperatureUOM),
        BlankRow(),
        // The delivery's quantities (live, always legally relevant).
        LRRow(QVRF_NetQty, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_GrossQty, ValueFrom::FieldValue, QVRF_VolumeUOM),
    };
    d.onSecurity = page1_security;
    d.onFocus = page1_focus;
    return d;
}

Definition page2()
{
    Definition d = Cal::CommonDefinition(Cal::kPage2, QVRStringsCalibration2of4Heading);
    d.rows = {
        Cal::BoardRow(),
        Cal::ProductRow(),
        NLRRow(QVRF_ProductCode),
        NLRRow(QVRF_ProductName),
        BlankRow(),
        LRRow(QVRF_S1Close, ValueFrom::FieldValue, QVRF_VolumeUOM),
        NLRRow(QVRF_PulseOutputFrequency),
        NLRRow(QVRF_PulseOutputEdge, ValueFrom::OptionText),
        BlankRow(),
        NLRRow(QVRF_Aux1Out, ValueFrom::OptionText),
        NLRRow(QVRF_Aux1FlowRateToggle),
        NLRRow(QVRF_Aux2Out, ValueFrom::OptionText),
        NLRRow(QVRF_Aux2FlowRateToggle),
        BlankRow(),
        LRRow(QVRF_NetTotalizer, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_GrossTotalizer, ValueFrom::FieldValue, QVRF_VolumeUOM),
    };
    d.watchedFields = {QVRF_ProductNumber, QVRF_ProductType};
    d.onWatchedField = Cal::ShowProductAndType;
    d.onFocus = Cal::WatchProductType;
    d.refreshAfterObservers = true;
    return d;
}

Definition page3()
{
    Definition d = Cal::CommonDefinition(Cal::kPage3, QVRStringsCalibration3of4Heading);
    d.rows = {
        Cal::BoardRow(),
        Cal::ProductRow(),
        BlankRow(),
        BothRow(QVRF_SecondaryUOM, ValueFrom::OptionText),
        BothRow(QVRF_SecondaryUnitMultiplier),
        BothRow(QVRF_AuxQty, ValueFrom::FieldValue, QVRF_SecondaryUOM),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        // Drawn by either part: a legally relevant transmitter type is
        // shown too.
        BothRow(QVRF_TransmitterType, ValueFrom::OptionText),
        BlankRow(),
        // Shown whatever the field's class.
        GuiOwnRow(QVRF_NetForReferenceOnly, ValueFrom::OptionText),
    };
    pad(d);
    d.watchedFields = {QVRF_ProductNumber, QVRF_ProductType};
    d.onWatchedField = Cal::ShowProductAndType;
    d.onFocus = Cal::WatchProductType;
    d.onSecurity = page3_security;
    d.refreshAfterObservers = true;
    return d;
}

}  // namespace

const Frame::Pages::Definition& CalibrationDefinition(int page)
{
    static const Definition pages[4] = {page1(), page2(), page3(), Cal::LinearisationDefinition()};
    return pages[page >= 0 && page < 4 ? page : 0];
}

}  // namespace Screens

namespace Screens::Calibration {

using namespace Frame::Pages;

Row BoardRow()
{
    Row r = NLRRow(QVRF_BoardName);
    r.label = LabelFrom::Fixed;
    r.text = &QVRStringsIOBoardName;
    return r;
}

Row ProductRow()
{
    Row r = NLRRow(QVRF_ProductNumber, ValueFrom::OptionText);
    r.labelTail = &QVRStringsProductRowLabelSuffix;
    return r;
}

// Pages 2 and 3: the product type is polled although no row shows it, for
// the product row.
void WatchProductType(Page&) { Frame::device().QVRF_ProductType_WM_EW.OnSetIsActive(true); }

// What every page shares: heading and arrows, the soft keys with Run, the
// ring of pages and the calibration run's hand-over.
Definition CommonDefinition(int16_t number, const XStringConstant& heading)
{
    Definition d;
    d.number = number;
    d.heading = &heading;
    d.headingBox = {249, 7, 609, 47};
    d.leftArrowBox = {291, 8, 321, 48};
    d.rightArrowBox = {540, 8, 570, 48};
    d.rowCount = kRows;
    d.closeLabel = &QVRStringsSetupMenu;
    d.f5 = {&QVRStringsRunCalibrationButton, Cal::InCalibrationMode, Cal::RunKey};
    d.left = Cal::PageBefore;
    d.right = Cal::PageAfter;
    d.onDelivery = OnDeliveryOpen::CalibrationHandOver;
    d.onSecurity = Cal::ShowRunKey;
    return d;
}

}  // namespace Screens::Calibration
