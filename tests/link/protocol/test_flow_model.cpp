// The board simulator's flow model as the register sees it through the
// requests: pulses metered with the k-factor and decimals of the last whole
// parameter record, net by the correction factor, quantities and totals taken
// over from each record, the preset bits and the stop, dvStatus, the test's
// settings, the silent line and the paced wire.
#include "link/protocol/delivery_requests.h"
#include "tests/link/protocol/board_sim_fixture.h"
#include "tests/link/protocol/delivery_samples.h"
#include "tests/link/protocol/link_test_support.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace qvtest;

constexpr uint32_t kPresetBits = 0xF0000000;

struct Metering {
    double kFactor;
    uint8_t decimals;
    QVRvolume grossQty, netQty, grossTotal, netTotal;
    QVRvolume grossTarget = 0, netTarget = 0, s1Close = 0;
    uint8_t flowRateUOM = 1;
    uint8_t tempUOM = 1;
    // The flow solenoids' outputs, the register's own unless assigned others.
    uint32_t solenoid1 = 0x10000, solenoid2 = 0x20000;
};

QVRDeliveryParams params_of(const Metering& m)
{
    QVRDeliveryParams p{};
    p.kFactor = m.kFactor;
    p.decimals = m.decimals;
    p.grossQty = m.grossQty;
    p.netQty = m.netQty;
    p.grossTotal = m.grossTotal;
    p.netTotal = m.netTotal;
    p.grossPresetTarget = m.grossTarget;
    p.netPresetTarget = m.netTarget;
    p.s1Close = m.s1Close;
    p.flowRateUOM = m.flowRateUOM;
    p.tempUOM = m.tempUOM;
    p.solenoid1 = m.solenoid1;
    p.solenoid2 = m.solenoid2;
    return p;
}

class FlowModel : public BoardSimTest {
protected:
    void SetUp() override
    {
        start();
        ASSERT_EQ(open_board(kIO, kIO), 0);
    }
    void send(const Metering& m)
    {
        const QVRDeliveryParams p = params_of(m);
        ASSERT_EQ(QVP02SetDeliveryParams(ix, kIO, &p, 1), 0);
    }
    QVRDeliveryValues poll()
    {
        QVRDeliveryValues dv{};
        EXPECT_EQ(QVP02GetDeliveryValues(ix, kIO, 0, &dv, 1), 0);
        return dv;
    }
    // A control command, or "cmd N" for command N of request 0x24.
    void act(const std::string& action)
    {
        if (action.rfind("cmd ", 0) == 0) {
            ASSERT_EQ(QVP02IssueCommand(ix, kIO, static_cast<uint8_t>(std::stoi(action.substr(4))), 1), 0);
            return;
        }
        ASSERT_EQ(sim->command(action), "ok") << action;
    }
};

TEST_F(FlowModel, RunMetersPulsesWithTheKFactorAndDecimalsOfTheLastRecord)
{
    const Metering a{10.0, 1, 50, 40, 1000, 900};
    const Metering b{4.0, 2, 0, 0, 5000, 6000};
    const Metering noKFactor{0.0, 1, 7, 7, 70, 70};
    struct Step {
        const char* action;  // "params A/B/C", "cmd N" or a control command
        QVRvolume gross, net, grossTotal, netTotal;
        uint8_t state;  // deliveryFlowState: 0 idle, 1 running, 2 paused, 3 ended
        double meterQty;
    };
    const Step steps[] = {
        {"params A", 50, 40, 1000, 900, 0, 0},
        {"pulses 25", 50, 40, 1000, 900, 0, 0},  // not running
        {"cmd 0", 50, 40, 1000, 900, 1, 0},
        {"pulses 25", 75, 65, 1025, 925, 1, 2.5},  // 25 pulses / 10 per unit = 2.5, in tenths
        {"vcf 0.5", 75, 65, 1025, 925, 1, 2.5},
        {"pulses 10", 85, 70, 1035, 930, 1, 3.5},  // net takes half
        {"cmd 1", 85, 70, 1035, 930, 2, 3.5},
        {"pulses 10", 85, 70, 1035, 930, 2, 3.5},  // paused
        {"run", 85, 70, 1035, 930, 1, 3.5},
        {"params B", 0, 0, 5000, 6000, 1, 0},       // the register's quantities and totals
        {"pulses 3", 75, 37, 5075, 6037, 1, 0.75},  // 0.75 units in hundredths; net 37.5
        {"pulses 1", 100, 50, 5100, 6050, 1, 1},
        {"cmd 2", 100, 50, 5100, 6050, 3, 1},
        {"pulses 4", 100, 50, 5100, 6050, 3, 1},  // ended
        {"params C", 7, 7, 70, 70, 3, 0},
        {"run", 7, 7, 70, 70, 1, 0},
        {"pulses 100", 7, 7, 70, 70, 1, 0},  // a k-factor of 0 meters nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        const std::string action = s.action;
        if (action == "params A")
            send(a);
        else if (action == "params B")
            send(b);
        else if (action == "params C")
            send(noKFactor);
        else
            act(action);
        const QVRDeliveryValues dv = poll();
        EXPECT_EQ(dv.grossQty, s.gross);
        EXPECT_EQ(dv.netQty, s.net);
        EXPECT_EQ(dv.grossTotal, s.grossTotal);
        EXPECT_EQ(dv.netTotal, s.netTotal);
        EXPECT_EQ(dv.deliveryFlowState, s.state);
        EXPECT_DOUBLE_EQ(dv.meterQty, s.meterQty);
    }
    const std::string model = sim->command("values");
    ASSERT_EQ(model.rfind("ok ", 0), 0U);
    EXPECT_EQ(jq(model.substr(3), ".pulses"), "0") << "no pulse counted without a k-factor";
    act("flow 50");
    EXPECT_EQ(poll().flowRate, 0) << "no rate without a k-factor";
    EXPECT_EQ(jq(requests("command").back(), ".command"), "2") << "the commands went over the wire";
}

TEST_F(FlowModel, FlowRateTemperatureInputsStatusAndVersionFollowTheTest)
{
    struct Case {
        uint8_t flowRateUOM;
        QVRflowrate rate;  // 100 pulses a second, 10 a unit, one decimal
    };
    for (const Case& c : {Case{0, 100}, Case{1, 6000}, Case{2, 360000}}) {
        SCOPED_TRACE(int(c.flowRateUOM));
        Metering m{10.0, 1, 0, 0, 0, 0};
        m.flowRateUOM = c.flowRateUOM;
        send(m);
        act("cmd 0");
        act("flow 100");
        EXPECT_EQ(poll().flowRate, c.rate);
        act("cmd 1");
        EXPECT_EQ(poll().flowRate, 0) << "paused";
    }
    // Pulses come with the time while the delivery runs.
    act("cmd 0");
    EXPECT_TRUE(wait_until([&] { return poll().grossQty > 0; }));
    act("cmd 1");
    const QVRvolume stopped = poll().grossQty;
    EXPECT_EQ(poll().grossQty, stopped);

    QVRDeliveryValues dv = poll();
    EXPECT_EQ(dv.temp, 15.0);
    EXPECT_EQ(dv.tempUOM, 1) << "the unit of the last record";
    act("temp 20 0");
    dv = poll();
    EXPECT_EQ(dv.temp, 20.0);
    EXPECT_EQ(dv.tempUOM, 0);
    act("temp 68");
    EXPECT_EQ(poll().tempUOM, 1);

    act("status 0x8F8");
    act("inputs 0x20000");
    act("adc 12.5");
    dv = poll();
    EXPECT_EQ(dv.status, 0x8F8U);
    EXPECT_EQ(dv.digitalIn, 0x20000U);
    EXPECT_EQ(dv.adc420mA, 12.5);

    act("set 60 v1.18.00");
    char version[16] = {};
    uint8_t devStatus = 0;
    ASSERT_EQ(QVP02MustGetField(ix, kIO, 60, version, &devStatus, nullptr, nullptr), 0);
    EXPECT_STREQ(version, "v1.18.00");
}

TEST_F(FlowModel, PresetsSlowDownThenStopAndReportTheOvershoot)
{
    Metering gross{10.0, 1, 0, 0, 0, 0};
    gross.grossTarget = 1000;
    gross.s1Close = 100;
    Metering net{10.0, 1, 0, 0, 0, 0};
    net.netTarget = 500;
    net.s1Close = 50;
    struct Step {
        const char* action;
        QVRvolume gross, net;
        uint32_t bits;
    };
    const Step steps[] = {
        {"params gross", 0, 0, 0},
        {"cmd 0", 0, 0, 0},
        {"pulses 899", 899, 899, 0},
        {"pulses 1", 900, 900, 0x10000000},  // target - s1Close
        {"pulses 99", 999, 999, 0x10000000},
        {"pulses 6", 1005, 1005, 0x40000000},  // reached: the flow stops
        {"pulses 10", 1005, 1005, 0x40000000},
        {"params net", 0, 0, 0},  // a new record clears the bits and the stop
        {"vcf 0.5", 0, 0, 0},
        {"pulses 899", 899, 449, 0},
        {"pulses 2", 901, 450, 0x20000000},
        {"pulses 100", 1001, 500, 0x80000000},
        {"pulses 10", 1001, 500, 0x80000000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        const std::string action = s.action;
        if (action == "params gross")
            send(gross);
        else if (action == "params net")
            send(net);
        else
            act(action);
        const QVRDeliveryValues dv = poll();
        EXPECT_EQ(dv.grossQty, s.gross);
        EXPECT_EQ(dv.netQty, s.net);
        EXPECT_EQ(dv.status & kPresetBits, s.bits);
    }
    QVRDeliveryPresets os{};
    ASSERT_EQ(QVP02GetDeliveryPresets(ix, kIO, &os, 1), 0);
    EXPECT_EQ(os.grossOSQty, 5);
    EXPECT_EQ(os.netOSQty, 0);

    // Flowing with the time: the rate at the target is reported with the overshoot.
    Metering timed{10.0, 1, 0, 0, 0, 0};
    timed.grossTarget = 300;
    send(timed);
    act("vcf 1");
    act("flow 200");
    EXPECT_TRUE(wait_until([&] { return (poll().status & 0x40000000) != 0; }));
    const QVRDeliveryValues dv = poll();
    ASSERT_EQ(QVP02GetDeliveryPresets(ix, kIO, &os, 1), 0);
    EXPECT_EQ(os.grossOSFlowRate, 12000) << "200 pulses a second, 20 units a second, per minute in tenths";
    EXPECT_EQ(os.grossOSQty, dv.grossQty - 300);
    EXPECT_GE(os.grossOSQty, 0);
    EXPECT_EQ(dv.flowRate, 0);
    EXPECT_EQ(poll().grossQty, dv.grossQty) << "stopped";
}

// With valves fitted the liquid flows only through the flow valves on S1 and
// S2: S1 the high rate, S2 alone the low rate, and after both close it runs
// on for the run-down time and stops. Each output request is logged with the
// quantity metered when it came.
TEST_F(FlowModel, ValvesGateTheFlowAndItRunsDownAfterTheyClose)
{
    constexpr uint32_t kS1 = 0x10000, kS2 = 0x20000, kValves = kS1 | kS2;
    send(Metering{10.0, 1, 0, 0, 0, 0});
    act("valves on");
    act("flow 100");  // 10 units a second: 600 a minute, in tenths 6000
    act("cmd 0");
    struct Case {
        uint32_t setting;
        const char* lowflow;
        QVRflowrate rate;
    };
    for (const Case& c : {Case{0, nullptr, 0}, Case{kS1, nullptr, 6000}, Case{kS1 | kS2, nullptr, 6000},
                          Case{kS2, nullptr, 1500}, Case{kS2, "lowflow 50", 3000}, Case{kS1, nullptr, 6000}}) {
        SCOPED_TRACE(c.setting);
        if (c.lowflow)
            act(c.lowflow);
        ASSERT_EQ(QVP02SetDigitalOutputs(ix, kIO, kValves, c.setting, 1), 0);
        EXPECT_EQ(poll().flowRate, c.rate);
    }
    EXPECT_TRUE(wait_until([&] { return poll().grossQty > 0; })) << "S1 open: the liquid flows";

    // Both closed: the flow runs on at its last rate, then stops for good.
    act("rundown 600000");
    ASSERT_EQ(QVP02SetDigitalOutputs(ix, kIO, kValves, 0, 1), 0);
    const QVRvolume atClose = std::stoi(jq(requests("set_digital_outputs").back(), ".grossQty"));
    EXPECT_EQ(poll().flowRate, 6000) << "running down";
    EXPECT_TRUE(wait_until([&] { return poll().grossQty > atClose; })) << "metered after the close";
    act("rundown 0");
    const QVRvolume stopped = poll().grossQty;
    EXPECT_EQ(poll().flowRate, 0);
    act("pulses 0");  // a request between the polls, time passing
    EXPECT_EQ(poll().grossQty, stopped) << "nothing flows through closed valves";
    EXPECT_EQ(jq(requests("set_digital_outputs").back(), ".outputs"), "0");

    // Without valves the rate flows whatever the outputs.
    act("valves off");
    EXPECT_EQ(poll().flowRate, 6000);
}

// The board knows its flow solenoids from the parameter record: assigned to
// the solenoid outputs S3 and S4, those are the valves, and S1 and S2 pass
// nothing.
TEST_F(FlowModel, TheValvesAreTheOutputsTheRecordNamesAsTheFlowSolenoids)
{
    constexpr uint32_t kS1 = 0x10000, kS2 = 0x20000, kS3 = 0x40000, kS4 = 0x80000;
    constexpr uint32_t kAll = kS1 | kS2 | kS3 | kS4;
    Metering m{10.0, 1, 0, 0, 0, 0};
    m.solenoid1 = kS3;
    m.solenoid2 = kS4;
    send(m);
    act("valves on");
    act("flow 100");
    act("rundown 0");
    act("cmd 0");
    struct Case {
        uint32_t setting;
        QVRflowrate rate;
    };
    for (const Case& c :
         {Case{kS3, 6000}, Case{kS4, 1500}, Case{kS3 | kS4, 6000}, Case{kS1, 0}, Case{kS2, 0}, Case{kS1 | kS2, 0}}) {
        SCOPED_TRACE(c.setting);
        ASSERT_EQ(QVP02SetDigitalOutputs(ix, kIO, kAll, c.setting, 1), 0);
        EXPECT_EQ(poll().flowRate, c.rate);
    }
}

TEST_F(FlowModel, DvStatusOnlyAfterAWholeRecordAndAHalfRecordChangesNothing)
{
    EXPECT_EQ(poll().dvStatus, 0);
    const QVRDeliveryParams whole = sample_delivery_params();
    act("fault silent 1 after=1");
    EXPECT_EQ(QVP02SetDeliveryParams(ix, kIO, &whole, 1), QVP_RC_NO_ANSWER);
    EXPECT_EQ(poll().dvStatus, 0) << "block 0 alone";
    ASSERT_EQ(QVP02SetDeliveryParams(ix, kIO, &whole, 1), 0);
    EXPECT_EQ(poll().dvStatus, 1);
    act("dvstatus 0");
    EXPECT_EQ(poll().dvStatus, 0) << "cleared by the test";

    // Blocks the board refuses: one out of its order, one of the wrong size.
    const QVRDeliveryParams other = params_of({2.0, 2, 11, 12, 13, 14});
    const auto* bytes = reinterpret_cast<const uint8_t*>(&other);
    struct Case {
        const char* what;
        uint8_t block;
        unsigned offset, size;
        const char* error;
    };
    for (const Case& c :
         {Case{"block 1 first", 1, 253, 194, "block_order"}, Case{"block 0 short", 0, 0, 252, "block_length"},
          Case{"block 2", 2, 0, 10, "block_length"}}) {
        SCOPED_TRACE(c.what);
        uint8_t tx[255] = {0x31, c.block};
        std::memcpy(tx + 2, bytes + c.offset, c.size);
        uint8_t rx[255];
        uint8_t rxLen = 0;
        ASSERT_EQ(QVP02SendRequest(ix, kIO, tx, static_cast<uint8_t>(2 + c.size), rx, &rxLen), 0);
        ASSERT_EQ(rxLen, 1);
        EXPECT_EQ(rx[0], 113);
        EXPECT_EQ(jq(requests("set_delivery_params").back(), ".error"), "\"" + std::string(c.error) + "\"");
    }
    // Block 0 of another record, then nothing: the board keeps the last whole one.
    uint8_t tx[255] = {0x31, 0};
    std::memcpy(tx + 2, bytes, 253);
    uint8_t rx[255];
    uint8_t rxLen = 0;
    ASSERT_EQ(QVP02SendRequest(ix, kIO, tx, sizeof tx, rx, &rxLen), 0);
    const QVRDeliveryValues dv = poll();
    EXPECT_EQ(dv.dvStatus, 0);
    EXPECT_EQ(dv.grossQty, whole.grossQty);
    const std::string record = sim->command("record params");
    ASSERT_EQ(record.rfind("ok ", 0), 0U);
    EXPECT_EQ(mismatches(record.substr(3), members_of(whole)), "[]");

    ASSERT_EQ(QVP02SetDeliveryParams(ix, kIO, &other, 1), 0);
    EXPECT_EQ(poll().dvStatus, 1) << "a new download makes it whole again";
    EXPECT_EQ(poll().grossQty, 11);
}

TEST_F(FlowModel, ASilentLineAnswersNothingUntilItSpeaksAgain)
{
    act("silent on");
    QVRDeliveryValues dv{};
    EXPECT_EQ(QVP02GetDeliveryValues(ix, kIO, 0, &dv, 1), QVP_RC_NO_ANSWER);
    EXPECT_EQ(QVP02AreYouThere(ix, kIO), QVP_RC_NO_ANSWER);
    EXPECT_EQ(jq(requests("get_delivery_values").back(), ".answer"), "\"silent\"") << "still logged";
    EXPECT_EQ(jq(requests("product_info").back(), ".answer"), "\"silent\"");
    act("silent off");
    EXPECT_EQ(QVP02AreYouThere(ix, kIO), 0);
    EXPECT_EQ(QVP02GetDeliveryValues(ix, kIO, 0, &dv, 1), 0);
}

// With pacing, a poll cannot be faster than its frames on a 115200-baud wire:
// 13 bytes of request and at least 93 of answer, 10 bits each.
TEST(FlowModelPacing, APacedPollTakesAtLeastItsWireTime)
{
    SandboxRoot root;
    BoardSim sim(root.path(), "/dev/ttyUSB0", {"--pace"});
    uint16_t ix = 0;
    ASSERT_EQ(QVP02Open(kHost, 0, kBaud115200, 0, 250, 0, false, nullptr, kIO, kIO, &ix), 0);
    constexpr int kPolls = 10;
    QVRDeliveryValues dv{};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPolls; ++i)
        ASSERT_EQ(QVP02GetDeliveryValues(ix, kIO, 0, &dv, 1), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::microseconds(kPolls * (13 + 93) * 10 * 1'000'000LL / 115200));
    EXPECT_EQ(QVP02Close(ix), 0);
}

}  // namespace
