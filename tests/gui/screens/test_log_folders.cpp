// The log copy selection (79), delete (80) and copy (81) pages on the rig
// over the real field layer, with the sandbox's mount tools playing a USB
// stick in the case's root (its dev/sda1, mounted at media/sda1 for a copy)
// and the register's own copy and delete running on their worker thread in
// that root: the rows and boxes, F5 by the selection, the keys by level and
// seal, the hand-over to the copy page, the question before a deletion, the
// jobs' ends as message boxes 14-17 with the folders as they then stand,
// the pages over a delivery, and the footer's figures followed while a
// folder page has the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/screens/logs_wireless/log_folders.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/page_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

namespace fs = std::filesystem;
namespace No = Application::ScreenNo;
using Application::ConfirmationScreen;
using Application::LoadingScreen;
using Frame::Pages::Page;
using Screens::LogSetupScreen2;
using Screens::LogSetupScreen3;
using Screens::LogSetupScreen4;

// The log folders of the register's root.
constexpr const char* kFolders[] = {"Trans_Log", "Message_Log", "Audit_Log", "Water_Log", "Smart_Log", "dP_Log"};

class LogFolderPages : public PageRig {
protected:
    // The security level the register reports: 3 with the seal open, 2 with
    // it closed and the user's key entered, 1 with neither.
    int8_t level = 3;

    void PrepareRecords() override
    {
        calibrationMode = level == 3;
        ReadyRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_UserSecurity, level == 2 ? "1" : "0"), 0);
    }
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + savedPath_).c_str(), 1);
        MakeProgressUpdateEvent();
        PageRig::SetUp();
        if (HasFatalFailure())
            return;
        (void)Mailboxes(false);
        BootReadyOnTop();
        // With the seal open the ready screen shows the main menu over
        // itself again; the pages open over whatever stands now.
        below_ = Stack();
    }
    void TearDown() override
    {
        // A report left over must not reach the next case, nor the loggers
        // a job started again go on writing in this case's root.
        (void)Mailboxes(false);
        audit_log_shutdown();
        dp_log_shutdown();
        smart_log_shutdown();
        water_log_shutdown();
        SetBoardWords([](auto& w) { w.registerState = 0; });
        PageRig::TearDown();
        setenv("PATH", savedPath_.c_str(), 1);
    }

    // The worker's report taken from its mailbox as the main loop takes it,
    // and handed to the device.
    qv_flag_value_t Mailboxes(bool deliver = true)
    {
        uint8_t percent = 0, rc = 0;
        const qv_flag_value_t taken = TakeProgressUpdates(&percent, &rc);
        if (deliver && device && (taken & AsyncReturnFlag))
            device->AsyncTriggerEvent(rc);
        return taken;
    }
    // The job under the loading screen ended and reported: the message box
    // it led to, settled.
    void AwaitJob()
    {
        ASSERT_TRUE(qvtest::wait_until([&] { return (Mailboxes() & AsyncReturnFlag) != 0; })) << "no job report";
        harness->RunPasses(3);
    }

    // The stack as it stood before the case opened anything, with these
    // screens above it.
    std::vector<std::string> Over(std::initializer_list<const char*> above)
    {
        std::vector<std::string> stack = below_;
        stack.insert(stack.end(), above.begin(), above.end());
        return stack;
    }

    // A row's check box and size.
    std::string Caption(Page& page, int32_t item) { return Utf8(RowView(page, item).LeftCheckBox.Caption); }
    bool Ticked(Page& page, int32_t item) { return RowView(page, item).LeftCheckBox.Checked; }
    bool BoxShown(Page& page, int32_t item) { return RowView(page, item).LeftCheckBox.OnGetVisible(); }
    int32_t SizeField(Page& page, int32_t item) { return RowView(page, item).RightValueText.QVRField; }
    std::string SizeShown(Page& page, int32_t item) { return Utf8(RowView(page, item).RightValueText.OnGetString()); }
    bool OnStack(const std::string& name)
    {
        const std::vector<std::string> stack = Stack();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    void OkOnRow(Page& page, int32_t item)
    {
        page.LR.VerticalList.OnSetSelectedItem(item);
        Press("Ok");
    }

    // A file in each log folder, and whether it is there.
    void Mark()
    {
        for (const char* folder : kFolders)
            qvtest::write_file(records->at(std::string("/root/") + folder + "/marked.log"), folder);
    }
    bool Marked(const char* folder) { return fs::exists(records->at(std::string("/root/") + folder + "/marked.log")); }
    std::string Stick() { return records->at("/dev/sda1"); }
    // How often the message log has been opened in its file.
    int MessageLogStarts()
    {
        const std::string log = qvtest::read_file(records->at("/root/Message_Log/Message_Log.log"));
        int n = 0;
        for (size_t at = log.find("Log Message_Log initialized"); at != std::string::npos;
             at = log.find("Log Message_Log initialized", at + 1))
            ++n;
        return n;
    }
    // The copy page over the ready screen, its folders handed over.
    LogSetupScreen4& OpenCopyPage(uint32_t folders)
    {
        XPtr<LogSetupScreen4> copy = EwNewObject<LogSetupScreen4>();
        copy->CopyFlag = folders;
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), copy.get()));
        harness->RunPasses(4);
        return TopPage<LogSetupScreen4>();
    }
    std::string Command()
    {
        auto* box = EwCastObject<ConfirmationScreen>(Top());
        return box ? std::to_string(box->Command) : TopName();
    }

private:
    std::string savedPath_;
    std::vector<std::string> below_;
};

// ---- The rows ----

TEST_F(LogFolderPages, CopySelectionOpensWithEveryFolderTickedAndItsSize)
{
    auto& page = OpenPage<LogSetupScreen2>(No::LogSetupScreen2);
    EXPECT_EQ(Heading(page), Text(QVRStringsCopyTransferLogFiles));
    EXPECT_EQ(page.CopyFlag, 0x3Fu);
    EXPECT_EQ(Selected(page), 1);
    Widgets::LRListItem& header = RowView(page, 0);
    EXPECT_TRUE(header.IsLabelItem);
    EXPECT_EQ(Utf8(header.LeftLabelText.OnGetString()), Text(QVRStringsLoggingName));
    EXPECT_EQ(Utf8(header.RightValueText.OnGetString()), Text(QVRStringsSizeK));
    struct Expected {
        const XStringConstant* caption;
        int32_t sizeField;
    };
    // The audit trail has a box but no size.
    const Expected rows[] = {{&QVRStringsAuditTrail, -1},
                             {&QVRStringsMessages, GUIF_MsgDirSize},
                             {&QVRStringsdPGauge, GUIF_dPGaugeDirSize},
                             {&QVRStringsSmartPump, GUIF_SmartPumpDirSize},
                             {&QVRStringsTransaction, GUIF_TransDirSize},
                             {&QVRStringsWaterDetector, GUIF_WaterDirSize}};
    for (int32_t item = 1; item <= 6; ++item) {
        SCOPED_TRACE(item);
        const Expected& e = rows[item - 1];
        Widgets::LRListItem& row = RowView(page, item);
        EXPECT_TRUE(row.IsCheckedItem);
        EXPECT_EQ(row.FieldNum, GUIF_PsuedoUnlockedFields);
        EXPECT_TRUE(BoxShown(page, item));
        EXPECT_TRUE(Ticked(page, item));
        EXPECT_EQ(Caption(page, item), Text(*e.caption));
        EXPECT_EQ(SizeField(page, item), e.sizeField);
        if (e.sizeField >= 0)
            EXPECT_EQ(SizeShown(page, item), Shown(e.sizeField));
        else
            EXPECT_EQ(SizeShown(page, item), "");
    }
    EXPECT_EQ(Label(page, 7), "");
    EXPECT_FALSE(BoxShown(page, 7));
    EXPECT_EQ(Label(page, 8), Text(QVRStringsCompTranFileOptions));
    EXPECT_EQ(Label(page, 9), EditLabel(QVRF_FileFormatCompTran) + ":");
    EXPECT_EQ(Shown(page, 9), OptionNow(QVRF_FileFormatCompTran));
    for (int32_t item = 10; item <= 13; ++item)
        EXPECT_EQ(Label(page, item), "") << item;
    EXPECT_FALSE(KeyShown(page, 3));
    EXPECT_TRUE(KeyShown(page, 4));
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), Text(QVRStringsCopyFiles));
}

TEST_F(LogFolderPages, DeletePageOffersTheFiveFoldersButNeverTheAuditTrail)
{
    auto& page = OpenPage<LogSetupScreen3>(No::LogSetupScreen3);
    EXPECT_EQ(Heading(page), Text(QVRStringsDeleteLogFiles));
    EXPECT_EQ(page.DeleteFlag, 0x3Bu);
    EXPECT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 6);
    EXPECT_EQ(Selected(page), 1);
    EXPECT_EQ(Utf8(RowView(page, 0).LeftLabelText.OnGetString()), Text(QVRStringsLoggingName));
    const XStringConstant* captions[] = {&QVRStringsMessages, &QVRStringsdPGauge, &QVRStringsSmartPump,
                                         &QVRStringsTransaction, &QVRStringsWaterDetector};
    const int32_t sizes[] = {GUIF_MsgDirSize, GUIF_dPGaugeDirSize, GUIF_SmartPumpDirSize, GUIF_TransDirSize,
                             GUIF_WaterDirSize};
    for (int32_t item = 1; item <= 5; ++item) {
        SCOPED_TRACE(item);
        // Drawn as plain rows, not check-box rows.
        EXPECT_FALSE(RowView(page, item).IsCheckedItem);
        EXPECT_EQ(Caption(page, item), Text(*captions[item - 1]));
        EXPECT_TRUE(Ticked(page, item));
        EXPECT_EQ(SizeField(page, item), sizes[item - 1]);
        EXPECT_NE(Caption(page, item), Text(QVRStringsAuditTrail));
    }
    EXPECT_TRUE(KeyShown(page, 4));
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), Text(QVRStringsDeleteFiles));
}

TEST_F(LogFolderPages, CopyPageOffersTheTwoDrives)
{
    auto& page = OpenCopyPage(0x3F);
    EXPECT_EQ(Heading(page), Text(QVRStringsCopyTo));
    EXPECT_EQ(Label(page, 1), Text(QVRStringsExportToUSB));
    EXPECT_EQ(Label(page, 2), Text(QVRStringsExportToSDCard));
    EXPECT_EQ(RowView(page, 1).FieldNum, GUIF_WMFields);
    EXPECT_EQ(RowView(page, 2).FieldNum, GUIF_WMFields);
    EXPECT_EQ(Shown(page, 1), "");
    EXPECT_EQ(RowView(page, 3).FieldNum, -1);
    // At level 3 the USB stick is chosen when the page opens.
    EXPECT_EQ(Selected(page), 1);
    EXPECT_FALSE(KeyShown(page, 3));
    EXPECT_FALSE(KeyShown(page, 4));
}

// ---- The selection ----

TEST_F(LogFolderPages, OkClearsAndTicksEachFolderAndF5FollowsTheSelection)
{
    struct Case {
        int16_t number;
        std::vector<uint32_t> bits;  // of rows 1, 2, ... in turn
    };
    const Case cases[] = {
        {No::LogSetupScreen2, {0x04, 0x02, 0x20, 0x10, 0x01, 0x08}},
        {No::LogSetupScreen3, {0x02, 0x20, 0x10, 0x01, 0x08}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto& page = OpenPage<Screens::Logs::FolderChoicePage>(c.number);
        uint32_t expected = page.Selection();
        for (size_t i = 0; i < c.bits.size(); ++i) {
            const int32_t item = int32_t(i) + 1;
            OkOnRow(page, item);
            expected &= ~c.bits[i];
            EXPECT_EQ(page.Selection(), expected) << item;
            EXPECT_FALSE(Ticked(page, item)) << item;
            // F5 and its line stay while any folder is ticked.
            EXPECT_EQ(KeyShown(page, 4), expected != 0) << item;
            EXPECT_EQ(BarShown(page, 4), expected != 0) << item;
        }
        // Nothing chosen: F5 does nothing.
        Press("F5");
        EXPECT_EQ(Top(), &page);
        // One row ticked again brings it back.
        OkOnRow(page, 2);
        EXPECT_EQ(page.Selection(), c.bits[1]);
        EXPECT_TRUE(Ticked(page, 2));
        EXPECT_TRUE(KeyShown(page, 4));
        EXPECT_TRUE(BarShown(page, 4));
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

TEST_F(LogFolderPages, OkOnTheOtherRowsChangesNothingButTheExportFormatOpensItsList)
{
    auto& page = OpenPage<LogSetupScreen2>(No::LogSetupScreen2);
    for (int32_t item : {0, 7, 8, 10, 11, 12, 13}) {
        SCOPED_TRACE(item);
        OkOnRow(page, item);
        EXPECT_EQ(Top(), &page) << TopName();
        EXPECT_EQ(page.CopyFlag, 0x3Fu);
    }
    // The export format's list: the format chosen is the register's.
    EXPECT_EQ(OkOn(page, 9), QVRF_FileFormatCompTran);
    std::vector<std::string> offered = Options();
    std::vector<std::string> formats = {Text(QVRStringsDisabled), Text(QVRStringsJSON), Text(QVRStringsXML),
                                        Text(QVRStringsCSV)};
    std::sort(offered.begin(), offered.end());
    std::sort(formats.begin(), formats.end());
    EXPECT_EQ(offered, formats);
    Choose(Text(QVRStringsJSON));
    EXPECT_EQ(Record(QVRF_FileFormatCompTran), "1");
    ASSERT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Shown(page, 9), Text(QVRStringsJSON));
    EXPECT_EQ(page.CopyFlag, 0x3Fu);

    // The delete page never opens an editor.
    auto& deletion = OpenPage<LogSetupScreen3>(No::LogSetupScreen3);
    OkOnRow(deletion, 0);
    EXPECT_EQ(Top(), &deletion) << TopName();
    EXPECT_EQ(deletion.DeleteFlag, 0x3Bu);
}

TEST_F(LogFolderPages, UpAndDownVisitOnlyTheRowsThatMayBeChosen)
{
    struct Case {
        int16_t number;
        int32_t from;
        const char* key;
        int32_t to;
    };
    const Case cases[] = {
        {No::LogSetupScreen2, 5, "Down", 6}, {No::LogSetupScreen2, 6, "Down", 9}, {No::LogSetupScreen2, 9, "Down", 1},
        {No::LogSetupScreen2, 1, "Up", 9},   {No::LogSetupScreen2, 9, "Up", 6},   {No::LogSetupScreen3, 5, "Down", 1},
        {No::LogSetupScreen3, 1, "Up", 5},   {No::LogSetupScreen3, 2, "Up", 1},   {No::LogSetupScreen4, 2, "Down", 1},
        {No::LogSetupScreen4, 1, "Up", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + c.key + " from " + std::to_string(c.from));
        Page& page = OpenPage(c.number);
        page.LR.VerticalList.OnSetSelectedItem(c.from);
        Press(c.key);
        EXPECT_EQ(Selected(page), c.to);
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

// ---- Levels and seal ----

TEST_F(LogFolderPages, ALevelOfOneOrLowerClosesEachPage)
{
    for (int16_t number : {No::LogSetupScreen2, No::LogSetupScreen3, No::LogSetupScreen4}) {
        SCOPED_TRACE(number);
        SecurityLevel(3, FieldChecks::Keep);
        Page& page = OpenPage(number);
        const std::string name = ClassName(&page);
        ASSERT_TRUE(OnStack(name));
        SecurityLevel(1, FieldChecks::Keep);
        EXPECT_FALSE(OnStack(name)) << "closed when the level fell";
        // Opened at level 1 it closes at once.
        OpenScreen(number);
        EXPECT_FALSE(OnStack(name)) << "closed when opened at level 1";
    }
}

class LogFolderPagesAtLevelTwo : public LogFolderPages {
protected:
    LogFolderPagesAtLevelTwo() { level = 2; }
};

TEST_F(LogFolderPagesAtLevelTwo, TheDrivesCannotBeChosenNorACopyStarted)
{
    ASSERT_TRUE(fs::create_directories(Stick()));
    auto& page = OpenCopyPage(0x3F);
    EXPECT_EQ(Selected(page), 0);
    Press("Down");
    EXPECT_EQ(Selected(page), 0);
    // Wherever the selection is left, Ok starts nothing.
    for (int32_t item : {0, 1, 2}) {
        OkOnRow(page, item);
        EXPECT_EQ(Top(), &page) << item << " " << TopName();
    }
    // The folder pages take their keys at level 2.
    auto& selection = OpenPage<LogSetupScreen2>(No::LogSetupScreen2);
    EXPECT_EQ(Selected(selection), 1);
    OkOnRow(selection, 1);
    EXPECT_EQ(selection.CopyFlag, 0x3Bu);
    EXPECT_FALSE(fs::exists(Stick() + "/Export"));
}

class LogFolderPagesSealed : public LogFolderPages {
protected:
    LogFolderPagesSealed() { level = 2; }
};

TEST_F(LogFolderPagesSealed, OkOnADriveDoesNothingWhileTheSealIsClosed)
{
    ASSERT_TRUE(fs::create_directories(Stick()));
    auto& page = OpenCopyPage(0x3F);
    for (int32_t item : {1, 2}) {
        OkOnRow(page, item);
        EXPECT_EQ(Top(), &page) << item << " " << TopName();
    }
    // The seal opened: the same key copies.
    SecurityLevel(3, FieldChecks::Keep);
    OkOnRow(page, 1);
    EXPECT_EQ(TopName(), "LoadingScreen");
    AwaitJob();
    EXPECT_EQ(Command(), "14");
}

// ---- The copy ----

TEST_F(LogFolderPages, F5HandsTheSelectionToTheCopyPageInItsPlace)
{
    auto& page = OpenPage<LogSetupScreen2>(No::LogSetupScreen2);
    OkOnRow(page, 2);  // messages
    OkOnRow(page, 5);  // transactions
    Press("F5");
    auto& copy = TopPage<LogSetupScreen4>();
    EXPECT_EQ(copy.CopyFlag, 0x3Cu);
    EXPECT_EQ(Stack(), Over({"LogSetupScreen4"}));
}

TEST_F(LogFolderPages, TheCopyPutsTheChosenFoldersOnTheStickAndEndsWithMessage14)
{
    Mark();
    qvtest::write_file(records->at("/root/Trans_Log/20250101_101010_000001_Trans_Log.log"), " Sale 1 \n");
    ASSERT_TRUE(fs::create_directories(Stick()));
    auto& selection = OpenPage<LogSetupScreen2>(No::LogSetupScreen2);
    for (int32_t item : {2, 3, 4, 6})  // all but the audit trail and the transactions
        OkOnRow(selection, item);
    Press("F5");
    auto& copy = TopPage<LogSetupScreen4>();
    ASSERT_EQ(copy.CopyFlag, 0x05u);
    OkOnRow(copy, 1);
    // The copy page gave way to the loading dialog, busy without a
    // percentage.
    auto* loading = EwCastObject<LoadingScreen>(Top());
    ASSERT_NE(loading, nullptr) << TopName();
    EXPECT_FALSE(OnStack("LogSetupScreen4"));
    EXPECT_EQ(Utf8(loading->Info.OnGetString()), Text(QVRStringsUSBExportWait));
    EXPECT_FALSE(loading->Percent.OnGetVisible());
    EXPECT_TRUE(loading->SettingsSlider.IsAnimation);
    AwaitJob();
    EXPECT_EQ(Command(), "14");
    EXPECT_EQ(qvtest::folder_names(Stick() + "/Export"), (std::vector<std::string>{"Audit_Log", "Trans_Log"}));
    int status = -1;
    const std::string diff = qvtest::run_capture(
        "diff -r '" + records->at("/root/Trans_Log") + "' '" + Stick() + "/Export/Trans_Log' 2>&1", &status);
    EXPECT_EQ(status, 0) << diff;
    // The audit trail as it was; its logger, started again after the copy,
    // writes on beside it.
    EXPECT_EQ(qvtest::read_file(Stick() + "/Export/Audit_Log/marked.log"), "Audit_Log");
    // The stick is let go.
    EXPECT_FALSE(fs::exists(records->at("/media/sda1/Export")));
    Press("Ok");
    EXPECT_EQ(Stack(), Over({}));
}

TEST_F(LogFolderPages, ARefusedMountOrAFailedCopyEndsWithMessage15AndTheLogsStartAgain)
{
    struct Case {
        const char* name;
        bool stick;
        // A file where the copy of the message log goes: cp cannot put the
        // folder there.
        bool blocked;
    };
    const Case cases[] = {{"no stick, the mount refused", false, false}, {"a copy that fails", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Stick());
        if (c.stick) {
            ASSERT_TRUE(fs::create_directories(Stick() + "/Export"));
        }
        if (c.blocked)
            qvtest::write_file(Stick() + "/Export/Message_Log", "in the way");
        const int starts = MessageLogStarts();
        auto& copy = OpenCopyPage(0x03);
        OkOnRow(copy, 1);
        AwaitJob();
        EXPECT_EQ(Command(), "15");
        EXPECT_EQ(MessageLogStarts(), starts + 1) << "the message log started again";
        // The transactions, copied before the failure, stay.
        EXPECT_EQ(fs::is_directory(Stick() + "/Export/Trans_Log"), c.blocked);
        Press("Ok");
        EXPECT_EQ(Stack(), Over({}));
    }
}

TEST_F(LogFolderPages, TheSDCardIsTheOtherDrive)
{
    ASSERT_TRUE(fs::create_directories(records->at("/dev/mmcblk1p1")));
    auto& copy = OpenCopyPage(0x04);
    OkOnRow(copy, 2);
    auto* loading = EwCastObject<LoadingScreen>(Top());
    ASSERT_NE(loading, nullptr) << TopName();
    EXPECT_EQ(Utf8(loading->Info.OnGetString()), Text(QVRStringsSDCardExportWait));
    AwaitJob();
    EXPECT_EQ(Command(), "14");
    EXPECT_EQ(qvtest::folder_names(records->at("/dev/mmcblk1p1/Export")), std::vector<std::string>{"Audit_Log"});
}

// ---- The deletion ----

TEST_F(LogFolderPages, YesDeletesTheChosenFoldersAndNeverTheAuditTrail)
{
    Mark();
    auto& page = OpenPage<LogSetupScreen3>(No::LogSetupScreen3);
    OkOnRow(page, 5);  // the water detector's log stays
    Press("F5");
    auto* question = EwCastObject<ConfirmationScreen>(Top());
    ASSERT_NE(question, nullptr) << TopName();
    EXPECT_EQ(question->Command, 18);
    EXPECT_EQ(question->FileFlags, 0x33u);
    EXPECT_FALSE(OnStack("LogSetupScreen3"));
    Press("Ok");
    auto* loading = EwCastObject<LoadingScreen>(Top());
    ASSERT_NE(loading, nullptr) << TopName();
    EXPECT_EQ(Utf8(loading->Info.OnGetString()), Text(QVRStringsDeleteLogsWait));
    AwaitJob();
    EXPECT_EQ(Command(), "16");
    for (const char* gone : {"Trans_Log", "Message_Log", "Smart_Log", "dP_Log"})
        EXPECT_FALSE(Marked(gone)) << gone;
    EXPECT_TRUE(Marked("Water_Log"));
    EXPECT_TRUE(Marked("Audit_Log"));
    Press("Ok");
    EXPECT_EQ(Stack(), Over({}));
}

TEST_F(LogFolderPages, NoDeletesNothingAndLeavesThePageClosed)
{
    Mark();
    auto& page = OpenPage<LogSetupScreen3>(No::LogSetupScreen3);
    (void)page;
    Press("F5");
    ASSERT_EQ(Command(), "18");
    // F3 does nothing on the question.
    Press("F3");
    ASSERT_EQ(Command(), "18");
    Press("F1");
    harness->RunPasses(5);
    EXPECT_EQ(Stack(), Over({}));
    for (const char* folder : kFolders)
        EXPECT_TRUE(Marked(folder)) << folder;
}

TEST_F(LogFolderPages, ARemovalThatFailsEndsWithMessage17AndTheLaterFoldersStay)
{
    Mark();
    // The message log's folder cannot be removed: the transactions, deleted
    // first, are gone; the job stops there.
    const std::string tools = records->at("/failing-tools");
    ASSERT_TRUE(fs::create_directories(tools));
    qvtest::write_file(
        tools + "/rm",
        "#!/bin/sh\n"
        "case \"$*\" in *Message_Log*) echo \"rm: cannot remove: Read-only file system\" >&2; exit 1;; esac\n"
        "exec /bin/rm \"$@\"\n");
    fs::permissions(tools + "/rm", fs::perms::owner_all);
    setenv("PATH", (tools + ":" + std::getenv("PATH")).c_str(), 1);
    OpenPage<LogSetupScreen3>(No::LogSetupScreen3);
    Press("F5");
    Press("Ok");
    AwaitJob();
    EXPECT_EQ(Command(), "17");
    EXPECT_FALSE(Marked("Trans_Log"));
    for (const char* kept : {"Message_Log", "Water_Log", "Smart_Log", "dP_Log", "Audit_Log"})
        EXPECT_TRUE(Marked(kept)) << kept;
}

// ---- Over a delivery ----

// An open delivery leaves no level at which anything may be changed here
// (the register's level carries it), so a page does not stay over one. Over
// the delivery it was reached from (the log setup page beneath it stays),
// the page alone goes; a delivery that starts under a page reached from the
// menus closes every screen.
TEST_F(LogFolderPages, OverTheKnownDeliveryOnlyThePageGoesAnotherDeliveryReturnsHome)
{
    for (int16_t number : {No::LogSetupScreen2, No::LogSetupScreen3, No::LogSetupScreen4}) {
        SCOPED_TRACE(number);
        // A plain delivery, not a calibration run: the seal closed, the
        // user's key entered.
        SecurityLevel(2, FieldChecks::Keep);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        // The page over another (the plain screen stands for the log setup
        // page), reached from the menus.
        XPtr<Core::Group> menus = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), menus.get()));
        Page& page = OpenPage(number);
        const std::string name = ClassName(&page);
        SetDeliveryStatus(REG_DELIVERY_ACTIVE);
        EXPECT_FALSE(OnStack(name));
        EXPECT_EQ(menus->OnGetOwner(), nullptr) << "every screen closed";
        EXPECT_EQ(TopName(), "FullDelivery") << "home: the delivery's own screens";

        // The diagnostics opened from the delivery screen, and from there
        // the log setup page (the plain screen stands for it) and this page.
        device->OnSetKnownActiveDelivery(true);
        XPtr<Core::Group> beneath = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), beneath.get()));
        OpenScreen(number);
        EXPECT_FALSE(OnStack(name));
        EXPECT_EQ(Top(), beneath.get()) << TopName();
        device->OnSetKnownActiveDelivery(false);
        SetDeliveryStatus(0);
    }
}

// ---- The footer ----

TEST_F(LogFolderPages, TheFolderPagesFollowTheDriveAndTheFolderSizesWhileOnTop)
{
    for (int16_t number : {No::LogSetupScreen2, No::LogSetupScreen3}) {
        SCOPED_TRACE(number);
        auto& page = OpenPage<Screens::Logs::FolderChoicePage>(number);
        EXPECT_TRUE(global->GetQVRField(GUIF_DriveSize)->IsActive);
        EXPECT_TRUE(global->GetQVRField(GUIF_TransDirSize)->IsActive);
        // A file added to the transactions shows in its row once a drive
        // walk that began after it has ended.
        const int32_t item = number == No::LogSetupScreen2 ? 5 : 4;
        const std::string file = records->at("/root/Trans_Log/added" + std::to_string(number) + ".log");
        const uint64_t before = std::stoull("0" + Shown(GUIF_TransDirSize));
        qvtest::write_file(file, std::string(1000, 'x'));
        ASSERT_TRUE(PollUntil([&] { return SizeShown(page, item) == std::to_string(before + 1000); }))
            << SizeShown(page, item);
        // Covered, the page lets them go.
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(3);
        EXPECT_FALSE(global->GetQVRField(GUIF_DriveSize)->IsActive);
        EXPECT_FALSE(global->GetQVRField(GUIF_TransDirSize)->IsActive);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(3);
        EXPECT_TRUE(global->GetQVRField(GUIF_DriveSize)->IsActive);
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

}  // namespace
}  // namespace guitest
