// The keypad text editor: the one-line text entry every text and number edit
// screen embeds (its FieldValue). It holds the value being edited as the text
// of a text view, draws a blinking caret and, while a multi-tap character is
// still open, a highlight behind that character, and takes the register's
// keypad: digits and the period key enter characters, Backspace deletes, the
// arrows move the caret or toggle the day-half mark of a 12-hour time; the
// symbol keyboard of its edit screen feeds it characters too.
//
// Text model. The shown text is the value in the GUI's escaped form ('%',
// '^', '~' and the soft hyphen each behind the escape prefix '%') followed by
// one end marker, so the caret can stand after the last character.
// caretIndex is the index in the shown text before which the next character
// goes; while a character is pending it is the index of that character.
//
// Entry states (moves named by the function that makes them):
//   idle     the caret line blinks while the editor is focused;
//   pending  a character under the highlight, CaretTimer running (1000 ms).
//   idle -> pending     onCharacter / onCharacterKey with a key that may be
//                       pressed again to cycle (plain text, MAC address,
//                       signed decimal entry);
//   pending -> idle     UpdateCaret (the timer, or the next character of
//                       another key) commits it; onClearKey and onDeleteKey
//                       discard it, and OnSetString drops it with the old
//                       text; onCursor leaves it uncommitted at the caret.
// In password entry the shown text holds masks and Password the characters
// at the same indexes; a character shows unmasked only while it is pending.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

class EditScreen;

class TextEditor : public Core::Group {
public:
    TextEditor();
    ~TextEditor() override;

    // Loads a value for editing: escapes its bare soft hyphens, appends the
    // end marker and puts the caret before it (at 5 for a 12-hour time). A
    // character still pending is dropped with the old text.
    void OnSetString(const XString& value);
    // The unescaped value without the end marker.
    XString OnGetString() const;
    // Binds the field (once) and selects MAC, IP, date or time entry.
    void OnSetQVRField(QVRFields::QVRField* field);
    void OnSetAlignment(int32_t alignment);
    void OnSetColor(XColor color);
    void OnSetFont(Resources::Font* font);
    // The caret blinks only while the editor is focused.
    void UpdateViewState(int32_t state) override;

    // An arrow key (kit codes Up 4, Down 5, Left 6, Right 7) as the edit
    // screen received it: caret move, day-half toggle, hand-over to the
    // symbol keyboard.
    void onCursor(int32_t code);
    // One character, as the symbol keyboard or an edit screen enters it.
    void onCharacter(XChar aChar);
    // Whether a delimiter goes right after / right before the character
    // about to be placed.
    bool InsertDelimiter() const;
    bool PreInsertDelimiter() const;

    // Slots.
    void onCursorKey(XObject* sender);
    void onClearKey(XObject* sender);
    void onDeleteKey(XObject* sender);
    void onCharacterKey(XObject* sender);
    void UpdateCaret(XObject* sender);
    void updateText(XObject* sender);
    void updateScrollOffset(XObject* sender);

    // The edit screen the editor lies in, null outside one.
    EditScreen* OwnerEditScreen() const;

    XPtr<Resources::Font> Font;
    QVRFields::QVRField* QVRField = nullptr;
    XSlot OnChange;
    Effects::BoolEffect blinkEffect;
    Views::Rectangle CaretRect;
    Views::Text Text;
    Views::Line Caret;
    Views::Border Border;
    Core::KeyPressHandler ClearKeyHandler{this};
    Core::KeyPressHandler DeleteKeyHandler{this};
    Core::KeyPressHandler CharacterKeyHandler{this};
    Core::Timer CaretTimer;
    Core::KeyPressHandler CursorKeyHandler{this};
    XString String;
    XString Password;
    int32_t caretIndex = 0;
    int32_t Alignment = 0;
    XColor Color{0, 0, 0, 255};
    int32_t DelimiterStringLen = 0;
    XChar TransientChar = 0;
    bool IsMACAddress = false;
    bool IsIPAddress = false;
    bool IsPassword = false;
    bool IsFirstChar = true;
    bool IsLabel = true;
    bool autoScroll = false;

private:
    // How a character is entered, chosen by the bound field's type and mode.
    enum class Entry { None, Plain, MACAddress, IPAddress, Integer, Date, Time, Decimal, SignedDecimal };
    Entry entryMode() const;
    void enterCharacter(XChar aChar, bool fromKey);
    void enterPlain(XChar aChar, std::u16string_view s);
    void enterMACAddress(XChar aChar);
    void enterGrouped(XChar aChar, std::u16string_view s, bool fromKey);
    void enterTime(XChar aChar, std::u16string_view s, bool fromKey);
    void enterSignedDecimal(XChar aChar, std::u16string_view s);
    // The period key in a field that takes no period (a file name).
    bool refusesPeriod(XChar aChar) const;
    // The delimiter of the current entry mode (0 when it has none), and
    // whether the day-half marks of a 12-hour time apply.
    XChar delimiter() const;
    bool isTwelveHour() const;

    // Edits of the shown text; in password entry Password gets the same
    // edit at the same index.
    void insertAt(int32_t index, std::u16string_view part);
    void removeAt(int32_t index, int32_t count);
    void replaceAt(int32_t index, std::u16string_view part, bool inPassword);
    // The insertion s of a character at the caret: an escaped character
    // goes in as one unit and the caret then points at the character itself.
    void insertUnit(std::u16string_view s);
    int32_t countOf(XChar ch) const;
    // Whether `mark` stands at `index` of the shown text; whether a text
    // holds a day-half mark at index 6 or later (a 12-hour time).
    bool markAt(int32_t index, std::u16string_view mark) const;
    static bool hasDayHalfMark(const XString& text);
    int32_t shownLength() const { return int32_t(Text.OnGetString().size()); }
    XChar shownAt(int32_t index) const;
    // Where the character unit (an escape pair, the no-break-space pair or
    // one character) that holds `index` starts, and how long the unit that
    // starts at `index` is.
    int32_t unitStart(int32_t index) const;
    int32_t unitLength(int32_t index) const;

    // The editor's texts (gui/texts).
    static std::u16string_view textOf(const XStringConstant& c);
    static std::u16string_view endMarker();
    static std::u16string_view passwordMask();
    static std::u16string_view amMark();
    static std::u16string_view pmMark();

    // The pending-character display.
    bool isPending() const { return CaretTimer.OnGetEnabled(); }
    void startPending();
    void stopPendingDisplay();
    void discardPending();
    void placeCaretRect();
    XPoint caretPosition();
    bool isFocused() const { return (GetViewState() & CoreViewStateFocused) != 0; }

    // The working copy of the shown text; kept so that an edit reuses its
    // buffer instead of allocating one per key.
    XString scratch_;
    // The character code of the last keypad key taken (the delimiter rules
    // look at it, for characters of the symbol keyboard too).
    XChar lastKeyChar_ = 0;
};

}  // namespace Widgets
