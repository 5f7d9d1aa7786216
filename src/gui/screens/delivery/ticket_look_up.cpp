// The ticket look-up and the sale-number page: their views, the look-up's
// window refresh and row loader, the page's one field row, the keys of both,
// their observers, and the opener of a fresh look-up.
#include "gui/screens/delivery/ticket_look_up.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/sale_number_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/simple_list_item.h"

namespace {

using Screens::DeliveryScreens::device;
using Screens::DeliveryScreens::global;
namespace Parts = Application::ScreenParts;

// Key codes as the key handlers below receive them. The F codes must equal the Parts::Key values,
// because AddKey registers a caption under int32_t(key) and the handlers look it up by the
// received code.
constexpr int32_t kOk = 1;
constexpr int32_t kUp = 4;
constexpr int32_t kDown = 5;
constexpr int32_t kLeft = 6;
constexpr int32_t kRight = 7;
constexpr int32_t kF1 = 26;
constexpr int32_t kF2 = 27;
constexpr int32_t kF3 = 28;
constexpr int32_t kF5 = 30;

constexpr int32_t kRowHeight = 24;
constexpr int32_t kLookUpRows = 15;  // all shown at once: the list never scrolls
constexpr int32_t kPageRows = 16;
constexpr int32_t kRowTextMargin = 10;
// A field value this low is an entry of a list field's option texts.
constexpr int32_t kOptionLimit = 300;
// What the rows of the legally relevant lists put after a label.
const XStringConstant kLabelSuffix{{u":"}};

XString text(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

// The title: the page, the logo, the heading over its line; the status icons
// on the left and the network icons on the right.
template <class LR>
void AddTitle(LR& part, const XStringConstant& heading)
{
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    Parts::Builder b(part);
    b.Rect(part.Background, "Background", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
    b.Logo(part.QVImage, "QVImage");
    Parts::StatusIcons& icons = part.Icons;
    for (Core::View* icon :
         std::initializer_list<Core::View*>{&icons.Printer, &icons.Security, &icons.TankGauge, &icons.AirSensor,
                                            &icons.Wifi, &icons.Ethernet, &icons.Bluetooth}) {
        // Each icon shows once its observer has looked at the device.
        if (icon != &icons.Security)
            icon->OnSetVisible(false);
        b.Add(*icon);
    }
    b.Title(part.Heading, "Heading", {215, 8, 585, 44}, main);
    part.Heading.OnSetConstant(heading);
    b.TitleRule(part.HeadingLine, "HeadingLine");
}

// Sets up one soft key: caption and line are placed and added to the part, then the caption is
// registered under its key code, which is how the handlers find it again. A null label leaves the
// caption's text unset.
void AddKey(Frame::Part& part, Frame::SoftKeys& keys, Widgets::QVRTextField& caption, const char* name,
            Views::Line& line, const char* lineName, Parts::Key key, const XStringConstant* label)
{
    Parts::SetUpKey(caption, name, line, lineName, key);
    if (label)
        caption.OnSetConstant(*label);
    part.Add(&caption);
    part.Add(&line);
    keys.Set(int32_t(key), caption);
}

void Show(Core::View& view, bool visible) { view.OnSetVisible(visible); }

// The leading decimal digits of a text as a number, 0 when there are none.
int32_t LeadingNumber(const XString& value)
{
    // The sum is 64 bits wide and capped at each digit, so a long number cannot overflow:
    // "99999999999" gives 2147483647, "12a4" gives 12, and "-5" gives 0 because the sign already
    // ends the scan.
    int64_t n = 0;
    for (char16_t c : value) {
        if (c < u'0' || c > u'9')
            break;
        n = std::min<int64_t>(n * 10 + (c - u'0'), INT32_MAX);
    }
    return int32_t(n);
}

// The browser's window opened at the device's displayed sale number.
uint8_t InitAtDisplayedNumber() { return EWSaleNumberInit(device().ActualDisplayedSaleNumber); }

}  // namespace

// ---- The look-up ----

namespace LRScreens {

LRTicketLookUp::LRTicketLookUp(Screens::TicketLookUp& screen)
    : screen_(screen)
{
    SetName("LR");
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    AddTitle(*this, QVRStringsTicketLookUpHeading);
    Parts::Builder b(*this);
    b.Label(SaleNumberHeading, "SaleNumberHeading", {20, 55, 380, 79}, QVRResources::FontM(), main, Parts::kLeft);
    SaleNumberHeading.OnSetConstant(QVRStringsSaleNumberColumn);
    b.Label(DateTimeHeading, "DateTimeHeading", {380, 55, 743, 79}, QVRResources::FontM(), main, Parts::kRight);
    DateTimeHeading.OnSetConstant(QVRStringsDateTimeColumn);

    VerticalList.SetName("VerticalList");
    // 15 rows of 24 pixels make 360, so the list ends at y = 440, level with the foot of the down
    // arrow.
    VerticalList.OnSetBounds({10, 80, 760, 80 + kLookUpRows * kRowHeight});
    VerticalList.OnSetItemHeight(kRowHeight);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::SimpleListItem>());
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &LRTicketLookUp::OnLoadItem));
    b.Add(VerticalList);
    b.Picture(UpPointer, "UpPointer", {765, 80, 795, 102}, QVRResources::ArrowUpDay());
    b.Picture(DownPointer, "DownPointer", {765, 418, 795, 440}, QVRResources::ArrowDownDay());
    UpPointer.OnSetVisible(false);
    DownPointer.OnSetVisible(false);

    b.KeyBar(KeyBar, "KeyBar");
    Parts::SetUpKeyBackground(Button5Background, "Button5Background", Parts::Key::F5);
    b.Add(Button5Background);
    // F1 and F2 carry the same label and do the same on release; OnDeliveryStatusUpdate of the
    // screen hides F2 and F3.
    AddKey(*this, keys_, Button1, "Button1", Line1, "Line1", Parts::Key::F1, &QVRStringsEnterSaleNumberButton);
    AddKey(*this, keys_, Button2, "Button2", Line2, "Line2", Parts::Key::F2, &QVRStringsEnterSaleNumberButton);
    AddKey(*this, keys_, Button3, "Button3", Line3, "Line3", Parts::Key::F3, nullptr);
    AddKey(*this, keys_, Button5, "Button5", Line5, "Line5", Parts::Key::F5, &QVRStringsBackToTicketButton);

    // The list follows every change of the window copy; it is filled once
    // at once (the opener has filled the copy before the first pass).
    const XSlot changed = EwNewSlot(this, &LRTicketLookUp::update);
    // Registered on no object, only under kWindowChanged, so the notification sent after a window
    // move arrives here. The destructor has to detach with the same slot, object and id.
    EwAttachObjObserver(changed, nullptr, kWindowChanged);
    EwPostSignal(changed, this);
}

LRTicketLookUp::~LRTicketLookUp()
{
    // Without this a later notification would still call into the destroyed part.
    EwDetachObjObserver(EwNewSlot(this, &LRTicketLookUp::update), nullptr, kWindowChanged);
}

// Runs one browser step and copies its result from the EW globals into the device's window copy,
// which the list reads. A return code other than 0 leaves the copy empty, with neither arrow. No
// observer is told here; the caller has to see to the redraw.
void LRTicketLookUp::refresh(uint8_t (*browse)())
{
    Application::DeviceClass& d = device();
    // The count is zero while the browser works and is set again only after the rows are copied,
    // so it does not vouch for rows of the previous window.
    d.NumberOfValidSaleNumbers = 0;
    const uint8_t rc = browse();
    int32_t rows = 0;
    int32_t selected = 0;
    bool above = false;
    bool below = false;
    if (rc == 0) {
        // Both figures are limited to what the copy can hold: the rows to kSaleWindowRows, the
        // selection to the last row. With 15 rows a selection index of 20 becomes 14.
        rows = std::min<int32_t>(EWNumSaleNumberEntries, int32_t(kSaleWindowRows));
        selected = rows == 0 ? 0 : std::min<int32_t>(EWSaleNumberSelectIX, rows - 1);
        above = EWSaleNumberMoreAbove;
        below = EWSaleNumberMoreBelow;
    }
    for (int32_t i = 0; i < rows; ++i) {
        // The browser's texts are UTF-8 and are converted to the toolkit's strings here; sale
        // number and date of one ticket share the same index.
        d.GlobalArraySaleNumber[size_t(i)] = EwNewStringUtf8(EWSaleNumberStr[i]);
        d.GlobalArrayDateTime[size_t(i)] = EwNewStringUtf8(EWDateTimeStr[i]);
    }
    d.NumberOfValidSaleNumbers = rows;
    d.SelectedSaleNumber = selected;
    d.MoreNumbersAbove = above;
    d.MoreNumbersBelow = below;
}

void LRTicketLookUp::SetTheSaleNumber() { refresh(InitAtDisplayedNumber); }

void LRTicketLookUp::ScrollUpSaleNumber() { refresh(EWSaleNumberScrollUp); }
void LRTicketLookUp::ScrollDnSaleNumber() { refresh(EWSaleNumberScrollDown); }
void LRTicketLookUp::PageUpSaleNumber() { refresh(EWSaleNumberPageUp); }
void LRTicketLookUp::PageDnSaleNumber() { refresh(EWSaleNumberPageDown); }

// Brings the list in line with the window copy. The count goes in before the selection, because
// the index belongs to the new window and not to the rows the list had before.
void LRTicketLookUp::takeSelection()
{
    const Application::DeviceClass& d = device();
    VerticalList.OnSetNoOfItems(d.NumberOfValidSaleNumbers);
    VerticalList.OnSetSelectedItem(d.SelectedSaleNumber);
}

void LRTicketLookUp::update(XObject*)
{
    const int32_t rows = device().NumberOfValidSaleNumbers;
    VerticalList.OnSetNoOfItems(rows);
    // Needed because a move often leaves the count as it was, 15 rows before and after, while the
    // texts have changed. With no rows the range is 0 to -1 and names no item.
    VerticalList.InvalidateItems(0, rows - 1);
    // An empty list loads no row, and so shows neither arrow.
    if (rows == 0) {
        UpPointer.OnSetVisible(false);
        DownPointer.OnSetVisible(false);
    }
}

// Fills the row the list asks for, found in its View and Item, from the window copy. It also sets
// the arrows and the selection from that copy, so a selection changed only in the list does not
// outlast the next row load.
void LRTicketLookUp::OnLoadItem(XObject*)
{
    const Application::DeviceClass& d = device();
    UpPointer.OnSetVisible(d.MoreNumbersAbove);
    DownPointer.OnSetVisible(d.MoreNumbersBelow);
    takeSelection();
    auto* row = EwCastObject<Widgets::SimpleListItem>(VerticalList.View);
    const int32_t item = VerticalList.Item;
    // The bound is the size of the copy's array, not the count of valid rows; it protects the
    // indexing below.
    if (!row || item < 0 || item >= int32_t(d.GlobalArraySaleNumber.size()))
        return;
    row->itemNo = item;
    row->LeftLabelText.OnSetAlignment(Parts::kLeft);
    row->OnSetLeftLabel(d.GlobalArraySaleNumber[size_t(item)]);
    // Compared after takeSelection, so the mark follows the selection of the window copy.
    row->OnSetSelected(VerticalList.OnGetSelectedItem() == item);
    row->RightLabelText.OnSetAlignment(Parts::kRight);
    row->OnSetRightLabel(d.GlobalArrayDateTime[size_t(item)]);
    Frame::SizeRowToList(*row, VerticalList);
    // The date column ends where the row does.
    XRect right = row->RightLabelText.OnGetBounds();
    // The list is 750 pixels wide, so the date column ends at 740 within the row.
    right.Point2.X = VerticalList.OnGetBounds().W() - kRowTextMargin;
    row->RightLabelText.OnSetBounds(right);
}

// Moves the highlight on the row views that exist, without reloading them: a reload would run
// takeSelection and put the selection back to the window copy's.
void LRTicketLookUp::markSelectedRow()
{
    const int32_t selected = VerticalList.OnGetSelectedItem();
    for (int32_t i = 0; i < VerticalList.CountViews(); ++i) {
        auto* row = EwCastObject<Widgets::SimpleListItem>(VerticalList.GetViewAtIndex(i));
        if (row)
            row->OnSetSelected(VerticalList.GetItemOfView(row) == selected);
    }
}

// On press the selection moves only within the list, as immediate feedback; the browser's window
// moves on release. The key counts as handled whatever it was.
bool LRTicketLookUp::onKeyPress(int32_t code)
{
    // Other codes give no caption and go straight to the list movement; so does a soft key whose
    // press is not accepted.
    Core::View* caption = (code == kF1 || code == kF2 || code == kF3 || code == kF5) ? keys_.CaptionOf(code) : nullptr;
    if (caption && keys_.Press(caption))
        return true;
    (void)Frame::MoveSelection(VerticalList, code);
    markSelectedRow();
    return true;
}

// Does the key's work: soft keys change screens, OK opens the selected ticket, the arrow keys move
// the browser's window. Each path then runs through the same redraw at the end.
bool LRTicketLookUp::onKeyRelease(int32_t code)
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    Core::View* caption = (code == kF1 || code == kF2 || code == kF3 || code == kF5) ? keys_.CaptionOf(code) : nullptr;
    if (caption) {
        // A soft key acts only if keys_ accepts the release; otherwise nothing but the final
        // redraw happens.
        if (keys_.Release(caption)) {
            // The look-up is not closed here, so the sale-number page is loaded on top of it.
            if (code == kF1 || code == kF2) {
                XPtr<Core::Group> page = Application::ScreenTable::New(Application::ScreenNo::SaleNumberSelect);
                if (page)
                    (void)g.LoadNewScreen(g.GetRootScreen(), page.get());
            } else if (code == kF3) {
                g.CloseModalScreen(&screen_);
            } else {
                // The look-up is closed before the ticket view opens, and the same order holds for
                // the OK key.
                g.CloseModalScreen(&screen_);
                Screens::Tickets::OpenViewOnCurrentTicket(text(QVRStringsNoTicketChosen), false);
            }
        }
    } else if (code == kOk) {
        // An empty window has no row to open: the ticket view then shows
        // that no ticket was chosen, never an older window's row.
        const int32_t rows = d.NumberOfValidSaleNumbers;
        // The upper bound is kept at 0 or more because std::clamp requires a range that is not
        // reversed: no rows give 0 to 0, and three rows with selection 7 give row 2.
        const int32_t at = std::clamp(VerticalList.OnGetSelectedItem(), 0, std::max(rows - 1, 0));
        // The number is copied out before the screen is closed, so opening the ticket no longer
        // depends on the list or the window copy.
        const XString chosen = rows > 0 ? d.GlobalArraySaleNumber[size_t(at)] : XString();
        g.CloseModalScreen(&screen_);
        Screens::Tickets::OpenViewOnSaleNumber(chosen);
    } else if (code == kUp || code == kDown || code == kLeft || code == kRight) {
        // The window moves from the ticket the copy has selected. An empty
        // copy has none: the browser may still hold the window of a read
        // that failed since, which a move inside it would show again, so
        // the window is opened afresh at the same number instead (still
        // empty while the server is gone, filled once it is back).
        const int32_t rows = d.NumberOfValidSaleNumbers;
        if (rows <= 0) {
            SetTheSaleNumber();
        } else {
            // There is at least one row here, so the range is valid.
            const int32_t at = std::clamp(d.SelectedSaleNumber, 0, rows - 1);
            // The selected ticket is noted before the move. If the move then fails and empties the
            // copy, the next arrow key reopens the window at this number through SetTheSaleNumber.
            d.ActualDisplayedSaleNumber = Screens::Tickets::ParseSaleNumber(d.GlobalArraySaleNumber[size_t(at)], -1);
            if (code == kUp)
                ScrollUpSaleNumber();
            else if (code == kDown)
                ScrollDnSaleNumber();
            else if (code == kLeft)
                PageUpSaleNumber();
            else
                PageDnSaleNumber();
        }
        // Taken over at once, so that EnsureVisible below already works with the selection of the
        // new window; the notification then has the observers, update among them, reload the rows.
        takeSelection();
        EwNotifyObjObservers(nullptr, kWindowChanged);
    }
    VerticalList.EnsureVisible(VerticalList.OnGetSelectedItem());
    VerticalList.InvalidateViewState();
    // Posted rather than called, so the rows are refreshed once more after this key has been dealt
    // with. This also covers the keys that sent no notification.
    EwPostSignal(EwNewSlot(this, &LRTicketLookUp::update), this);
    return true;
}

}  // namespace LRScreens

namespace NLRScreens {

NLRTicketLookUp::NLRTicketLookUp() { SetName("NLR"); }
NLRTicketLookUp::~NLRTicketLookUp() = default;

}  // namespace NLRScreens

namespace Screens {

TicketLookUp::TicketLookUp()
{
    Compose(NLR, LR);
    Bind(LR.VerticalList, LR.Icons);
}

TicketLookUp::~TicketLookUp() = default;

// F1 and F5 are shown whatever the security level is. The calibration check comes last because it
// may close this screen.
void TicketLookUp::OnSecurityLevelUpdate(XObject*)
{
    global().UpdateListScreen(&LR.VerticalList);
    Frame::ShowSecurityIcon(LR.Icons);
    for (Core::View* v :
         std::initializer_list<Core::View*>{&LR.Button1, &LR.Line1, &LR.Button5, &LR.Line5, &LR.Button5Background})
        Show(*v, true);
    (void)Tickets::CloseInCalibrationMode(*this);
}

// The delivery status itself is not read. The captions stay registered in keys_, and the key
// handlers do not test visibility themselves, so whether a hidden key reacts rests with keys_.
void TicketLookUp::OnDeliveryStatusUpdate(XObject*)
{
    // F2 and F3 are never offered here.
    for (Core::View* v : std::initializer_list<Core::View*>{&LR.Button2, &LR.Line2, &LR.Button3, &LR.Line3})
        Show(*v, false);
}

// Opens a look-up at the given sale number. With pushFirst the screen is loaded before the browser
// is read, otherwise after. Either way the copy is filled before this function returns, and so
// before the update posted by the constructor runs. If the screen cannot be made, nothing changes,
// not even the displayed number.
void Tickets::OpenLookUp(int32_t saleNumber, bool pushFirst)
{
    Application::LRGlobal& g = global();
    XPtr<Core::Group> made = Application::ScreenTable::New(Application::ScreenNo::TicketLookUp);
    auto* lookUp = EwCastObject<TicketLookUp>(made.get());
    if (!lookUp)
        return;
    // Has to come before SetTheSaleNumber, which opens the window at this number.
    device().ActualDisplayedSaleNumber = saleNumber;
    if (pushFirst)
        (void)g.LoadNewScreen(g.GetRootScreen(), lookUp);
    lookUp->LR.SetTheSaleNumber();
    if (!pushFirst)
        (void)g.LoadNewScreen(g.GetRootScreen(), lookUp);
}

}  // namespace Screens

// ---- The sale-number page ----

namespace LRScreens {

LRSaleNumberSelect::LRSaleNumberSelect(Screens::SaleNumberSelect& screen)
    : screen_(screen)
{
    SetName("LR");
    AddTitle(*this, QVRStringsSaleNumberSelectHeading);
    Parts::Builder b(*this);
    VerticalList.SetName("VerticalList");
    // 16 rows of 24 pixels make 384, so the list ends at y = 439.
    VerticalList.OnSetBounds({10, 55, 790, 55 + kPageRows * kRowHeight});
    VerticalList.OnSetItemHeight(kRowHeight);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::LRListItem>());
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &LRSaleNumberSelect::OnLoadItem));
    b.Add(VerticalList);
    b.KeyBar(KeyBar, "KeyBar");
    // The error key is built hidden and in red; OnDeliveryStatusUpdate of the screen shows its
    // caption and line while there are errors.
    AddKey(*this, keys_, Button2, "Button2", Line2, "Line2", Parts::Key::F2, &QVRStringsErrorHelp);
    Button2.OnSetColor(Parts::kRed);
    Line2.OnSetColor(Parts::kRed);
    AddKey(*this, keys_, ButtonSLM3, "ButtonSLM3", Line3, "Line3", Parts::Key::F3, &QVRStringsBackToTicketButton);
    AddKey(*this, keys_, ButtonSL5, "ButtonSL5", Line5, "Line5", Parts::Key::F5, &QVRStringsLookUpButton);
    Button2.OnSetVisible(false);
    Line2.OnSetVisible(false);
    // The count is fixed, although at most row 0 has a field of its own; the other rows fill the
    // page with the striped background.
    VerticalList.OnSetNoOfItems(kPageRows);
    VerticalList.OnSetSelectedItem(0);
}

LRSaleNumberSelect::~LRSaleNumberSelect() = default;

// Builds one row in steps: clear the columns, fill in the field or hand the row to the NLR part,
// then add label suffix, stripe and size for both cases alike.
void LRSaleNumberSelect::OnLoadItem(XObject*)
{
    Application::LRGlobal& g = global();
    Core::View* view = VerticalList.View;
    const int32_t item = VerticalList.Item;
    auto* row = EwCastObject<Widgets::LRListItem>(view);
    if (!row || item < 0)
        return;
    row->itemNo = item;
    // A fresh row shows its placeholder in every column; this page's rows
    // show one field at most, in the plain layout.
    for (auto set : {&Widgets::LRListItem::OnSetLeftLabel, &Widgets::LRListItem::OnSetLeftHeader,
                     &Widgets::LRListItem::OnSetLeftValue, &Widgets::LRListItem::OnSetRightLabel,
                     &Widgets::LRListItem::OnSetRightHeader, &Widgets::LRListItem::OnSetRightValue})
        (row->*set)(XString());
    QVRFields::QVRField* field = g.GetQVRField(QVRF_DisplayedSaleNumber);
    if (item == 0 && field && !g.IsFieldLegallyRelevant(QVRF_DisplayedSaleNumber)) {
        row->OnSetFieldNum(QVRF_DisplayedSaleNumber);
        row->OnSetLabel(field->EditLabel);
        // For a list field the value is an index into its option texts: "12" shows entry 12. A
        // value of 300 or more is not used as an index.
        const int32_t value = LeadingNumber(field->FieldValue);
        if (field->ListItems.IsAllocated() && value < kOptionLimit)
            row->OnSetValue(field->ListItems[value]);
    } else {
        // The NLR part may return a different view, so the row is cast again before the common
        // steps below use it.
        view = screen_.NLR.LoadItem(item, view);
        row = EwCastObject<Widgets::LRListItem>(view);
        if (!row)
            return;
    }
    const XString label = row->Label;
    // "Number" becomes "Number:", while a label with a question mark stays as it is. Without the
    // test for an empty text, a row with no label would show a lone colon.
    if (!label.empty() && label.find(u'?') == XString::npos)
        row->OnSetLabel(label + EwLoadString(kLabelSuffix));
    const bool odd = (item % 2) != 0;
    // Both rectangles are set on each load, so a view that is used again for another item does not
    // keep its old stripe: rows 0, 2, 4 are light, rows 1, 3, 5 dark.
    row->DarkGreyRectangle.OnSetVisible(odd);
    row->LightGreyRectangle.OnSetVisible(!odd);
    Frame::SizeRowToList(*row, VerticalList);
}

bool LRSaleNumberSelect::onKeyPress(int32_t code)
{
    Core::View* caption = (code == kF2 || code == kF3 || code == kF5) ? keys_.CaptionOf(code) : nullptr;
    if (caption && keys_.Press(caption))
        return true;
    (void)Frame::MoveSelection(VerticalList, code);
    // The move comes first, so the answer concerns the newly selected row. Unlike in the look-up,
    // a press that is not a soft key counts as handled only if that row can be edited.
    return global().IsListItemEditable(VerticalList.OnGetSelectedItem(), &VerticalList);
}

bool LRSaleNumberSelect::onKeyRelease(int32_t code)
{
    Application::LRGlobal& g = global();
    Core::View* caption = (code == kF2 || code == kF3 || code == kF5) ? keys_.CaptionOf(code) : nullptr;
    if (caption) {
        // The release is reported to keys_ even for F2, so that the key's pressed state can end;
        // beyond that F2 does nothing here.
        if (!keys_.Release(caption) || code == kF2)
            return true;
        if (code == kF3) {
            g.CloseModalScreen(&screen_);
            return true;
        }
        (void)g.PopAllModalDialogs();
        QVRFields::QVRField* field = g.GetQVRField(QVRF_DisplayedSaleNumber);
        // The look-up starts at the number in the field, or at 0 if the field is missing or its
        // text has no leading digits. Passing false has the window filled before the screen is
        // loaded.
        Screens::Tickets::OpenLookUp(field ? LeadingNumber(field->FieldValue) : 0, false);
        return true;
    }
    if (code == kOk) {
        auto* row = EwCastObject<Widgets::LRListItem>(VerticalList.GetViewForItem(VerticalList.OnGetSelectedItem()));
        // The view can be null, and a negative FieldNum is not passed on, so the edit dialog opens
        // only on a row with an editable field.
        if (row && row->FieldNum >= 0 && g.IsFieldEditable(row->FieldNum))
            (void)g.OpenEditDialog(g.GetRootScreen(), row->FieldNum, row->UnitOfMeasureField, XString());
    }
    return true;
}

}  // namespace LRScreens

namespace NLRScreens {

NLRSaleNumberSelect::NLRSaleNumberSelect() { SetName("NLR"); }
NLRSaleNumberSelect::~NLRSaleNumberSelect() = default;

// Adds nothing of its own: the view goes back as it came, with the columns OnLoadItem has cleared.
Core::View* NLRSaleNumberSelect::LoadItem(int32_t, Core::View* itemView) { return itemView; }

}  // namespace NLRScreens

namespace Screens {

SaleNumberSelect::SaleNumberSelect()
{
    Compose(NLR, LR);
    Bind(LR.VerticalList, LR.Icons);
}

SaleNumberSelect::~SaleNumberSelect() = default;

// The soft keys are left alone here; F3 and F5 stay as the constructor made them, and F2 depends
// on the errors alone.
void SaleNumberSelect::OnSecurityLevelUpdate(XObject*)
{
    Frame::ShowSecurityIcon(LR.Icons);
    (void)Tickets::CloseInCalibrationMode(*this);
}

void SaleNumberSelect::OnDeliveryStatusUpdate(XObject*)
{
    const Application::DeviceClass& d = device();
    // Either sign is enough: an active device error or a field error. Once both are gone, the
    // caption and its line are hidden again together.
    const bool errors = d.NumActiveErrors >= 1 || d.FieldErrorStatus;
    Show(LR.Button2, errors);
    Show(LR.Line2, errors);
}

}  // namespace Screens
