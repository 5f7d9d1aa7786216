// The loading screen on the rig (jobs_rig.h): the wait text selects the job,
// progress and results come through the mailboxes as the board link's and
// the worker's reports do, and the clock is the harness's, so the close delay
// and the board flash's two-minute watch pass without waiting. Deleting logs
// and Clear All are the register's own jobs, in the case's root; the board
// loads and the drive jobs are faked (job_fakes.h).
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "gui/dialogs/dialogs.h"
#include "gui/texts/texts.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/firmware_transfer.h"
#include "tests/gui/global/jobs_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

using Application::ConfirmationScreen;
using Application::ErrorScreen;
using Application::LoadingScreen;

constexpr uint32_t kSoftwareUpdatePending = 1u << 28;

class Loading : public JobsRig {
protected:
    // A record Clear All takes back to its default (95).
    void PrepareRecords() override { ASSERT_EQ(SetRecord(QVRF_DayBrightness, "42"), 0); }
    void SetUp() override
    {
        JobsRig::SetUp();
        device->BootComplete = true;
    }

    // Pushes a loading screen as the openers do and runs until its job has
    // been called (or a few passes for a text without a job).
    LoadingScreen* Open(const XString& waitText, uint32_t fileFlags = 0)
    {
        XPtr<LoadingScreen> screen = EwNewObject<LoadingScreen>();
        screen->OnSetMessageInfo(waitText);
        screen->FileFlags = fileFlags;
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(3);
        return screen.get();
    }
    Core::Group* Top() { return harness->Root().GetModalGroup(); }
    LoadingScreen* Shown() { return EwCastObject<LoadingScreen>(Top()); }
    std::string Info() { return Shown() ? EwStringToUtf8(Shown()->Info.OnGetString()) : "(closed)"; }
    std::string PercentShown() { return EwStringToUtf8(Shown()->Percent.OnGetString()); }
    // Moves the clock by ms in one step and runs one pass.
    void Elapse(int64_t ms)
    {
        harness->Step(ms);
        harness->RunPasses(1);
    }
    uint8_t ResultCommand()
    {
        auto* c = EwCastObject<ConfirmationScreen>(Top());
        return c ? c->Command : 0;
    }
    // The log folders of the case's root.
    std::vector<std::string> Logs()
    {
        std::vector<std::string> logs;
        for (const std::string& name : qvtest::folder_names(records->at("/root")))
            if (name.find("Log") != std::string::npos)
                logs.push_back(name);
        return logs;
    }
    // The I/O board attached, reporting a firmware version.
    void BoardVersion(const std::string& version)
    {
        if (!board)
            AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(board->command("set 283 " + version), "ok");
    }
};

const std::vector<std::string> kAllLogs = {"Audit_Log", "Message_Log", "Smart_Log", "Trans_Log", "Water_Log", "dP_Log"};

XString T(const XStringConstant& c) { return EwGetVariantOfString(c); }

TEST_F(Loading, EachWaitTextStartsItsOwnJob)
{
    struct Case {
        const XStringConstant* waitText;
        uint32_t fileFlags;
        uint16_t firmwareIndex;
        std::string call;
    };
    const Case cases[] = {
        {&QVRStringsFlashingKD7010Wait, 0, 0, "load KD7010 must"},
        {&QVRStringsFirmwareWait, 0, 3, "upgrade 3"},
        {&QVRStringsUSBMountWait, 0, 0, "mount 0"},
        {&QVRStringsSDCardMountWait, 0, 0, "mount 1"},
        {&QVRStringsUSBExportWait, 0x05, 0, "export 0 5"},
        {&QVRStringsSDCardExportWait, 0x21, 0, "export 1 33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EwStringToUtf8(T(*c.waitText)));
        (void)global->PopAllModalDialogs();
        Calls().clear();
        XPtr<LoadingScreen> screen = EwNewObject<LoadingScreen>();
        screen->OnSetMessageInfo(T(*c.waitText));
        // The opener's parameters follow the wait text; the job reads them
        // only when it runs, after the next screen update.
        screen->FileFlags = c.fileFlags;
        screen->FirmwareIndex = c.firmwareIndex;
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        EXPECT_TRUE(Calls().empty());
        ASSERT_TRUE(RunUntil([&] { return !Calls().empty(); }, 5));
        harness->RunPasses(3);
        EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
        EXPECT_EQ(Info(), EwStringToUtf8(T(*c.waitText)));
        EXPECT_EQ(Shown(), screen.get());
    }
    // None of them was the register's log deletion.
    EXPECT_EQ(Logs(), kAllLogs);
}

TEST_F(Loading, DeletingLogsRunsTheRegistersJobOnTheFlagsOfItsOpener)
{
    ASSERT_EQ(Logs(), kAllLogs);
    for (const std::string& log : kAllLogs)
        qvtest::write_file(records->at("/root/" + log + "/kept.log"), log);
    XPtr<LoadingScreen> screen = EwNewObject<LoadingScreen>();
    screen->OnSetMessageInfo(T(QVRStringsDeleteLogsWait));
    // Transactions and water, set after the wait text.
    screen->FileFlags = 0x09;
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
    EXPECT_EQ(Logs(), kAllLogs) << "the job runs after the next screen update";
    EXPECT_EQ(Shown(), screen.get());
    // The worker thread reports its end through the mailbox.
    harness->RunPasses(3);
    ASSERT_TRUE(AwaitJobResult());
    EXPECT_EQ(lastResult, 0);
    // The two folders went with what they held (a logger the job started
    // again may have made its folder anew); the others kept theirs.
    std::vector<std::string> kept;
    for (const std::string& log : kAllLogs)
        if (qvtest::read_file(records->at("/root/" + log + "/kept.log")) == log)
            kept.push_back(log);
    EXPECT_EQ(kept, (std::vector<std::string>{"Audit_Log", "Message_Log", "Smart_Log", "dP_Log"}));
    EXPECT_EQ(ResultCommand(), 16);
    EXPECT_EQ(Stack().size(), 2u) << "the loading screen stays";
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Loading, AnUnknownWaitTextShowsItAndNeverEnds)
{
    // Near misses of known texts are unknown too.
    const XString texts[] = {u"Something else", T(QVRStringsClearAll), T(QVRStringsClearAllWait) + u" ",
                             T(QVRStringsFlashingKD7011WaitPart2)};
    for (const XString& text : texts) {
        SCOPED_TRACE(EwStringToUtf8(text));
        (void)global->PopAllModalDialogs();
        Calls().clear();
        LoadingScreen* screen = Open(text, 0x3F);
        for (int i = 0; i < 4; ++i)
            Elapse(60000);
        EXPECT_TRUE(Calls().empty());
        // Nor did a job of the register's own run: no report, no log
        // deleted, no record cleared.
        EXPECT_EQ(Mailboxes(false), 0u);
        EXPECT_EQ(Logs(), kAllLogs);
        EXPECT_EQ(Read(QVRF_DayBrightness), "42");
        EXPECT_EQ(Shown(), screen);
        EXPECT_EQ(Info(), EwStringToUtf8(text));
        EXPECT_FALSE(device->LoadInProgress);
    }
}

TEST_F(Loading, BoardFlashVerifiesAtOneHundredAndOneAndClosesASecondAfterOneHundredAndTwo)
{
    // The device's sequence opens it: the I/O board carries another version,
    // no sensor board is configured.
    ASSERT_EQ(Read(QVRF_NumSDXBoards), "0");
    BoardVersion("v1.18.00");
    device->onBeginKD7010KD7011Flash(nullptr);
    ASSERT_TRUE(RunUntil([&] { return !Calls().empty(); }, 5));
    EXPECT_EQ(Calls(), std::vector<std::string>{"load KD7010 must"});
    EXPECT_TRUE(device->LoadInProgress);
    EXPECT_EQ(Info(), EwStringToUtf8(T(QVRStringsFlashingKD7010Wait)));

    Progress(40);
    EXPECT_EQ(PercentShown(), "40%%");
    EXPECT_EQ(Shown()->SettingsSlider.CurrentValue, 40);
    harness->RunPasses(1);
    if (const char* keep = std::getenv("QV_TEST_KEEP"))
        (void)harness->DumpPng(std::string(keep) + "/loading_screen.png");
    Progress(100);
    Elapse(5000);
    ASSERT_NE(Shown(), nullptr) << "a flash is not finished at 100 %";
    EXPECT_TRUE(Shown()->Percent.OnGetVisible());

    Progress(101);
    EXPECT_EQ(Info(), EwStringToUtf8(T(QVRStringsVerifyingKD7010Wait)));
    EXPECT_FALSE(Shown()->Percent.OnGetVisible());
    EXPECT_TRUE(Shown()->SettingsSlider.IsAnimation);
    Elapse(5000);
    ASSERT_NE(Shown(), nullptr);

    Progress(102);
    EXPECT_EQ(Shown()->SettingsSlider.CurrentValue, 100);
    Elapse(900);
    ASSERT_NE(Shown(), nullptr) << "closed before its second";
    Elapse(200);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(device->LoadInProgress);
    // The sequence went on: flashed, no sensor board.
    EXPECT_EQ(device->FlashStatus, 1);
    EXPECT_EQ(ResultCommand(), 13);
}

// After an application upgrade the I/O board's flash hands over to the
// sensor boards when there are any, as after any other flash: the update
// ends with its result, never silently.
TEST_F(Loading, AfterAnApplicationUpgradeTheFlashGoesOnToTheSensorBoards)
{
    BoardVersion("v1.18.00");
    ASSERT_EQ(board->command("sensor on"), "ok");
    ASSERT_EQ(board->command(std::string("set 60 ") + QVP02IOBoardVersion + " node=249"), "ok");
    ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
    device->OnSetUpgradeKD7000Complete(true);
    device->onBeginKD7010KD7011Flash(nullptr);
    ASSERT_TRUE(RunUntil([&] { return !Calls().empty(); }, 5));
    Progress(100);
    Progress(101);
    Progress(102);
    Elapse(1100);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(ResultCommand(), 38) << "the I/O board flashed, the sensor board current";
    EXPECT_EQ(device->FlashStatus, 1);
    EXPECT_FALSE(device->UpgradeKD7000Complete);
}

TEST_F(Loading, SensorBoardTextsCountFromOne)
{
    device->CurrentKD7011FlashBoard = 2;
    Open(T(QVRStringsFlashingKD7011WaitPart1));
    EXPECT_EQ(Calls(), std::vector<std::string>{"load KD7011 2 must"});
    EXPECT_EQ(Info(),
              EwStringToUtf8(T(QVRStringsFlashingKD7011WaitPart1) + u"3," + T(QVRStringsFlashingKD7011WaitPart2)));
    Progress(100);
    Elapse(3000);
    ASSERT_NE(Shown(), nullptr);
    Progress(101);
    EXPECT_EQ(Info(),
              EwStringToUtf8(T(QVRStringsVerifyingKD7011WaitPart1) + u"3," + T(QVRStringsVerifyingKD7011WaitPart2)));
}

TEST_F(Loading, AFlashWithoutNewsForTwoMinutesEndsWithNoAnswer)
{
    Open(T(QVRStringsFlashingKD7010Wait));
    ASSERT_TRUE(device->LoadInProgress);
    // Each new percentage starts the two minutes again.
    for (uint8_t p : {10, 20, 30}) {
        Elapse(110000);
        Progress(p);
        ASSERT_NE(Shown(), nullptr) << int(p);
    }
    // The board repeats 101 on every polling pass while it does not take its
    // parameters: that is no news.
    Progress(101);
    for (int i = 0; i < 11; ++i) {
        Elapse(10000);
        Progress(101);
    }
    ASSERT_NE(Shown(), nullptr);
    Elapse(10000);
    EXPECT_EQ(Shown(), nullptr);
    auto* error = EwCastObject<ErrorScreen>(Top());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->rc, 210);
    EXPECT_FALSE(device->LoadInProgress);
    // Nothing of the sequence ran on.
    EXPECT_EQ(device->FlashStatus, 0);
}

// A board load that failed ends the board update with its error, never with
// a message that the board was updated: an image that did not go over (the
// board taking its parameters again says nothing of its image), a load that
// could not start at all, and a failed transfer after which the board stays
// silent. The update is over either way: the poller may offer one again.
TEST_F(Loading, AFailedBoardLoadEndsWithItsErrorNotWithTheBoardUpdated)
{
    enum When { AfterTheImage, AtTheStart, ThenSilent };
    struct Case {
        const char* name;
        bool sensorBoard;
        When when;
        uint8_t rc;
        std::string title;
    };
    const std::string io = EwStringToUtf8(T(QVRStringsKD7010NotUpdated));
    const std::string sensor =
        EwStringToUtf8(T(QVRStringsKD7011NotUpdatedPart1) + u"1" + T(QVRStringsKD7011NotUpdatedPart2));
    const Case cases[] = {
        {"the I/O board's image refused at its end", false, AfterTheImage, 37, io},
        {"the I/O board's load not started", false, AtTheStart, 202, io},
        {"the I/O board silent after its image failed", false, ThenSilent, 211, io},
        {"the sensor board's image refused at its end", true, AfterTheImage, 37, sensor},
        {"the sensor board's load not started", true, AtTheStart, 215, sensor},
    };
    ASSERT_EQ(Read(QVRF_NumSDXBoards), "0");
    BoardVersion("v1.18.00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(1);
        Calls().clear();
        NoteTransferEnd(!c.sensorBoard, c.when == AtTheStart ? c.rc : 0);
        device->OnSetSoftwareUpdateInProgress(true);
        if (c.sensorBoard) {
            device->FlashFailureRC = 0;
            device->CurrentKD7011FlashBoard = 0;
            Open(T(QVRStringsFlashingKD7011WaitPart1));
        } else {
            device->onBeginKD7010KD7011Flash(nullptr);
        }
        ASSERT_TRUE(RunUntil([&] { return !Calls().empty(); }, 5));
        if (c.when != AtTheStart) {
            Progress(100);
            NoteTransferEnd(!c.sensorBoard, c.rc);
            if (c.when == AfterTheImage) {
                Progress(101);
                Progress(102);
                Elapse(1100);
            } else {
                Elapse(120000);
            }
        }
        harness->RunPasses(2);
        EXPECT_EQ(Shown(), nullptr);
        auto* error = EwCastObject<ErrorScreen>(Top());
        ASSERT_NE(error, nullptr) << "on top: " << Stack().back();
        EXPECT_EQ(error->rc, c.rc);
        EXPECT_EQ(EwStringToUtf8(error->Title), c.title);
        for (const std::string& screen : Stack())
            EXPECT_NE(screen, "ConfirmationScreen") << "a result message beside the error";
        EXPECT_FALSE(device->LoadInProgress);
        EXPECT_FALSE(device->SoftwareUpdateInProgress);
    }
    NoteTransferEnd(true, 0);
    NoteTransferEnd(false, 0);
}

TEST_F(Loading, WorkerResultsOpenTheirMessages)
{
    struct Case {
        const XStringConstant* waitText;
        uint8_t rc;
        uint8_t command;
    };
    const Case cases[] = {
        {&QVRStringsFirmwareWait, 0, 8},     {&QVRStringsFirmwareWait, 4, 10},   {&QVRStringsUSBMountWait, 0, 9},
        {&QVRStringsSDCardMountWait, 7, 11}, {&QVRStringsUSBExportWait, 0, 14},  {&QVRStringsSDCardExportWait, 0, 14},
        {&QVRStringsUSBExportWait, 216, 15}, {&QVRStringsDeleteLogsWait, 0, 16}, {&QVRStringsDeleteLogsWait, 1, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EwStringToUtf8(T(*c.waitText)) + " rc " + std::to_string(c.rc));
        (void)global->PopAllModalDialogs();
        Calls().clear();
        if (c.waitText == &QVRStringsDeleteLogsWait) {
            // The register's job, with no folder to delete: it reports 0. A
            // failure it cannot be made to give here: the worker's report of
            // one takes the place of the job's in the mailbox.
            Open(T(*c.waitText));
            if (c.rc == 0) {
                ASSERT_TRUE(AwaitJobResult());
                EXPECT_EQ(lastResult, 0);
            } else {
                ASSERT_TRUE(qvtest::wait_until([&] { return (Mailboxes(false) & AsyncReturnFlag) != 0; }));
                ew_async_return(c.rc);
                (void)Mailboxes();
                harness->RunPasses(2);
            }
            EXPECT_TRUE(Calls().empty());
        } else {
            // The fake job reports its result as it ends.
            jobfake::Jobs().result = c.rc;
            Open(T(*c.waitText));
            EXPECT_EQ(Calls().size(), 1u);
            EXPECT_EQ(Mailboxes(), AsyncReturnFlag);
            harness->RunPasses(2);
        }
        EXPECT_EQ(ResultCommand(), c.command);
        EXPECT_EQ(Stack().size(), 2u) << "the loading screen stays";
    }
    EXPECT_EQ(Logs(), kAllLogs);
}

TEST_F(Loading, AnotherJobsResultDoesNotEndAFlash)
{
    Open(T(QVRStringsFlashingKD7010Wait));
    ew_async_return(0);
    EXPECT_EQ(Mailboxes(), AsyncReturnFlag);
    harness->RunPasses(2);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_TRUE(device->LoadInProgress);
}

TEST_F(Loading, ClearAllClearsTheRecordsAndEndsWithItsMessage)
{
    // No board answers: the board's version is not known to differ.
    Open(T(QVRStringsClearAllWait));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Read(QVRF_DayBrightness), "95") << "the records were cleared";
    EXPECT_EQ(PercentShown(), "100%%");
    Elapse(1100);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(ResultCommand(), 43);
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
}

TEST_F(Loading, AfterAClearAllTheBoardUpdateIsOfferedWhenTheBoardDiffers)
{
    // The I/O board carries another version: the update is offered, and the
    // pending-update bit of UIState is taken back. (The poller is not
    // running yet; once it runs in calibration mode, it takes that bit and
    // offers the update itself.)
    BoardVersion("v1.18.00");
    Open(T(QVRStringsClearAllWait));
    EXPECT_EQ(Read(QVRF_DayBrightness), "95") << "the records were cleared";
    // The bit as the update left it, after the records were cleared.
    ASSERT_EQ(Write(QVRF_UIState, std::to_string(kSoftwareUpdatePending | (1u << 20))), 0);
    Elapse(1100);
    EXPECT_EQ(ResultCommand(), 55);
    EXPECT_TRUE(device->SoftwareUpdateInProgress);
    EXPECT_TRUE(device->ClearAllSoftwareUpdate);
    EXPECT_EQ(Read(QVRF_UIState), std::to_string(1u << 20));
}

TEST_F(Loading, ARefusedClearAllIsReportedNotTakenForDone)
{
    // The seal shut: the security level the field layer sees allows no
    // write of the reset field.
    RigRecords::securityLevel = 0;
    Open(T(QVRStringsClearAllWait));
    Elapse(1100);
    auto* error = EwCastObject<ErrorScreen>(Top());
    ASSERT_NE(error, nullptr) << ClassName(Top());
    EXPECT_NE(error->rc, 0);
    EXPECT_EQ(error->rc, fieldrc::SecurityTooLow);
    EXPECT_FALSE(device->SoftwareUpdateInProgress);
    EXPECT_EQ(Read(QVRF_DayBrightness), "42") << "nothing was cleared";
}

TEST_F(Loading, WirelessWaitStepsTenPercentASecond)
{
    Open(T(QVRStringsApplyWirelessWait));
    std::vector<std::string> shown;
    for (int s = 0; s < 12 && Shown(); ++s) {
        Elapse(1000);
        if (Shown())
            shown.push_back(PercentShown());
        else
            shown.push_back("closed");
    }
    EXPECT_EQ(
        shown,
        (std::vector<std::string>{"10%%", "20%%", "30%%", "40%%", "50%%", "60%%", "70%%", "80%%", "90%%", "closed"}));
}

TEST_F(Loading, KeysDoNothing)
{
    LoadingScreen* screen = Open(T(QVRStringsUSBExportWait));
    EXPECT_TRUE(screen->SettingsSlider.IsLoadProgress);
    ASSERT_TRUE(harness->RunKeyScript("Ok F1 F3 F5 Down 5 Backspace pass:3"));
    EXPECT_EQ(Shown(), screen);
    EXPECT_EQ(Calls(), std::vector<std::string>{"export 0 0"});
}

}  // namespace
}  // namespace guitest
