// The sensor setups as drawn, against their reference images, with the seal
// open: the water-sensor setup with the I/O board's input chosen (row 0
// names the board and the input, Sensor setup on F5), the differential-
// pressure setup with nothing chosen (the filter's flow rate and the
// shutdown pressure in rows 2 and 3, no F5), the pump-control setup with its
// six timings, and the I/O board's input set up from the differential-
// pressure setup (no name row, no trigger setup, the fixed sensor text in
// row 0). The choices are made as their list editors make them.
#include <gtest/gtest.h>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/services/sensor_setups.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class SensorSetupImages : public ReferenceImages {
protected:
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }
    // Booted with the seal open and nothing above the ready screen.
    void Start() { BootReady(REG_CALIBRATION_MODE); }
    // The I/O board's input chosen as the board and input list editors
    // choose it: its candidate lists built, the board, then the input.
    void ChooseIOInput(bool dP)
    {
        if (dP)
            global->PopulatedPSensorSensorsArray();
        else
            global->PopulateWaterSensorSensorsArray();
        global->GetQVRField(GUIF_WaterSensorBoardSelection)->OnSetFieldValue(u"1");
        global->PopulateWaterSensorSensorsLists();
        global->GetQVRField(GUIF_WaterLevelSensorSelection)->OnSetFieldValue(u"0");
    }
    void Show(int16_t number) { ASSERT_NE(ShowOnTop(Application::ScreenTable::New(number).get()), nullptr); }
};

TEST_F(SensorSetupImages, WaterSensorIOBoardChosen)
{
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
    ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "AI1 Water"), 0);
    Start();
    ChooseIOInput(false);
    Show(No::WaterSensorSetupScreen);
    ExpectScreen("sensor_water_io_board_chosen");
}

TEST_F(SensorSetupImages, DifferentialPressureNothingChosen)
{
    Start();
    Show(No::dPSensorSetupScreen);
    ExpectScreen("sensor_dp_nothing_chosen");
}

TEST_F(SensorSetupImages, PumpControl)
{
    Start();
    Show(No::PumpControlSetupScreen);
    ExpectScreen("sensor_pump_control");
}

// F5 of the dP setup with the I/O board's dP input chosen.
TEST_F(SensorSetupImages, DifferentialPressureInputSetup)
{
    ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "4"), 0);
    ASSERT_EQ(SetRecord(QVRF_AnalogPortName, "AI1 dP"), 0);
    Start();
    ChooseIOInput(true);
    Show(No::dPSensorSetupScreen);
    ASSERT_TRUE(harness->RunKeyScript("F5 pass:6"));
    ASSERT_EQ(ClassName(Top()), "dPAnalogInputSetup");
    ExpectScreen("sensor_dp_input_setup");
}

}  // namespace
}  // namespace guitest
