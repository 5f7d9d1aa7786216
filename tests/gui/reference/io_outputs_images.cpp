// The outputs pages and the deadman setup as drawn, against their reference
// images, the seal open: the I/O board's page with an analog input's alarm on
// output 3 and F5 shown on the deadman output 2; the sensor board's page with
// the alarm on its output 3 (row 7); the deadman setup of output 2 with good
// On, warning Oscillate every 500 ms and expired Off.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/frame/setup_page.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

constexpr const char* kDeadman = "11";

class OutputsImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        const std::pair<uint16_t, const char*> values[] = {
            {QVRF_NumSDXBoards, "1"},
            {QVRF_AnalogPortName, "Pressure"},
            // The I/O board's analog input switches output 3 of the I/O
            // board (trigger 0) and output 3 of the sensor board (trigger 1).
            {QVRF_AnalogTriggerIX, "0"},
            {QVRF_AnalogTriggerActivate, "1"},
            {QVRF_AnalogTriggerDOUTBoard, "1"},
            {QVRF_AnalogTriggerDOUT, "2"},
            {QVRF_AnalogTriggerIX, "1"},
            {QVRF_AnalogTriggerActivate, "2"},
            {QVRF_AnalogTriggerDOUTBoard, "2"},
            {QVRF_AnalogTriggerDOUT, "2"},
            // Output 2 of the I/O board is the deadman's: good on, warning
            // oscillating every 500 ms, expired off.
            {QVRF_DigitalOutputIX, "1"},
            {QVRF_DigitalOutput, kDeadman},
            {QVRF_IODeadmanGoodSetting, "1"},
            {QVRF_IODeadmanWarningSetting, "2"},
            {QVRF_IODeadmanWarningTime, "500"},
            {QVRF_IODeadmanExpiredSetting, "0"},
            {QVRF_DigitalOutputIX, "0"},
            {QVRF_SolenoidOutputIX, "0"},
            {QVRF_SolenoidOutput, "1"},
        };
        for (const auto& [field, text] : values)
            ASSERT_EQ(SetRecord(field, text), 0) << field;
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // The GUI booted with the seal open and nothing above the ready screen.
    void BootSealOpen() { BootReady(REG_CALIBRATION_MODE); }
    Frame::Pages::Page& Open(XPtr<Core::Group> screen)
    {
        return *EwCastObject<Frame::Pages::Page>(ShowOnTop(screen.get()));
    }
    void Keys(const std::string& script)
    {
        ASSERT_TRUE(harness->RunKeyScript(script + " pass:3"));
        harness->RunPasses(3);
    }
};

TEST_F(OutputsImages, IOBoardOutputsWithAnAlarmAndTheDeadmanKey)
{
    BootSealOpen();
    Frame::Pages::Page& page = Open(Application::ScreenTable::New(Application::ScreenNo::IOScreen3));
    // From the board's name down to output 2, the deadman's.
    Keys("Down Down");
    ASSERT_EQ(page.LR.VerticalList.OnGetSelectedItem(), 5);
    ASSERT_TRUE(page.LR.Buttons[4].OnGetVisible());
    ExpectScreen("io_outputs_io_board");
}

TEST_F(OutputsImages, SensorBoardOutputsWithTheAlarmOnRowSeven)
{
    BootSealOpen();
    Open(Application::ScreenTable::New(Application::ScreenNo::IOScreen5));
    ExpectScreen("io_outputs_sensor_board");
}

TEST_F(OutputsImages, DeadmanSetupOfOutputTwo)
{
    BootSealOpen();
    device->CurrentOutput = u"1";
    Open(Application::ScreenTable::New(Application::ScreenNo::DeadmanSetup));
    ExpectScreen("io_outputs_deadman_setup");
}

}  // namespace
}  // namespace guitest
