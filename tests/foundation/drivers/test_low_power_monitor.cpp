// The low-power monitor on the tick test clock: minutes pass in steps of a
// simulated main-loop pass, keys come from keypad_sim through the real
// keypad driver, the feature is switched through field 438 of freshly
// cleared records, and the display and keypad lights are read from their
// sysfs files in the sandbox root. Host activity is the host link's minutes
// since its last request, played here by a stopwatch on the same clock that
// a simulated host restarts.
#include "foundation/drivers/low_power_monitor.h"

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/os/ticks.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint8_t kYes = 0;
constexpr uint8_t kNo = 1;
constexpr uint32_t kDeliveryActive = 0x2;
constexpr uint32_t kCalibrationMode = 0x80000000;
// The backlight file holds a share of max_brightness (7 in the sandbox).
constexpr const char* kDark = "00";
constexpr const char* kLit = "06";  // 80 %
constexpr const char* kKeypadDark = "0";
constexpr const char* kKeypadLit = "255";
constexpr int kPassSeconds = 30;

// The test clock: the real monotonic reading when the case began, plus the
// simulated time.
std::atomic<long long> baseSeconds{0};
std::atomic<long> baseNanoseconds{0};
std::atomic<long long> simulatedSeconds{0};

void TestClock(long long* seconds, long* nanoseconds)
{
    *seconds = baseSeconds + simulatedSeconds;
    *nanoseconds = baseNanoseconds;
}

std::unique_ptr<QVStopWatch> hostWatch;
std::atomic<uint32_t> registerState{0};

class LowPowerMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        long long s = 0;
        long ns = 0;
        qv_ticks_monotonic_now(&s, &ns);
        baseSeconds = s;
        baseNanoseconds = ns;
        qv_ticks_set_clock(TestClock);

        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        hostWatch = std::make_unique<QVStopWatch>();
        SetSleepMonitorCalls({GetFieldValue, QVRF_EnableLowPowerMode, [] { return registerState.load(); },
                              [] { return hostWatch->elapsedMinutes(); }});

        sim = std::make_unique<qvtest::SimProcess>(
            std::vector<std::string>{KEYPAD_SIM_PROGRAM, "--root", root.path(), "--heartbeat", "0", "--boot", "none"},
            "ready ");
        ASSERT_EQ(keypad_start(), 0u);
        lcd_backlight_brightness(80);
        ASSERT_EQ(backlight(), kLit);
        // The key and host stopwatches start now on the test clock; the
        // monitor's own started with the program, a moment before.
        press_key();
        (void)next_key();
        (void)next_key();
        hostWatch->reset();
        registerState = 0;
    }
    void TearDown() override
    {
        keypad_shutdown();
        qv_ticks_set_clock(nullptr);
    }

    static uint8_t switch_feature(uint8_t value) { return SetFieldValue(QVRF_EnableLowPowerMode, &value, true, false); }
    std::string backlight() const { return qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")); }
    std::string keypad_light() const { return qvtest::read_file(root.at("/sys/class/leds/kypdled/brightness")); }
    bool dark() const { return backlight() == kDark && keypad_light() == kKeypadDark && sm_in_low_power_mode(); }
    bool lit() const { return backlight() == kLit && keypad_light() == kKeypadLit && !sm_in_low_power_mode(); }

    // Lets the simulated minutes pass, one main-loop pass every 30 s, with
    // a host request at the start of every minute when asked. Returns
    // whether the register stayed lit throughout.
    bool pass_minutes(double minutes, bool hostEachMinute = false)
    {
        bool stayedLit = true;
        for (int step = 0; step < static_cast<int>(minutes * 60 / kPassSeconds); ++step) {
            simulatedSeconds += kPassSeconds;
            if (hostEachMinute && simulatedSeconds % 60 == 0)
                hostWatch->reset();
            sm_process();
            stayedLit = stayedLit && lit();
        }
        return stayedLit;
    }

    // A press and release of Ok from the keypad controller; returns once the
    // driver has queued the press (and so restarted its key stopwatch).
    void press_key()
    {
        ASSERT_EQ(sim->command("key ok"), "ok");
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!(keypad_kbhit() && keypad_min_since_press() == 0) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(keypad_kbhit()) << "the key did not arrive";
    }
    // The next key event the GUI would take, waiting for the release to
    // arrive; 0 when none comes.
    static int next_key()
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        int key = 0;
        while ((key = keypad_get_keypress()) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return key;
    }

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::SimProcess> sim;
};

TEST_F(LowPowerMonitor, TenIdleMinutesDarkenAndTheKeyThatWakesIsSwallowed)
{
    ASSERT_EQ(switch_feature(kYes), 0);
    EXPECT_TRUE(pass_minutes(9.5)) << "dark before ten idle minutes";
    pass_minutes(0.5);
    EXPECT_EQ(backlight(), kDark);
    EXPECT_EQ(keypad_light(), kKeypadDark);
    EXPECT_TRUE(sm_in_low_power_mode());

    press_key();
    sm_process();
    EXPECT_TRUE(lit()) << "backlight " << backlight() << ", keypad " << keypad_light();
    // The press was taken away; only its release is left for the GUI.
    EXPECT_EQ(next_key(), KEYPAD_KEY_OK | KEYPAD_RELEASE);
    EXPECT_FALSE(keypad_kbhit());
    // Awake, a key is the GUI's again.
    press_key();
    sm_process();
    EXPECT_EQ(keypad_get_keypress(), KEYPAD_KEY_OK);
}

TEST_F(LowPowerMonitor, AHostAskingEveryMinuteKeepsItAwake)
{
    ASSERT_EQ(switch_feature(kYes), 0);
    EXPECT_TRUE(pass_minutes(30, true)) << "dark while the host asked every minute";
    // The host stops asking: ten minutes after its last request it sleeps.
    EXPECT_TRUE(pass_minutes(9.5));
    pass_minutes(0.5);
    EXPECT_TRUE(dark());
}

TEST_F(LowPowerMonitor, ADeliveryOrCalibrationModeKeepsItLitTenMinutesPast)
{
    ASSERT_EQ(switch_feature(kYes), 0);
    for (const uint32_t busy : {kDeliveryActive, kCalibrationMode}) {
        registerState = busy;
        EXPECT_TRUE(pass_minutes(20)) << std::hex << busy;
        registerState = 0;
        EXPECT_TRUE(pass_minutes(9.5)) << std::hex << busy;
        pass_minutes(0.5);
        EXPECT_TRUE(dark()) << std::hex << busy;
        press_key();
        sm_process();
        EXPECT_TRUE(lit());
        (void)next_key();
    }
}

TEST_F(LowPowerMonitor, SwitchedOffItNeverDarkensAndSwitchedOnWhenIdleItDarkensAtOnce)
{
    ASSERT_EQ(switch_feature(kNo), 0);
    EXPECT_TRUE(pass_minutes(30)) << "dark while switched off";
    ASSERT_EQ(switch_feature(kYes), 0);
    sm_process();
    EXPECT_TRUE(dark()) << "idle and switched on, but lit";
}

TEST_F(LowPowerMonitor, SwitchingTheFeatureOffWhileDarkWakesTheRegister)
{
    ASSERT_EQ(switch_feature(kYes), 0);
    pass_minutes(10);
    ASSERT_TRUE(dark());
    ASSERT_EQ(switch_feature(kNo), 0);
    sm_process();
    EXPECT_TRUE(lit()) << "backlight " << backlight() << ", keypad " << keypad_light();
    EXPECT_TRUE(pass_minutes(30));
}

}  // namespace
