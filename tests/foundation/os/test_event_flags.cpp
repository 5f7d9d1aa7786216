#include "foundation/os/deadline.h"
#include "foundation/os/event_flags.h"
#include "tests/support/thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qv_event_init(&ev)); }
    void TearDown() override { qv_event_destroy(&ev); }
    qv_event_t ev{};
};

TEST_F(EventTest, SetClearMaskAndPeek)
{
    qv_event_setbits(&ev, 0x0F);
    qv_event_clearbits(&ev, 0x03);
    EXPECT_EQ(qv_event_peek(&ev), 0x0Cu);
    qv_event_setbits(&ev, 0xF0);
    qv_event_maskbits(&ev, 0x3C);
    EXPECT_EQ(qv_event_peek(&ev), 0x3Cu & 0xFCu);
}

TEST(EventNull, EveryOperationOnNullIsHarmless)
{
    EXPECT_FALSE(qv_event_init(nullptr));
    EXPECT_FALSE(qv_event_destroy(nullptr));
    EXPECT_FALSE(qv_event_setbits(nullptr, 1));
    EXPECT_FALSE(qv_event_clearbits(nullptr, 1));
    EXPECT_FALSE(qv_event_maskbits(nullptr, 1));
    EXPECT_EQ(qv_event_peek(nullptr), 0u);
    EXPECT_EQ(qv_event_wait(nullptr, 1, QV_EVENT_WAIT_ALL), 0u);
    EXPECT_EQ(qv_event_timed_wait(nullptr, 1, QV_EVENT_WAIT_ALL, 10), 0u);
}

// Waits whose condition already holds (or can never be asked) return at once:
// nothing else sets a bit here, so a wait that blocked would never return.
TEST_F(EventTest, ImmediateWaitsByMode)
{
    struct Case {
        qv_flag_value_t stored, bits;
        qv_flag_mode_t mode;
        qv_flag_value_t result, after;
    } cases[] = {
        {0x07, 0x03, 0x01, 0x07, 0x07},  // all set: flags returned, kept
        {0x07, 0x03, 0x81, 0x07, 0x04},  // consumed: only the awaited bits go
        {0x05, 0x03, 0x02, 0x05, 0x05},  // any: one of them is enough
        {0x05, 0x03, 0x82, 0x05, 0x04},  // any, consuming: clears the awaited bits
        {0x07, 0x03, 0x00, 0x00, 0x07},  // mode 0: nothing to wait for
        {0x07, 0x03, 0x03, 0x00, 0x07},  // mode 3: likewise
        {0x07, 0x03, 0x80, 0x00, 0x07},  // consume alone is no mode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode 0x" << std::hex << int(c.mode));
        qv_event_maskbits(&ev, 0);
        qv_event_setbits(&ev, c.stored);
        EXPECT_EQ(qv_event_wait(&ev, c.bits, c.mode), c.result);
        EXPECT_EQ(qv_event_peek(&ev), c.after);
    }
}

TEST_F(EventTest, WaitAllBlocksUntilEveryBitIsSet)
{
    std::atomic<qv_flag_value_t> got{0};
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        tid = qvtest::current_tid();
        got = qv_event_wait(&ev, 0x06, QV_EVENT_WAIT_ALL | QV_EVENT_CONSUME);
    });
    while (tid.load() == 0)
        std::this_thread::yield();
    ASSERT_TRUE(qvtest::await_thread_blocked(tid));
    qv_event_setbits(&ev, 0x02);  // wakes the waiter, which must sleep again
    ASSERT_TRUE(qvtest::await_thread_blocked(tid));
    EXPECT_EQ(got.load(), 0u) << "woke with only one of two bits";
    qv_event_setbits(&ev, 0x05);
    waiter.join();
    EXPECT_EQ(got.load(), 0x07u);
    EXPECT_EQ(qv_event_peek(&ev), 0x01u);
}

TEST_F(EventTest, WaitAnyIgnoresBitsOutsideItsMask)
{
    std::atomic<qv_flag_value_t> got{0};
    std::atomic<pid_t> tid{0};
    std::thread waiter([&] {
        tid = qvtest::current_tid();
        got = qv_event_wait(&ev, 0x30, QV_EVENT_WAIT_ANY);
    });
    while (tid.load() == 0)
        std::this_thread::yield();
    ASSERT_TRUE(qvtest::await_thread_blocked(tid));
    qv_event_setbits(&ev, 0x01);  // wakes the waiter, which must sleep again
    ASSERT_TRUE(qvtest::await_thread_blocked(tid));
    EXPECT_EQ(got.load(), 0u);
    qv_event_setbits(&ev, 0x20);
    waiter.join();
    EXPECT_EQ(got.load(), 0x21u);
}

TEST_F(EventTest, ConsumingWaitersClearOnlyTheirOwnBits)
{
    std::atomic<qv_flag_value_t> a{0}, b{0};
    std::thread ta([&] { a = qv_event_wait(&ev, 0x01, QV_EVENT_WAIT_ALL | QV_EVENT_CONSUME); });
    std::thread tb([&] { b = qv_event_wait(&ev, 0x02, QV_EVENT_WAIT_ALL | QV_EVENT_CONSUME); });
    // Whether the waiters are already waiting or not, each takes its own bit.
    qv_event_setbits(&ev, 0x07);
    ta.join();
    tb.join();
    EXPECT_NE(a.load() & 0x01, 0u);
    EXPECT_NE(b.load() & 0x02, 0u);
    EXPECT_EQ(qv_event_peek(&ev), 0x04u);
}

TEST_F(EventTest, TimedWaitTimesOutWithZero)
{
    qv_event_setbits(&ev, 0x01);
    const auto start = Clock::now();
    EXPECT_EQ(qv_event_timed_wait(&ev, 0x02, QV_EVENT_WAIT_ALL | QV_EVENT_CONSUME, 120), 0u);
    EXPECT_GE(Clock::now() - start, 115ms);
    EXPECT_EQ(qv_event_peek(&ev), 0x01u);
}

// The time-out is ten minutes: only the bit can end this wait before the
// test's own time-out does.
TEST_F(EventTest, TimedWaitEndsEarlyWhenTheBitArrives)
{
    const pid_t tid = qvtest::current_tid();
    std::thread setter([&] {
        (void)qvtest::await_thread_blocked(tid);
        qv_event_setbits(&ev, 0x08);
    });
    EXPECT_EQ(qv_event_timed_wait(&ev, 0x08, QV_EVENT_WAIT_ANY, 600000), 0x08u);
    setter.join();
}

TEST_F(EventTest, NegativeTimeoutActsAsZero)
{
    // A negative time-out taken as "for ever" would never return here.
    EXPECT_EQ(qv_event_timed_wait(&ev, 0x01, QV_EVENT_WAIT_ALL, -500), 0u);
    qv_event_setbits(&ev, 0x01);
    EXPECT_EQ(qv_event_timed_wait(&ev, 0x01, QV_EVENT_WAIT_ALL | QV_EVENT_CONSUME, -1), 0x01u);
    EXPECT_EQ(qv_event_peek(&ev), 0u);
}

TEST(Deadline, NanosecondsCarryIntoSeconds)
{
    struct Case {
        timespec base;
        long ms;
        timespec want;
    } cases[] = {
        {{10, 999000000}, 1, {11, 0}},  // exactly one second carries
        {{10, 999999999}, 1, {11, 999999}}, {{10, 500000000}, 2750, {13, 250000000}},
        {{10, 0}, 999, {10, 999000000}},    {{10, 5}, -20, {10, 5}},  // negative counts as zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        timespec got = qv_detail::add_msec(c.base, c.ms);
        EXPECT_EQ(got.tv_sec, c.want.tv_sec);
        EXPECT_EQ(got.tv_nsec, c.want.tv_nsec);
    }
}

}  // namespace
