// The board firmware update from the device object's side, over the
// register's field layer and the board simulator (the rig): the I/O board
// and the sensor board answer their firmware versions, and the number of
// sensor boards is a record (the register has one at most). The loading
// screen stands in: a case ends its transfer by closing it and signalling
// the step the loading screen signals.
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/dialogs/dialogs.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "link/protocol/board_link_requests.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

// A firmware version other than the register's.
constexpr const char* kOtherVersion = "v0.99.00";

class BoardFlash : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        EndBootDisplay();
        AttachBoard();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(board->command("sensor on"), "ok");
        IOBoard(false);
        SensorBoard(false);
    }
    void Boards(int n) { ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, std::to_string(n)), 0); }
    // The version each board reports: the register's, or another.
    void IOBoard(bool differs)
    {
        ASSERT_EQ(board->command(std::string("set 283 ") + (differs ? kOtherVersion : QVP02IOBoardVersion)), "ok");
    }
    void SensorBoard(bool differs)
    {
        ASSERT_EQ(
            board->command(std::string("set 60 ") + (differs ? kOtherVersion : QVP02IOBoardVersion) + " node=249"),
            "ok");
    }
    // From now on, VersionChecks() counts.
    void Mark()
    {
        const std::vector<std::string> log = board->log();
        mark = log.empty() ? "0" : qvtest::jq(log.back(), ".n");
    }
    // The boards asked for their versions since Mark(), in order: "io" or
    // "sensor".
    std::vector<std::string> VersionChecks()
    {
        std::vector<std::string> asked;
        for (const std::string& line : board->select("select(.n > " + mark
                                                     + " and ((.to == 250 and .field == 283)"
                                                       " or (.to == 249 and .field == 60))) | .to"))
            asked.push_back(line == "250" ? "io" : "sensor");
        return asked;
    }
    std::string mark = "0";
    // The dialogs open, bottom up: loading screens, and confirmations by
    // command.
    std::string Opened()
    {
        std::string text;
        Core::Root& root = harness->Root();
        for (int32_t i = 0; i < root.CountViews(); ++i) {
            Core::View* v = root.GetViewAtIndex(i);
            if (auto* c = EwCastObject<Application::ConfirmationScreen>(v))
                text += "confirm " + std::to_string(c->Command) + ";";
            else if (EwCastObject<Application::LoadingScreen>(v))
                text += "load;";
        }
        return text;
    }
    // The loading screen's end after a transfer.
    void EndTransfer(bool ioBoard)
    {
        auto* loading = EwCastObject<Application::LoadingScreen>(Top());
        ASSERT_NE(loading, nullptr);
        global->CloseModalScreen(loading);
        if (ioBoard) {
            device->OnSetFlashStatus(1);
            device->onKD7010FlashComplete(nullptr);
        } else {
            device->onFlashNextKD7011Board(nullptr);
        }
    }
};

TEST_F(BoardFlash, ResultsByWhatWasFlashed)
{
    struct Case {
        bool ioBoard;
        int boards;
        bool sensorBoard;
        int command;
    };
    const Case cases[] = {
        {false, 0, false, 12},  // nothing to do, no sensor board
        {false, 1, false, 40},  // the sensor board current
        {false, 1, true, 39},   // only the sensor board flashed
        {true, 0, false, 13},   // only the I/O board, none configured
        {true, 1, false, 38},   // the I/O board, its sensor board current
        {true, 1, true, 42},    // both flashed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        (void)global->PopAllModalDialogs();
        IOBoard(c.ioBoard);
        SensorBoard(c.sensorBoard);
        Boards(c.boards);
        device->onBeginKD7010KD7011Flash(nullptr);
        if (c.ioBoard)
            EndTransfer(true);
        while (EwCastObject<Application::LoadingScreen>(Top()))
            EndTransfer(false);
        auto* result = EwCastObject<Application::ConfirmationScreen>(Top());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Command, c.command);
        EXPECT_FALSE(device->UpgradeKD7000Complete);
    }
}

TEST_F(BoardFlash, IOBoardFlashedThenTheSensorBoard)
{
    IOBoard(true);
    SensorBoard(true);
    Boards(1);
    Mark();
    device->onBeginKD7010KD7011Flash(nullptr);
    EXPECT_EQ(Opened(), "load;");  // the I/O board's transfer
    EXPECT_EQ(VersionChecks(), (std::vector<std::string>{"io"}));
    EndTransfer(true);
    EXPECT_EQ(device->CurrentKD7011FlashBoard, 0);
    EXPECT_EQ(Opened(), "load;");  // the sensor board's transfer
    EXPECT_EQ(VersionChecks(), (std::vector<std::string>{"io", "sensor"}));
    EndTransfer(false);
    EXPECT_EQ(Opened(), "confirm 42;");
    EXPECT_EQ(VersionChecks(), (std::vector<std::string>{"io", "sensor"})) << "a board was asked again";
}

TEST_F(BoardFlash, NoBoardsFindsNone)
{
    Boards(0);
    EXPECT_EQ(device->FindFirstKD7011BoardToFlash(), 0);
    EXPECT_EQ(device->CurrentKD7011FlashBoard, 0);
    // One board: found when its firmware differs, else none (the count).
    Boards(1);
    EXPECT_EQ(device->FindFirstKD7011BoardToFlash(), 1);
    SensorBoard(true);
    EXPECT_EQ(device->FindFirstKD7011BoardToFlash(), 0);
    // A failed read of the count (a damaged record) keeps the count known
    // before; the board cannot be checked then.
    {
        std::lock_guard lock(DBmutex);
        SystemDataWM.Header.crcError = 1;
    }
    uint8_t rc = 0;
    (void)Record(QVRF_NumSDXBoards, &rc);
    EXPECT_NE(rc, 0) << "the count still reads";
    EXPECT_EQ(device->FindFirstKD7011BoardToFlash(), 1);
}

// A board that does not answer its version is neither up to date nor
// flashed: the update ends with the error of its check, never with a
// message that the board is up to date. An I/O board off line ends it at
// once; a sensor board off line lets the update run to its end and then
// says so in place of the result.
TEST_F(BoardFlash, ABoardOffLineIsReportedNotTakenForUpToDate)
{
    struct Case {
        const char* name;
        uint8_t offline;  // the node whose board is off line
        bool ioBoard;     // the I/O board's firmware differs
        std::string opened;
        std::string title;
    };
    const std::string io = EwStringToUtf8(EwGetVariantOfString(QVRStringsKD7010NotUpdated));
    const std::string sensor = EwStringToUtf8(EwGetVariantOfString(QVRStringsKD7011NotUpdatedPart1) + u"1"
                                              + EwGetVariantOfString(QVRStringsKD7011NotUpdatedPart2));
    const Case cases[] = {
        {"the I/O board off line", 250, false, "", io},
        {"the sensor board off line, the I/O board current", 249, false, "", sensor},
        {"the sensor board off line, the I/O board flashed", 249, true, "load;", sensor},
    };
    Boards(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)global->PopAllModalDialogs();
        IOBoard(c.ioBoard);
        device->OnSetSoftwareUpdateInProgress(true);
        const uint8_t status = QVP02IOStatus[c.offline];
        QVP02IOStatus[c.offline] = status & ~QVP02IO_NODE_ONLINE;
        device->onBeginKD7010KD7011Flash(nullptr);
        EXPECT_EQ(Opened(), c.opened);
        if (c.ioBoard)
            EndTransfer(true);
        QVP02IOStatus[c.offline] = status;
        auto* error = EwCastObject<Application::ErrorScreen>(Top());
        ASSERT_NE(error, nullptr) << Opened();
        EXPECT_EQ(error->rc, 210);
        EXPECT_EQ(EwStringToUtf8(error->Title), c.title);
        EXPECT_EQ(Opened().find("confirm"), std::string::npos) << Opened();
        EXPECT_FALSE(device->SoftwareUpdateInProgress);
        EXPECT_FALSE(device->UpgradeKD7000Complete);
    }
}

TEST_F(BoardFlash, AfterAnApplicationUpgradeTheResultLandsOnTheSoftwareUpdatePage)
{
    Boards(0);
    device->OnSetUpgradeKD7000Complete(true);
    device->onKD7000FlashComplete(nullptr);
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"DetailedPumpAndPrint", "SetupScreen", "SecurityScreen0", "SecurityScreen4",
                                        "ConfirmationScreen"}));
    EXPECT_EQ(EwCastObject<Application::ConfirmationScreen>(Top())->Command, 12);
    EXPECT_FALSE(device->UpgradeKD7000Complete);
}

}  // namespace
}  // namespace guitest
