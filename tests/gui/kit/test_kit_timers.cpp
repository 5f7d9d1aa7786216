// Timers and effects on the stepped clock.
#include <gtest/gtest.h>

#include <vector>

#include "gui/kit/kit.h"

namespace {

class Counter : public XObject {
public:
    // Records the clock at the moment the slot runs, so the expected lists hold absolute times.
    void Tick(XObject*) { times.push_back(EwGetTicks()); }
    void Finished(XObject*) { ++finished; }
    std::vector<int64_t> times;
    int finished = 0;
};

class ClockTest : public ::testing::Test {
protected:
    // Every test starts at 1000 on a clock that moves only when told to, so an expiry time can be
    // compared exactly.
    void SetUp() override { EwUseSteppedClock(1000); }
    void TearDown() override { EwUseSystemClock(); }
    // Moves the clock in steps, running the timers after each.
    void advance(int64_t ms, int64_t step = 10)
    {
        for (int64_t t = 0; t < ms; t += step) {
            EwStepClock(step);
            EwProcessTimers();
        }
    }
};

TEST_F(ClockTest, TimerScheduleFirstExpiryNoCatchUpAndRestart)
{
    struct Case {
        const char* what;
        int32_t period, begin;
        std::vector<int64_t> expected;  // expiry times within the first 350 ms
    };
    // With period 100 and begin 30, the first expiry is at 1000 + 30 and the later ones follow 100
    // apart, up to 1330; the next, at 1430, lies beyond the 350 ms.
    const Case cases[] = {
        {"first expiry one period after enabling", 100, 0, {1100, 1200, 1300}},
        {"begin sets the first expiry", 100, 30, {1030, 1130, 1230, 1330}},
        {"period 0 fires once, at begin", 0, 50, {1050}},
    };
    for (const Case& c : cases) {
        Counter counter;
        Core::Timer timer;
        timer.OnTrigger = EwNewSlot(&counter, &Counter::Tick);
        timer.OnSetPeriod(c.period);
        timer.OnSetBegin(c.begin);
        // The case before left the clock at 1350. It has to be set back before the timer is
        // enabled, because the timer counts from that moment.
        EwUseSteppedClock(1000);
        timer.OnSetEnabled(true);
        advance(350);
        EXPECT_EQ(counter.times, c.expected) << c.what;
    }
}

TEST_F(ClockTest, MissedPeriodsAreNotMadeUpAndReEnablingRestarts)
{
    Counter counter;
    Core::Timer timer;
    timer.OnTrigger = EwNewSlot(&counter, &Counter::Tick);
    timer.OnSetPeriod(100);
    timer.OnSetEnabled(true);
    EwStepClock(350);  // a blocked pass: three periods go by
    EwProcessTimers();
    // The second call finds nothing due: the missed expiries are dropped, not kept for later.
    EwProcessTimers();
    EXPECT_EQ(counter.times, std::vector<int64_t>{1350}) << "one trigger, no burst";
    advance(100);
    // Counted from the late trigger at 1350, not from the old grid, which would have given 1400.
    EXPECT_EQ(counter.times.back(), 1450) << "the next one period later";

    counter.times.clear();
    advance(40);  // 1490
    timer.OnSetEnabled(false);
    timer.OnSetEnabled(true);  // restarts: next at 1590, not 1550
    // Ends exactly at 1590. Had the old schedule survived, the list would hold 1550 instead.
    advance(100);
    EXPECT_EQ(counter.times, std::vector<int64_t>{1590});

    counter.times.clear();
    timer.OnSetEnabled(true);  // already enabled: no restart
    advance(100);
    EXPECT_EQ(counter.times, std::vector<int64_t>{1690});
}

TEST_F(ClockTest, ATimerThatDiesIsDroppedFromTheSchedule)
{
    Counter counter;
    // Held by pointer so that it can be destroyed in mid-test while still enabled.
    auto timer = std::make_unique<Core::Timer>();
    timer->OnTrigger = EwNewSlot(&counter, &Counter::Tick);
    timer->OnSetPeriod(10);
    timer->OnSetEnabled(true);
    timer.reset();
    // Long enough for five expiries of the destroyed timer, had it stayed in the schedule.
    advance(50);
    EXPECT_TRUE(counter.times.empty());
}

TEST_F(ClockTest, Int32EffectRunsItsCyclesWritesTheOutletAndFinishes)
{
    // Derives from Counter so that one object receives both the values and the finish signal. The
    // height starts at -1, which makes the first write of 0 visible.
    class Target : public Counter {
    public:
        int32_t OnGetHeight() { return height; }
        void OnSetHeight(int32_t h) { height = h; }
        int32_t height = -1;
    } target;
    Effects::Int32Effect effect;
    effect.Value1 = 0;
    effect.Value2 = 200;
    effect.OnSetCycleDuration(250);
    effect.Outlet = EwNewRef(&target, &Target::OnGetHeight, &Target::OnSetHeight);
    effect.OnFinished = EwNewSlot(&target, &Counter::Finished);
    effect.OnSetEnabled(true);
    EXPECT_EQ(target.height, 0) << "the start value at once";
    advance(100);
    // Linear by default: 200 * 100 / 250 = 80.
    EXPECT_EQ(target.height, 80);
    advance(150);
    EXPECT_EQ(target.height, 200);
    EXPECT_EQ(target.finished, 1);
    // After its last cycle the effect disables itself, so it must be enabled again for another
    // run.
    EXPECT_FALSE(effect.OnGetEnabled());
    advance(100);
    EXPECT_EQ(target.finished, 1);

    // Reversed and symmetric: 200 -> 0 -> 200 over two cycle durations.
    effect.OnSetReversed(true);
    effect.OnSetSymmetric(true);
    effect.OnSetEnabled(true);
    EXPECT_EQ(target.height, 200);
    advance(250);
    EXPECT_EQ(target.height, 0);
    advance(250);
    EXPECT_EQ(target.height, 200);
    // A symmetric run signals its end once, after the way back, and not at the turning point: one
    // more than before.
    EXPECT_EQ(target.finished, 2);
}

TEST_F(ClockTest, BoolEffectBlinksEndlesslyUntilDisabled)
{
    class Caret : public XObject {
    public:
        bool OnGetVisible() { return visible; }
        void OnSetVisible(bool v) { visible = v; }
        bool visible = false;
    } caret;
    Effects::BoolEffect blink;
    blink.Value1 = true;
    blink.Value2 = false;
    blink.OnSetCycleDuration(500);
    blink.OnSetInterCycleDelay(500);
    blink.OnSetNoOfCycles(0);
    blink.Outlet = EwNewRef(&caret, &Caret::OnGetVisible, &Caret::OnSetVisible);
    blink.OnSetEnabled(true);
    std::vector<bool> seen;
    // Samples before each advance, so the first value is the one written on enabling. At 0 and 250
    // the 500 ms cycle shows true. It ends at 500 on false, which holds through the 500 ms delay,
    // and at 1000 the next cycle starts.
    for (int i = 0; i < 8; ++i) {
        seen.push_back(caret.visible);
        advance(250);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false, true, true, false, false}));
    blink.OnSetEnabled(false);
    const bool last = caret.visible;
    advance(1000);
    EXPECT_EQ(caret.visible, last);
}

TEST_F(ClockTest, PointEffectScrollsATextAndSignalsTheEnd)
{
    // No font or string is set; the scroll offset is a plain property that can be driven without
    // them.
    Views::Text text;
    Counter counter;
    Effects::PointEffect scroll;
    scroll.Value1 = {0, 0};
    scroll.Value2 = {0, -40};
    scroll.OnSetCycleDuration(200);
    scroll.OnSetTiming(Effects::Timing::EaseOut);
    scroll.Outlet = EwNewRef(&text, &Views::Text::OnGetScrollOffset, &Views::Text::OnSetScrollOffset);
    scroll.OnFinished = EwNewSlot(&counter, &Counter::Finished);
    scroll.OnSetEnabled(true);
    advance(100);
    // Three quarters of -40 is -30, where a linear course would have reached only -20.
    EXPECT_EQ(text.OnGetScrollOffset(), (XPoint{0, -30})) << "ease-out: three quarters at half time";
    advance(100);
    EXPECT_EQ(text.OnGetScrollOffset(), (XPoint{0, -40}));
    EXPECT_EQ(counter.finished, 1);
}

}  // namespace
