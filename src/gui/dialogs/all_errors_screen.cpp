/*
 * Builds one text from the device's active error codes and the register fields in error, and shows
 * it in a scrolling view above a key bar. While the page has the focus it observes the device's
 * status text, and each change rebuilds the list from scratch. A key press only marks a caption or
 * scrolls; the action waits for the release and follows the marked caption. The skip flags live on
 * the device and its fields, so a dismissal outlasts the page. An empty list closes the page
 * through a posted signal.
 */
#include "gui/dialogs/all_errors_screen.h"

#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

// Pixels for one press of Up or Down. The text view is 350 px high (70 to 420), so nine presses
// move a full view.
constexpr int32_t kScrollStep = 40;

// Attach and detach both take their reference from here, so that they name the same property and
// the detach finds its observer.
XRef status_text_ref()
{
    return EwNewRef(&device(), &DeviceClass::OnGetDeliveryStatusText, &DeviceClass::OnSetDeliveryStatusText);
}

// The register fields the list looks at.
int32_t field_bound() { return std::min(device().MaxQVRKxFields, DeviceClass::kRegisterSlots); }

// A code beyond the end of the flag table counts as not skipped, so it is still listed.
bool skipped(uint16_t code)
{
    const auto& flags = device().SkipErrorFlags;
    return code < flags.size() && flags[code];
}

// Appends one entry: the code's text and help, and the end of an entry.
void append_code(XString& out, uint16_t code)
{
    out += global().GetErrorStr(code);
    out += EwGetVariantOfString(QVRStringsErrorHelpSeparator);
    out += global().GetErrorStrHelp(code);
    out += EwGetVariantOfString(QVRStringsErrorEntryEnd);
}

// A field in error holds the error word, the separator and the code
// ("Error 112"); the code follows the prefix of this language's length.
uint16_t code_of_field_error(const XString& value)
{
    const int32_t prefix = EwGetStringLength(EwGetVariantOfString(QVRStringsError))
        + EwGetStringLength(EwGetVariantOfString(QVRStringsLabelSeparator));
    // With a five-letter word and a one-character separator the prefix is 6, so "Error 112" (9
    // characters) yields the 3 characters from index 6, "112".
    const XString rest = EwStringMiddle(value, prefix, EwGetStringLength(value) - prefix);
    return uint16_t(global().StringToInt32(rest));
}

}  // namespace

AllErrorsScreen::AllErrorsScreen()
{
    AddPage(*this, Rectangle, EwGetVariantOf(QVRResources::ColorRect2Day), TitleRect, QVImage);
    SetUpTitle(Title, "Title", {220, 5, 580, 45}, EwGetVariantOf(QVRResources::ColorStatusError));
    Title.OnSetString(EwStringToUpper(EwGetVariantOfString(QVRStringsErrorHelp)));
    SetUpText(InfoText, "InfoText", {40, 70, 760, 420}, QVRResources::FontS(),
              EwGetVariantOf(QVRResources::ColorMainText),
              ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop, true);
    SetUpKeyHandler(KeyHandler, this);
    ScrollBar.SetName("ScrollBar");
    ScrollBar.OnSetBounds({763, 71, 773, 419});
    ScrollBar.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    // Hidden until there is something to scroll: onKeyPress takes the bar's visibility as the sign
    // that Up and Down apply.
    ScrollBar.OnSetVisible(false);
    scroll_.SetUp(EwNewSlot(this, &AllErrorsScreen::onFinishScrollEffect), EwNewSlot(this, &AllErrorsScreen::onUpdate));
    SetUpKeyBar({Rectangle6, StartButton4, StartButton3, StartButton2, StartButton1, StartButton}, "Rectangle6",
                "StartButton");
    SetUpKey(Button1, "Button1", Line6, "Line6", Key::F1);
    SetUpKey(Button3, "Button3", Line8, "Line8", Key::F3);
    SetUpKey(Button5, "Button5", Line7, "Line7", Key::F5);
    Button1.OnSetConstant(QVRStringsDiagnostics);
    Button3.OnSetConstant(QVRStringsClearButton);
    Button5.OnSetConstant(QVRStringsOKButton);
    // Later views are drawn over earlier ones, so the bar's rectangles come before the captions
    // and lines that lie on them.
    for (Core::View* v : std::initializer_list<Core::View*>{&Title, &InfoText, &ScrollBar, &Rectangle6, &StartButton4,
                                                            &StartButton3, &StartButton2, &StartButton1, &StartButton,
                                                            &Button1, &Line6, &Button3, &Line8, &Button5, &Line7})
        Add(v);
}

AllErrorsScreen::~AllErrorsScreen() = default;

void AllErrorsScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    bool gained = false;
    if (!FocusChanged(focused_, state, gained))
        return;
    const XSlot slot = EwNewSlot(this, &AllErrorsScreen::OnDeliveryStatusUpdate);
    if (!gained) {
        EwDetachRefObserver(slot, status_text_ref());
        scroll_.Stop();
        return;
    }
    EwAttachRefObserver(slot, status_text_ref());
    // Attaching reports only later changes, so the first list is built by this posted signal.
    EwPostSignal(slot, this);
    // Hiding the caption also disables F1, because both key handlers ignore a button that is not
    // visible.
    if (device().dPShutdownInEffect) {
        Button1.OnSetVisible(false);
        Line6.OnSetVisible(false);
    }
}

void AllErrorsScreen::OnDeliveryStatusUpdate(XObject*)
{
    DeviceClass& d = device();
    XString text;
    // The count is held to the array's size, so a larger reported count cannot read past its end.
    const int32_t count = std::min<int32_t>(d.NumActiveErrors, int32_t(d.ActiveErrorCodes.size()));
    for (int32_t i = 0; i < count; ++i)
        if (!skipped(d.ActiveErrorCodes[i]))
            append_code(text, d.ActiveErrorCodes[i]);
    if (d.IsMemoryCorrupt) {
        // With corrupt memory the notice stands in place of the field entries, and no field value
        // is read.
        text += EwGetVariantOfString(QVRStringsMemoryCorruptInfo);
    } else {
        LRGlobal& g = global();
        for (int32_t n = 0; n < field_bound(); ++n) {
            // The loop index is both the field's number and the number printed in its entry. Empty
            // slots and dismissed fields are passed over.
            QVRFields::QVRField* field = g.GetQVRField(n);
            if (!field || field->SkipErrorFlag || !g.IsErrorOnField(field->FieldValue))
                continue;
            text += EwGetVariantOfString(QVRStringsFieldErrorPrefix);
            text += EwStringToUpper(field->FieldLabel);
            text += EwGetVariantOfString(QVRStringsFieldErrorNumberOpen);
            text += EwNewStringInt(n);
            text += EwGetVariantOfString(QVRStringsFieldErrorNumberClose);
            text += EwGetVariantOfString(QVRStringsFieldErrorJoin);
            append_code(text, code_of_field_error(field->FieldValue));
        }
    }
    if (scroll_.Show(text, kVisibleRows) == 0)
        EwPostSignal(EwNewSlot(this, &AllErrorsScreen::CloseDialog), this);
}

void AllErrorsScreen::onKeyPress(XObject*)
{
    if (KeyHandler.Repetition)
        return;
    Widgets::QVRTextField* button = nullptr;
    switch (KeyHandler.Code) {
    case CoreKeyCodeOk:
    case CoreKeyCodeF5: button = &Button5; break;
    case CoreKeyCodeF1: button = &Button1; break;
    case CoreKeyCodeF3: button = &Button3; break;
    default: break;
    }
    if (button && button->OnGetVisible()) {
        look_.Press(*button);
        return;
    }
    // Keys with a visible caption have returned by now.
    if (!ScrollBar.OnGetVisible())
        return;
    if (KeyHandler.Code == CoreKeyCodeUp)
        ScrollText(kScrollStep);
    else if (KeyHandler.Code == CoreKeyCodeDown)
        ScrollText(-kScrollStep);
}

void AllErrorsScreen::onKeyRelease(XObject*)
{
    // The action follows the button marked at the press, not the key code, so Ok and F5 end alike.
    // Visibility is checked again because the caption may have been hidden in between.
    Core::View* button = look_.Release();
    if (!button || !button->OnGetVisible())
        return;
    DeviceClass& d = device();
    LRGlobal& g = global();
    if (button == &Button1) {
        // The modal dialogs, this page among them, are popped before the diagnostics page is
        // loaded on the root. No error is dismissed on this path.
        Core::Root* root = g.GetRootScreen();
        (void)g.PopAllModalDialogs();
        (void)g.LoadNewScreen(root, ScreenTable::New(ScreenNo::DiagScreen0).get());
        return;
    }
    if (button == &Button3) {
        // Every code is marked, listed or not, so one that first becomes active later is also left
        // out while its flag stands.
        d.SkipErrorFlags.fill(true);
        for (int32_t n = 0; n < field_bound(); ++n)
            if (QVRFields::QVRField* field = g.GetQVRField(n))
                field->OnSetSkipErrorFlag(true);
        d.OnSetNumActiveErrors(0);
    }
    // F3 arrives here after dismissing; Ok and F5 arrive directly and leave the errors to be
    // listed at the next opening.
    EwPostSignal(EwNewSlot(this, &AllErrorsScreen::CloseDialog), this);
}

void AllErrorsScreen::ScrollText(int32_t n) { scroll_.Scroll(GetRoot(), n); }

void AllErrorsScreen::onUpdate(XObject*) { scroll_.PlaceBar(); }

void AllErrorsScreen::onFinishScrollEffect(XObject*) { scroll_.Finished(); }

void AllErrorsScreen::CloseDialog(XObject*) { global().CloseModalScreen(this); }

}  // namespace Application
