// The analog input setups as drawn, against their reference images: the I/O
// board's input without a service with the seal open (the service and the
// reading range may be edited, the name and the rest not; the trigger setup
// on F4, no run key), a tank-level input with the seal open (the volume
// unit, the reshape switch, no delay or logging rows, the run key lit on
// F5), and the sensor board's twin on its input 4 with a water sensor and
// the seal closed.
#include <gtest/gtest.h>

#include <string>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/io_setup/analog_setups.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

class AnalogSetupImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "Tank probe"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "4"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortName, "Water 15"), 0);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // A setup opened as its openers open it, over the ready screen, with the
    // seal open or closed.
    void ShowSetup(int16_t number, uint32_t status)
    {
        BootReady(status);
        if (number == Application::ScreenNo::SDXAnalogInputSetup) {
            device->OnSetCurrentSDXAnalogInput(u"4");
            global->ReadSXBAnalogPortParams(device->CurrentSDXAnalogInput);
        } else {
            global->ReadAnalogPortParams();
        }
        ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr);
    }
};

TEST_F(AnalogSetupImages, WithoutService)
{
    ShowSetup(Application::ScreenNo::AnalogInputSetup, REG_CALIBRATION_MODE);
    ExpectScreen("io_analog_without_service");
}

TEST_F(AnalogSetupImages, TankLevelSealOpen)
{
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "11"), 0);
    ShowSetup(Application::ScreenNo::AnalogInputSetup, REG_CALIBRATION_MODE);
    ExpectScreen("io_analog_tank_level_seal_open");
}

TEST_F(AnalogSetupImages, SensorBoardInput4)
{
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, "4"), 0);
    ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
    ShowSetup(Application::ScreenNo::SDXAnalogInputSetup, 0);
    ExpectScreen("io_analog_sensor_board_input_4");
}

}  // namespace
}  // namespace guitest
