// The delivery features that need no board: the weighted average, the
// no-flow time and its end, the pump and valve timers, the LPG relief pulse,
// the smart pump's air watch and creep test, and the sensor-board blink
// clear. They run on the register's own records, cleared, with the tick
// count handed in as the pass hands it.
#include "delivery/control/delivery_averages.h"
#include "delivery/control/delivery_control.h"
#include "delivery/control/presets_and_timers.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

class DeliveryFeatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        IOBoardDataRW.registerState = 0;
        IOBoardDataRW.status = 0;
    }
    qvtest::SandboxRoot root;
};

TEST_F(DeliveryFeatures, EachSampleIsWeightedByTheQuantitySinceThePreviousOne)
{
    struct Case {
        double average, sample;
        int32_t last, qty;
        double expected;
    };
    for (const Case& c :
         {Case{0, 15.0, 0, 0, 15.0},       // the first sample is the average
          Case{10.0, 20.0, 0, 100, 20.0},  // nothing weighed before it
          Case{10.0, 20.0, 100, 200, 15.0}, Case{10.0, 20.0, 300, 400, 12.5}, Case{12.5, 12.5, 400, 500, 12.5}}) {
        SCOPED_TRACE(c.qty);
        EXPECT_DOUBLE_EQ(WeightedAverage(c.average, c.sample, c.last, c.qty), c.expected);
    }
}

TEST_F(DeliveryFeatures, TheNoFlowTimeCountsWholeSecondsFromThePassAfterTheLastChange)
{
    WasteOilEnabled = 1;
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE | REG_HOSE_STUFFING;
    IOBoardDataRW.noFlowStartQty = 40;
    IOBoardDataRW.multipleSiteDelivery = 1;
    SystemDataRW.noFlowTimer = 5;
    struct Step {
        int32_t qty;
        unsigned tick;
        int16_t seconds;
        bool armed;
        bool ends;
    };
    const Step steps[] = {
        {10, 1000, 0, false, false},  // a change
        {10, 1000, 0, false, false},  // the timer starts
        {10, 1900, 9, false, false},  // not armed below the start quantity
        {45, 2000, 0, true, false},   // past it: armed
        {45, 2000, 0, true, false},  {45, 2499, 4, true, false}, {45, 2500, 5, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tick);
        UpdateNoFlowTime(s.qty, s.tick);
        CheckNoFlowEnd(s.qty);
        EXPECT_EQ(IOBoardDataRW.timeWithNoFlow, s.seconds);
        EXPECT_EQ(IOBoardDataRW.noFlowTimerActive != 0, s.armed);
        EXPECT_EQ((IOBoardDataRW.registerState & (REG_NO_FLOW_END | REG_END_REQUEST)) != 0, s.ends);
    }
    EXPECT_EQ(IOBoardDataRW.registerState & REG_HOSE_STUFFING, 0u);

    // Set to 0 (no automatic end) while armed, it ends nothing; hours
    // without flow do not wrap the seconds round.
    IOBoardDataRW.registerState &= ~(REG_NO_FLOW_END | REG_END_REQUEST);
    SystemDataRW.noFlowTimer = 0;
    UpdateNoFlowTime(45, 2000 + 100 * 40000);
    CheckNoFlowEnd(45);
    EXPECT_EQ(IOBoardDataRW.timeWithNoFlow, 32767);
    EXPECT_EQ(IOBoardDataRW.registerState & REG_END_REQUEST, 0u);

    // With the recovery service the time stays 0.
    WasteOilEnabled = 0;
    UpdateNoFlowTime(45, 9000);
    EXPECT_EQ(IOBoardDataRW.timeWithNoFlow, 0);
}

TEST_F(DeliveryFeatures, PumpTimersStartThePumpAndTheStopTimerClosesTheDeliveryThePumpKeptOpen)
{
    PumpControlEnabled = 0;
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE;
    PumpStartTimer = 3;
    RunPumpOn = 1;
    SetPumpAndValveState();
    SetPumpAndValveState();
    EXPECT_EQ(RunPumpOn, 1);
    SetPumpAndValveState();
    EXPECT_EQ(RunPumpOn, 0) << "the pump runs after the start delay";

    // The end bookkeeping left the delivery open while the pump runs; the
    // stop timer ends it.
    PumpStopTimer = 2;
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE | REG_DELIVERY_FINISHED;
    SetPumpAndValveState();
    EXPECT_EQ(IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE, REG_DELIVERY_ACTIVE);
    SetPumpAndValveState();
    EXPECT_EQ(RunPumpOn, 1);
    EXPECT_EQ(IOBoardDataRW.registerState, REG_DELIVERY_FINISHED);

    // A stop timer that runs out while the delivery still ends only stops
    // the pump.
    PumpStopTimer = 1;
    RunPumpOn = 0;
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE | REG_DELIVERY_ENDING;
    SetPumpAndValveState();
    EXPECT_EQ(RunPumpOn, 1);
    EXPECT_EQ(IOBoardDataRW.registerState, REG_DELIVERY_ACTIVE | REG_DELIVERY_ENDING);
}

TEST_F(DeliveryFeatures, TheLPGReliefPulseClosesAndOpensSolenoid1InSecondsEndingOpen)
{
    ToggleSolenoidEnabled = true;
    ToggleS1Solenoid = 15;
    const uint32_t s1 = IOBoardDataWM.solenoid1;
    std::string pulse;
    for (int step = 0; step < 16; ++step) {
        uint32_t mask = 0x3F;
        uint32_t setting = s1;
        ProcessLPGReliefPulse(1, &mask, &setting);
        pulse += (mask & s1) == 0 ? '-' : (setting & s1) ? '1' : '0';
    }
    EXPECT_EQ(pulse, "001100110011001-");
    // Without the service the pulse stops at once.
    ToggleS1Solenoid = 7;
    ToggleSolenoidEnabled = false;
    uint32_t mask = 0x3F, setting = 0;
    ProcessLPGReliefPulse(1, &mask, &setting);
    EXPECT_EQ(ToggleS1Solenoid, 0);
    EXPECT_EQ(mask, 0x3Fu);
}

TEST_F(DeliveryFeatures, TheSmartPumpShutsDownForAirOnlyAfterTenSecondsAndResumesOnLiquid)
{
    IOBoardDataRW.registerState = 0;
    CheckSmartPump(5000);  // no delivery: the watch restarts
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE;
    IOBoardDataRW.smartPumpState = SMART_PUMP_ACTIVE;
    AvgAirSample = 10;  // air, below every shutdown value
    CheckSmartPump(6000);
    EXPECT_EQ(IOBoardDataRW.smartPumpState, SMART_PUMP_ACTIVE) << "in the first 10 s";
    CheckSmartPump(6001);
    EXPECT_EQ(IOBoardDataRW.smartPumpState, SMART_PUMP_SHUTDOWN);
    EXPECT_EQ(IOBoardDataRW.registerState & REG_PAUSE_REQUEST, REG_PAUSE_REQUEST);
    AvgAirSample = 1000;
    CheckSmartPump(6002);
    EXPECT_EQ(IOBoardDataRW.smartPumpState, SMART_PUMP_SHUTDOWN) << "liquid while not yet paused";
    IOBoardDataRW.registerState |= REG_PAUSED;
    CheckSmartPump(6003);
    EXPECT_EQ(IOBoardDataRW.smartPumpState, SMART_PUMP_RESUME);
}

TEST_F(DeliveryFeatures, TheCreepTestRunsFromFlowToAirToAStopOrFails)
{
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE;
    IOBoardDataWM.decimals = 1;
    struct Step {
        uint8_t state;
        int32_t flow;
        uint16_t air;
        int16_t noFlowSeconds;
        unsigned tick;
        uint8_t next;
        bool ends;
    };
    const Step steps[] = {
        {SMART_PUMP_START, 200, 1000, 0, 100, SMART_PUMP_START, false},  // 20.0: not above 20
        {SMART_PUMP_START, 201, 1000, 0, 100, SMART_PUMP_INIT, false},
        {SMART_PUMP_INIT, 0, 200, 0, 200, SMART_PUMP_INIT, false},
        {SMART_PUMP_INIT, 0, 199, 0, 300, SMART_PUMP_RUN, false},
        {SMART_PUMP_RUN, 0, 199, 4, 400, SMART_PUMP_RUN, false},
        {SMART_PUMP_RUN, 0, 199, 5, 500, SMART_PUMP_PERFORMED, true},
        {SMART_PUMP_RUN, 0, 300, 5, 500, SMART_PUMP_INCOMPLETE, true},
        {SMART_PUMP_RUN, 0, 199, 0, 300 + 3001, SMART_PUMP_FAILED, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(SmartPumpStateText[s.state]) + " at " + std::to_string(s.tick));
        IOBoardDataRW.smartPumpState = s.state;
        IOBoardDataRW.registerState &= ~REG_END_REQUEST;
        IOBoardDataRW.timeWithNoFlow = s.noFlowSeconds;
        AvgAirSample = s.air;
        PerformCreepTest(s.flow, s.tick);
        EXPECT_EQ(IOBoardDataRW.smartPumpState, s.next);
        EXPECT_EQ((IOBoardDataRW.registerState & REG_END_REQUEST) != 0, s.ends);
    }
}

TEST_F(DeliveryFeatures, OnlyTheFourSensorBoardOutputsStopBlinking)
{
    AISDXDOutSetting = 0xF;
    EXPECT_EQ(ClearSDXAnalogDOUTBlinking(2), 0);
    EXPECT_EQ(AISDXDOutSetting, 0xBu);
    EXPECT_EQ(ClearSDXAnalogDOUTBlinking(4), 51);
    EXPECT_EQ(AISDXDOutSetting, 0xBu);
}

}  // namespace
