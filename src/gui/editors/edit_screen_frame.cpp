#include "gui/editors/edit_screen_frame.h"

#include <algorithm>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

const XStringConstant EditSeparatorText{{u" "}};
const XStringConstant EditClosingText{{u":"}};
const XStringConstant ValueLineOpenText{{u"{c1}{f1}"}};
const XStringConstant ValueLineSeparatorText{{u": {c0}{f0}"}};
const XStringConstant ValueLineEndText{{u"\n"}};
const XStringConstant ValueLineEndNoValueText{{u":{c0}{f0}\n"}};

namespace {

constexpr XColor kWhite = XColor::Rgb(0xFFFFFF);
constexpr XColor kKeyBarColor = XColor::Rgb(0x50535F);
constexpr XColor kKeyColor = XColor::Rgb(0x323232);
constexpr XColor kKeyTextColor = XColor::Rgb(0xF2F2F2);
constexpr XColor kDescriptionText = XColor::Rgb(0x000000);
constexpr XColor kDescriptionLabel = XColor::Rgb(0x4682B4);
constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kKeyLineWidth = 5;
constexpr int32_t kPressShift = 5;
constexpr int32_t kScrollMs = 120;
constexpr int32_t kScrollStep = 40;
constexpr int32_t kScrollOffsetStep = 10;

Application::DeviceClass& device() { return *EwGetAutoObject<Application::DeviceClass>(); }
Application::LRGlobal& global() { return *EwGetAutoObject<Application::LRGlobal>(); }

XRef DeliveryStatusRef()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetDeliveryStatus,
                    &Application::DeviceClass::OnSetDeliveryStatus);
}

XRef SystemSecurityRef()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetSystemSecurity,
                    &Application::DeviceClass::OnSetSystemSecurity);
}

void Fill(Views::Rectangle& view, const char* name, XRect bounds, XColor colour)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
    view.OnSetColor(colour);
}

void SetUpCaption(Views::Text& caption, const char* name, XRect bounds, const XStringConstant& text)
{
    caption.SetName(name);
    caption.OnSetBounds(bounds);
    caption.OnSetFont(&QVRResources::FontSemiBoldS());
    caption.OnSetColor(kKeyTextColor);
    caption.OnSetAlignment(kCentred);
    caption.OnSetString(EwGetVariantOfString(text));
}

// The line under a soft key's caption, from x1 to x2 at y 474.
void SetUpKeyLine(Views::Line& line, const char* name, int32_t x1, int32_t x2)
{
    line.SetName(name);
    line.OnSetPoint1({x1, 474});
    line.OnSetPoint2({x2, 474});
    line.OnSetWidth(kKeyLineWidth);
    line.OnSetColor(kKeyTextColor);
}

// The pressed look: the caption's left and top edges move right and down,
// its right and bottom edges stay.
void MoveLeftAndTop(Core::View& caption, int32_t by)
{
    XRect b = caption.OnGetBounds();
    b.Point1 = {b.Point1.X + by, b.Point1.Y + by};
    caption.OnSetBounds(b);
}

// A field text as the attributed description shows it: unescaped, and its
// '{' doubled so that it is not read as markup.
XString DescriptionValue(const XString& value)
{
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
    Fill(Rectangle1, "Rectangle1", {0, 0, 800, 480}, kWhite);
    Fill(Rectangle2, "Rectangle2", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect3Day));
    Fill(HeaderRectangle, "HeaderRectangle", {0, 0, 800, 48}, EwGetVariantOf(QVRResources::ColorRect1Day));
    // The title: a plain text line, bound to no field.
    FieldLabel.SetName("FieldLabel");
    FieldLabel.OnSetBounds({60, 5, 740, 40});
    FieldLabel.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToTop);
    FieldLabel.OnSetQVRField(-1);
    FieldLabel.IsLabel = false;
    FieldLabel.OnSetAlignment(kCentred);
    FieldLabel.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    FieldLabel.OnSetFont(&QVRResources::FontM());
    Image.SetName("Image");
    Image.OnSetBounds({0, 0, 40, 50});
    Image.OnSetBitmap(&QVRResources::QVImage());
    Fill(Rectangle5, "Rectangle5", {0, 440, 800, 480}, kKeyBarColor);
    Fill(StartButton4, "StartButton4", {0, 440, 159, 480}, kKeyColor);
    Fill(StartButton3, "StartButton3", {160, 440, 319, 480}, kKeyColor);
    SetUpCaption(Button2, "Button2", {160, 440, 320, 480}, QVRStringsSymbolButton);
    Fill(StartButton1, "StartButton1", {480, 440, 639, 480}, kKeyColor);
    SetUpCaption(Button1, "Button1", {0, 440, 160, 480}, QVRStringsInfoButton);
    Fill(StartButton2, "StartButton2", {320, 440, 479, 480}, kKeyColor);
    SetUpCaption(Button3, "Button3", {320, 440, 480, 480}, QVRStringsClearButton);
    SetUpKeyLine(Line2, "Line2", 55, 105);
    SetUpKeyLine(Line4, "Line4", 215, 265);
    SetUpKeyLine(Line5, "Line5", 375, 425);
    Fill(StartButton5, "StartButton5", {640, 440, 800, 480}, kKeyColor);
    SetUpCaption(Button5, "Button5", {640, 440, 800, 480}, QVRStringsCancelButton);
    SetUpKeyLine(Line3, "Line3", 695, 745);
    SetUpCaption(Button4, "Button4", {480, 440, 640, 480}, QVRStringsCapsLockButton);
    SetUpKeyLine(Line6, "Line6", 535, 585);

    for (Core::View* view : std::initializer_list<Core::View*>{
             &Rectangle1,   &Rectangle2, &HeaderRectangle, &FieldLabel, &Image,        &Rectangle5, &StartButton4,
             &StartButton3, &Button2,    &StartButton1,    &Button1,    &StartButton2, &Button3,    &Line2,
             &Line4,        &Line5,      &StartButton5,    &Button5,    &Line3,        &Button4,    &Line6})
        AddBelowBase(*view);

    KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    KeyHandler.OnSetEnabled(true);

    ScrollEffect.OnSetTiming(Effects::Timing::EaseOut);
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
    Button1.OnSetString(
        EwGetVariantOfString(FieldDescription.OnGetVisible() ? QVRStringsCloseInfoButton : QVRStringsInfoButton));
    Button2.OnSetString(EwGetVariantOfString(QVRStringsSymbolButton));
    Button3.OnSetString(EwGetVariantOfString(QVRStringsClearButton));
    Button5.OnSetString(EwGetVariantOfString(QVRStringsCancelButton));
    applyCapsLockCaption();
}

void EditScreenFrame::InitFrame()
{
    applyCapsLockCaption();
    Security = device().SystemSecurity;
    AttrSet->Colors[0] = kDescriptionText;
    AttrSet->Colors[1] = kDescriptionLabel;
}

void EditScreenFrame::applyCapsLockCaption()
{
    Button4.OnSetString(EwGetVariantOfString(device().CapsLock ? QVRStringsCapsLockOn : QVRStringsCapsLockOff));
}

// ---- Scrolling ----

void EditScreenFrame::ScrollText(int32_t pixels) { scroll_.Begin(FieldDescription, ScrollEffect, GetRoot(), pixels); }

void EditScreenFrame::onFinishScrollEffect(XObject*) { scroll_.Finished(); }

void EditScreenFrame::stopScroll() { scroll_.Stop(ScrollEffect); }

// ---- Keys ----

void EditScreenFrame::onKeyPress(XObject* sender)
{
    (void)sender;
    const int32_t code = KeyHandler.Code;
    Views::Text* caption = Caption(code);
    if (caption && caption->OnGetVisible()) {
        ReleaseSoftKey();
        MoveLeftAndTop(*caption, kPressShift);
        pressed_ = XWeak<Core::View>(caption);
        return;
    }
    if (!ScrollBar.OnGetVisible())
        return;
    if (code == CoreKeyCodeUp) {
        ScrollOffset.Y += kScrollOffsetStep;
        ScrollText(kScrollStep);
    } else if (code == CoreKeyCodeDown) {
        ScrollOffset.Y -= kScrollOffsetStep;
        ScrollText(-kScrollStep);
    }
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

bool EditScreenFrame::IsSoftKeyShown(int32_t code)
{
    Views::Text* caption = Caption(code);
    return caption && caption->OnGetVisible();
}

void EditScreenFrame::ReleaseSoftKey()
{
    Core::View* caption = pressed_.get();
    pressed_ = XWeak<Core::View>();
    if (caption)
        MoveLeftAndTop(*caption, -kPressShift);
}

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
        Button1.OnSetString(EwGetVariantOfString(QVRStringsInfoButton));
        return true;
    }
    FieldDescription.OnSetVisible(true);
    FieldValueDescription.OnSetVisible(true);
    ScrollBar.OnSetVisible(true);
    VirtualKeyboard.OnSetVisible(false);
    Button1.OnSetString(EwGetVariantOfString(QVRStringsCloseInfoButton));
    EwSignal(EwNewSlot(static_cast<EditScreen*>(this), &EditScreen::onUpdate), this);
    return true;
}

void EditScreenFrame::ClearKey()
{
    if (!IsSoftKeyShown(CoreKeyCodeF3))
        return;
    FieldValue.OnSetString(XString());
    FieldValue.Password.clear();
}

void EditScreenFrame::CapsLockKey()
{
    if (!IsSoftKeyShown(CoreKeyCodeF4))
        return;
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
    const int32_t direction = code == CoreKeyCodeUp ? VirtualSymbolKeyboard::kTop
        : code == CoreKeyCodeDown                   ? VirtualSymbolKeyboard::kBottom
        : code == CoreKeyCodeLeft                   ? VirtualSymbolKeyboard::kLeft
                                                    : VirtualSymbolKeyboard::kRight;
    if (VirtualKeyboard.moveFrame(direction))
        OnSetFocus(&VirtualKeyboard);
    else
        OnSetFocus(&FieldValue);
}

// ---- Watches ----

void EditScreenFrame::attachWatches(bool attach)
{
    const XRef delivery = DeliveryStatusRef();
    const XRef security = SystemSecurityRef();
    const XSlot onSecurity = EwNewSlot(this, &EditScreenFrame::OnSecurityLevelUpdate);
    const XSlot onDelivery = EwNewSlot(this, &EditScreenFrame::OnDeliveryUpdate);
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
    if (gained == focused_)
        return;
    focused_ = gained;
    attachWatches(gained);
    if (!gained) {
        stopScroll();
        return;
    }
    EwPostSignal(EwNewSlot(this, &EditScreenFrame::OnDeliveryUpdate), this);
    OnSetFocus(&FieldValue);
}

void EditScreenFrame::OnSecurityLevelUpdate(XObject* sender)
{
    (void)sender;
    const int8_t now = device().SystemSecurity;
    if ((Security == 3 && now != 3 && now != 4) || (Security != 3 && now == 3))
        CloseScreen();
}

void EditScreenFrame::OnDeliveryUpdate(XObject* sender)
{
    (void)sender;
    const Application::DeviceClass& d = device();
    if ((d.DeliveryStatus & REG_DELIVERY_ACTIVE) && !d.KnownActiveDelivery)
        (void)global().PopAllModalDialogs();
}

void EditScreenFrame::CloseScreen() { global().CloseModalScreen(this); }

}  // namespace Widgets
