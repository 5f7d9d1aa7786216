// The keypad text editor on the rig (gui_rig.h): an editor on a plain test
// screen (or in a real edit screen where the caret keys need one), bound to
// the register's own field objects, keys through the harness on the kit's
// stepped clock. Each case checks what the operator sees and what the edit
// screens read back: the shown text (its end marker written '|' below), the
// caret index and the pending character.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen.h"
#include "gui/editors/text_editor.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::TextEditor;

// One field of each numeric entry kind, checked in SetUp.
constexpr int32_t kInteger = QVRF_SaleNumber;                // type 4
constexpr int32_t kDecimal = QVRF_GrossPreset;               // type 5
constexpr int32_t kSignedDecimal6 = QVRF_CompensationParam;  // type 6
constexpr int32_t kSignedDecimal90 = QVRF_PercentTax;        // type 90
constexpr int32_t kPlain = QVRF_ProductName;                 // text, 18 characters

// Counts the editor's change signals.
class ChangeCounter : public XObject {
public:
    // The sender argument belongs to the form of a slot and is not needed for counting.
    void Changed(XObject*) { ++count; }
    int count = 0;
};

// What the editor shows: the text with '|' for the end marker, the caret
// index and the pending character (0 when none).
struct Look {
    // Holds the three things checked after nearly every entry, compared together so that a failure
    // prints the whole state. The caret index counts characters of the stored text, escape
    // prefixes included.
    std::string text;
    int32_t caret = 0;
    char16_t pending = 0;
    bool operator==(const Look& o) const { return text == o.text && caret == o.caret && pending == o.pending; }
    // GoogleTest finds this by argument lookup and prints the state with it when a comparison
    // fails, instead of raw bytes.
    friend void PrintTo(const Look& s, std::ostream* os)
    {
        *os << '"' << s.text << "\" caret " << s.caret << " pending ";
        if (s.pending)
            *os << '\'' << EwStringToUtf8(XString(1, s.pending)) << '\'';
        else
            *os << "none";
    }
};

// A case's description as a test name: letters and digits, words joined by
// underscores.
std::string CaseName(const char* description)
{
    // GoogleTest wants parameter names of letters, digits and underscores, and each must be unique
    // in its suite. "24 h: a full time" becomes "24_h_a_full_time": the colon adds an underscore
    // and the space after it adds none, since one is already there. Leading signs are skipped.
    std::string name;
    for (const char* c = description; *c; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

std::string Visible(const XString& text)
{
    // Replacing after the conversion is fine byte by byte, because a line feed byte does not occur
    // inside a longer UTF-8 sequence.
    std::string out = EwStringToUtf8(text);
    for (char& c : out)
        if (c == '\n')
            c = '|';
    return out;
}

// Fixture with a bare screen holding one focused editor, and a counter on its change signal. Open
// binds a field and a value, Type sends key presses through the harness, Enter hands characters
// straight to the editor, and State reads the result.
class TextEditorRig : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
        if (HasFatalFailure())
            return;
        struct Kind {
            int32_t field;
            uint8_t type;
        };
        // The cases below rest on these types, so a change in the catalogue stops here with the
        // field's number instead of as many puzzling entry failures.
        for (Kind k : {Kind{kPlain, 0}, Kind{QVRF_Date, 2}, Kind{QVRF_Time, 3}, Kind{kInteger, 4}, Kind{kDecimal, 5},
                       Kind{kSignedDecimal6, 6}, Kind{kSignedDecimal90, 90}})
            ASSERT_EQ(global->GetQVRField(k.field)->FieldType, k.type) << "the catalogue's type of " << k.field;
        // The tests of a full value use strings cut to exactly this width.
        ASSERT_EQ(global->GetQVRField(kPlain)->FieldWidth, 18);

        screen = PlainScreen(XColor::Rgb(0xE8E8E8));
        editor = EwNewObject<TextEditor>();
        editor->SetName("Editor");
        editor->OnSetBounds({224, 124, 604, 173});
        screen->Add(editor.get());
        // Keys sent through the harness go to the focused view, so without this Type would not
        // reach the editor.
        screen->OnSetFocus(editor.get());
        counter = EwNewObject<ChangeCounter>();
        editor->OnChange = EwNewSlot(counter.get(), &ChangeCounter::Changed);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
    }

    void TearDown() override
    {
        // These references are released while the rig still stands, before the base takes it down.
        editor = nullptr;
        screen = nullptr;
        counter = nullptr;
        GuiRig::TearDown();
    }

    // Binds the editor to a field and opens a value, as a new edit screen
    // does (its first key replaces the value).
    void Open(TextEditor& e, int32_t field, const XString& value)
    {
        // The order counts: the field comes first so that the value is taken in under its rules,
        // and the first-key flag last so that setting the value cannot leave it cleared.
        e.OnSetQVRField(global->GetQVRField(field));
        e.OnSetString(value);
        e.IsFirstChar = true;
        Settle();
        // Opening a value may itself signal a change. Resetting after Settle leaves a count made
        // up only of what the test does next.
        counter->count = 0;
    }
    void Open(int32_t field, const XString& value) { Open(*editor, field, value); }

    // Passes with the clock standing still: posted and idle signals run.
    void Settle()
    {
        // Uses Pass and not Step, so no time goes by and a pending character does not come nearer
        // to its commit.
        for (int i = 0; i < 3; ++i)
            harness->Pass();
    }
    // Key words of the harness, each pressed and released at once (the
    // clock stands still); "wait:MS" moves the clock.
    void Type(const std::string& keys)
    {
        // Reads words separated by blanks. For example, "2 2 wait:1000 1" presses 2 twice at the
        // same clock time, moves the clock on by one second and then presses 1.
        std::istringstream words(keys);
        std::string word;
        while (words >> word) {
            if (word.rfind("wait:", 0) == 0) {
                Wait(std::stoi(word.substr(5)));
                continue;
            }
            const int32_t code = GuiTest::KeyCodeOfName(word);
            // An unknown key name fails here by its word. The ASSERT leaves only Type, so the
            // calling test still runs on to its own checks.
            ASSERT_NE(code, 0) << word;
            // Press and release each get a pass of their own, so that two equal words arrive as
            // two presses and not as one held key.
            harness->Key(code, true);
            harness->Pass();
            harness->Key(code, false);
            harness->Pass();
        }
        Settle();
    }
    // Characters as the symbol keyboard enters them.
    void Enter(TextEditor& e, const std::u16string& chars)
    {
        // Calls the editor directly, without key codes or focus. That allows characters such as
        // '%' and '~', which the tests enter as single characters.
        for (char16_t c : chars)
            e.onCharacter(c);
        Settle();
    }
    void Wait(int64_t ms)
    {
        // Step moves the clock, and Settle then runs what has come due, such as the commit of a
        // pending character.
        harness->Step(ms);
        Settle();
    }
    void TimeFormat(const char* value) { ASSERT_EQ(Write(QVRF_TimeFormat, value), 0); }

    Look State(TextEditor& e) { return {Visible(e.Text.OnGetString()), e.caretIndex, e.TransientChar}; }
    Look State() { return State(*editor); }

    XPtr<Core::Group> screen;
    XPtr<TextEditor> editor;
    XPtr<ChangeCounter> counter;
};

// ---- Multi-tap entry of plain text ----

struct Typing {
    // One row of the multi-tap table: the keys pressed on an opened value and the state they must
    // leave. The name also becomes the test's name, so it must stay unique after CaseName has
    // reduced it.
    const char* name;
    const char* keys;
    bool capsLock;
    Look expected;
    friend void PrintTo(const Typing& t, std::ostream* os) { *os << t.name; }
};

// A key gives its digit first, then its letters, then the digit again: 2, a, b, c, 2. While a
// character is pending the caret index stays in front of it, hence 0 for "b|". The key 0 has
// nothing to cycle to, so a second press commits the first and gives "00|" with caret 1. In the
// last row h is committed by the change of key, a by the wait and the space by the 7, which leaves
// caret 3 before the pending s.
const Typing kMultiTap[] = {
    {"a digit key gives its digit first", "2", false, {"2|", 0, u'2'}},
    {"three presses of 2 give b", "2 2 2", false, {"b|", 0, u'b'}},
    {"caps lock gives capitals", "2 2 2", true, {"B|", 0, u'B'}},
    {"the fourth press gives c", "2 2 2 2", false, {"c|", 0, u'c'}},
    {"the fifth press gives the digit again", "2 2 2 2 2", false, {"2|", 0, u'2'}},
    {"another key commits the first character", "2 3", false, {"23|", 1, u'3'}},
    {"7 has four letters", "7 7 7 7 7", false, {"s|", 0, u's'}},
    {"the sixth press of 7 gives 7", "7 7 7 7 7 7", false, {"7|", 0, u'7'}},
    {"9 runs to z", "9 9 9 9 9", false, {"z|", 0, u'z'}},
    {"9 runs to Z with caps lock", "9 9 9 9 9", true, {"Z|", 0, u'Z'}},
    {"1 gives a space", "1 1", false, {" |", 0, u' '}},
    {"0 has no letters", "0 0", false, {"00|", 1, u'0'}},
    {"the period key gives a period", "Period", false, {".|", 0, u'.'}},
    {"then a minus", "Period Period", false, {"-|", 0, u'-'}},
    {"then a backslash", "Period Period Period", false, {"\\|", 0, u'\\'}},
    {"then a colon", "Period Period Period Period", false, {":|", 0, u':'}},
    {"then the period again", "Period Period Period Period Period", false, {".|", 0, u'.'}},
    {"a word", "4 4 4 2 2 wait:1000 1 1 7 7 7 7 7", false, {"ha s|", 3, u's'}},
};

class MultiTap : public TextEditorRig, public ::testing::WithParamInterface<Typing> { };

TEST_P(MultiTap, TheFirstKeyReplacesTheValueAndEachPressCyclesThePendingCharacter)
{
    const Typing& t = GetParam();
    // The lock is read from the device while keys are cycled, so it is set before typing.
    device->CapsLock = t.capsLock;
    Open(kPlain, u"OLD VALUE");
    // Shows that the old value really was there with the caret behind its nine characters, so its
    // absence afterwards is the work of the first key.
    ASSERT_EQ(State(), (Look{"OLD VALUE|", 9, 0}));
    Type(t.keys);
    EXPECT_EQ(State(), t.expected);
    EXPECT_GT(counter->count, 0) << "every key signals a change";
}

// The name generator puts the row's description into the test name, so a failing row can be told
// from the report.
INSTANTIATE_TEST_SUITE_P(Keys, MultiTap, ::testing::ValuesIn(kMultiTap),
                         [](const ::testing::TestParamInfo<Typing>& i) { return CaseName(i.param.name); });

TEST_F(TextEditorRig, APendingCharacterIsCommittedOneSecondAfterTheLastPress)
{
    for (bool caps : {false, true}) {
        SCOPED_TRACE(caps ? "caps lock" : "small letters");
        device->CapsLock = caps;
        Open(kPlain, u"");
        Type("2 2 2");
        const char16_t b = caps ? u'B' : u'b';
        const std::string shown = caps ? "B|" : "b|";
        // Type did not move the clock, so the time counts from the last press: at 950 ms the
        // character is still pending, and the 50 ms below complete the second.
        Wait(950);
        EXPECT_EQ(State(), (Look{shown, 0, b}));
        EXPECT_TRUE(editor->CaretRect.OnGetVisible());
        EXPECT_FALSE(editor->Caret.OnGetVisible()) << "the caret line gives way to the highlight";
        Wait(50);
        EXPECT_EQ(State(), (Look{shown, 1, 0}));
        EXPECT_FALSE(editor->CaretRect.OnGetVisible());
        EXPECT_TRUE(editor->Caret.OnGetVisible());
        // The value read back has no end marker, unlike the shown text.
        EXPECT_EQ(editor->OnGetString(), XString(1, b));
    }
}

TEST_F(TextEditorRig, ANewValueDropsAPendingCharacter)
{
    // As the Clear key of an edit screen empties the editor within the
    // second of a key.
    Open(kPlain, u"OLD");
    Type("2");
    // Set with the 2 still pending: the new value must drop both the character and its timer.
    editor->OnSetString(u"");
    Settle();
    EXPECT_EQ(State(), (Look{"|", 0, 0}));
    EXPECT_FALSE(editor->CaretRect.OnGetVisible());
    // The same key is used on purpose. Had the pending 2 survived, this press would cycle it to
    // 'a' instead of giving a new 2.
    Type("2");
    EXPECT_EQ(State(), (Look{"2|", 0, u'2'})) << "the key starts afresh";
    Wait(1000);
    EXPECT_EQ(State(), (Look{"2|", 1, 0}));
}

TEST_F(TextEditorRig, AFileNameTakesNoPeriod)
{
    Open(GUIF_SrcConfigFileName, u"CFG");
    // The refused key does not use up the first-key rule either: the 1 typed next still replaces
    // "CFG" instead of following it.
    Type("Period");
    EXPECT_EQ(State(), (Look{"CFG|", 3, 0})) << "a refused first key keeps the opened value";
    Type("1 Period");
    EXPECT_EQ(State(), (Look{"1|", 0, u'1'})) << "the pending character stays pending";
    Type("Period Period");
    EXPECT_EQ(State(), (Look{"1|", 0, u'1'}));

    Open(kPlain, u"CFG");
    Type("1 Period");
    EXPECT_EQ(State(), (Look{"1.|", 1, u'.'})) << "any other text field takes it";
}

TEST_F(TextEditorRig, AFullValueTakesNoNewCharacterButAPendingOneStillCycles)
{
    // 18 characters, the field's width; Backspace ends the first-key rule.
    Open(kPlain, u"ABCDEFGHIJKLMNOPQRS");
    // The opened value has 19 characters, one more than fits. Backspace takes the S and leaves
    // exactly 18, now with normal typing instead of replacement.
    Type("Backspace");
    ASSERT_EQ(State(), (Look{"ABCDEFGHIJKLMNOPQR|", 18, 0}));
    Type("5 Period");
    EXPECT_EQ(State(), (Look{"ABCDEFGHIJKLMNOPQR|", 18, 0}));

    Open(kPlain, u"ABCDEFGHIJKLMNOPQR");
    // Backspace makes room for one character, and the pending 2 fills it at index 17. From here
    // the value is full although its last character is not yet committed.
    Type("Backspace 2");
    ASSERT_EQ(State(), (Look{"ABCDEFGHIJKLMNOPQ2|", 17, u'2'}));
    Type("2");
    EXPECT_EQ(State(), (Look{"ABCDEFGHIJKLMNOPQa|", 17, u'a'}));
    // A refused key must not commit the pending 'a'. The next 2 proves it, as it goes on to 'b' in
    // the same place.
    Type("3");
    EXPECT_EQ(State(), (Look{"ABCDEFGHIJKLMNOPQa|", 17, u'a'})) << "no room for the 3";
    Type("2 wait:1000");
    EXPECT_EQ(State(), (Look{"ABCDEFGHIJKLMNOPQb|", 18, 0}));
}

// ---- Delimiters and the entry of the other field kinds ----

struct EntryCase {
    // One row of the entry table: a field, the time format it is opened under, and the keys or
    // characters to enter. With keyboard set, each character of keys is handed over as it is, so
    // "1.2.345" is seven characters and not one key word.
    const char* name;
    int32_t field;
    const char* timeFormat;  // the TimeFormat value (0 24-hour, 1 12-hour)
    const char* keys;        // harness words, or characters with `keyboard`
    bool keyboard;           // entered as the symbol keyboard enters them
    Look expected;
    friend void PrintTo(const EntryCase& e, std::ostream* os) { *os << e.name; }
};

const EntryCase kEntries[] = {
    {"24 h: a colon after the hours", QVRF_Time, "0", "1 2", false, {"12:|", 3, 0}},
    {"24 h: a full time", QVRF_Time, "0", "1 2 3 1 2 0", false, {"12:31:20|", 8, 0}},
    {"24 h: a seventh digit is refused", QVRF_Time, "0", "1 2 3 1 2 0 1", false, {"12:31:20|", 8, 0}},
    {"24 h from the keyboard", QVRF_Time, "0", "1231201", true, {"12:31:20|", 8, 0}},
    {"12 h: the day-half mark comes with the minutes", QVRF_Time, "1", "1 0 3 0", false, {"10:30 AM|", 5, 0}},
    {"12 h: nothing after the minutes", QVRF_Time, "1", "1 0 3 0 5", false, {"10:30 AM|", 5, 0}},
    {"12 h from the keyboard", QVRF_Time, "1", "10305", true, {"10:30 AM|", 5, 0}},
    {"12 h: a second colon is removed", QVRF_Time, "1", "1 0 Period", false, {"10:|", 3, 0}},
    {"date: two slashes", QVRF_Date, "0", "1 2 3 4 5 6", false, {"12/34/56|", 8, 0}},
    {"date: a seventh digit is refused", QVRF_Date, "0", "1 2 3 4 5 6 7", false, {"12/34/56|", 8, 0}},
    {"date: a third slash is removed", QVRF_Date, "0", "1 2 3 4 5 Period", false, {"12/34/5|", 7, 0}},
    {"date from the keyboard", QVRF_Date, "0", "1234567", true, {"12/34/56|", 8, 0}},
    {"date: a typed last slash leaves room for two digits",
     QVRF_Date,
     "0",
     "1 Period 2 Period 3 4 5",
     false,
     {"1/2/34|", 6, 0}},
    {"date: so does an automatic one", QVRF_Date, "0", "1 Period 2 3 4 5 6", false, {"1/23/45|", 7, 0}},
    {"24 h from the keyboard: two digits after the last colon", QVRF_Time, "0", "1.2.345", true, {"1:2:34|", 6, 0}},
    {"24 h from the keyboard: an automatic last colon", QVRF_Time, "0", "1.23456", true, {"1:23:45|", 7, 0}},
    {"24 h from the keypad: the limit stays", QVRF_Time, "0", "1 Period 2 Period 3 4 5", false, {"1:2:345|", 7, 0}},
    {"IP: a period after three digits", QVRF_NetworkIPAddress, "0", "1 9 2", false, {"192.|", 4, 0}},
    {"IP: a fourth period is removed",
     QVRF_EthernetIPAddress,
     "0",
     "1 Period 2 Period 3 Period 4 Period",
     false,
     {"1.2.3.4|", 7, 0}},
    {"IP: a typed last period leaves room for three digits",
     QVRF_NetworkIPAddress,
     "0",
     "1 Period 2 Period 3 Period 4 5 6 7",
     false,
     {"1.2.3.456|", 9, 0}},
    {"IP: so does an automatic one",
     QVRF_NetworkIPAddress,
     "0",
     "1 Period 2 Period 3 4 5 6 7 8 9",
     false,
     {"1.2.345.678|", 11, 0}},
    {"IP: a full address", QVRF_NetworkIPAddress, "0", "1 9 2 1 6 8 0 0 1 2 3 4 5", false, {"192.168.001.234|", 15, 0}},
    {"MAC: a colon after each pair", GUIF_WirelessDevMAC, "0", "2 2 wait:1000 1 4", false, {"a1:4|", 3, u'4'}},
    {"MAC: the pair's colon stays", GUIF_WirelessDevMAC, "0", "2 2 wait:1000 1 4 wait:1000", false, {"a1:4|", 4, 0}},
    {"MAC: 3 gives d", GUIF_WirelessDevMAC, "0", "3 3", false, {"d|", 0, u'd'}},
    {"type 6: the period key waits", kSignedDecimal6, "0", "Period", false, {".|", 0, u'.'}},
    {"type 6: pressed again it gives a minus", kSignedDecimal6, "0", "Period Period", false, {"-|", 0, u'-'}},
    {"type 90: a digit commits the sign", kSignedDecimal90, "0", "Period Period 5", false, {"-5|", 2, 0}},
    {"type 90: digits go in at once", kSignedDecimal90, "0", "1 2", false, {"12|", 2, 0}},
    {"integer: the period key gives the sign", kInteger, "0", "Period 1", false, {"-1|", 2, 0}},
    {"decimal: the period key gives the point", kDecimal, "0", "1 Period 5", false, {"1.5|", 3, 0}},
};

class Entries : public TextEditorRig, public ::testing::WithParamInterface<EntryCase> { };

TEST_P(Entries, DelimitersLimitsAndThePeriodKeyFollowTheFieldKind)
{
    const EntryCase& e = GetParam();
    // Written before Open, so that the field is bound and the value opened under the wanted
    // format.
    TimeFormat(e.timeFormat);
    // The same word serves every kind, even those that could not hold it. It has to be gone after
    // the first key, so a letter left over would show in the result.
    Open(e.field, u"OPENED");
    // The keyboard way skips the key handling and enters finished characters, which is why limits
    // can differ between a keypad row and a keyboard row of the same field.
    if (e.keyboard)
        Enter(*editor, EwNewStringAnsi(e.keys));
    else
        Type(e.keys);
    EXPECT_EQ(State(), e.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Entries, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase>& i) { return CaseName(i.param.name); });

// ---- Backspace, Delete and the caret keys ----

TEST_F(TextEditorRig, AnEscapedPercentSignIsOneCharacterForTheCaretAndBackspace)
{
    // The field layer hands "50%" over escaped.
    Open(kPlain, u"50%%");
    // The text keeps both percent signs, so the caret index is 4 while the value read back has
    // three characters.
    EXPECT_EQ(State(), (Look{"50%%|", 4, 0}));
    EXPECT_EQ(editor->OnGetString(), u"50%");
    editor->onCursor(CoreKeyCodeLeft);
    EXPECT_EQ(editor->caretIndex, 2) << "the caret steps over the pair";
    editor->onCursor(CoreKeyCodeRight);
    EXPECT_EQ(editor->caretIndex, 4);
    editor->onCursor(CoreKeyCodeRight);
    EXPECT_EQ(editor->caretIndex, 4) << "never past the end marker";
    // Both characters of the pair go with one press, from caret 4 to caret 2. Removing only one
    // would leave a lone escape prefix at the end.
    Type("Backspace");
    EXPECT_EQ(State(), (Look{"50|", 2, 0}));
    EXPECT_EQ(editor->OnGetString(), u"50");
    // One Backspace is one change, though two characters went, and the caret moves before it
    // signalled none.
    EXPECT_EQ(counter->count, 1);
}

TEST_F(TextEditorRig, BackspaceRemovesAPendingCharacterOnlyAndNothingAtTheStart)
{
    Open(kPlain, u"OLD");
    // The first 2 commits the 1, the second turns the pending 2 into 'a', and Backspace drops that
    // 'a'. The committed 1 stays with the caret behind it.
    Type("1 2 2 Backspace");
    EXPECT_EQ(State(), (Look{"1|", 1, 0}));
    EXPECT_FALSE(editor->CaretRect.OnGetVisible());
    Wait(1000);
    // A timer still running after Backspace would show here, by moving the caret or bringing the
    // character back.
    EXPECT_EQ(State(), (Look{"1|", 1, 0})) << "nothing is left to commit";

    Open(kPlain, u"");
    Type("Backspace");
    EXPECT_EQ(State(), (Look{"|", 0, 0}));
    EXPECT_EQ(counter->count, 0) << "Backspace at the start signals no change";

    Open(kPlain, u"AB");
    Type("Delete");
    EXPECT_EQ(State(), (Look{"AB|", 2, 0})) << "Delete before the end marker does nothing";
    EXPECT_EQ(counter->count, 0);
    // The caret now stands between A and B, so Delete has a character in front of it to remove.
    editor->onCursor(CoreKeyCodeLeft);
    Type("Delete");
    EXPECT_EQ(State(), (Look{"A|", 1, 0}));
    EXPECT_EQ(counter->count, 1);
}

TEST_F(TextEditorRig, APasswordShowsMasksAndKeepsItsCharacters)
{
    // Set before the value is opened, so that the editor handles the new text as a password from
    // the start.
    editor->IsPassword = true;
    Open(GUIF_MaintenanceKeyPassword, u"");
    Type("1 2 3 4");
    // Each new digit commits and masks the one before it. Only the pending 4 can be read, while
    // Password already holds all four characters.
    EXPECT_EQ(State(), (Look{"***4|", 3, u'4'}));
    EXPECT_EQ(editor->Password, u"1234");
    Type("Backspace");
    EXPECT_EQ(State(), (Look{"***|", 3, 0}));
    EXPECT_EQ(editor->Password, u"123");
    // Here the 4 is committed and masked before Backspace, unlike above, where it was still
    // pending. Both ways must shorten the shown text and Password together.
    Type("4 wait:1000 Backspace");
    EXPECT_EQ(State(), (Look{"***|", 3, 0}));
    EXPECT_EQ(editor->Password, u"123");

    // An escaped character is masked behind its prefix and goes as a whole.
    Enter(*editor, u"%");
    Wait(1000);
    // The prefix stays visible and only the character behind it is masked, so one entry takes two
    // places: the caret goes from 3 to 5 and Password grows by "%%". Text and Password keep equal
    // lengths this way.
    EXPECT_EQ(State(), (Look{"***%*|", 5, 0}));
    EXPECT_EQ(editor->Password, u"123%%");
    Type("Backspace");
    EXPECT_EQ(State(), (Look{"***|", 3, 0}));
    EXPECT_EQ(editor->Password, u"123");

    // A caret key masks the character it leaves uncommitted.
    Type("5 5");
    editor->onCursor(CoreKeyCodeUp);
    // The 'j' is masked at once but stays pending with the caret before it, and Password has it
    // already.
    EXPECT_EQ(State(), (Look{"****|", 3, u'j'}));
    EXPECT_EQ(editor->Password, u"123j");
}

TEST_F(TextEditorRig, ACaretKeyLeavesThePendingCharacterUncommitted)
{
    Open(kPlain, u"OLD");
    Type("2 2");
    editor->onCursor(CoreKeyCodeUp);
    // The character remains in the text and in the pending state with the caret in front of it.
    // Only the highlight is exchanged for the caret line.
    EXPECT_EQ(State(), (Look{"a|", 0, u'a'}));
    EXPECT_FALSE(editor->CaretRect.OnGetVisible());
    EXPECT_TRUE(editor->Caret.OnGetVisible());
    Wait(1000);
    // With the timer running, the second would have put the caret behind the character and cleared
    // the pending state.
    EXPECT_EQ(State(), (Look{"a|", 0, u'a'})) << "the timer was stopped";
    editor->onCursor(CoreKeyCodeRight);
    EXPECT_EQ(editor->caretIndex, 1);

    // An escaped character stays whole at the caret.
    Open(kPlain, u"");
    // '~' is stored with a prefix as "%~", so the caret in front of it stands before two
    // characters.
    Enter(*editor, u"~");
    editor->onCursor(CoreKeyCodeDown);
    Enter(*editor, u"1");
    Wait(1000);
    // The 1 went in before the whole pair. An entry between prefix and '~' would have given "%1~"
    // and broken the escape.
    EXPECT_EQ(State(), (Look{"1%~|", 1, 0}));
    EXPECT_EQ(editor->OnGetString(), u"1~");
}

TEST_F(TextEditorRig, TheCaretBlinksOnlyWhileTheEditorHasTheFocus)
{
    Open(kPlain, u"AB");
    EXPECT_TRUE(editor->Caret.OnGetVisible());
    EXPECT_TRUE(editor->blinkEffect.OnGetEnabled());
    // Taking the focus away must both hide the caret line and stop the effect, or the effect could
    // show the line again in an editor that gets no keys.
    screen->OnSetFocus(nullptr);
    EXPECT_FALSE(editor->Caret.OnGetVisible());
    EXPECT_FALSE(editor->blinkEffect.OnGetEnabled());
    screen->OnSetFocus(editor.get());
    EXPECT_TRUE(editor->blinkEffect.OnGetEnabled());
}

// ---- The text model ----

TEST_F(TextEditorRig, ValuesComeInEscapedAndGoOutPlain)
{
    // Each case gives the value set, the text held with its escapes and end marker, and the value
    // read back, which has its escapes taken out again.
    struct Case {
        XString value;
        std::string shown;
        XString back;
    };
    const Case cases[] = {
        {u"A%\u00ADB", "A%\u00ADB|", u"A\u00ADB"},  // escaped by the field layer: left alone
        {u"A\u00ADB", "A%\u00ADB|", u"A\u00ADB"},   // a bare soft hyphen gets its prefix
        {u"1%%2%^3%~", "1%%2%^3%~|", u"1%2^3~"},
        {u"A\u00A0^B", "A\u00A0^B|", u"A B"},  // the no-break pair reads as a space
    };
    for (const Case& c : cases) {
        Open(kPlain, c.value);
        EXPECT_EQ(Visible(editor->Text.OnGetString()), c.shown);
        EXPECT_EQ(editor->OnGetString(), c.back) << c.shown;
    }
    Open(kPlain, u"10:30 PM");
    // The value has eight characters, but the caret opens at 5 and not at the end, so typing and
    // Backspace work on the minutes and not on the day half.
    EXPECT_EQ(editor->caretIndex, 5) << "a 12-hour time opens with the caret after the minutes";
}

TEST_F(TextEditorRig, AnEscapedCharacterInANumberGoesInWhole)
{
    Open(kDecimal, u"");
    Enter(*editor, u"%1");
    // The percent sign takes two places and the 1 a third, hence caret 3. Nothing is pending,
    // since a decimal field commits at once.
    EXPECT_EQ(State(), (Look{"%%1|", 3, 0}));
    EXPECT_EQ(editor->OnGetString(), u"%1");
}

// ---- Inside an edit screen: the day-half arrow and the symbol keyboard ----

class InEditScreen : public TextEditorRig {
protected:
    // The base has already loaded its plain screen. The edit screen is loaded over it, and these
    // tests work on its FieldValue, not on the base's editor. The change counter stays with the
    // base's editor, so it says nothing about FieldValue.
    void SetUp() override
    {
        TextEditorRig::SetUp();
        if (HasFatalFailure())
            return;
        edit = EwNewObject<Widgets::EditScreen>();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), edit.get()));
        // FieldValue is a member of the edit screen, so its address is good only while edit holds
        // the screen.
        edit->OnSetFocus(&edit->FieldValue);
        harness->RunPasses(2);
    }
    void TearDown() override
    {
        edit = nullptr;
        TextEditorRig::TearDown();
    }
    XPtr<Widgets::EditScreen> edit;
};

TEST_F(InEditScreen, UpAndDownToggleTheDayHalfWhileTheArrowIsShown)
{
    TimeFormat("1");
    TextEditor& e = edit->FieldValue;
    Open(e, QVRF_Time, u"10:30 PM");
    ASSERT_EQ(State(e), (Look{"10:30 PM|", 5, 0}));
    e.onCursor(CoreKeyCodeUp);
    EXPECT_EQ(State(e), (Look{"10:30 PM|", 5, 0})) << "no arrow, no toggle";
    // The toggle depends on this arrow being visible, which the test sets by hand to compare both
    // cases with the same value.
    edit->Arrow.OnSetVisible(true);
    e.onCursor(CoreKeyCodeUp);
    EXPECT_EQ(State(e), (Look{"10:30 AM|", 5, 0}));
    e.onCursor(CoreKeyCodeDown);
    EXPECT_EQ(State(e), (Look{"10:30 PM|", 5, 0}));
    e.onCursor(CoreKeyCodeRight);
    EXPECT_EQ(e.caretIndex, 5) << "the caret stays before the day half";
    // Left goes to 4 and Right back to 5, which shows that 5 is a limit for moving right and not a
    // caret that is stuck.
    e.onCursor(CoreKeyCodeLeft);
    e.onCursor(CoreKeyCodeRight);
    EXPECT_EQ(e.caretIndex, 5);

    // Typed on the keypad, with the editor focused in its screen.
    Open(e, QVRF_Time, u"09:00 AM");
    // 1 0 3 0 fills the time and brings the AM mark. The Period and the 5 after it find no place
    // and change nothing.
    Type("1 0 3 0 Period 5");
    EXPECT_EQ(State(e), (Look{"10:30 AM|", 5, 0}));
    e.onCursor(CoreKeyCodeUp);
    EXPECT_EQ(State(e), (Look{"10:30 PM|", 5, 0}));
    EXPECT_EQ(e.OnGetString(), u"10:30 PM");
    Type("Backspace 4");
    // Only checks that the picture can be written, for looking at by eye. Nothing is compared with
    // it.
    ASSERT_TRUE(harness->DumpPng(::testing::TempDir() + "text_editor_in_edit_screen.png"));
}

TEST_F(InEditScreen, UpOrDownGoesToTheSymbolKeyboardWhileItIsShown)
{
    TextEditor& e = edit->FieldValue;
    Open(e, kPlain, u"AB");
    edit->VirtualKeyboard.OnSetVisible(true);
    // Left comes first to show that a sideways key keeps the focus in the editor even with the
    // keyboard shown. Only then does Down move it.
    e.onCursor(CoreKeyCodeLeft);
    EXPECT_EQ(edit->OnGetFocus(), &e);
    e.onCursor(CoreKeyCodeDown);
    EXPECT_EQ(edit->OnGetFocus(), &edit->VirtualKeyboard);
}

TEST_F(InEditScreen, TypingTheMaintenanceKeyKeepsTheDiagnosticsGuardOpen)
{
    // The guard of the diagnostics during a delivery closes its key prompt
    // 5 s after the last key.
    device->DiagFromActiveDelivery = true;
    ASSERT_TRUE(global->OpenEditDialog(&harness->Root(), GUIF_MaintenanceKeyPassword, -1, XString()));
    harness->RunPasses(2);
    ASSERT_EQ(ClassName(Top()), "FieldEditScreen");
    // Three waits of 4 s with a key between them make 12 s in all, well over the limit of 5 s, yet
    // no gap between keys reaches it. The prompt staying open therefore proves that keys restart
    // the time.
    Wait(4000);
    Type("1");
    Wait(4000);
    Type("2");
    Wait(4000);
    EXPECT_EQ(ClassName(Top()), "FieldEditScreen") << "each key gave it another 5 s";
    // Together with the last 4000 ms this makes 5100 ms since the 2 was typed, just past the
    // limit.
    Wait(1100);
    EXPECT_NE(ClassName(Top()), "FieldEditScreen");
}

// ---- Scrolling ----

TEST_F(TextEditorRig, TheCaretStaysInsideTheTextViewOfALongValue)
{
    // A file name may be long enough (32 characters).
    const XString longValue(30, u'W');
    // Wide letters make the text broader than the view, while 30 characters stay below the 32 the
    // field takes.
    Open(GUIF_SrcConfigFileName, longValue);
    // Checks both ends of the caret line against the text view, so it is neither cut off at the
    // sides nor above or below. Called again after each move, as scrolling has to follow the caret
    // both ways.
    auto inside = [&](const char* where) {
        const XRect area = editor->Text.OnGetBounds();
        const int32_t x = editor->Caret.OnGetPoint1().X;
        EXPECT_GE(x, area.Point1.X) << where;
        EXPECT_LE(x, area.Point2.X) << where;
        EXPECT_GE(editor->Caret.OnGetPoint1().Y, area.Point1.Y) << where;
        EXPECT_LE(editor->Caret.OnGetPoint2().Y, area.Point2.Y) << where;
    };
    inside("at the end");
    // A negative offset means the text is shifted to the left, which brings its end into view.
    EXPECT_LT(editor->Text.OnGetScrollOffset().X, 0) << "the end of the text is scrolled in";
    for (int i = 0; i < 30; ++i)
        editor->onCursor(CoreKeyCodeLeft);
    Settle();
    inside("at the start");
    EXPECT_EQ(editor->caretIndex, 0);
    for (int i = 0; i < 30; ++i)
        editor->onCursor(CoreKeyCodeRight);
    Settle();
    inside("back at the end");
    Type("2");
    const XRect area = editor->Text.OnGetBounds();
    const XRect mark = editor->CaretRect.OnGetBounds();
    // Comes before the highlight checks, because its rectangle means something only while a
    // character is pending.
    ASSERT_EQ(editor->TransientChar, u'2');
    EXPECT_GE(mark.Point1.X, area.Point1.X) << "the highlight is on its character";
    EXPECT_LE(mark.Point2.X, area.Point2.X) << "the pending character is seen whole";
    // The highlight must start where the caret stands. A difference would mean one of them was
    // placed with an outdated scroll offset.
    EXPECT_EQ(mark.Point1.X, editor->Caret.OnGetPoint1().X);
    ASSERT_TRUE(harness->DumpPng(::testing::TempDir() + "text_editor_long_pending.png"));

    Open(kPlain, u"SHORT");
    // The editor was scrolled by the long value just before, so this also shows that opening a new
    // one resets the offset.
    EXPECT_EQ(editor->Text.OnGetScrollOffset().X, 0) << "a text that fits is not scrolled";
    ASSERT_TRUE(harness->DumpPng(::testing::TempDir() + "text_editor_short.png"));
}

}  // namespace
}  // namespace guitest
