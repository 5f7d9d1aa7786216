// The analog inputs pass by pass on a test clock, in the register's records,
// with the board link open on the board simulator: the pause and end
// requests and status words, the outputs ORed into the pass and the blinks
// the boards were asked for (from the simulator's log), and the lines of the
// message and water logs.
#include "delivery/field_devices/analog_inputs.h"

#include "delivery/control/digital_io_rules.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/register_analog_port_accessors.h"
#include "fields/records/persistent_records.h"
#include "tests/delivery/field_devices/device_test_support.h"

#include <mutex>

namespace {

using devtest::has_line;
using devtest::register_state;
using devtest::water_lines;

constexpr uint8_t kIO = 250;
constexpr uint8_t kSensor = 249;

enum : uint8_t { kNone = 0, kStop = 1, kEnd = 2 };
enum : uint8_t { kBelow = 1, kAbove = 2 };

class AnalogInputs : public devtest::BoardRecords {
protected:
    void SetUp() override
    {
        BoardRecords::SetUp();
        devtest::use_test_clock();
        std::lock_guard lock(DBmutex);
        // The I/O board's port: a water sensor "Water", 0-100 ppm over 4-20 mA.
        AnalogPortDefinitionStructure& port = IOBoardDataWM.AnalogPort;
        port.serviceIX = 8;
        port.valueAt4mA = 0;
        port.valueAt20mA = 100;
        port.UOM = 0;
        port.errorThreshold = 2;
        port.triggerDelay = 1;
        port.actionBelow4mA = 1;
        port.actionAbove20mA = 1;
        std::snprintf(port.name, sizeof port.name, "Water");
        for (auto& t : port.Trigger)
            t = {0, kNone, 0, 9, 1, 0, {}};
        SystemDataWM.useStandbyMode = 1;  // No
        for (auto& p : SDXDataWM.AnalogPort)
            p.serviceIX = 0;
        LastIOdOutSetting = 0x3F;
        LastSDXdOutSetting = 0x0F;
    }
    void TearDown() override
    {
        devtest::restore_clock();
        BoardRecords::TearDown();
    }
    static TriggerDefinitionStructure& trigger(unsigned i) { return IOBoardDataWM.AnalogPort.Trigger[i]; }
    // The current of the I/O board's loop (the value follows it: 6.25 ppm a mA).
    static void current(double mA)
    {
        std::lock_guard lock(DBmutex);
        IOadc420mAValue = mA;
    }
    static uint32_t status()
    {
        std::lock_guard lock(DBmutex);
        return IOBoardDataRW.analogPortStatus;
    }
    void pass(uint8_t sdxBoards = 0)
    {
        io = sdx = 0;
        std::lock_guard lock(DBmutex);
        ProcessAnalogInputs(kIO, kSensor, sdxBoards, &io, &sdx);
    }
    // Passes ticks apart until the clock has moved on by `ticks`.
    void passes(unsigned ticks, unsigned step = 10)
    {
        for (unsigned t = 0; t < ticks; t += step) {
            devtest::advance_ticks(step);
            pass();
        }
    }
    static void start_delivery()
    {
        devtest::set_register_state(REG_DELIVERY_ACTIVE);
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.analogPortStatus = 0;
    }

    uint32_t io = 0;
    uint32_t sdx = 0;
};

TEST_F(AnalogInputs, APauseTriggerPausesOnceAndNotAgainAfterTheResume)
{
    trigger(1) = {50.0, kStop, kAbove, 2, 1, 0, {}};  // D-Out3
    current(12.0);                                    // 50 ppm: equality never triggers
    start_delivery();
    pass();
    passes(300);
    EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u);
    EXPECT_EQ(io, 1u << 2) << "armed: the output is on";

    current(14.0);  // 62.5 ppm
    pass();
    passes(100);
    EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u) << "exactly the trigger delay: not yet";
    passes(10);
    EXPECT_NE(register_state() & REG_PAUSE_REQUEST, 0u);
    EXPECT_EQ(status(), ANA_PAUSED | 0x2000u);
    EXPECT_EQ(blinks(), std::vector<std::string>{"250 2 1000"});
    EXPECT_EQ(LastIOdOutSetting & (1u << 2), 0u) << "the output is sent again this pass";
    EXPECT_TRUE(has_line(devtest::message_lines("[WRNNG], "), "Delivery paused due to Water trigger."));
    EXPECT_TRUE(has_line(water_lines(), "Water of 62.5 ppm triggered pause of delivery!"));

    // The register pauses; delivery control resumes it and marks the port.
    devtest::set_register_state(REG_PAUSED);
    devtest::clear_register_state(REG_PAUSE_REQUEST | REG_PAUSED);
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.analogPortStatus = (IOBoardDataRW.analogPortStatus & ~ANA_PAUSED) | ANA_RESUMED;
    }
    passes(1000);
    EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u) << "a resumed delivery is not paused again";
    EXPECT_EQ(status() & (ANA_RESUMED | ANA_RESUME_SHOWN), ANA_RESUMED | ANA_RESUME_SHOWN);
    EXPECT_EQ(blinks(), (std::vector<std::string>{"250 2 1000", "250 2 0"})) << "steady again, once";
    EXPECT_EQ(io, 1u << 2);

    // The delivery ends: the port forgets the pause.
    devtest::clear_register_state(REG_DELIVERY_ACTIVE);
    pass();
    EXPECT_EQ(status(), 0u);
    EXPECT_EQ(io, 0u);
}

TEST_F(AnalogInputs, AnEndTriggerEndsAndStaysShownUntilTheNextDelivery)
{
    trigger(0) = {20.0, kStop, kAbove, 1, 1, 0, {}};
    trigger(3) = {80.0, kEnd, kAbove, 4, 1, 0, {}};
    current(20.0);  // 100 ppm: both hold
    start_delivery();
    pass();
    passes(110);
    EXPECT_NE(register_state() & REG_END_REQUEST, 0u);
    // Trigger 0 paused first in the same pass; trigger 3's end replaced the
    // word.
    EXPECT_EQ(status(), ANA_ENDED | 0x8000u);
    EXPECT_EQ(blinks(), (std::vector<std::string>{"250 1 1000", "250 4 200"}));
    EXPECT_TRUE(has_line(devtest::message_lines("[ERROR], "), "Water triggered end of delivery!"));
    EXPECT_TRUE(has_line(water_lines(), "Water of 100.0 ppm triggered end of delivery!"));

    // Ending: no new request; while the end is latched the port's outputs
    // stay as they are, also after the delivery.
    devtest::set_register_state(REG_DELIVERY_ENDING);
    devtest::clear_register_state(REG_END_REQUEST);
    passes(50);
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    devtest::clear_register_state(REG_DELIVERY_ACTIVE | REG_DELIVERY_ENDING);
    passes(50);
    EXPECT_EQ(io, (1u << 1) | (1u << 4));
    EXPECT_EQ(status(), ANA_ENDED | 0x8000u);
    EXPECT_EQ(blinks().size(), 2u);
}

// A loop fault acts once it has lasted longer than errorThreshold seconds:
// exactly that long does nothing.
TEST_F(AnalogInputs, ALoopFaultOfExactlyTheThresholdDoesNothing)
{
    trigger(0) = {50.0, kEnd, kAbove, 1, 1, 0, {}};
    trigger(2) = {10.0, kEnd, kBelow, 3, 1, 0, {}};
    current(12.0);
    start_delivery();
    pass();
    current(3.7);  // below 4 mA: the threshold "Below 10" is not looked at
    pass();
    passes(200);
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    EXPECT_EQ(status(), 0u);
    devtest::advance_ticks(1);
    pass();
    EXPECT_NE(register_state() & REG_END_REQUEST, 0u);
    EXPECT_EQ(status(), ANA_LOOP_FAULT) << "no trigger was the cause";
    EXPECT_EQ(io, 0u) << "below 4 mA the trigger outputs go off";
    EXPECT_TRUE(blinks().empty());
    EXPECT_TRUE(has_line(devtest::message_lines("[ERROR], "), "Water current is 3.70 mA, which is below 4 mA!"));
    EXPECT_TRUE(has_line(water_lines(), "Water current is 3.70 mA, which is below 4 mA!"));
}

// A delivery resumed right after the program started, with the fault there
// from the first pass: the fault's time counts from that pass.
TEST_F(AnalogInputs, TheFaultTimeCountsFromTheFirstPass)
{
    trigger(0) = {50.0, kEnd, kAbove, 1, 1, 0, {}};
    start_delivery();
    current(3.0);
    pass();
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    passes(200);
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    passes(10);
    EXPECT_NE(register_state() & REG_END_REQUEST, 0u);
}

TEST_F(AnalogInputs, AboveTwentyMilliampsOnlyTriggerZerosOutputBlinks)
{
    trigger(0) = {50.0, kStop, kAbove, 1, 1, 0, {}};
    trigger(1) = {50.0, kStop, kAbove, 5, 1, 0, {}};
    current(12.0);
    start_delivery();
    pass();
    current(20.5);
    pass();
    passes(210);
    EXPECT_NE(register_state() & REG_END_REQUEST, 0u);
    EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u);
    EXPECT_EQ(blinks(), std::vector<std::string>{"250 1 200"});
    EXPECT_EQ(io, (1u << 1) | (1u << 5)) << "trigger 1's output stays on";
    EXPECT_TRUE(has_line(water_lines(), "Water current is 20.50 mA, which is above 20 mA!"));
}

TEST_F(AnalogInputs, InCalibrationModeNoPortIsProcessed)
{
    trigger(0) = {50.0, kEnd, kAbove, 1, 1, 0, {}};
    current(20.0);
    start_delivery();
    devtest::set_register_state(REG_CALIBRATION_MODE);
    pass();
    passes(500);
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    EXPECT_EQ(io | sdx, 0u);
    EXPECT_EQ(status(), 0u);
}

// Right after the start the average is that of the samples stored so far,
// not diluted by the zeros of an empty ring.
TEST_F(AnalogInputs, TheAverageTakesOnlyTheSamplesStoredSoFar)
{
    trigger(0) = {70.0, kEnd, kAbove, 1, 1, 0, {}};
    IOBoardDataWM.AnalogPort.triggerDelay = 0;
    start_delivery();
    current(20.0);  // 100
    pass();
    current(12.0);  // 50
    devtest::advance_ticks(1);
    pass();
    EXPECT_NE(register_state() & REG_END_REQUEST, 0u);
    EXPECT_TRUE(has_line(water_lines(), "Water of 75.0 ppm triggered end of delivery!"));
}

TEST_F(AnalogInputs, InStandbyTheArmedOutputBlinksUntilTheFirstFlow)
{
    trigger(0) = {90.0, kEnd, kAbove, 2, 1, 0, {}};
    SystemDataWM.useStandbyMode = 0;  // Yes
    current(12.0);
    start_delivery();
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.analogPortStatus = ANA_STANDBY;
        FlowRate = 0;
    }
    pass();
    EXPECT_EQ(io, 1u << 2);
    EXPECT_EQ(status(), ANA_STANDBY | ANA_STANDBY_BLINK);
    passes(40);
    EXPECT_EQ(io, 1u << 2);
    passes(10);  // 0.5 s blinking
    EXPECT_EQ(io, 0u);
    EXPECT_EQ(status(), ANA_STANDBY | ANA_STANDBY_DARK);
    passes(240);
    EXPECT_EQ(io, 0u);
    passes(10);  // 2.5 s dark
    EXPECT_EQ(io, 1u << 2);
    EXPECT_EQ(blinks(), (std::vector<std::string>{"250 2 250", "250 2 0", "250 2 250"}));
    {
        std::lock_guard lock(DBmutex);
        FlowRate = 120;
    }
    pass();
    EXPECT_EQ(io, 1u << 2);
    EXPECT_EQ(status(), 0u);
    EXPECT_EQ(blinks().back(), "250 2 0") << "steady on with the flow";
    {
        std::lock_guard lock(DBmutex);
        FlowRate = 0;
    }
}

// The sensor board's ports: one a pass, each on every sixth pass, worded as
// the sensor board's, with their lowest and highest values kept.
TEST_F(AnalogInputs, TheSensorBoardsPortsTakeTurns)
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.AnalogPort.serviceIX = 0;
        AnalogPortDefinitionStructure& port = SDXDataWM.AnalogPort[3];
        port = IOBoardDataWM.AnalogPort;
        port.serviceIX = 8;
        port.Trigger[0] = {40.0, kStop, kAbove, 0, 2, 0, {}};  // the sensor board's D-Out11
        port.Trigger[1] = {60.0, kEnd, kAbove, 1, 2, 0, {}};
        port.triggerDelay = 0;
        for (auto& p : SDXDataWM.AnalogPort)
            p.valueAt20mA = 100;
        SDXDataRW.lowAnalogPortValue[3] = 1000;
        SDXDataRW.highAnalogPortValue[3] = 0;
        for (double& mA : SDXadc420mAValue)
            mA = 4.0;
        SDXadc420mAValue[3] = 12.8;  // 55
    }
    start_delivery();
    auto sdx_pass = [this] {
        devtest::advance_ticks(1);
        io = sdx = 0;
        std::lock_guard lock(DBmutex);
        ProcessAnalogInputs(kIO, kSensor, 1, &io, &sdx);
    };
    for (int i = 0; i < 3; ++i)
        sdx_pass();
    EXPECT_EQ(register_state() & REG_PAUSE_REQUEST, 0u);
    sdx_pass();  // port 3's first sample, three ticks after the first pass
    EXPECT_NE(register_state() & REG_PAUSE_REQUEST, 0u);
    EXPECT_EQ(register_state() & REG_END_REQUEST, 0u);
    devtest::set_register_state(REG_PAUSED);
    for (int i = 0; i < 8; ++i)
        sdx_pass();
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(SDXDataRW.analogPortStatus[3], ANA_PAUSED | 0x1000u);
    EXPECT_EQ(blinks(), std::vector<std::string>{"249 0 1000"}) << "paused already: shown once";
    EXPECT_EQ(sdx, 1u << 0);
    EXPECT_DOUBLE_EQ(SDXDataRW.lowAnalogPortValue[3], 55);
    EXPECT_DOUBLE_EQ(SDXDataRW.highAnalogPortValue[3], 55);
    EXPECT_TRUE(has_line(devtest::message_lines("[WRNNG], "), "Delivery paused due to Water above threshold trigger."));
    EXPECT_TRUE(has_line(water_lines(), "Delivery paused due to Water at 55.0 ppm, which is above threshold trigger!"));
    EXPECT_EQ(SDXAnalogPortIX, 5) << "the selection moved on";
}

}  // namespace
