// Calibration page 4 (42): the linearisation table. Below the board's name,
// the product, the linearisation mode, the prover quantity and the largest
// step of the error, a table of the 16 points: eight rows of two cells,
// points 1-8 on the left and 9-16 on the right, each the point's flow rate
// over its percent error, which the rows read from the register themselves.
// The cursor runs over 24 cells (rows 0-7, then the left cells, then the
// right cells); Ok on a cell opens the point's flow rate, Ok on the prover
// quantity starts the editors' prover sequence (quantity, point, flow rate)
// after which the register computes the point's error from the last run.
#include <array>
#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/calibration_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace Cal = Calibration;

constexpr int32_t kCells = 24;
constexpr int32_t kFirstCell = 8;
constexpr int32_t kRightCells = 16;
constexpr int32_t kLastRow = 15;
constexpr int32_t kHeadingRow = 6;
constexpr int32_t kUnitRow = 7;
constexpr int32_t kHeaderWidening = 22;

const XStringConstant* const kPointLabels[16] = {
    &QVRStringsLinearPointLabel1,  &QVRStringsLinearPointLabel2,  &QVRStringsLinearPointLabel3,
    &QVRStringsLinearPointLabel4,  &QVRStringsLinearPointLabel5,  &QVRStringsLinearPointLabel6,
    &QVRStringsLinearPointLabel7,  &QVRStringsLinearPointLabel8,  &QVRStringsLinearPointLabel9,
    &QVRStringsLinearPointLabel10, &QVRStringsLinearPointLabel11, &QVRStringsLinearPointLabel12,
    &QVRStringsLinearPointLabel13, &QVRStringsLinearPointLabel14, &QVRStringsLinearPointLabel15,
    &QVRStringsLinearPointLabel16,
};

CalibrationScreen3& table_page(Page& page) { return static_cast<CalibrationScreen3&>(page); }

// The rows of the table: drawn only while the points' flow rate is legally
// relevant, by the LR part.
Row table_heading()
{
    Row r;
    r.kind = RowKind::Header;
    r.field = QVRF_LinearizationFlowRate;
    r.part = DrawnBy::LR;
    r.label = LabelFrom::Fixed;
    r.value = ValueFrom::None;
    return r;
}

// Table row k (1-8): points k and k + 8.
Row point_row(int32_t k)
{
    Row r;
    r.kind = RowKind::Split;
    r.field = QVRF_LinearizationFlowRate;
    r.part = DrawnBy::LR;
    r.value = ValueFrom::None;
    r.text = kPointLabels[k - 1];
    r.valueText = kPointLabels[k + 7];
    return r;
}

// The flow-rate unit of the table's second heading, "(L/min)": each name
// only inside its table.
XString flow_unit()
{
    Application::LRGlobal& g = Frame::global();
    const int32_t u = g.StringToInt32(Frame::device().QVRF_QtyUnits_WM_EW.FieldValue);
    const int32_t f = g.StringToInt32(Frame::device().QVRF_TimeUnit_WM_EW.FieldValue);
    XString text = EwGetVariantOfString(QVRStringsFlowUnitPrefix);
    if (u >= 0 && u < int32_t(g.AbbrvUnitOfMeasureListItems.size()))
        text += g.AbbrvUnitOfMeasureListItems[size_t(u)];
    if (f >= 0 && f < int32_t(g.AbbrvFlowRateBaseListItems.size()))
        text += g.AbbrvFlowRateBaseListItems[size_t(f)];
    return text + EwGetVariantOfString(QVRStringsFlowUnitSuffix);
}

bool unit_in_active_lists()
{
    Application::LRGlobal& g = Frame::global();
    const QVRFields::QVRField& unit = Frame::device().QVRF_QtyUnits_WM_EW;
    const QVRFields::QVRField& base = Frame::device().QVRF_TimeUnit_WM_EW;
    const int32_t u = g.StringToInt32(unit.FieldValue);
    const int32_t f = g.StringToInt32(base.FieldValue);
    return u >= 0 && u < unit.ActiveListSize && f >= 0 && f < base.ActiveListSize;
}

void set_split_fonts(Widgets::LRListItem& row, Resources::Font& font, void (*stepDown)(Views::Text&))
{
    for (Widgets::QVRTextField* text : {&row.LeftLabelText, &row.LeftHeaderText, &row.LeftValueText,
                                        &row.RightLabelText, &row.RightHeaderText, &row.RightValueText})
        text->OnSetFont(&font);
    // A point's label, or the headings' "Linear point", too wide for its
    // 130 px steps down within its own kind of face.
    for (Widgets::QVRTextField* label : {&row.LeftLabelText, &row.RightLabelText})
        stepDown(*label);
}

// The headings' header cells 22 px wider to the right than a row's own, so
// that the bolder flow-rate heading clears the point heading; set from the
// row's own places, so that every load leaves the same width.
void widen_headers(Widgets::LRListItem& row)
{
    static const std::array<XRect, 2> own = [] {
        XPtr<Widgets::LRListItem> plain = EwNewObject<Widgets::LRListItem>();
        return std::array<XRect, 2>{plain->LeftHeaderText.OnGetBounds(), plain->RightHeaderText.OnGetBounds()};
    }();
    std::array<Widgets::QVRTextField*, 2> cells = {&row.LeftHeaderText, &row.RightHeaderText};
    for (size_t k = 0; k < cells.size(); ++k) {
        XRect box = own[k];
        box.Point2.X += kHeaderWidening;
        cells[k]->OnSetBounds(box);
    }
}

void row_loaded(Page&, Widgets::LRListItem& row, int32_t item)
{
    if (item <= 5)
        return;
    set_split_fonts(row, QVRResources::FontListData(), QVRResources::LetRegularTextStepDown);
    // The headings are filled here only where the LR part drew them (the
    // table's field legally relevant); otherwise they stay as they were.
    if ((item != kHeadingRow && item != kUnitRow) || !row.IsLabelItem)
        return;
    set_split_fonts(row, QVRResources::FontSemiBoldM(), QVRResources::LetBoldTextStepDown);
    widen_headers(row);
    if (item == kHeadingRow) {
        const XString point = EwGetVariantOfString(QVRStringsLinearPoint);
        const XString rate = EwGetVariantOfString(QVRStringsFlowRate);
        const XString error = EwGetVariantOfString(QVRStringsPercentError);
        row.OnSetLeftLabel(point);
        row.OnSetRightLabel(point);
        row.OnSetLeftHeader(rate);
        row.OnSetRightHeader(rate);
        row.OnSetLeftValue(error);
        row.OnSetRightValue(error);
        return;
    }
    // A unit outside the lists the register offers is shown on the right
    // only.
    const XString unit = flow_unit();
    row.OnSetLeftHeader(unit_in_active_lists() ? unit : XString());
    row.OnSetRightHeader(unit);
}

// Up and Down over the 24 cells; true when the row landed on may be edited.
bool move_cell(Page& page, int32_t code)
{
    CalibrationScreen3& self = table_page(page);
    Core::VerticalList& list = page.LR.VerticalList;
    int32_t cell = self.ListItem;
    int32_t row = list.OnGetSelectedItem();
    if (code == CoreKeyCodeUp) {
        --cell;
        --row;
    } else if (code == CoreKeyCodeDown) {
        ++cell;
        ++row;
    }
    if (cell < 0) {
        cell = kCells - 1;
        row = list.OnGetNoOfItems() - 1;
    } else if (cell == kLastRow) {
        row = kLastRow;
    } else if (cell >= kRightCells && cell < kCells) {
        row = cell - kFirstCell;
    } else if (cell >= kCells) {
        cell = 0;
        row = 0;
    }
    self.OnSetListItem(cell);
    list.OnSetSelectedItem(row);
    return Frame::global().IsListItemEditable(row, &list);
}

// Ok: the editor of the selected row above the table (the prover quantity
// starting the prover sequence), or a point's flow rate; nothing on the
// headings.
bool ok(Page& page, int32_t selected)
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    const int32_t cell = table_page(page).ListItem;
    if (cell >= 0 && cell <= 5) {
        auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(selected, &page.LR.VerticalList));
        if (!row || row->FieldNum < 0 || !g.IsFieldEditable(row->FieldNum))
            return true;
        if (row->FieldNum == QVRF_LinearProverQty)
            d.EditLinearizationProverQty = true;
        (void)g.OpenEditDialog(g.GetRootScreen(), row->FieldNum, row->UnitOfMeasureField, XString());
        return true;
    }
    if (cell >= kFirstCell && cell < kCells) {
        const int32_t point = cell - kFirstCell;
        d.EditLinearizationPt = point;
        // The point is selected in the register even when its flow rate may
        // not be edited now.
        (void)g.SetQVRFieldValue(QVRF_LinearPoint, EwNewStringInt(point));
        if (g.IsFieldEditable(QVRF_LinearizationFlowRate))
            (void)g.OpenEditDialog(g.GetRootScreen(), QVRF_LinearizationFlowRate, -1, XString());
    }
    return true;
}

// At every change of the register's state: the points read again, the
// cursor following a selection moved above the table, Run and Home; with
// the seal closed the point selection written back as it stands.
void security(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    CalibrationScreen3& self = table_page(page);
    EwNotifyObjObservers(&d, QVRF_LinearizationFlowRate);
    const int32_t selected = page.LR.VerticalList.OnGetSelectedItem();
    if (selected != self.ListItem && selected <= 5)
        self.OnSetListItem(selected);
    Cal::ShowRunKey(page);
    if (Cal::InCalibrationMode(page))
        return;
    XPtr<QVRFields::QVRReturnInfo> point = g.GetQVRFieldValue(QVRF_LinearPoint);
    if (point && point->ReturnCode == 0)
        (void)g.SetQVRFieldValue(QVRF_LinearPoint, point->FieldValue);
}

}  // namespace

CalibrationScreen3::CalibrationScreen3()
    : CalibrationPage(CalibrationDefinition(3))
{ }

void CalibrationScreen3::OnSetListItem(int32_t value)
{
    if (value == ListItem)
        return;
    ListItem = value;
    Core::VerticalList& list = LR.VerticalList;
    Core::View* view = nullptr;
    if (value >= kFirstCell && value < kCells) {
        view = list.GetViewForItem(value < kRightCells ? value : value - kFirstCell);
        if (auto* row = EwCastObject<Widgets::LRListItem>(view)) {
            const bool left = value < kRightCells;
            row->OnSetIsLeftSplitItemSelected(left);
            row->OnSetIsRightSplitItemSelected(!left);
        }
    } else {
        list.OnSetSelectedItem(value);
        view = list.GetViewForItem(value);
    }
    if (view)
        view->InvalidateViewState();
}

}  // namespace Screens

namespace Screens::Calibration {

Frame::Pages::Definition LinearisationDefinition()
{
    using namespace Frame::Pages;
    Definition d = CommonDefinition(kPage4, QVRStringsCalibration4of4Heading);
    d.rows = {
        BoardRow(),
        ProductRow(),
        BlankRow(),
        LRRow(QVRF_LinearizationMode, ValueFrom::OptionText),
        LRRow(QVRF_LinearProverQty, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_MaxDeltaLinearError),
        table_heading(),
        table_heading(),
    };
    for (int32_t k = 1; k <= 8; ++k)
        d.rows.push_back(point_row(k));
    d.onMove = move_cell;
    d.onOk = ok;
    d.onRowLoaded = row_loaded;
    d.onSecurity = security;
    d.pressOffers = kCells;
    d.watchedFields = {QVRF_ProductNumber, QVRF_ProductType};
    d.onWatchedField = ShowProductAndType;
    d.onFocus = WatchProductType;
    d.refreshAfterObservers = true;
    // The delivery observer is attached but not run at a focus gain.
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    return d;
}

}  // namespace Screens::Calibration
