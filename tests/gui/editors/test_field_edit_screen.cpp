// The field edit screen on the rig (tests/gui/global/gui_rig.h): editors
// opened by the global object's edit dialog over the register's own field
// layer, keys as harness key words in 50 ms passes, what the screen shows
// from the view tree, and what Ok leaves in the records (read back through
// the field layer with the element selected there), in the board
// simulator's log and on the screen stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "fields/access/field_utilities.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/audit_log.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_editors.h"
#include "gui/editors/field_list_screen.h"
#include "gui/texts/texts.h"
#include "link/services/board_polling.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

using Widgets::FieldEditScreen;

// Both overloads end in a UTF-8 std::string, so gtest can compare and print GUI texts. A string
// constant first has to be resolved to an XString through EwGetVariantOfString.
std::string Utf8(const XString& s) { return EwStringToUtf8(s); }
std::string Utf8(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }
// Lets records be compared by value, so "0.5" and "0.500" are equal. strtod stops at the first
// character that is no part of a number and gives 0 for text without one, so an empty record also
// reads as 0.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Base of the fixtures here. A test opens an editor with Open, fills it with Enter or Keys,
// confirms or cancels by key, and then reads the record, the screen stack or the views. Derived
// fixtures seed records in PrepareRecords.
class FieldEditing : public BootedRig {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before anything uses the rig.
        BootedRig::SetUp();
        if (HasFatalFailure())
            return;
        // Taken once the rig is up and before an editor is opened, so tests can compare with it to
        // see that an editor closed without another taking its place.
        home = TopScreen();
    }

    // The editor of a field as a list row opens it, shown and focused.
    FieldEditScreen* Open(int32_t field, int32_t unitField = -1, const std::string& info = "")
    {
        EXPECT_TRUE(global->OpenEditDialog(global->GetRootScreen(), field, unitField, EwNewStringUtf8(info)));
        harness->RunPasses(2);
        auto* editor = EwCastObject<FieldEditScreen>(Top());
        // gtest's fatal assertions need a void function, and this one returns a pointer. A screen
        // of another class is therefore recorded as a non-fatal failure naming that class, and
        // null is returned.
        EXPECT_NE(editor, nullptr) << "no field edit screen on top for " << field << " but " << ClassName(Top());
        return editor;
    }
    // The value in the editor, as it shows a value it was opened with; a
    // key or password entry holds the characters apart from the masks it
    // shows, as typing leaves them.
    static void Enter(FieldEditScreen* editor, const std::string& text)
    {
        const XString entry = EwNewStringUtf8(text);
        if (editor->FieldValue.IsPassword) {
            editor->FieldValue.Password = entry;
            // One asterisk for each character unit: "4321" leaves "4321" in Password and "****" in
            // the visible string. Ok judges Password, so the masks matter for display and length
            // alone.
            editor->FieldValue.OnSetString(XString(entry.size(), u'*'));
            return;
        }
        editor->FieldValue.OnSetString(entry);
    }
    // The ready screen, at the bottom of the stack.
    std::string home;

    // The two passes added to each script let the effects of the last key settle before the test
    // looks. The assertion returns from Keys and not from the test, which goes on to its own
    // checks after a script that failed.
    void Keys(const std::string& keys) { ASSERT_TRUE(harness->RunKeyScript(keys + " pass:2")) << keys; }
    // The top screen as "<class> <field>" for the editors, the class else; an
    // open list counts as its editor.
    std::string TopScreen()
    {
        // The casts pick what the number after the class name means: for editors and lists it is
        // the number of the bound field, or -1 without one, and for a confirmation it is the
        // command. "FieldEditScreen 11" is thus the editor of field 11.
        Core::Group* top = TopScreenGroup();
        if (auto* editor = EwCastObject<FieldEditScreen>(top))
            return "FieldEditScreen " + std::to_string(editor->QVRField ? editor->QVRField->FieldNum : -1);
        if (auto* list = EwCastObject<Widgets::FieldListScreen>(top))
            return ClassName(top) + " " + std::to_string(list->QVRField ? list->QVRField->FieldNum : -1);
        if (auto* message = EwCastObject<Application::ConfirmationScreen>(top))
            return "ConfirmationScreen " + std::to_string(message->Command);
        return ClassName(top);
    }
    // What a view of the top screen shows.
    GuiTest::ViewFacts Shows(const std::string& name)
    {
        // A missing screen or view is reported under the view's name and answered with default
        // facts, so the caller's comparison still runs on a valid object. A check that something
        // is not visible is thus still backed by the failure recorded here.
        Core::View* view = Top() ? GuiTest::FindView(*Top(), name) : nullptr;
        EXPECT_NE(view, nullptr) << name;
        return view ? GuiTest::InspectView(*view) : GuiTest::ViewFacts{};
    }
    std::string Title() { return Shows("FieldLabel").text; }
    std::string ErrorLine() { return Shows("ErrorMessage").text; }
    // The editor's text without its end marker.
    static std::string EditorText(FieldEditScreen* editor) { return Utf8(editor->FieldValue.OnGetString()); }

    // A stored entry of an indexed field, selected through the field layer.
    static std::string Entry(uint16_t indexField, int i, uint16_t valueField)
    {
        // The selection is a lasting side effect: after the call the register stays on element i,
        // and a later access to the same indexed field without a new selection goes to that
        // element. Tests that care select again after calling this.
        EXPECT_EQ(SetRecord(indexField, std::to_string(i)), 0) << indexField << " := " << i;
        return Record(valueField);
    }
};

// ---- Binding: the title, the value and its description ----

struct TitleCase {
    const char* name;
    int32_t field;
    // With -1 the title finds the unit by itself, as the flow rate does from the volume unit. A
    // field number names the field whose selected option supplies the unit, as QVRF_TemperatureUOM
    // does for the temperature.
    int32_t unitField;
    const char* title;
};

class Titles : public FieldEditing, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(Titles, TheTitleNamesTheFieldAndItsUnit)
{
    // The unit settings are written before the editor opens because the title is built when the
    // field is bound. All are set for each case, so no case depends on the register's defaults.
    const TitleCase& c = GetParam();
    // Litres per minute; degrees C; 12-hour times; kilograms.
    ASSERT_EQ(Write(QVRF_VolumeUOM, "1"), 0);
    ASSERT_EQ(Write(QVRF_FlowRateBase, "1"), 0);
    ASSERT_EQ(Write(QVRF_TemperatureUOM, "0"), 0);
    ASSERT_EQ(Write(QVRF_TimeFormat, "1"), 0);
    ASSERT_EQ(Write(QVRF_WeightUOM, "1"), 0);
    // Sets the GUI's copy of the point number. Points are stored from 0 and titled from 1, so 3
    // here becomes "point 4" in the linear error's title.
    global->GetQVRField(QVRF_LinearPoint)->OnSetFieldValue(u"3");
    Open(c.field, c.unitField);
    EXPECT_EQ(Title(), c.title);
}

const TitleCase kTitles[] = {
    {"Text", QVRF_ProductName, -1, "Enter Product descriptor:"},
    {"FlowRateUnit", QVRF_StartFlowRate, -1, "Enter Start flow rate (L/min):"},
    {"Percent", QVRF_PercentTax, -1, "Enter Percent tax (%):"},
    {"UnitFieldOption", QVRF_Temperature, QVRF_TemperatureUOM, "Enter Temperature (Deg. C):"},
    {"LinearisationPointCountsFromOne", QVRF_LinearizationError, -1, "Enter Linear error (%), point 4:"},
    {"KFactorIsItsLabelAndUnit", QVRF_kFactor, -1, "Pulses per Litre:"},
    {"TwelveHourTime", QVRF_Time, -1, "Enter Time (hh:mm AM/PM):"},
    {"Mass", QVRF_Mass, -1, "Enter Mass (kg):"},
};
// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits or underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(FieldEditScreen, Titles, ::testing::ValuesIn(kTitles),
                         [](const ::testing::TestParamInfo<TitleCase>& i) { return std::string(i.param.name); });

TEST_F(FieldEditing, AUnitIndexBeyondTheOfferedOptionsLeavesTheUnitOut)
{
    ASSERT_EQ(Write(QVRF_VolumeUOM, "1"), 0);
    QVRFields::QVRField* units = global->GetQVRField(QVRF_VolumeUOM);
    const int32_t offered = units->ActiveListSize;
    // The unit's value is 1, and a list of one option has the index 0 alone, so the lookup falls
    // just past the end. The title must then drop the brackets too, not show an empty pair.
    units->ActiveListSize = 1;
    Open(QVRF_StartFlowRate);
    EXPECT_EQ(Title(), "Enter Start flow rate:");
    // Restores the size in the shared field object. The title check above is non-fatal, so this
    // line is reached even when the title is wrong.
    units->ActiveListSize = offered;
}

TEST_F(FieldEditing, AUnitOptionThatNamesNoUnitAddsNothing)
{
    QVRFields::QVRField* scale = global->GetQVRField(QVRF_TemperatureUOM);
    // Overwrites the text of the option selected now, found by using the field's value as the list
    // index. The title is built from that entry, so it meets the "no unit" text whatever scale the
    // register starts with.
    scale->ListItems.Set(global->StringToInt32(scale->FieldValue), EwGetVariantOfString(Widgets::NoUnitText));
    Open(QVRF_Temperature, QVRF_TemperatureUOM);
    EXPECT_EQ(Title(), "Enter Temperature:");
}

TEST_F(FieldEditing, A24HourTimeShowsNoArrowAndA12HourTimeDoes)
{
    ASSERT_EQ(Write(QVRF_TimeFormat, "0"), 0);
    FieldEditScreen* editor = Open(QVRF_Time);
    EXPECT_FALSE(editor->Arrow.OnGetVisible());
    // F5 cancels the first editor, so the second Open binds a fresh one under the 12-hour format.
    // The pointer is taken anew because the old screen has left the stack.
    Keys("F5");
    ASSERT_EQ(Write(QVRF_TimeFormat, "1"), 0);
    editor = Open(QVRF_Time);
    EXPECT_TRUE(editor->Arrow.OnGetVisible());
}

TEST_F(FieldEditing, TheWidthIsATextsMaximumLengthAndANumbersLongestLimit)
{
    struct Width {
        int32_t field;
        int expected;
    };
    // The zeros are placeholders: the first two widths are worked out below from the register's
    // own limits, while the last field has a fixed expectation of 8.
    for (const Width& w :
         {Width{QVRF_ProductName, 0}, Width{QVRF_StartFlowRate, 0}, Width{QVRF_CompensationParam, 8}}) {
        uint16_t rc = 0;
        XPtr<QVRFields::QVRReturnInfo> min = global->GetFieldTypeFieldValue(2, w.field);
        // Request 2 above returns the minimum and request 3 the maximum, both as text.
        XPtr<QVRFields::QVRReturnInfo> max = global->GetFieldTypeFieldValue(3, w.field);
        (void)rc;
        // For a text the maximum is itself a length, so its number is the width. For a number the
        // width is the longer of the two limit texts: limits of "-5" and "100" would give 3.
        int expected = w.expected;
        if (w.field == QVRF_ProductName)
            expected = global->StringToInt32(max->FieldValue);
        else if (w.field == QVRF_StartFlowRate)
            expected = int(std::max(min->FieldValue.size(), max->FieldValue.size()));
        // Stops the test if the limits gave no usable length, since a width of zero would prove
        // nothing.
        ASSERT_GT(expected, 0) << w.field;
        // Starts from a width of 1, so the width found after opening comes from the binding and
        // not from an earlier value.
        global->GetQVRField(w.field)->OnSetFieldWidth(1);
        Open(w.field);
        EXPECT_EQ(global->GetQVRField(w.field)->FieldWidth, expected) << w.field;
        Keys("F5");
    }
}

TEST_F(FieldEditing, BindingTheSameFieldAgainChangesNothing)
{
    FieldEditScreen* editor = Open(QVRF_ProductName);
    const std::string title = Title();
    // The text is a marker: a second binding that ran in full would build the title again and wipe
    // it out. The last check makes sure the real title was not the same word from the start.
    editor->FieldLabel.OnSetString(u"kept");
    editor->OnSetQVRField(global->GetQVRField(QVRF_ProductName));
    EXPECT_EQ(Utf8(editor->FieldLabel.OnGetString()), "kept");
    EXPECT_NE(title, "kept");
}

TEST_F(FieldEditing, TheValueDescriptionOfATextAndOfANumber)
{
    ASSERT_EQ(Write(QVRF_ProductName, "Diesel"), 0);
    FieldEditScreen* editor = Open(QVRF_ProductName);
    EXPECT_EQ(EditorText(editor), "Diesel");
    Keys("F1");
    const std::string text = Shows("FieldValueDescription").text;
    // The {c0}{f0} tags stand between caption and value in the description's source text, so the
    // searched string has to contain them.
    EXPECT_NE(text.find("Current value: {c0}{f0}Diesel"), std::string::npos) << text;
    EXPECT_NE(text.find("Data type: {c0}{f0}Text"), std::string::npos) << text;
    EXPECT_TRUE(Shows("Button2").visible);
    EXPECT_TRUE(Shows("Button4").visible);
    Keys("F1 F5");

    Open(QVRF_StartFlowRate);
    Keys("F1");
    const std::string number = Shows("FieldValueDescription").text;
    EXPECT_NE(number.find("Minimum value"), std::string::npos) << number;
    // Tells the two kinds of description apart: a number is described by its smallest value, and
    // the caption for a length must not appear.
    EXPECT_EQ(number.find("Minimum length"), std::string::npos) << number;
    // Neither letters nor symbols in a number.
    EXPECT_FALSE(Shows("Button2").visible);
    EXPECT_FALSE(Shows("Line4").visible);
    EXPECT_FALSE(Shows("Button4").visible);
    EXPECT_FALSE(Shows("Line6").visible);
}

TEST_F(FieldEditing, AValueThatIsAnErrorTextStartsTheEditorEmpty)
{
    // Puts an error text in the GUI's copy in place of a value. The editor must start blank, or
    // the operator would be editing the message and could write it back with Ok.
    global->GetQVRField(QVRF_ProductName)->OnSetFieldValue(EwGetVariantOfString(QVRStringsError) + u" 50");
    FieldEditScreen* editor = Open(QVRF_ProductName);
    EXPECT_EQ(EditorText(editor), "");
}

TEST_F(FieldEditing, TheInformationTextIsShownAboveTheValue)
{
    Open(QVRF_ProductName, -1, "Shown above");
    EXPECT_EQ(Shows("InfoMessage").text, "Shown above");
}

// ---- Entry and Ok ----

TEST_F(FieldEditing, MultiTapOnATextFieldCommitsAndOkWritesIt)
{
    FieldEditScreen* editor = Open(QVRF_ProductName);
    // Three presses in quick succession stop at b. The character stays transient, still open to a
    // further press, until the pause below commits it.
    Keys("2 2 2");
    EXPECT_EQ(editor->FieldValue.TransientChar, u'b');
    Keys("wait:1000");
    EXPECT_EQ(editor->FieldValue.TransientChar, 0);
    // The view shows the line feed that marks the end of the text, which EditorText leaves out.
    // The record read after Ok holds "b" without it.
    EXPECT_EQ(Shows("Text").text, "b\n");
    Keys("Ok");
    EXPECT_EQ(Record(QVRF_ProductName), "b");
    EXPECT_EQ(TopScreen(), home);
}

TEST_F(FieldEditing, ATwelveHourTimeIsEnteredWithItsDayHalf)
{
    ASSERT_EQ(Write(QVRF_TimeFormat, "1"), 0);
    FieldEditScreen* editor = Open(QVRF_Time);
    ASSERT_TRUE(editor->Arrow.OnGetVisible());
    // Four digits are enough: the editor supplies the colon and starts with AM. Up then changes
    // the day half without touching the digits.
    Keys("1 0 3 0 wait:1000");
    EXPECT_EQ(EditorText(editor), "10:30 AM");
    Keys("Up");
    EXPECT_EQ(EditorText(editor), "10:30 PM");
    // Position 5 is just behind the five characters of "10:30". Right must not move the caret on
    // into the day half, which is changed with the arrow and not typed.
    EXPECT_EQ(editor->FieldValue.caretIndex, 5);
    Keys("Right");
    EXPECT_EQ(editor->FieldValue.caretIndex, 5);
    Keys("Ok");
    // rfind with position 0 is a prefix test. The hour and minute must lead the stored text and PM
    // must occur in it, while whatever stands between them is left open.
    EXPECT_EQ(Record(QVRF_Time).rfind("10:30", 0), 0u) << Record(QVRF_Time);
    EXPECT_NE(Record(QVRF_Time).find("PM"), std::string::npos) << Record(QVRF_Time);
}

TEST_F(FieldEditing, LineFeedsNeverReachTheSetter)
{
    FieldEditScreen* editor = Open(QVRF_ProductName);
    // The line feed is put inside the value and not at its end, so dropping a trailing marker
    // would not be enough: "ab", line feed, "cd" has to be stored as "abcd".
    Enter(editor, "ab\ncd");
    Keys("Ok");
    EXPECT_EQ(Record(QVRF_ProductName), "abcd");
}

TEST_F(FieldEditing, ARefusedValueKeepsTheScreenTheTextAndTheErrorLine)
{
    const std::string before = Record(QVRF_PercentTax);
    FieldEditScreen* editor = Open(QVRF_PercentTax);
    Enter(editor, "5000");
    Keys("Ok");
    // 63 is the number of the percent tax field, so this checks that the same editor is still on
    // top and not merely some editor.
    EXPECT_EQ(TopScreen(), "FieldEditScreen 63");
    EXPECT_EQ(EditorText(editor), "5000");
    // The line is built from three parts: the common prefix, the register's text for error 113 and
    // the hint to press Info. The information line makes way for it, as the next check shows.
    EXPECT_EQ(ErrorLine(), Utf8(QVRStringsErrorSetting) + Utf8(global->GetErrorStr(113)) + Utf8(QVRStringsPressInfo));
    EXPECT_FALSE(Shows("InfoMessage").visible);
    EXPECT_EQ(Record(QVRF_PercentTax), before);
}

TEST_F(FieldEditing, APresetRefusedWith115ClosesBehindThePresetWarning)
{
    // No kind of preset allowed: the smart preset has no field to go to.
    for (int32_t allowed : {QVRF_GrossPresetsAllowed, QVRF_NetPresetsAllowed, QVRF_WeightPresetsAllowed})
        ASSERT_EQ(SetRecord(uint16_t(allowed), "1"), 0);
    FieldEditScreen* editor = Open(QVRF_SmartPreset);
    Enter(editor, "100");
    Keys("Ok");
    // Behind a confirmation the number is its command, not a field. The stack check that follows
    // shows that the editor is not left beneath the warning, which would bring the operator back
    // to it.
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 54");
    EXPECT_EQ(Stack(), (std::vector<std::string>{home, "ConfirmationScreen"}));
}

TEST_F(FieldEditing, OkOnTheSymbolKeyboardEntersASymbolAndWritesNothing)
{
    ASSERT_EQ(Write(QVRF_ProductName, "Diesel"), 0);
    FieldEditScreen* editor = Open(QVRF_ProductName);
    Keys("F2");
    // Ok goes to whatever has the focus, so the test first makes sure that F2 moved it to the
    // keyboard. With the focus on the value, Ok would write the field and close the editor.
    ASSERT_EQ(editor->OnGetFocus(), &editor->VirtualKeyboard);
    Keys("Ok wait:200");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 11");
    EXPECT_EQ(Record(QVRF_ProductName), "Diesel");
    EXPECT_NE(EditorText(editor), "Diesel");
}

// ---- Write routing: each value reaches the element the page edits, ----
// ---- whatever a render selected since the editor opened              ----

TEST_F(FieldEditing, LinearisationColumnsGoToThePointBeingEdited)
{
    // The two points get values of opposite sign, so a write or a read that hits the wrong point
    // shows up in the checks.
    for (const char* point : {"3", "0"}) {
        ASSERT_EQ(SetRecord(QVRF_LinearPoint, point), 0);
        ASSERT_EQ(SetRecord(QVRF_LinearizationError, std::string(point) == "3" ? "0.5" : "-0.5"), 0);
    }
    // The point being edited is held by the device as well as in the GUI's copy of the field. Both
    // are set, as neither follows from the register's own selection.
    device->EditLinearizationPt = 3;
    global->GetQVRField(QVRF_LinearPoint)->OnSetFieldValue(u"3");
    FieldEditScreen* editor = Open(QVRF_LinearizationError);
    EXPECT_EQ(Number(EditorText(editor)), 0.5);
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "0"), 0);  // a render of point 0
    Enter(editor, "1.25");
    Keys("Ok");
    // Ok has to select point 3 again before it writes. Without that, 1.25 would land in point 0,
    // selected while the editor was open, and the next check would not find -0.5 there.
    EXPECT_EQ(Number(Entry(QVRF_LinearPoint, 3, QVRF_LinearizationError)), 1.25);
    EXPECT_EQ(Number(Entry(QVRF_LinearPoint, 0, QVRF_LinearizationError)), -0.5);
    EXPECT_EQ(TopScreen(), home);
}

TEST_F(FieldEditing, ALinearisationFlowRateAsksForTheErrorAndAZeroFlowRateWritesAZeroError)
{
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "5"), 0);
    // An error other than zero is stored first, so the zero expected at the end can be told from a
    // point that never had an error.
    ASSERT_EQ(SetRecord(QVRF_LinearizationError, "1.5"), 0);
    device->EditLinearizationPt = 5;
    global->GetQVRField(QVRF_LinearPoint)->OnSetFieldValue(u"5");
    FieldEditScreen* editor = Open(QVRF_LinearizationFlowRate);
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "0"), 0);
    Enter(editor, "0.5");
    Keys("Ok");
    EXPECT_EQ(Number(Entry(QVRF_LinearPoint, 5, QVRF_LinearizationFlowRate)), 0.5);
    // Field 53 is the error of the same point. Its editor takes the place of the flow rate's, so
    // the stack holds the ready screen and one editor.
    EXPECT_EQ(TopScreen(), "FieldEditScreen 53");
    EXPECT_EQ(Stack().size(), 2u) << "the flow rate's editor gave way to the error's";
    Keys("F5");

    editor = Open(QVRF_LinearizationFlowRate);
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "0"), 0);
    // A flow rate of 0 opens no second editor: Ok writes the error of point 5 as 0 along with it
    // and goes back to the ready screen.
    Enter(editor, "0");
    Keys("Ok");
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Number(Entry(QVRF_LinearPoint, 5, QVRF_LinearizationError)), 0);
}

TEST_F(FieldEditing, TheProverQuantityRunAsksPointAndFlowRateAndWritesThemTogether)
{
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "6"), 0);
    ASSERT_EQ(SetRecord(QVRF_LinearizationFlowRate, "10"), 0);
    {
        // The meter measured 100 units of the run.
        std::lock_guard lock(DBmutex);
        // The calibration data are shared under DBmutex. The block ends the lock right after the
        // assignment, so the mutex is free again before the editor runs.
        CalibrationDataRO.meterQty = 100.0;
    }
    // Marks the run. While it is set, Ok on the quantity keeps the value and asks for the point,
    // and Ok on the flow rate writes all three values.
    device->EditLinearizationProverQty = true;
    FieldEditScreen* editor = Open(QVRF_LinearProverQty);
    Enter(editor, "150");  // an error of a third: no prover measured that
    Keys("Ok");
    EXPECT_EQ(ErrorLine(), Utf8(QVRStringsErrorSetting) + Utf8(QVRStringsLinearProverQtyErr));
    Enter(editor, "100");
    Keys("Ok");
    // The quantity is parked in the device and not written yet. It reaches the register with the
    // point and the flow rate, in the run's last step.
    EXPECT_EQ(Utf8(device->TempLinearProverQty), "100");
    EXPECT_EQ(TopScreen(), "FieldListScreen 51");
    // The open list has an event catcher above it on the stack. TopScreen looks through it and
    // names the list, while Stack shows both.
    EXPECT_EQ(Stack(), (std::vector<std::string>{home, "FieldListScreen", "EventCatcher"}));
    // Stands in for picking a point from the list: the list is closed here, and the test sets the
    // chosen point in the device itself.
    global->PopAllModalDialogs();

    // The point's editor keeps the point; the flow rate's Ok writes the
    // point, the flow rate and the quantity, and the run is over.
    device->TempLinearPointNum = u"6";
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "0"), 0);
    editor = Open(QVRF_LinearizationFlowRate);
    Enter(editor, "42.5");
    Keys("Ok");
    EXPECT_EQ(Number(Entry(QVRF_LinearPoint, 6, QVRF_LinearizationFlowRate)), 42.5);
    EXPECT_FALSE(device->EditLinearizationProverQty);
    EXPECT_EQ(TopScreen(), home);
}

// The run's last step: a write the register refuses (here the prover
// quantity, the meter having measured another quantity since it was
// entered) is shown and keeps the flow rate's editor; nothing reports the
// point done.
TEST_F(FieldEditing, TheProverQuantityRunsLastStepShowsARefusalAndStaysOpen)
{
    ASSERT_EQ(SetRecord(QVRF_LinearPoint, "6"), 0);
    ASSERT_EQ(SetRecord(QVRF_LinearizationFlowRate, "10"), 0);
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.meterQty = 100.0;
    }
    device->EditLinearizationProverQty = true;
    device->TempLinearPointNum = u"6";
    // The quantity is put in the device directly, past the check its own editor would make.
    // Against 100 measured, 150 is an error of (150 - 100) / 150, a third, so the refusal comes in
    // the last step.
    device->TempLinearProverQty = u"150";
    FieldEditScreen* editor = Open(QVRF_LinearizationFlowRate);
    Enter(editor, "42.5");
    Keys("Ok");
    // Checks the common prefix alone, since the reason that follows it is the register's to word.
    EXPECT_EQ(ErrorLine().rfind(Utf8(QVRStringsErrorSetting), 0), 0u) << ErrorLine();
    EXPECT_EQ(TopScreen(), "FieldEditScreen 52");
    EXPECT_TRUE(device->EditLinearizationProverQty) << "the run is not over";
}

TEST_F(FieldEditing, CancellingTheProverQuantityEndsTheRun)
{
    device->EditLinearizationProverQty = true;
    Open(QVRF_LinearProverQty);
    Keys("F5");
    // The flag must not outlive the cancelled run: an ordinary edit of a flow rate would otherwise
    // be taken for the run's last step and write a leftover quantity.
    EXPECT_FALSE(device->EditLinearizationProverQty);
    EXPECT_EQ(TopScreen(), home);
}

// The sensor board with input 2 serving the water sensor, each trigger with
// a threshold of its own.
class SensorBoardEditing : public FieldEditing {
protected:
    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        for (int port : {0, 2}) {
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(port)), 0);
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
            // Port 0 gets 1 and port 2 gets 3, so the two ports can be told apart by this value
            // alone.
            ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortValueAt4mA, std::to_string(port + 1)), 0);
            for (int t = 0; t < 4; ++t) {
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerIX, std::to_string(t)), 0);
                // The value encodes its place: port 0 holds 1 to 4 and port 2 holds 21 to 24.
                // Reading 21 therefore means port 2, trigger 0. The port has to be selected before
                // the trigger, as the triggers are counted within a port.
                ASSERT_EQ(SetRecord(QVRF_SDXAnalogTriggerThreshold, std::to_string(10 * port + t + 1)), 0);
            }
        }
        // The loops end on port 2 and trigger 3. Clearing the selections keeps the tests from
        // starting on the seeding's leftovers.
        RigRecords::ResetSelections();
    }
    // Needs two selections, the port here and the trigger in Entry, and leaves both in place. Each
    // call selects the two again, so the order of the checks does not matter.
    static double Threshold(int port, int trigger)
    {
        EXPECT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(port)), 0);
        return Number(Entry(QVRF_SDXAnalogTriggerIX, trigger, QVRF_SDXAnalogTriggerThreshold));
    }
};

TEST_F(SensorBoardEditing, TheSensorThresholdGoesToTheTriggerBeingEditedAndAsksItsAction)
{
    AttachBoard();
    // AttachBoard's own fatal assertions end that function alone. This check carries the stop over
    // to the test before the simulator is used.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("sensor on"), "ok");
    device->OnSetCurrentSDXAnalogInput(u"2");
    device->OnSetCurrentAnalogTriggerIndex(u"2");
    FieldEditScreen* editor = Open(QVRF_SDXAnalogTriggerThreshold);
    global->ReadSXBAnalogTriggerParams(u"0");  // a render of trigger 0
    Enter(editor, "55");
    Keys("Ok");
    EXPECT_EQ(Threshold(2, 2), 55);
    // 21 and 3 are the seeded values of the same port's other trigger and of the other port's same
    // trigger. Checking both shows that neither half of the selection was lost in the write.
    EXPECT_EQ(Threshold(2, 0), 21);
    EXPECT_EQ(Threshold(0, 2), 3);
    EXPECT_EQ(TopScreen(), "FieldListScreen 336");
}

TEST_F(SensorBoardEditing, ASensorPortSettingGoesToThePortBeingEdited)
{
    device->OnSetCurrentSDXAnalogInput(u"2");
    FieldEditScreen* editor = Open(QVRF_SDXAnalogPortValueAt4mA);
    // Moves the register to port 0 while the editor is open for port 2. The 7 must replace the 3
    // of port 2 and leave the 1 of port 0 alone.
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "0"), 0);
    Enter(editor, "7");
    Keys("Ok");
    EXPECT_EQ(Number(Entry(QVRF_SDXAnalogPortIX, 2, QVRF_SDXAnalogPortValueAt4mA)), 7);
    EXPECT_EQ(Number(Entry(QVRF_SDXAnalogPortIX, 0, QVRF_SDXAnalogPortValueAt4mA)), 1);
}

// Three tanks of 1000 units holding 100, 200 and 900.
class TankEditing : public FieldEditing {
protected:
    void PrepareRecords() override
    {
        ASSERT_EQ(SetRecord(QVRF_NumberOfTanks, "3"), 0);
        for (int t = 0; t < 3; ++t) {
            ASSERT_EQ(SetRecord(QVRF_TankIndex, std::to_string(t)), 0);
            ASSERT_EQ(SetRecord(QVRF_TankCapacity, "1000"), 0);
            ASSERT_EQ(SetRecord(QVRF_TankInventory, t == 2 ? "900" : std::to_string(100 * (t + 1))), 0);
        }
        RigRecords::ResetSelections();
    }
    static double Tank(int tank, uint16_t field) { return Number(Entry(QVRF_TankIndex, tank, field)); }
    void SetUp() override
    {
        FieldEditing::SetUp();
        // Tank 2 is the one the page shows. It is set after the base SetUp, which brings up the
        // rig the device belongs to.
        device->OnSetCurrentTankIndex(u"2");
    }
};

struct TankCase {
    const char* name;
    int32_t field;
    const char* entry;
    // The record read back afterwards. It differs from the edited field for the two GUI fields,
    // whose entries are worked into the tank's inventory.
    uint16_t stored;
    double tank2;
};

class TankWrites : public TankEditing, public ::testing::WithParamInterface<TankCase> { };

TEST_P(TankWrites, ATankValueGoesToTheTankThePageShows)
{
    const TankCase& c = GetParam();
    // Read before the editor opens, to compare with later. The read also leaves the register on
    // tank 0, so the selection is already off the tank the page shows.
    const double tank0 = Tank(0, c.stored);
    FieldEditScreen* editor = Open(c.field);
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);  // a render of tank 0
    Enter(editor, c.entry);
    Keys("Ok");
    EXPECT_EQ(Tank(2, c.stored), c.tank2);
    EXPECT_EQ(Tank(0, c.stored), tank0);
    EXPECT_EQ(TopScreen(), home);
}

// The numbers follow from tank 2's 900 of 1000 units. Adding 500 would make 1400 and is cut to the
// capacity of 1000, while a new inventory of 250 replaces the 900 outright.
const TankCase kTankCases[] = {
    {"Capacity", QVRF_TankCapacity, "5000", QVRF_TankCapacity, 5000},
    {"AddedInventoryIsCappedAtTheCapacity", GUIF_AddToInventoryLevel, "500", QVRF_TankInventory, 1000},
    {"NewInventory", GUIF_SetNewInventoryLevel, "250", QVRF_TankInventory, 250},
};
INSTANTIATE_TEST_SUITE_P(FieldEditScreen, TankWrites, ::testing::ValuesIn(kTankCases),
                         [](const ::testing::TestParamInfo<TankCase>& i) { return std::string(i.param.name); });

TEST_F(FieldEditing, TriggerThresholdsGoToTheTriggerBeingEditedAndAskTheirAction)
{
    struct Trigger {
        int32_t threshold;
        uint16_t index;
        // The two kinds of trigger differ in the setter that chooses the one being edited. A
        // pointer to the member function lets one loop body serve both.
        void (Application::DeviceClass::*select)(const XString&);
        const char* next;
    };
    for (const Trigger& t :
         {Trigger{QVRF_AnalogTriggerThreshold, QVRF_AnalogTriggerIX,
                  &Application::DeviceClass::OnSetCurrentAnalogTriggerIndex, "FieldListScreen 313"},
          Trigger{QVRF_InventoryTriggerThreshold, QVRF_InventoryTriggerIX,
                  &Application::DeviceClass::OnSetCurrentInventoryTriggerIndex, "FieldListScreen 397"}}) {
        // The I/O board's port serves the water sensor (thresholds 0-100).
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
        // Trigger 0's threshold is not seeded here, so whatever it holds is kept as text and must
        // come back unchanged.
        const std::string first = Entry(t.index, 0, uint16_t(t.threshold));
        (device->*t.select)(u"3");
        FieldEditScreen* editor = Open(t.threshold);
        ASSERT_EQ(SetRecord(t.index, "0"), 0);
        Enter(editor, "42");
        Keys("Ok");
        EXPECT_EQ(Number(Entry(t.index, 3, uint16_t(t.threshold))), 42) << t.threshold;
        EXPECT_EQ(Entry(t.index, 0, uint16_t(t.threshold)), first) << t.threshold;
        EXPECT_EQ(TopScreen(), t.next);
        // Closes the action list that followed the write, so the second round opens its editor
        // over the ready screen again.
        global->PopAllModalDialogs();
        harness->RunPasses(2);
    }
}

TEST_F(FieldEditing, APortTimeOutGoesToThePortBeingEdited)
{
    // Kept before the edit, as port 1 must come through unchanged even though it is the port
    // selected when Ok is pressed.
    const std::string port1 = Entry(QVRF_PortNumber, 1, QVRF_Timeout);
    device->OnSetCurrentPortNumber(u"3");
    FieldEditScreen* editor = Open(QVRF_Timeout);
    ASSERT_EQ(SetRecord(QVRF_PortNumber, "1"), 0);
    Enter(editor, "1234");
    Keys("Ok");
    EXPECT_EQ(Entry(QVRF_PortNumber, 3, QVRF_Timeout), "1234");
    EXPECT_EQ(Entry(QVRF_PortNumber, 1, QVRF_Timeout), port1);
}

TEST_F(FieldEditing, ALogSettingGoesToTheLogBeingEdited)
{
    const std::string log0 = Entry(QVRF_LogIX, 0, QVRF_LogRetain);
    // Set as a plain number, unlike the tank, port and trigger choices, which go through setters
    // that take text.
    device->CurrentLogIndex = 2;
    FieldEditScreen* editor = Open(QVRF_LogRetain);
    ASSERT_EQ(SetRecord(QVRF_LogIX, "0"), 0);
    Enter(editor, "30");
    Keys("Ok");
    EXPECT_EQ(Entry(QVRF_LogIX, 2, QVRF_LogRetain), "30");
    EXPECT_EQ(Entry(QVRF_LogIX, 0, QVRF_LogRetain), log0);
}

TEST_F(FieldEditing, TheLoggingStartIsAskedDateThenTimeAndWrittenJoined)
{
    // With the 24-hour format, 13:45:00 is a valid entry without a day half.
    ASSERT_EQ(Write(QVRF_TimeFormat, "0"), 0);
    device->CurrentLogIndex = 2;
    FieldEditScreen* editor = Open(GUIF_LoggingStartDate);
    Enter(editor, "06/15/24");
    Keys("Ok");
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32790");
    EXPECT_EQ(Stack().size(), 2u);
    editor = EwCastObject<FieldEditScreen>(Top());
    // The selection is moved between the two editors, so the second Ok has to find log 2 again by
    // itself before it writes.
    ASSERT_EQ(SetRecord(QVRF_LogIX, "0"), 0);
    Enter(editor, "13:45:00");
    Keys("Ok");
    EXPECT_EQ(Shown(GUIF_LoggingStartTime), "13:45:00");
    // The date from the first editor and the time from the second are stored as one value with a
    // blank between them. Log 2 was the one being edited, and the list that follows opens after
    // this write.
    EXPECT_EQ(Entry(QVRF_LogIX, 2, QVRF_LogStartTime), "06/15/24 13:45:00");
    EXPECT_EQ(TopScreen(), "FieldListScreen 32788");
}

TEST_F(FieldEditing, TheWirelessPasswordIsKeptAndReported)
{
    FieldEditScreen* editor = Open(GUIF_WirelessPassword);
    EXPECT_TRUE(editor->FieldValue.IsPassword);
    // Sets the characters without the masks: what is kept on Ok comes from Password and not from
    // the visible string.
    editor->FieldValue.Password = u"s3cret";
    Keys("Ok");
    EXPECT_EQ(Shown(GUIF_WirelessPassword), "s3cret");
    // The status tells whoever asked for the password how it ended: 3 after Ok, and 2 after F5
    // further down.
    EXPECT_EQ(device->WirelessPasswordStatus, 3);
    Open(GUIF_WirelessPassword);
    Keys("F5");
    EXPECT_EQ(device->WirelessPasswordStatus, 2);
}

TEST_F(FieldEditing, AMACAddressThatIsNotOneIsRefused)
{
    FieldEditScreen* editor = Open(GUIF_WirelessDevMAC);
    // Five pairs of digits, where a MAC address has six. The editor must stay open with the reason
    // and not pass the address on.
    Enter(editor, "00:11:22:33:44");
    Keys("Ok");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 32803");
    EXPECT_EQ(ErrorLine(), Utf8(QVRStringsErrorSetting) + Utf8(QVRStringsInvalidMACAddr));
}

// ---- Delivery prompts ----

class PromptEditing : public FieldEditing {
protected:
    // Start prompt 1 and end prompt 3 named, the others blank.
    void PrepareRecords() override
    {
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, std::to_string(i)), 0);
            ASSERT_EQ(SetRecord(QVRF_DeliveryPromptName, i == 1 ? "Order" : ""), 0);
            // One index field serves both kinds of prompt, but there are six start prompts and
            // four end prompts, so the end names stop at index 3.
            if (i < 4) {
                ASSERT_EQ(SetRecord(QVRF_EndDeliveryPromptName, i == 3 ? "Odometer" : ""), 0);
            }
        }
        RigRecords::ResetSelections();
    }
};

TEST_F(PromptEditing, TheCustomerNumberLeadsToTheStartPromptsWhoseAnswerGoesToThePromptAsked)
{
    FieldEditScreen* editor = Open(QVRF_CustomerID);
    Enter(editor, "77");
    Keys("Ok");
    // Field 420 is the delivery prompt. Prompt 0 has no name and is skipped, so the first question
    // is prompt 1, and its name "Order" appears in the title.
    ASSERT_EQ(TopScreen(), "FieldEditScreen 420");
    EXPECT_EQ(Title(), "Enter Order:");
    editor = EwCastObject<FieldEditScreen>(Top());
    EXPECT_EQ(EditorText(editor), "");
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "0"), 0);  // a render of prompt 0
    Enter(editor, "A-7");
    Keys("Ok");
    EXPECT_EQ(Entry(QVRF_DeliveryPromptIX, 1, QVRF_DeliveryPrompt), "A-7");
    EXPECT_EQ(Entry(QVRF_DeliveryPromptIX, 0, QVRF_DeliveryPrompt), "");
    // Prompts 2 to 5 are blank, so after this answer no further prompt may be asked.
    EXPECT_NE(TopScreen(), "FieldEditScreen 420");
}

TEST_F(PromptEditing, TheLastEndPromptEndsTheDelivery)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    // The board link is up, as its polling reports it.
    QVP02IOInstalled = true;
    // Adds the active bit with an OR, which leaves the other bits of the state word as they are.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_DELIVERY_ACTIVE; });
    device->OnSetEndDeliveryPromptIndex(0);
    // Starting at 0, the search passes the blank end prompts 0 to 2 and stops at 3. Its name is
    // the one the editor shows, and its record takes the answer.
    ASSERT_EQ(Utf8(global->GetNextEndDeliveryPrompt()), "Odometer");
    FieldEditScreen* editor = Open(QVRF_EndDeliveryPrompt);
    EXPECT_EQ(Title(), "Enter Odometer:");
    // Counts the output commands the simulator has logged so far. The check below wants a newer
    // one, so an earlier command with the same setting cannot satisfy it.
    const size_t valvesBefore = board->select(R"jq(select(.request == "set_digital_outputs") | .setting)jq").size();
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "0"), 0);
    Enter(editor, "12345");
    Keys("Ok");
    EXPECT_EQ(Entry(QVRF_DeliveryPromptIX, 3, QVRF_EndDeliveryPrompt), "12345");
    uint32_t state = 0;
    // The helper is used for reading here: the function passed in copies the state word out and
    // changes nothing.
    SetBoardWords([&](IOBoardDataRWStructure& w) { state = w.registerState; });
    EXPECT_NE(state & REG_END_REQUEST, 0u) << std::hex << state;
    // The end closes the valves on the I/O board.
    const std::string valves = R"jq(select(.request == "set_digital_outputs") | .setting)jq";
    // The command reaches the simulator's log on its own time, so the test polls for it. Both
    // halves are needed: a command sent since the count was taken, and 0 as the latest setting.
    EXPECT_TRUE(qvtest::wait_until([&] {
        const std::vector<std::string> sent = board->select(valves);
        return sent.size() > valvesBefore && sent.back() == "0";
    }));
    // The editor goes; for the delivery still open the ready screen opens
    // the two delivery screens over itself.
    EXPECT_EQ(TopScreen(), "FullDelivery");
}

TEST_F(PromptEditing, AnEndTheRegisterRefusesIsShownOnTheErrorScreen)
{
    // No board link: the register cannot end the delivery.
    device->OnSetEndDeliveryPromptIndex(0);
    ASSERT_EQ(Utf8(global->GetNextEndDeliveryPrompt()), "Odometer");
    FieldEditScreen* editor = Open(QVRF_EndDeliveryPrompt);
    Enter(editor, "12345");
    Keys("Ok");
    // Fatal, because the title read next would otherwise belong to another screen. The stack check
    // after it shows that the error screen took the editor's place.
    ASSERT_EQ(TopScreen(), "ErrorScreen");
    EXPECT_EQ(Shows("Title").text, Utf8(QVRStringsDeliveryEndError));
    EXPECT_EQ(Stack(), (std::vector<std::string>{home, "ErrorScreen"}));
}

// ---- The seal ----

TEST_F(FieldEditing, WithTheSealClosedLegallyRelevantFieldsAreRefused)
{
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    const std::string writes = R"jq(select(.request == "set_field") | .field)jq";
    ASSERT_EQ(Write(QVRF_kFactor, "1500"), 0);
    SecurityLevel(1);
    const std::string kFactor = Record(QVRF_kFactor);
    const std::string shutdown = Record(QVRF_SmartPumpShutdownValue);
    // Taken after the set-up has done its own writes, so the later comparison covers the refused
    // edits alone.
    const size_t asked = board->select(writes).size();
    for (int32_t field : {QVRF_kFactor, QVRF_SmartPumpShutdownValue}) {
        FieldEditScreen* editor = Open(field);
        Enter(editor, "50");
        Keys("Ok");
        EXPECT_EQ(TopScreen(), "FieldEditScreen " + std::to_string(field));
        // Both fields are refused with error 35 while sealed. The editor stays open with the
        // reason, so F5 is needed before the next field can be tried.
        EXPECT_EQ(ErrorLine(),
                  Utf8(QVRStringsErrorSetting) + Utf8(global->GetErrorStr(35)) + Utf8(QVRStringsPressInfo));
        Keys("F5");
    }
    EXPECT_EQ(Record(QVRF_kFactor), kFactor);
    EXPECT_EQ(Record(QVRF_SmartPumpShutdownValue), shutdown);
    // An unchanged count shows that the refusal came before anything was sent to the board, not
    // merely that the record kept its value.
    EXPECT_EQ(board->select(writes).size(), asked);

    // The seal open: the K-factor is written and audited, the factory's
    // setting still refused.
    audit_log_startup();
    SecurityLevel(3);
    FieldEditScreen* editor = Open(QVRF_kFactor);
    Enter(editor, "1234");
    Keys("Ok");
    // The editor goes; the main menu the ready screen opened for calibration
    // mode is on top.
    EXPECT_EQ(TopScreen(), "MenuScreen");
    EXPECT_EQ(Number(Record(QVRF_kFactor)), 1234);
    // The log is shut down before its file is read, so the entry has to be in the file by then.
    audit_log_shutdown();
    const std::string audit = qvtest::read_file(records->at("/root/Audit_Log/Audit_Log.log"));
    EXPECT_NE(audit.find("1234"), std::string::npos) << audit;
    editor = Open(QVRF_SmartPumpShutdownValue);
    Enter(editor, "50");
    Keys("Ok");
    EXPECT_EQ(TopScreen(), "FieldEditScreen " + std::to_string(QVRF_SmartPumpShutdownValue));
    // Opening the seal is not enough for this field: its record still holds the value read at the
    // start.
    EXPECT_EQ(Record(QVRF_SmartPumpShutdownValue), shutdown);
}

TEST_F(FieldEditing, AnEditorOpenedWithTheSealOpenClosesAsTheSealCloses)
{
    // Calibration mode: the ready screen opens the main menu, and the editor
    // opens over it.
    SecurityLevel(3);
    ASSERT_EQ(TopScreen(), "MenuScreen");
    // This editor is opened with the seal open and the next one with it closed. Each must go when
    // the level changes, so that no entry is confirmed under another seal state than the one it
    // began in.
    Open(QVRF_kFactor);
    SecurityLevel(1);
    EXPECT_EQ(TopScreen(), "MenuScreen");
    // Opened sealed, it closes as the seal opens.
    (void)global->PopAllModalDialogs();
    harness->RunPasses(2);
    ASSERT_EQ(TopScreen(), home);
    Open(QVRF_ProductName);
    SecurityLevel(3);
    // The editor goes; back on top in calibration mode, the ready screen
    // opens the main menu.
    EXPECT_EQ(TopScreen(), "MenuScreen");
}

// ---- The keys of the register's own users ----

TEST_F(FieldEditing, TheUserKeyClosesTheRightKeyAndClearsAWrongOne)
{
    // The percent sign is deliberate: it opens a conversion in printf-style formats and is written
    // twice there to stand for itself. A key passed through such a format without care would no
    // longer match, and the checks below look for both spellings.
    ASSERT_EQ(SetRecord(QVRF_UserSetKey, "12%4"), 0);
    FieldEditScreen* editor = Open(GUIF_UserKeyPassword);
    EXPECT_TRUE(editor->FieldValue.IsPassword);
    editor->FieldValue.Password = u"1234";
    Keys("Ok");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 32769");
    EXPECT_EQ(ErrorLine(), Utf8(QVRStringsInvalidEntry));
    // A wrong key clears the masks, the characters behind them and the GUI's copy. If one were
    // left, the next attempt would start with old characters.
    EXPECT_EQ(EditorText(editor), "");
    EXPECT_EQ(Utf8(editor->FieldValue.Password), "");
    EXPECT_EQ(Shown(GUIF_UserKeyPassword), "");
    // The key is never shown in the user key's own field.
    EXPECT_NE(Shown(QVRF_UserKey), "12%4");
    EXPECT_NE(Shown(QVRF_UserKey), "12%%4");

    // Typed as the operator types it: digits on the keypad, the percent sign
    // from the symbol keyboard (its fifth key).
    Keys("1 wait:1100 2 wait:1100 F2 Right Right Right Right Ok wait:200 F2 4 wait:1100");
    ASSERT_EQ(EditorText(editor).size(), 4u) << "four masks";
    Keys("Ok");
    EXPECT_EQ(TopScreen(), home) << ErrorLine();
}

TEST_F(FieldEditing, CancellingTheUserKeyIsReported)
{
    Open(GUIF_UserKeyPassword);
    Keys("F5");
    EXPECT_TRUE(device->PasswordCancelled);
    EXPECT_EQ(TopScreen(), home);
}

TEST_F(FieldEditing, TheMaintenanceKeyAcknowledgesAdPShutdownKeepingTheRegistersBits)
{
    ASSERT_EQ(SetRecord(QVRF_MaintenanceKey, "4321"), 0);
    // Written straight to the record. The refresh that follows brings the GUI's own copy up to
    // date, from which the editor sees that a shutdown is waiting.
    ASSERT_EQ(SetRecord(QVRF_UIState, std::to_string(0x40000 | 0x1)), 0);
    (void)global->RefreshCopy(QVRF_UIState);
    FieldEditScreen* editor = Open(GUIF_MaintenanceKeyPassword);
    EXPECT_EQ(Title(), Utf8(QVRStringsdPEnterMaintenanceKey));
    EXPECT_EQ(Views::DescribeColor(Shows("FieldLabel").color), "#FF0000FF");
    EXPECT_TRUE(Shows("Value1").visible) << "the panel of the shutdown";
    // The register sets a bit of its own meanwhile.
    ASSERT_EQ(SetRecord(QVRF_UIState, std::to_string(0x40000 | 0x100 | 0x1)), 0);
    Enter(editor, "1111");
    Keys("Ok");
    EXPECT_EQ(ErrorLine(), Utf8(QVRStringsInvalidEntry));
    // The wrong key changes nothing: bit 0x1, the waiting shutdown, is still set beside the
    // register's two bits.
    EXPECT_EQ(Record(QVRF_UIState), std::to_string(0x40000 | 0x100 | 0x1));
    Enter(editor, "4321");
    Keys("Ok");
    // Acknowledging turns 0x1 into 0x2 and touches nothing else: 262401 becomes 262402. Had the
    // editor written back its copy from before bit 0x100 was set, that bit would be lost and the
    // record would read 262146.
    EXPECT_EQ(Record(QVRF_UIState), std::to_string(0x40000 | 0x100 | 0x2));
    EXPECT_EQ(TopScreen(), home);
}

// ---- Watches ----

TEST_F(FieldEditing, ADeliveryStartTakesTheEditorBackButNotThePrompts)
{
    Open(QVRF_ProductName);
    DeliveryOpen(true);
    // The editor goes; the ready screen opens the two delivery screens over
    // itself.
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery", "FullDelivery"}));
    DeliveryOpen(false);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(2);
    // These three belong to a delivery or to a shutdown, so the start of a delivery must not take
    // them away as it does the product name's editor.
    for (int32_t field : {GUIF_MaintenanceKeyPassword, QVRF_DeliveryPrompt, QVRF_EndDeliveryPrompt}) {
        Open(field);
        DeliveryOpen(true);
        EXPECT_EQ(TopScreen(), "FieldEditScreen " + std::to_string(field));
        // The editor is cancelled while the delivery is still open, so each round ends with the
        // delivery closed and no prompt left over.
        Keys("F5");
        DeliveryOpen(false);
    }
}

TEST_F(FieldEditing, WhileAdPShutdownWaitsNeitherTheSealNorADeliveryCloseTheEditor)
{
    ASSERT_EQ(SetRecord(QVRF_UIState, "1"), 0);
    (void)global->RefreshCopy(QVRF_UIState);
    // The editor is opened unsealed on purpose: closing the seal below would take it away in
    // normal running. The delivery start is a second reason to close, and the waiting shutdown has
    // to hold off both.
    SecurityLevel(3);
    Open(QVRF_ProductName);
    EXPECT_TRUE(Shows("Value1").visible);
    EXPECT_TRUE(Shows("Value8").visible);
    SecurityLevel(1);
    DeliveryOpen(true);
    EXPECT_EQ(TopScreen(), "FieldEditScreen 11");
    // The panel gives way to the information and to the symbol keyboard.
    Keys("F1");
    EXPECT_FALSE(Shows("Value1").visible);
    Keys("F1");
    EXPECT_TRUE(Shows("Value1").visible);
    Keys("F2");
    EXPECT_FALSE(Shows("Value1").visible);
    Keys("F2");
    EXPECT_TRUE(Shows("Value1").visible);
}

// ---- Soft keys ----

TEST_F(FieldEditing, InfoShowsTheDescriptionsAndCancelWritesNothing)
{
    const std::string before = Record(QVRF_ProductName);
    FieldEditScreen* editor = Open(QVRF_ProductName);
    Keys("F1");
    EXPECT_TRUE(editor->FieldDescription.OnGetVisible());
    // While the information is open the first soft key is labelled as the key that closes it, and
    // the next F1 does so.
    EXPECT_EQ(Shows("Button1").text, Utf8(QVRStringsCloseInfoButton));
    Keys("F1");
    EXPECT_FALSE(editor->FieldDescription.OnGetVisible());
    Enter(editor, "changed");
    Keys("F5");
    EXPECT_EQ(TopScreen(), home);
    EXPECT_EQ(Record(QVRF_ProductName), before);
}

TEST_F(FieldEditing, TheFTPPasswordIsWrittenOnOkOnly)
{
    ASSERT_EQ(SetRecord(QVRF_FTPPassword, "old"), 0);
    FieldEditScreen* editor = Open(QVRF_FTPPassword);
    // Read while the editor is open: neither opening it nor its blank start may disturb the stored
    // password.
    EXPECT_EQ(Record(QVRF_FTPPassword), "old");
    EXPECT_EQ(EditorText(editor), "");
    Keys("F5");
    EXPECT_EQ(Record(QVRF_FTPPassword), "old");
    editor = Open(QVRF_FTPPassword);
    editor->FieldValue.Password = u"new";
    Keys("Ok");
    EXPECT_EQ(Record(QVRF_FTPPassword), "new");
}

// ---- Sequences: the editor that follows one written ----

struct FollowUpCase {
    const char* name;
    int32_t field;
    const char* entry;
    // A GUI copy the sequence decides on, and its text ("" leaves it).
    int32_t decidedBy;
    // Used when decidedBy is 0 or more. With -1 no copy is touched, and the text has no effect.
    const char* decidingValue;
    std::string next;  // "" for the screen below
};

class FollowUps : public FieldEditing, public ::testing::WithParamInterface<FollowUpCase> { };

TEST_P(FollowUps, TheNextEditorTakesThePlaceOfTheOneWritten)
{
    const FollowUpCase& c = GetParam();
    // The time entries of the table are written in 24-hour form, and the port time-out needs a
    // port to belong to, so both are fixed before the editor opens.
    ASSERT_EQ(Write(QVRF_TimeFormat, "0"), 0);
    device->OnSetCurrentPortNumber(u"1");
    if (c.decidedBy >= 0)
        global->GetQVRField(c.decidedBy)->OnSetFieldValue(EwNewStringUtf8(c.decidingValue));
    FieldEditScreen* editor = Open(c.field);
    Enter(editor, c.entry);
    Keys("Ok");
    // gtest evaluates what is streamed after a check only when the check fails. ErrorLine is thus
    // not asked of a following screen that has no such view.
    EXPECT_EQ(TopScreen(), c.next.empty() ? home : c.next) << ErrorLine();
    // One screen means that the ready screen is left alone, two that a single editor stands over
    // it. Three would mean that the next editor was stacked on the one just written.
    EXPECT_EQ(Stack().size(), c.next.empty() ? 1u : 2u);
}

// Where a sequence depends on another field, two rows share the field and the entry and differ in
// the deciding value. A log control of 2 leads on from the end time to the retention, for example,
// and 1 ends there.
const FollowUpCase kFollowUps[] = {
    {"DeviceNameThenItsAddress", GUIF_WirelessDevName, "Scanner", -1, "", "FieldEditScreen 32803"},
    {"EndDateThenEndTime", GUIF_LoggingEndDate, "12/31/24", -1, "", "FieldEditScreen 32792"},
    {"EndTimeThenRetentionWhenTheLogKeepsDays", GUIF_LoggingEndTime, "23:59:30", QVRF_LogControl, "2",
     "FieldEditScreen 32764"},
    {"EndTimeAloneWhenTheLogKeepsNoDays", GUIF_LoggingEndTime, "23:59:30", QVRF_LogControl, "1", ""},
    {"WiFiPortThenTimeOutWhenTheServiceHasOne", QVRF_WiFiPort, "4001", QVRF_ServicePortSettings, "2",
     "FieldEditScreen 32730"},
    {"WiFiPortAloneWhenTheServiceHasNoTimeOut", QVRF_WiFiPort, "4001", QVRF_ServicePortSettings, "4", ""},
    // The port's settings follow its service as the page shows it: the
    // register link's has a time-out and retries, the printer's neither.
    {"TimeOutThenRetriesWhenTheServiceHasThem", QVRF_Timeout, "900", QVRF_Service, "1", "FieldEditScreen 32731"},
    {"TimeOutAloneWhenTheServiceHasNoRetries", QVRF_Timeout, "900", QVRF_Service, "2", ""},
};
INSTANTIATE_TEST_SUITE_P(FieldEditScreen, FollowUps, ::testing::ValuesIn(kFollowUps),
                         [](const ::testing::TestParamInfo<FollowUpCase>& i) { return std::string(i.param.name); });

TEST_F(FieldEditing, TheNumberOfTanksSelectsTheFirstTankAgain)
{
    // Index 5 would point past the end once the register has two tanks, so the selection has to go
    // back to 0 with the write.
    global->GetQVRField(GUIF_TankSelection)->OnSetFieldValue(u"5");
    FieldEditScreen* editor = Open(QVRF_NumberOfTanks);
    Enter(editor, "2");
    Keys("Ok");
    EXPECT_EQ(Record(QVRF_NumberOfTanks), "2");
    EXPECT_EQ(Shown(GUIF_TankSelection), "0");
}

TEST_F(FieldEditing, TheProverQuantityWarnsOfTheKFactorAndIsWritten)
{
    // The meter counted 100 units at a K-factor of 1000; the prover says 200.
    ASSERT_EQ(SetRecord(QVRF_kFactor, "1000"), 0);
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.meterQty = 100.0;
    }
    FieldEditScreen* editor = Open(QVRF_GrossCalibQty);
    Enter(editor, "200");
    Keys("Ok");
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 60");
    EXPECT_EQ(Stack().size(), 2u) << "the warning stays, the editor is gone";
    // The factor is scaled by measured over proven quantity: 1000 * 100 / 200 = 500. The warning
    // is shown although the write has been done, so it informs and does not ask first.
    EXPECT_EQ(Number(Record(QVRF_kFactor)), 500);
}

TEST_F(FieldEditing, CancellingAPortSettingPutsThePortsSettingsBack)
{
    device->OnSetCurrentPortNumber(u"3");
    global->ReadPortParams(u"3");
    // The save has to come after the read, as it keeps what F5 puts back. Port 3's settings are
    // loaded first, then saved, then changed.
    global->SavePortParams();
    const std::string kept = Entry(QVRF_PortNumber, 3, QVRF_Timeout);
    // Goes to port 3 because the Entry call above left that port selected.
    ASSERT_EQ(SetRecord(QVRF_Timeout, "1500"), 0);  // changed on the page
    Open(QVRF_Timeout);
    Keys("F5");
    EXPECT_EQ(Entry(QVRF_PortNumber, 3, QVRF_Timeout), kept);
}

TEST_F(FieldEditing, TheFactoryKeyOfTheDayOpensTheFactoryMode)
{
    FieldEditScreen* editor = Open(74);
    Enter(editor, "wrong");
    Keys("Ok");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 74");
    EXPECT_FALSE(device->FactoryModeEntered);
    char today[32] = {};
    // Asks the register's own function for the key at run time, as the right entry changes with
    // the day and cannot be written into the test.
    TodaysPassword(today);
    Enter(editor, today);
    Keys("Ok");
    EXPECT_TRUE(device->FactoryModeEntered);
    // The entry is wiped from the GUI's copy, so the accepted key does not remain readable in the
    // field.
    EXPECT_EQ(Shown(74), "");
    EXPECT_NE(TopScreen(), "FieldEditScreen 74");
}

TEST_F(FieldEditing, TheMaintenanceKeyOpensAServiceWaitingForIt)
{
    ASSERT_EQ(SetRecord(QVRF_MaintenanceKey, "4321"), 0);
    // Bit 24 marks the service that waits for the key. After the right key the whole word reads 2,
    // so that bit is gone and 0x2 is set, as after an acknowledged shutdown.
    ASSERT_EQ(SetRecord(QVRF_UIState, std::to_string(1u << 24)), 0);
    FieldEditScreen* editor = Open(GUIF_MaintenanceKeyPassword);
    Enter(editor, "4321");
    Keys("Ok");
    EXPECT_EQ(TopScreen(), "FieldListScreen 32736");
    EXPECT_EQ(Record(QVRF_UIState), "2");
}

TEST_F(FieldEditing, TheMaintenanceKeyAskedDuringADeliveryOpensTheDiagnostics)
{
    ASSERT_EQ(SetRecord(QVRF_MaintenanceKey, "4321"), 0);
    device->OnSetDiagFromActiveDelivery(true);
    FieldEditScreen* editor = Open(GUIF_MaintenanceKeyPassword);
    // The timer runs because the key is asked for the diagnostics of an active delivery. It is
    // what ends the request when nobody answers.
    EXPECT_TRUE(editor->DiagnosticsTimer.OnGetEnabled());
    Enter(editor, "4321");
    Keys("Ok");
    EXPECT_EQ(ClassName(Top()), "DiagScreen0");
    EXPECT_FALSE(device->DiagFromActiveDelivery);
    EXPECT_TRUE(device->KnownActiveDelivery);

    // A wrong key ends the request; so does a prompt left alone for 5 s.
    global->PopAllModalDialogs();
    device->OnSetDiagFromActiveDelivery(true);
    editor = Open(GUIF_MaintenanceKeyPassword);
    // Unlike the shutdown prompt, which stays open for another try, this one closes on the first
    // wrong key and drops the request.
    Enter(editor, "1111");
    Keys("Ok");
    EXPECT_EQ(TopScreen(), home);
    EXPECT_FALSE(device->DiagFromActiveDelivery);
    device->OnSetDiagFromActiveDelivery(true);
    Open(GUIF_MaintenanceKeyPassword);
    // With the passes that Open and Keys add, about 4.7 s have gone by at the first check, short
    // of the limit. The second wait carries it past 5 s.
    Keys("wait:4500");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 32810");
    Keys("wait:600");
    EXPECT_EQ(TopScreen(), home);
    EXPECT_FALSE(device->DiagFromActiveDelivery);
}

TEST_F(FieldEditing, CancellingTheDiagnosticsMaintenanceKeyEndsTheRequest)
{
    device->OnSetDiagFromActiveDelivery(true);
    Open(GUIF_MaintenanceKeyPassword);
    Keys("F5");
    EXPECT_EQ(TopScreen(), home);
    // The request has to end with its prompt. If it stayed set, the next maintenance key entered
    // for another purpose would be treated as one for the diagnostics.
    EXPECT_FALSE(device->DiagFromActiveDelivery);
}

TEST_F(FieldEditing, ClearAndCapsLock)
{
    FieldEditScreen* editor = Open(QVRF_ProductName);
    Enter(editor, "Diesel");
    // The state at the start is read and not assumed, so the test checks that F4 flips it,
    // whichever way it stood. The label is then compared with the new state.
    const bool caps = device->CapsLock;
    Keys("F3");
    EXPECT_EQ(EditorText(editor), "");
    Keys("F4");
    EXPECT_NE(device->CapsLock, caps);
    EXPECT_EQ(Shows("Button4").text, Utf8(device->CapsLock ? QVRStringsCapsLockOn : QVRStringsCapsLockOff));
}

}  // namespace
}  // namespace guitest
