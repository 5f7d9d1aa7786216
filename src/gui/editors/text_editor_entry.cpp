// The keypad text editor's character entry: what one character does, by the
// bound field's type. The keypad has digits, a period key and Backspace, so
// letters come by multi-tap (a key pressed again within the second cycles
// the character still pending), the period key means what the field needs
// ('.', '-', ':', '/', a sign), and dates, times, IP and MAC addresses get
// their delimiters by themselves as the digits come in.
//
// Characters arrive from the keypad (onCharacterKey, the character key
// handler) and from the symbol keyboard and the edit screens (onCharacter).
// The two differ in a few points, marked `fromKey` below: only the keypad
// path stores the key's character for the delimiter rules, and the keypad
// path leaves the length limit of a time alone.
//
// Only plain text, MAC-address and signed decimal entry leave a character
// pending; every other entry commits at once (UpdateCaret), so the caret
// stands after the new character and after an automatic delimiter.
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/text_editor.h"
#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

constexpr XChar kEscape = u'%';
constexpr XChar kSoftHyphen = 0x00AD;

// The letters of the digit keys, in lower case ("" for 0: the digit only).
constexpr std::u16string_view kKeyLetters[10] = {u"",    u" ",   u"abc",  u"def", u"ghi",
                                                 u"jkl", u"mno", u"pqrs", u"tuv", u"wxyz"};
// What the period key cycles through in plain text.
constexpr std::u16string_view kPeriodCycle = u".-\\:";

XChar upper(XChar c) { return c >= u'a' && c <= u'z' ? XChar(c - u'a' + u'A') : c; }
XChar lower(XChar c) { return c >= u'A' && c <= u'Z' ? XChar(c - u'A' + u'a') : c; }
bool capsLock() { return EwGetAutoObject<Application::DeviceClass>()->CapsLock; }

// The character after `current` in the cycle of a digit key: digit, its
// letters in turn, digit again. With `anyCase` a letter of either case
// belongs to the key (the result is then in the current case); otherwise
// only letters of the current case do. 0 when `current` is not on the key.
XChar nextOnKey(XChar key, XChar current, bool anyCase)
{
    if (key < u'2' || key > u'9')
        return 0;
    const std::u16string_view letters = kKeyLetters[key - u'0'];
    const bool caps = capsLock();
    auto shown = [caps](XChar c) { return caps ? upper(c) : c; };
    if (current == key)
        return shown(letters[0]);
    for (size_t i = 0; i < letters.size(); ++i) {
        const bool same = anyCase ? lower(current) == letters[i] : current == shown(letters[i]);
        if (same)
            return i + 1 < letters.size() ? shown(letters[i + 1]) : key;
    }
    return 0;
}

}  // namespace

TextEditor::Entry TextEditor::entryMode() const
{
    if (!QVRField)
        return Entry::None;
    switch (QVRField->FieldType) {
    case 0: return IsMACAddress ? Entry::MACAddress : IsIPAddress ? Entry::IPAddress : Entry::Plain;
    case 1:
    case 4:
    case 7: return Entry::Integer;
    case 2: return Entry::Date;
    case 3: return Entry::Time;
    case 5:
    case 80:
    case 82:
    case 83:
    case 84: return Entry::Decimal;
    case 6:
    case 90: return Entry::SignedDecimal;
    default: return Entry::None;
    }
}

XChar TextEditor::delimiter() const
{
    switch (entryMode()) {
    case Entry::Date: return u'/';
    case Entry::Time:
    case Entry::MACAddress: return u':';
    case Entry::IPAddress: return u'.';
    default: return 0;
    }
}

bool TextEditor::isTwelveHour() const
{
    QVRFields::QVRField* format = EwGetAutoObject<Application::LRGlobal>()->GetQVRField(QVRF_TimeFormat);
    return format && EwStringParseInt32(format->FieldValue, 0) != 0;
}

// ---- Automatic delimiters ----
//
// A delimiter goes after a character that completes a group (pairs for
// dates, times and MAC addresses, threes for IP addresses) and before one
// that would overfill a group with no delimiter after it. `c` is the index
// where the new character goes (the pending character's index during the
// MAC commit).

bool TextEditor::InsertDelimiter() const
{
    const XChar d = delimiter();
    if (d == 0)
        return false;
    const int32_t n = countOf(d), c = caretIndex;
    const XChar ch = lastKeyChar_;
    switch (entryMode()) {
    case Entry::Date: return n < 2 && c >= 1 && ch != d && shownAt(c - 1) != d;
    case Entry::Time: return n < (isTwelveHour() ? 1 : 2) && c >= 1 && ch != d && shownAt(c - 1) != d;
    case Entry::IPAddress: return n < 3 && c >= 2 && ch != d && shownAt(c - 1) != d && shownAt(c - 2) != d;
    case Entry::MACAddress: return n < 5 && c >= 1 && ch != d && shownAt(c - 1) != d;
    default: return false;
    }
}

bool TextEditor::PreInsertDelimiter() const
{
    const XChar d = delimiter();
    if (d == 0)
        return false;
    const int32_t n = countOf(d), c = caretIndex;
    const XChar ch = lastKeyChar_;
    const bool pair = c >= 2 && ch != d && shownAt(c - 1) != d && shownAt(c - 2) != d;
    switch (entryMode()) {
    case Entry::Date: return n < 2 && pair;
    case Entry::Time: return n < (isTwelveHour() ? 1 : 2) && pair;
    case Entry::IPAddress: return n < 3 && c >= 3 && pair && shownAt(c - 3) != d;
    case Entry::MACAddress: return n < 5 && pair;
    default: return false;
    }
}

// ---- Entry ----

void TextEditor::onCharacterKey(XObject*)
{
    lastKeyChar_ = CharacterKeyHandler.CharCode;
    enterCharacter(lastKeyChar_, true);
    if (QVRField && QVRField->FieldNum == GUIF_MaintenanceKeyPassword
        && EwGetAutoObject<Application::DeviceClass>()->DiagFromActiveDelivery) {
        // Typing the maintenance key keeps the screen's guard of the
        // diagnostics during a delivery from closing it.
        if (auto* screen = EwCastObject<FieldEditScreen>(OnGetOwner())) {
            screen->DiagnosticsTimer.OnSetEnabled(false);
            screen->DiagnosticsTimer.OnSetEnabled(true);
        }
    }
}

void TextEditor::onCharacter(XChar aChar) { enterCharacter(aChar, false); }

void TextEditor::enterCharacter(XChar aChar, bool fromKey)
{
    // A key without a character (an edit screen hands on what it does not
    // take itself) enters nothing.
    if (aChar == 0)
        return;
    const Entry mode = entryMode();
    // A refused period leaves the value as it was opened, too.
    if (IsFirstChar && !refusesPeriod(aChar)) {
        // The first character replaces the value the editor was opened with.
        Text.OnSetString(XString(endMarker()));
        if (IsPassword)
            Password.clear();
        IsFirstChar = false;
        caretIndex = 0;
    }

    XChar escaped[2] = {kEscape, aChar};
    const bool special = aChar == u'^' || aChar == u'~' || aChar == kSoftHyphen || aChar == kEscape;
    const std::u16string_view s = special ? std::u16string_view(escaped, 2) : std::u16string_view(escaped + 1, 1);
    const int32_t length = shownLength();
    const int32_t width = QVRField ? QVRField->FieldWidth : 0;
    const bool room = length < width + 1;

    switch (mode) {
    case Entry::Plain: enterPlain(aChar, s); break;
    case Entry::MACAddress: enterMACAddress(aChar); break;
    case Entry::IPAddress:
    case Entry::Date: enterGrouped(aChar, s, fromKey); break;
    case Entry::Time: enterTime(aChar, s, fromKey); break;
    case Entry::Integer:
        if (room) {
            insertUnit(aChar == u'.' ? textOf(QVRStringsEditorIntegerSign) : s);
            UpdateCaret(nullptr);
        }
        break;
    case Entry::Decimal:
        if (room) {
            insertUnit(s);
            UpdateCaret(nullptr);
        }
        break;
    case Entry::SignedDecimal: enterSignedDecimal(aChar, s); break;
    case Entry::None: break;
    }
    autoScroll = true;
    EwIdleSignal(OnChange, this);
}

void TextEditor::enterPlain(XChar aChar, std::u16string_view s)
{
    const int32_t length = shownLength();
    const int32_t width = QVRField->FieldWidth;
    const bool room = length < width + 1;
    const bool refused = refusesPeriod(aChar);
    if (!isPending()) {
        if (room && !refused) {
            insertUnit(s);
            TransientChar = aChar;
            startPending();
        }
        return;
    }
    if (length > width + 1)
        return;
    stopPendingDisplay();
    XChar next = 0;
    if (aChar >= u'2' && aChar <= u'6') {
        next = nextOnKey(aChar, TransientChar, false);
    } else if (aChar >= u'7' && aChar <= u'9') {
        next = nextOnKey(aChar, TransientChar, true);
    } else if (aChar == u'1' && (TransientChar == u'1' || TransientChar == u' ')) {
        next = TransientChar == u'1' ? u' ' : u'1';
    } else if (aChar == u'.' && !refused) {
        const size_t at = kPeriodCycle.find(TransientChar);
        if (at != std::u16string_view::npos)
            next = kPeriodCycle[(at + 1) % kPeriodCycle.size()];
    }
    if (next != 0) {
        replaceAt(caretIndex, std::u16string_view(&next, 1), true);
        TransientChar = next;
    } else if (room && !refused) {
        UpdateCaret(nullptr);
        insertUnit(s);
        TransientChar = aChar;
    }
    startPending();
}

bool TextEditor::refusesPeriod(XChar aChar) const
{
    return aChar == u'.' && entryMode() == Entry::Plain && QVRField->FieldNum == GUIF_SrcConfigFileName;
}

void TextEditor::enterMACAddress(XChar aChar)
{
    // The period key gives the colon.
    if (aChar == u'.')
        aChar = u':';
    const std::u16string_view s(&aChar, 1);
    const bool room = shownLength() < QVRField->FieldWidth + 1;
    if (!isPending()) {
        if (room) {
            insertUnit(s);
            TransientChar = aChar;
            startPending();
        }
        return;
    }
    stopPendingDisplay();
    const XChar next = aChar == u'2' || aChar == u'3' ? nextOnKey(aChar, TransientChar, false) : XChar(0);
    if (next != 0) {
        replaceAt(caretIndex, std::u16string_view(&next, 1), true);
        TransientChar = next;
    } else if (room && aChar == u':') {
        const int32_t colons = countOf(u':');
        if (colons == 5) {
            DelimiterStringLen = shownLength() + 2;
        } else if (colons < 5) {
            UpdateCaret(nullptr);
            insertUnit(s);
            TransientChar = aChar;
        }
    } else if (room) {
        UpdateCaret(nullptr);
        insertUnit(s);
        TransientChar = aChar;
    }
    // With nothing inserted the pending character stays pending, and its
    // second starts again.
    startPending();
}

// IP addresses (groups of three digits, three periods) and dates (pairs,
// two slashes): the period key types the delimiter, and a completed group
// gets it by itself. Once the last delimiter stands, the limit leaves room
// for one more group.
void TextEditor::enterGrouped(XChar aChar, std::u16string_view s, bool fromKey)
{
    if (shownLength() > DelimiterStringLen)
        return;
    const bool ip = entryMode() == Entry::IPAddress;
    const XChar d = ip ? u'.' : u'/';
    const int32_t delimiters = ip ? 3 : 2;
    // With the last delimiter typed, the limit takes the last group: up to
    // lastGroup + 1 more characters.
    const int32_t lastGroup = ip ? 2 : 1;
    const std::u16string_view ds(&d, 1);
    if (aChar == u'.') {
        insertAt(caretIndex, ds);
        const int32_t n = countOf(d);
        if (n > delimiters) {
            removeAt(caretIndex, 1);
            return;
        }
        if (n == delimiters)
            DelimiterStringLen = shownLength() + lastGroup;
        UpdateCaret(nullptr);
        return;
    }
    bool counted = false;
    if (PreInsertDelimiter()) {
        insertAt(caretIndex, ds);
        ++caretIndex;
        insertUnit(s);
        counted = !fromKey;
    } else if (InsertDelimiter()) {
        insertUnit(s);
        ++caretIndex;
        insertAt(caretIndex, ds);
        counted = true;
    } else {
        insertUnit(s);
    }
    if (counted && countOf(d) == delimiters)
        DelimiterStringLen = shownLength() + lastGroup;
    UpdateCaret(nullptr);
}

// Times: "HH:MM:SS" in 24-hour time, "HH:MM" and the day-half mark in 12-hour
// time. The suffix with the AM mark comes when the second minute digit is
// typed; the arrows of the edit screen then toggle it.
void TextEditor::enterTime(XChar aChar, std::u16string_view s, bool fromKey)
{
    if (shownLength() > DelimiterStringLen)
        return;
    const bool twelveHour = isTwelveHour();
    if (aChar == u'.') {
        insertAt(caretIndex, u":");
        const int32_t colons = countOf(u':');
        if (twelveHour && colons == 2) {
            removeAt(caretIndex, 1);
            return;
        }
        if (!fromKey && colons == (twelveHour ? 1 : 2))
            DelimiterStringLen = shownLength() + 1;
        UpdateCaret(nullptr);
        return;
    }
    bool delimited = true;
    if (PreInsertDelimiter()) {
        insertAt(caretIndex, u":");
        ++caretIndex;
        insertUnit(s);
    } else if (InsertDelimiter()) {
        insertUnit(s);
        ++caretIndex;
        insertAt(caretIndex, u":");
    } else {
        delimited = false;
    }
    if (delimited) {
        const int32_t colons = countOf(u':');
        if (!fromKey && ((twelveHour && colons == 1) || colons == 2))
            DelimiterStringLen = shownLength() + 1;
        UpdateCaret(nullptr);
        return;
    }

    insertUnit(s);
    const int32_t c = caretIndex;
    if (twelveHour && c >= 2 && shownAt(c - 1) != u':' && shownAt(c - 2) == u':') {
        // The second minute digit: the day-half suffix goes behind it. From
        // the keypad whatever stood behind it goes first; the end marker
        // stays in both cases.
        if (!hasDayHalfMark(Text.OnGetString())) {
            if (fromKey)
                removeAt(c + 1, shownLength() - 1 - (c + 1));
            insertAt(c + 1, textOf(QVRStringsEditorDayHalfSuffix));
        }
        caretIndex = shownLength() - 5;
    }
    UpdateCaret(nullptr);
}

// Signed decimals: the period key gives '.', pressed again '-', and waits
// like a multi-tap key; any other character is committed at once.
void TextEditor::enterSignedDecimal(XChar aChar, std::u16string_view s)
{
    const int32_t length = shownLength();
    const int32_t width = QVRField->FieldWidth;
    const bool room = length < width + 1;
    if (!isPending()) {
        if (!room)
            return;
        insertUnit(s);
        if (aChar == u'.') {
            TransientChar = u'.';
            startPending();
        } else {
            UpdateCaret(nullptr);
        }
        return;
    }
    if (length > width + 1)
        return;
    stopPendingDisplay();
    if (aChar == u'.' && (TransientChar == u'.' || TransientChar == u'-')) {
        TransientChar = TransientChar == u'.' ? u'-' : u'.';
        replaceAt(caretIndex, std::u16string_view(&TransientChar, 1), true);
        startPending();
    } else if (room) {
        UpdateCaret(nullptr);
        insertUnit(s);
        UpdateCaret(nullptr);
    }
}

}  // namespace Widgets
