// The calibration step pages of the temperature probe (98, 99) and the
// 4-20 mA loop (103, 104) on the rig over the real field layer, with the
// board simulator attached: their place in the screen table and their look,
// the error-help and abort keys, the probe's references sent whatever the
// page shows with the board's new points kept in the factory record, the
// loop's 4 and 20 mA points chosen by the step the page was made for (never
// by its texts), the failure notices that keep the step, the seal and a
// delivery closing a step, and the register's side of the writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_image.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using Screens::StepPage;
using Screens::StepPoint;

constexpr uint32_t kSealOpen = REG_CALIBRATION_MODE;

class StepRig : public PageRig {
protected:
    StepRig() { calibrationMode = true; }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }
    // Boots with the seal open and the board attached; the main menu that
    // the open seal brings over the ready screen is closed again.
    void Start()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        BootReadyOnTop();
        ASSERT_TRUE(RunUntil([&] { return (device->DeliveryStatus & kSealOpen) != 0; }));
    }
    StepPage* TopStep() { return EwCastObject<StepPage>(Top()); }
    // A loop step as its openers make it: the loop current bound to the
    // input's raw value (the sensor board's port 0 selected first).
    void OpenLoopStep(int16_t number)
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(number);
        auto* step = EwCastObject<Application::AnalogStepScreen>(screen);
        ASSERT_NE(step, nullptr) << number;
        step->LoopCurrentValue().OnSetQVRField(
            number == Application::ScreenNo::SecurityScreen7 ? QVRF_RawAnalogPortValue : QVRF_SDXRawAnalogPortValue);
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(4);
    }
    // The values the board took for a field, in order.
    std::vector<std::string> Sent(int32_t field)
    {
        return board->select("select(.request == \"set_field\" and .field == " + std::to_string(field)
                             + " and (.reply | startswith(\"00\"))) | .value");
    }
    static bool Shown(const Core::View& view) { return view.OnGetVisible(); }
};

// ---- The screen table and the look ----

TEST_F(StepRig, TheFourStepsAreInTheScreenTableWithTheirTextsAndKeys)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(SetRecord(QVRF_BoardName, "IOB-7"), 0);
    ASSERT_EQ(global->RefreshCopy(QVRF_BoardName), 0);
    const std::string loopLabel = Text(Frame::Pages::LabelSuffix);
    const std::string defaultInstruction = Text(QVRStringsFourMilliAmpPart1) + Text(QVRStringsFourMilliAmpPart2);
    const struct {
        int16_t number;
        const char* name;
        std::string board, instruction, readingLabel;
        int32_t reading;
        XColor readingColour;
    } pages[] = {
        {98, "SecurityScreen2", Text(QVRStringsIOBoardName), Text(QVRStringsHundredOhm),
         Text(QVRStringsTempProbeResColon), QVRF_R100_0, EwGetVariantOf(QVRResources::ColorBlack)},
        {99, "SecurityScreen3", Text(QVRStringsIOBoardName), Text(QVRStringsHundredTwentyOhm),
         Text(QVRStringsTempProbeResColon), QVRF_R128_6, EwGetVariantOf(QVRResources::ColorDataTextDay)},
        {103, "SecurityScreen7", Text(QVRStringsIOBoardName), defaultInstruction,
         Text(QVRStringsIOBoardLoopCurrentPrefix) + Text(QVRStringsLoopCurrent) + loopLabel, -1,
         EwGetVariantOf(QVRResources::ColorBlack)},
        {104, "SecurityScreen8", Text(QVRStringsSondrixBoardName), defaultInstruction,
         Text(QVRStringsLoopCurrent) + loopLabel, -1, EwGetVariantOf(QVRResources::ColorBlack)},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        OpenScreen(p.number);
        StepPage* step = TopStep();
        ASSERT_NE(step, nullptr) << TopName();
        EXPECT_EQ(TopName(), p.name);
        EXPECT_EQ(Application::ScreenTable::NumberOf(step), p.number);
        EXPECT_EQ(Utf8(step->NLR.BoardLabel.OnGetString()), p.board + Text(QVRStringsStepBoardNameSeparator));
        EXPECT_EQ(Utf8(step->NLR.Instruction.OnGetString()), p.instruction);
        EXPECT_EQ(Utf8(step->LR.ReadingLabel.OnGetString()), p.readingLabel);
        EXPECT_EQ(step->LR.Reading.QVRField, p.reading);
        EXPECT_EQ(step->LR.Reading.OnGetColor(), p.readingColour);
        // The I/O board's name: taken once by the probe, followed by the
        // loop's I/O-board page; the sensor board's follows its field.
        EXPECT_EQ(step->NLR.BoardName.QVRField,
                  p.number == 98 || p.number == 99 ? -1
                      : p.number == 103            ? QVRF_BoardName
                                                   : QVRF_SDXBoardName);
        if (p.number != 104) {
            EXPECT_EQ(Utf8(step->NLR.BoardName.OnGetString()), "IOB-7");
        }
        // No status bar, heading or list: the page's ground from the line
        // at 53 down to the key bar, and only F2 and F5 among the keys, F2
        // hidden while nothing is wrong.
        EXPECT_EQ(step->NLR.Background.OnGetBounds(), (XRect{0, 54, 800, 440}));
        EXPECT_EQ(step->NLR.Background.OnGetColor(), XColor::Rgb(0xCDC8B1));
        EXPECT_EQ(step->NLR.Instruction.OnGetBounds(), (XRect{10, 150, 790, 240}));
        EXPECT_EQ(step->LR.Reading.OnGetBounds(), (XRect{540, 95, 799, 135}));
        for (int k : {0, 1, 2, 3})
            EXPECT_FALSE(Shown(step->LR.Buttons[size_t(k)])) << "F" << k + 1;
        EXPECT_TRUE(Shown(step->LR.Buttons[4]));
        EXPECT_EQ(Utf8(step->LR.Buttons[4].OnGetString()), Text(QVRStringsAbortCalibrationButton));
        // Keys without a caption, and Up and Down, leave the page as it is.
        for (const char* key : {"F1", "F3", "F4", "Up", "Down", "Left"})
            Press(key);
        EXPECT_EQ(Top(), step);
        EXPECT_TRUE(Sent(QVRF_R100_0).empty() && Sent(QVRF_CalibrateAnalogPort).empty());
        // F5 closes the page without a write.
        Press("F5");
        EXPECT_NE(TopName(), p.name);
        EXPECT_FALSE(Stack().back() == p.name);
    }
    EXPECT_TRUE(board->select("select(.request == \"set_field\")").empty()) << "F5 wrote to the board";
    // With an active error F2 shows and opens the error help over the step.
    OpenScreen(98);
    device->OnSetNumActiveErrors(1);
    TellDeliveryStatusText();
    ASSERT_NE(TopStep(), nullptr);
    EXPECT_TRUE(Shown(TopStep()->LR.Buttons[1]));
    EXPECT_TRUE(Shown(TopStep()->LR.Lines[1]));
    Press("F2");
    EXPECT_EQ(TopName(), "AllErrorsScreen");
}

// ---- The probe ----

TEST_F(StepRig, TheProbeStepsSendTheirReferencesWhateverIsShownAndKeepTheBoardsNewPoints)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("set 75 8012.5"), "ok");
    const std::vector<std::string> below = Stack();
    OpenScreen(98);
    ASSERT_NE(TopStep(), nullptr) << TopName();
    // The board's value, live while the page has the focus.
    EXPECT_TRUE(RunUntil([&] { return Utf8(TopStep()->LR.Reading.OnGetString()).rfind("8012.5", 0) == 0; }))
        << Utf8(TopStep()->LR.Reading.OnGetString());
    ASSERT_EQ(board->command("set 75 9020.25"), "ok");
    EXPECT_TRUE(RunUntil([&] { return Utf8(TopStep()->LR.Reading.OnGetString()).rfind("9020.2", 0) == 0; }, 2000))
        << Utf8(TopStep()->LR.Reading.OnGetString());
    Press("Ok");
    // The reference, not what the page showed; the step closed under its
    // success notice.
    EXPECT_EQ(Sent(QVRF_R100_0), (std::vector<std::string>{"100"}));
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 3");
    std::vector<std::string> expected = below;
    expected.push_back("ConfirmationScreen");
    EXPECT_EQ(Stack(), expected);
    // OK leads to step 2.
    Press("Ok");
    EXPECT_EQ(TopName(), "SecurityScreen3");
    const std::string before = qvtest::jq(board->log().back(), ".n");
    Press("Ok");
    ASSERT_EQ(Sent(QVRF_R128_6).size(), 1u);
    EXPECT_EQ(Sent(QVRF_R128_6)[0].substr(0, 5), "128.6");
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 4");
    // After the reference the register read the board's points back (the
    // polls and the live reading aside): the board's second point is now
    // 128.6 ohms, and the factory record holds it, committed to the
    // persistent image with the save asked for.
    const std::vector<std::string> order =
        board->select("select(.n > " + before
                      + " and .request != \"get_delivery_values\" and .request != \"get_field\") | .request + \" \" + "
                        "(.field // \"\" | tostring)");
    EXPECT_EQ(order, (std::vector<std::string>{R"("set_field 76")", R"("get_calibration ")"}));
    EXPECT_NEAR(IOBoardDataFactory.CalibrationParams.RTDresist2, 128.6, 1e-4);
    EXPECT_EQ(IOBoardDataFactory.CalibrationParams.RTDadc2, 1286u);
    const IOBoardDataFactoryStructure& kept = NVSRAM.IOBoardDataFactory.record;
    EXPECT_EQ(kept.CalibrationParams.RTDadc2, 1286u);
    EXPECT_EQ(kept.Header.crc, CalculateStructCRC(&kept, sizeof kept));
    EXPECT_TRUE(SaveDatabase);
    // OK on the last notice returns to what lay below the steps.
    Press("Ok");
    EXPECT_EQ(Stack(), below);
}

// ---- The loop ----

TEST_F(StepRig, TheLoopWritesFourThenTwentyByTheStepItWasMadeForNeverByItsTexts)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> below = Stack();
    OpenLoopStep(Application::ScreenNo::SecurityScreen7);
    ASSERT_NE(TopStep(), nullptr) << TopName();
    EXPECT_EQ(TopStep()->Point(), StepPoint::First);
    // A wording that reads like the other step changes nothing.
    TopStep()->NLR.Instruction.OnSetString(EwGetVariantOfString(QVRStringsTwentyMilliAmpPart1));
    Press("Ok");
    EXPECT_EQ(Sent(QVRF_CalibrateAnalogPort), (std::vector<std::string>{"4"}));
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 28");
    // OK on the success notice makes the 20 mA step.
    Press("Ok");
    ASSERT_NE(TopStep(), nullptr) << TopName();
    EXPECT_EQ(TopName(), "SecurityScreen7");
    EXPECT_EQ(TopStep()->Point(), StepPoint::Second);
    TopStep()->NLR.Instruction.OnSetString(EwGetVariantOfString(QVRStringsFourMilliAmpPart1));
    Press("Ok");
    EXPECT_EQ(Sent(QVRF_CalibrateAnalogPort), (std::vector<std::string>{"4", "20"}));
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 30");
    Press("Ok");
    EXPECT_EQ(Stack(), below);
    // F5 on the 20 mA step ends the calibration with the 4 mA point sent
    // only.
    OpenLoopStep(Application::ScreenNo::SecurityScreen7);
    Press("Ok");
    Press("Ok");
    ASSERT_EQ(TopName(), "SecurityScreen7");
    Press("F5");
    EXPECT_EQ(Sent(QVRF_CalibrateAnalogPort), (std::vector<std::string>{"4", "20", "4"}));
    EXPECT_EQ(Stack(), below);
    // OK on the sensor board's notice (29) opens its page in the 20 mA step;
    // a page made otherwise is the 4 mA step.
    XPtr<Application::ConfirmationScreen> notice = EwNewObject<Application::ConfirmationScreen>();
    notice->OnSetCommand(29);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), notice.get()));
    harness->RunPasses(2);
    Press("Ok");
    ASSERT_EQ(TopName(), "SecurityScreen8");
    EXPECT_EQ(TopStep()->Point(), StepPoint::Second);
    for (int16_t number : {Application::ScreenNo::SecurityScreen7, Application::ScreenNo::SecurityScreen8}) {
        XPtr<Core::Group> made = Application::ScreenTable::New(number);
        auto* step = EwCastObject<StepPage>(made);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->Point(), StepPoint::First) << number;
    }
}

// A refused or unanswered write: the failure notice over the step, which
// stays for another try. The board refuses one write, or no sensor board is
// on the line; last, the board falls silent: the register gives up on it
// after the link's time-out (210), and the probe's step fails from then on.
TEST_F(StepRig, AFailedWriteShowsItsNoticeOverTheStepThatStays)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The next write refused (field numbers past 255 go as wide requests).
    constexpr const char* kRefuseOne = "fault result 1 113 code=0x21";
    constexpr const char* kRefuseOneWide = "fault result 1 113 code=0x41";
    const struct {
        int16_t number;
        StepPoint point;
        const char* fault;  // empty: none
        int command;
    } cases[] = {
        {99, StepPoint::Second, kRefuseOne, 6},
        {103, StepPoint::First, kRefuseOneWide, 32},
        {103, StepPoint::Second, kRefuseOneWide, 34},
        {104, StepPoint::First, "", 33},
        {104, StepPoint::Second, "", 35},
        {98, StepPoint::First, "fault silent -1 code=0x21", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        if (c.number == 98 || c.number == 99) {
            OpenScreen(c.number);
        } else {
            OpenLoopStep(c.number);
        }
        ASSERT_NE(TopStep(), nullptr) << TopName();
        TopStep()->OnSetStep(c.point);
        const std::string page = TopName();
        if (*c.fault) {
            ASSERT_EQ(board->command(c.fault), "ok");
        }
        if (c.number == 98) {
            EXPECT_EQ(Write(QVRF_R128_6, "1"), 210);
        }
        Press("Ok");
        EXPECT_EQ(TopScreen(), "ConfirmationScreen " + std::to_string(c.command));
        const std::vector<std::string> stack = Stack();
        ASSERT_GE(stack.size(), 2u);
        EXPECT_EQ(stack[stack.size() - 2], page);
        Press("Ok");
        EXPECT_EQ(TopName(), page);
        Press("F5");
        EXPECT_EQ(TopStep(), nullptr);
    }
    // Nothing was taken.
    EXPECT_TRUE(Sent(QVRF_R128_6).empty() && Sent(QVRF_CalibrateAnalogPort).empty());
}

// ---- Closing ----

TEST_F(StepRig, TheSealClosingOrADeliveryOpeningClosesAStep)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> below = Stack();
    // The seal closes under a step of each board.
    for (int16_t number : {99, 104}) {
        if (number == 99)
            OpenScreen(number);
        else
            OpenLoopStep(number);
        ASSERT_NE(TopStep(), nullptr) << number;
        SetDeliveryStatus(0);
        EXPECT_EQ(TopStep(), nullptr) << number << ": " << TopName();
        EXPECT_EQ(Stack(), below) << number;
        SetDeliveryStatus(kSealOpen);
    }
    // A step opened outside calibration mode closes at once; with a
    // failure notice over it, once the notice is gone.
    SetDeliveryStatus(0);
    OpenScreen(98);
    EXPECT_EQ(Stack(), below);
    SetDeliveryStatus(kSealOpen);
    OpenScreen(104);
    Press("Ok");
    ASSERT_EQ(TopScreen(), "ConfirmationScreen 33");
    SetDeliveryStatus(0);
    Press("Ok");
    EXPECT_EQ(Stack(), below);
    // A delivery that opens closes every screen above the ready screen (a
    // calibration run then shows itself over the main menu).
    SetDeliveryStatus(kSealOpen);
    OpenScreen(98);
    ASSERT_NE(TopStep(), nullptr);
    SetDeliveryStatus(kSealOpen | REG_DELIVERY_ACTIVE);
    EXPECT_EQ(Stack(), StackWith({"MenuScreen", "CalibrationDelivery"}));
}

// ---- The register's side ----

// The setters the steps write through, as the steps rely on them: the probe's
// references sent whatever the text, as long as it is a number; 4 and 20
// only at the loop's points; damaged records refused (a silent board: the
// failures' case).
TEST_F(StepRig, TheRegistersSettersOfTheStepsCheckWhatTheyAreGiven)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Write(QVRF_R100_0, "not a number"), 113);
    EXPECT_EQ(Write(QVRF_R100_0, "-5"), 0);
    EXPECT_EQ(Sent(QVRF_R100_0), (std::vector<std::string>{"100"}));
    for (const char* wrong : {"0", "5", "19", "21"}) {
        EXPECT_EQ(Write(QVRF_CalibrateAnalogPort, wrong), 113) << wrong;
        EXPECT_EQ(Write(QVRF_SDXCalibrateAnalogPort, wrong), 113) << wrong;
    }
    EXPECT_TRUE(Sent(QVRF_CalibrateAnalogPort).empty());
    EXPECT_EQ(Write(QVRF_CalibrateAnalogPort, "20"), 0);
    EXPECT_EQ(Sent(QVRF_CalibrateAnalogPort), (std::vector<std::string>{"20"}));
    // Without a sensor board its node cannot be read: the first failing
    // code.
    EXPECT_EQ(Write(QVRF_SDXCalibrateAnalogPort, "4"), 113);
    MarkDamaged(SystemDataRW.Header, true);
    EXPECT_EQ(Write(QVRF_R128_6, "1"), 50);
    MarkDamaged(SystemDataRW.Header, false);
    EXPECT_TRUE(Sent(QVRF_R128_6).empty());
}

}  // namespace
}  // namespace guitest
