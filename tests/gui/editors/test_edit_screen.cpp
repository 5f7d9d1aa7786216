// The symbol keyboard, the edit screen base and the indexed line editor on
// the rig (tests/gui/global/gui_rig.h): the editor opened as the delivery
// details and register set-up pages open it, keys as harness key words in
// 50 ms passes, what is shown read from the view tree, what is written read
// back from the field layer (the case's own record image).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/edit_screen.h"
#include "gui/editors/index_field_edit_screen.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::EditScreen;
using Widgets::IndexFieldEditScreen;
using Widgets::VirtualSymbolKeyboard;

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }
std::string Utf8(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }

// How often a text occurs in another.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class EditScreens : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
    }

    // Opens the indexed line editor as its openers do: the screen made by
    // number, its text field, the line selected, the index field written,
    // then shown.
    IndexFieldEditScreen* OpenLine(uint16_t textField, uint8_t line)
    {
        XPtr<Core::Group> made = Application::ScreenTable::New(34);
        auto* screen = EwCastObject<IndexFieldEditScreen>(made);
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        screen->FieldNum = textField;
        screen->OnSetLineIndexNum(line);
        EXPECT_EQ(global->SetQVRFieldValue(Widgets::IndexFieldOf(textField), EwNewStringUInt(screen->LineIndexNum)), 0);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen));
        harness->RunPasses(2);
        return screen;
    }
    void Keys(const std::string& script) { ASSERT_TRUE(harness->RunKeyScript(script + " pass:2")); }
    bool IsOpen() { return ClassName(Top()) == "IndexFieldEditScreen"; }
    // A line of an indexed text field as the register keeps it.
    static std::string Line(uint16_t textField, int line)
    {
        EXPECT_EQ(SetRecord(uint16_t(Widgets::IndexFieldOf(textField)), std::to_string(line)), 0);
        return Record(textField);
    }
    static void StoreLine(uint16_t textField, int line, const std::string& text)
    {
        ASSERT_EQ(SetRecord(uint16_t(Widgets::IndexFieldOf(textField)), std::to_string(line)), 0);
        ASSERT_EQ(SetRecord(textField, text), 0);
    }
};

// ---- The symbol keyboard ----

class SymbolKeyboard : public EditScreens {
protected:
    void SetUp() override
    {
        EditScreens::SetUp();
        if (HasFatalFailure())
            return;
        StoreLine(QVRF_TicketHeader, 0, "");
        screen = OpenLine(QVRF_TicketHeader, 0);
        ASSERT_NE(screen, nullptr);
        Keys("F2");
    }
    // The keys that show the selected look, and the one that is selected.
    int ShownSelected() { return Count(GuiTest::DumpViewTree(screen->VirtualKeyboard), "frame=3"); }
    int Selected() { return screen->VirtualKeyboard.SelectedKey(); }
    // The bitmap frame a key shows, from the tree dump (frame 0 is not
    // written there).
    int FrameOf(int key)
    {
        const std::string dump = GuiTest::DumpViewTree(screen->VirtualKeyboard);
        const size_t at = dump.find("\"KeyFrame" + std::to_string(key) + "\"");
        if (at == std::string::npos)
            return -1;
        const std::string line = dump.substr(at, dump.find('\n', at) - at);
        const size_t frame = line.find("frame=");
        return frame == std::string::npos ? 0 : std::stoi(line.substr(frame + 6));
    }
    bool KeyboardFocused() { return Facts("VirtualKeyboard").focused; }
    bool EditorFocused() { return Facts("FieldValue").focused; }
    IndexFieldEditScreen* screen = nullptr;
};

TEST_F(SymbolKeyboard, F2ShowsItFocusedWithTheFirstKeySelected)
{
    EXPECT_TRUE(Facts("VirtualKeyboard").shown);
    EXPECT_TRUE(KeyboardFocused());
    EXPECT_FALSE(Facts("FieldDescription").visible);
    EXPECT_FALSE(Facts("FieldValueDescription").visible);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(ShownSelected(), 1);
    // The labels in reading order, the special characters behind '%'.
    EXPECT_EQ(Facts("KeyText0").text, "!");
    EXPECT_EQ(Facts("KeyText4").text, "%%");
    EXPECT_EQ(Facts("KeyText21").text, "%^");
    EXPECT_EQ(Facts("KeyText27").text, "%~");
    EXPECT_EQ(Facts("KeyText29").text, "\u00B0");
    // The grid fills the keyboard's 800 x 250 px as it fills 470 x 110.
    EXPECT_EQ(Facts("KeyFrame0").absoluteBounds, XRect(161, 215, 212, 283));
    EXPECT_EQ(Facts("KeyFrame29").absoluteBounds, XRect(629, 351, 680, 419));
    EXPECT_TRUE(harness->DumpPng(::testing::TempDir() + "edit_screen_keyboard.png"));
}

// Each case walks from the first key of row 1 (key 0).
struct Walk {
    const char* keys;
    int selected;
    bool keyboardFocused;
};

TEST_F(SymbolKeyboard, ArrowsWalkTheGridAndLeaveItOnlyUpOrDown)
{
    const Walk walks[] = {
        {"Right", 1, true},
        {"Left", 0, true},  // the grid's left edge in row 1: nothing moves
        {"Up", 0, false},   // out of row 1: back to the editor
        {"Right Right Right Right Right Right Right Right Right", 9, true},
        {"Right Right Right Right Right Right Right Right Right Right", 9, true},  // right edge
        {"Down", 10, true},                                                        // row 2 starts at 109
        {"Down Down", 20, true},                                                   // row 3's key at 109
        {"Down Down Left", 19, true},
        {"Down Down Left Left", 19, true},  // row 3's left edge
        {"Down Down Down", 20, false},      // out of row 3: back to the editor
        {"Down Down Up Up", 0, true},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.keys);
        global->CloseModalScreen(screen);
        screen = OpenLine(QVRF_TicketHeader, 0);
        Keys("F2");
        ASSERT_TRUE(KeyboardFocused());
        Keys(w.keys);
        EXPECT_EQ(Selected(), w.selected);
        EXPECT_EQ(KeyboardFocused(), w.keyboardFocused);
        EXPECT_EQ(EditorFocused(), !w.keyboardFocused);
        // Exactly one key looks selected while the keyboard has the focus,
        // none while the editor has it.
        EXPECT_EQ(ShownSelected(), w.keyboardFocused ? 1 : 0);
    }
}

TEST_F(SymbolKeyboard, OkEntersTheEscapedCharacterItselfAndPressesTheKeyFor150Ms)
{
    Keys("Right Right Right Right");
    ASSERT_EQ(Facts("KeyText4").text, "%%");
    ASSERT_TRUE(harness->RunKeyScript("Ok"));  // the release enters the symbol
    EXPECT_EQ(Utf8(screen->FieldValue.OnGetString()), "%");
    // The key looks pressed, the editor has the focus.
    EXPECT_EQ(FrameOf(4), VirtualSymbolKeyboard::kFramePressed);
    EXPECT_TRUE(EditorFocused());
    ASSERT_TRUE(harness->RunKeyScript("wait:200"));
    EXPECT_TRUE(KeyboardFocused());
    EXPECT_EQ(Selected(), 4);
    EXPECT_EQ(FrameOf(4), VirtualSymbolKeyboard::kFrameSelected);
    EXPECT_EQ(ShownSelected(), 1);
    // The other escaped characters and a plain one, after it.
    Keys("Down Down Left Left Left");
    ASSERT_EQ(Facts("KeyText" + std::to_string(Selected())).text, "%^");
    Keys("Ok wait:200 Right Right Right Right Right Right");
    ASSERT_EQ(Facts("KeyText" + std::to_string(Selected())).text, "%~");
    Keys("Ok wait:200 Up Up");
    const std::string plain = Facts("KeyText" + std::to_string(Selected())).text;
    ASSERT_EQ(plain.size(), 1u);
    Keys("Ok wait:200");
    EXPECT_EQ(Utf8(screen->FieldValue.OnGetString()), "%^~" + plain);
    // Nothing was written.
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Line(QVRF_TicketHeader, 0), "");
}

TEST_F(SymbolKeyboard, AnOkWithin150MsIsTheScreensOwn)
{
    Keys("Right Right Right Right");
    // The first Ok's release enters '%' and hands the focus to the editor;
    // the second comes 100 ms later and writes the line.
    ASSERT_TRUE(harness->RunKeyScript("Ok Ok pass:2"));
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Line(QVRF_TicketHeader, 0), "%");
}

// Hidden within the 150 ms of a key press, the keyboard does not take the
// focus back when they end: the editor keeps it and takes the keys.
TEST_F(SymbolKeyboard, AKeyboardHiddenDuringThePressLeavesTheFocusOnTheEditor)
{
    ASSERT_TRUE(harness->RunKeyScript("Ok F2 wait:300"));
    EXPECT_FALSE(Facts("VirtualKeyboard").visible);
    EXPECT_TRUE(EditorFocused());
    Keys("2 wait:1100");
    EXPECT_EQ(Utf8(screen->FieldValue.OnGetString()), "!2");
}

// ---- The edit screen base ----

class EditScreenBase : public EditScreens {
protected:
    void SetUp() override
    {
        EditScreens::SetUp();
        if (HasFatalFailure())
            return;
        made = EwNewObject<EditScreen>();
        screen = made.get();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen));
        screen->OnSetFocus(&screen->FieldValue);
        harness->RunPasses(2);
    }
    // A description of `rows` rows, each a line break apart.
    static XString Rows(int rows)
    {
        XString text;
        for (int i = 0; i < rows; ++i)
            text += EwNewStringUtf8((i ? "\nrow " : "row ") + std::to_string(i));
        return text;
    }
    // The height of one row of the description.
    int32_t RowHeight()
    {
        screen->FieldDescription.OnSetString(Rows(1));
        return screen->FieldDescription.GetContentArea().H();
    }
    XPtr<EditScreen> made;
    EditScreen* screen = nullptr;
};

TEST_F(EditScreenBase, TogglingTwiceGivesTheFocusBackWithBothDescriptionsHidden)
{
    screen->FieldDescription.OnSetVisible(true);
    screen->FieldValueDescription.OnSetVisible(true);
    screen->ToggleVirtualKeyboard();
    harness->RunPasses(1);
    EXPECT_TRUE(Facts("VirtualKeyboard").shown);
    EXPECT_TRUE(Facts("VirtualKeyboard").focused);
    EXPECT_FALSE(Facts("FieldDescription").visible);
    EXPECT_FALSE(Facts("FieldValueDescription").visible);
    screen->ToggleVirtualKeyboard();
    harness->RunPasses(1);
    EXPECT_FALSE(Facts("VirtualKeyboard").visible);
    EXPECT_TRUE(Facts("FieldValue").focused);
    EXPECT_FALSE(Facts("FieldDescription").visible);
    EXPECT_FALSE(Facts("FieldValueDescription").visible);
}

TEST_F(EditScreenBase, TheBarShowsTheVisiblePartOfTheDescription)
{
    // An area of five rows and a text of fifteen: three times as tall.
    const int32_t row = RowHeight();
    ASSERT_GT(row, 0);
    const XRect area{10, 250, 780, 250 + 5 * row};
    screen->FieldDescription.OnSetBounds(area);
    screen->FieldDescription.OnSetVisible(true);
    screen->FieldDescription.OnSetString(Rows(15));
    screen->ScrollBar.OnSetVisible(true);
    harness->RunPasses(1);
    ASSERT_EQ(screen->FieldDescription.GetContentArea().H(), 3 * area.H());
    // A third of the area's height, at its top, 10 px right of the text.
    EXPECT_EQ(Facts("ScrollBar").bounds, XRect(790, 250, 805, 250 + area.H() / 3));
    EXPECT_TRUE(Facts("ScrollBar").visible);
    // Scrolled to the end, the bar ends at the area's bottom.
    screen->FieldDescription.OnSetScrollOffset({0, -2 * area.H()});
    screen->onUpdate(nullptr);
    EXPECT_EQ(Facts("ScrollBar").bounds, XRect(790, 250 + 2 * area.H() / 3, 805, area.Point2.Y));
    // Moved past either end (as an animation may), the bar stays inside
    // the area.
    screen->FieldDescription.OnSetScrollOffset({0, -2 * area.H() - row});
    screen->onUpdate(nullptr);
    EXPECT_EQ(Facts("ScrollBar").bounds.Point2.Y, area.Point2.Y);
    screen->FieldDescription.OnSetScrollOffset({0, row});
    screen->onUpdate(nullptr);
    EXPECT_EQ(Facts("ScrollBar").bounds.Point1.Y, area.Point1.Y);
}

TEST_F(EditScreenBase, ADescriptionThatFitsHidesTheBarAtTheNextUpdate)
{
    screen->FieldDescription.OnSetVisible(true);
    screen->FieldDescription.OnSetString(Rows(40));
    screen->ScrollBar.OnSetVisible(true);
    harness->RunPasses(1);
    ASSERT_TRUE(Facts("ScrollBar").visible);
    // The text's update slot places the bar after the change.
    screen->FieldDescription.OnSetString(Rows(2));
    harness->RunPasses(1);
    EXPECT_FALSE(Facts("ScrollBar").visible);
    // Hidden, it stays hidden, however long the text grows.
    screen->FieldDescription.OnSetString(Rows(40));
    harness->RunPasses(1);
    EXPECT_FALSE(Facts("ScrollBar").visible);
    // An empty description has nothing to measure: the bar goes.
    screen->ScrollBar.OnSetVisible(true);
    screen->FieldDescription.OnSetString(XString());
    harness->RunPasses(1);
    EXPECT_FALSE(Facts("ScrollBar").visible);
}

// ---- The indexed line editor ----

class IndexedLineEditor : public EditScreens {
protected:
    std::string Title() { return Facts("FieldLabel").text; }
    std::string Error() { return Facts("ErrorMessage").text; }
    std::string EditorText(IndexFieldEditScreen* screen) { return Utf8(screen->FieldValue.OnGetString()); }
};

struct Opening {
    uint16_t field;
    uint8_t line;
    const char* stored;
    const char* title;
    const char* maxLength;
};

TEST_F(IndexedLineEditor, ShowsTheLineCountedFromOneWithItsLimits)
{
    const Opening openings[] = {
        {QVRF_TicketHeader, 0, "FIRST HEADER", "Enter ticket header line 1:", "35"},
        {QVRF_TicketHeader, 4, "Fifth 50% header", "Enter ticket header line 5:", "35"},
        {QVRF_TicketFooter, 7, "Last footer", "Enter ticket footer line 8:", "35"},
        {QVRF_DeliveryPromptName, 2, "Odometer", "Enter the name of start prompt 3:", "18"},
        {QVRF_EndDeliveryPromptName, 0, "Hours", "Enter the name of end prompt 1:", "18"},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.title);
        StoreLine(o.field, o.line, o.stored);
        // Another line selected, as a page's rows leave the index.
        ASSERT_EQ(SetRecord(uint16_t(Widgets::IndexFieldOf(o.field)), "1"), 0);
        IndexFieldEditScreen* screen = OpenLine(o.field, o.line);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Title(), o.title);
        EXPECT_EQ(EditorText(screen), o.stored);
        EXPECT_EQ(global->GetQVRField(o.field)->FieldWidth, std::stoi(o.maxLength));
        const std::string values = Facts("FieldValueDescription").text;
        EXPECT_NE(values.find(Utf8(QVRStringsCurrentValue) + ": {c0}{f0}" + o.stored + "\n"), std::string::npos)
            << values;
        EXPECT_NE(values.find(Utf8(QVRStringsMaxLength) + ": {c0}{f0}" + o.maxLength + "\n"), std::string::npos)
            << values;
        EXPECT_NE(values.find(Utf8(QVRStringsDataType) + ": {c0}{f0}" + Utf8(QVRStringsText)), std::string::npos)
            << values;
        EXPECT_EQ(Facts("FieldDescription").text, Utf8(global->GetQVRField(o.field)->FieldDescription));
        // The editor has the focus; the keyboard and the descriptions wait.
        EXPECT_TRUE(Facts("FieldValue").focused);
        EXPECT_FALSE(Facts("VirtualKeyboard").visible);
        EXPECT_FALSE(Facts("FieldDescription").visible);
        global->CloseModalScreen(screen);
        harness->RunPasses(2);
    }
}

TEST_F(IndexedLineEditor, WritesItsLineThoughAnotherReadMovedTheIndex)
{
    for (int line = 0; line < 5; ++line)
        StoreLine(QVRF_TicketHeader, line, "line " + std::to_string(line));
    IndexFieldEditScreen* screen = OpenLine(QVRF_TicketHeader, 3);
    ASSERT_NE(screen, nullptr);
    // The rows of the page below read the other lines meanwhile.
    EXPECT_EQ(Utf8(global->GetHeaderField(1)), "line 1");
    Keys("F3 2 2 wait:1100 3 3 wait:1100");
    ASSERT_EQ(EditorText(screen), "ad");
    Keys("Ok");
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Line(QVRF_TicketHeader, 3), "ad");
    EXPECT_EQ(Line(QVRF_TicketHeader, 1), "line 1");
    EXPECT_EQ(GuiRig::Shown(QVRF_TicketHeader), "ad");
}

TEST_F(IndexedLineEditor, WritesALineWithoutItsLineFeeds)
{
    StoreLine(QVRF_TicketFooter, 2, "old");
    IndexFieldEditScreen* screen = OpenLine(QVRF_TicketFooter, 2);
    ASSERT_NE(screen, nullptr);
    screen->FieldValue.OnSetString(EwNewStringUtf8("two\nparts\n"));
    Keys("Ok");
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Line(QVRF_TicketFooter, 2), "twoparts");
}

TEST_F(IndexedLineEditor, ARefusedLineKeepsScreenTextAndErrorLine)
{
    StoreLine(QVRF_DeliveryPromptName, 1, "Unit");
    IndexFieldEditScreen* screen = OpenLine(QVRF_DeliveryPromptName, 1);
    ASSERT_NE(screen, nullptr);
    // 19 characters: one more than a prompt's name may hold.
    screen->FieldValue.OnSetString(EwNewStringUtf8("ABCDEFGHIJKLMNOPQRS"));
    Keys("Ok");
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(EditorText(screen), "ABCDEFGHIJKLMNOPQRS");
    const std::string error = Error();
    EXPECT_EQ(error.rfind(Utf8(QVRStringsErrorSetting), 0), 0u) << error;
    EXPECT_NE(error.find(Utf8(QVRStringsPressInfo)), std::string::npos) << error;
    EXPECT_GT(error.size(), Utf8(QVRStringsErrorSetting).size() + Utf8(QVRStringsPressInfo).size()) << error;
    EXPECT_EQ(Line(QVRF_DeliveryPromptName, 1), "Unit");
    // The GUI's copy takes a text only from a write that succeeded.
    EXPECT_NE(GuiRig::Shown(QVRF_DeliveryPromptName), "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(IndexedLineEditor, F5ClosesWithoutWriting)
{
    StoreLine(QVRF_TicketHeader, 2, "kept");
    IndexFieldEditScreen* screen = OpenLine(QVRF_TicketHeader, 2);
    ASSERT_NE(screen, nullptr);
    Keys("F3 5");
    Keys("F5");
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Stack().size(), 1u);
    EXPECT_EQ(Line(QVRF_TicketHeader, 2), "kept");
}

// The seal guards the legally relevant classes (3 and 4); the lines are
// class 2 and their index fields class 8, so a closed seal never refuses
// them.
TEST_F(IndexedLineEditor, TheSealDoesNotGuardTheLines)
{
    RigRecords::securityLevel = 2;
    for (uint16_t field : {QVRF_TicketHeader, QVRF_TicketFooter, QVRF_DeliveryPromptName, QVRF_EndDeliveryPromptName}) {
        SCOPED_TRACE(field);
        IndexFieldEditScreen* screen = OpenLine(field, 0);
        ASSERT_NE(screen, nullptr);
        screen->FieldValue.OnSetString(EwNewStringUtf8("sealed"));
        Keys("Ok");
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Line(field, 0), "sealed");
    }
}

struct LevelChange {
    int8_t opened;
    int8_t now;
    bool closes;
};

TEST_F(IndexedLineEditor, ClosesWhenTheSecurityLevelCrossesLevel3)
{
    const LevelChange changes[] = {
        {3, 2, true}, {3, 1, true},  {3, 4, false}, {2, 3, true},  {4, 3, true},
        {1, 3, true}, {2, 4, false}, {1, 2, false}, {4, 1, false},
    };
    for (const LevelChange& c : changes) {
        SCOPED_TRACE(std::to_string(c.opened) + " -> " + std::to_string(c.now));
        SecurityLevel(c.opened, FieldChecks::Keep);
        IndexFieldEditScreen* screen = OpenLine(QVRF_TicketHeader, 0);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->Security, c.opened);
        SecurityLevel(c.now, FieldChecks::Keep);
        EXPECT_EQ(IsOpen(), !c.closes);
        if (IsOpen())
            global->CloseModalScreen(screen);
        harness->RunPasses(2);
    }
}

// A damaged record of the I/O board puts the register at level 3 though
// nothing of its delivery state changes: the level alone closes the editor.
TEST_F(IndexedLineEditor, ClosesWhenOnlyTheLevelChanges)
{
    SecurityLevel(1, FieldChecks::Keep);
    ASSERT_NE(OpenLine(QVRF_TicketHeader, 0), nullptr);
    MarkDamaged(IOBoardDataRW.Header, true);
    ASSERT_TRUE(RunUntil([&] { return device->SystemSecurity == 3; }));
    harness->RunPasses(2);
    EXPECT_FALSE(IsOpen());
    MarkDamaged(IOBoardDataRW.Header, false);
}

TEST_F(IndexedLineEditor, ADeliveryStartTakesEveryScreenBack)
{
    // A page below the editor: it goes too.
    XPtr<Core::Group> page = PlainScreen(XColor::Rgb(0x808080));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
    IndexFieldEditScreen* screen = OpenLine(QVRF_TicketHeader, 0);
    ASSERT_NE(screen, nullptr);
    DeliveryOpen(true);
    EXPECT_FALSE(IsOpen());
    // Home; the ready screen opens the two delivery screens over itself.
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery", "FullDelivery"}));
    // Opened during a delivery the GUI has taken note of, it stays.
    device->OnSetKnownActiveDelivery(true);
    ASSERT_NE(OpenLine(QVRF_TicketHeader, 0), nullptr);
    harness->RunPasses(2);
    EXPECT_TRUE(IsOpen());
}

TEST_F(IndexedLineEditor, F1ShowsTheDescriptionsAndUpDownScrollIt)
{
    IndexFieldEditScreen* screen = OpenLine(QVRF_TicketHeader, 0);
    ASSERT_NE(screen, nullptr);
    // A description far taller than its area.
    XString longText;
    for (int i = 0; i < 30; ++i)
        longText += EwNewStringUtf8("description row " + std::to_string(i) + "\n");
    screen->FieldDescription.OnSetString(longText);
    Keys("F1");
    EXPECT_TRUE(Facts("FieldDescription").visible);
    EXPECT_TRUE(Facts("FieldValueDescription").visible);
    EXPECT_TRUE(Facts("ScrollBar").visible);
    EXPECT_EQ(Utf8(screen->Button1.OnGetString()), Utf8(QVRStringsCloseInfoButton));
    const XRect barAtTop = Facts("ScrollBar").bounds;
    EXPECT_EQ(barAtTop.Point1.Y, 295);
    // Down scrolls the text up by 40 px in an animation of 120 ms.
    Keys("Down wait:200");
    EXPECT_EQ(screen->FieldDescription.OnGetScrollOffset(), XPoint(0, -40));
    EXPECT_GT(Facts("ScrollBar").bounds.Point1.Y, barAtTop.Point1.Y);
    Keys("Up wait:200");
    EXPECT_EQ(screen->FieldDescription.OnGetScrollOffset(), XPoint(0, 0));
    // No further than the first row.
    Keys("Up wait:200");
    EXPECT_EQ(screen->FieldDescription.OnGetScrollOffset(), XPoint(0, 0));
    // F2 does nothing while the description shows; F1 hides it again.
    Keys("F2");
    EXPECT_FALSE(Facts("VirtualKeyboard").visible);
    Keys("F1");
    EXPECT_FALSE(Facts("FieldDescription").visible);
    EXPECT_FALSE(Facts("ScrollBar").visible);
    EXPECT_EQ(Utf8(screen->Button1.OnGetString()), Utf8(QVRStringsInfoButton));
    // With the keyboard shown, F1 does nothing.
    Keys("F2 F1");
    EXPECT_FALSE(Facts("FieldDescription").visible);
}

TEST_F(IndexedLineEditor, SoftKeysPressLookClearAndCapsLock)
{
    device->CapsLock = false;
    StoreLine(QVRF_TicketHeader, 0, "abc");
    IndexFieldEditScreen* screen = OpenLine(QVRF_TicketHeader, 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(EditorText(screen), "abc");
    EXPECT_EQ(Facts("Button4").text, Utf8(QVRStringsCapsLockOff));
    // The editor's own key (the ready screen below has a Button3 too).
    const XRect at = screen->Button3.OnGetBounds();
    ASSERT_TRUE(harness->RunKeyScript("+F3 pass:1"));
    EXPECT_EQ(screen->Button3.OnGetBounds(), XRect(at.Point1.X + 5, at.Point1.Y + 5, at.Point2.X, at.Point2.Y));
    ASSERT_TRUE(harness->RunKeyScript("-F3 pass:1"));
    EXPECT_EQ(screen->Button3.OnGetBounds(), at);
    EXPECT_EQ(EditorText(screen), "");
    Keys("F4");
    EXPECT_TRUE(device->CapsLock);
    EXPECT_EQ(Facts("Button4").text, Utf8(QVRStringsCapsLockOn));
    Keys("F4");
    EXPECT_FALSE(device->CapsLock);
}

}  // namespace
}  // namespace guitest
