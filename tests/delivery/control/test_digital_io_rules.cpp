// The digital I/O rules, with the uses of the boards' inputs and outputs set
// through their fields as the screens set them: the auxiliary outputs' codes
// as a table over every Aux 1 and Aux 2 value, the line-flushing states as a
// table, and against the board simulator the deadman's warning, expiry and
// recovery and the remote inputs' falling edges.
#include "delivery/control/delivery_control.h"
#include "delivery/control/digital_io_rules.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/delivery_natives.h"
#include "tests/delivery/control/delivery_test_support.h"
#include "tests/delivery/delivery_fixture.h"

#include <algorithm>
#include <mutex>

namespace {

using namespace qvtest;

// A use given to an input or output through its index and use fields.
void assign(uint16_t indexField, uint16_t useField, uint8_t index, uint8_t use)
{
    std::lock_guard lock(DBmutex);
    FieldStorage ix{}, value{};
    ix._Byte = index;
    value._List = use;
    ASSERT_EQ(SetFieldValue(indexField, &ix, false, false), 0);
    ASSERT_EQ(SetFieldValue(useField, &value, true, false), 0) << "use " << unsigned(use);
}

class DigitalRules : public DeliveryTest { };

TEST_F(DigitalRules, AuxiliaryOutputsFollowTheirAuxCodes)
{
    // What an output shows with no delivery, a delivery just started and
    // paused, and one flowing below the toggle rate (after its first pass).
    struct Case {
        uint8_t use;  // 1 Aux 1, 2 Aux 2
        uint8_t value;
        bool idle, startedPaused, flowing;
    };
    const Case cases[] = {
        // Aux 1: 0 active delivery, 1 off, 2 on, 3 flow-rate monitor, 4
        // toggle flow rate, 5 reset pulse, 6 transaction records pending
        // (nothing here), 7 run state, 8 reverse flow and 9 scaled pulses
        // (outputs of the board itself).
        {1, 0, false, true, true},
        {1, 1, false, false, false},
        {1, 2, true, true, true},
        {1, 3, false, true, true},
        {1, 4, false, false, false},
        {1, 5, false, true, false},
        {1, 6, false, false, false},
        {1, 7, false, false, true},
        {1, 8, false, false, false},
        {1, 9, false, false, false},
        // Aux 2: 0 reverse flow, 1 active delivery, 2 off, 3 on, 4 toggle, 5
        // density error, 6 records pending, 7 reset pulse, 8 run state, 9
        // scaled pulses, 10 flow-rate monitor.
        {2, 0, false, false, false},
        {2, 1, false, true, true},
        {2, 2, false, false, false},
        {2, 3, true, true, true},
        {2, 4, false, false, false},
        {2, 5, false, false, false},
        {2, 6, false, false, false},
        {2, 7, false, true, false},
        {2, 8, false, false, true},
        {2, 9, false, false, false},
        {2, 10, false, true, true},
    };
    assign(QVRF_DigitalOutputIX, QVRF_DigitalOutput, 0, 1);
    assign(QVRF_DigitalOutputIX, QVRF_DigitalOutput, 1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE("Aux " + std::to_string(c.use) + " value " + std::to_string(c.value));
        std::lock_guard lock(DBmutex);
        CalibrationDataRW.aux1Usage = c.use == 1 ? c.value : 1;
        CalibrationDataRW.aux2Usage = c.use == 2 ? c.value : 2;
        CalibrationDataRW.aux1ToggleFlowRate = CalibrationDataRW.aux2ToggleFlowRate = 5000;
        const uint32_t bit = c.use == 1 ? 0x1 : 0x2;
        auto shown = [&](uint32_t state, int32_t flow) {
            IOBoardDataRW.registerState = state;
            FlowRate = flow;
            uint32_t io = 0, sdx = 0;
            ProcessAuxDigitalOutputs(&io, &sdx);
            LastIOdOutSetting = io;
            return (io & bit) != 0;
        };
        IOBoardDataRW.startResetPulseTime = 0;
        EXPECT_EQ(shown(0, 0), c.idle) << "no delivery";
        EXPECT_EQ(shown(REG_DELIVERY_ACTIVE | REG_PAUSED | REG_NEW_DELIVERY, 0), c.startedPaused) << "started";
        advance(600);  // past the reset pulse
        EXPECT_EQ(shown(REG_DELIVERY_ACTIVE, 1000), c.flowing) << "flowing";
        EXPECT_FALSE(shown(REG_DELIVERY_ACTIVE, 6000) && (c.value == 3 && c.use == 1)) << "above the toggle rate";
    }
}

TEST_F(DigitalRules, AFlowRateMonitorStaysOffOnceTheFlowReachedItsRate)
{
    assign(QVRF_DigitalOutputIX, QVRF_DigitalOutput, 0, 1);
    std::lock_guard lock(DBmutex);
    CalibrationDataRW.aux1Usage = 3;
    CalibrationDataRW.aux1ToggleFlowRate = 5000;
    std::string shown;
    for (int32_t flow : {0, 1000, 6000, 1000, 0}) {
        IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE | (flow == 0 && shown.empty() ? REG_NEW_DELIVERY : 0);
        FlowRate = flow;
        uint32_t io = 0, sdx = 0;
        ProcessAuxDigitalOutputs(&io, &sdx);
        LastIOdOutSetting = (LastIOdOutSetting & ~0x3Fu) | io;
        shown += (io & 1) ? '1' : '0';
    }
    EXPECT_EQ(shown, "11000");
}

TEST_F(DigitalRules, LineFlushingMovesThroughItsStates)
{
    ASSERT_TRUE(set_service(16, true)) << "the service fields answer";
    assign(QVRF_DigitalInputIX, QVRF_DigitalInput, 0, 11);  // Flush Interlock
    assign(QVRF_DigitalInputIX, QVRF_DigitalInput, 1, 12);  // Flush Tank Empty
    assign(QVRF_DigitalInputIX, QVRF_DigitalInput, 2, 13);  // Flush Tank Full
    constexpr uint32_t kValve = 0x1, kClearance = 0x2, kCharge = 0x4;
    constexpr uint32_t kInterlock = 0x1, kEmpty = 0x2, kFull = 0x4;
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.flushValve = kValve;
        IOBoardDataWM.flushClearance = kClearance;
        IOBoardDataWM.flushCharge = kCharge;
    }
    struct Step {
        uint8_t state;
        uint32_t inputs;
        unsigned advanceMs;  // the clock moved before the pass (10 ms ticks)
        uint8_t next;
        uint32_t outputs;  // of the I/O setting, D-Outs and S1
        bool s1Masked;
    };
    const Step steps[] = {
        {1, 0, 0, 1, 0, false},
        {2, 0, 0, 2, 0, false},
        {2, kInterlock, 0, 3, 0, false},
        {3, kInterlock, 0, 3, 0, false},
        {4, kInterlock, 0, 4, kValve, false},
        {5, kInterlock | kEmpty, 0, 6, kClearance | kValve | kS1, true},
        {6, kInterlock | kEmpty, 60000, 6, kClearance | kValve | kS1, false},
        {6, kInterlock | kEmpty, 10, 7, kValve, true},
        {9, kInterlock, 0, 9, kValve, true},
        {11, kInterlock | kEmpty, 0, 14, kCharge | kValve | kS1, true},
        {14, kInterlock | kEmpty, 30000, 14, kCharge | kValve | kS1, false},
        {14, kInterlock | kEmpty, 10, 15, kCharge | kValve | kS1, false},
        {11, kInterlock | kEmpty, 0, 14, kCharge | kValve | kS1, true},
        {14, kInterlock, 0, 12, kCharge | kValve | kS1, false},
        {12, kInterlock | kFull, 0, 13, 0, true},
        // In state 13 the interlock opening completes the flush.
        {13, 0, 0, 16, 0, false},
        // Elsewhere from 3 to 14 it aborts with every flushing output off.
        {5, kInterlock | kEmpty, 0, 6, kClearance | kValve | kS1, true},
        {6, kEmpty, 0, 17, 0, true},
        {16, 0, 0, 16, 0, true},
    };
    FieldStorage flushNumber{};
    ASSERT_EQ(GetFieldValue(QVRF_FlushNumber, &flushNumber, false), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE("state " + std::to_string(s.state));
        board("inputs " + std::to_string(s.inputs));
        polled();
        std::lock_guard lock(DBmutex);
        if (LineFlushingState != s.state)
            LineFlushingState = s.state;
        advance(s.advanceMs);
        uint32_t mask = 0x3F, io = 0, sdx = 0;
        ProcessLineFlushing(kIONode, 0, 0, &mask, &io, &sdx);
        EXPECT_EQ(LineFlushingState, s.next);
        EXPECT_EQ(io & (0x3F | kS1), s.outputs);
        EXPECT_EQ((mask & kS1) != 0, s.s1Masked);
    }
    FieldStorage after{};
    ASSERT_EQ(GetFieldValue(QVRF_FlushNumber, &after, false), 0);
    EXPECT_EQ(after._sLong, flushNumber._sLong + 1) << "the completed flush is counted once";
    // The screens may not set a state above 18.
    FieldStorage state{};
    state._Byte = 19;
    EXPECT_EQ(SetFieldValue(QVRF_FlushingState, &state, false, false), 113);
}

TEST_F(DigitalRules, TheDeadmansWarningExpiryAndRecoveryGiveTheirBlinksAndValveChanges)
{
    assign(QVRF_DigitalOutputIX, QVRF_DigitalOutput, 2, 11);  // D-Out3: Deadman
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.deadmanInputs = 0x1;
        DeadmanDetailDefinitionStructure& d = IOBoardDataWM.DeadmanDetail[2];
        d.warningDOUTSetting = 2;  // Oscillate
        d.warningDOUTTime = 250;
        d.expiredDOUTSetting = 1;  // On
        d.goodDOUTSetting = 0;     // Off
    }
    board("flow 100");
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    ASSERT_EQ(EWStartHighFlowDelivery(0), 0);
    pass();
    auto blinks = [&](unsigned after) {
        return requests("select(.request == \"set_dout_oscillate\") | [.dout, .otime]", after);
    };
    auto outputs = [&](unsigned after) {
        return requests("select(.request == \"set_digital_outputs\") | [.mask, .setting]", after);
    };
    struct Step {
        const char* board;
        std::vector<std::string> blinks;
        bool dout3;
        const char* valves;  // "open", "closed", "-" no change sent
    };
    const Step steps[] = {
        {"status 0x1000", {"[2,250]"}, true, "-"},
        {"status 0x3000", {"[2,0]"}, true, "closed"},
        // The warning and the expiry both over: the good settings, once for
        // each.
        {"status 0x0", {"[2,0]", "[2,0]"}, false, "open"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.board);
        const unsigned before = last_request();
        board(s.board);
        polled();
        pass();
        EXPECT_EQ(blinks(before), s.blinks);
        const auto out = outputs(before);
        const std::string sent = ::testing::PrintToString(out);
        bool dout3 = false;
        std::string valves = "-";
        for (const auto& o : out) {
            const auto comma = o.find(',');
            const uint32_t mask = std::stoul(o.substr(1, comma - 1));
            const uint32_t setting = std::stoul(o.substr(comma + 1));
            dout3 = (setting & 0x4) != 0;
            if (mask & kS1)
                valves = (setting & kS1) ? "open" : "closed";
        }
        if (!out.empty()) {
            EXPECT_EQ(dout3, s.dout3) << sent;
        }
        EXPECT_EQ(valves, s.valves) << sent;
    }
}

TEST_F(DigitalRules, RemoteInputsActOncePerFallingEdge)
{
    assign(QVRF_DigitalInputIX, QVRF_DigitalInput, 0, 7);  // Remote Start
    assign(QVRF_DigitalInputIX, QVRF_DigitalInput, 1, 8);  // Remote Stop
    struct Step {
        uint32_t inputs;
        uint8_t affectOfHost;
        uint32_t features;
    };
    const Step steps[] = {
        {0x3, 0, 0},                  // rising edges: nothing
        {0x3, 0, 0},                  // held high: nothing
        {0x2, 0, FEAT_REMOTE_START},  // start falls
        {0x2, 0, 0},                  // held low: once only
        {0x0, 0, FEAT_REMOTE_STOP},   // stop falls
        {0x1, 2, 0},
        {0x0, 2, 0},  // a start ignored while a host is required
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.inputs);
        board("inputs " + std::to_string(s.inputs));
        polled();
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.featureState &= ~(FEAT_REMOTE_PRINT | FEAT_REMOTE_START | FEAT_REMOTE_STOP);
        ProcessRemoteStart(0, s.affectOfHost);
        EXPECT_EQ(IOBoardDataRW.featureState & (FEAT_REMOTE_PRINT | FEAT_REMOTE_START | FEAT_REMOTE_STOP), s.features);
    }
    // The pass serves a remote start as a start.
    board("inputs 1");
    polled();
    pass();
    board("inputs 0");
    polled();
    pass();
    pass();
    EXPECT_EQ(state() & REG_DELIVERY_ACTIVE, REG_DELIVERY_ACTIVE);
    const auto lines = meter_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Remote Start - Start delivery"), lines.end());
}

}  // namespace
