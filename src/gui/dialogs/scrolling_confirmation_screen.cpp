// The scrolling message box (gui/dialogs/scrolling_confirmation_screen.h).
//
// The text moves by whole rows: a row of the box's font is 33 px, so that a
// page of 11 rows fills the 364 px of the text view and a scroll offset of
// -33 px a row shows the next row at the top. The largest offset leaves the
// last row at the foot of the view, for a text of any length.
#include "gui/dialogs/scrolling_confirmation_screen.h"

#include <algorithm>
#include <initializer_list>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using ScreenParts::Key;

// The messages a delivery leaves standing: the water-sensor resume question
// and the valve test.
constexpr uint8_t kResumeDelivery = 37;
constexpr uint8_t kValveTest = 56;
// The board-update question, which a board load closes.
constexpr uint8_t kBoardUpdate = 55;
constexpr uint8_t kPricePresetWarning = 58;

// The scroll keys' places; Ok takes the middle soft key's.
const XRect kPageUpPlace{0, 440, 160, 480};
// The gap from 310 to 490 between the two line keys is left for Ok. The row starts at y 440, 11 px
// below the text view's lower edge at 429.
const XRect kLineUpPlace{170, 440, 310, 480};
const XRect kLineDownPlace{490, 440, 630, 480};
const XRect kPageDownPlace{640, 440, 800, 480};

XString text_of(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

// A scroll key is two views on the same rectangle, a grey field and its caption, so both have to
// be shown and hidden together.
void place_scroll_key(Views::Rectangle& field, const char* fieldName, Widgets::QVRTextField& caption,
                      const char* captionName, XRect place)
{
    ScreenParts::Rect(field, fieldName, place, ScreenParts::kKeyGrey);
    ScreenParts::SetUpLabel(caption, captionName, place, QVRResources::FontSemiBoldS(), ScreenParts::kKeyText,
                            ScreenParts::kCentred);
}

XRef load_in_progress_ref()
{
    // Built anew on each call, but from the same device object and accessor pair, so that
    // attaching and detaching in UpdateViewState name the same property.
    return EwNewRef(&device(), &DeviceClass::OnGetLoadInProgress, &DeviceClass::OnSetLoadInProgress);
}

}  // namespace

ScrollingConfirmationScreen::ScrollingConfirmationScreen()
{
    ScreenParts::AddPage(*this, Rectangle, ScreenParts::kGrey, TitleRect, QVImage);
    ScreenParts::SetUpTitle(Title, "Title", {152, 5, 652, 45}, ScreenParts::kWhite);
    // The height, 429 - 65 = 364, also sets the scroll step in OnSetScrolledLines. Changing these
    // bounds or the font means checking that a row still comes to 33 px.
    ScreenParts::SetUpText(InfoText, "InfoText", {25, 65, 775, 429}, QVRResources::FontScrollingBox(),
                           ScreenParts::kWhite, ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop,
                           true);
    InfoText.OnUpdate = EwNewSlot(this, &ScrollingConfirmationScreen::onTextUpdate);
    place_scroll_key(PUButton, "PUButton", PageUpButton, "PageUpButton", kPageUpPlace);
    place_scroll_key(LUButton, "LUButton", LineUpButton, "LineUpButton", kLineUpPlace);
    ScreenParts::SetUpKeyBackground(OButton, "OButton", Key::F3);
    ScreenParts::SetUpKey(OkButton, "OkButton", Line6, "Line6", Key::F3);
    place_scroll_key(LDButton, "LDButton", LineDownButton, "LineDownButton", kLineDownPlace);
    place_scroll_key(PDButton, "PDButton", PageDownButton, "PageDownButton", kPageDownPlace);
    // Each key's field stands before its caption, so that the caption is drawn over it. The three
    // backdrop views are missing here because AddPage has already been given them.
    for (Core::View* view : std::initializer_list<Core::View*>{&Title, &InfoText, &PUButton, &PageUpButton, &LUButton,
                                                               &LineUpButton, &OButton, &OkButton, &Line6, &LDButton,
                                                               &LineDownButton, &PDButton, &PageDownButton})
        Add(view);
    ScreenParts::SetUpKeyHandler(KeyHandler, this);
    PageUpButton.OnSetConstant(QVRStringsPAGE_UP);
    LineUpButton.OnSetConstant(QVRStringsLINE_UP);
    OkButton.OnSetConstant(QVRStringsOKButton);
    LineDownButton.OnSetConstant(QVRStringsLINE_DOWN);
    PageDownButton.OnSetConstant(QVRStringsPAGE_DOWN);
    // No text yet: the scroll keys wait for one.
    updateButtons();
}

ScrollingConfirmationScreen::~ScrollingConfirmationScreen() = default;

// The other texts are constants, which follow by themselves.
void ScrollingConfirmationScreen::ReapplyTexts() { ShowTitle(); }

void ScrollingConfirmationScreen::ShowTitle()
{
    // The capitals are a converted copy, set as a plain string. It does not follow the language,
    // which is why ReapplyTexts has to build it again.
    if (Command == kPricePresetWarning)
        Title.OnSetString(EwStringToUpper(text_of(QVRStringsWarning)));
    else
        Title.OnSetString(XString());
}

void ScrollingConfirmationScreen::OnSetCommand(uint8_t command)
{
    if (command == Command)
        return;
    Command = command;
    ShowTitle();
    if (command == kPricePresetWarning) {
        InfoText.OnSetConstant(QVRStringsPricePresetYesWarning);
        InfoText.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
        scrollingAllowed = true;
        // A provisional limit: scroll works out the real one from the row count before it moves
        // the text.
        allowedLinesToScroll = 2;
    } else {
        InfoText.OnSetConstant(ScrollingBoxDefaultText);
    }
    // Measured at once for the new message; onTextUpdate repeats this when the view reports a new
    // layout, and its answer replaces this one.
    scrollingAllowed = isScrollingAllowed();
    updateButtons();
}

bool ScrollingConfirmationScreen::isScrollingAllowed()
{
    // The content's bottom-right corner is one past its last pixel: on the
    // view's own edge it still fits.
    const XRect content = InfoText.GetContentArea();
    const XRect bounds = InfoText.OnGetBounds();
    // Both ends have to be tested because the content moves with the scroll offset. With 15 rows
    // (495 px) at the top, the text runs past the lower edge; scrolled by 4 rows (-132 px) its
    // foot fits, but its head now lies above the view, so the text still counts as too long.
    const bool fits = content.Point1.X >= bounds.Point1.X && content.Point1.Y >= bounds.Point1.Y
        && content.Point2.X <= bounds.Point2.X && content.Point2.Y <= bounds.Point2.Y;
    return !fits;
}

void ScrollingConfirmationScreen::updateButtons(XObject*)
{
    bool up = false;
    bool down = false;
    if (scrollingAllowed) {
        down = true;
        // At the top the limit is not consulted, since it may not have been worked out for this
        // text yet. Further down, with a limit of 4, row 2 shows both pairs of keys and row 4 only
        // the upward pair.
        if (ScrolledLines != 0) {
            up = true;
            down = ScrolledLines != allowedLinesToScroll;
        }
    }
    updateUpButtons(up);
    updateDownButtons(down);
}

void ScrollingConfirmationScreen::updateUpButtons(bool visible)
{
    // Visibility is more than looks: the key handlers ignore a key whose caption is hidden, so
    // this also switches the keys off.
    PageUpButton.OnSetVisible(visible);
    PUButton.OnSetVisible(visible);
    LineUpButton.OnSetVisible(visible);
    LUButton.OnSetVisible(visible);
}

void ScrollingConfirmationScreen::updateDownButtons(bool visible)
{
    PageDownButton.OnSetVisible(visible);
    PDButton.OnSetVisible(visible);
    LineDownButton.OnSetVisible(visible);
    LDButton.OnSetVisible(visible);
}

void ScrollingConfirmationScreen::OnSetScrolledLines(int32_t lines)
{
    if (lines == ScrolledLines)
        return;
    ScrolledLines = lines;
    // Integer division drops the remainder: -364 / 11 gives -33, so 4 rows make an offset of -132.
    // The step is negative because the text moves up as the row number grows.
    const int32_t rowStep = -InfoText.OnGetBounds().H() / allowedRowsNoPerPage;
    const XPoint offset = InfoText.OnGetScrollOffset();
    InfoText.OnSetScrollOffset({offset.X, lines * rowStep});
}

void ScrollingConfirmationScreen::scroll(Core::View& pressedButton)
{
    if (!scrollingAllowed)
        return;
    const int32_t rows = InfoText.GetNoOfRows();
    // Counted afresh for each key, as the rows depend on the text now laid out. 15 rows give a
    // limit of 4: a page down from row 0 stops at 4 instead of 11, and a page up from there stops
    // at 0 instead of -7. With 11 rows or fewer the limit is 0.
    allowedLinesToScroll = std::max(0, rows - allowedRowsNoPerPage);
    if (&pressedButton == &PageDownButton)
        OnSetScrolledLines(std::min(ScrolledLines + allowedRowsNoPerPage, allowedLinesToScroll));
    else if (&pressedButton == &PageUpButton)
        OnSetScrolledLines(std::max(ScrolledLines - allowedRowsNoPerPage, 0));
    else if (&pressedButton == &LineDownButton && ScrolledLines < allowedLinesToScroll)
        OnSetScrolledLines(ScrolledLines + 1);
    else if (&pressedButton == &LineUpButton && ScrolledLines > 0)
        OnSetScrolledLines(ScrolledLines - 1);
    // The move may have reached or left an end, which changes the keys that can still be used.
    updateButtons();
}

void ScrollingConfirmationScreen::onTextUpdate(XObject*)
{
    // This comes before measuring, because isScrollingAllowed sees the text where the offset has
    // put it, and a row kept from a longer text could lie beyond the new one's end.
    OnSetScrolledLines(0);
    scrollingAllowed = isScrollingAllowed();
    updateButtons();
}

namespace {

// The caption of the soft key a key code picks; null for other keys.
Widgets::QVRTextField* caption_of(ScrollingConfirmationScreen& box, int32_t code)
{
    // The caption stands for the key in both handlers: its visibility says whether the key is
    // live, and its address tells scroll which way to move.
    switch (code) {
    case CoreKeyCodeOk:
    case CoreKeyCodeF3: return &box.OkButton;
    case CoreKeyCodeF1: return &box.PageUpButton;
    case CoreKeyCodeF2: return &box.LineUpButton;
    case CoreKeyCodeF4: return &box.LineDownButton;
    case CoreKeyCodeF5: return &box.PageDownButton;
    default: return nullptr;
    }
}

}  // namespace

void ScrollingConfirmationScreen::onKeyPress(XObject*)
{
    // A held key does not scroll on; the text moves once, on release.
    if (KeyHandler.Repetition)
        return;
    Widgets::QVRTextField* caption = caption_of(*this, KeyHandler.Code);
    if (caption && caption->OnGetVisible())
        look_.Press(*caption);
}

void ScrollingConfirmationScreen::onKeyRelease(XObject*)
{
    (void)look_.Release();
    Widgets::QVRTextField* caption = caption_of(*this, KeyHandler.Code);
    // Tested again on release, because a new text or a scroll may have hidden the key since it was
    // pressed.
    if (!caption || !caption->OnGetVisible())
        return;
    // updateButtons does not touch the Ok caption, so the box can be closed whether or not its
    // text scrolls.
    if (caption == &OkButton)
        global().CloseModalScreen(this);
    else
        scroll(*caption);
}

void ScrollingConfirmationScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    bool now = false;
    if (!ScreenParts::FocusChanged(focused_, state, now))
        return;
    const XSlot delivery = EwNewSlot(this, &ScrollingConfirmationScreen::OnDeliveryUpdate);
    const XSlot flash = EwNewSlot(this, &ScrollingConfirmationScreen::OnFlashUpdate);
    // Detached on every focus change, gained or lost, so that attaching below cannot register a
    // slot twice and a covered box does not react.
    EwDetachRefObserver(delivery, ScreenParts::DeliveryStatusRef());
    EwDetachRefObserver(flash, load_in_progress_ref());
    if (!now)
        return;
    // On top again: follow both, and look at each once now.
    EwAttachRefObserver(delivery, ScreenParts::DeliveryStatusRef());
    EwAttachRefObserver(flash, load_in_progress_ref());
    // A change made while the box was not on top went unnoticed, hence this first look. It is
    // posted rather than called because either handler may close the box, which should not happen
    // in the middle of its own state change.
    EwPostSignal(delivery, this);
    EwPostSignal(flash, this);
}

void ScrollingConfirmationScreen::OnDeliveryUpdate(XObject*)
{
    // The command is read when the signal arrives. A box that has not been given one yet still
    // holds 0 and is closed like any ordinary message.
    if ((device().OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE) && Command != kResumeDelivery && Command != kValveTest)
        (void)global().PopAllModalDialogs();
}

void ScrollingConfirmationScreen::OnFlashUpdate(XObject*)
{
    // A load that starts under another message leaves both the box and the device's update flag
    // alone.
    if (device().OnGetLoadInProgress() && Command == kBoardUpdate) {
        device().OnSetSoftwareUpdateInProgress(false);
        global().CloseModalScreen(this);
    }
}

}  // namespace Application
