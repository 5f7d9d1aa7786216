// The keypad driver against keypad_sim: frames go through a real
// pseudo-terminal linked at /dev/ttymxc2 inside a sandbox root.
#include "foundation/drivers/keypad_driver.h"

#include "foundation/os/ticks.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::unique_ptr<qvtest::SimProcess> start_sim(const qvtest::SandboxRoot& root, const std::string& heartbeatMs = "0",
                                              const std::string& boot = "none")
{
    return std::make_unique<qvtest::SimProcess>(
        std::vector<std::string>{KEYPAD_SIM_PROGRAM, "--root", root.path(), "--heartbeat", heartbeatMs, "--boot", boot},
        "ready ");
}

// Takes key events until `count` arrived or `timeout` passed.
std::vector<int> take_events(size_t count, std::chrono::milliseconds timeout = 30s)
{
    std::vector<int> events;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
        const int event = keypad_get_keypress();
        if (event != 0)
            events.push_back(event);
        else
            std::this_thread::sleep_for(5ms);
    }
    return events;
}

// The driver brings its error count up to date at the start of each key
// read, so the read that took a frame may still show the count from before
// that frame. One more read (with no key waiting) shows every error the
// reader counted before the frames already taken.
unsigned checksum_errors_now()
{
    EXPECT_FALSE(keypad_kbhit());
    (void)keypad_get_keypress();
    return keypad_get_checksum_errors();
}

// Calls keypad_get_keypress until check() holds or 30 s passed.
template <typename Check>
bool poll_until(Check check)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        (void)keypad_get_keypress();
        if (check())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

class KeypadDriver : public ::testing::Test {
protected:
    void TearDown() override { keypad_shutdown(); }
    qvtest::SandboxRoot root;
};

TEST_F(KeypadDriver, FramesBecomePressesAndReleasesOnAConfiguredLine)
{
    auto sim = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);
    EXPECT_EQ(qvtest::read_file(root.at("/sys/class/leds/kypdled/brightness")), "255");

    // 0x19 0xE6 is the press of Ok, 0x99 0x66 its release; letters and digits
    // are their own codes.
    ASSERT_EQ(sim->command("raw 19 E6 99 66"), "ok");
    EXPECT_EQ(take_events(2), (std::vector<int>{25, 153}));
    // The simulator types '.' as the symbol key (26), as the panel does.
    ASSERT_EQ(sim->command("text A.7"), "ok");
    ASSERT_EQ(sim->command("key fn1"), "ok");
    EXPECT_EQ(take_events(8), (std::vector<int>{'A', 'A' + 128, 26, 26 + 128, '7', '7' + 128, 16, 16 + 128}));

    // The driver set the line to 9600 8N1 raw without flow control.
    EXPECT_EQ(sim->command("settings"),
              "speed=9600 csize=8 parenb=0 cstopb=0 crtscts=0 clocal=1 icanon=0 echo=0 ixon=0 vmin=1 vtime=0");
    EXPECT_GT(keypad_get_rx_receive_count(), 0u);

    keypad_backlight_disable();
    EXPECT_EQ(qvtest::read_file(root.at("/sys/class/leds/kypdled/brightness")), "0");
}

TEST_F(KeypadDriver, PressOnlyReaderSkipsReleases)
{
    auto sim = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);
    ASSERT_EQ(sim->command("release ok"), "ok");
    ASSERT_EQ(sim->command("press down"), "ok");
    int key = 0;
    for (int i = 0; i < 300 && key == 0; ++i, std::this_thread::sleep_for(10ms))
        key = keypad_get_keypress_only();
    EXPECT_EQ(key, 22);
    EXPECT_FALSE(keypad_kbhit());
}

TEST_F(KeypadDriver, BadComplementAndHalfFramesResynchronise)
{
    auto sim = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);

    // A wrong second byte starts the next frame: 0x19 0x19 0xE6 is one
    // checksum error and then the press of Ok.
    ASSERT_EQ(sim->command("raw 19 19 E6"), "ok");
    EXPECT_EQ(take_events(1), std::vector<int>{25});
    EXPECT_EQ(checksum_errors_now(), 1u);

    // A lone byte followed by silence is dropped: with it kept, 0x41 0xBE
    // would read as the press of 'A'.
    // The silence is counted from the driver's read of the lone byte.
    const unsigned reads = keypad_get_rx_receive_count();
    ASSERT_EQ(sim->command("raw 41"), "ok");
    ASSERT_TRUE(poll_until([&] { return keypad_get_rx_receive_count() > reads; }));
    std::this_thread::sleep_for(700ms);
    ASSERT_EQ(sim->command("raw BE 19 E6"), "ok");
    EXPECT_EQ(take_events(1), std::vector<int>{25});
    EXPECT_EQ(checksum_errors_now(), 2u);

    // After a burst of garbage the next real key still comes through: its
    // press and release are the last key events, taken once the heartbeat
    // sent after them has been read. Only this loop takes events here: a
    // second taker could swallow the press between the two frames.
    ASSERT_EQ(sim->command("garbage 500"), "ok");
    ASSERT_EQ(sim->command("key ok"), "ok");
    ASSERT_EQ(sim->command("heartbeat once"), "ok");
    std::vector<int> events;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool through = false;
    while (!through && std::chrono::steady_clock::now() < deadline) {
        for (int event; (event = keypad_get_keypress()) != 0;)
            events.push_back(event);
        through = keypad_get_heartbeat_count() >= 1 && events.size() >= 2 && events[events.size() - 2] == 25
            && events.back() == 153;
        if (!through)
            std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(through) << "events taken: " << events.size();
    EXPECT_GT(keypad_get_checksum_errors(), 2u);
}

TEST_F(KeypadDriver, HeartbeatsAndBootReportsAreCounted)
{
    auto sim = start_sim(root, "0", "por");
    ASSERT_EQ(keypad_start(), 0u);
    ASSERT_EQ(sim->command("boot wdt"), "ok");
    ASSERT_EQ(sim->command("boot wdt"), "ok");
    ASSERT_EQ(sim->command("version 7"), "ok");
    ASSERT_EQ(sim->command("heartbeat once"), "ok");
    ASSERT_EQ(sim->command("raw 05 FA"), "ok");  // a heartbeat of version 5
    EXPECT_TRUE(poll_until([] { return keypad_get_heartbeat_count() == 2; }));
    EXPECT_EQ(keypad_get_firmware_version(), 5u);
    EXPECT_EQ(keypad_get_por_bootup_count(), 1u);
    EXPECT_EQ(keypad_get_wdt_bootup_count(), 2u);
    EXPECT_EQ(keypad_get_bor_bootup_count(), 0u);
    EXPECT_EQ(keypad_get_swe_bootup_count(), 0u);
    EXPECT_EQ(keypad_get_checksum_errors(), 0u);
    EXPECT_FALSE(keypad_kbhit());
}

// The heartbeat time-out runs on the tick module's clock, stepped here.
std::atomic<long long> g_fakeNs{0};
void fake_clock(long long* seconds, long* nanoseconds)
{
    *seconds = g_fakeNs / 1000000000;
    *nanoseconds = static_cast<long>(g_fakeNs % 1000000000);
}

class KeypadDriverOnTestClock : public KeypadDriver {
protected:
    void SetUp() override
    {
        long long s;
        long ns;
        qv_ticks_monotonic_now(&s, &ns);
        g_fakeNs = s * 1000000000 + ns;
        qv_ticks_set_clock(fake_clock);
    }
    void TearDown() override
    {
        KeypadDriver::TearDown();
        qv_ticks_set_clock(nullptr);
    }
    static void advance(long long ms) { g_fakeNs += ms * 1000000; }
};

TEST_F(KeypadDriverOnTestClock, SilentKeypadIsReportedUntilItTalksAgain)
{
    auto sim = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);
    // Four seconds without a heartbeat, polled every 50 ms as the main loop
    // does: one report for each 1.5 s of silence.
    for (int i = 0; i < 80; ++i) {
        advance(50);
        (void)keypad_get_keypress();
    }
    EXPECT_EQ(keypad_get_missed_heartbeat_count(), 2u);

    // The keypad talks again: its heartbeat restarts the time-out.
    ASSERT_EQ(sim->command("heartbeat once"), "ok");
    ASSERT_TRUE(poll_until([] { return keypad_get_heartbeat_count() == 1; }));
    advance(1400);
    (void)keypad_get_keypress();
    EXPECT_EQ(keypad_get_missed_heartbeat_count(), 2u);
    advance(200);
    (void)keypad_get_keypress();
    EXPECT_EQ(keypad_get_missed_heartbeat_count(), 3u);
}

TEST_F(KeypadDriverOnTestClock, MinutesSinceTheLastPress)
{
    auto sim = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);
    ASSERT_EQ(sim->command("key ok"), "ok");
    ASSERT_EQ(take_events(2).size(), 2u);
    advance(120000);
    EXPECT_DOUBLE_EQ(keypad_min_since_press(), 2.0);
    // A release alone does not count as a press.
    ASSERT_EQ(sim->command("release ok"), "ok");
    ASSERT_EQ(take_events(1).size(), 1u);
    EXPECT_DOUBLE_EQ(keypad_min_since_press(), 2.0);
    ASSERT_EQ(sim->command("press ok"), "ok");
    ASSERT_EQ(take_events(1).size(), 1u);
    EXPECT_DOUBLE_EQ(keypad_min_since_press(), 0.0);
}

// Sends `commands` to a fresh simulator while nobody reads the ring, then
// takes every event. Taking an event frees a slot for a frame still on its
// way, so the first event is taken once the reader waits on the line again;
// a heartbeat sent last, whose count that first take copies, tells whether
// every frame had been read by then. A pseudo-terminal may still hold bytes
// in the kernel while the reader waits: such a round proves nothing either
// way, and the result is then empty.
std::vector<int> events_of_a_full_ring(const qvtest::SandboxRoot& root, const std::vector<std::string>& commands)
{
    auto sim = start_sim(root);
    EXPECT_EQ(keypad_start(), 0u);
    // The counters copied so far (an earlier round's included).
    while (keypad_get_keypress() != 0) { }
    const unsigned heartbeats = keypad_get_heartbeat_count();
    for (const std::string& command : commands)
        EXPECT_EQ(sim->command(command), "ok");
    EXPECT_EQ(sim->command("heartbeat once"), "ok");
    const pid_t reader = qvtest::find_thread("Keypad");
    EXPECT_NE(reader, 0);
    EXPECT_TRUE(qvtest::await_thread_blocked(reader));
    std::vector<int> events{keypad_get_keypress()};
    const bool everyFrameRead = keypad_get_heartbeat_count() > heartbeats;
    for (int event; (event = keypad_get_keypress()) != 0;)
        events.push_back(event);
    keypad_shutdown();
    return everyFrameRead ? events : std::vector<int>{};
}

template <typename Check>
void on_a_full_ring(const qvtest::SandboxRoot& root, const std::vector<std::string>& commands, Check check)
{
    for (int round = 0; round < 5; ++round) {
        const std::vector<int> events = events_of_a_full_ring(root, commands);
        if (!events.empty())
            return check(events);
    }
    FAIL() << "the reader never read every frame before the first take";
}

TEST_F(KeypadDriver, FullRingDropsWholeStrokesTheNewestFirst)
{
    // 40 strokes with nobody reading: the ring (63 events, one slot always
    // free) keeps the first 31 whole and drops the rest whole; no press is
    // kept without its release, which the screens act on.
    std::vector<std::string> strokes;
    for (int code = 32; code < 32 + 40; ++code)
        strokes.push_back("key " + std::to_string(code));
    on_a_full_ring(root, strokes, [](const std::vector<int>& events) {
        std::vector<int> expected;
        for (int code = 32; code < 32 + 31; ++code)
            expected.insert(expected.end(), {code, code + 128});
        EXPECT_EQ(events, expected);
    });

    // 70 presses first, then their 70 releases: a press is kept only with a
    // slot for its release, so 31 presses are kept, their releases follow,
    // and the releases of the dropped presses are dropped with them.
    std::vector<std::string> pressesThenReleases;
    for (int code = 32; code < 32 + 70; ++code)
        pressesThenReleases.push_back("press " + std::to_string(code));
    for (int code = 32; code < 32 + 70; ++code)
        pressesThenReleases.push_back("release " + std::to_string(code));
    on_a_full_ring(root, pressesThenReleases, [](const std::vector<int>& events) {
        std::vector<int> expected;
        for (int code = 32; code < 32 + 31; ++code)
            expected.push_back(code);
        for (int code = 32; code < 32 + 31; ++code)
            expected.push_back(code + 128);
        EXPECT_EQ(events, expected);
    });
}

TEST_F(KeypadDriver, RingTakesKeysAgainOnceDrainedAfterAFlood)
{
    auto sim = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);
    // 2,000 strokes of one key while nobody reads; then the ring is drained
    // and the next stroke arrives whole.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(sim->command("key down"), "ok");
    const pid_t reader = qvtest::find_thread("Keypad");
    ASSERT_NE(reader, 0);
    ASSERT_TRUE(qvtest::await_thread_blocked(reader));
    int presses = 0, releases = 0;
    for (int event; (event = keypad_get_keypress()) != 0;)
        (event & KEYPAD_RELEASE ? releases : presses)++;
    EXPECT_EQ(presses, releases);
    ASSERT_EQ(sim->command("key ok"), "ok");
    std::vector<int> next = take_events(2);
    // Strokes of the flood that were still on the line come whole first.
    while (next.size() == 2 && next[0] == KEYPAD_KEY_DOWN)
        next = take_events(2);
    EXPECT_EQ(next, (std::vector<int>{KEYPAD_KEY_OK, KEYPAD_KEY_OK | KEYPAD_RELEASE}));
}

TEST_F(KeypadDriver, SecondStartIsRefused)
{
    auto sim = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);
    EXPECT_EQ(keypad_start(), 1u);
}

TEST_F(KeypadDriver, ShutdownIsPromptWhileThePortIsMissing)
{
    // No simulator: the reader fails to open the port and waits 10 s to
    // retry. The shutdown must end that wait, not outlast it: the reader is
    // gone before the retry, which comes 10 s after the start at the earliest.
    const auto retryNoSooner = std::chrono::steady_clock::now() + 10s;
    ASSERT_EQ(keypad_start(), 0u);
    const pid_t reader = qvtest::find_thread("Keypad");
    ASSERT_NE(reader, 0);
    ASSERT_TRUE(qvtest::await_thread_blocked(reader));
    keypad_shutdown();
    while (qvtest::find_thread("Keypad") != 0 && std::chrono::steady_clock::now() < retryNoSooner)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(qvtest::find_thread("Keypad"), 0) << "the reader sat out its retry wait";
}

TEST_F(KeypadDriver, KeypadThatGoesAwayIsReopened)
{
    auto first = start_sim(root);
    ASSERT_EQ(keypad_start(), 0u);
    ASSERT_EQ(first->command("key ok"), "ok");
    ASSERT_EQ(take_events(2).size(), 2u);

    // The controller's line hangs up; a new one appears at the same node and
    // the driver finds it on its next attempt, 10 s later.
    first->stop();
    auto second = start_sim(root);
    ASSERT_EQ(second->command("key up"), "ok");
    EXPECT_EQ(take_events(2, 13s), (std::vector<int>{21, 21 + 128}));
}

TEST(KeypadBacklight, MissingLedFileEndsTheProcess)
{
    qvtest::SandboxRoot root;
    ASSERT_EQ(std::remove(root.at("/sys/class/leds/kypdled/brightness").c_str()), 0);
    EXPECT_EXIT(keypad_backlight_enable(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
