// The CAN driver on the frame broker: opening and refusing channels, the
// receive path (hook, acceptance, callbacks, counts) for frames another node
// puts on the bus, and what it writes, judged by the frames the other node
// takes from the bus.
#include "connectivity/can/can_driver.h"
#include "connectivity/can/can_manager.h"
#include "tests/connectivity/can/can_bus.h"
#include "tests/connectivity/can/can_stack_harness.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvtest::BusNode;
using qvtest::CanBroker;
using qvtest::eventually;
using qvtest::frame_of;

// What the callbacks of a bare driver saw: (buffer index, identifier, DLC).
struct Seen {
    uint8_t buffer;
    uint32_t identifier;
    uint8_t dlc;
    // The data holds all eight bytes whatever the DLC says, so a test can also check the bytes
    // beyond a short frame's length.
    uint8_t data[8];
    // The raw control byte of the message; the tests mask it with CP_MSG_CTRL_RTR_BIT to tell a
    // remote frame from a data frame.
    uint8_t ctrl;
};
// Guards both lists below. The callbacks run on the driver's receive thread once it is started,
// and on the sending threads in the concurrent test, while the test body reads the same lists.
std::mutex seenLock;
std::vector<Seen> received;
std::vector<Seen> sent;

// Shared body of both callbacks. The copy of the message is made before the lock is taken, so the
// lock covers only the append.
uint8_t record(std::vector<Seen>& list, CpCanMsg_ts* msg, uint8_t index)
{
    // The initializers are positional and must follow the field order of Seen; the empty braces
    // zero the data until the memcpy fills it.
    Seen s{index, msg->ulIdentifier, msg->ubMsgDLC, {}, msg->ubMsgCtrl};
    std::memcpy(s.data, msg->tuMsgData.aubByte, 8);
    const std::lock_guard guard(seenLock);
    list.push_back(s);
    return 0;
}
uint8_t on_receive(CpCanMsg_ts* msg, uint8_t index) { return record(received, msg, index); }
uint8_t on_send(CpCanMsg_ts* msg, uint8_t index) { return record(sent, msg, index); }

// Returns a copy made under the lock, so the caller can look through it while the receive thread
// goes on appending. It takes seenLock itself and the mutex is not recursive: a test that already
// holds the lock must read the lists directly.
std::vector<Seen> received_now()
{
    const std::lock_guard guard(seenLock);
    return received;
}

// Tests use the driver in one of two ways. After open_bare no receive thread runs and the test
// pulls frames with CpMsgRead, so receive callbacks have run by the time that call returns. After
// eCP_MODE_START a thread does the reading, and the test has to wait for the results with
// eventually.
class CanDriver : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the driver lets go of its socket and thread while
    // the broker still exists. The result is ignored because a test need not have opened this
    // port: the one for channel 2 uses a port of its own.
    void TearDown() override { (void)CpCoreDriverRelease(&tsCanPortG); }

    // The channel open with the test's callbacks; the caller reads with
    // CpMsgRead unless it starts the thread.
    void open_bare()
    {
        ASSERT_EQ(CpCoreDriverInit(1, &tsCanPortG, 0), eCP_ERR_NONE);
        ASSERT_EQ(CpCoreIntFunctions(&tsCanPortG, on_receive, on_send, nullptr), eCP_ERR_NONE);
        // Two clients are the fixture's node and the driver. Without this wait a frame could be
        // sent before the broker knows the driver and would miss it.
        ASSERT_TRUE(broker.await_clients(2));
    }
    // Reads until n records were stored in all (frames reach the socket a
    // little after the broker passed them on).
    std::vector<CpCanMsg_ts> read_records(size_t n)
    {
        // Records add up over several passes, since one pass may find only some of the frames. On
        // a timeout the shorter list is returned, so callers check its size; it can also hold more
        // than n.
        std::vector<CpCanMsg_ts> out;
        (void)eventually([&] {
            CpCanMsg_ts buffer[CP_RCV_RECORDS];
            // The count goes in as the capacity and comes back as the number of records stored, so
            // it has to be set anew for each pass.
            uint32_t count = CP_RCV_RECORDS;
            (void)CpMsgRead(&tsCanPortG, buffer, &count);
            out.insert(out.end(), buffer, buffer + count);
            return out.size() >= n;
        });
        return out;
    }
    CpStatistic_ts stats()
    {
        CpStatistic_ts s{};
        EXPECT_EQ(CpCoreStatistic(&tsCanPortG, &s), eCP_ERR_NONE);
        return s;
    }

    // Members are built in this order and destroyed in reverse: the broker needs the sandbox path
    // and the node needs the broker.
    qvtest::SandboxRoot root;
    CanBroker broker{root.path()};
    BusNode node{broker};
};

TEST_F(CanDriver, OpensChannelOneOnTheBrokersCan0AndRefusesOtherChannelNumbers)
{
    CpPort_ts port{};
    EXPECT_EQ(CpCoreDriverInit(1, nullptr, 0), eCP_ERR_PARAM);
    // Channel numbers start at 1 and the interface is one less: channel 1 is can0 with slPhyIf 0,
    // channel 2 is can1 with slPhyIf 1. The loop takes 0, the first number above the range, and
    // the largest a byte can hold.
    for (const uint8_t channel : {0, 3, 255}) {
        EXPECT_EQ(CpCoreDriverInit(channel, &port, 0), eCP_ERR_CHANNEL) << int(channel);
        EXPECT_STREQ(GetCANStatus(), "ERR_CHANNEL");
    }
    ASSERT_EQ(CpCoreDriverInit(1, &tsCanPortG, 0), eCP_ERR_NONE);
    EXPECT_STREQ(GetCANStatus(), "ERR_NONE");
    EXPECT_EQ(tsCanPortG.slPhyIf, 0);
    EXPECT_GE(tsCanPortG.slLogIf, 0);
    EXPECT_TRUE(broker.await_clients(2)) << "the driver is a node on can0";
    // Channel 2 is can1, which no broker serves here: the set-up fails and
    // leaves the port invalid.
    EXPECT_EQ(CpCoreDriverInit(2, &port, 0), eCP_ERR_INIT_FAIL);
    EXPECT_STREQ(GetCANStatus(), "INIT_FAIL");
    EXPECT_EQ(port.slPhyIf, 1);
    EXPECT_EQ(port.slLogIf, -1);
    // A port whose set-up failed is refused like one that was never opened, so a caller that
    // overlooked the failed open cannot start a thread on it.
    EXPECT_EQ(CpCoreCanMode(&port, eCP_MODE_START), eCP_ERR_CHANNEL);
}

TEST_F(CanDriver, Channel2OpensCan1WhenItsBrokerRuns)
{
    CanBroker can1(root.path(), "can1");
    CpPort_ts port{};
    ASSERT_EQ(CpCoreDriverInit(2, &port, 0), eCP_ERR_NONE);
    EXPECT_EQ(port.slPhyIf, 1);
    // Only the driver is counted here, because the fixture's node sits on the can0 broker.
    EXPECT_TRUE(can1.await_clients(1));
    EXPECT_EQ(CpCoreDriverRelease(&port), eCP_ERR_NONE);
    EXPECT_TRUE(can1.await_clients(0));
}

TEST_F(CanDriver, ArgumentChecks)
{
    open_bare();
    // Bit rates: up to index 7 pass and change nothing; 8 (1 Mbit/s) is refused.
    EXPECT_EQ(CpCoreBitrate(&tsCanPortG, eCP_BITRATE_500K, -1), eCP_ERR_NONE);
    EXPECT_EQ(CpCoreBitrate(&tsCanPortG, eCP_BITRATE_800K, -1), eCP_ERR_NONE);
    EXPECT_EQ(CpCoreBitrate(&tsCanPortG, eCP_BITRATE_1M, -1), eCP_ERR_BITRATE);
    EXPECT_STREQ(GetCANStatus(), "ERR_BITRATE");
    // Buffers 0-31; the direct send takes an index up to 32.
    uint8_t data[8] = {};
    uint8_t dlc = 0;
    EXPECT_EQ(CpCoreBufferConfig(&tsCanPortG, 31, 0x123, CP_MASK_STD_FRAME, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);
    EXPECT_EQ(CpCoreBufferConfig(&tsCanPortG, 32, 0x123, CP_MASK_STD_FRAME, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_BUFFER);
    EXPECT_EQ(CpCoreBufferGetData(&tsCanPortG, 32, data, 0, 8), eCP_ERR_BUFFER);
    EXPECT_STREQ(GetCANStatus(), "ERR_BUFFER");
    EXPECT_EQ(CpCoreBufferRelease(&tsCanPortG, 32), eCP_ERR_BUFFER);
    // The status text is checked apart from the return value because the two differ here: the call
    // returns eCP_ERR_BUFFER while the text reads ERR_CHANNEL.
    EXPECT_STREQ(GetCANStatus(), "ERR_CHANNEL");
    EXPECT_EQ(CpCoreBufferSetDlc(&tsCanPortG, 32, 8), eCP_ERR_BUFFER);
    EXPECT_EQ(CpCoreBufferGetDlc(&tsCanPortG, 32, &dlc), eCP_ERR_BUFFER);
    EXPECT_EQ(CpCoreBufferSend(&tsCanPortG, 32), eCP_ERR_BUFFER);
    // Data positions beyond 8.
    EXPECT_EQ(CpCoreBufferSetData(&tsCanPortG, 31, data, 0, 9), eCP_ERR_PARAM);
    // The start position counts too: start 1 with length 8 would end at 9, one past the last byte.
    EXPECT_EQ(CpCoreBufferGetData(&tsCanPortG, 31, data, 1, 8), eCP_ERR_PARAM);
    EXPECT_STREQ(GetCANStatus(), "ERR_PARAM");
    EXPECT_EQ(CpCoreBufferGetData(&tsCanPortG, 31, nullptr, 0, 8), eCP_ERR_PARAM);
    // Modes other than stop and start.
    for (const uint8_t mode : {eCP_MODE_LISTEN_ONLY, eCP_MODE_SLEEP, eCP_MODE_SELF_TEST})
        EXPECT_EQ(CpCoreCanMode(&tsCanPortG, mode), eCP_ERR_NOT_SUPPORTED);
    // Each field starts with a different non-zero value, so a field the call writes can be told
    // from one it leaves alone.
    CpState_ts state{9, 1, 2, 3};
    EXPECT_EQ(CpCoreCanState(&tsCanPortG, &state), eCP_ERR_NONE);
    EXPECT_EQ(state.ubCanErrState, eCP_STATE_BUS_ACTIVE);
    EXPECT_EQ(state.ubCanTrmErrCnt, 3) << "only the state byte is written";

    CpCanMsg_ts msg{};
    CpMsgSetStdId(&msg, 0x100);
    EXPECT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 32, 0), eCP_ERR_NONE);
    EXPECT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 33, 0), eCP_ERR_BUFFER);
    EXPECT_EQ(node.receive_text(), "100#") << "index 32 is sent; 33 never reaches the bus";
}

TEST_F(CanDriver, ReceivedFramesGoToTheHookThenToTheLowestMatchingBuffer)
{
    // The port is opened without open_bare because this test needs the receive thread. Buffers and
    // callbacks are set before the start, so they are in place for the first frame.
    ASSERT_EQ(CpCoreDriverInit(1, &tsCanPortG, 0), eCP_ERR_NONE);
    // Buffer 4 takes 0x120-0x12F, buffer 6 exactly 0x123; 0x123 matches both.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 6, 0x123, 0x7FF, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);
    // 0x123 & 0x7F0 is 0x120, so this buffer matches as well. It is configured after buffer 6 to
    // show that the index decides, not the order of the calls.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 4, 0x120, 0x7F0, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);
    // The lowest index and an exact match, but a transmit buffer: the receive path has to pass
    // over it.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 2, 0x123, 0x7FF, 0, eCP_BUFFER_DIR_TRM), eCP_ERR_NONE);
    ASSERT_EQ(CpCoreIntFunctions(&tsCanPortG, on_receive, on_send, nullptr), eCP_ERR_NONE);
    ASSERT_EQ(CpCoreCanMode(&tsCanPortG, eCP_MODE_START), eCP_ERR_NONE);
    ASSERT_TRUE(broker.await_clients(2));

    // A short frame still brings all 8 bytes as they came on the socket.
    can_frame shortFrame = frame_of("123#A1A2A3");
    for (int i = 3; i < 8; ++i)
        shortFrame.data[i] = static_cast<uint8_t>(0xB0 + i);
    node.send(shortFrame);
    node.send("130#01");  // no buffer takes it
    node.send("128#R");   // a remote frame: buffers, but no hook
    // The two counts cover different frames: the callbacks get 0x123 and 0x128, the hook gets
    // 0x123 and 0x130. Both are awaited because the receive thread works on its own.
    ASSERT_TRUE(eventually([] { return received_now().size() == 2 && qvtest::hook_count() == 2; }));

    const auto hooked = qvtest::hook_frames();
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_EQ(hooked[0].ulIdentifier, 0x123u);
    EXPECT_EQ(hooked[0].ubMsgDLC, 3) << "the hook sees the frame's own DLC";
    const uint8_t expected[8] = {0xA1, 0xA2, 0xA3, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7};
    EXPECT_EQ(std::memcmp(hooked[0].tuMsgData.aubByte, expected, 8), 0);
    EXPECT_EQ(hooked[1].ulIdentifier, 0x130u);

    const auto seen = received_now();
    EXPECT_EQ(seen[0].buffer, 4) << "the lower of the two matching buffers, and only it";
    EXPECT_EQ(seen[0].identifier, 0x123u);
    EXPECT_EQ(seen[0].dlc, 3);
    EXPECT_EQ(std::memcmp(seen[0].data, expected, 8), 0);
    EXPECT_EQ(seen[1].buffer, 4);
    EXPECT_EQ(seen[1].identifier, 0x128u);
    EXPECT_EQ(seen[1].ctrl & CP_MSG_CTRL_RTR_BIT, CP_MSG_CTRL_RTR_BIT);
    const uint8_t zeros[8] = {};
    EXPECT_EQ(std::memcmp(seen[1].data, zeros, 8), 0) << "a remote frame carries no data";
    // All three frames count as received, including 0x130, which no buffer took.
    EXPECT_EQ(stats().ulRcvMsgCount, 3u);
}

TEST_F(CanDriver, AnExtendedFrameIsNotTakenForTheStandardIdentifierOfItsLowBits)
{
    open_bare();
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 2, 0x602, 0x7FF, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 3, 0x1234, CP_MASK_EXT_FRAME, CP_MSG_CTRL_EXT_BIT, eCP_BUFFER_DIR_RCV),
              eCP_ERR_NONE);
    // Eight hex digits make an extended frame and three a standard one, so this frame and the last
    // share the number 0x602 but not the format.
    node.send("00000602#01");
    node.send("00001234#02");
    node.send("602#03");
    // The records hold each frame read, whether or not a buffer takes it. That is why three are
    // expected here but only two callbacks below.
    const auto records = read_records(3);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(CpMsgIsExtended(&records[0]));
    EXPECT_EQ(CpMsgGetExtId(&records[0]), 0x602u);
    const auto seen = received_now();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].buffer, 3);
    EXPECT_EQ(seen[0].data[0], 0x02);
    EXPECT_EQ(seen[1].buffer, 2);
    EXPECT_EQ(seen[1].data[0], 0x03);
}

TEST_F(CanDriver, ErrorFramesOnlyCount)
{
    open_bare();
    // With a mask of 0 no identifier bit is compared, so an error frame treated as an ordinary one
    // would show up in this buffer.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 0, 0, 0, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);  // takes anything
    EXPECT_EQ(broker.command("error busoff"), "ok 2");
    EXPECT_EQ(broker.command("error ctrl"), "ok 2");
    // A class the driver did not ask for never reaches it.
    EXPECT_EQ(broker.command("error 1"), "ok 2");
    // This data frame marks the end of the sequence. Frames are read in order, so once it is
    // stored the error frames sent before it have been dealt with and the counts are final.
    node.send("321#11");
    const auto records = read_records(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ulIdentifier, 0x321u);
    const auto s = stats();
    EXPECT_EQ(s.ulErrMsgCount, 2u);
    EXPECT_EQ(s.ulRcvMsgCount, 1u);
    EXPECT_EQ(qvtest::hook_count(), 1u) << "an error frame goes to neither the hook nor a buffer";
    EXPECT_EQ(received_now().size(), 1u);
}

TEST_F(CanDriver, ALengthAboveEightReadsAsEight)
{
    open_bare();
    can_frame frame = frame_of("555#0102030405060708");
    // frame_of set the length to 8; 15 is more than the data field holds, and the driver must not
    // pass it on as a DLC.
    frame.len = 15;
    node.send(frame);
    const auto records = read_records(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ubMsgDLC, 8);
    EXPECT_EQ(records[0].tuMsgData.aubByte[7], 0x08);
}

TEST_F(CanDriver, AReadWithNothingWaitingStoresNothing)
{
    open_bare();
    CpCanMsg_ts buffer[CP_RCV_RECORDS];
    uint32_t count = CP_RCV_RECORDS;
    // The read returns at once on an empty socket instead of waiting, and overwrites the capacity
    // in count with 0.
    EXPECT_EQ(CpMsgRead(&tsCanPortG, buffer, &count), eCP_ERR_RCV_EMPTY);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(CpMsgRead(&tsCanPortG, nullptr, &count), eCP_ERR_PARAM);
}

TEST_F(CanDriver, OnePassTakesEveryWaitingFrame)
{
    open_bare();
    for (int i = 0; i < 25; ++i) {
        can_frame frame = frame_of("200#00");
        // The first byte numbers the frames, so the check below proves their order as well as
        // their count.
        frame.data[0] = static_cast<uint8_t>(i);
        node.send(frame);
    }
    ASSERT_TRUE(broker.await_frames_passed(25));
    // The broker has handed all of them to the driver's socket.
    CpCanMsg_ts buffer[CP_RCV_RECORDS];
    uint32_t count = CP_RCV_RECORDS;
    EXPECT_EQ(CpMsgRead(&tsCanPortG, buffer, &count), eCP_ERR_GENERIC) << "the read ends when the socket is empty";
    ASSERT_EQ(count, 25u);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(buffer[i].tuMsgData.aubByte[0], i);
    // A smaller capacity leaves the rest for the next pass.
    for (int i = 0; i < 5; ++i)
        node.send("201#00");
    // The broker's count runs on from the start of the test: 25 from the first part and 5 now.
    ASSERT_TRUE(broker.await_frames_passed(30));
    count = 3;
    // Here the read ends because the three records are full, which gives eCP_ERR_NONE. Running out
    // of frames after storing some gave eCP_ERR_GENERIC above, so that code does not mean the
    // records are lost.
    EXPECT_EQ(CpMsgRead(&tsCanPortG, buffer, &count), eCP_ERR_NONE);
    EXPECT_EQ(count, 3u);
    count = CP_RCV_RECORDS;
    (void)CpMsgRead(&tsCanPortG, buffer, &count);
    // Five were sent and three taken, so two had stayed in the socket.
    EXPECT_EQ(count, 2u);
}

TEST_F(CanDriver, TheDirectSendPutsAStandardDataFrameOnTheBus)
{
    open_bare();
    // Index 12 is the one passed to the send below, yet its identifier 0x1B5 is not what goes out:
    // the direct send takes the identifier from the message.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 12, 0x1B5, 0x7FF, 0, eCP_BUFFER_DIR_TRM), eCP_ERR_NONE);
    CpCanMsg_ts msg{};
    // The identifier has more than 11 bits and the message is marked remote, so the send has two
    // things to drop: 0x123456B5 & 0x7FF is 0x6B5, and the eight data bytes still go out.
    CpMsgSetExtId(&msg, 0x123456B5);
    CpMsgSetRemote(&msg);
    CpMsgSetDlc(&msg, 8);
    for (uint8_t i = 0; i < 8; ++i)
        CpMsgSetData(&msg, i, static_cast<uint8_t>(0x10 + i));
    EXPECT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 12, 0), eCP_ERR_NONE);
    EXPECT_EQ(node.receive_text(), "6B5#1011121314151617") << "the low 11 bits, as a standard data frame";
    EXPECT_EQ(stats().ulTrmMsgCount, 1u);
    EXPECT_EQ(received_now().size(), 0u);
    // Taken only after received_now has returned, since that function locks the same mutex.
    const std::lock_guard guard(seenLock);
    EXPECT_TRUE(sent.empty()) << "0x6B5 matches no transmit buffer";
}

TEST_F(CanDriver, ASentFrameGoesToTheFirstMatchingTransmitBufferAndItsCallback)
{
    open_bare();
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 9, 0x1B0, 0x7F0, 0, eCP_BUFFER_DIR_TRM), eCP_ERR_NONE);
    // A lower index and an exact match, but a receive buffer. It must neither take the place of
    // buffer 9 nor see the driver's own frame.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 5, 0x1B3, 0x7FF, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);
    CpCanMsg_ts msg{};
    CpMsgSetStdId(&msg, 0x1B3);
    CpMsgSetDlc(&msg, 2);
    EXPECT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 13, 0), eCP_ERR_NONE);
    EXPECT_EQ(node.receive_text(), "1B3#0000");
    const std::lock_guard guard(seenLock);
    ASSERT_EQ(sent.size(), 1u);
    // 0x1B3 & 0x7F0 is 0x1B0, so buffer 9 matches. The callback is given that index and not the 13
    // passed to the send.
    EXPECT_EQ(sent[0].buffer, 9);
    EXPECT_EQ(sent[0].identifier, 0x1B3u);
    // Read directly and not through received_now, because this test holds seenLock at this point.
    EXPECT_TRUE(received.empty());
}

TEST_F(CanDriver, TheBufferSendWritesNothing)
{
    open_bare();
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 4, 0x702, 0x7FF, 0, eCP_BUFFER_DIR_TRM), eCP_ERR_NONE);
    const uint8_t bootUp = 0;
    ASSERT_EQ(CpCoreBufferSetData(&tsCanPortG, 4, &bootUp, 0, 1), eCP_ERR_NONE);
    ASSERT_EQ(CpCoreBufferSetDlc(&tsCanPortG, 4, 1), eCP_ERR_NONE);
    // The call reports success although nothing goes out, so its result cannot be used as proof of
    // a sent frame; the count, the bus and the callback list are checked instead.
    EXPECT_EQ(CpCoreBufferSend(&tsCanPortG, 4), eCP_ERR_NONE);
    EXPECT_EQ(stats().ulTrmMsgCount, 0u);
    // A frame sent afterwards is the first the other node sees.
    CpCanMsg_ts msg{};
    CpMsgSetStdId(&msg, 0x111);
    ASSERT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 0, 0), eCP_ERR_NONE);
    EXPECT_EQ(node.receive_text(), "111#");
    const std::lock_guard guard(seenLock);
    EXPECT_TRUE(sent.empty()) << "no transmit callback for what was not sent";
}

TEST_F(CanDriver, AfterTheReleaseThePortIsRefused)
{
    open_bare();
    // Copied while the port is open, so it keeps the descriptor that the release replaces with -1
    // in tsCanPortG.
    const CpPort_ts kept = tsCanPortG;
    ASSERT_EQ(CpCoreCanMode(&tsCanPortG, eCP_MODE_START), eCP_ERR_NONE);
    ASSERT_NE(qvtest::find_thread("CpThread_CAN0"), 0);
    ASSERT_EQ(CpCoreDriverRelease(&tsCanPortG), eCP_ERR_NONE);
    EXPECT_EQ(tsCanPortG.slLogIf, -1);
    // Checked without waiting: the release must not return before the receive thread is gone.
    EXPECT_EQ(qvtest::find_thread("CpThread_CAN0"), 0) << "the receive thread has ended";
    EXPECT_TRUE(broker.await_clients(1)) << "the socket is closed";

    CpCanMsg_ts msg{};
    CpMsgSetStdId(&msg, 0x100);
    EXPECT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 12, 0), eCP_ERR_CHANNEL);
    EXPECT_STREQ(GetCANStatus(), "ERR_CHANNEL");
    // A copy of the record kept from before the release is refused too: its
    // descriptor may belong to another file by now.
    CpPort_ts copy = kept;
    EXPECT_EQ(CpCoreTxCANMessage(&copy, msg, 12, 0), eCP_ERR_CHANNEL);
    EXPECT_EQ(CpCoreDriverRelease(&tsCanPortG), eCP_ERR_CHANNEL);

    // Nothing reached the bus: the first frame the node sees is one a new
    // open sends.
    ASSERT_EQ(CpCoreDriverInit(1, &tsCanPortG, 0), eCP_ERR_NONE);
    CpMsgSetStdId(&msg, 0x222);
    ASSERT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 12, 0), eCP_ERR_NONE);
    EXPECT_EQ(node.receive_text(), "222#");
}

TEST_F(CanDriver, ASecondOpenOrStartLeavesOneSocketAndOneReceiveThread)
{
    open_bare();
    ASSERT_EQ(CpCoreCanMode(&tsCanPortG, eCP_MODE_START), eCP_ERR_NONE);
    ASSERT_EQ(CpCoreCanMode(&tsCanPortG, eCP_MODE_START), eCP_ERR_NONE);
    // Counted after two starts and compared after a further open and start, so a receive thread
    // left over from the earlier open would raise the number.
    const int threads = qvtest::thread_count();
    ASSERT_EQ(CpCoreDriverInit(1, &tsCanPortG, 0), eCP_ERR_NONE);
    ASSERT_EQ(CpCoreCanMode(&tsCanPortG, eCP_MODE_START), eCP_ERR_NONE);
    EXPECT_EQ(qvtest::thread_count(), threads);
    EXPECT_TRUE(broker.await_clients(2)) << "the first socket was closed";
    EXPECT_EQ(CpCoreCanMode(&tsCanPortG, eCP_MODE_STOP), eCP_ERR_NONE);
    EXPECT_STREQ(GetCANStatus(), "ERR_PASSIVE");
    // As with the release, stopping has to end the thread before the call returns, since nothing
    // waits here.
    EXPECT_EQ(qvtest::find_thread("CpThread_CAN0"), 0);
}

TEST_F(CanDriver, ConcurrentSendersLoseNoCount)
{
    open_bare();
    // 0x301 and 0x302 both give 0x300 under the mask 0x700, so both threads report to the same
    // buffer and its callback.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 9, 0x300, 0x700, 0, eCP_BUFFER_DIR_TRM), eCP_ERR_NONE);
    constexpr int kPerThread = 100;
    std::atomic<int> refused{0};
    auto sender = [&](uint16_t id) {
        CpCanMsg_ts msg{};
        CpMsgSetStdId(&msg, id);
        for (int i = 0; i < kPerThread; ++i) {
            // The broker reads as fast as it can; a full socket is retried.
            while (CpCoreTxCANMessage(&tsCanPortG, msg, 12, 0) != eCP_ERR_NONE)
                refused.fetch_add(1);
        }
    };
    std::thread a(sender, 0x301);
    std::thread b(sender, 0x302);
    int got = 0;
    // The node is read while the senders are still running. If the threads were joined first, its
    // queue could fill up and the broker would drop frames for it, as it does for any node that
    // does not read.
    while (got < 2 * kPerThread && node.receive(std::chrono::seconds(60)))
        ++got;
    a.join();
    b.join();
    EXPECT_EQ(got, 2 * kPerThread);
    // Only accepted sends count: two threads with 100 each make 200, however often a full socket
    // was retried.
    EXPECT_EQ(stats().ulTrmMsgCount, static_cast<uint32_t>(2 * kPerThread));
    const std::lock_guard guard(seenLock);
    EXPECT_EQ(sent.size(), static_cast<size_t>(2 * kPerThread));
}

TEST_F(CanDriver, TheDebugLogShowsFramesOnceOpenedAndCallsAtTheHighestLevel)
{
    open_bare();
    // The first argument selects the channel's log, counted from 0 as in canpie_0.log; 2 is
    // outside the range.
    EXPECT_EQ(CpSetDebugLevel(2, 1), eCP_ERR_PARAM);
    ASSERT_EQ(CpSetDebugLevel(0, eCP_DEBUG_MESSAGES), eCP_ERR_NONE);
    // Buffer calls are not logged at this level, so this line leaves no trace in the expected
    // text, unlike the same call at 582 after the level is raised.
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 4, 0x100, 0x7FF, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);
    CpCanMsg_ts msg{};
    CpMsgSetStdId(&msg, 0x1B0);
    CpMsgSetDlc(&msg, 2);
    CpMsgSetData(&msg, 0, 0xA1);
    CpMsgSetData(&msg, 1, 0x4C);
    ASSERT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 10, 0), eCP_ERR_NONE);
    // 9 is above the highest level and is lowered to 3, as the log line shows.
    ASSERT_EQ(CpSetDebugLevel(0, 9), eCP_ERR_NONE);
    ASSERT_EQ(CpCoreBufferConfig(&tsCanPortG, 5, 0x123, 0x7FF, 0, eCP_BUFFER_DIR_RCV), eCP_ERR_NONE);
    // No buffer matches this extended identifier, yet the frame is logged: the log does not depend
    // on acceptance.
    node.send("12345678#R");
    (void)read_records(1);
    ASSERT_EQ(CpSetDebugLevel(0, 0), eCP_ERR_NONE);
    EXPECT_EQ(qvtest::read_file(root.at("/tmp/canpie_0.log")),
              "Set debug level to 1\n"
              "can0: STD      1B0h DLC=2 Data A1 4C \n"
              "Set debug level to 3\n"
              "CpCoreBufferInit()      : bufr=05 dir=0 id=00000123\n"
              "can0: EXT 12345678h DLC=0 RTR \n");
    // Closed again: nothing more is written.
    ASSERT_EQ(CpCoreTxCANMessage(&tsCanPortG, msg, 10, 0), eCP_ERR_NONE);
    // The five lines above are 21, 38, 21, 52 and 31 characters long with their line ends, 163 in
    // all, so the size shows that the last send added nothing.
    EXPECT_EQ(qvtest::read_file(root.at("/tmp/canpie_0.log")).size(), 163u);
}

}  // namespace
