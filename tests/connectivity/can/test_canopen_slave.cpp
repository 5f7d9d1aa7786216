// The CANopen slave of node 2 on the frame broker: NMT commands from another
// node, the objects of its services over SDO, and that nothing of its own but
// SDO answers reaches the bus. The tick, which nothing in the register
// drives, is stepped in the process.
#include "connectivity/can/can_driver.h"
#include "connectivity/can/can_manager.h"
#include "connectivity/can/canopen_slave.h"
#include "tests/connectivity/can/can_bus.h"
#include "tests/connectivity/can/can_stack_harness.h"
#include "tests/connectivity/can/slave_on_bus.h"
#include "tests/support/sandbox_root.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

class CanopenSlave : public qvtest::SlaveOnBus {
protected:
    // Sends a frame, then an SDO upload behind it: once the upload is
    // answered, the frame before it has been handled.
    void send_and_settle(const std::string& frame)
    {
        client.send(frame);
        ASSERT_EQ(ask("602#4009100000000000"), "582#42091000332E3030") << "after " << frame;
    }
    bool dispatched_to(uint8_t buffer)
    {
        const auto list = qvtest::dispatched_buffers();
        return std::find(list.begin(), list.end(), buffer) != list.end();
    }
};

TEST_F(CanopenSlave, StartsPreOperationalAndSendsNothingOfItsOwn)
{
    EXPECT_EQ(CosNmtGetNodeState(), eCOS_NMT_STATE_PREOPERATIONAL);
    // Start all nodes: the start sends the transmit PDOs, which stay in their
    // buffers like the boot-up message did.
    client.send("000#0100");
    ASSERT_EQ(ask("602#4009100000000000"), "582#42091000332E3030") << "the first frame on the bus is the answer";
    EXPECT_EQ(CosNmtGetNodeState(), eCOS_NMT_STATE_OPERATIONAL);
    // An emergency message stays unsent as well.
    CosEmcySend(COS_EMCY_OVERRUN, nullptr);
    EXPECT_EQ(ask("602#4001200000000000"), "582#4B012000DC000000");
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_INIT) << "no boot-up went out, so the manager never runs";
}

TEST_F(CanopenSlave, NmtStopSilencesSdoAndPreOperationalRevivesIt)
{
    client.send("000#0202");              // stop node 2
    client.send("602#4009100000000000");  // not answered while stopped
    client.send("000#8000");              // all nodes pre-operational
    EXPECT_EQ(ask("602#4008100000000000"), "582#410810000B000000") << "the upload sent while stopped got no answer";
    EXPECT_EQ(CosNmtGetNodeState(), eCOS_NMT_STATE_PREOPERATIONAL);
}

TEST_F(CanopenSlave, CommandsForOtherNodesAndResetsChangeNothing)
{
    ASSERT_EQ(ask("602#2B01200002010000"), "582#6001200000000000");
    const struct {
        const char* frame;
        uint8_t reset;
    } cases[] = {
        {"000#0103", 0},      // start node 3
        {"000#0203", 0},      // stop node 3
        {"000#8102", 129},    // reset node 2
        {"000#8200", 130},    // reset communication, all nodes
        {"000#01", 130},      // one byte: not an NMT command
        {"000#010200", 130},  // three bytes
        {"000#0702", 130},    // no such command
    };
    for (const auto& c : cases) {
        send_and_settle(c.frame);
        EXPECT_EQ(CosNmtGetNodeState(), eCOS_NMT_STATE_PREOPERATIONAL) << c.frame;
        EXPECT_EQ(CosNmtCheckNodeReset(), c.reset) << c.frame;
    }
    EXPECT_EQ(ask("602#4001200000000000"), "582#4B01200002010000") << "a reset keeps the dictionary";
    // A state change clears the stored reset.
    send_and_settle("000#0102");
    EXPECT_EQ(CosNmtGetNodeState(), eCOS_NMT_STATE_OPERATIONAL);
    EXPECT_EQ(CosNmtCheckNodeReset(), 0);
    send_and_settle("000#0102");
    EXPECT_EQ(CosNmtGetNodeState(), eCOS_NMT_STATE_OPERATIONAL);
}

TEST_F(CanopenSlave, TheErrorFieldKeepsTheNewestEmergency)
{
    EXPECT_EQ(ask("602#4003100000000000"), "582#4F03100000000000");
    EXPECT_EQ(ask("602#4003100100000000"), "582#8003100124000008") << "0x08000024: no entry";
    const uint8_t manufacturer[5] = {0x12, 0x34, 0, 0, 0};
    CosEmcySend(COS_EMCY_BAD_BUFFER, manufacturer);
    EXPECT_EQ(ask("602#4003100000000000"), "582#4F03100001000000");
    EXPECT_EQ(ask("602#4003100100000000"), "582#4303100150813412");
    EXPECT_EQ(ask("602#4003100200000000"), "582#8003100224000008");
    EXPECT_EQ(ask("602#2303100100000000"), "582#8003100102000106") << "0x06010002: entries are read-only";
    EXPECT_EQ(ask("602#2F03100001000000"), "582#8003100030000906") << "only 0 may be written";
    EXPECT_EQ(ask("602#2F03100000000000"), "582#6003100000000000");
    EXPECT_EQ(ask("602#4003100000000000"), "582#4F03100000000000");
}

TEST_F(CanopenSlave, TheSyncCobIdPassesTheManagersCheck)
{
    qvtest::set_id_check(false);
    EXPECT_EQ(ask("602#2305100080000000"), "582#8005100030000906");
    qvtest::set_id_check(true);
    EXPECT_EQ(ask("602#23051000FFFFFFFF"), "582#8005100030000906") << "0xFFFFFFFF is never a COB-ID";
    EXPECT_EQ(ask("602#2305100080000080"), "582#6005100000000000");
    EXPECT_EQ(ask("602#4005100000000000"), "582#4305100080000000") << "stored without bit 31";
    EXPECT_EQ(qvtest::id_checks(), (std::vector<uint32_t>{0x80, 0xFFFFFFFF, 0x80000080}));
    EXPECT_EQ(ask("602#2B05100080000000"), "582#8005100010000706");
    EXPECT_EQ(ask("602#4005100100000000"), "582#8005100111000906");

    // Buffer 1 now takes 0x080; SYNC is served only while operational.
    send_and_settle("080#");
    EXPECT_TRUE(dispatched_to(COS_BUF_SYNC));
}

TEST_F(CanopenSlave, TheCyclePeriodIsHeldInWholeMilliseconds)
{
    EXPECT_EQ(ask("602#2306100027D6DF03"), "582#6006100000000000");  // 65000999 us
    EXPECT_EQ(ask("602#4006100000000000"), "582#4306100040D2DF03");  // 65000000 us
    EXPECT_EQ(ask("602#2306100028D6DF03"), "582#8006100030000906");  // 65001000 us
    EXPECT_EQ(ask("602#4006100000000000"), "582#4306100040D2DF03");
}

TEST_F(CanopenSlave, AHeartbeatTimeOfZeroHandsTheErrorControlBufferToGuarding)
{
    // With a heartbeat the buffer transmits: a guarding request finds no buffer.
    EXPECT_EQ(ask("602#2B171000E8030000"), "582#6017100000000000");
    EXPECT_EQ(ask("602#4017100000000000"), "582#4B171000E8030000");
    send_and_settle("702#R1");
    EXPECT_FALSE(dispatched_to(COS_BUF_NMT_ERR));

    EXPECT_EQ(ask("602#2B17100000000000"), "582#6017100000000000");
    send_and_settle("702#R1");
    EXPECT_TRUE(dispatched_to(COS_BUF_NMT_ERR)) << "guarding takes the request; its answer stays unsent";

    // A segmented download of the time takes at most 2 bytes.
    EXPECT_EQ(ask("602#2117100003000000"), "582#8017100030000906");
    EXPECT_EQ(ask("602#2117100002000000"), "582#6017100000000000");
    EXPECT_EQ(ask("602#0BD0070000000000"), "582#2000000000000000");
    EXPECT_EQ(ask("602#4017100000000000"), "582#4B171000D0070000");
    EXPECT_EQ(uwCosNmtHeartTimeG, 2000);
}

TEST_F(CanopenSlave, FramesForUnconfiguredBuffersAreNotDispatched)
{
    send_and_settle("582#4009100000000000");  // another server's answer: buffer 3 transmits
    send_and_settle("705#05");                // a heartbeat: no consumer configured
    const auto list = qvtest::dispatched_buffers();
    EXPECT_EQ(std::count(list.begin(), list.end(), COS_BUF_SDO_TRM), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), COS_BUF_HBC_1), 0);
}

// The tick, stepped by hand: nothing in the register calls it.
TEST(CanopenTick, LedPatternsFollowTheStateEveryFiftyTicks)
{
    CosLedInit();
    for (int i = 0; i < 49; ++i)
        CosTmrEvent();
    EXPECT_EQ(CosLedGetState()->ulGreen, 0x00550055u) << "no step before 50 ticks";
    CosTmrEvent();
    EXPECT_EQ(CosLedGetState()->ulGreen, 0x00550055u >> 1 | 1u << 31);
    CosLedNetworkStatus(eCOS_LED_NET_OPERATIONAL);
    CosLedNetworkError(eCOS_LED_ERR_BUS_WARN);
    for (int i = 0; i < 50; ++i)
        CosTmrEvent();
    // Green 0x00FFFFFF without red's bits 0x0000F0F0, then both rotated.
    EXPECT_EQ(CosLedGetState()->ulRed, 0x0000F0F0u >> 1);
    EXPECT_EQ(CosLedGetState()->ulGreen, (0x00FFFFFFu & ~0x0000F0F0u) >> 1 | 1u << 31);
    CosLedNetworkError(eCOS_LED_ERR_BUS_OFF);
    for (int i = 0; i < 50; ++i)
        CosTmrEvent();
    EXPECT_EQ(CosLedGetState()->ulRed, 0xFFFFFFFFu);
    EXPECT_EQ(CosLedGetState()->ulGreen, 0u);
}

TEST(CanopenTick, TheManagerGivesUpFiveSecondsAfterABusOff)
{
    ubCosMgrStatusG = eCOS_MGR_BUS_OFF;
    for (int i = 0; i < 4999; ++i)
        CosTmrEvent();
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_BUS_OFF);
    CosTmrEvent();
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_STOP);
}

TEST(CanopenTick, TimesAreHeldInTicksOfOneMillisecond)
{
    EXPECT_EQ(CosTmrCalcTicks(0), 0);
    EXPECT_EQ(CosTmrCalcTicks(1000), 1000);
    EXPECT_EQ(CosTmrCalcTicks(65535), 65535);
    EXPECT_EQ(CosTmrCalcTime(250), 250);
}

}  // namespace
