// The log and transaction screens on the rig, over real log and transaction
// files in the case's sandbox root (the bridge's log views read them), the
// register's records and its state words: paging and arrows, the empty-log and empty-list
// texts, the keys, the scroll that drops keys while it runs, and the release
// of the native view and list whenever a screen is left.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "delivery/logs_exports/log_views.h"
#include "delivery/printing/printer_driver.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

// A status icon of a screen's title bar, by its name.
Views::Image& Icon(Core::Group& screen, const std::string& name)
{
    // The cast gives null both when no view has that name and when the view is not an image. The
    // function returns a reference, which cannot carry null, so it aborts: a wrong icon name ends
    // the whole test program, not just one test.
    auto* icon = dynamic_cast<Views::Image*>(ViewNamed(screen, name));
    if (!icon)
        std::abort();
    return *icon;
}

namespace fs = std::filesystem;
using Application::LogScreen;
using Application::TransactionScreen;

// The tests below drive the screens through keys, polls and notifications. They take FirstScreen
// as the mark of an open log view and FirstTransList as that of an open transaction list: null
// means released.
class LogScreens : public GuiRig {
protected:
    // A calibrated register at rest (cleared records leave it in calibration
    // mode, which hides Home).
    void PrepareRecords() override
    {
        SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState = 0; });
    }
    void SetUp() override
    {
        GuiRig::SetUp();
        // A failed ASSERT in the rig's SetUp returns from that function only, so the failure has
        // to be asked for here before the log model is set up on a rig that is not complete.
        if (HasFatalFailure())
            return;
        // Hands the process-wide view pointers and the text buffer to the log model. Since they
        // are shared by all tests in the process, TearDown closes the view and the list again.
        ASSERT_TRUE(LogScreenModelInit(&ScreenDef, &FirstScreen, &CurrentScreen, &LastScreen, DisplayLogDataBuffer,
                                       sizeof DisplayLogDataBuffer, &NumLogScreens));
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may leave a screen, a view or a list open. After
        // the rig has gone down, both are closed whatever the test left, and the results are
        // ignored because there may be nothing to close.
        GuiRig::TearDown();
        (void)CloseLogScreen();
        (void)CloseTransList();
        // The printer as the process found it.
        PrinterConnected = false;
        PRNInstalled = false;
        PRNstatus = 0;
    }
    // A file in the case's root.
    void WriteLog(const std::string& logical, const std::string& content)
    {
        // The folder of a log need not exist yet in the case's root; create_directories accepts
        // one that is already there, so several files can go into the same folder.
        fs::create_directories(fs::path(records->at(logical)).parent_path());
        qvtest::write_file(records->at(logical), content);
    }
    // Transaction files of days 1..count of January 2024, sale number = day.
    void TransFiles(int count)
    {
        // Day 9 gives /root/Trans_Log/20240109_140509_000009_Trans_Log.log with the content "SALE
        // NUMBER 9". The time is the same for all, so only day and sale number order the files. A
        // count above 31 would make names that are no dates.
        for (int day = 1; day <= count; ++day) {
            char name[96];
            std::snprintf(name, sizeof name, "/root/Trans_Log/202401%02d_140509_%06d_Trans_Log.log", day, day);
            WriteLog(name, "SALE NUMBER " + std::to_string(day) + "\n");
        }
    }
    // The list row expected for the file TransFiles writes for that day: the stamp 20240109_140509
    // and number 000009 read "01/09/24     14:05:09     000009". The runs of five spaces are part
    // of the compared text.
    static std::string Row(int day)
    {
        char row[64];
        std::snprintf(row, sizeof row, "01/%02d/24     14:05:09     %06d", day, day);
        return row;
    }
    // The local XPtr ends with this function, so the raw pointer it returns is good only while the
    // screen is held elsewhere, as on the modal stack. Don't use it after the screen has closed.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    template <class Screen>
    Screen* Open()
    {
        XPtr<Screen> screen = EwNewObject<Screen>();
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        return screen.get();
    }
    // Like Open, but the log type is set before the screen is loaded, so the screen knows its log
    // when it first shows. The tests use 0 for the message log, 1 for a transaction, 2 for the
    // audit trail, 3 for water and 5 for dP.
    LogScreen* OpenLog(uint8_t type)
    {
        XPtr<LogScreen> screen = EwNewObject<LogScreen>();
        (void)screen->OnSetLogScreenType(type);
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        return screen.get();
    }
    // The codes separated by spaces, as in "121 ", for the message of a failed check that no error
    // is active.
    std::string ActiveErrors()
    {
        std::string codes;
        for (int32_t i = 0; i < device->NumActiveErrors; ++i)
            codes += std::to_string(device->ActiveErrorCodes[i]) + " ";
        return codes;
    }
    // The class of the ready screen, at the bottom of the stack.
    std::string Idle() { return ClassName(device->OnGetIdleScreen()); }
    // Home while a delivery is open: the ready screen with the two delivery
    // screens it opens over itself.
    std::vector<std::string> Delivering() { return {Idle(), "DetailedPumpAndPrintDelivery", "FullDelivery"}; }
    // With QV_TEST_KEEP set, the screen as a PNG in that folder, to look at.
    void Picture(const std::string& name)
    {
        // The pass runs whether or not a picture is wanted, so a test takes the same steps with
        // and without QV_TEST_KEEP.
        harness->RunPasses(1);
        if (const char* keep = std::getenv("QV_TEST_KEEP")) {
            EXPECT_TRUE(harness->DumpPng(std::string(keep) + "/" + name + ".png"));
        }
    }
    // The ASSERT leaves only this helper: after a script that failed, the calling test still goes
    // on to its next line.
    void Keys(const std::string& script) { ASSERT_TRUE(harness->RunKeyScript(script)); }
    static std::string Text(const XString& s) { return EwStringToUtf8(s); }
    // Two characters, left arrow then right: "<>" is both, "->" only the right one (first of
    // several pages), "<-" only the left one (last page) and "--" neither.
    static std::string Arrows(const LogScreen& s)
    {
        return std::string(s.LeftArrow.OnGetVisible() ? "<" : "-") + (s.RightArrow.OnGetVisible() ? ">" : "-");
    }
    static std::string Arrows(const TransactionScreen& s)
    {
        return std::string(s.LeftArrow.OnGetVisible() ? "<" : "-") + (s.RightArrow.OnGetVisible() ? ">" : "-");
    }
    // Reads the strings the screen keeps for its eight rows, empty ones included. What the list
    // really displays is a separate matter, which Shown checks through the row's view.
    static std::vector<std::string> Rows(const TransactionScreen& s)
    {
        std::vector<std::string> rows;
        for (const XString& row : s.TransArray)
            rows.push_back(Text(row));
        return rows;
    }
    // The text of the row view showing an item.
    static std::string Shown(TransactionScreen& s, int item)
    {
        // If the list has no row view for the item, the text "(no row)" makes the comparison fail
        // readably instead of following a null pointer. Inside the fixture this member hides the
        // namespace's function of the same name, which is why one test calls guitest::Shown in
        // full.
        auto* row = EwCastObject<Widgets::MenuListItem>(s.VerticalList.GetViewForItem(item));
        return row ? Text(row->Header.OnGetString()) : "(no row)";
    }
};

// Counts down, because the audit trail shows the newest line first while the file holds it last:
// AuditLines(1, 2) is "L2\nL1\n".
std::string AuditLines(int first, int last)
{
    std::string text;
    for (int i = last; i >= first; --i)
        text += "L" + std::to_string(i) + "\n";
    return text;
}

TEST_F(LogScreens, ALogLineIsShownAsItStands)
{
    // '%', '^' and '~' are marks to the text view; a log line keeps them.
    WriteLog("/root/Audit_Log/Audit_Log.log", "Brightness 50% ^ ~\n");
    // The line comes back with each mark escaped by a percent sign: "50%" as "50%%", "^" as "%^"
    // and "~" as "%~". InfoText holds the escaped form, so the expected texts must be written that
    // way.
    LogScreen* log = OpenLog(2);
    EXPECT_EQ(Text(log->InfoText.OnGetString()), "Brightness 50%% %^ %~\n");
    EXPECT_EQ(Arrows(*log), "--") << "a page that is the first and the last";
}

TEST_F(LogScreens, TheMessageLogIsFilteredByTheScreensRangeAndType)
{
    // Builds a line as it stands in the file. The screen shows it shorter: the ",000", the
    // bracketed number, the logger's name and the "[ERROR]," tag are dropped, leaving stamp, level
    // and message.
    auto line = [](const std::string& stamp, const std::string& message) {
        return stamp + ",000 [0x76f1b460] DEBUG Message_Log - " + message + "\n";
    };
    // Each outer line is there to be refused for a different reason: the first is inside the time
    // range but has another type, the last has the right type but its 10:00:15 lies after the end
    // at 10:00:12. The two in between remain, oldest first, unlike the audit trail.
    WriteLog("/root/Message_Log/Message_Log.log",
             line("2024-01-31 10:00:00", "[SYSTM],  started")
                 + line("2024-01-31 10:00:05", "[ERROR],  a.cpp:10, f(), disk full")
                 + line("2024-01-31 10:00:10", "[ERROR],  b.cpp:20, h(), no paper")
                 + line("2024-01-31 10:00:15", "[ERROR],  c.cpp:30, k(), too late"));
    const struct {
        int32_t field;
        const char16_t* value;
    } query[] = {{GUIF_LogMsgType, u"4"},
                 {GUIF_StartDate, u"01/31/24"},
                 {GUIF_StartTime, u"10:00:00"},
                 {GUIF_EndDate, u"01/31/24"},
                 {GUIF_EndTime, u"10:00:12"}};
    // The query is set before the screen opens, since the screen takes its filter from these
    // fields.
    for (const auto& q : query)
        global->GetQVRField(q.field)->OnSetFieldValue(q.value);
    LogScreen* log = OpenLog(0);
    EXPECT_EQ(Text(log->Title.OnGetString()), Text(EwGetVariantOfString(QVRStringsDataLog)));
    EXPECT_EQ(Text(log->InfoText.OnGetString()),
              "2024-01-31 10:00:05 DEBUG  a.cpp:10, f(), disk full\n"
              "2024-01-31 10:00:10 DEBUG  b.cpp:20, h(), no paper\n");
    // A range no line falls in shows no log.
    global->GetQVRField(GUIF_StartTime)->OnSetFieldValue(u"11:00:00");
    global->GetQVRField(GUIF_EndTime)->OnSetFieldValue(u"12:00:00");
    // Leaves the first log screen, so that the second OpenLog builds a new view with the changed
    // range. The lines are all from shortly after ten, so 11:00 to 12:00 finds none.
    Keys("Ok");
    log = OpenLog(0);
    EXPECT_EQ(Text(log->InfoText.OnGetString()), Text(EwGetVariantOfString(QVRStringsNoLogs)));
}

// The range comes in the register's own date and time formats, as the
// diagnostics' message log page sets it: day first, year first and AM/PM
// find the lines that the same range in MM/DD/YY and 24 hours finds.
TEST_F(LogScreens, TheMessageLogRangeIsReadInTheRegistersFormats)
{
    auto line = [](const std::string& stamp, const std::string& message) {
        return stamp + ",000 [0x76f1b460] DEBUG Message_Log - " + message + "\n";
    };
    // The third line, at 10:01:30, is the one that tells a correct end of range from a wrong one:
    // it lies outside in all three cases.
    WriteLog("/root/Message_Log/Message_Log.log",
             line("2024-01-31 10:00:05", "[ERROR],  a.cpp:10, f(), disk full")
                 + line("2024-01-31 10:00:50", "[ERROR],  b.cpp:20, h(), no paper")
                 + line("2024-01-31 10:01:30", "[ERROR],  c.cpp:30, k(), too late"));
    const std::string both = "2024-01-31 10:00:05 DEBUG  a.cpp:10, f(), disk full\n"
                             "2024-01-31 10:00:50 DEBUG  b.cpp:20, h(), no paper\n";
    // Each row writes the same day in another form: date format 1 is day first, 2 year first and 0
    // month first, and time format 1 is AM/PM. That form has no seconds, so "10:01 AM" ends the
    // range at 10:01:00: the line at 10:00:50 is in and the one at 10:01:30 is out.
    const struct {
        const char* dateFormat;
        const char* timeFormat;
        const char16_t* date;
        const char16_t* from;
        const char16_t* to;
    } cases[] = {
        {"1", "0", u"31/01/24", u"10:00:00", u"10:00:59"},
        {"2", "0", u"24/01/31", u"10:00:00", u"10:00:59"},
        {"0", "1", u"01/31/24", u"10:00 AM", u"10:01 AM"},
    };
    global->GetQVRField(GUIF_LogMsgType)->OnSetFieldValue(u"4");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dateFormat) + c.timeFormat);
        // The formats are set before the dates and times, so that the range is given while the
        // format it is written in is in force.
        global->GetQVRField(QVRF_DateFormat)->OnSetFieldValue(EwNewStringUtf8(c.dateFormat));
        global->GetQVRField(QVRF_TimeFormat)->OnSetFieldValue(EwNewStringUtf8(c.timeFormat));
        global->GetQVRField(GUIF_StartDate)->OnSetFieldValue(c.date);
        global->GetQVRField(GUIF_EndDate)->OnSetFieldValue(c.date);
        global->GetQVRField(GUIF_StartTime)->OnSetFieldValue(c.from);
        global->GetQVRField(GUIF_EndTime)->OnSetFieldValue(c.to);
        LogScreen* log = OpenLog(0);
        EXPECT_EQ(Text(log->InfoText.OnGetString()), both);
        // Closes this case's log screen; otherwise the next case would open its own on top of it.
        Keys("Ok");
    }
}

TEST_F(LogScreens, TheAuditTrailPagesBothWaysWithItsArrows)
{
    std::string audit;
    for (int i = 1; i <= 30; ++i)
        audit += "L" + std::to_string(i) + "\n";
    // Thirty lines at fourteen a page make three pages: L30 to L17, L16 to L3, then L2 and L1. So
    // there is a first, a middle and a short last page, each with its own pair of arrows.
    WriteLog("/root/Audit_Log/Audit_Log.log", audit);
    LogScreen* log = OpenLog(2);
    // The audit trail's title is the constant's text in upper case; the message log and
    // transaction titles are compared without that change.
    EXPECT_EQ(Text(log->Title.OnGetString()), Text(EwStringToUpper(EwGetVariantOfString(QVRStringsAuditTrail))));
    // Newest first, fourteen lines a page.
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(17, 30));
    EXPECT_EQ(Arrows(*log), "->");
    EXPECT_TRUE(log->Button4.OnGetVisible());
    Keys("Left");  // no page before the first
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(17, 30));
    Keys("Right");
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(3, 16));
    EXPECT_EQ(Arrows(*log), "<>");
    Picture("log_screen_audit");
    Keys("Right");
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(1, 2));
    EXPECT_EQ(Arrows(*log), "<-");
    Keys("Right");  // no page after the last
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(1, 2));
    // Two pages back from the last one. The first page must come out with the same text and arrows
    // as at the start, so paging back neither skips nor repeats lines.
    Keys("Left Left");
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(17, 30));
    EXPECT_EQ(Arrows(*log), "->");
    // Close releases the view and leaves the screen.
    Keys("F3");
    EXPECT_EQ(FirstScreen, nullptr) << "the log view was not released";
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle()}));
}

TEST_F(LogScreens, ALogThatCannotBeShownSaysSoWithoutArrowsOrPrint)
{
    // The audit trail's file exists but is empty, whereas the other types in the list have no file
    // at all in this root. Both must end in the same text.
    WriteLog("/root/Audit_Log/Audit_Log.log", "");
    struct Case {
        uint8_t type;
        const char* what;
    };
    // Type 1 is normally opened from a row of the transaction list; opened directly, it has no
    // file to show. Type 6 is no log type. The cases run in one test, so each must leave the stack
    // and the view as it found them.
    for (const Case c : {Case{2, "an empty audit trail"}, Case{3, "no water log"}, Case{5, "no dP log"},
                         Case{1, "a transaction row without a file"}, Case{6, "no such log type"}}) {
        LogScreen* log = OpenLog(c.type);
        EXPECT_EQ(Text(log->InfoText.OnGetString()), Text(EwGetVariantOfString(QVRStringsNoLogs))) << c.what;
        // The notice is centred both ways, which also tells it apart from a log whose only line
        // happens to read the same.
        EXPECT_EQ(log->InfoText.OnGetAlignment(), ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter)
            << c.what;
        EXPECT_EQ(Arrows(*log), "--") << c.what;
        EXPECT_FALSE(log->Button4.OnGetVisible()) << c.what;
        EXPECT_FALSE(log->Line7.OnGetVisible()) << c.what;
        // Ok leaves the screen even when there was no log to show, and no view may remain open.
        Keys("Ok");
        EXPECT_EQ(Stack(), (std::vector<std::string>{Idle()})) << c.what;
        EXPECT_EQ(FirstScreen, nullptr) << c.what;
    }
}

TEST_F(LogScreens, ErrorHelpReleasesTheViewAndTheScreenBelowFindsNoPage)
{
    std::string audit;
    for (int i = 1; i <= 30; ++i)
        audit += "L" + std::to_string(i) + "\n";
    WriteLog("/root/Audit_Log/Audit_Log.log", audit);
    // Set before the screen opens, because F2 acts as Error help only while an error is active.
    device->OnSetNumActiveErrors(1);
    LogScreen* log = OpenLog(2);
    harness->RunPasses(2);
    ASSERT_TRUE(log->Button2.OnGetVisible()) << "an active error shows Error help";
    Keys("F2");
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle(), "LogScreen", "AllErrorsScreen"}));
    EXPECT_EQ(FirstScreen, nullptr) << "the log view was not released before the error list";
    // The error list is closed directly, not by a key, so that the log screen comes back on top
    // without having received any input itself.
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(17, 30)) << "the page stays shown";
    // The view was released when the error list opened, so paging finds nothing: the arrows go
    // out, but the page already in InfoText stays. The arrows are not checked before this key,
    // since it is the failed paging that is tested.
    Keys("Right");
    EXPECT_EQ(Arrows(*log), "--");
    EXPECT_EQ(Text(log->InfoText.OnGetString()), AuditLines(17, 30));
    Keys("F1");
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle()}));
}

TEST_F(LogScreens, CalibrationModeHidesHomeAndOpensThePadlock)
{
    WriteLog("/root/Audit_Log/Audit_Log.log", "L1\n");
    // The fixture starts the register at rest, so the mode is put straight into the device here.
    // It needs no notification because the screen does not exist yet and reads the state when it
    // opens.
    device->DeliveryStatus = REG_CALIBRATION_MODE;
    LogScreen* log = OpenLog(2);
    harness->RunPasses(2);
    EXPECT_FALSE(log->Button1.OnGetVisible());
    EXPECT_FALSE(log->Line6.OnGetVisible());
    EXPECT_EQ(Icon(*log, "SecurityImage").OnGetBitmap()->Name(), "QVRResourcesUnLock");
    Keys("F1");
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle(), "LogScreen"})) << "a hidden Home key did something";
    // Without a printer icon the padlock takes the printer's place.
    EXPECT_FALSE(guitest::Shown(*log, "PrinterImage"));
    // With no printer icon each icon moves one place to the left. TheStatusIconsFollowTheDevice
    // checks the same places and also those with a printer, where the padlock stands at 85 and the
    // gauge at 123.
    EXPECT_EQ(Icon(*log, "SecurityImage").OnGetBounds(), (XRect{40, 0, 89, 50}));
    EXPECT_EQ(Icon(*log, "TankGaugeImage").OnGetBounds(), (XRect{85, 1, 133, 49}));
}

TEST_F(LogScreens, NineTransactionFilesPageAsEightAndOne)
{
    TransFiles(9);
    TransactionScreen* list = Open<TransactionScreen>();
    // Eight rows a page, newest first, so nine files leave day 1 alone on the second page. The row
    // strings and the view of row 0 are both checked, since either could be stale after paging.
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{Row(9), Row(8), Row(7), Row(6), Row(5), Row(4), Row(3), Row(2)}));
    EXPECT_EQ(Shown(*list, 0), Row(9));
    EXPECT_EQ(Arrows(*list), "->");
    EXPECT_FALSE(list->InfoText.OnGetVisible());
    Keys("Down Down");
    EXPECT_EQ(list->VerticalList.OnGetSelectedItem(), 2);
    Picture("transaction_screen");
    Keys("Right");
    // The seven rows without a file are empty strings, not leftovers of the first page.
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{Row(1), "", "", "", "", "", "", ""}));
    EXPECT_EQ(Shown(*list, 0), Row(1));
    EXPECT_EQ(list->VerticalList.OnGetSelectedItem(), 0) << "the selection restarts on a new page";
    EXPECT_EQ(Arrows(*list), "<-");
    Keys("Down Up");  // the empty rows cannot be selected
    EXPECT_EQ(list->VerticalList.OnGetSelectedItem(), 0);
    Keys("Ok");
    ASSERT_EQ(Stack(), (std::vector<std::string>{Idle(), "TransactionScreen", "LogScreen"}));
    auto* log = EwCastObject<LogScreen>(Top());
    EXPECT_EQ(Text(log->InfoText.OnGetString()), "SALE NUMBER 1\n");
    EXPECT_EQ(Text(log->Title.OnGetString()), Text(EwGetVariantOfString(QVRStringsTransLog)));
    Keys("F3");
    // The log view and the transaction list are released separately: closing the log screen ends
    // the view only, because the list screen below still needs its list for paging.
    EXPECT_EQ(FirstScreen, nullptr) << "the log view was not released";
    EXPECT_NE(FirstTransList, nullptr) << "the list stays open below the log screen";
    Keys("Left");
    EXPECT_EQ(Rows(*list)[7], Row(2));
    // Up from row 0 wraps to row 7, which holds a file; Ok opens that file.
    Keys("Up pass:10 Ok");
    // The ten passes between Up and Ok let the scroll to row 7 finish; an Ok pressed during it
    // would be dropped. Row 7 of the first page is day 2, hence sale number 2.
    EXPECT_EQ(Text(EwCastObject<LogScreen>(Top())->InfoText.OnGetString()), "SALE NUMBER 2\n");
    // Ok closes the log screen and F1 is then Home on the list, which has to release the list as
    // well.
    Keys("Ok F1");
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle()}));
    EXPECT_EQ(FirstTransList, nullptr) << "Home did not release the list";
    EXPECT_EQ(FirstScreen, nullptr);
}

TEST_F(LogScreens, NoTransactionFilesShowTheEmptyListText)
{
    // The folder exists but holds no files, so what is tested is an empty list and not a missing
    // folder.
    fs::create_directories(records->at("/root/Trans_Log"));
    TransactionScreen* list = Open<TransactionScreen>();
    EXPECT_TRUE(list->InfoText.OnGetVisible());
    EXPECT_EQ(Text(list->InfoText.OnGetString()), Text(EwGetVariantOfString(QVRStringsNoTrans)));
    EXPECT_FALSE(list->VerticalList.OnGetVisible());
    EXPECT_FALSE(list->HeaderRectangle.OnGetVisible());
    EXPECT_EQ(Arrows(*list), "--");
    Picture("transaction_screen_empty");
    // There is no row to open, so the key must leave the stack as it is.
    Keys("Ok");
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle(), "TransactionScreen"})) << "Ok opened a log";
    Keys("F3");
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle()}));
    EXPECT_EQ(FirstTransList, nullptr);
}

TEST_F(LogScreens, KeysDuringTheScrollAreDropped)
{
    // Eight files fill the page exactly. With fewer, Up from row 0 could not land on row 7, as
    // empty rows cannot be selected, and there would be no scroll to test.
    TransFiles(8);
    TransactionScreen* list = Open<TransactionScreen>();
    Core::Root& root = harness->Root();
    // Up wraps to row 7, which is not fully shown: the list scrolls, and
    // while it does (the clock stands still) a Down is dropped.
    harness->Key(CoreKeyCodeUp, true);
    // Pass is used instead of RunPasses while the scroll has to stay unfinished. The selection
    // moves at once to row 7; only the picture follows later.
    harness->Pass();
    EXPECT_EQ(list->VerticalList.OnGetSelectedItem(), 7);
    EXPECT_TRUE(root.IsAnimating());
    harness->Key(CoreKeyCodeUp, false);
    harness->Key(CoreKeyCodeDown, true);
    harness->Key(CoreKeyCodeDown, false);
    // Gives the dropped Down four passes in which it could still take effect. Had it been taken or
    // queued, the selection would have wrapped from 7 to 0.
    for (int i = 0; i < 4; ++i)
        harness->Pass();
    EXPECT_EQ(list->VerticalList.OnGetSelectedItem(), 7) << "a key during the scroll was taken";
    harness->RunPasses(5);
    EXPECT_FALSE(root.IsAnimating());
    // The rows have moved up by 11, which is what row 7 lacked to be fully shown.
    EXPECT_EQ(list->VerticalList.OnGetScrollOffset(), -11) << "row 7 is not fully shown";
    // The same key works now that the scroll is over: Down wraps to row 0, and the list scrolls
    // back to offset 0.
    Keys("Down");
    EXPECT_EQ(list->VerticalList.OnGetSelectedItem(), 0);
    harness->RunPasses(5);
    EXPECT_EQ(list->VerticalList.OnGetScrollOffset(), 0);
}

TEST_F(LogScreens, ADeliveryStartPopsBothScreensAndReleasesViewAndList)
{
    Boot();
    TransFiles(3);
    Open<TransactionScreen>();
    Keys("Ok");
    ASSERT_EQ(Stack(), (std::vector<std::string>{Idle(), "TransactionScreen", "LogScreen"}));
    // Makes sure that a view is open at this point; without it, the later check for null would
    // pass without showing a release.
    ASSERT_NE(FirstScreen, nullptr);
    // A delivery that the GUI does not know yet pops the log screen and the
    // list below it.
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState = 0x2; });
    // The delivery takes the full path here: the board's state word is changed and a poll brings
    // it to the device. The tests with KnownActiveDelivery set the device's status themselves.
    Poll();
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), Delivering());
    EXPECT_EQ(FirstScreen, nullptr) << "the log view was not released";
    EXPECT_EQ(FirstTransList, nullptr) << "the transaction list was not released";
    // A scroll still counted as running would make the delivery screens lose their keys.
    EXPECT_FALSE(harness->Root().IsAnimating());
}

TEST_F(LogScreens, ARemovedScrollingListLeavesTheKeysWorking)
{
    TransFiles(8);
    Open<TransactionScreen>();
    harness->Key(CoreKeyCodeUp, true);
    harness->Pass();
    // The list must be in the middle of its scroll when it is removed, or the test would show
    // nothing.
    ASSERT_TRUE(harness->Root().IsAnimating());
    (void)global->PopAllModalDialogs();
    harness->RunPasses(2);
    // The root drops keys for whatever screen is on top while it counts an animation. A list that
    // goes away during its scroll therefore has to end that animation itself or by its removal.
    EXPECT_FALSE(harness->Root().IsAnimating()) << "keys stay dropped after the list went";
    EXPECT_EQ(FirstTransList, nullptr);
}

TEST_F(LogScreens, AKnownDeliveryKeepsTheLogScreen)
{
    WriteLog("/root/Audit_Log/Audit_Log.log", "L1\n");
    // Tells the device that the GUI already knows of the delivery; the log screen leaves only for
    // one that is not known.
    device->KnownActiveDelivery = true;
    OpenLog(2);
    // Writing the member tells nobody. The notification below names the property by its getter and
    // setter and so reaches the screen that observes it.
    device->DeliveryStatus = 0x2;
    EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatus,
                                  &Application::DeviceClass::OnSetDeliveryStatus));
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle(), "LogScreen"}));
    // The status stays 0x2 and only the flag changes. The second notification makes the screen
    // look again, and now the same delivery closes it.
    device->KnownActiveDelivery = false;
    EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatus,
                                  &Application::DeviceClass::OnSetDeliveryStatus));
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), Delivering());
    EXPECT_EQ(FirstScreen, nullptr);
}

// The title bar's icons by the device's state; each row changes the state
// from the row before.
TEST_F(LogScreens, TheStatusIconsFollowTheDevice)
{
    // The boards answer the fields only they know, so no field error shows.
    AttachBoard();
    // A failed ASSERT inside AttachBoard ends only that call, so the test has to stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    Boot();
    Poll();
    // The tank-level service (11) activated, another service selected: the
    // screen selects it to read its activation.
    ASSERT_EQ(SetRecord(QVRF_ServiceIX, "11"), 0);
    // ServiceActivated belongs to the service that ServiceIX selects, so the order counts: select
    // 11, write its activation, then select 0 again. That another service is selected lets the
    // check after OpenLog show that the screen chose 11 by itself.
    ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    ASSERT_EQ(SetRecord(QVRF_ServiceIX, "0"), 0);
    WriteLog("/root/Audit_Log/Audit_Log.log", "L1\n");
    LogScreen* log = OpenLog(2);
    EXPECT_EQ(Record(QVRF_ServiceIX), "11") << "the tank-level service was not selected";
    using Device = Application::DeviceClass;
    // Cuts the twelve letters of "QVRResources" off the bitmap's name, so "QVRResourcesPrinterOK"
    // reads "PrinterOK". A hidden icon and one without a bitmap both give "-".
    auto bitmap = [](const Views::Image& image) {
        return image.OnGetVisible() && image.OnGetBitmap() ? image.OnGetBitmap()->Name().substr(12) : "-";
    };
    // The local printer: connected, its driver running, the status byte the
    // driver keeps.
    auto printer = [&](bool connected, uint8_t status) {
        PrinterConnected = connected;
        PRNInstalled = connected;
        PRNstatus = status;
        // The poll comes before the notification, so the screen reads the printer's new state and
        // not the one before.
        Poll();
        EwNotifyRefObservers(EwNewRef(device, &Device::OnGetPrinterStatus, &Device::OnSetPrinterStatus));
        harness->RunPasses(1);
    };
    // In these records "0" is the yes: the printer icon is shown, a service activated and Wi-Fi or
    // Bluetooth in use at 0.
    ASSERT_EQ(SetRecord(QVRF_DisplayPrinterIcon, "0"), 0);  // the printer icon is shown
    printer(true, 0);
    EXPECT_EQ(bitmap(Icon(*log, "PrinterImage")), "PrinterOK");
    EXPECT_EQ(Icon(*log, "SecurityImage").OnGetBounds(), (XRect{85, 1, 133, 49}));
    EXPECT_EQ(Icon(*log, "TankGaugeImage").OnGetBounds(), (XRect{123, 0, 171, 48}));
    EXPECT_EQ(Icon(*log, "AirSensorImage").OnGetBounds(), (XRect{164, 0, 212, 48}));
    printer(true, 0x40);
    EXPECT_EQ(bitmap(Icon(*log, "PrinterImage")), "PrinterError");
    // Without the printer icon the other three each take the place to their left: the padlock goes
    // from 85 to 40, the gauge from 123 to 85 and the air icon from 164 to 123.
    printer(false, 0);
    EXPECT_EQ(bitmap(Icon(*log, "PrinterImage")), "-");
    EXPECT_EQ(Icon(*log, "SecurityImage").OnGetBounds(), (XRect{40, 0, 89, 50}));
    EXPECT_EQ(Icon(*log, "TankGaugeImage").OnGetBounds(), (XRect{85, 1, 133, 49}));
    EXPECT_EQ(Icon(*log, "AirSensorImage").OnGetBounds(), (XRect{123, 0, 171, 48}));

    // Error help only while an error is active.
    ASSERT_EQ(device->NumActiveErrors, 0) << ActiveErrors();
    // Names each field that shows an error before the ASSERT below stops the test. ADD_FAILURE
    // does not end the loop, so a single run lists them all; empty slots are skipped.
    for (int32_t i = 0; i < device->MaxQVRKxFields; ++i)
        if (auto* f = device->QVRFields[i]; f && global->IsErrorOnField(f->FieldValue))
            ADD_FAILURE() << "field " << i << ": " << EwStringToUtf8(f->FieldValue);
    ASSERT_FALSE(device->FieldErrorStatus);
    EXPECT_FALSE(log->Button2.OnGetVisible());
    // The key and its line must come and go with the error while the screen stays open, not only
    // when it is opened.
    global->AddToCurrentErrors(121);
    harness->RunPasses(1);
    EXPECT_TRUE(log->Button2.OnGetVisible());
    EXPECT_TRUE(log->Line2.OnGetVisible());
    global->RemoveFromCurrentErrors(121);
    harness->RunPasses(1);
    EXPECT_FALSE(log->Button2.OnGetVisible());

    // The tank gauge follows the tank-level service's activation, the air
    // icon the air eliminator; alone, the air icon takes the gauge's place.
    // The activation is the tank-level service's (11) record; another service
    // is selected until the screen selects it again.
    auto features = [&](const char* activated, uint32_t bits) {
        // Follows the same order as before OpenLog. Ending on service 0 means that each call also
        // tests that the screen selects service 11 again before it reads the activation.
        EXPECT_EQ(SetRecord(QVRF_ServiceIX, "11"), 0);
        EXPECT_EQ(SetRecord(QVRF_ServiceActivated, activated), 0);
        EXPECT_EQ(SetRecord(QVRF_ServiceIX, "0"), 0);
        SetBoardWords([&](IOBoardDataRWStructure& w) { w.featureState = bits; });
        Poll();
        harness->RunPasses(1);
    };
    features("0", 0);
    EXPECT_EQ(bitmap(Icon(*log, "TankGaugeImage")), "TankLevelSuccess");
    EXPECT_EQ(bitmap(Icon(*log, "AirSensorImage")), "-");
    // The two bits act on different icons: 0x40 turns the gauge to TankLevelFailure and 0x1000
    // brings up the air icon.
    features("0", 0x40 | 0x1000);
    EXPECT_EQ(bitmap(Icon(*log, "TankGaugeImage")), "TankLevelFailure");
    EXPECT_EQ(bitmap(Icon(*log, "AirSensorImage")), "AirDay");
    EXPECT_EQ(Icon(*log, "AirSensorImage").OnGetBounds(), (XRect{123, 0, 171, 48}));
    features("1", 0x1000);
    EXPECT_EQ(bitmap(Icon(*log, "TankGaugeImage")), "-");
    // The gauge is hidden now but still has its bounds, so they serve as the expected place of the
    // air icon.
    EXPECT_EQ(Icon(*log, "AirSensorImage").OnGetBounds(), Icon(*log, "TankGaugeImage").OnGetBounds());

    // Network icons: Wi-Fi and Bluetooth in use, no Ethernet service.
    auto wireless = [&](int32_t word, int32_t wifi, int32_t bluetooth) {
        // All three words are stored before the single notification, so the screen never draws a
        // mix of old and new ones.
        device->WirelessStatusBits = word;
        device->WifiStatusBits = wifi;
        device->BluetoothStatusBits = bluetooth;
        EwNotifyRefObservers(EwNewRef(device, &Device::OnGetWirelessStatusBits, &Device::OnSetWirelessStatusBits));
        harness->RunPasses(1);
    };
    global->GetQVRField(QVRF_WiFiInUse)->OnSetFieldValue(u"0");
    global->GetQVRField(QVRF_BluetoothInUse)->OnSetFieldValue(u"0");
    wireless(1 << 25, 1 << 26, 1 << 24);
    EXPECT_EQ(bitmap(Icon(*log, "EthernetImage")), "-");
    EXPECT_EQ(bitmap(Icon(*log, "WifiImage")), "WiFiConnected");
    EXPECT_EQ(Icon(*log, "WifiImage").OnGetBounds(), (XRect{753, 0, 803, 50}));
    EXPECT_EQ(bitmap(Icon(*log, "BluetoothImage")), "BluetoothOff");
    EXPECT_EQ(Icon(*log, "BluetoothImage").OnGetBounds(), (XRect{716, 0, 766, 50}));
    // The first word alone decides here: with the module off, both icons go although the Wi-Fi
    // word is unchanged and still says connected.
    wireless(1 << 24, 1 << 26, 1 << 26);  // the wireless module is off
    EXPECT_EQ(bitmap(Icon(*log, "WifiImage")), "-");
    EXPECT_EQ(bitmap(Icon(*log, "BluetoothImage")), "-");
    EXPECT_EQ(bitmap(Icon(*log, "EthernetImage")), "-");
}

TEST_F(LogScreens, TheTransactionScreenLeavesForEveryDelivery)
{
    TransFiles(3);
    // The same flag that keeps a log screen open in AKnownDeliveryKeepsTheLogScreen makes no
    // difference to the transaction list, which leaves for a known delivery too.
    device->KnownActiveDelivery = true;
    Open<TransactionScreen>();
    device->DeliveryStatus = 0x2;
    EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatus,
                                  &Application::DeviceClass::OnSetDeliveryStatus));
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), Delivering());
    EXPECT_EQ(FirstTransList, nullptr);
}

TEST_F(LogScreens, ErrorHelpOverTheListKeepsItsPageAndSelection)
{
    TransFiles(9);
    device->OnSetNumActiveErrors(1);
    TransactionScreen* list = Open<TransactionScreen>();
    // Pages forward and back before selecting row 1, so the list has been moved from its opening
    // state. The passes let any scroll end before F2.
    Keys("Right Left Down pass:5");
    ASSERT_EQ(list->VerticalList.OnGetSelectedItem(), 1);
    Keys("F2");
    EXPECT_EQ(Stack(), (std::vector<std::string>{Idle(), "TransactionScreen", "AllErrorsScreen"}));
    EXPECT_NE(EwCastObject<Application::AllErrorsScreen>(Top()), nullptr);
    // Here the list differs from the log screen, which gives up its view when the error list
    // opens.
    EXPECT_NE(FirstTransList, nullptr) << "the list was released under the error list";
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    EXPECT_EQ(list->VerticalList.OnGetSelectedItem(), 1);
    // Opening row 1, which is day 8, shows that the list below is still usable and not merely
    // still drawn.
    Keys("Ok");
    EXPECT_EQ(Text(EwCastObject<LogScreen>(Top())->InfoText.OnGetString()), "SALE NUMBER 8\n");
}

TEST_F(LogScreens, TheScreensHaveTheirNumbers)
{
    // The screens are never loaded: the number is found from the object alone, without a view or
    // list being opened.
    EXPECT_EQ(Application::ScreenNumberOf(EwNewObject<LogScreen>().get()), 9);
    EXPECT_EQ(Application::ScreenNumberOf(EwNewObject<TransactionScreen>().get()), 13);
}

}  // namespace
}  // namespace guitest
