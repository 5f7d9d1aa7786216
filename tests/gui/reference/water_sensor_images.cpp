// The water-sensor alarm screen as drawn, against its reference images: one
// sensor-board input whose trigger ended the delivery (the maintenance key
// asked for, F1 offered), two inputs in alarm (multiple triggers, the right
// arrow), and the I/O board's input with a loop current of 3.5 mA from the
// board simulator. The inputs are set in the records before the GUI boots,
// the analog status words as delivery control sets them; the device's poller
// raises the alarm.
#include <mutex>
#include <string>
#include <utility>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

// One sensor board; the I/O board's input and sensor-board input 3 named and
// serving the water sensor.
const std::pair<uint16_t, const char*> kInputs[] = {
    {QVRF_NumSDXBoards, "1"},    {QVRF_AnalogPortService, "8"},    {QVRF_AnalogPortName, "Water IO"},
    {QVRF_SDXAnalogPortIX, "3"}, {QVRF_SDXAnalogPortService, "8"}, {QVRF_SDXAnalogPortName, "Sump 3"},
    {QVRF_SDXAnalogPortIX, "0"},
};

void SetSensorWord(int input, uint32_t word)
{
    std::lock_guard lock(DBmutex);
    SDXDataRW.analogPortStatus[input] = word;
}

#define PREPARE_INPUTS()                      \
    for (const auto& [field, text] : kInputs) \
        ASSERT_EQ(SetRecord(field, text), 0) << field;

// The poller sees the words; the screen takes the focus and builds its list.
#define RAISE_ALARM()                                            \
    Poll();                                                      \
    harness->RunPasses(3);                                       \
    ASSERT_NE(device->WaterSensorShutDownScreen.get(), nullptr); \
    ASSERT_EQ(Top(), device->WaterSensorShutDownScreen.get());

TEST_F(ReferenceImages, WaterSensorOneInputAsksForTheMaintenanceKey)
{
    PREPARE_INPUTS();
    Boot();
    SetSensorWord(3, 0x4 | 0x4000);
    RAISE_ALARM();
    ExpectScreen("water_sensor_maintenance_key");
}

TEST_F(ReferenceImages, WaterSensorTwoInputs)
{
    PREPARE_INPUTS();
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.analogPortStatus = 0x2 | 0x1000; });
    SetSensorWord(3, 0x4 | 0x4000);
    RAISE_ALARM();
    ExpectScreen("water_sensor_two_inputs");
}

TEST_F(ReferenceImages, WaterSensorCurrentBelowFourMilliamps)
{
    PREPARE_INPUTS();
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(board->command("adc 3.5"), "ok");
    Boot();
    SetBoardWords([](IOBoardDataRWStructure& w) { w.analogPortStatus = 0x8; });
    RAISE_ALARM();
    ExpectScreen("water_sensor_below_4mA");
}

}  // namespace
}  // namespace guitest
