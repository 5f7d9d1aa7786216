// The CAN monitor pages (gui/screens/diagnostics/can_monitors.h).
//
// A refresh is one table row: the reader copies its seven texts into a
// buffer on the stack under the table's lock, and each text goes into its
// column of the row's view through one kept string, so a refresh allocates
// nothing of its own whatever the bus load. The rows are the page's own
// rows of the engine: row 0 the column headings, rows 1-15 bound to the
// GUI's CAN message field, which nothing writes, so that they carry no
// editable field and Ok has nothing to open.
#include "gui/screens/diagnostics/can_monitors.h"

#include <array>
#include <cstring>

#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace D = Diagnostics;

namespace {

using namespace Frame::Pages;
namespace Parts = Application::ScreenParts;

// The reader's row buffer: eight columns of 40 characters, of which the
// first seven hold a zero-terminated text of at most 39 characters.
constexpr size_t kColumnSize = 40;
constexpr size_t kBufferColumns = 8;
constexpr size_t kShownColumns = 7;
static_assert(kColumnSize * kBufferColumns == 320, "the reader fills a 320-byte row buffer");
// The table's rows the readers walk.
constexpr int32_t kFirstTableRow = 1;
constexpr int32_t kLastTableRow = 10;

// The list: 10, 100, 790, 440, rows of 24 px, 16 rows (the header and 15
// data rows).
const XRect kListBounds{10, 100, 790, 440};
constexpr int32_t kListRows = 16;
const XRect kSubHeadingBox{150, 50, 650, 83};

// The columns' alignments: the identifier on the left, the data on the
// right, the rest centred.
constexpr std::array<int32_t, kShownColumns> kAlignments{
    Parts::kLeft, Parts::kCentred, Parts::kCentred, Parts::kCentred, Parts::kCentred, Parts::kCentred, Parts::kRight};

constexpr std::array<const XStringConstant*, kShownColumns> kHeadings{
    &QVRStringsID,    &QVRStringsType, &QVRStringsStatus,   &QVRStringsTime,
    &QVRStringsCount, &QVRStringsDLC,  &QVRStringsDataBytes};

std::array<Widgets::QVRTextField*, kShownColumns> columns(Widgets::LRListItem& row)
{
    return {&row.Column1, &row.Column2, &row.Column3, &row.Column4, &row.Column5, &row.Column6, &row.Column7};
}

// The headings' bold face, centred in columns made for rows of 30 px,
// stands 2 px above the middle of these rows of 24: a capital's accent
// ("État") would leave the row. The headings are set that much lower.
constexpr XPoint kHeadingShift{0, 2};

void fill_header(Page&, Widgets::LRListItem& row, const Row&)
{
    const auto views = columns(row);
    for (size_t k = 0; k < kShownColumns; ++k) {
        views[k]->OnSetConstant(*kHeadings[k]);
        views[k]->OnSetFont(&QVRResources::FontSemiBoldM());
        views[k]->OnSetAlignment(kAlignments[k]);
        views[k]->OnSetScrollOffset(kHeadingShift);
    }
    row.OnSetLabel(XString());
    row.OnSetFieldNum(-1);
    row.OnSetIsLabelItem(true);
}

void fill_data(Page&, Widgets::LRListItem& row, const Row&)
{
    const auto views = columns(row);
    for (size_t k = 0; k < kShownColumns; ++k) {
        views[k]->OnSetString(XString());
        // A row view that showed the headings before keeps no bold font.
        views[k]->OnSetFont(&QVRResources::FontM());
        views[k]->OnSetAlignment(kAlignments[k]);
        views[k]->OnSetScrollOffset({});
    }
    row.OnSetLabel(XString());
    row.OnSetFieldNum(GUIF_PsuedoCANMessage);
}

// Ok has nothing to edit on these pages.
bool ignore_ok(Page&, int32_t) { return true; }

Definition monitor_definition(int32_t place)
{
    Definition d = D::RingDefinition(place, false);
    d.listBounds = kListBounds;
    d.rows.clear();
    d.rows.push_back(OwnRow(-1, 0, fill_header, DrawnBy::NLR));
    for (int32_t item = 1; item < kListRows; ++item)
        d.rows.push_back(OwnRow(GUIF_PsuedoCANMessage, item, fill_data, DrawnBy::LR));
    d.onOk = ignore_ok;
    // The delivery observer runs on a change of the delivery state only, not
    // once at the focus.
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    return d;
}

}  // namespace

const Definition& CanReceiveDefinition()
{
    static const Definition d = monitor_definition(D::kCanReceive);
    return d;
}

const Definition& CanTransmitDefinition()
{
    static const Definition d = monitor_definition(D::kCanTransmit);
    return d;
}

int32_t D::CanMonitorListRow(int32_t next)
{
    if (next < kFirstTableRow || next > kLastTableRow)
        return -1;
    // The row copied is the one before the next, row 10 before row 1; the
    // header takes list row 0.
    const int32_t copied = next == kFirstTableRow ? kLastTableRow : next - 1;
    return copied + 1;
}

D::CanMonitorPage::CanMonitorPage(const Definition& def, int32_t place, const XStringConstant& subHeading,
                                  CanTableReader read)
    : DiagPage(def, place)
    , subHeading_(subHeading)
    , read_(read)
{
    Parts::SetUpLabel(Text3, "Text3", kSubHeadingBox, QVRResources::FontSemiBoldM(),
                      EwGetVariantOf(QVRResources::ColorMainText), Parts::kCentred);
    LR.Add(&Text3);
    column_.reserve(kColumnSize);
    UpdateTimer.OnSetPeriod(100);
    UpdateTimer.OnTrigger = EwNewSlot(this, &CanMonitorPage::UpdateRow);
    CanMonitorPage::ApplyOwnTexts();
}

D::CanMonitorPage::~CanMonitorPage() = default;

void D::CanMonitorPage::OnFocusGained()
{
    DiagPage::OnFocusGained();
    // Enabling a running timer keeps its rhythm.
    UpdateTimer.OnSetEnabled(true);
}

void D::CanMonitorPage::OnFocusLost()
{
    DiagPage::OnFocusLost();
    UpdateTimer.OnSetEnabled(false);
}

void D::CanMonitorPage::ApplyOwnTexts()
{
    DiagPage::ApplyOwnTexts();
    Text3.OnSetConstant(subHeading_);
}

void D::CanMonitorPage::UpdateRow(XObject*)
{
    std::array<char, kColumnSize * kBufferColumns> texts{};
    const int32_t item = CanMonitorListRow(read_(texts.data()));
    if (item < 0)
        return;
    auto* row = EwCastObject<Widgets::LRListItem>(Frame::global().GetCurrentListViewItem(item, &LR.VerticalList));
    if (!row)
        return;
    const auto views = columns(*row);
    for (size_t k = 0; k < kShownColumns; ++k) {
        // At most 39 characters, whatever the column holds; one 8-bit
        // character a string character.
        const char* text = texts.data() + k * kColumnSize;
        const size_t length = strnlen(text, kColumnSize - 1);
        column_.resize(length);
        for (size_t i = 0; i < length; ++i)
            column_[i] = char16_t(static_cast<unsigned char>(text[i]));
        views[k]->OnSetString(column_);
    }
}

DiagScreen8::DiagScreen8()
    : CanMonitorPage(CanReceiveDefinition(), D::kCanReceive, QVRStringsRxCANMessages, EWGetRxData)
{ }

DiagScreen8::~DiagScreen8() = default;

DiagScreen9::DiagScreen9()
    : CanMonitorPage(CanTransmitDefinition(), D::kCanTransmit, QVRStringsTxCANMessages, EWGetTxData)
{ }

DiagScreen9::~DiagScreen9() = default;

void RegisterCanMonitorPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<DiagScreen8>(No::DiagScreen8);
    (void)Application::ScreenTable::Register<DiagScreen9>(No::DiagScreen9);
    Frame::Pages::RegisterDefinition(CanReceiveDefinition());
    Frame::Pages::RegisterDefinition(CanTransmitDefinition());
}

}  // namespace Screens
