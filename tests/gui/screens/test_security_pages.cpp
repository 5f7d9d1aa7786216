// The security page and the factory setup page on the rig over the real
// field layer: their rows, the rows Ok edits at each security level with and
// without a delivery's bit 7, the keys the seal shows, the audit trail and
// software-update keys, the shutdown mode reached from the dP alarm, the
// language row, the register reset's question, the factory key of the day,
// the factory page's action rows by level, seal and boards, and the empty
// factory key written however the factory page goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fields/access/field_utilities.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/field_views.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "link/services/upper_service_calls.h"
#include "platform/root_prefix.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;

// Seeded into the records before the boot. Its length also fixes the mask the tests expect: four
// digits are shown as "****".
const std::string kMaintenanceKey = "4321";

// Asks for the key at the moment of use instead of holding it in a constant, because the accepted
// key depends on the day.
std::string TodaysKey()
{
    // Zero-filled, so the text that TodaysPassword writes is terminated when it is turned into a
    // string, which stops at the first zero byte.
    char today[32] = {};
    TodaysPassword(today);
    return today;
}

// Works in two steps: Level puts the register into a given security state, then a page is opened
// and driven by key presses. A test that changes board words or service calls need not undo them,
// because TearDown does.
class SecurityRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        // Appended before the base's step runs, so that the maintenance key is already in the list
        // when that step works on it.
        fields.emplace_back(QVRF_MaintenanceKey, kMaintenanceKey);
        ReadyRig::PrepareRecords();
    }
    void TearDown() override
    {
        // Level leaves the pending ticket in registerState and the alarm test leaves its bit in
        // featureState. Both words go back to zero before the base tears down, so neither
        // condition is still raised while it does.
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.featureState = 0;
        });
        // Replaces the calls that Level installed, and with them the pointer to its printer flag.
        SetUpperServiceCalls(UpperServiceCalls{});
        ReadyRig::TearDown();
    }

    // The register at a security level with the seal open or closed, as the
    // register computes it and the poller reports it: 4 with the factory key
    // accepted, 3 with the seal open, 2 with the user lock open, else 1; bit
    // 7 (at levels 1 and 2) while the last ticket is owed to a connected
    // printer that the register requires.
    void Level(int level, bool sealOpen)
    {
        // Bit 7 travels inside the level argument: 0x81 means level 1 with a ticket owed, and 0x81
        // & 0x80 is non-zero, while a plain 1 gives false.
        const bool owed = (level & 0x80) != 0;
        ASSERT_EQ(SetRecord(QVRF_TicketRequired, "0"), 0);
        // Static because the service calls keep its address after Level has returned; a local
        // would leave them pointing at dead stack. A later call to Level changes the same flag in
        // place.
        static bool printer = false;
        printer = owed;
        UpperServiceCalls calls{};
        calls.PrinterConnected = &printer;
        SetUpperServiceCalls(calls);
        // Sets or clears the pending bit alone and keeps the other bits of registerState, so a
        // delivery state that a test has set survives a change of level.
        SetBoardWords([&](IOBoardDataRWStructure& w) {
            w.registerState = owed ? (w.registerState | REG_TICKET_PENDING) : (w.registerState & ~REG_TICKET_PENDING);
        });
        // The level is passed on with bit 7 still in it, so the helper below sees 0x81 and not 1.
        SecurityLevel(level, sealOpen, FieldChecks::Keep);
    }
    // The ready screen on top with the seal closed at level 1.
    void BootSealed()
    {
        // The level is changed after the boot, and dialogs on the stack are then closed, so that a
        // test starts from the bare ready screen. The three passes let the closing take effect
        // before the first key.
        BootReady();
        Level(1, false);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }

    std::string TopEditor()
    {
        // A negative field means that no editor is on top, and the screen's own name is returned
        // instead. One string therefore covers both outcomes: "editor 82" for an editor,
        // "SecurityScreen1" for a page.
        const int32_t field = EditorOnTop();
        return field < 0 ? TopScreen() : "editor " + std::to_string(field);
    }
    // Moves the highlight of the open list editor to an option.
    void HighlightOption(int32_t option)
    {
        // A failed ASSERT here leaves this helper but not the test that called it, so the test's
        // following key presses still run.
        auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->DDTestPage.DropDownList.List, nullptr);
        // Moves down one option per press and gives up after four, so a list that never reaches
        // the option fails at the check below instead of looping for ever. An option above the
        // highlight is found only if the list wraps.
        for (int i = 0; i < 4 && editor->DDTestPage.DropDownList.List->OnGetSelectedItem() != option; ++i)
            Press("Down");
        ASSERT_EQ(editor->DDTestPage.DropDownList.List->OnGetSelectedItem(), option);
    }
    // Ok on a row: the field of the editor it opened (closed again), -1 for
    // none, -2 for another screen (left open).
    int32_t OkOn(Page& page, int32_t item)
    {
        // Selects the row directly instead of walking to it with Down, so rows that the highlight
        // would pass over can be tried as well.
        page.LR.VerticalList.OnSetSelectedItem(item);
        Press("Ok");
        // The page still on top means that Ok opened nothing, as on a blank row or one the level
        // may not edit.
        if (Top() == &page)
            return -1;
        const int32_t field = EditorOnTop();
        // A screen that is not an editor is left standing, so the caller must close it before it
        // goes on with the page.
        if (field < 0)
            return -2;
        // The field number was read before this, because closing takes the editor away. The page
        // is on top again afterwards, which lets a caller try row after row.
        CloseAbove(page);
        return field;
    }
    // The audit trail's lines.
    static std::vector<std::string> AuditLines()
    {
        std::ifstream in(qv_path("/root/Audit_Log/Audit_Log.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The factory page over the security page, the factory key accepted.
    Page& FactoryOverSecurity()
    {
        // Builds the stack that the leaving tests count on: the security page stays beneath the
        // factory page, so F3 has a page to return to. The key is written straight to its field,
        // not typed in the editor, so the factory page has to be opened by hand as well.
        OpenPage(Application::ScreenNo::SecurityScreen0);
        EXPECT_EQ(Write(QVRF_FactoryKey, TodaysKey()), 0);
        // The factory page is opened with the match already made; its closing is what the leaving
        // tests watch for the end of that match.
        EXPECT_TRUE(FactoryKeyMatched);
        return OpenPage(Application::ScreenNo::SecurityScreen1);
    }
};

// ---- The screen table and the definitions ----

TEST_F(SecurityRig, BothPagesAndTheProbeStepAreInTheScreenTableWithTheirDefinitions)
{
    Boot();
    const struct {
        int16_t number;
        const char* name;
    } screens[] = {{96, "SecurityScreen0"}, {97, "SecurityScreen1"}, {98, "SecurityScreen2"}};
    // Goes round the table both ways: the number creates the screen, and the screen must give back
    // the same number. An entry wired to the wrong class fails on the name.
    for (const auto& s : screens) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(s.number);
        ASSERT_NE(screen, nullptr) << s.number;
        EXPECT_EQ(ClassName(screen.get()), s.name);
        EXPECT_EQ(Application::ScreenTable::NumberOf(screen.get()), s.number);
    }
    for (const Definition* def : {&Screens::SecurityDefinition(), &Screens::FactoryDefinition()}) {
        // Compares addresses, not contents: the registered definition must be the very object the
        // page's function returns, and a copy with equal rows would fail.
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end());
        EXPECT_EQ(def->rows.size(), 16u);
    }
}

// ---- The security page's rows ----

TEST_F(SecurityRig, TheSecurityPageShowsItsSixteenRows)
{
    BootSealed();
    Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
    EXPECT_EQ(Heading(page), Text(QVRStringsSecurityHeading));
    // A field of -1 marks a blank spacer row, which has no label either. The item numbers here are
    // the ones the other tests select by, so moving a row means changing them there too.
    const struct {
        int32_t item, field;
    } rows[] = {{0, QVRF_DateFormat},
                {1, QVRF_Date},
                {2, -1},
                {3, QVRF_CalibNumber},
                {4, QVRF_SerialID},
                {5, -1},
                {6, QVRF_MaintenanceKey},
                {7, QVRF_UserKey},
                {8, QVRF_UserSecurity},
                {9, -1},
                {10, QVRF_Language},
                {11, QVRF_MenuAccessProtection},
                {12, -1},
                {13, QVRF_QVRReset},
                {14, -1},
                {15, QVRF_FactoryKey}};
    for (const auto& r : rows) {
        EXPECT_EQ(RowView(page, r.item).FieldNum, r.field) << r.item;
        // The expected label comes from the field's own text in the current language plus a colon,
        // so the check does not hang on any wording.
        EXPECT_EQ(Label(page, r.item), r.field < 0 ? "" : EditLabel(r.field) + ":") << r.item;
    }
    for (int32_t item : {3, 4, 13})
        EXPECT_EQ(page.RowAt(item)->part, DrawnBy::LR) << item;
    // These rows hold a number but show the text of the option it stands for, so the expected text
    // is looked up from the field's present value.
    for (int32_t item : {0, 8, 10, 11, 13})
        EXPECT_EQ(Shown(page, item), OptionNow(page.RowAt(item)->field)) << "a list row shows its option: " << item;
    EXPECT_EQ(Shown(page, 15), "") << "the factory key reads back empty";
    EXPECT_EQ(Shown(page, 6), "") << "no maintenance key at level 1";
    EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsSetupMenu));
    EXPECT_EQ(Utf8(page.LR.Buttons[3].OnGetString()), Text(QVRStringsSoftwareUpdate));
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), Text(QVRStringsAuditTrail));
}

TEST_F(SecurityRig, AnOptionValueOf300OrMoreLeavesTheRowsValue)
{
    BootSealed();
    Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
    // One row that is editable from level 2 and one from level 3, both list rows. The value tried
    // is 300 itself, the lowest one that must leave the shown text alone.
    for (int32_t item : {8, 13}) {
        const std::string before = Utf8(RowView(page, item).Value);
        ASSERT_FALSE(before.empty()) << item;
        QVRFields::QVRField* field = global->GetQVRField(page.RowAt(item)->field);
        // Kept because the field object belongs to the whole interface and not to this page;
        // without the restore below, the 300 would stay in it for the next turn of the loop.
        const XString kept = field->FieldValue;
        EXPECT_EQ(RowValueWith(page, item, *field, u"300"), before) << item;
        field->OnSetFieldValue(kept);
    }
}

// ---- Levels ----

struct LevelCase {
    // One row of the level table. The level may carry bit 7 as in Level, so 0x82 is level 2 during
    // a delivery.
    const char* name;
    int level;
    bool sealOpen;
    // The fields whose rows Ok opens an editor on.
    std::vector<int32_t> editable;
    // Separate from the editable list, since it concerns what the row displays: a mask of the
    // key's length, or nothing.
    bool maintenanceShown;
};

// Found by the test framework through the argument's type. Without it a failing case would be
// printed as raw bytes instead of by its name.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class SecurityLevels : public SecurityRig, public ::testing::WithParamInterface<LevelCase> { };

TEST_P(SecurityLevels, OkEditsTheRowsOfTheLevelAndTheSealSetsTheKeys)
{
    const LevelCase& c = GetParam();
    BootSealed();
    // Replaces the level 1 that BootSealed left. It is done before the page opens, so the page
    // starts out at the level under test.
    Level(c.level, c.sealOpen);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
    // Filled in row order from 0 to 15 and compared as a whole, so the lists in the table must
    // follow the order of the rows on the page. An extra row fails just as a missing one does.
    std::vector<int32_t> opened;
    for (int32_t item = 0; item < 16; ++item)
        if (const int32_t field = OkOn(page, item); field != -1)
            opened.push_back(field);
    EXPECT_EQ(opened, c.editable);
    // Shown only at the levels that may edit it, and then masked.
    EXPECT_EQ(Shown(page, 6), c.maintenanceShown ? std::string(kMaintenanceKey.size(), '*') : "");
    EXPECT_EQ(Shown(page, 15), "");
    // The seal, not the level, sets the lock, Home and the software update.
    EXPECT_EQ(KeyShown(page, 0), !c.sealOpen);
    EXPECT_EQ(BarShown(page, 0), !c.sealOpen);
    EXPECT_EQ(KeyShown(page, 3), c.sealOpen);
    EXPECT_EQ(BarShown(page, 3), c.sealOpen);
    EXPECT_TRUE(KeyShown(page, 4)) << "the audit trail, always";
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), c.sealOpen ? &QVRResources::UnLock() : &QVRResources::Lock());
}

// Level 3 adds the register reset to this list, just before the factory key. Level 4 has the reset
// too but loses the maintenance key, whose row is then blank.
const std::vector<int32_t> kLevelTwo = {QVRF_DateFormat,   QVRF_Date,     QVRF_MaintenanceKey,       QVRF_UserKey,
                                        QVRF_UserSecurity, QVRF_Language, QVRF_MenuAccessProtection, QVRF_FactoryKey};

// The lambda makes the case's name part of the test's name, so each name must be unique and made
// of letters and digits. The last two cases show what a ticket still owed takes away: level 1
// keeps the factory key alone, level 2 the maintenance key as well.
INSTANTIATE_TEST_SUITE_P(
    Table, SecurityLevels,
    ::testing::Values(LevelCase{"LevelOne", 1, false, {QVRF_UserKey, QVRF_FactoryKey}, false},
                      LevelCase{"LevelTwo", 2, false, kLevelTwo, true},
                      LevelCase{"LevelThreeSealOpen",
                                3,
                                true,
                                {QVRF_DateFormat, QVRF_Date, QVRF_MaintenanceKey, QVRF_UserKey, QVRF_UserSecurity,
                                 QVRF_Language, QVRF_MenuAccessProtection, QVRF_QVRReset, QVRF_FactoryKey},
                                true},
                      LevelCase{"LevelFourSealOpen",
                                4,
                                true,
                                {QVRF_DateFormat, QVRF_Date, QVRF_UserKey, QVRF_UserSecurity, QVRF_Language,
                                 QVRF_MenuAccessProtection, QVRF_QVRReset, QVRF_FactoryKey},
                                false},
                      LevelCase{"LevelFourSealClosed",
                                4,
                                false,
                                {QVRF_DateFormat, QVRF_Date, QVRF_UserKey, QVRF_UserSecurity, QVRF_Language,
                                 QVRF_MenuAccessProtection, QVRF_QVRReset, QVRF_FactoryKey},
                                false},
                      LevelCase{"LevelOneInADelivery", 0x81, false, {QVRF_FactoryKey}, false},
                      LevelCase{"LevelTwoInADelivery", 0x82, false, {QVRF_MaintenanceKey, QVRF_FactoryKey}, true}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Keys ----

TEST_F(SecurityRig, F4OpensTheSoftwareUpdatePageOnlyWithTheSealOpen)
{
    BootSealed();
    Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
    Press("F4");
    EXPECT_EQ(Top(), &page) << TopName();
    // The seal opens while the page is already up, so the second F4 shows that the page follows
    // the change without being opened again.
    Level(3, true);
    Press("F4");
    EXPECT_EQ(TopName(), "SecurityScreen4");
    // The entry just below the top: the update page must lie over the security page and not
    // replace it.
    EXPECT_EQ(Stack()[Stack().size() - 2], "SecurityScreen0");
}

TEST_F(SecurityRig, F5OpensTheAuditTrail)
{
    BootSealed();
    OpenPage(Application::ScreenNo::SecurityScreen0);
    Press("F5");
    auto* log = EwCastObject<Application::LogScreen>(Top());
    ASSERT_NE(log, nullptr) << TopName();
    // Checked besides the class, which alone does not tell which log the screen was opened for.
    EXPECT_EQ(log->LogScreenType, 2);
    EXPECT_EQ(Application::ScreenTable::NumberOf(log), 9);
}

TEST_F(SecurityRig, LeftAndRightDoNothing)
{
    BootSealed();
    Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
    // Row 7, the user key, can be edited at level 1, so a key wrongly treated like Ok would open
    // an editor and show in the stack.
    page.LR.VerticalList.OnSetSelectedItem(7);
    Press("Left");
    Press("Right");
    EXPECT_EQ(Top(), &page);
    EXPECT_EQ(page.LR.VerticalList.OnGetSelectedItem(), 7);
    EXPECT_EQ(Stack(), StackWith({"SecurityScreen0"}));
}

TEST_F(SecurityRig, F3ReturnsToTheSetupMenuAndClearsTheShutdownFlag)
{
    BootSealed();
    XPtr<Core::Group> menu = Application::ScreenTable::New(Application::ScreenNo::SetupScreen);
    // The menu is loaded first so that it lies under the page; F3 then has a screen to uncover,
    // and the expected stack holds the menu alone above the base.
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), menu.get()));
    harness->RunPasses(3);
    OpenPage(Application::ScreenNo::SecurityScreen0);
    // Set by hand on a page that was not opened from the alarm, so the check below proves that F3
    // clears the flag on the ordinary way back too.
    device->dPShutdownInEffect = true;
    Press("F3");
    EXPECT_EQ(Stack(), StackWith({"SetupScreen"}));
    EXPECT_FALSE(device->dPShutdownInEffect);
}

// ---- Shutdown mode ----

TEST_F(SecurityRig, FromTheDPAlarmThePageHasNoHomeNorAuditKeyAndF3GoesBackToTheAlarm)
{
    BootSealed();
    // The whole word is assigned, leaving the transducer error as the one condition raised. The
    // alarm screen comes up some passes later, hence the bounded wait instead of a fixed number of
    // passes.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.featureState = FEAT_DP_TRANSDUCER_ERROR; });
    ASSERT_TRUE(RunUntil([&] { return device->dPShutDownScreen.get() != nullptr; })) << TopName();
    harness->RunPasses(2);
    ASSERT_EQ(TopName(), "dPShutDownScreen");
    Press("F1");
    auto* security = EwCastObject<Screens::SecurityScreen0>(Top());
    ASSERT_NE(security, nullptr) << TopName();
    EXPECT_TRUE(security->FromShutdownScreen);
    // Two separate marks: FromShutdownScreen belongs to this page object and chooses its keys,
    // while the device's flag is also seen by other screens, such as the error help further down.
    EXPECT_TRUE(device->dPShutdownInEffect);
    EXPECT_FALSE(KeyShown(*security, 0));
    EXPECT_FALSE(BarShown(*security, 0));
    EXPECT_FALSE(KeyShown(*security, 4));
    EXPECT_FALSE(BarShown(*security, 4));
    // The same button reads as the setup menu when the page is opened normally; here it names the
    // alarm it leads back to.
    EXPECT_EQ(Utf8(security->LR.Buttons[2].OnGetString()), Text(QVRStringsAlarm) + Text(QVRStringsAlarmKeySuffix));
    // The seal opening shows no Home key either, and F1 and F5 do nothing.
    Level(3, true);
    EXPECT_FALSE(KeyShown(*security, 0));
    EXPECT_FALSE(KeyShown(*security, 4));
    EXPECT_TRUE(KeyShown(*security, 3));
    Press("F1");
    Press("F5");
    // F1 and F5 are pressed with the seal open, so hiding the keys is not enough: the presses
    // themselves must be ignored.
    EXPECT_EQ(Top(), security) << TopName();
    // The error help over it has no Home key while the shutdown is looked
    // into; coming back keeps the shutdown mode.
    device->OnSetNumActiveErrors(1);
    TellDeliveryStatusText();
    Press("F2");
    ASSERT_EQ(TopName(), "AllErrorsScreen");
    EXPECT_FALSE(EwCastObject<Application::AllErrorsScreen>(Top())->Button1.OnGetVisible());
    // Closed by call and not by key, so the page gets the focus back without any key of its own
    // being handled. That return must not rebuild the ordinary key set.
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(Top(), security);
    EXPECT_FALSE(KeyShown(*security, 0));
    EXPECT_TRUE(device->dPShutdownInEffect);
    Press("F3");
    EXPECT_EQ(TopName(), "dPShutDownScreen");
    EXPECT_FALSE(device->dPShutdownInEffect);
}

TEST_F(SecurityRig, ALanguageChangeReloadsEveryRowAndKeepsTheAlarmKey)
{
    BootSealed();
    // Created here and not through OpenPage because the flag has to be set before the page is
    // loaded, when its keys are first laid out.
    auto page = EwNewObject<Screens::SecurityScreen0>();
    page->FromShutdownScreen = true;
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
    harness->RunPasses(4);
    std::vector<std::string> english;
    for (int32_t item = 0; item < 16; ++item)
        english.push_back(Label(*page, item));
    // The language row's write, as its editor makes it: 3 is French.
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"3"), 0);
    // The write returns before the page has been redrawn, so the test waits for the first label to
    // change, at most 20 rounds. Three more passes follow before the other rows are read.
    ASSERT_TRUE(RunUntil([&] { return Label(*page, 0) != english[0]; }, 20));
    harness->RunPasses(3);
    int changed = 0;
    for (int32_t item = 0; item < 16; ++item) {
        const int32_t field = page->RowAt(item)->field;
        EXPECT_EQ(Label(*page, item), field < 0 ? "" : EditLabel(field) + ":") << item;
        // Adds one for each label that differs from its English text, the comparison counting as 0
        // or 1.
        changed += Label(*page, item) != english[size_t(item)];
    }
    // Five of the sixteen rows are blank and cannot change, which leaves eleven labels. Asking for
    // eight allows for up to three that are spelled alike in both languages.
    EXPECT_GE(changed, 8) << "most labels read otherwise in French";
    EXPECT_EQ(Utf8(page->LR.Buttons[2].OnGetString()), Text(QVRStringsAlarm) + Text(QVRStringsAlarmKeySuffix));
    // Back to the first language, which also shows that the reload works in both directions: row 0
    // must regain exactly the label noted at the start.
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"0"), 0);
    ASSERT_TRUE(RunUntil([&] { return Label(*page, 0) == english[0]; }, 20));
}

// ---- The register reset ----

TEST_F(SecurityRig, ClearAllAsksFirstAndRebuildWritesAtOnce)
{
    BootReady();
    // The reset row cannot be edited below level 3, so the sealed start of the other tests would
    // not get as far as its editor.
    Level(3, true);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
    // A damaged record tells whether the register's reset ran: both clear
    // all and rebuild put it back.
    auto damaged = [&] {
        // Takes the records' mutex, because the record is shared with the code that the passes
        // run.
        std::lock_guard lock(DBmutex);
        return CalibrationDataWM.Header.crcError != 0;
    };
    page.LR.VerticalList.OnSetSelectedItem(13);
    Press("Ok");
    ASSERT_EQ(TopEditor(), "editor 82");
    // The damage is marked with the editor already open and just before the choice, so that the
    // choice is what the later checks measure.
    MarkDamaged(CalibrationDataWM.Header, true);
    HighlightOption(0);
    Press("Ok");
    harness->RunPasses(3);
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 1") << "clear all asks first";
    EXPECT_TRUE(damaged()) << "nothing written yet";
    // Closes the question without an answer. The page must be on top straight after, which shows
    // that the list editor had already gone when the question came up.
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(Top(), &page);
    // The highlight is still on row 13, so Ok opens the same editor again. The record is still
    // marked damaged from the first round, which the rebuild check needs.
    Press("Ok");
    ASSERT_EQ(TopEditor(), "editor 82");
    HighlightOption(2);
    Press("Ok");
    harness->RunPasses(3);
    EXPECT_EQ(Top(), &page) << TopScreen();
    EXPECT_FALSE(damaged()) << "rebuild written at once: the damaged record replaced";
}

// ---- The factory key ----

TEST_F(SecurityRig, TheDaysFactoryKeyOpensTheFactoryPageOverTheSecurityPageAndAWrongOneStays)
{
    BootSealed();
    Page& security = OpenPage(Application::ScreenNo::SecurityScreen0);
    security.LR.VerticalList.OnSetSelectedItem(15);
    Press("Ok");
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr) << TopName();
    ASSERT_EQ(EditorField(), QVRF_FactoryKey);
    ASSERT_TRUE(editor->FieldValue.IsPassword) << "the key is typed masked";
    // The entry is put straight into the editor instead of being typed digit by digit; Ok then
    // submits it like a typed one.
    editor->FieldValue.Password = u"12345";
    Press("Ok");
    EXPECT_EQ(TopScreen(), "FieldEditScreen 74") << "a wrong key stays in the editor";
    EXPECT_FALSE(FactoryKeyMatched);
    // Uses the same editor object again, which is valid because the refused key left it open.
    editor->FieldValue.Password = EwNewStringUtf8(TodaysKey());
    Press("Ok");
    // The editor is gone from the stack: accepting the key closes it and puts the factory page
    // directly over the security page.
    EXPECT_EQ(Stack(), StackWith({"SecurityScreen0", "SecurityScreen1"}));
    EXPECT_TRUE(FactoryKeyMatched);
    EXPECT_EQ(Shown(security, 15), "");
}

// ---- The factory page ----

TEST_F(SecurityRig, TheFactoryPageShowsItsRows)
{
    BootSealed();
    // Set before the page is opened, because whether row 10 is there depends on the boards.
    device->IsBoardRevJOrHigher = true;
    Page& page = FactoryOverSecurity();
    EXPECT_EQ(Heading(page), Text(QVRStringsFactorySetupHeading));
    EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsCloseButton));
    // The labels come from three sources: the field's label, its edit label, or a text of the
    // page's own. Rows 9 and 10 start actions, carry no colon and share one field number, so the
    // row and not the field tells them apart.
    const struct {
        int32_t item, field;
        std::string label;
    } rows[] = {
        {0, QVRF_UserSetKey, FieldLabel(QVRF_UserSetKey) + ":"},
        {1, -1, ""},
        {2, QVRF_BoardName, Text(QVRStringsIOBoardName) + ":"},
        {3, -1, ""},
        {4, QVRF_SmartPumpShutdownValue, FieldLabel(QVRF_SmartPumpShutdownValue) + ":"},
        {5, -1, ""},
        {6, QVRF_Temperature, EditLabel(QVRF_Temperature) + ":"},
        {7, QVRF_R100_0, EditLabel(QVRF_R100_0) + ":"},
        {8, -1, ""},
        {9, GUIF_PsuedoFactoryWMFields, Text(QVRStringsCalibTempProbe)},
        {10, GUIF_PsuedoFactoryWMFields, Text(QVRStringsCalibrate420mALoop)},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(RowView(page, r.item).FieldNum, r.field) << r.item;
        EXPECT_EQ(Label(page, r.item), r.label) << r.item;
    }
    for (int32_t item = 11; item < 16; ++item)
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
    EXPECT_EQ(RowView(page, 6).UnitOfMeasureField, QVRF_TemperatureUOM);
    EXPECT_FALSE(KeyShown(page, 3));
    EXPECT_FALSE(KeyShown(page, 4));
}

TEST_F(SecurityRig, TheLoopRowIsBlankWithoutSensorBoardsBelowRevisionJ)
{
    BootReady();
    Level(4, true);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    // Both board flags are cleared before the page opens, so neither kind of board gives the row a
    // reason to appear.
    device->IsBoardRevJOrHigher = false;
    device->SondrixBoardsPresent = false;
    Page& page = FactoryOverSecurity();
    EXPECT_EQ(RowView(page, 10).FieldNum, -1);
    EXPECT_EQ(Label(page, 10), "");
    page.LR.VerticalList.OnSetSelectedItem(9);
    Press("Down");
    EXPECT_NE(page.LR.VerticalList.OnGetSelectedItem(), 10) << "passed over";
    // The highlight is forced onto the row that Down passes over, to show that Ok does nothing
    // there even when it is selected.
    page.LR.VerticalList.OnSetSelectedItem(10);
    Press("Ok");
    EXPECT_EQ(Top(), &page) << TopName();
}

// One case: the register's state, the boards, the row and the result. A result of
// "SecurityScreen1" is the factory page itself, meaning that Ok did nothing.
struct ActionCase {
    const char* name;
    int level;
    bool sealOpen;
    bool sensorBoards;
    int32_t row;
    // What Ok leaves on top: the page itself, a screen, or an editor.
    std::string top;
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class FactoryActions : public SecurityRig, public ::testing::WithParamInterface<ActionCase> { };

TEST_P(FactoryActions, TheActionRowsActOnlyAtLevelFourExactlyWithTheSealOpen)
{
    const ActionCase& c = GetParam();
    BootReady();
    Level(c.level, c.sealOpen);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    device->IsBoardRevJOrHigher = true;
    device->SondrixBoardsPresent = c.sensorBoards;
    Page& page = FactoryOverSecurity();
    // Set a second time because the accepted factory key is itself a source of level 4. Without
    // this the level 3 case would not be sure to be at level 3 when Ok is pressed.
    Level(c.level, c.sealOpen);
    page.LR.VerticalList.OnSetSelectedItem(c.row);
    Press("Ok");
    EXPECT_EQ(TopEditor(), c.top);
}

// The first two loop cases differ in the sensor boards alone, with revision J set in both: when
// those boards are present they win and an editor opens, otherwise the step screen does.
INSTANTIATE_TEST_SUITE_P(Table, FactoryActions,
                         ::testing::Values(ActionCase{"ProbeAtFourSealOpen", 4, true, false, 9, "SecurityScreen2"},
                                           ActionCase{"ProbeAtFourSealClosed", 4, false, false, 9, "SecurityScreen1"},
                                           ActionCase{"ProbeAtThree", 3, true, false, 9, "SecurityScreen1"},
                                           ActionCase{"LoopWithSensorBoards", 4, true, true, 10, "editor 32805"},
                                           ActionCase{"LoopRevisionJ", 4, true, false, 10, "SecurityScreen7"},
                                           ActionCase{"LoopAtFourSealClosed", 4, false, true, 10, "SecurityScreen1"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Level 4 with a delivery's bit 7 is not level 4. An open delivery would
// close the page, so the level is the device's report alone here, held over
// the key.
TEST_F(SecurityRig, TheActionRowsDoNothingAtLevelFourWithADeliverysBit)
{
    BootReady();
    Level(4, true);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    device->IsBoardRevJOrHigher = true;
    Page& page = FactoryOverSecurity();
    // The level is written again on each turn, just before the key, so both rows are tried under
    // the same report.
    for (int32_t row : {9, 10}) {
        page.LR.VerticalList.OnSetSelectedItem(row);
        // Held in a signed byte, 0x84 reads as -124, so a plain comparison with 4 fails although
        // the low bits are still 4.
        device->SystemSecurity = int8_t(0x84);
        // The page's key handling alone, without the passes in which the
        // poller would report level 4 again.
        EXPECT_TRUE(page.LR.onKeyRelease(CoreKeyCodeOk));
        EXPECT_EQ(Top(), &page) << row << ": " << TopName();
    }
}

TEST_F(SecurityRig, TheLoopCalibrationOfTheIOBoardNamesTheChosenInput)
{
    BootReady();
    Level(4, true);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    device->IsBoardRevJOrHigher = true;
    Page& page = FactoryOverSecurity();
    device->EWF_ANASelection.OnSetFieldValue(u"0");
    // The expected name is read from the selection's own list, so the test follows the list's
    // wording. It must not be empty, or the two instructions compared below would hardly differ.
    const std::string input = Utf8(device->EWF_ANASelection.ActiveListItems[0]);
    ASSERT_FALSE(input.empty());
    page.LR.VerticalList.OnSetSelectedItem(10);
    Press("Ok");
    auto* step = dynamic_cast<Application::AnalogStepScreen*>(Top());
    ASSERT_NE(step, nullptr) << TopName();
    EXPECT_EQ(Utf8(step->Instruction().OnGetString()),
              Text(QVRStringsFourMilliAmpPart1) + " " + input + Text(QVRStringsFourMilliAmpPart2));
    // Back on the factory page with row 10 still selected, so the next Ok starts the same step
    // again.
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    // A selection outside the inputs names none.
    device->EWF_ANASelection.OnSetFieldValue(u"7");
    Press("Ok");
    step = dynamic_cast<Application::AnalogStepScreen*>(Top());
    ASSERT_NE(step, nullptr) << TopName();
    // The space before the name goes away with the name: the two parts follow each other directly.
    EXPECT_EQ(Utf8(step->Instruction().OnGetString()),
              Text(QVRStringsFourMilliAmpPart1) + Text(QVRStringsFourMilliAmpPart2));
}

TEST_F(SecurityRig, TheFactoryPageEditsTheUserKeyAtLevelFourAndNeverTheProbeValueOrTemperature)
{
    BootReady();
    Level(4, true);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    Page& page = FactoryOverSecurity();
    EXPECT_EQ(OkOn(page, 0), QVRF_UserSetKey);
    EXPECT_EQ(OkOn(page, 4), QVRF_SmartPumpShutdownValue);
    // The temperature and the probe value are displayed but not open to editing, even at level 4
    // with the seal open.
    EXPECT_EQ(OkOn(page, 6), -1);
    EXPECT_EQ(OkOn(page, 7), -1);
}

// The user key from the factory on: as it leaves the factory the register
// has none, and no key, an empty one least of all, opens the lock. The key
// is set on the factory page (row 0, from level 3: the seal open, or the
// factory key). On the security page a wrong key is refused in its editor,
// with the code's text, and left nowhere; the right one opens the lock.
// Every key is typed masked and shown as masks only.
TEST_F(SecurityRig, TheUserKeyIsSetOnTheFactoryPageAndOnlyItOpensTheLock)
{
    constexpr int32_t kUserKeyRow = 7;
    BootSealed();
    // Fetched once at the start, so that each refusal is compared with the register's own text for
    // that code.
    const std::string refused = Utf8(global->GetErrorStr(113));
    // Tries one wrong entry from opening the editor to closing it. Both records are read while the
    // editor is still open, so closing it cannot hide a key that was kept for a moment. It leaves
    // the page on top for the next entry.
    auto refusedInEditor = [&](Page& page, const std::string& entry) {
        page.LR.VerticalList.OnSetSelectedItem(kUserKeyRow);
        Press("Ok");
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr) << TopName();
        EXPECT_TRUE(editor->FieldValue.IsPassword) << "typed masked";
        AnswerEditor(entry);
        EXPECT_EQ(EditorField(), QVRF_UserKey) << "'" << entry << "' stays in the editor";
        // Searched for within the message instead of compared with all of it, so text around the
        // refusal does not matter.
        EXPECT_NE(Utf8(editor->ErrorMessage.OnGetString()).find(refused), std::string::npos)
            << "'" << entry << "': " << Utf8(editor->ErrorMessage.OnGetString());
        EXPECT_EQ(Record(QVRF_UserSecurity), "0") << "'" << entry << "' opened the lock";
        EXPECT_EQ(Record(QVRF_UserKey), "") << "'" << entry << "' kept";
        CloseAbove(page);
        EXPECT_EQ(Shown(page, kUserKeyRow), "");
    };

    {
        SCOPED_TRACE("from the factory");
        ASSERT_EQ(Record(QVRF_UserSetKey), "");
        Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
        // With no key set the stored key is empty, so an empty entry would match it in a plain
        // comparison. That is why it is tried next to an ordinary wrong one.
        for (const char* entry : {"", "1234"})
            refusedInEditor(page, entry);
        (void)global->PopAllModalDialogs();
    }
    {
        SCOPED_TRACE("the factory page sets the key");
        Level(4, true);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        Page& factory = FactoryOverSecurity();
        factory.LR.VerticalList.OnSetSelectedItem(0);
        Press("Ok");
        ASSERT_EQ(EditorField(), QVRF_UserSetKey);
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->FieldValue.IsPassword) << "typed masked";
        AnswerEditor("2468");
        EXPECT_EQ(Top(), &factory) << TopName();
        // The record holds the digits themselves while the row shows one mask for each.
        EXPECT_EQ(Record(QVRF_UserSetKey), "2468");
        EXPECT_EQ(Shown(factory, 0), "****");
        (void)global->PopAllModalDialogs();
        // Down to level 1 again before the last part, so that the lock can be opened there by the
        // user key and not by a level left over from the factory page.
        Level(1, false);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    {
        SCOPED_TRACE("the security page with the key set");
        Page& page = OpenPage(Application::ScreenNo::SecurityScreen0);
        // A wrong key first, now that a key is set: the refusal must come from the comparison and
        // not from the key being missing.
        refusedInEditor(page, "1357");
        page.LR.VerticalList.OnSetSelectedItem(kUserKeyRow);
        Press("Ok");
        AnswerEditor("2468");
        EXPECT_EQ(Top(), &page) << TopName();
        EXPECT_EQ(Record(QVRF_UserSecurity), "1") << "the right key opens the lock";
        EXPECT_EQ(Shown(page, kUserKeyRow), "****");
    }
}

TEST_F(SecurityRig, TheFactoryPageKeepsHomeHiddenWhileAShutdownIsLookedInto)
{
    BootSealed();
    Page& page = FactoryOverSecurity();
    // The ordinary case first, so that the hidden key further down is known to come from the
    // shutdown flag and not from the factory page as such.
    EXPECT_TRUE(KeyShown(page, 0));
    global->CloseModalScreen(&page);
    harness->RunPasses(3);
    // Set before the second opening, so the page is laid out with the shutdown already in effect.
    device->dPShutdownInEffect = true;
    Page& again = FactoryOverSecurity();
    EXPECT_FALSE(KeyShown(again, 0));
    EXPECT_FALSE(BarShown(again, 0));
    Level(2, false);
    EXPECT_FALSE(KeyShown(again, 0)) << "the lock observer leaves it hidden";
    // Cleared by hand, because the test ends with the page still open and no F3 has been pressed
    // to do it.
    device->dPShutdownInEffect = false;
}

// ---- The factory level ends with the page ----

enum class Way { F1, F3, Delivery, PopAbove, EditorAbove };

// A way of leaving, and whether the accepted factory key must be gone afterwards.
struct LeaveCase {
    const char* name;
    Way way;
    bool levelEnds;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class FactoryLeaving : public SecurityRig, public ::testing::WithParamInterface<LeaveCase> { };

TEST_P(FactoryLeaving, AnEmptyFactoryKeyIsWrittenHoweverThePageGoes)
{
    const LeaveCase& c = GetParam();
    BootSealed();
    Page& page = FactoryOverSecurity();
    ASSERT_TRUE(FactoryKeyMatched);
    // A marker value that differs from the reset text, so the end of the test can tell whether the
    // selection was touched.
    device->EWF_ANASelection.OnSetFieldValue(u"5");
    switch (c.way) {
    case Way::F1:
        Press("F1");
        EXPECT_EQ(Stack(), StackWith({}));
        break;
    case Way::F3:
        Press("F3");
        EXPECT_EQ(Stack(), StackWith({"SecurityScreen0"}));
        EXPECT_EQ(Utf8(device->EWF_ANASelection.FieldValue), Text(QVRStringsANASelectionReset));
        break;
    case Way::Delivery:
        SetDeliveryStatus(REG_DELIVERY_ACTIVE);
        // Looks through the whole stack and not just the top, since a page left underneath could
        // still hold the factory level.
        for (const std::string& screen : Stack())
            EXPECT_EQ(screen.find("SecurityScreen"), std::string::npos) << screen;
        break;
    case Way::PopAbove:
        // The error help's diagnostics key closes every screen first.
        device->OnSetNumActiveErrors(1);
        TellDeliveryStatusText();
        // The factory page is not on top when it is closed here: the key pressed belongs to the
        // help above it, so the page cannot rely on handling a key of its own to end the level.
        Press("F2");
        ASSERT_EQ(TopName(), "AllErrorsScreen");
        Press("F1");
        EXPECT_EQ(Stack(), StackWith({"DiagScreen0"}));
        break;
    case Way::EditorAbove:
        // An editor opens above the page and closes again, so the page loses and regains the focus
        // without leaving the stack. Ending the level at the loss of focus would fail here.
        EXPECT_EQ(OkOn(page, 2), QVRF_BoardName);
        EXPECT_EQ(Top(), &page);
        break;
    }
    // Read after the switch, so one check covers all five ways: the match is gone when the page
    // has gone, and stands while it is merely covered for a time.
    EXPECT_EQ(FactoryKeyMatched, !c.levelEnds);
    if (c.way != Way::F3) {
        EXPECT_EQ(Utf8(device->EWF_ANASelection.FieldValue), "5") << "only F3 resets the selection";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FactoryLeaving,
                         ::testing::Values(LeaveCase{"F1", Way::F1, true}, LeaveCase{"F3", Way::F3, true},
                                           LeaveCase{"ADeliveryOpening", Way::Delivery, true},
                                           LeaveCase{"DiagnosticsFromTheErrorHelpAbove", Way::PopAbove, true},
                                           LeaveCase{"AnEditorAboveKeepsTheLevel", Way::EditorAbove, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace guitest
