// The definitions of the five register pages: their rows, one per line, and
// what each page adds to the engine. A row's part follows its field's class
// in the register's catalogue: the weights-and-measures fields (class 3) are
// legally relevant and drawn by the LR part, the user and setup fields
// (classes 1 and 2) by the NLR part. Whether a row shows its field's option
// text or its value text is the row's own choice, not its field's type: the
// row widget renders its field either way once it is bound.
#include "fields/field_numbers.h"
#include "gui/screens/menus/register_pages.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace Register = RegisterPages;

constexpr int32_t kRows = 16;
constexpr auto kOption = ValueFrom::OptionText;
constexpr auto kText = ValueFrom::FieldValue;

// What every page shares: its number and heading, the soft keys F1-F3 and
// the ring.
Definition common(int page, const XStringConstant& heading)
{
    Definition d;
    d.number = int16_t(Register::kFirstPage + page);
    d.heading = &heading;
    d.headingBox = {268, 7, 548, 50};
    d.rowCount = kRows;
    d.closeLabel = &QVRStringsSetupMenu;
    d.left = Register::PageBefore;
    d.right = Register::PageAfter;
    return d;
}

Definition page1()
{
    Definition d = common(0, QVRStringsRegister1of5Heading);
    d.rows = {
        NLRRow(QVRF_UnitID, kText),
        BlankRow(),
        LRRow(QVRF_VolumeUOM, kOption),
        LRRow(QVRF_Residual, kOption),
        BlankRow(),
        LRRow(QVRF_FlowRateBase, kOption),
        BlankRow(),
        LRRow(QVRF_TemperatureUOM, kOption),
        BlankRow(),
        LRRow(QVRF_MonetaryUOM, kText),
        LRRow(QVRF_MonetaryDecimals, kText),
        BlankRow(),
        NLRRow(QVRF_DateFormat, kOption),
        NLRRow(QVRF_Date, kText),
        NLRRow(QVRF_TimeFormat, kOption),
        NLRRow(QVRF_Time, kText),
    };
    return d;
}

Definition page2()
{
    Definition d = common(1, QVRStringsRegister2of5Heading);
    d.rows = {
        LRRow(QVRF_SaleNumber, kText),
        LRRow(QVRF_TicketNumber, kText),
        BlankRow(),
        NLRRow(QVRF_NoFlowTimer, kText),
        BlankRow(),
        NLRRow(QVRF_GrossPresetsAllowed, kOption),
        NLRRow(QVRF_NetPresetsAllowed, kOption),
        NLRRow(QVRF_WeightPresetsAllowed, kOption),
        NLRRow(QVRF_PricePresetsAllowed, kOption),
        LRRow(QVRF_PricePresetsTarget, kOption),
        NLRRow(QVRF_PresetRequired, kOption),
        NLRRow(QVRF_PresetType, kOption),
        BlankRow(),
        LRRow(QVRF_HoseResetOption, kText),
        NLRRow(QVRF_ActiveDeliveryAtStart, kOption),
        LRRow(QVRF_SplitScreenDataDisplay, kText),
    };
    d.onFocus = Register::PresetRequiredAtFocus;
    d.onSecurity = Register::PriceTargetAtSecurity;
    return d;
}

Definition page3()
{
    Definition d = common(2, QVRStringsRegister3of5Heading);
    // This page's list stands two pixels lower than the others'.
    d.listBounds = {10, 57, 790, 442};
    d.rows = {
        LRRow(QVRF_PrinterType, kText),
        LRRow(QVRF_DeliveryTicket, kText),
        LRRow(QVRF_TicketRequired, kText),
        LRRow(QVRF_DisplayPrinterIcon, kText),
        LRRow(QVRF_PrintGross, kText),
        LRRow(QVRF_PrintParam, kText),
        LRRow(QVRF_PrintVolCorrected, kText),
        LRRow(QVRF_PrintMultipleDeliveries, kText),
        LRRow(QVRF_PrintAvgFlowRate, kText),
        LRRow(QVRF_PrintAvgTemperature, kText),
        LRRow(QVRF_PrintAvgDensity, kText),
        LRRow(QVRF_PrintWeight, kText),
        LRRow(QVRF_PrintQRcode, kText),
        BlankRow(),
        NLRRow(QVRF_BlankLinesBeforeTicket, kText),
        NLRRow(QVRF_BlankLinesAfterTicket, kText),
    };
    return d;
}

Definition page4()
{
    Definition d = common(3, QVRStringsRegister4of5Heading);
    d.rows = {
        BlankRow(),
        NLRRow(QVRF_UseCustomerID, kOption),
        BlankRow(),
        LRRow(QVRF_DeadmanTotalTimeout, kText),
        LRRow(QVRF_DeadmanWarningTimeout, kText),
        LRRow(QVRF_DeadmanToggleTime, kText),
        BlankRow(),
        LRRow(QVRF_PromptsRequired, kText),
        NLRRow(QVRF_EnableLowPowerMode, kOption),
    };
    while (int32_t(d.rows.size()) < kRows)
        d.rows.push_back(BlankRow());
    return d;
}

// A section title of page 5: drawn while the prompt index is not legally
// relevant, as its prompts are.
Row section(const XStringConstant& title)
{
    Row r = HeaderRow(title);
    r.field = QVRF_DeliveryPromptIX;
    return r;
}

// A prompt's name: the prompt's number as the label (the row widget reads
// the prompt it shows from that digit), the name read through the index
// written straight into the value.
Row prompt(int32_t field, int32_t index, XString (*name)(int32_t))
{
    Row r = NLRRow(field, ValueFrom::Computed);
    r.kind = RowKind::IndexedName;
    r.label = LabelFrom::Fixed;
    r.index = index;
    r.compute = name;
    return r;
}

Definition page5()
{
    Definition d = common(4, QVRStringsRegister5of5Heading);
    d.rows = {section(QVRStringsUserDefinedStartDelivPrompts), BlankRow()};
    for (int32_t k = 0; k < Register::kStartPrompts; ++k)
        d.rows.push_back(prompt(QVRF_DeliveryPromptName, k, Register::StartPromptName));
    d.rows.push_back(BlankRow());
    d.rows.push_back(section(QVRStringsUserDefinedEndDelivPrompts));
    d.rows.push_back(BlankRow());
    for (int32_t k = 0; k < Register::kEndPrompts; ++k)
        d.rows.push_back(prompt(QVRF_EndDeliveryPromptName, k, Register::EndPromptName));
    d.rows.push_back(BlankRow());
    d.onRowLoaded = Register::SectionHeading;
    d.onOk = Register::PromptOk;
    return d;
}

}  // namespace

const Frame::Pages::Definition& RegisterPageDefinition(int page)
{
    static const Definition pages[RegisterPages::kPages] = {page1(), page2(), page3(), page4(), page5()};
    return pages[page >= 0 && page < RegisterPages::kPages ? page : 0];
}

}  // namespace Screens
