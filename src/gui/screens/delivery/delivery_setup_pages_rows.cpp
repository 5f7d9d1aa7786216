// The definitions of the four delivery-details pages: their rows, one per
// line, and what each page adds to the engine. A row's part follows its
// field's class in the register's catalogue: the shift and quantity counters
// (class 9) and the totalizers (class 3) are legally relevant and drawn by
// the LR part; every other row is the NLR part's.
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/screens/delivery/delivery_setup_pages.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace Details = DeliveryDetails;

constexpr int32_t kHeaderLines = 12;
constexpr int32_t kFooterLines = 8;
constexpr int32_t kRows = 16;

const XStringConstant* const kLineLabels[kHeaderLines] = {
    &QVRStringsTicketLine1, &QVRStringsTicketLine2,  &QVRStringsTicketLine3,  &QVRStringsTicketLine4,
    &QVRStringsTicketLine5, &QVRStringsTicketLine6,  &QVRStringsTicketLine7,  &QVRStringsTicketLine8,
    &QVRStringsTicketLine9, &QVRStringsTicketLine10, &QVRStringsTicketLine11, &QVRStringsTicketLine12,
};

bool not_in_calibration(Page&) { return (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) == 0; }

// In calibration mode the start key goes with its rectangle.
void show_start_cell(Page& page) { page.LR.KeyBackgrounds[4].OnSetVisible(not_in_calibration(page)); }

Row product_row()
{
    Row r = NLRRow(GUIF_ProductNumType);
    r.labelTail = &QVRStringsProductRowLabelSuffix;
    return r;
}

Row priced(int32_t field)
{
    Row r = NLRRow(field);
    r.labelUnitField = QVRF_VolumeUOM;
    return r;
}

Row with_label(Row r, const XStringConstant& label)
{
    r.label = LabelFrom::Fixed;
    r.text = &label;
    return r;
}

// Line n (from 1) of a ticket's header or footer.
Row line_row(int32_t field, int32_t n, XString (*text)(int32_t))
{
    Row r = with_label(NLRRow(field, ValueFrom::Computed), *kLineLabels[n - 1]);
    r.compute = text;
    r.index = n - 1;
    return r;
}

// What every page shares: the frame's place of the heading and the list,
// the soft keys, the ring of pages and the start key's colour.
Definition common(int page, const XStringConstant& heading)
{
    Definition d;
    d.number = int16_t(Details::kFirstPage + page);
    d.heading = &heading;
    d.headingBox = {228, 5, 588, 45};
    d.rowCount = kRows;
    d.closeLabel = &QVRStringsMainMenu;
    d.f4 = {&QVRStringsEndShift, nullptr, Details::EndShiftKey};
    d.f5 = {&QVRStringsStartButton, not_in_calibration, Details::StartKey};
    d.left = Details::PageBefore;
    d.right = Details::PageAfter;
    d.onDeliveryUpdate = Details::ColourStartKey;
    d.onSecurity = show_start_cell;
    return d;
}

Definition page1()
{
    Definition d = common(0, QVRStringsDeliveryDetails1of4Heading);
    d.rows = {
        product_row(),
        NLRRow(QVRF_ProductCode),
        NLRRow(QVRF_ProductName),
        BlankRow(),
        NLRRow(QVRF_PresetType, ValueFrom::OptionText),
        NLRRow(QVRF_NetPreset, ValueFrom::FieldValue, QVRF_VolumeUOM),
        NLRRow(QVRF_GrossPreset, ValueFrom::FieldValue, QVRF_VolumeUOM),
        NLRRow(QVRF_MassPreset),
        NLRRow(QVRF_PricePreset),
        BlankRow(),
        priced(QVRF_PriceIncludingTaxes),
        priced(QVRF_PricePerUnit),
        priced(QVRF_TaxPerUnit),
        NLRRow(QVRF_PercentTax),
        with_label(NLRRow(QVRF_MultipleSiteDelivery), QVRStringsMultipleDeliveries),
        NLRRow(QVRF_NoFlowTimer),
    };
    d.watchedFields = {QVRF_ProductNumber, QVRF_ProductType};
    d.onWatchedField = Details::ShowProductAndType;
    return d;
}

Definition page2()
{
    Definition d = common(1, QVRStringsDeliveryDetails2of4Heading);
    d.rows = {
        product_row(),
        BlankRow(),
        NLRRow(QVRF_Aux1Out, ValueFrom::OptionText),
        NLRRow(QVRF_Aux1FlowRateToggle),
        NLRRow(QVRF_Aux2Out, ValueFrom::OptionText),
        NLRRow(QVRF_Aux2FlowRateToggle),
        BlankRow(),
        LRRow(QVRF_ShiftStart),
        LRRow(QVRF_ShiftDeliveries),
        LRRow(QVRF_NetShift, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_GrossShift, ValueFrom::FieldValue, QVRF_VolumeUOM),
        BlankRow(),
        LRRow(QVRF_NetQty, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_GrossQty, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_NetTotalizer, ValueFrom::FieldValue, QVRF_VolumeUOM),
        LRRow(QVRF_GrossTotalizer, ValueFrom::FieldValue, QVRF_VolumeUOM),
    };
    d.watchedFields = {QVRF_ProductNumber, QVRF_ProductType};
    d.onWatchedField = Details::ShowProductAndType;
    return d;
}

// The ticket pages: a heading naming the index field, a blank row, the lines
// and blank rows to the end.
Definition ticket_page(int page, const XStringConstant& heading, int32_t indexField, int32_t textField, int32_t lines,
                       XString (*text)(int32_t), bool (*onOk)(Page&, int32_t))
{
    Definition d = common(page, heading);
    d.rows = {FieldHeaderRow(indexField), BlankRow()};
    for (int32_t n = 1; n <= lines; ++n)
        d.rows.push_back(line_row(textField, n, text));
    while (int32_t(d.rows.size()) < kRows)
        d.rows.push_back(BlankRow());
    d.onOk = onOk;
    return d;
}

}  // namespace

const Frame::Pages::Definition& DeliveryDetailsDefinition(int page)
{
    static const Definition pages[DeliveryDetails::kPages] = {
        page1(),
        page2(),
        ticket_page(2, QVRStringsDeliveryDetails3of4Heading, QVRF_HeaderIX, QVRF_TicketHeader, kHeaderLines,
                    Details::HeaderLine, Details::HeaderLineOk),
        ticket_page(3, QVRStringsDeliveryDetails4of4Heading, QVRF_FooterIX, QVRF_TicketFooter, kFooterLines,
                    Details::FooterLine, Details::FooterLineOk),
    };
    return pages[page >= 0 && page < DeliveryDetails::kPages ? page : 0];
}

}  // namespace Screens
