// The analog trigger setups as drawn, against their reference images, with
// the seal open (level 3): the I/O board's four triggers of a water-sensor
// input (off, below with the input's unit on an I/O-board output, above on
// sensor-board output 4, which shows the board alone, and a signal), the
// second trigger selected; and the sensor board's screen for its fourth
// input.
#include <gtest/gtest.h>

#include <string>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/frame/setup_page.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

constexpr int kSensorInput = 3;

class TriggerImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "8"), 0);
        ASSERT_EQ(SetRecord(QVRF_AnalogPortUOM, "2"), 0);
        SetTrigger(false, 1, "1", "12", "1", "1", "5");
        SetTrigger(false, 2, "2", "30", "2", "2", "4");
        SetTrigger(false, 3, "1", "7", "3", "1", "0");
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortIX, std::to_string(kSensorInput)), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortService, "8"), 0);
        ASSERT_EQ(SetRecord(QVRF_SDXAnalogPortUOM, "0"), 0);
        SetTrigger(true, 0, "2", "40", "3", "2", "3");
        SetTrigger(true, 2, "1", "5", "1", "1", "2");
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReferenceImages::TearDown();
    }

    static void SetTrigger(bool sensor, int t, const char* activate, const char* threshold, const char* action,
                           const char* board, const char* output)
    {
        const uint16_t base = sensor ? QVRF_SDXAnalogTriggerIX : QVRF_AnalogTriggerIX;
        const uint16_t boardField = sensor ? QVRF_SDXAnalogTriggerDOUTBoard : QVRF_AnalogTriggerDOUTBoard;
        ASSERT_EQ(SetRecord(base, std::to_string(t)), 0);
        ASSERT_EQ(SetRecord(base + 1, activate), 0);
        ASSERT_EQ(SetRecord(base + 2, threshold), 0);
        ASSERT_EQ(SetRecord(base + 3, action), 0);
        // The output first while the I/O board (six outputs) is named.
        ASSERT_EQ(SetRecord(boardField, "1"), 0);
        ASSERT_EQ(SetRecord(base + 4, output), 0);
        ASSERT_EQ(SetRecord(boardField, board), 0);
    }

    // The seal open, the ready screen on top, then the screen as its opener
    // opens it.
    Frame::Pages::Page& ShowScreen(int16_t number)
    {
        BootReady(REG_CALIBRATION_MODE);
        if (number == Application::ScreenNo::SDXAnalogTriggerSetup) {
            device->OnSetCurrentSDXAnalogInput(EwNewStringInt(kSensorInput));
            global->ReadSXBAnalogPortParams(EwNewStringInt(kSensorInput));
        } else {
            global->ReadAnalogPortParams();
        }
        return *EwCastObject<Frame::Pages::Page>(ShowOnTop(Application::ScreenTable::New(number).get()));
    }
};

TEST_F(TriggerImages, IOBoardTriggers)
{
    Frame::Pages::Page& page = ShowScreen(Application::ScreenNo::AnalogTriggerSetup);
    ASSERT_TRUE(harness->RunKeyScript("Down Down pass:3"));
    ASSERT_EQ(page.LR.VerticalList.OnGetSelectedItem(), 4);
    ExpectScreen("io_trigger_io_board");
}

TEST_F(TriggerImages, SensorBoardTriggers)
{
    ShowScreen(Application::ScreenNo::SDXAnalogTriggerSetup);
    ExpectScreen("io_trigger_sensor_board");
}

}  // namespace
}  // namespace guitest
