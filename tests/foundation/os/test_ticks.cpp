/*
 * Checks the tick counters and the stopwatch against a clock that the tests set by hand, so that
 * fractions and counter wraps are hit exactly. The fixture installs stepped_clock before each of
 * its tests and removes it afterwards; set moves the time that clock reports. The last test stays
 * outside the fixture because it measures real sleeps.
 */
#include "foundation/os/stopwatch.h"
#include "foundation/os/ticks.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// A stepped monotonic clock for the tick counters and the stopwatch.
long long g_sec = 0;
long g_nsec = 0;
void stepped_clock(long long* s, long* ns)
{
    *s = g_sec;
    *ns = g_nsec;
}

class SteppedClock : public ::testing::Test {
protected:
    void SetUp() override { qv_ticks_set_clock(stepped_clock); }
    void TearDown() override { qv_ticks_set_clock(nullptr); }
    static void set(long long s, long ns)
    {
        g_sec = s;
        g_nsec = ns;
    }
};

TEST_F(SteppedClock, TicksAndMillisecondsFromTheMonotonicClock)
{
    set(12, 345678901);
    // A tick is 10 ms, so 12.345678901 s is 1234 whole ticks and 12345 whole milliseconds; the
    // remainder is dropped.
    EXPECT_EQ(qv_ticks_get_ticks(), 1234u);
    EXPECT_EQ(qv_ticks_get_msec(), 12345u);
}

TEST_F(SteppedClock, ElapsedStaysSmallAcrossTheWrap)
{
    // 4294967 s is 4294967000 ms, 296 ms short of 2^32.
    set(4294967, 200000000);
    const unsigned msStart = qv_ticks_get_msec();
    EXPECT_EQ(msStart, 4294967200u);
    set(4294967, 700000000);  // 2^32 + 204 ms: the counter has wrapped
    EXPECT_LT(qv_ticks_get_msec(), msStart);
    // The counter now reads 404, and 404 - 4294967200 modulo 2^32 is 500.
    EXPECT_EQ(qv_ticks_elapsed_msec(msStart), 500u);

    // 42949672 s is 4294967200 ticks, 96 ticks short of 2^32.
    set(42949672, 900000000);
    const unsigned tickStart = qv_ticks_get_ticks();
    EXPECT_EQ(tickStart, 4294967290u);
    set(42949673, 150000000);
    EXPECT_LT(qv_ticks_get_ticks(), tickStart);
    // 4294967315 ticks wrap to 19, and 19 - 4294967290 modulo 2^32 is 25.
    EXPECT_EQ(qv_ticks_elapsed_ticks(tickStart), 25u);
}

TEST_F(SteppedClock, StopwatchCountsWholeSecondsInMinutes)
{
    set(1000, 0);
    // The watch starts counting at construction, so the clock has to be set first.
    QVStopWatch watch;
    set(1090, 0);
    EXPECT_DOUBLE_EQ(watch.elapsedMinutes(), 1.5);
    set(1089, 999999999);  // 89.999 s: seconds are truncated
    EXPECT_DOUBLE_EQ(watch.elapsedMinutes(), 89.0 / 60.0);
    set(2000, 0);
    watch.reset();
    set(2030, 0);
    // Counted from the reset at 2000: 30 s is half a minute.
    EXPECT_DOUBLE_EQ(watch.elapsedMinutes(), 0.5);
}

TEST(Ticks, DelaysSleepOnTheRealClock)
{
    auto start = std::chrono::steady_clock::now();
    qv_ticks_delay_ticks(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    start = std::chrono::steady_clock::now();
    // More than a second on purpose: a delay that lost its whole seconds would return after 30 ms.
    qv_ticks_delay_msec(1030);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1030ms);
}

}  // namespace
