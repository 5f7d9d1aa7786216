// The board firmware update from the device object's side, against the fake
// natives: the field layer answers the number of sensor boards (the real
// catalogue allows one, these cases need three) and each board check's
// answer is set by the case. The loading screen stands in: a case ends its
// transfer by closing it and signalling the step the loading screen
// signals.
#include "gui/global/dialogs/dialogs.h"
#include "gui/screens/calibration/security_screens.h"
#include "tests/gui/global/gui_logic_fixture.h"

namespace guitest {
namespace {

constexpr uint8_t kDiffers = 201;

class BoardFlash : public GuiLogic {
protected:
    void SetUp() override
    {
        GuiLogic::SetUp();
        device->BootComplete = true;
        device->MaxQVRKxFields = 445;
        device->NumQVRPsuedoFields = 106;
    }
    void Boards(int n) { nativefake::Fake().values[32704] = std::to_string(n); }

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
        uint8_t ioBoard;
        int boards;
        std::map<uint8_t, uint8_t> differing;
        int command;
    };
    const Case cases[] = {
        {0, 0, {}, 12},               // nothing to do, no sensor boards
        {0, 2, {}, 40},               // both sensor boards current
        {0, 1, {{0, kDiffers}}, 39},  // only the sensor board flashed
        {kDiffers, 0, {}, 13},        // only the I/O board, none configured
        {kDiffers, 2, {}, 38},        // the I/O board, its sensor boards current
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        (void)global->PopAllModalDialogs();
        nativefake::Fake().ioBoardCheck = c.ioBoard;
        nativefake::Fake().sensorBoardChecks = c.differing;
        Boards(c.boards);
        device->onBeginKD7010KD7011Flash(nullptr);
        if (c.ioBoard == kDiffers)
            EndTransfer(true);
        while (EwCastObject<Application::LoadingScreen>(Top()))
            EndTransfer(false);
        auto* result = EwCastObject<Application::ConfirmationScreen>(Top());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Command, c.command);
        EXPECT_FALSE(device->UpgradeKD7000Complete);
    }
}

TEST_F(BoardFlash, IOBoardFlashedThenBoardsZeroAndTwoOfThree)
{
    nativefake::Fake().ioBoardCheck = kDiffers;
    nativefake::Fake().sensorBoardChecks = {{0, kDiffers}, {2, kDiffers}};
    Boards(3);
    device->onBeginKD7010KD7011Flash(nullptr);
    EXPECT_EQ(Opened(), "load;");  // the I/O board's transfer
    EndTransfer(true);
    EXPECT_EQ(device->CurrentKD7011FlashBoard, 0);
    EndTransfer(false);
    EXPECT_EQ(device->CurrentKD7011FlashBoard, 2);  // board 1 is current
    EndTransfer(false);
    EXPECT_EQ(Opened(), "confirm 42;");
    EXPECT_EQ(nativefake::Fake().sensorBoardsChecked, (std::vector<int>{0, 1, 2}));
}

TEST_F(BoardFlash, NoBoardsFindsNone)
{
    Boards(0);
    EXPECT_EQ(device->FindFirstKD7011BoardToFlash(), 0);
    EXPECT_EQ(device->CurrentKD7011FlashBoard, 0);
    // A failed read of the count keeps the count known before.
    Boards(2);
    nativefake::Fake().sensorBoardChecks = {{1, kDiffers}};
    EXPECT_EQ(device->FindFirstKD7011BoardToFlash(), 1);
    nativefake::Fake().readCodes[32704] = 112;
    nativefake::Fake().sensorBoardChecks = {};
    EXPECT_EQ(device->FindFirstKD7011BoardToFlash(), 2);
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
