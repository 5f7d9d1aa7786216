// The register-state pass against the board simulator: the automatic no-flow
// end and its limits, the flow-rate time-outs, pulser reversals, the seal
// switch opened during a delivery, the remote requests, the shift total that
// would pass its largest value, the valves kept closed while a delivery ends,
// the strapping-table learning disarmed by a delivery's end (and the tank
// selection it puts back), the time stamp
// and the passes over a damaged record.
#include "delivery/control/delivery_control.h"
#include "delivery/control/register_state.h"
#include "delivery/field_devices/tank_inventory.h"
#include "delivery/printing/printer_driver.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/delivery_natives.h"
#include "link/protocol/board_link_requests.h"
#include "platform/wall_clock.h"
#include "tests/delivery/control/delivery_test_support.h"
#include "tests/delivery/delivery_fixture.h"
#include "tests/foundation/drivers/pty_peer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using namespace qvtest;

class RegisterState : public DeliveryTest {
protected:
    // A delivery begun as the screens begin it, flowing at high flow.
    void start_flowing()
    {
        ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
        ASSERT_EQ(EWStartHighFlowDelivery(0), 0);
        (void)EWGetDeliveryStatus();
    }
    int32_t gross()
    {
        std::lock_guard lock(DBmutex);
        return CalibrationDataRO.grossQty;
    }
    // Passes with the clock moving 50 ms each, as the main loop's.
    void loop_passes(int count)
    {
        for (int i = 0; i < count; ++i) {
            advance(50);
            pass();
        }
    }
    // The outputs the board holds now.
    uint32_t board_outputs()
    {
        return static_cast<uint32_t>(std::stoul(jq(sim->command("values").substr(3), ".digitalOut")));
    }
    bool has_meter_line(const std::string& text)
    {
        const auto lines = meter_lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

TEST_F(RegisterState, ADeliveryWithoutFlowPastTheStartQuantityEndsAfterTheNoFlowTime)
{
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.noFlowTimer = 5;
    }
    board("flow 200");  // 2.0 L a second
    start_flowing();
    // Below 4 L no no-flow end is armed.
    ASSERT_TRUE(passes_until([&] { return gross() >= 10; }));
    board("flow 0");
    loop_passes(200);
    EXPECT_EQ(state() & REG_END_REQUEST, 0u) << "ended below the no-flow start quantity";
    EXPECT_EQ(state() & REG_HOSE_STUFFING, REG_HOSE_STUFFING);

    board("flow 200");
    ASSERT_TRUE(passes_until([&] { return gross() >= 40 && (state() & REG_HOSE_STUFFING) == 0; }));
    EXPECT_TRUE(has_meter_line("Flow has begun and quantity exceeds hose-stuffing threshold."));
    board("flow 0");
    ASSERT_TRUE(passes_until([&] { return stopped(); }));
    // The pass that sees the last change, then the one that starts the
    // no-flow time.
    pass();
    pass();
    // 4.9 s after the last change: still open; at 5 s it ends by itself.
    for (int i = 0; i < 49; ++i) {
        advance(100);
        pass();
    }
    EXPECT_EQ(state() & (REG_END_REQUEST | REG_DELIVERY_ENDING), 0u) << "ended before 5 s without change";
    advance(100);
    pass();
    EXPECT_EQ(state() & (REG_NO_FLOW_END | REG_END_REQUEST), REG_NO_FLOW_END | REG_END_REQUEST);
    pass();
    EXPECT_EQ(state() & REG_DELIVERY_ENDING, REG_DELIVERY_ENDING);
    ASSERT_TRUE(passes_until([&] {
        advance(50);
        (void)EWGetDeliveryStatus();
        if ((state() & REG_DELIVERY_FINISHED) && !(features() & FEAT_END_PROMPTS_DONE))
            EWEndPromptsComplete();
        return (state() & REG_DELIVERY_ACTIVE) == 0;
    }));
    EXPECT_EQ(state(), 0x00040100u) << std::hex << state();
}

TEST_F(RegisterState, CalibrationModeNeverEndsForWantOfFlow)
{
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.noFlowTimer = 5;
        IOBoardDataRW.registerState |= REG_CALIBRATION_MODE;
    }
    board("status 0x800");  // the seal open: calibration mode stays
    polled();
    board("flow 400");
    start_flowing();
    ASSERT_TRUE(passes_until([&] { return gross() >= 50; }));
    board("flow 0");
    polled();
    loop_passes(400);  // 20 s
    EXPECT_EQ(state() & (REG_END_REQUEST | REG_DELIVERY_ENDING | REG_NO_FLOW_END), 0u);
}

TEST_F(RegisterState, FlowTooLowOrTooHighForItsTimePausesAndPulserReversalsEnd)
{
    struct Case {
        const char* what;
        int32_t qmin, qmax;
        uint32_t timeout;
        const char* warning;
    };
    // 10 L a second: 600.0 a minute, 6000 raw.
    for (const Case& c : {Case{"too low", 10000, 0, REG_LOW_FLOW_TIMEOUT, "Delivery paused due to low flow rate."},
                          Case{"too high", 0, 3000, REG_HIGH_FLOW_TIMEOUT, "Delivery paused due to high flow rate."}}) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lock(DBmutex);
            IOBoardDataRW.registerState = 0;
            IOBoardDataWM.Qmin = c.qmin;
            IOBoardDataWM.Qmax = c.qmax;
            IOBoardDataWM.lowFlowTimer = 3;
            IOBoardDataWM.highFlowTimer = 3;
        }
        board("flow 100");
        start_flowing();
        ASSERT_TRUE(passes_until([&] { return gross() > 0; }));
        loop_passes(50);  // 2.5 s
        EXPECT_EQ(state() & c.timeout, 0u);
        loop_passes(20);
        EXPECT_EQ(state() & (c.timeout | REG_PAUSED), c.timeout | REG_PAUSED);
        const auto warnings = log_lines("[WRNNG], ");
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [&](auto& l) { return l.find(c.warning) != std::string::npos; }));
        // A resume clears the warning.
        ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
        EXPECT_EQ(state() & c.timeout, 0u);
        ASSERT_EQ(IOEndDelivery(), 0);
    }

    // More reversals than the pulses of 0.5 L (5 units of the last decimal
    // below 500 L) end the delivery.
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState = 0;
        IOBoardDataWM.Qmin = IOBoardDataWM.Qmax = 0;
    }
    start_flowing();
    pass();
    EXPECT_EQ(state() & REG_PULSER_REVERSAL_SHUTDOWN, 0u);
    board("status 0x2");
    polled();
    pass();
    EXPECT_EQ(state() & (REG_PULSER_REVERSAL_SHUTDOWN | REG_DELIVERY_ENDING),
              REG_PULSER_REVERSAL_SHUTDOWN | REG_DELIVERY_ENDING);
    const auto errors = log_lines("[ERROR], ");
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](auto& l) {
        return l.find("Pulser Reversal Shutdown! reversals = 0") != std::string::npos;
    }));
}

TEST_F(RegisterState, OpeningTheSealDuringADeliveryEndsItThenCalibrationModeFollows)
{
    unsigned number = 0;
    {
        std::lock_guard lock(DBmutex);
        number = SystemDataFactory.calibrationNumber;
    }
    start_flowing();
    pass();
    board("status 0x800");
    polled();
    pass();
    EXPECT_EQ(state() & (REG_END_REQUEST | REG_CALIBRATION_MODE), REG_END_REQUEST) << "the delivery ends first";
    pass();
    EXPECT_EQ(state() & (REG_DELIVERY_ENDING | REG_CALIBRATION_MODE), REG_DELIVERY_ENDING);
    ASSERT_TRUE(passes_until([&] {
        advance(50);
        (void)EWGetDeliveryStatus();
        if ((state() & REG_DELIVERY_FINISHED) && !(features() & FEAT_END_PROMPTS_DONE))
            EWEndPromptsComplete();
        return (state() & REG_CALIBRATION_MODE) != 0;
    }));
    EXPECT_EQ(state() & REG_DELIVERY_ACTIVE, 0u);
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(SystemDataFactory.calibrationNumber, number + 1);
}

// The board falls silent: its failed polls open the seal, and the register
// enters calibration mode once for the whole outage, however many polls
// fail: the calibration number advances by one, and the calibration ticket
// with that number is owed (made in its print area and queued for the
// printer, which here never answers). A ticket is required, so the printer's
// status does not decide whether it is made.
TEST_F(RegisterState, AFailedPollOpensTheSealOnceAndOwesTheCalibrationTicket)
{
    PtyPeer printer(root.path(), "/dev/ttyUSB0");
    uint32_t number = 0;
    {
        std::lock_guard lock(DBmutex);
        SystemDataWM.ticketRequired = 0;
        ASSERT_EQ(UpdateSystemDataWM(), 0);
        number = SystemDataFactory.calibrationNumber;
    }
    ASSERT_EQ(SetupPrinter(), 0);
    // The driver stops before its line goes, however the case ends.
    struct DriverStop {
        ~DriverStop() { (void)ShutdownPrinter(); }
    } driverStop;
    ASSERT_TRUE(PRNInstalled);
    board("silent on");
    ASSERT_TRUE(passes_until([&] {
        advance(50);
        return (state() & REG_CALIBRATION_MODE) != 0;
    })) << "no calibration mode with the board silent";
    // Three more rounds of failed polls (the silent board is asked about
    // once a second of the tick clock), each with its passes.
    for (int round = 0; round < 3; ++round) {
        const unsigned before = last_request();
        ASSERT_TRUE(passes_until([&] {
            advance(100);
            return last_request() > before;
        }));
        pass();
    }
    std::lock_guard lock(DBmutex);
    EXPECT_NE(IOBoardDataRW.status & 0x800u, 0u) << "the seal is not open";
    EXPECT_NE(IOBoardDataRW.registerState & REG_CALIBRATION_MODE, 0u);
    EXPECT_EQ(SystemDataFactory.calibrationNumber, number + 1) << "the entry is counted once";
    const auto entered = log_lines("[CLBRT], ");
    EXPECT_EQ(
        std::count_if(entered.begin(), entered.end(),
                      [](const std::string& l) { return l.find("Entering calibration mode.") != std::string::npos; }),
        1);
    EXPECT_EQ(NVSRAM.calibrationTicketStatus, 2) << "no calibration ticket made";
    char first[TICKET_LINE_SIZE + 1] = {};
    std::memcpy(first, NVSRAM.calibrationTicket[0], TICKET_LINE_SIZE);
    char want[64];
    std::snprintf(want, sizeof want, "CALIBRATION TICKET #     %10u\r\n", unsigned(number + 1));
    EXPECT_STREQ(first, want);
    EXPECT_NE(PRNpending.load() & PRN_CALIBRATION_TICKET, 0) << "the calibration ticket is not queued";
}

// A strapping-table learning run lasts one delivery: whatever ends the
// calibration delivery (the end command of the run's screen or a host, an end
// request of a fault), its end disarms the register's flag, and no pass
// before the end does. The run learns on the delivery tank, a level-sensor
// tank, which each pass selects for the time of its sample: the tank the
// screens had selected is selected again afterwards, or their next write of
// a tank setting would go to the delivery tank.
TEST_F(RegisterState, TheEndOfADeliveryDisarmsTheStrapTableLearningWhateverEndedIt)
{
    constexpr uint8_t kDeliveryTank = 3;
    constexpr uint8_t kScreensTank = 1;
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.numTanks = 4;
        SystemDataRW.deliveryTank = kDeliveryTank;
        SystemDataRW.recirculation = 1;                    // No
        SystemDataRW.Tank[kDeliveryTank].inputMethod = 2;  // Active Sensor
        SystemDataRW.Tank[kDeliveryTank].analogPortBoard = 1;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }
    FieldStorage screens{};
    screens._Byte = kScreensTank;
    ASSERT_EQ(SetFieldValue(QVRF_TankIndex, &screens, false, false), 0);
    auto selected = [] {
        FieldStorage ix{};
        EXPECT_EQ(GetFieldValue(QVRF_TankIndex, &ix, false), 0);
        return int(ix._Byte);
    };
    struct Road {
        const char* what;
        void (*end)();
    };
    const Road roads[] = {
        {"the end command", [] { ASSERT_EQ(EWSendCommand(0, 0, QVRC_END_DELIVERY), 0); }},
        {"an end request",
         [] {
             std::lock_guard lock(DBmutex);
             IOBoardDataRW.registerState |= REG_END_REQUEST;
         }},
    };
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_CALIBRATION_MODE;
    }
    board("status 0x800");  // the seal open: calibration mode stays
    polled();
    board("flow 200");
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        start_flowing();
        UpdateStrapTable = true;
        ASSERT_TRUE(passes_until([&] { return gross() >= 20; }));
        EXPECT_TRUE(UpdateStrapTable) << "disarmed while the delivery runs";
        EXPECT_EQ(selected(), kScreensTank) << "the screens' tank selection after the learning passes";
        road.end();
        ASSERT_TRUE(passes_until([&] {
            advance(50);
            (void)EWGetDeliveryStatus();
            return (state() & REG_DELIVERY_ACTIVE) == 0;
        }));
        EXPECT_FALSE(UpdateStrapTable);
        EXPECT_EQ(state() & REG_CALIBRATION_MODE, REG_CALIBRATION_MODE);
    }
}

TEST_F(RegisterState, RemoteRequestsAreServedOneAPassPrintFirst)
{
    start_flowing();
    pass();
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.featureState |= FEAT_REMOTE_PRINT | FEAT_REMOTE_STOP;
    }
    pass();
    EXPECT_EQ(features() & (FEAT_REMOTE_PRINT | FEAT_REMOTE_STOP), FEAT_REMOTE_STOP) << "print first";
    EXPECT_TRUE(has_meter_line("Remote Print - Delivery end request."));
    EXPECT_EQ(state() & REG_END_REQUEST, REG_END_REQUEST) << "a remote print during a delivery ends it";
    pass();
    EXPECT_EQ(state() & REG_DELIVERY_ENDING, REG_DELIVERY_ENDING);
    EXPECT_EQ(features() & FEAT_REMOTE_STOP, 0u);
    EXPECT_TRUE(has_meter_line("Remote Stop request received"));
}

TEST_F(RegisterState, AShiftTotalThatWouldPassItsLargestValueStays)
{
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.grossShift = 999999990;
        ASSERT_EQ(UpdateCalibrationDataRO(), 0);
    }
    board("flow 100");
    start_flowing();
    ASSERT_TRUE(passes_until([&] { return gross() >= 20; }));
    ASSERT_EQ(IOEndDelivery(), 0);
    ASSERT_TRUE(passes_until([&] {
        advance(50);
        return (state() & REG_DELIVERY_FINISHED) != 0;
    }));
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(CalibrationDataRO.grossShift, 999999990);
    EXPECT_EQ(CalibrationDataRO.delsThisShift, 1u);
    EXPECT_GE(CalibrationDataRO.lastGrossQty, 20);
}

TEST_F(RegisterState, WhileADeliveryEndsEveryPassClosesValvesTheBoardDidNotClose)
{
    board("flow 100");
    start_flowing();
    ASSERT_TRUE(passes_until([&] { return gross() > 0; }));
    // The board falls silent; the end's close does not reach it, and S1
    // stays open there.
    board("silent on");
    ASSERT_TRUE(wait_until([] { return !QVP02IOOnline(kIONode); }));
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_END_REQUEST;
    }
    pass();
    ASSERT_EQ(state() & REG_DELIVERY_ENDING, REG_DELIVERY_ENDING);
    ASSERT_EQ(board_outputs() & kS1, kS1);
    board("silent off");
    // The polling asks an off-line board again after a second of its clock.
    ASSERT_TRUE(passes_until([&] {
        advance(50);
        return QVP02IOOnline(kIONode);
    }));
    ASSERT_TRUE(passes_until([&] { return (board_outputs() & (kS1 | kS2)) == 0; }))
        << "the valves stay open while the delivery ends";

    // Nor does the deadman's recovery open them again once the delivery ends.
    {
        // The end executed, as it stands once the request is carried out
        // (the seal's opening while the board was silent asked for it again).
        std::lock_guard lock(DBmutex);
        IOBoardDataWM.deadmanInputs = 1;
        IOBoardDataRW.registerState &= ~REG_END_REQUEST;
        ASSERT_EQ(IOBoardDataRW.registerState & REG_DELIVERY_ENDING, REG_DELIVERY_ENDING);
    }
    board("status 0x2000");
    polled();
    pass();
    board("status 0");
    polled();
    const unsigned later = last_request();
    pass();
    pass();
    EXPECT_TRUE(requests("select(.request == \"set_digital_outputs\" and .setting != 0) | .n", later).empty());
}

TEST_F(RegisterState, WithPumpControlThePumpFollowsItsDelaysAndKeepsTheDeliveryOpenUntilItStops)
{
    ASSERT_TRUE(set_service(14, true)) << "the service fields answer";
    auto set = [](uint16_t field, uint8_t value) {
        FieldStorage v{};
        v._Byte = value;
        ASSERT_EQ(SetFieldValue(field, &v, true, false), 0) << field;
    };
    set(QVRF_PumpStartDelay, 1);   // 3 half-second steps
    set(QVRF_ValveStartDelay, 2);  // 5
    set(QVRF_PumpStopDelay, 2);    // 5
    // D-Out4 is the pump.
    {
        std::lock_guard lock(DBmutex);
        FieldStorage ix{}, use{};
        ix._Byte = 3;
        use._List = 12;
        ASSERT_EQ(SetFieldValue(QVRF_DigitalOutputIX, &ix, false, false), 0);
        ASSERT_EQ(SetFieldValue(QVRF_DigitalOutput, &use, true, false), 0);
    }
    constexpr uint32_t kPump = 0x8;
    board("flow 100");
    ASSERT_EQ(EWSendCommand(0, 0, QVRC_START_DELIVERY), 0);
    ASSERT_EQ(EWStartHighFlowDelivery(0), 0);
    (void)EWGetDeliveryStatus();
    // Half-second steps: the pump's timer runs out on the third, and the
    // output follows on the next pass; the valves open on the fifth.
    std::string pump, valves;
    for (int step = 1; step <= 6; ++step) {
        advance(500);
        pass();
        pump += (board_outputs() & kPump) ? '1' : '0';
        valves += (board_outputs() & kS1) ? '1' : '0';
    }
    EXPECT_EQ(pump, "000111");
    EXPECT_EQ(valves, "000011");
    ASSERT_TRUE(passes_until([&] { return gross() > 0; }));

    // The end: the bookkeeping leaves the delivery open while the pump runs
    // on for its stop delay.
    ASSERT_EQ(IOEndDelivery(), 0);
    ASSERT_TRUE(passes_until([&] { return stopped(); }));
    ASSERT_TRUE(passes_until(
        [&] {
            advance(50);
            (void)EWGetDeliveryStatus();
            if ((state() & REG_DELIVERY_FINISHED) && !(features() & FEAT_END_PROMPTS_DONE))
                EWEndPromptsComplete();
            return has_meter_line("Delivery has ended.");
        },
        100));
    std::string open;
    for (int step = 0; step < 30; ++step) {
        open += (state() & REG_DELIVERY_ACTIVE) ? '1' : '0';
        advance(500);
        pass();
    }
    EXPECT_EQ(open.front(), '1') << "the delivery closed with the pump running";
    EXPECT_EQ(open.back(), '0') << "the pump-stop timer did not close it";
    EXPECT_EQ(board_outputs() & kPump, 0u) << "the pump still runs";
}

TEST_F(RegisterState, EveryPassStampsTheTimeButADamagedRecordSuspendsTheDeliverySteps)
{
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.lastTime = 0;
    }
    pass();
    {
        std::lock_guard lock(DBmutex);
        EXPECT_GE(SystemDataRW.lastTime, static_cast<int32_t>(wall_clock_now() - 1));
        SystemDataRW.lastTime = 0;
        CalibrationDataRW.Header.crcError = 1;
        IOBoardDataRW.featureState |= FEAT_REMOTE_STOP;
    }
    const unsigned before = last_request();
    loop_passes(20);
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(SystemDataRW.lastTime, 0) << "stamped over a damaged record";
    EXPECT_EQ(IOBoardDataRW.featureState & FEAT_REMOTE_STOP, FEAT_REMOTE_STOP) << "a request served";
    EXPECT_TRUE(requests("select(.request == \"set_digital_outputs\") | .n", before).empty());
}

}  // namespace
