// What the field edit screen and the indexed line editor share above the
// edit screen base: the backgrounds, the title bar with its logo and title,
// the soft-key bar (F1 Info, F2 Symbol keyboard, F3 Clear, F4 Caps lock,
// F5 Cancel, a caption and the line under it each), the key handler whose
// slots the subclass gives, the scroll effect of the field description, the
// soft keys' common behaviour, the routing of the other keys to the editor
// or the symbol keyboard, and the watch of the device object while the
// screen has the focus (security level, delivery start).
//
// The frame's views lie below the base's editor, keyboard, descriptions and
// error line; a subclass adds its own views on top.
//
// A subclass's construction: the frame builds its members; the subclass
// binds the key handler to its own slots (BindKeyHandler(this)), moves the
// base members it places differently, and at the end runs the common part
// of its InitSlot (InitFrame). Its release slot starts with
// ReleaseSoftKey() and then handles each key, mostly through the helpers
// below.
#pragma once

#include <cstdint>

#include "gui/editors/description_scroll.h"
#include "gui/editors/edit_screen.h"
#include "gui/editors/write_error_line.h"
#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/widgets/qvr_text_field.h"

namespace Widgets {

// The fixed texts both edit screens use (the same in every language).
// Between QVRStringsEnter and a label, and the error line's text while there
// is no error.
extern const XStringConstant EditSeparatorText;
// At the end of every title.
extern const XStringConstant EditClosingText;
// The value description's lines: opening markup + label + separating markup
// + value + end markup; a line without a value ends with the last one.
extern const XStringConstant ValueLineOpenText;
extern const XStringConstant ValueLineSeparatorText;
extern const XStringConstant ValueLineEndText;
extern const XStringConstant ValueLineEndNoValueText;

// One line of a value description. The value is a field text in the GUI's
// escaped form: it is shown as the operator knows it, and a '{' in it stays
// a character, not markup.
XString ValueLine(const XStringConstant& label, const XString& value);
// A line with a label and no value.
XString ValueLineWithoutValue(const XStringConstant& label);

class EditScreenFrame : public EditScreen, public Application::LanguageTexts {
public:
    EditScreenFrame();
    ~EditScreenFrame() override;
    // After a language change: the soft keys' captions again, as they stand.
    void __ReInit() override;
    // After a language change: a refused write's error line again.
    void ReapplyTexts() override;

    // The end of the scroll effect: ends the root's animation phase.
    void onFinishScrollEffect(XObject* sender);

    // The press slot both screens share: a visible soft key's caption takes
    // its pressed look; with the scroll bar shown, Up and Down scroll the
    // description (ScrollOffset's y by 10, the text by 40 px).
    void onKeyPress(XObject* sender);

    // On gaining the focus: the watches are attached again (OnSecurityLevelUpdate
    // on the device's DeliveryStatus and SystemSecurity, OnDeliveryUpdate on
    // DeliveryStatus), OnDeliveryUpdate is posted once and the editor takes
    // the focus. On losing it the watches are let go (and a scroll still
    // running stops, so the root takes keys again).
    void UpdateViewState(int32_t state) override;
    // The watches. The security level: the screen closes when it was opened
    // at level 3 and the level is now neither 3 nor 4, or opened at another
    // level and the level is now 3. A delivery start (the register reports
    // a delivery the GUI has not taken note of) closes every modal screen
    // down to the ready screen. Subclasses with exceptions override them.
    virtual void OnSecurityLevelUpdate(XObject* sender);
    virtual void OnDeliveryUpdate(XObject* sender);

    // Closes the screen (CloseModalScreen).
    virtual void CloseScreen();

    // The system security level when the screen was built (InitFrame).
    int8_t Security = 100;

    Core::KeyPressHandler KeyHandler{this};
    Views::Rectangle Rectangle1;
    Views::Rectangle Rectangle2;
    Views::Rectangle HeaderRectangle;
    QVRTextField FieldLabel;
    Views::Image Image;
    Views::Rectangle Rectangle5;
    Views::Rectangle StartButton4;
    Views::Rectangle StartButton3;
    Views::Text Button2;
    Views::Rectangle StartButton1;
    Views::Text Button1;
    Views::Rectangle StartButton2;
    Views::Text Button3;
    Views::Line Line2;
    Views::Line Line4;
    Views::Line Line5;
    Views::Rectangle StartButton5;
    Views::Text Button5;
    Views::Line Line3;
    Views::Text Button4;
    Views::Line Line6;
    Effects::PointEffect ScrollEffect;

protected:
    // The error line's refused write.
    WriteErrorLine WriteError{ErrorMessage};

    // The key handler's slots are the subclass's own.
    template <class Screen>
    void BindKeyHandler(Screen* screen)
    {
        KeyHandler.OnPress = EwNewSlot(screen, &Screen::onKeyPress);
        KeyHandler.OnRelease = EwNewSlot(screen, &Screen::onKeyRelease);
    }
    // The common part of InitSlot, run at the end of the subclass's
    // construction: the F4 caption by the device's CapsLock, Security := the
    // device's SystemSecurity, the descriptions' two colours.
    void InitFrame();

    // ---- Soft keys (F1 26 ... F5 30) ----
    // The caption and the line under a soft key; null for another code.
    Views::Text* Caption(int32_t code);
    Views::Line* Underline(int32_t code);
    // Hiding a soft key hides its caption and its line.
    void ShowSoftKey(int32_t code, bool visible);
    bool IsSoftKeyShown(int32_t code);
    // First step of every release: the caption pressed by this key, back in
    // its place.
    void ReleaseSoftKey();
    // F2: toggles the symbol keyboard while the field description is hidden
    // and the F2 caption shown; true when it did.
    bool ToggleKeyboardKey();
    // F1 while the keyboard is hidden and the F1 caption shown: hides the
    // descriptions and the scroll bar (caption "Info"), or shows them, the
    // keyboard hidden, and places the bar (caption "Close info"). Returns
    // false when the key did nothing; FieldDescription's visibility then
    // tells which way it went.
    bool InfoKey();
    // F3 while its caption is shown: empties the editor's text and password.
    void ClearKey();
    // F4 while its caption is shown: inverts the device's CapsLock and
    // shows it on the caption.
    void CapsLockKey();
    // Ok: true when the symbol keyboard has the focus and took it (its
    // onPress signalled); the screen's own Ok otherwise.
    bool KeyboardOk();
    // Any other key: with the focus on the editor, the arrows go to its
    // onCursor and every other key to its onCharacter; with the focus on the
    // keyboard, the arrows move its selection and the focus goes where it
    // says; other keys are dropped.
    void RouteKey(int32_t code, XChar charCode);

private:
    void applyCapsLockCaption();
    void stopScroll();
    void attachWatches(bool attach);

    // The caption pressed now.
    Application::ScreenParts::PressedLook look_;
    bool focused_ = false;
    DescriptionScroll scroll_;
};

}  // namespace Widgets
