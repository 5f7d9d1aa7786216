// The keypad and display tests against keypad_sim in a sandbox root: keys
// and heartbeats go through a real pseudo-terminal to the keypad driver, the
// console draws into memory, and the backlight and keypad LED are the root's
// sysfs files.
#include "factory/keypad_display_tests.h"

#include "factory/factory_test_support.h"
#include "foundation/drivers/keypad_driver.h"
#include "tests/factory/memory_console.h"
#include "tests/factory/running_routine.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class KeypadDisplayTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_unique<qvtest::SimProcess>(
            std::vector<std::string>{KEYPAD_SIM_PROGRAM, "--root", root.path(), "--heartbeat", "0", "--boot", "none"},
            "ready ");
        ASSERT_EQ(keypad_start(), 0u);
    }
    void TearDown() override { keypad_shutdown(); }

    // Waits up to 30 s for a sysfs file of the root to hold `value`.
    bool file_becomes(const std::string& logical, const std::string& value)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (qvtest::read_file(root.at(logical)) == value)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    qvtest::SandboxRoot root;
    qvtest::MemoryConsole screen;
    std::unique_ptr<qvtest::SimProcess> sim;
};

using Running = qvtest::RunningRoutine;

constexpr const char* kBacklight = "/sys/class/backlight/backlight/brightness";
constexpr const char* kKeypadLed = "/sys/class/leds/kypdled/brightness";

// Each key shows the next screen: the eight brightness screens set the
// backlight in steps down to 0; Backspace on the last screen, after the
// whole round, passes.
TEST_F(KeypadDisplayTests, DisplayTestStepsTheBacklightAndPassesAfterAFullRound)
{
    qvtest::write_file(root.at("/sys/class/backlight/backlight/max_brightness"), "100");
    Running test(*sim, TestDisplay, TEST_MODE_MENU);
    ASSERT_TRUE(file_becomes(kBacklight, "100"));
    for (const char* level : {"100", "85", "71", "57", "42", "28", "14", "00", "100"}) {
        ASSERT_EQ(sim->command("key ok"), "ok");
        EXPECT_TRUE(file_becomes(kBacklight, level)) << level;
    }
    // Screens 10 to 12, then Backspace on the sample page.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sim->command("key down"), "ok");
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_PASS);
    EXPECT_EQ(qvtest::read_file(root.at(kBacklight)), "100");
}

TEST_F(KeypadDisplayTests, DisplayTestEndedEarlyFails)
{
    qvtest::write_file(root.at("/sys/class/backlight/backlight/max_brightness"), "100");
    {
        Running test(*sim, TestDisplay, TEST_MODE_MENU);
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    }
    // Twelve screens and Backspace on the twelfth still miss the round.
    Running test(*sim, TestDisplay, TEST_MODE_MENU);
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(sim->command("key 50"), "ok");
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
}

// A live link passes: heartbeats with a firmware version and no bad frame.
// Keys alone, without heartbeats, fail; so does a corrupt frame.
TEST_F(KeypadDisplayTests, KeypadTestJudgesTheLinkNotTheKeys)
{
    struct Case {
        std::vector<std::string> before;  // sent before Backspace
        uint8_t expected;
    };
    const Case cases[] = {
        {{"version 3", "key 49", "heartbeat once"}, TEST_RESULT_PASS},
        {{"key ok", "key 49"}, TEST_RESULT_FAIL},
        {{"raw 19 19", "heartbeat once"}, TEST_RESULT_FAIL},  // a checksum error stays
    };
    for (const Case& c : cases) {
        // The driver's counters start from 0 again.
        keypad_shutdown();
        ASSERT_EQ(keypad_start(), 0u);
        Running test(*sim, TestKeypad, TEST_MODE_MENU);
        for (const std::string& command : c.before)
            ASSERT_EQ(sim->command(command), "ok") << command;
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(test.result(), c.expected) << c.before.front();
        // The backlight is on when the test ends, whatever "1" did.
        EXPECT_EQ(qvtest::read_file(root.at(kKeypadLed)), "255");
    }
}

// In automatic mode the keypad LED goes off and on each second until a key
// is pressed; a release does not hand the test over, a press does, and from
// then on only Backspace ends it. Releases show as "Release, ".
TEST_F(KeypadDisplayTests, KeypadTestBlinksTheLedInAutomaticModeUntilAPress)
{
    Running test(*sim, TestKeypad, TEST_MODE_AUTOMATIC);
    ASSERT_TRUE(file_becomes(kKeypadLed, "0"));
    ASSERT_TRUE(file_becomes(kKeypadLed, "255"));
    ASSERT_EQ(sim->command("release up"), "ok");
    ASSERT_TRUE(file_becomes(kKeypadLed, "0"));
    ASSERT_TRUE(file_becomes(kKeypadLed, "255"));
    ASSERT_EQ(sim->command("press down"), "ok");
    // Taken over: the LED stays as it is for good (up to 2.5 s shows it).
    const std::string led = qvtest::read_file(root.at(kKeypadLed));
    const auto until = std::chrono::steady_clock::now() + 2500ms;
    bool changed = false;
    while (std::chrono::steady_clock::now() < until && !changed) {
        changed = qvtest::read_file(root.at(kKeypadLed)) != led;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(sim->command("release down"), "ok");
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);  // no heartbeat came
    EXPECT_FALSE(changed) << "the LED went on blinking after a key press";
    // The last event drawn is the release of Down (the press of Backspace
    // ended the test); the status stays blank while the link never passed.
    EXPECT_EQ(screen.line(2 * 14 - 12), "           Key Code: 0x96, Release, DOWN");
    EXPECT_EQ(screen.line(1 * 14 - 12), "[    ] Test Keypad");
}

}  // namespace
