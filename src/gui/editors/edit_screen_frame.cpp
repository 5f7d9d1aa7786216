/*
 * Builds the backgrounds, title bar, soft-key bar and scroll effect of an edit screen, and
 * supplies the key handling and device watches its subclasses build on. A key press goes first to
 * a visible soft key's caption and otherwise to the description scroll; on release, the helpers
 * for F1 to F4 each check that their caption is shown before they act. The symbol keyboard and the
 * description exclude each other, so the helper for one refuses while the other is visible.
 * Gaining the focus attaches the watches; losing it detaches them and stops a running scroll.
 * InitFrame completes the setup with what depends on the device.
 */
#include "gui/editors/edit_screen_frame.h"

#include <algorithm>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

namespace Widgets {

const XStringConstant EditSeparatorText{{u" "}};
const XStringConstant EditClosingText{{u":"}};
// c1 and c0 pick the entries of AttrSet->Colors that InitFrame fills: 1 for the label, 0 for the
// value. Label "Min" with value "5" gives "{c1}{f1}Min: {c0}{f0}5\n".
const XStringConstant ValueLineOpenText{{u"{c1}{f1}"}};
const XStringConstant ValueLineSeparatorText{{u": {c0}{f0}"}};
const XStringConstant ValueLineEndText{{u"\n"}};
const XStringConstant ValueLineEndNoValueText{{u":{c0}{f0}\n"}};

namespace {

namespace Parts = Application::ScreenParts;

constexpr XColor kDescriptionText = XColor::Rgb(0x000000);
constexpr XColor kDescriptionLabel = XColor::Rgb(0x4682B4);
constexpr int32_t kScrollMs = 120;

using Application::device;
using Application::global;

// Built anew on each call from the same object and accessor pair, so attachWatches names the same
// property when it detaches and when it attaches.
XRef SystemSecurityRef()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetSystemSecurity,
                    &Application::DeviceClass::OnSetSystemSecurity);
}

// A field text as the attributed description shows it: unescaped, and its
// '{' doubled so that it is not read as markup.
XString DescriptionValue(const XString& value)
{
    // Unescaping comes first so that a '{' it produces is doubled too: "a{b" leaves here as
    // "a{{b".
    const XString plain = global().SetSpecialCharacters(value);
    XString out;
    out.reserve(plain.size());
    for (XChar c : plain) {
        out += c;
        if (c == u'{')
            out += c;
    }
    return out;
}

}  // namespace

XString ValueLine(const XStringConstant& label, const XString& value)
{
    // Only the value goes through DescriptionValue; the label is inserted as it is, so a '{' in a
    // label would count as markup.
    return EwGetVariantOfString(ValueLineOpenText) + EwGetVariantOfString(label)
        + EwGetVariantOfString(ValueLineSeparatorText) + DescriptionValue(value)
        + EwGetVariantOfString(ValueLineEndText);
}

XString ValueLineWithoutValue(const XStringConstant& label)
{
    return EwGetVariantOfString(ValueLineOpenText) + EwGetVariantOfString(label)
        + EwGetVariantOfString(ValueLineEndNoValueText);
}

EditScreenFrame::EditScreenFrame()
{
    Parts::Rect(Rectangle1, "Rectangle1", {0, 0, 800, 480}, Parts::kWhite);
    Parts::Rect(Rectangle2, "Rectangle2", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect3Day));
    Parts::SetUpLightTitleBar(HeaderRectangle, "HeaderRectangle");
    Parts::SetUpTitle(FieldLabel, "FieldLabel", {60, 5, 740, 40}, EwGetVariantOf(QVRResources::ColorMainText),
                      QVRResources::FontM());
    FieldLabel.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToTop);
    Parts::SetUpLogo(Image, "Image");
    Parts::SetUpKeyBar({Rectangle5, StartButton4, StartButton3, StartButton2, StartButton1, StartButton5}, "Rectangle5",
                       "StartButton5");
    // Each caption is paired here with the line under it; Caption and Underline must keep the same
    // pairs, or hiding a soft key would hide another key's line.
    Parts::SetUpKey(Button1, "Button1", Line2, "Line2", Parts::Key::F1);
    Parts::SetUpKey(Button2, "Button2", Line4, "Line4", Parts::Key::F2);
    Parts::SetUpKey(Button3, "Button3", Line5, "Line5", Parts::Key::F3);
    Parts::SetUpKey(Button4, "Button4", Line6, "Line6", Parts::Key::F4);
    Parts::SetUpKey(Button5, "Button5", Line3, "Line3", Parts::Key::F5);
    // Button4 gets no caption here because its text depends on the device's CapsLock; InitFrame
    // sets it.
    Button1.OnSetConstant(QVRStringsInfoButton);
    Button2.OnSetConstant(QVRStringsSymbolButton);
    Button3.OnSetConstant(QVRStringsClearButton);
    Button5.OnSetConstant(QVRStringsCancelButton);

    for (Core::View* view : std::initializer_list<Core::View*>{
             &Rectangle1,   &Rectangle2, &HeaderRectangle, &FieldLabel, &Image,        &Rectangle5, &StartButton4,
             &StartButton3, &Button2,    &StartButton1,    &Button1,    &StartButton2, &Button3,    &Line2,
             &Line4,        &Line5,      &StartButton5,    &Button5,    &Line3,        &Button4,    &Line6})
        AddBelowBase(*view);

    // Every key is let through because the slots sort the codes themselves. The slots stay unset
    // until the subclass calls BindKeyHandler.
    KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    KeyHandler.OnSetEnabled(true);

    ScrollEffect.OnSetTiming(Effects::Timing::EaseOut);
    // A single cycle lets the effect end by itself after kScrollMs, which is what triggers
    // OnFinished and so scroll_.Finished().
    ScrollEffect.OnSetNoOfCycles(1);
    ScrollEffect.OnSetCycleDuration(kScrollMs);
    ScrollEffect.Outlet = EwNewRef(&FieldDescription, &Views::AttributedText::OnGetScrollOffset,
                                   &Views::AttributedText::OnSetScrollOffset);
    // The bar follows the text while it moves.
    ScrollEffect.OnAnimate = EwNewSlot(static_cast<EditScreen*>(this), &EditScreen::onUpdate);
    ScrollEffect.OnFinished = EwNewSlot(this, &EditScreenFrame::onFinishScrollEffect);
}

// The watches end with the screen (observers of a gone receiver are
// dropped); a scroll still running must give the root its keys back.
EditScreenFrame::~EditScreenFrame() { stopScroll(); }

void EditScreenFrame::__ReInit()
{
    EditScreen::__ReInit();
    // F1 has two captions, and the description's visibility tells which one InfoKey set last.
    Button1.OnSetString(
        EwGetVariantOfString(FieldDescription.OnGetVisible() ? QVRStringsCloseInfoButton : QVRStringsInfoButton));
    Button2.OnSetConstant(QVRStringsSymbolButton);
    Button3.OnSetConstant(QVRStringsClearButton);
    Button5.OnSetConstant(QVRStringsCancelButton);
    applyCapsLockCaption();
}

void EditScreenFrame::ReapplyTexts() { WriteError.Reapply(); }

void EditScreenFrame::InitFrame()
{
    applyCapsLockCaption();
    // OnSecurityLevelUpdate compares later levels with this snapshot. Until it is taken, Security
    // holds 100, which counts as a level other than 3.
    Security = device().SystemSecurity;
    AttrSet->Colors[0] = kDescriptionText;
    AttrSet->Colors[1] = kDescriptionLabel;
}

void EditScreenFrame::applyCapsLockCaption()
{
    Button4.OnSetConstant(device().CapsLock ? QVRStringsCapsLockOn : QVRStringsCapsLockOff);
}

// ---- Scrolling ----

void EditScreenFrame::onFinishScrollEffect(XObject*) { scroll_.Finished(); }

void EditScreenFrame::stopScroll() { scroll_.Stop(ScrollEffect); }

// ---- Keys ----

void EditScreenFrame::onKeyPress(XObject* sender)
{
    (void)sender;
    const int32_t code = KeyHandler.Code;
    Views::Text* caption = Caption(code);
    // A visible soft key ends here; a hidden one is treated like any other code and passed on to
    // the scroll handling.
    if (caption && caption->OnGetVisible()) {
        look_.Press(*caption);
        return;
    }
    scroll_.OnKey(code, ScrollBar, &ScrollOffset, FieldDescription, ScrollEffect, GetRoot());
}

Views::Text* EditScreenFrame::Caption(int32_t code)
{
    switch (code) {
    case CoreKeyCodeF1: return &Button1;
    case CoreKeyCodeF2: return &Button2;
    case CoreKeyCodeF3: return &Button3;
    case CoreKeyCodeF4: return &Button4;
    case CoreKeyCodeF5: return &Button5;
    default: return nullptr;
    }
}

// The line numbers do not follow the key numbers: F2 to F4 use Line4 to Line6, while F5 uses
// Line3.
Views::Line* EditScreenFrame::Underline(int32_t code)
{
    switch (code) {
    case CoreKeyCodeF1: return &Line2;
    case CoreKeyCodeF2: return &Line4;
    case CoreKeyCodeF3: return &Line5;
    case CoreKeyCodeF4: return &Line6;
    case CoreKeyCodeF5: return &Line3;
    default: return nullptr;
    }
}

void EditScreenFrame::ShowSoftKey(int32_t code, bool visible)
{
    if (Views::Text* caption = Caption(code))
        caption->OnSetVisible(visible);
    if (Views::Line* line = Underline(code))
        line->OnSetVisible(visible);
}

// Asks the caption alone, since ShowSoftKey switches caption and line together. Hiding a soft key
// therefore also disables the helpers that test it here.
bool EditScreenFrame::IsSoftKeyShown(int32_t code)
{
    Views::Text* caption = Caption(code);
    return caption && caption->OnGetVisible();
}

void EditScreenFrame::ReleaseSoftKey() { (void)look_.Release(); }

bool EditScreenFrame::ToggleKeyboardKey()
{
    if (FieldDescription.OnGetVisible() || !IsSoftKeyShown(CoreKeyCodeF2))
        return false;
    ToggleVirtualKeyboard();
    return true;
}

bool EditScreenFrame::InfoKey()
{
    if (VirtualKeyboard.OnGetVisible() || !IsSoftKeyShown(CoreKeyCodeF1))
        return false;
    if (FieldDescription.OnGetVisible()) {
        FieldDescription.OnSetVisible(false);
        FieldValueDescription.OnSetVisible(false);
        ScrollBar.OnSetVisible(false);
        Button1.OnSetConstant(QVRStringsInfoButton);
        return true;
    }
    FieldDescription.OnSetVisible(true);
    FieldValueDescription.OnSetVisible(true);
    ScrollBar.OnSetVisible(true);
    VirtualKeyboard.OnSetVisible(false);
    Button1.OnSetConstant(QVRStringsCloseInfoButton);
    // The description has just become visible, so the base's onUpdate has to set the scroll bar to
    // match its text.
    EwSignal(EwNewSlot(static_cast<EditScreen*>(this), &EditScreen::onUpdate), this);
    return true;
}

void EditScreenFrame::ClearKey()
{
    if (!IsSoftKeyShown(CoreKeyCodeF3))
        return;
    FieldValue.OnSetString(XString());
    // For a password field the text holds just the masks and Password the real characters;
    // clearing the text alone would leave the old entry behind.
    FieldValue.Password.clear();
}

void EditScreenFrame::CapsLockKey()
{
    if (!IsSoftKeyShown(CoreKeyCodeF4))
        return;
    // The state lives in the device object, not in the screen, so an edit screen opened later
    // starts with it through InitFrame.
    device().CapsLock = !device().CapsLock;
    applyCapsLockCaption();
}

bool EditScreenFrame::KeyboardOk()
{
    if (OnGetFocus() != &VirtualKeyboard)
        return false;
    EwSignal(EwNewSlot(&VirtualKeyboard, &VirtualSymbolKeyboard::onPress), this);
    return true;
}

void EditScreenFrame::RouteKey(int32_t code, XChar charCode)
{
    // The range test relies on the four arrow codes being consecutive, with Up the lowest and
    // Right the highest.
    const bool arrow = code >= CoreKeyCodeUp && code <= CoreKeyCodeRight;
    if (OnGetFocus() == &FieldValue) {
        if (arrow)
            FieldValue.onCursor(code);
        else if (charCode != 0)  // a key without a character enters nothing
            FieldValue.onCharacter(charCode);
        return;
    }
    if (OnGetFocus() != &VirtualKeyboard || !arrow)
        return;
    // The last branch needs no test: code is known to be an arrow here, so what is neither Up,
    // Down nor Left is Right.
    const int32_t direction = code == CoreKeyCodeUp ? VirtualSymbolKeyboard::kTop
        : code == CoreKeyCodeDown                   ? VirtualSymbolKeyboard::kBottom
        : code == CoreKeyCodeLeft                   ? VirtualSymbolKeyboard::kLeft
                                                    : VirtualSymbolKeyboard::kRight;
    // A false result means the keyboard did not keep the selection for this arrow, and the focus
    // goes back to the editor.
    if (VirtualKeyboard.moveFrame(direction))
        OnSetFocus(&VirtualKeyboard);
    else
        OnSetFocus(&FieldValue);
}

// ---- Watches ----

void EditScreenFrame::attachWatches(bool attach)
{
    const XRef delivery = Parts::DeliveryStatusRef();
    const XRef security = SystemSecurityRef();
    const XSlot onSecurity = EwNewSlot(this, &EditScreenFrame::OnSecurityLevelUpdate);
    const XSlot onDelivery = EwNewSlot(this, &EditScreenFrame::OnDeliveryUpdate);
    // Detaching comes first in both cases, so attaching twice does not leave an observer
    // registered twice. The security slot observes two properties and needs a detach for each.
    EwDetachRefObserver(onSecurity, delivery);
    EwDetachRefObserver(onSecurity, security);
    EwDetachRefObserver(onDelivery, delivery);
    if (!attach)
        return;
    EwAttachRefObserver(onSecurity, delivery);
    EwAttachRefObserver(onSecurity, security);
    EwAttachRefObserver(onDelivery, delivery);
}

void EditScreenFrame::UpdateViewState(int32_t state)
{
    EditScreen::UpdateViewState(state);
    const bool gained = (state & CoreViewStateFocused) != 0;
    // View state changes that leave the focus as it was stop here; otherwise each of them would
    // attach the watches again and pull the focus back to the editor.
    if (gained == focused_)
        return;
    focused_ = gained;
    attachWatches(gained);
    if (!gained) {
        stopScroll();
        return;
    }
    // A delivery that started before the watch was attached raises no notification, so the check
    // is run once by hand. It is posted so that dialogs are not closed in the middle of this state
    // change.
    EwPostSignal(EwNewSlot(this, &EditScreenFrame::OnDeliveryUpdate), this);
    OnSetFocus(&FieldValue);
}

void EditScreenFrame::OnSecurityLevelUpdate(XObject* sender)
{
    (void)sender;
    const int8_t now = device().SystemSecurity;
    // Opened at level 3, a change to 4 keeps the screen and a change to 2 closes it. Opened at 2,
    // a change to 4 keeps it and a change to 3 closes it.
    if ((Security == 3 && now != 3 && now != 4) || (Security != 3 && now == 3))
        CloseScreen();
}

void EditScreenFrame::OnDeliveryUpdate(XObject* sender)
{
    (void)sender;
    const Application::DeviceClass& d = device();
    // This runs on each observed change of DeliveryStatus; without the KnownActiveDelivery test, a
    // change during a delivery already noted would close the dialogs again.
    if ((d.DeliveryStatus & REG_DELIVERY_ACTIVE) && !d.KnownActiveDelivery)
        (void)global().PopAllModalDialogs();
}

void EditScreenFrame::CloseScreen() { global().CloseModalScreen(this); }

}  // namespace Widgets
