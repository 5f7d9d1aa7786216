// The transaction screen: the transaction files, newest first, eight rows a
// page.
//
// The transaction list behind it lives in the bridge (one at a time). The
// screen opens it as it is made and owns it until it releases it, which it
// does whenever it is left: Home and the main-menu key release it, a
// delivery that pops every dialog releases it first, and a screen removed
// any other way (below a log screen that a delivery pops) releases it as it
// goes. A log screen or the error list opened from here leaves it open.
//
// Moving the selection scrolls the list to the selected row over 120 ms;
// the root drops keys until the scroll has ended.
#include "gui/dialogs/log_dialogs.h"

#include "gui/bridge/file_natives.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

constexpr uint32_t kRowWidth = 32;
// The page size is used for the bridge's list, the rows of the widget and the length of TransArray
// that is read and written, so these must change together.
constexpr int32_t kRows = 8;
// Eight rows take 8 x 45 = 360 pixels, one more than the list's height of 439 - 80 = 359, so the
// last row cannot be fully shown without scrolling.
constexpr int32_t kRowHeight = 45;
constexpr int32_t kScrollMs = 120;

constexpr XColor kHeaderBand = XColor::Rgb(0x030303);

// The screen that holds the bridge's transaction list, if any.
const TransactionScreen* ListOwner = nullptr;

}  // namespace

TransactionScreen::TransactionScreen()
    : StatusScreen(false)
{
    // Hands the Home and error-help labels with their marker lines to the base class, which shows
    // and hides them with the calibration mode and the errors. The main-menu key is not among
    // them.
    SteerKeys({&Button1, &Line6, &Button2, &Line2});
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    OnSetBounds({0, 0, 800, 480});
    Rect(Rectangle, "Rectangle", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
    SetUpLogo(QVImage, "QVImage");
    SetUpTitle(Title, "Title", {230, 9, 580, 40}, main);
    SetUpKeyBar({Rectangle6, StartButton4, StartButton3, StartButton2, StartButton1, StartButton}, "Rectangle6",
                "StartButton");
    // This screen's markers stand a row higher than the other screens'.
    SetUpKey(Button1, "Button1", Line6, "Line6", Key::F1, kKeyText, kMarkerRow - 1);
    SetUpKey(Button2, "Button2", Line2, "Line2", Key::F2, kRed, kMarkerRow - 1);
    SetUpKey(Button3, "Button3", Line8, "Line8", Key::F3, kKeyText, kMarkerRow - 1);
    // The handler takes every key, and onKeyPress and onKeyRelease pick out the ones they act on.
    TransKeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    TransKeyHandler.OnPress = EwNewSlot(this, &TransactionScreen::onKeyPress);
    TransKeyHandler.OnRelease = EwNewSlot(this, &TransactionScreen::onKeyRelease);
    SetUpLogo(Image, "Image");
    VerticalList.SetName("VerticalList");
    VerticalList.OnSetBounds({10, 80, 790, 439});
    VerticalList.OnSetPaddingTop(0);
    VerticalList.OnSetPaddingBottom(10);
    VerticalList.OnSetItemHeight(kRowHeight);
    VerticalList.OnSetNoOfItems(kRows);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::MenuListItem>());
    VerticalList.OnSetSelectedItem(0);
    Picture(RightArrow, "RightArrow", {576, 5, 606, 45}, QVRResources::ArrowRightDay());
    Picture(LeftArrow, "LeftArrow", {205, 5, 235, 45}, QVRResources::ArrowLeftDay());
    InfoText.SetName("InfoText");
    InfoText.OnSetBounds({40, 70, 768, 400});
    InfoText.OnSetWrapText(true);
    InfoText.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop);
    InfoText.OnSetColor(main);
    InfoText.OnSetFont(&QVRResources::FontS());
    // The visibility of this text doubles as the mark that there are no transactions: __ReInit and
    // UpdateArrows both test it.
    InfoText.OnSetVisible(false);
    Rect(HeaderRectangle, "HeaderRectangle", {80, 49, 700, 80}, kHeaderBand);
    SetUpLabel(Header, "Header", {211, 45, 346, 86}, QVRResources::FontM(), kWhite, kCentred);
    SetUpLabel(Header1, "Header1", {335, 45, 470, 86}, QVRResources::FontM(), kWhite, kCentred);
    SetUpLabel(Header2, "Header2", {470, 48, 698, 80}, QVRResources::FontM(), kWhite, kCentred);
    SetUpTitleRule(Line, "Line", kTightTitleRuleRow);
    ScrollEffect.OnSetCycleDuration(kScrollMs);
    ScrollEffect.OnSetTiming(Effects::Timing::EaseOut);
    // The effect writes each animation step straight into the list's scroll offset through this
    // reference.
    ScrollEffect.Outlet =
        EwNewRef(&VerticalList, &Core::VerticalList::OnGetScrollOffset, &Core::VerticalList::OnSetScrollOffset);
    ScrollEffect.OnFinished = EwNewSlot(this, &TransactionScreen::onFinishScrollEffect);
    // The order of adding is the drawing order, so the background comes first and the header band
    // comes before the captions that stand on it.
    for (Core::View* view : std::initializer_list<Core::View*>{
             &Rectangle,      &QVImage,      &Title,        &Rectangle6,   &StartButton,     &StartButton4,
             &Button1,        &StartButton3, &StartButton1, &StartButton2, &Line6,           &Line8,
             &Button3,        &Button2,      &Line2,        &Image,        &Icons.Printer,   &Icons.Security,
             &VerticalList,   &RightArrow,   &LeftArrow,    &InfoText,     &HeaderRectangle, &Header,
             &Header1,        &Header2,      &Line,         &Icons.Wifi,   &Icons.Ethernet,  &Icons.Bluetooth,
             &Icons.TankGauge})
        Add(view);
    // The loader must be in place before LoadFirstList, which asks the list to load its rows.
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &TransactionScreen::OnLoadItem));
    __ReInit();
    LoadFirstList();
}

TransactionScreen::~TransactionScreen()
{
    // A scroll still running has to be ended here, or the root would go on dropping keys after the
    // screen is gone.
    endScroll();
    closeList();
}

void TransactionScreen::__ReInit()
{
    Title.OnSetConstant(QVRStringsTransactionsHeading);
    Button1.OnSetConstant(QVRStringsHomeButton);
    Button2.OnSetConstant(QVRStringsErrorHelp);
    Button3.OnSetConstant(QVRStringsMainMenu);
    Header.OnSetConstant(QVRStringsDATE);
    Header1.OnSetConstant(QVRStringsTIME);
    Header2.OnSetConstant(QVRStringsSALENUMBER);
    if (InfoText.OnGetVisible())
        InfoText.OnSetConstant(QVRStringsNoTrans);
}

void TransactionScreen::UpdateViewState(int32_t state)
{
    StatusScreen::UpdateViewState(state);
    // A scroll cut short by a screen put over this one must not leave the
    // root dropping keys.
    if (!(state & CoreViewStateFocused) && animating_) {
        // Stopping the effect leaves the list part of the way, so it is moved to the selected row
        // at once and the animation is ended by hand.
        ScrollEffect.OnSetEnabled(false);
        VerticalList.EnsureVisible(VerticalList.OnGetSelectedItem());
        endScroll();
    }
}

void TransactionScreen::LoadFirstList()
{
    const uint8_t rc = EWGetFirstListTrans(kRowWidth, kRows);
    // Ownership is taken even when opening failed, so closeList still closes the list in the
    // bridge. A screen that owned the list before loses its claim, and its later closeList cannot
    // close this one.
    ListOwner = this;
    if (rc == 0)
        readRows();
    // A listing without files is no list either.
    if (rc != 0 || TransArray[0].empty())
        showNoTrans();
    reloadItems();
    // The arrows come last because they depend on whether showNoTrans has shown the text.
    UpdateArrows();
}

void TransactionScreen::LoadNextList()
{
    // If the bridge refuses or another screen owns the list, TransArray keeps the page already
    // shown.
    if (ListOwner == this && EWGetNextListTrans() == 0)
        readRows();
    // The selection goes back to the top because the new page may be shorter: with row 7 selected
    // and only three files on the page, it would otherwise stand on an empty row.
    VerticalList.OnSetSelectedItem(0);
    reloadItems();
    UpdateArrows();
}

void TransactionScreen::LoadPrevList()
{
    if (ListOwner == this && EWGetPreviousListTrans() == 0)
        readRows();
    VerticalList.OnSetSelectedItem(0);
    reloadItems();
    UpdateArrows();
}

void TransactionScreen::UpdateArrows()
{
    if (InfoText.OnGetVisible()) {
        LeftArrow.OnSetVisible(false);
        RightArrow.OnSetVisible(false);
        return;
    }
    // Without ownership the bridge is not asked, since its answer would concern another screen's
    // list. A hidden arrow also blocks its key in onKeyRelease.
    const bool held = ListOwner == this;
    LeftArrow.OnSetVisible(held && !EWIsFirstTransactionList());
    RightArrow.OnSetVisible(held && !EWIsLastTransactionList());
}

void TransactionScreen::OnLoadItem(XObject*)
{
    auto* row = EwCastObject<Widgets::MenuListItem>(VerticalList.View);
    // The list sets View and Item before it signals this slot, so they are valid only for the
    // current call.
    const int32_t n = VerticalList.Item;
    if (!row || n < 0 || n >= kRows)
        return;
    row->itemNo = n;
    row->OnSetMenuString(TransArray[n]);
    row->Invalidate();
    const XRect b = row->OnGetBounds();
    // The row keeps its position but takes the list's full width: a row at (0, 90) becomes 780
    // wide and ends at y 135.
    row->OnSetBounds({b.Point1.X, b.Point1.Y, b.Point1.X + VerticalList.OnGetBounds().W(), b.Point1.Y + kRowHeight});
}

void TransactionScreen::readRows()
{
    for (int32_t i = 0; i < kRows; ++i) {
        char row[kTransTextSize];
        EWGetTransFileBuffer(uint8_t(i), row);
        // An empty string marks a row without a file; LoadFirstList and onKeyPress rely on this.
        TransArray[i] = EwNewStringAnsi(row);
    }
}

void TransactionScreen::reloadItems()
{
    // Invalidating makes the list call OnLoadItem again for the rows, so TransArray has to be
    // filled before this.
    VerticalList.InvalidateItems(0, kRows - 1);
    VerticalList.EnsureVisible(VerticalList.OnGetSelectedItem());
}

void TransactionScreen::showNoTrans()
{
    InfoText.OnSetAlignment(kCentred);
    InfoText.OnSetConstant(QVRStringsNoTrans);
    InfoText.OnSetVisible(true);
    // Hiding the list also makes the Ok key do nothing, as onKeyRelease tests its visibility.
    VerticalList.OnSetVisible(false);
    Header.OnSetVisible(false);
    Header1.OnSetVisible(false);
    Header2.OnSetVisible(false);
    HeaderRectangle.OnSetVisible(false);
}

void TransactionScreen::closeList()
{
    // This check makes repeated calls harmless: after Home has closed the list, the destructor's
    // call returns here.
    if (ListOwner != this)
        return;
    ListOwner = nullptr;
    (void)EWCloseTransList();
}

// Called by the base class before it pops the dialogs for a starting delivery.
void TransactionScreen::ReleaseNative() { closeList(); }

// Scrolls the list from where it stands to where the selected row is fully
// shown, as an animation during which the root drops keys.
void TransactionScreen::scrollToSelection()
{
    // EnsureVisible jumps straight to the final position, so it is used to measure: the offset is
    // read before and after, then put back for the effect to cover the distance.
    const int32_t from = VerticalList.OnGetScrollOffset();
    VerticalList.EnsureVisible(VerticalList.OnGetSelectedItem());
    const int32_t to = VerticalList.OnGetScrollOffset();
    if (to == from)
        return;
    VerticalList.OnSetScrollOffset(from);
    ScrollEffect.Value1 = from;
    ScrollEffect.Value2 = to;
    // BeginAnimation and EndAnimation must be paired. A scroll restarted while one is running must
    // therefore not begin a second time.
    if (!animating_) {
        animating_ = true;
        if (Core::Root* root = EwGetAutoObject<LRGlobal>()->GetRootScreen())
            root->BeginAnimation();
    }
    ScrollEffect.OnSetEnabled(true);
}

void TransactionScreen::endScroll()
{
    // The finished effect, a lost focus and the destructor all come here; the first one ends the
    // animation and the others find nothing to do.
    if (!animating_)
        return;
    animating_ = false;
    if (Core::Root* root = EwGetAutoObject<LRGlobal>()->GetRootScreen())
        root->EndAnimation();
}

void TransactionScreen::onFinishScrollEffect(XObject*) { endScroll(); }

void TransactionScreen::onKeyPress(XObject*)
{
    const int32_t code = TransKeyHandler.Code;
    // The codes of F1 to F3 are consecutive, so the difference to F1 is the label's index: F2
    // gives 1, which is Button2.
    if (code >= CoreKeyCodeF1 && code <= CoreKeyCodeF1 + 2) {
        Widgets::QVRTextField* labels[] = {&Button1, &Button2, &Button3};
        Widgets::QVRTextField* label = labels[code - CoreKeyCodeF1];
        // A held key is marked as pressed only once, and a hidden label is not marked at all, so
        // the release of its key has no effect.
        if (!TransKeyHandler.Repetition && label->OnGetVisible())
            look_.Press(*label);
        return;
    }
    const int32_t current = VerticalList.OnGetSelectedItem();
    int32_t target = current;
    // Up and Down wrap around, but only on a full page. With three files, Up from row 0 aims at
    // row 7 and Down from row 2 at row 3; both are empty, so the selection stays.
    if (code == CoreKeyCodeUp)
        target = current == 0 ? kRows - 1 : current - 1;
    else if (code == CoreKeyCodeDown)
        target = current == kRows - 1 ? 0 : current + 1;
    // Rows without a file cannot be selected.
    if (target == current || target < 0 || TransArray[target].empty())
        return;
    // The row's view may not exist while the row is outside the loaded part of the list, hence the
    // check.
    if (auto* row = EwCastObject<Widgets::MenuListItem>(VerticalList.GetViewForItem(current)))
        row->Header.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    VerticalList.OnSetSelectedItem(target);
    if (auto* row = EwCastObject<Widgets::MenuListItem>(VerticalList.GetViewForItem(target)))
        row->Header.OnSetColor(EwStylesContains(EwGetStyles(), 1) ? EwGetVariantOf(QVRResources::ColorMainText)
                                                                  : kWhite);
    // The selection must be set before this, because the scroll target is taken from it.
    scrollToSelection();
}

void TransactionScreen::onKeyRelease(XObject*)
{
    const int32_t code = TransKeyHandler.Code;
    // A key acts only when its own press was seen here.
    const Core::View* pressed = look_.Release();
    LRGlobal* global = EwGetAutoObject<LRGlobal>();
    switch (code) {
    case CoreKeyCodeF1:
        // The visibility is tested again because calibration may have begun between press and
        // release.
        if (pressed != &Button1 || !Button1.OnGetVisible())
            return;
        // The list is closed before the dialogs are popped, as popping may free this screen.
        closeList();
        (void)global->PopAllModalDialogs();
        return;
    case CoreKeyCodeF2:
        if (pressed != &Button2 || !Button2.OnGetVisible())
            return;
        (void)global->LoadNewScreen(global->GetRootScreen(), EwNewObject<AllErrorsScreen>().get());
        return;
    case CoreKeyCodeF3:
        if (pressed != &Button3 || !Button3.OnGetVisible())
            return;
        closeList();
        // Nothing of this object may be used after this call, which may free it.
        global->CloseModalScreen(this);
        return;
    case CoreKeyCodeLeft:
        if (LeftArrow.OnGetVisible())
            LoadPrevList();
        return;
    case CoreKeyCodeRight:
        if (RightArrow.OnGetVisible())
            LoadNextList();
        return;
    case CoreKeyCodeOk: {
        if (!VerticalList.OnGetVisible())
            return;
        XPtr<LogScreen> log = EwNewObject<LogScreen>();
        // The index is the row on the page shown, 0 to 7, and not a position in the whole listing.
        // It has a meaning only while the bridge's list stays open on this page, so the list is
        // not closed here.
        log->OnSetTransFileIndex(uint8_t(VerticalList.OnGetSelectedItem()));
        (void)log->OnSetLogScreenType(1);
        (void)global->LoadNewScreen(global->GetRootScreen(), log.get());
        return;
    }
    default: return;
    }
}

}  // namespace Application
