// The calibration step pages as drawn, against their reference images, with
// the board simulator answering the live values: the probe's first step
// (100.0 ohms), the I/O board's 4 mA step with its input's name, the sensor
// board's 20 mA step as the 4 mA step's success notice opens it (the input's
// name in the instruction and before the loop current). The seal is open, as
// the steps need it; the title band is the one of the screen beneath, the
// main menu that the open seal brings.
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/field_views.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class StepPagesImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_BoardName, "KD7010 meter 2"), 0);
        // One sensor board, whose node the rig's one simulated board
        // answers at too (both boards number their fields alike).
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        // (The node is stored; the board it names is told later, at the
        // start.)
        (void)SetRecord(QVRF_SDXBoardNode, "250");
        ASSERT_EQ(Record(QVRF_SDXBoardNode), "250");
        ASSERT_EQ(SetRecord(QVRF_SDXBoardName, "KD7011 tank 1"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // The seal open with the board attached, every screen above the ready
    // screen closed (the open seal's main menu comes back over it), the
    // analog inputs named as the list of inputs names them.
    void Start()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(board->command("set 75 8012.5"), "ok");
        ASSERT_EQ(board->command("adc 4.02"), "ok");
        // The sensor board's input 4, its port 2.
        ASSERT_EQ(board->command("adc 19.97 2"), "ok");
        BootReady(REG_CALIBRATION_MODE);
        for (int i = 0; i <= 6; ++i)
            device->EWF_ANASelection.ActiveListItems.Set(i, EwNewStringUtf8("ANA" + std::to_string(i + 1)));
    }
    void Show(Core::Group* screen) { ASSERT_NE(ShowOnTop(screen), nullptr); }
    // The I/O board's 4 mA step as the factory page opens it for input 0.
    XPtr<Core::Group> IOBoardStep()
    {
        XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::SecurityScreen7);
        auto* step = EwCastObject<Application::AnalogStepScreen>(screen);
        EXPECT_NE(step, nullptr);
        if (step) {
            step->Instruction().OnSetString(EwGetVariantOfString(QVRStringsFourMilliAmpPart1)
                                            + EwGetVariantOfString(QVRStringsFourMilliAmpInputSeparator) + u"ANA1"
                                            + EwGetVariantOfString(QVRStringsFourMilliAmpPart2));
            step->LoopCurrentValue().OnSetQVRField(QVRF_RawAnalogPortValue);
        }
        return screen;
    }
};

TEST_F(StepPagesImages, ProbeStepOne)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    XPtr<Core::Group> step = Application::ScreenTable::New(Application::ScreenNo::SecurityScreen2);
    Show(step.get());
    ExpectScreen("step_probe_100_ohm");
}

TEST_F(StepPagesImages, IOBoardFourMilliAmpStep)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    XPtr<Core::Group> step = IOBoardStep();
    Show(step.get());
    ExpectScreen("step_io_board_4_ma");
}

TEST_F(StepPagesImages, SensorBoardTwentyMilliAmpStepWithTheInputsName)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    device->EWF_ANASelection.OnSetFieldValue(u"3");
    XPtr<Application::ConfirmationScreen> notice = EwNewObject<Application::ConfirmationScreen>();
    notice->OnSetCommand(29);
    Show(notice.get());
    ASSERT_TRUE(harness->RunKeyScript("Ok pass:3"));
    ASSERT_EQ(ClassName(Top()), "SecurityScreen8");
    harness->RunPasses(6);
    ExpectScreen("step_sensor_board_20_ma");
}

}  // namespace
}  // namespace guitest
