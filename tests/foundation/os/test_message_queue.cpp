/*
 * Runs the message queue calls against a real POSIX queue. The fixture opens a queue sized for one
 * Msg, under a name holding the process id, then closes and unlinks it after the test. The
 * sequence number in each message shows whether order was kept and nothing was lost. Where a call
 * has to block, one thread publishes its thread id and the other waits until it is seen blocked,
 * so those tests do not depend on a guessed pause.
 */
#include "foundation/os/message_queue.h"
#include "tests/support/thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The queue is opened with this struct's size as its message size, so a receive buffer has to be
// at least this large.
struct Msg {
    int seq;
    char text[12];
};

// The queues hold 16 messages, more than the stock kernel allows; scripts/test
// runs the tests in an IPC namespace with the limit raised.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream limit("/proc/sys/fs/mqueue/msg_max");
        int max = 0;
        // If the file cannot be read, max stays 0 and the assertion stops the set-up before a
        // queue is opened.
        limit >> max;
        ASSERT_GE(max, 16) << "fs.mqueue.msg_max is " << max << "; run the tests through scripts/test";
        // ctest runs cases side by side in one namespace: one name each.
        name = "/qvtest_queue." + std::to_string(getpid());
        mh = qv_message_open(name.c_str(), sizeof(Msg));
        ASSERT_NE(mh, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, and mh is still null if that came
        // before the open.
        if (mh) {
            EXPECT_TRUE(qv_message_close(mh));
        }
        // A POSIX queue keeps its name after its descriptors are closed, so the unlink keeps a
        // test process from leaving one behind.
        mq_unlink(name.c_str());
    }
    std::string name;
    qv_message_handle_t* mh = nullptr;
};

TEST_F(MessageTest, MessagesArriveInOrderWithTheirSize)
{
    for (int i = 0; i < 5; ++i) {
        Msg m{i, "x"};
        ASSERT_TRUE(qv_message_send(mh, &m, sizeof m));
    }
    for (int i = 0; i < 5; ++i) {
        Msg m{};
        ASSERT_EQ(qv_message_receive(mh, &m, sizeof m), sizeof m);
        EXPECT_EQ(m.seq, i);
    }
}

TEST_F(MessageTest, SixteenFitAndTheSeventeenthWaitsForRoom)
{
    for (int i = 0; i < 16; ++i) {
        Msg m{i, ""};
        ASSERT_TRUE(qv_message_send(mh, &m, sizeof m)) << i;
    }
    std::atomic<bool> sent{false};
    std::atomic<pid_t> tid{0};
    std::thread sender([&] {
        tid = qvtest::current_tid();
        Msg m{16, ""};
        sent = qv_message_send(mh, &m, sizeof m);
    });
    // The id stays 0 until the sender has started; the blocked check below needs the real one.
    while (tid.load() == 0)
        std::this_thread::yield();
    ASSERT_TRUE(qvtest::await_thread_blocked(tid));
    EXPECT_FALSE(sent.load()) << "a full queue took a 17th message";
    // Taking message 0 frees one slot, which lets the waiting send finish. The join has to come
    // after this, or it would wait for a sender that has no room.
    Msg first{};
    ASSERT_EQ(qv_message_receive(mh, &first, sizeof first), sizeof first);
    EXPECT_EQ(first.seq, 0);
    sender.join();
    EXPECT_TRUE(sent.load());
    // Sixteen messages are left: 1 to 15 from the first loop, then 16 from the sender. The time
    // limit turns a lost message into a failure instead of an endless wait.
    for (int i = 1; i <= 16; ++i) {
        Msg m{};
        ASSERT_EQ(qv_message_timedreceive(mh, &m, sizeof m, 100), sizeof m);
        EXPECT_EQ(m.seq, i);
    }
}

TEST_F(MessageTest, TrySendTakesSixteenAndRefusesTheSeventeenthAtOnce)
{
    for (int i = 0; i < 16; ++i) {
        Msg m{i, ""};
        ASSERT_TRUE(qv_message_trysend(mh, &m, sizeof m)) << i;
    }
    Msg extra{16, ""};
    EXPECT_FALSE(qv_message_trysend(mh, &extra, sizeof extra));
    Msg first{};
    ASSERT_EQ(qv_message_receive(mh, &first, sizeof first), sizeof first);
    EXPECT_EQ(first.seq, 0);
    // The message refused a moment ago now goes in, so the refusal was for lack of room and not
    // for the message itself.
    EXPECT_TRUE(qv_message_trysend(mh, &extra, sizeof extra));
    EXPECT_FALSE(qv_message_trysend(nullptr, &extra, sizeof extra));
    EXPECT_FALSE(qv_message_trysend(mh, nullptr, sizeof extra));
}

TEST_F(MessageTest, ReopenedNameStartsEmpty)
{
    // Left unread on purpose, and the first handle stays open while the same name is opened again.
    Msg m{7, "stale"};
    ASSERT_TRUE(qv_message_send(mh, &m, sizeof m));
    qv_message_handle_t* again = qv_message_open(name.c_str(), sizeof(Msg));
    ASSERT_NE(again, nullptr);
    Msg got{};
    EXPECT_EQ(qv_message_timedreceive(again, &got, sizeof got, 50), 0u);
    EXPECT_TRUE(qv_message_close(again));
}

TEST_F(MessageTest, TimedReceiveTimesOutAndThenSeesALateMessage)
{
    Msg got{};
    auto start = Clock::now();
    EXPECT_EQ(qv_message_timedreceive(mh, &got, sizeof got, 150), 0u);
    // The bound is 5 ms below the 150 ms asked for, so a marginally early return still passes.
    EXPECT_GE(Clock::now() - start, 145ms);

    // Ten minutes: only the message can end this wait before the test's own
    // time-out does.
    const pid_t tid = qvtest::current_tid();
    // Waits for the main thread to block, so that the message arrives during the receive and not
    // before it. The message is sent whatever that wait reports, since the receive depends on it.
    std::thread late([&] {
        (void)qvtest::await_thread_blocked(tid);
        Msg m{42, ""};
        qv_message_send(mh, &m, sizeof m);
    });
    EXPECT_EQ(qv_message_timedreceive(mh, &got, sizeof got, 600000), sizeof got);
    EXPECT_EQ(got.seq, 42);
    late.join();
}

TEST_F(MessageTest, BadArgumentsAreRefused)
{
    Msg m{};
    char small[4];
    EXPECT_EQ(qv_message_open(nullptr, 8), nullptr);
    EXPECT_EQ(qv_message_open(("/qvtest_zero." + std::to_string(getpid())).c_str(), 0), nullptr);
    EXPECT_EQ(qv_message_open(("/qvtest_negative." + std::to_string(getpid())).c_str(), -4), nullptr);
    EXPECT_FALSE(qv_message_send(nullptr, &m, sizeof m));
    EXPECT_FALSE(qv_message_send(mh, nullptr, sizeof m));
    EXPECT_FALSE(qv_message_send(mh, &m, 0));
    EXPECT_FALSE(qv_message_send(mh, &m, sizeof m + 1)) << "longer than the queue's message size";
    EXPECT_FALSE(qv_message_close(nullptr));
    EXPECT_EQ(qv_message_receive(nullptr, &m, sizeof m), 0u);
    // With a message already waiting, the receive into the 4-byte buffer returns 0 because of the
    // buffer and not because the queue is empty.
    ASSERT_TRUE(qv_message_send(mh, &m, sizeof m));
    EXPECT_EQ(qv_message_receive(mh, small, sizeof small), 0u) << "buffer below the message size";
    EXPECT_EQ(qv_message_timedreceive(mh, small, sizeof small, 10), 0u);
}

}  // namespace
