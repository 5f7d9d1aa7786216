// The hardware clock calibration and the real-time-clock screen in a sandbox
// root, seen from outside: the fakebin tools (sim/fakebin first on PATH) log
// every command and answer as the scenario under the root says, the
// sandbox's clock is held still and stepped by the test (its offset file),
// /etc/adjtime is read back under the root, the console draws into memory,
// and keys come from keypad_sim through the keypad driver.
#include "factory/hardware_clock_calibration.h"

#include "factory/factory_test_support.h"
#include "foundation/drivers/keypad_driver.h"
#include "platform/wall_clock.h"
#include "tests/factory/fakebin_scenario.h"
#include "tests/factory/memory_console.h"
#include "tests/factory/running_routine.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kDisable = "systemctl disable ntp";
constexpr const char* kStop = "service ntp stop";
constexpr const char* kNtp = "ntpdate -b 192.168.1.20";
constexpr const char* kToHardware = "hwclock --systohc";
constexpr const char* kFromHardware = "hwclock --noadjfile --utc --hctosys";
constexpr const char* kStart = "service ntp start";
constexpr const char* kEnable = "systemctl enable ntp";
// What Start runs when every step passes.
const std::vector<std::string> kStartCalls = {kDisable, kStop, kNtp, kToHardware, kFromHardware, kNtp};

class ClockCalibration : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC0", 1);
        tzset();
        setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH")).c_str(), 1);
        fs::create_directories(root.at("/etc"));
        sim = std::make_unique<qvtest::SimProcess>(
            std::vector<std::string>{KEYPAD_SIM_PROGRAM, "--root", root.path(), "--heartbeat", "0", "--boot", "none"},
            "ready ");
        ASSERT_EQ(keypad_start(), 0u);
    }
    void TearDown() override { keypad_shutdown(); }

    // The cases a fakebin tool plays, one line per call, from its first call on.
    void scenario(const std::string& tool, const std::vector<std::string>& cases)
    {
        qvtest::fakebin_scenario(root, tool, cases);
    }
    // Holds the sandbox's clock at `when`.
    void hold(long long when)
    {
        qvtest::write_file(root.at("/var/lib/wall_clock_offset"), "hold " + std::to_string(when) + "\n");
    }
    // The tools' command lines since the last call, in the order they ran.
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        std::ifstream log(root.at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        fs::remove(root.at("/var/log/fakebin.log"));
        return lines;
    }
    // Waits up to 30 s for a screen line that holds `text`.
    bool shows(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (shows_now(text))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // A screen line holds `text` now: a line written with line feeds from
    // the top, or one placed at a row.
    bool shows_now(const std::string& text) const
    {
        for (const std::string& line : screen.lines(kLines))
            if (line.find(text) != std::string::npos)
                return true;
        for (int n = 1; n <= kLines; ++n)
            if (row(n).find(text) != std::string::npos)
                return true;
        return false;
    }
    // The text at row n (placed there, as the real-time-clock screen does).
    std::string row(int n) const { return screen.line(14 * n - 12); }
    static constexpr int kLines = 34;
    // Waits up to 30 s until no screen line holds `text`.
    bool gone(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!shows_now(text))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    bool adjtime_exists() const { return fs::exists(root.at("/etc/adjtime")); }
    std::string adjtime() const { return qvtest::read_file(root.at("/etc/adjtime")); }

    // A Start that passes (offsets -0.050000, then -0.100000 kept) in mode 1,
    // whose pause ends by itself; the Final's server answers +0.200000.
    int32_t start_passes()
    {
        scenario("ntpdate", {"offset -0.050000", "offset -0.100000", "offset +0.200000"});
        EXPECT_EQ(CalHardwareClockStart(TEST_MODE_AUTOMATIC), TEST_RESULT_PASS);
        EXPECT_EQ(calls(), kStartCalls);
        EXPECT_NE(CalHardwareClockStartTime, 0);
        return CalHardwareClockStartTime;
    }

    qvtest::SandboxRoot root;
    qvtest::MemoryConsole screen;
    std::unique_ptr<qvtest::SimProcess> sim;
};

using Running = qvtest::RunningRoutine;

// The measurement: -0.1 s at Start, +0.2 s at Final, 600 s apart,
// give 43.2 s a day; the tools ran in the calibration's order.
TEST_F(ClockCalibration, StartAndFinalSixHundredSecondsApartWriteTheDriftFactor)
{
    const int32_t start = start_passes();
    EXPECT_EQ(screen.lines(22)[0], "Cal Hardware Clock Start");
    EXPECT_TRUE(shows("Hardware Clock Start Offset:        -0.100000 Seconds"));
    EXPECT_TRUE(shows("Hardware Clock Start Epoch:      " + std::to_string(start)));
    EXPECT_TRUE(shows("Success.  Perform Cal Hardware Clock Final after 5 minutes."));

    hold(start + 600LL);
    EXPECT_EQ(CalHardwareClockFinal(TEST_MODE_AUTOMATIC), TEST_RESULT_PASS);
    EXPECT_EQ(adjtime(), "43.200000 0 0.000000\n0\nUTC\n");
    EXPECT_FALSE(fs::exists(root.at("/etc/adjtime.new")));
    EXPECT_EQ(calls(), (std::vector<std::string>{kFromHardware, kNtp, kToHardware, kStart, kEnable}));
    for (const char* line : {"Hardware Clock Start Offset:        -0.100000 Seconds",
                             "Hardware Clock Final Offset:         0.200000 Seconds",
                             "Hardware Clock Offset Difference:    0.300000 Seconds",
                             "Hardware Clock Final Epoch:      ", "Hardware Clock Epoch Difference: 600",
                             "New Hardware Clock Drift Adjustment Value: 43.200000.", "Creating a new adjtime file."})
        EXPECT_TRUE(shows(line)) << line;
    EXPECT_EQ(CalHardwareClockFinalTime, start + 600);
    EXPECT_TRUE(shows("Success."));

    // The reading is used up: the next Final asks for a Start.
    EXPECT_EQ(CalHardwareClockStartTime, 0);
    Running again(*sim, CalHardwareClockFinal, TEST_MODE_AUTOMATIC);
    ASSERT_TRUE(shows("Error: Must perform Cal Hardware Clock Start first."));
    ASSERT_TRUE(shows("Failure."));
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(again.result(), TEST_RESULT_FAIL);
    EXPECT_TRUE(calls().empty()) << "no tool runs without a start reading";
}

// Final too early counts down the rest of the 300 s, redrawing one line; it
// goes on only when more than 300 s have passed, with the time at which the
// wait ended. A key stops the wait and fails, keeping the start reading.
TEST_F(ClockCalibration, FinalTooEarlyCountsDownAndAKeyStopsIt)
{
    const int32_t start = start_passes();
    {
        hold(start + 120LL);
        Running final(*sim, CalHardwareClockFinal, TEST_MODE_MENU);
        const std::string wait = "Error: Must wait 5 minutes after performing Cal Hardware Clock Start. ";
        ASSERT_TRUE(shows(wait + "(03:00 remaining)"));
        EXPECT_EQ(screen.lines(3)[2], wait + "(03:00 remaining)") << "drawn on the line under the title";
        // A clock moved back makes the wait longer, not over.
        hold(start - 100LL);
        ASSERT_TRUE(shows(wait + "(06:40 remaining)"));
        EXPECT_EQ(screen.lines(4)[3], "") << "the same line drawn again";
        ASSERT_EQ(sim->command("text 1"), "ok");
        ASSERT_TRUE(shows("Failure."));
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(final.result(), TEST_RESULT_FAIL);
    }
    EXPECT_EQ(CalHardwareClockStartTime, start) << "the start reading is kept";
    EXPECT_TRUE(calls().empty()) << "no reading was taken";
    EXPECT_FALSE(adjtime_exists());

    // Exactly 300 s is not enough; 450 s ends the wait, and the drift is
    // reckoned over the 450 s.
    hold(start + 300LL);
    Running final(*sim, CalHardwareClockFinal, TEST_MODE_AUTOMATIC);
    ASSERT_TRUE(shows("(00:00 remaining)"));
    hold(start + 450LL);
    EXPECT_EQ(final.result(), TEST_RESULT_PASS);
    EXPECT_EQ(adjtime(), "57.600000 0 0.000000\n0\nUTC\n");
    EXPECT_EQ(CalHardwareClockFinalTime, start + 450);
}

// A time that cannot be read fails Final, before and during the wait, and
// keeps the start reading.
TEST_F(ClockCalibration, AClockThatCannotBeReadFailsFinalAndKeepsTheStart)
{
    const int32_t start = start_passes();
    for (const long long during : {-1LL, start + 10LL}) {
        hold(during);
        Running final(*sim, CalHardwareClockFinal, TEST_MODE_AUTOMATIC);
        if (during != -1) {
            ASSERT_TRUE(shows("(04:50 remaining)"));
            hold(-1);
        }
        ASSERT_TRUE(shows("Error: Could not get current time.")) << during;
        ASSERT_TRUE(shows("Failure."));
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(final.result(), TEST_RESULT_FAIL);
        EXPECT_EQ(CalHardwareClockStartTime, start);
    }
    EXPECT_TRUE(calls().empty());
}

// Each failing step ends Start at once, with FAIL and no start reading; the
// steps before it are not undone.
TEST_F(ClockCalibration, AFailingStepEndsStart)
{
    struct Case {
        const char* why;
        std::vector<std::string> ntpdate;  // empty: no time server (the default)
        const char* tool;                  // another tool's scenario
        const char* tool_case;
        size_t calls;  // how many of Start's steps ran
    };
    const Case cases[] = {
        {"silent time server", {}, nullptr, nullptr, 3},
        {"garbled offset", {"offset-garbled"}, nullptr, nullptr, 6},
        {"offset not a number", {"offset -0.1", "offset nan"}, nullptr, nullptr, 6},
        {"offset out of range", {"offset -0.1", "offset 1e999"}, nullptr, nullptr, 6},
        {"offset with no number", {"offset -0.1", "offset "}, nullptr, nullptr, 6},
        {"server answers late", {"offset -0.1", "silent"}, nullptr, nullptr, 6},
        {"NTP not installed", {"offset 0.1"}, "service", "unrecognized", 2},
        {"hardware clock unreachable", {"offset 0.1"}, "hwclock", "unreachable", 4},
    };
    for (const Case& c : cases) {
        fs::remove_all(root.at("/var/lib/fakebin/scenario"));
        if (!c.ntpdate.empty())
            scenario("ntpdate", c.ntpdate);
        if (c.tool)
            scenario(c.tool, {c.tool_case});
        clear_screen(&nlr_display_layer, CONSOLE_BLACK);
        Running start(*sim, CalHardwareClockStart, TEST_MODE_AUTOMATIC);
        ASSERT_TRUE(shows("Failure.")) << c.why;
        // A failure waits for Backspace, even in the automatic run, whose
        // pause ends after 1 s.
        if (&c == cases) {
            EXPECT_TRUE(start.still_running(2500ms));
        }
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(start.result(), TEST_RESULT_FAIL) << c.why;
        EXPECT_EQ(calls(), std::vector<std::string>(kStartCalls.begin(), kStartCalls.begin() + c.calls)) << c.why;
        EXPECT_EQ(CalHardwareClockStartTime, 0) << c.why;
        EXPECT_FALSE(shows_now("Hardware Clock Start Epoch")) << c.why;
    }
}

// The server's answer as the calibration reads it: the number right after
// the first "offset" of the first line, and only a finite one.
TEST_F(ClockCalibration, TheTimeServersOffsetIsTheNumberAfterTheWord)
{
    struct Case {
        const char* answer;
        bool passes;       // with an offset asked for
        bool word_passes;  // without: "offset" alone decides
        double offset;
    };
    const Case cases[] = {
        {"offset 0.125", true, true, 0.125}, {"offset -12.5", true, true, -12.5}, {"offset +0.200000", true, true, 0.2},
        {"offset-garbled", false, true, 0},  {"offset inf", false, true, 0},      {"offset -nan", false, true, 0},
        {"silent", false, false, 0},
    };
    for (const Case& c : cases) {
        scenario("ntpdate", {c.answer});
        double offset = 99.0;
        EXPECT_EQ(update_system_clock_from_npt(&offset), c.passes) << c.answer;
        EXPECT_DOUBLE_EQ(offset, c.passes ? c.offset : 99.0) << c.answer << ": kept only when good";
        EXPECT_EQ(update_system_clock_from_npt(nullptr), c.word_passes) << c.answer;
    }
    EXPECT_EQ(calls().size(), 2 * std::size(cases));
    // Its step as shown: the title, the command, the server's line.
    clear_screen(&nlr_display_layer, CONSOLE_BLACK);
    scenario("ntpdate", {"offset 0.5"});
    EXPECT_TRUE(update_system_clock_from_npt(nullptr));
    const auto lines = screen.lines(4);
    EXPECT_EQ(lines[0], "Update System Clock from NTP Server.");
    EXPECT_EQ(lines[1], "# ntpdate -b 192.168.1.20 2>&1 && echo Done");
    EXPECT_NE(lines[2].find("ntpdate["), std::string::npos);
    EXPECT_NE(lines[2].find(": step time server 192.168.1.20 offset 0.5 sec"), std::string::npos) << lines[2];
}

// When /etc/adjtime cannot be written the reading fails there: no further
// step, NTP stays stopped, and the start reading is used up.
TEST_F(ClockCalibration, AnAdjtimeThatCannotBeWrittenFailsWithNoFurtherStep)
{
    const int32_t start = start_passes();
    fs::create_directories(root.at("/etc/adjtime.new/in-the-way"));
    qvtest::write_file(root.at("/etc/adjtime"), "old\n");
    hold(start + 600LL);
    Running final(*sim, CalHardwareClockFinal, TEST_MODE_AUTOMATIC);
    ASSERT_TRUE(shows("Error: Could not create /etc/adjtime."));
    ASSERT_TRUE(shows("Failure."));
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(final.result(), TEST_RESULT_FAIL);
    EXPECT_EQ(calls(), (std::vector<std::string>{kFromHardware, kNtp}));
    EXPECT_EQ(adjtime(), "old\n") << "the old file is left whole";
    EXPECT_EQ(CalHardwareClockStartTime, 0);
}

// The real-time-clock screen refuses entries that mktime would carry into
// other fields, and sets the clock from a good one; the daylight-saving flag
// follows the entered date.
TEST_F(ClockCalibration, RealTimeClockScreenSetsTheClockFromAGoodEntryOnly)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // 2026-12-16 10:20:30 local time, in winter.
    constexpr long long kWinter = 1797412830;
    hold(kWinter);
    Running screenTest(*sim, [] { return static_cast<uint8_t>(TestRealTimeClock()); });
    ASSERT_TRUE(shows("[1] Current Date: 12/16/2026 Wednesday"));
    EXPECT_EQ(screen.line(0), "Test Real Time Clock.");
    EXPECT_EQ((std::vector<std::string>{row(1), row(2), row(3), row(4), row(5), row(6)}),
              (std::vector<std::string>{"", "[1] Current Date: 12/16/2026 Wednesday", "[2] Current Time: 10:20:30",
                                        "[backspace] Exit Test", "Select Test:", ""}));
    struct Case {
        char key;
        const char* a;
        const char* b;
        const char* c;
    };
    const Case refused[] = {
        {'1', "13", "1", "2026"}, {'1', "2", "30", "2026"}, {'1', "12", "0", "2026"}, {'1', "1", "1", "2038"},
        {'1', "1", "1", "1969"},  {'2', "24", "0", "0"},    {'2', "10", "60", "0"},   {'2', "10", "0", "61"},
    };
    for (const Case& c : refused) {
        const std::string what = std::string(1, c.key) + " " + c.a + "/" + c.b + "/" + c.c;
        ASSERT_EQ(sim->command(std::string("text ") + c.key), "ok");
        for (const char* entry : {c.a, c.b, c.c}) {
            ASSERT_EQ(sim->command(std::string("text ") + entry), "ok");
            ASSERT_EQ(sim->command("key ok"), "ok");
        }
        ASSERT_TRUE(shows("    mktime() failed.")) << what;
        // A key ends the refusal's time on screen; the screen is drawn again.
        ASSERT_EQ(sim->command("key down"), "ok");
        ASSERT_TRUE(gone("mktime() failed.")) << what;
        ASSERT_TRUE(shows("[2] Current Time: 10:20:30")) << what;
        EXPECT_EQ(qvtest::read_file(root.at("/var/lib/wall_clock_offset")), "hold " + std::to_string(kWinter) + "\n")
            << what << ": the clock is not set";
    }
    // An empty entry abandons the input: no message, nothing set.
    ASSERT_EQ(sim->command("text 1"), "ok");
    ASSERT_TRUE(shows("Enter Month (mm):"));
    ASSERT_EQ(sim->command("key ok"), "ok");
    ASSERT_TRUE(gone("Enter Month (mm):"));
    EXPECT_FALSE(shows_now("failed"));
    EXPECT_EQ(qvtest::read_file(root.at("/var/lib/wall_clock_offset")), "hold " + std::to_string(kWinter) + "\n");

    // A summer date keeps the time of day entered on a winter day.
    ASSERT_EQ(sim->command("text 1"), "ok");
    for (const char* entry : {"7", "1", "2026"}) {
        ASSERT_EQ(sim->command(std::string("text ") + entry), "ok");
        ASSERT_EQ(sim->command("key ok"), "ok");
    }
    ASSERT_TRUE(shows("[1] Current Date: 07/01/2026 Wednesday"));
    const time_t set = wall_clock_now();
    struct tm local { };
    localtime_r(&set, &local);
    EXPECT_EQ(local.tm_hour, 10);
    EXPECT_EQ(local.tm_min, 20);
    EXPECT_EQ(local.tm_isdst, 1);
    EXPECT_EQ(qvtest::read_file(root.at("/dev/rtc")).substr(0, 16), "2026-07-01 08:20")
        << "the hardware clock keeps UTC";
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(screenTest.result(), 0);
}

}  // namespace
