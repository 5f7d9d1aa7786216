// The wizard's list overlays (field_list_overlay_screens.h).
#include "gui/editors/field_list_overlay_screens.h"

#include <algorithm>
#include <initializer_list>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen_frame.h"
#include "gui/global/global_support.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

// Runs the wizard's two list overlays, one for a field's own options and one for the calibrated
// products. Setting a field fills the page, selects the current row and posts a signal that opens
// the list once the overlay is on screen. A key that closes the list is kept in ListKeyPressed and
// handed to the wizard; KeyRelease then stores the highlighted row or switches between list and
// information view. The shared base decides when to store, and each overlay's StoreRow decides
// what is written. The arrow bitmap doubles as state: pointing down means the list may be
// reopened.
constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
constexpr XColor kBlack = XColor::Rgb(0x000000);
constexpr XColor kWhite = XColor::Rgb(0xFFFFFF);
// The first value that is no index into ListItems; DescribeOptions compares against it.
constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;

using Application::device;
using Application::global;
XString Text(const XStringConstant& c) { return EwGetVariantOfString(c); }

void SetUpHint(Views::Text& text, const char* name, XRect bounds, const XStringConstant& string)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetAlignment(kCentred);
    text.OnSetColor(EwGetVariantOf(QVRResources::ColorDataTextDay));
    text.OnSetFont(&QVRResources::FontS());
    text.OnSetConstant(string);
}

void SetUpPicture(Views::Image& image, const char* name, XRect bounds, Resources::Bitmap& bitmap)
{
    image.SetName(name);
    image.OnSetBounds(bounds);
    image.OnSetBitmap(&bitmap);
}

// The rows the product table holds: never more than its 16 entries.
int32_t CalibratedProducts()
{
    const Application::DeviceClass& d = device();
    // A negative count becomes 0 and a count of 20 becomes 16, so a row below the result can index
    // KFactorArray directly.
    return std::clamp(d.NumKFactorProducts, 0, int32_t(d.KFactorArray.size()));
}

}  // namespace

// ---- The family ----

ListOverlayScreen::ListOverlayScreen()
{
    // The views are only placed here. Each derived constructor adds them itself, because its order
    // mixes the list page in among the shared views.
    KeyHandler.OnSetEnabled(false);
    Place(Rectangle1, "Rectangle2", {0, 0, 639, 440});
    FieldLabel.OnSetBounds({48, 4, 598, 43});
    SetUpPicture(Arrow, "Arrow", {519, 108, 549, 148}, QVRResources::ArrowDownDay());
    Place(Border, "Border", {109, 108, 549, 149});
    Border.OnSetWidth(3);
    Border.OnSetColor(EwGetVariantOf(QVRResources::ColorDataTextDay));
    SetUpHint(FieldLabel1, "FieldLabel1", {546, 57, 645, 87}, QVRStringsToSelect);
    SetUpHint(FieldLabel2, "FieldLabel2", {422, 58, 542, 88}, QVRStringsUseArrows);
    SetUpPicture(Image1, "Image1", {531, 52, 561, 74}, QVRResources::ArrowUpDay());
    SetUpPicture(Image2, "Image2", {532, 74, 562, 98}, QVRResources::ArrowDownDay());
    FieldDescription.OnSetBounds({10, 202, 612, 402});
    ScrollBar.OnSetBounds({620, 240, 640, 440});
    FieldValueDescription.OnSetBounds({10, 164, 620, 224});
    ErrorMessage.OnSetBounds({9, 48, 629, 108});
}

ListOverlayScreen::~ListOverlayScreen() = default;

// Null when the owner is not a ListOverlayHost or there is no owner. Callers test for this and
// then fall back on the overlay's own state.
ListOverlayHost* ListOverlayScreen::Host() const { return dynamic_cast<ListOverlayHost*>(OnGetOwner()); }

// With a host its caption decides: any text other than the Info button's means the information
// view is wanted. The overlay's own flag counts only without a host.
bool ListOverlayScreen::InfoWanted() const
{
    if (ListOverlayHost* host = Host())
        return host->InfoCaption() != Text(QVRStringsInfoButton);
    return infoWanted_;
}

void ListOverlayScreen::ShowHints(bool visible)
{
    for (Core::View* view : std::initializer_list<Core::View*>{&FieldLabel1, &FieldLabel2, &Image1, &Image2})
        view->OnSetVisible(visible);
}

// The bitmap itself is the state, so setting another picture on Arrow also changes whether
// DropDownListClose and KeyRelease bring the list back.
bool ListOverlayScreen::ArrowDown() const { return Arrow.OnGetBitmap() == &QVRResources::ArrowDownDay(); }

void ListOverlayScreen::ToggleList() { Page().OnKeyRelease(true); }

// ToggleList would close a list that is already open, hence the test first.
void ListOverlayScreen::EnsureListOpen()
{
    if (!Page().DropDownList.IsListOpen())
        ToggleList();
}

void ListOverlayScreen::OpenInfo()
{
    // The list and the information view never show together: the view's
    // Up and Down scroll the description.
    if (Page().DropDownList.IsListOpen())
        ToggleList();
    ShowInfoView(true);
    ShowHints(false);
    Arrow.OnSetBitmap(&QVRResources::ArrowUpDay());
    infoWanted_ = true;
}

void ListOverlayScreen::CloseInfo()
{
    ShowInfoView(false);
    // The error message covers x 9 to 629 and y 48 to 108, the area where the hints lie, so they
    // stay hidden while an error is shown.
    if (!ErrorShown())
        ShowHints(true);
    Arrow.OnSetBitmap(&QVRResources::ArrowDownDay());
    infoWanted_ = false;
}

void ListOverlayScreen::LoadHeading(const QVRFields::QVRField& field)
{
    FieldLabel.OnSetString(Text(QVRStringsSetupDelivHeading) + field.EditLabel + Text(EditClosingText));
}

// Value and default are option indexes held as text. One at or above the capacity of ListItems
// gets a line without option text instead of an array access.
void ListOverlayScreen::DescribeOptions(const QVRFields::QVRField& field)
{
    Application::LRGlobal& g = global();
    const int32_t v = g.StringToInt32(field.FieldValue);
    const int32_t d = g.StringToInt32(field.DefaultValue);
    XString lines = v < kNoOption ? ValueLine(QVRStringsCurrentValue, field.ListItems[v])
                                  : ValueLineWithoutValue(QVRStringsCurrentValue);
    lines += d < kNoOption ? ValueLine(QVRStringsDefaultValue, field.ListItems[d])
                           : ValueLineWithoutValue(QVRStringsDefaultValue);
    FieldValueDescription.OnSetString(CloseLastLine(lines));
}

// The list can open only in a view tree, and the field may be set before the overlay is in one.
// The posted signal puts the opening off until the current call is over. NumItems must be filled
// before this is called.
void ListOverlayScreen::OpenWhenShown()
{
    if (Page().NumItems > 0)
        EwPostSignal(EwNewSlot(this, &ListOverlayScreen::OpenList), this);
}

void ListOverlayScreen::OpenList(XObject* sender)
{
    (void)sender;
    // An overlay taken away before it was shown opens nothing.
    if (GetRoot())
        EnsureListOpen();
}

void ListOverlayScreen::OnSetListActive(bool value)
{
    if (value != ListActive)
        ListActive = value;
}

// Calls OnListActive even when ListActive is already true, so the list reopens on every call. The
// setter alone only stores the value.
void ListOverlayScreen::SetAndSignalListActive()
{
    OnSetListActive(true);
    EwSignal(EwNewSlot(this, &ListOverlayScreen::OnListActive), this);
}

// Does nothing while ListActive is false, which is how UpdateViewState keeps the list closed after
// Ok, F1 or F2. KeyRelease also relies on this slot to close the information view when F3 leads
// back to the list.
void ListOverlayScreen::OnListActive(XObject* sender)
{
    (void)sender;
    if (!ListActive || Page().NumItems <= 0)
        return;
    if (GetRoot())
        EnsureListOpen();
    if (!InfoWanted())
        CloseInfo();
}

void ListOverlayScreen::UpdateViewState(int32_t state)
{
    OverlayFrame::UpdateViewState(state);
    const bool focused = (state & CoreViewStateFocused) != 0;
    // Only a change of focus counts, and only gaining it goes further; other state changes would
    // otherwise run the switch again.
    if (focused == focused_)
        return;
    focused_ = focused;
    if (!focused)
        return;
    const XRef listActive = EwNewRef(this, &ListOverlayScreen::OnGetListActive, &ListOverlayScreen::OnSetListActive);
    switch (ListKeyPressed) {
    case CoreKeyCodeNoKey: {
        const XSlot observer = EwNewSlot(this, &ListOverlayScreen::OnListActive);
        // Detaching first keeps a single registration however often the focus returns.
        EwDetachRefObserver(observer, listActive);
        EwAttachRefObserver(observer, listActive);
        // The value has to be true before the observers are notified, since OnListActive returns
        // at once on false.
        OnSetListActive(true);
        EwNotifyRefObservers(listActive);
        break;
    }
    case CoreKeyCodeOk:
    case CoreKeyCodeF1:
    case CoreKeyCodeF2:
        OnSetListActive(false);
        EwNotifyRefObservers(listActive);
        break;
    case CoreKeyCodeF3:
        if (InfoWanted())
            OpenInfo();
        else
            CloseInfo();
        break;
    default: break;
    }
}

// The code stays in ListKeyPressed, where DropDownListClose and UpdateViewState read it to learn
// why the list closed. Press is queued before release, and the host's handler gets the code before
// either slot runs. Without a host the key is only recorded.
void ListOverlayScreen::OnSetListKeyPressed(int32_t code)
{
    ListKeyPressed = code;
    // The key acts as if it had been pressed on the wizard, once the key
    // event of the list is over.
    if (ListOverlayHost* host = Host()) {
        host->HostKeyHandler().Code = code;
        EwIdleSignal(host->HostKeyPressSlot(), this);
        EwIdleSignal(host->HostKeyReleaseSlot(), this);
    }
}

void ListOverlayScreen::onKeyRelease(XObject* sender)
{
    (void)sender;
    (void)KeyRelease(KeyHandler.Code);
}

void ListOverlayScreen::DropDownListClose(XObject* sender)
{
    (void)sender;
    // While the information view is open, Ok belongs to the view and not to the list, so it is
    // passed on as F3 and no row is stored.
    if (ListKeyPressed == CoreKeyCodeOk && InfoViewOpen()) {
        OnSetListKeyPressed(CoreKeyCodeF3);
        return;
    }
    if (ListKeyPressed != CoreKeyCodeF3) {
        // F1, F4 and F5 are left to the wizard, so the list stays closed after them.
        const bool passedOn =
            ListKeyPressed == CoreKeyCodeF1 || ListKeyPressed == CoreKeyCodeF4 || ListKeyPressed == CoreKeyCodeF5;
        if (InfoViewOpen() || Page().NumItems <= 0 || passedOn)
            return;
        // Whatever else closed it, the list stays open while it is in use.
        if (ArrowDown())
            EnsureListOpen();
        return;
    }
    // F3 in the open list asks for the information view. The wizard turns
    // its Info caption only once it has the key, after this close: the
    // view's own state says which way F3 goes here.
    if (!InfoViewOpen()) {
        OpenInfo();
    } else {
        // The view goes first, so that the list never opens beneath it.
        CloseInfo();
        SetAndSignalListActive();
    }
}

// Returns the code of a refused write, and 0 in every other case, including keys that store
// nothing. A caller can therefore tell a refusal from the rest, but not whether something was
// written.
uint16_t ListOverlayScreen::KeyRelease(int32_t code)
{
    if (!QVRField)
        return 0;
    // Without a host no caption records the choice, so F3 turns the flag here to the opposite of
    // what is on screen. This has to happen before InfoWanted is asked.
    if (code == CoreKeyCodeF3 && !Host())
        infoWanted_ = !InfoViewOpen();
    if (code == CoreKeyCodeOk && InfoViewOpen())
        code = CoreKeyCodeF3;
    if (code == CoreKeyCodeF3) {
        if (InfoWanted()) {
            OpenInfo();
        } else if (Page().NumItems > 0) {
            SetAndSignalListActive();
        } else {
            CloseInfoWithoutRows();
        }
        return 0;
    }
    // Only Ok and F2 store, and only while ProcessedFnKey is false. Once a store has succeeded, a
    // further Ok ends in this branch and does not write the value again.
    if (ProcessedFnKey || (code != CoreKeyCodeOk && code != CoreKeyCodeF2)) {
        const bool inert = code == CoreKeyCodeF1 || code == CoreKeyCodeF4 || code == CoreKeyCodeF5;
        if (InfoViewOpen() || Page().NumItems <= 0 || inert)
            return 0;
        if (ArrowDown())
            ToggleList();
        return 0;
    }
    if (NothingToStore())
        return 0;
    const uint16_t rc = StoreChoice();
    // ProcessedFnKey is still false on this path, so the next Ok or F2 tries to store again.
    if (rc != 0) {
        // The list stays open on the refused row: the wizard keeps the field
        // and the operator chooses again.
        ShowHints(false);
        ShowWriteError(rc);
        return rc;
    }
    ProcessedFnKey = true;
    if (!InfoWanted() && !ErrorShown())
        ShowHints(true);
    ClearError();
    NotifyField(NotifiedField());
    if (ArrowDown())
        ToggleList();
    return 0;
}

// Without a list the result is 0, the same as for a successful write, and KeyRelease carries on as
// after a store.
uint16_t ListOverlayScreen::StoreChoice()
{
    // Only a list that exists has a highlighted row.
    const DDItemList* list = Page().DropDownList.List.get();
    if (!list)
        return 0;
    // The guard lives until the function returns, so it spans the whole of StoreRow.
    Application::PausedPolling paused;
    return StoreRow(list->OnGetSelectedItem());
}

// ---- The short-list overlay ----

FieldShortListOverlayScreen::FieldShortListOverlayScreen()
{
    Place(DDTestPage, "DDTestPage", {-2, 8, 618, 358});
    for (Core::View* view : std::initializer_list<Core::View*>{
             &Rectangle1, &HeaderRectangle, &FieldDescription, &Arrow, &Border, &DDTestPage, &Image, &FieldLabel,
             &FieldLabel1, &FieldLabel2, &Image1, &Image2, &ScrollBar, &FieldValueDescription, &ErrorMessage})
        Add(view);
}

FieldShortListOverlayScreen::~FieldShortListOverlayScreen() = default;

void FieldShortListOverlayScreen::OnSetQVRField(QVRFields::QVRField* field)
{
    // Setting the same field again is ignored, which keeps the row the operator has moved to.
    // ReapplyFieldTexts is the way to renew the texts without reloading the rows.
    if (!field || field == QVRField)
        return;
    QVRField = field;
    LoadHeading(*field);
    (void)DDTestPage.SetDataArray(field->FieldNum);
    // The field's value counts in the full option list, while the page shows only the offered
    // options, so it is translated to a row. The rows must be loaded first.
    DDTestPage.OnSetSelectedItem(global().TranslateToActiveIndex(field->FieldNum, field->FieldValue));
    DescribeOptions(*field);
    LoadDescription(*field);
    OpenWhenShown();
}

void FieldShortListOverlayScreen::ReapplyFieldTexts(QVRFields::QVRField& field)
{
    LoadHeading(field);
    DescribeOptions(field);
    FieldDescription.OnSetString(field.FieldDescription);
}

int32_t FieldShortListOverlayScreen::NotifiedField() const { return QVRField ? QVRField->FieldNum : -1; }

// QVRField must be set; KeyRelease makes sure of that before it stores.
uint16_t FieldShortListOverlayScreen::StoreRow(int32_t row)
{
    // A row outside the offered options writes nothing.
    if (row < 0 || row >= QVRField->ActiveListSize)
        return 0;
    Application::LRGlobal& g = global();
    const int32_t n = QVRField->FieldNum;
    // The reverse of the translation made when the field was set: if row 1 stands for option 2,
    // the text "2" is stored and not "1".
    const XString value = EwNewStringInt(g.TranslateToListIndex(n, row));
    // The object is optional; the write below takes place without it, and its code is the result.
    if (QVRFields::QVRField* object = g.GetQVRField(n))
        object->OnSetFieldValue(value);
    return g.SetQVRFieldValue(n, value);
}

// ---- The product overlay ----

FieldMediumListOverlayScreen::FieldMediumListOverlayScreen()
{
    Place(LabelRectangle, "LabelRectangle", {10, 105, 629, 140});
    LabelRectangle.OnSetColor(kBlack);
    SetUpPlainText(ListDescription, "ListDescription", {10, 105, 629, 140}, QVRResources::FontM(), kWhite,
                   ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    // The product heading takes y 105 to 140, so the views set from here on replace positions
    // given by the base constructor; the arrow, for example, moves from y 108 to 146.
    FieldDescription.OnSetBounds({10, 250, 610, 430});
    Place(DDTestPage, "DDTestPage", {6, 66, 626, 416});
    Arrow.OnSetBounds({599, 146, 629, 186});
    Border.OnSetBounds({10, 146, 630, 185});
    Image1.OnSetBounds({531, 52, 561, 76});
    ScrollBar.OnSetBounds({628, 260, 638, 440});
    FieldValueDescription.OnSetBounds({10, 190, 620, 250});
    ErrorMessage.OnSetBounds({8, 47, 628, 107});
    for (Core::View* view : std::initializer_list<Core::View*>{
             &Rectangle1, &LabelRectangle, &HeaderRectangle, &ListDescription, &FieldDescription, &DDTestPage, &Arrow,
             &Border, &FieldLabel1, &FieldLabel2, &Image1, &Image2, &Image, &FieldLabel, &ScrollBar,
             &FieldValueDescription, &ErrorMessage})
        Add(view);
}

FieldMediumListOverlayScreen::~FieldMediumListOverlayScreen() = default;

void FieldMediumListOverlayScreen::OnSetQVRField(QVRFields::QVRField* field)
{
    if (!field || field == QVRField)
        return;
    QVRField = field;
    LoadHeading(*field);
    ListDescription.OnSetConstant(QVRStringsLongProdHeading);
    const int32_t rows = DDTestPage.SetDataArray(GUIF_PsuedoProdNum);
    // Row 0 stays selected when the current product is not found in the table.
    DDTestPage.OnSetSelectedItem(0);
    // The current product, as the product field's object holds it.
    const QVRFields::QVRField* current = global().GetQVRField(QVRF_ProductNumber);
    const int32_t product = current ? global().StringToInt32(current->FieldValue) : -1;
    // The index must be valid both as a row of the page and as an entry of the product table, so
    // the smaller count ends the search. With 5 rows and 3 products, rows 0 to 2 are searched.
    const int32_t searched = std::min(rows, CalibratedProducts());
    for (int32_t r = 0; r < searched; ++r)
        if (device().KFactorArray[size_t(r)] == product) {
            DDTestPage.OnSetSelectedItem(r);
            // The first match wins if a product number occurs twice.
            break;
        }
    if (rows == 0) {
        ErrorMessage.OnSetConstant(QVRStringsNoProductsError);
        ShowHints(false);
        // With the arrow up, ArrowDown is false and no key tries to open the empty list.
        Arrow.OnSetBitmap(&QVRResources::ArrowUpDay());
    }
    // The value lines describe the picker, whose list the page shows, while heading and
    // description come from the field passed in.
    if (QVRFields::QVRField* picker = global().GetQVRField(GUIF_PsuedoProdNum))
        DescribeOptions(*picker);
    LoadDescription(*field);
    OpenWhenShown();
}

void FieldMediumListOverlayScreen::ReapplyFieldTexts(QVRFields::QVRField& field)
{
    LoadHeading(field);
    if (QVRFields::QVRField* picker = global().GetQVRField(GUIF_PsuedoProdNum))
        DescribeOptions(*picker);
    FieldDescription.OnSetString(field.FieldDescription);
}

// The notification names the picker, although StoreRow writes the product number field.
int32_t FieldMediumListOverlayScreen::NotifiedField() const { return GUIF_PsuedoProdNum; }

uint16_t FieldMediumListOverlayScreen::StoreRow(int32_t row)
{
    // A row outside the product table writes nothing.
    if (row < 0 || row >= CalibratedProducts())
        return 0;
    Application::LRGlobal& g = global();
    // The row is only a position: if entry 1 of the table holds product 7, choosing row 1 writes
    // "7".
    const XString product = EwNewStringUInt(device().KFactorArray[size_t(row)]);
    if (QVRFields::QVRField* object = g.GetQVRField(QVRF_ProductNumber))
        object->OnSetFieldValue(product);
    return g.SetQVRFieldValue(QVRF_ProductNumber, product);
}

// Unlike CloseInfo, this leaves arrow and hints alone, so the state set for an empty product list
// remains: arrow up, no hints.
void FieldMediumListOverlayScreen::CloseInfoWithoutRows()
{
    ShowInfoView(false);
    infoWanted_ = false;
}

}  // namespace Widgets
