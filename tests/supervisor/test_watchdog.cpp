// The software watchdog: a register that stops raising its credit is stopped
// and started again; a held lock or a missing credit file never counts as a
// time-out, a credit file cut short does.
#include "supervisor_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace supervisor_test {
namespace {

const std::string kTimeout = "STATUS=\n\rWarning: Watchdog timeout.\n";

size_t count_of(const Scenario& s, const std::string& text)
{
    const auto all = s.notify().received();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const Datagram& d) { return d.text == text; }));
}

uint32_t credit(const Scenario& s)
{
    const std::string bytes = s.get("/mnt/ramdisk/Watchdog");
    uint32_t value = 0;
    std::memcpy(&value, bytes.data(), std::min<size_t>(bytes.size(), sizeof value));
    return bytes.size() == sizeof value ? value : 0xFFFFFFFF;
}

TEST(Watchdog, HungRegisterIsStoppedFiveToTenSecondsAfterItsLastRaiseAndStartedAgain)
{
    Scenario s;
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    // Somewhere inside the first window the register's main loop hangs.
    std::this_thread::sleep_for(1300ms);
    s.set_mode("kd7000", "hang");

    const size_t timeout = s.await(kTimeout, 15s, running);
    s.set_mode("kd7000", ""); // the next start runs normally
    const auto hang = s.standin_events("hang");
    ASSERT_EQ(hang.size(), 1u);
    const long long noticed = monotonic_ms(s.at_index(timeout)) - hang[0].arg;
    EXPECT_GT(noticed, 5000);
    EXPECT_LE(noticed, 10500);

    // Stopped, saved, secured, then started after the delay without waiting
    // for a power-good edge.
    const size_t done = s.await("STATUS=Application Startup Done.\n", 15s, timeout);
    EXPECT_TRUE(s.notify().in_order(
        {
            "STATUS=Application Shutdown.\n",
            "STATUS=Send Kill Signal to Application(s).\n",
            "STATUS=Sync and Unmount File System.\n",
            "STATUS=Application Shutdown Done.\n",
            "STATUS=Application Stopped, Secure File System.\n",
            "STATUS=Secure File System Done.\n",
            "STATUS=Application Stopped, File System Secure, Delay 3 Seconds before Application Startup.\n",
            "STATUS=Application Startup.\n",
            start_status("kd7000"),
            "STATUS=Application Startup Done.\n",
        },
        timeout));
    EXPECT_EQ(count_of(s, "STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n"), 0u);
    const size_t delay = s.await(
        "STATUS=Application Stopped, File System Secure, Delay 3 Seconds before Application Startup.\n", 0s, timeout);
    EXPECT_GE(s.at_index(s.await("STATUS=Application Startup.\n", 0s, delay)) - s.at_index(delay), 3s);
    EXPECT_EQ(s.standin_events("term").size(), 1u);
    const auto starts = s.await_standin("start", 2, 2s);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0].pid, starts[1].pid);
    EXPECT_EQ(s.processes("kd7000").size(), 1u);
    EXPECT_LT(done, s.notify().count());
}

TEST(Watchdog, RegisterThatEndedIsStartedAgainWhenItsCreditRunsOut)
{
    Scenario s;
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    s.set_mode("kd7000", "exit");
    const auto ended = s.await_standin("exit", 1, 5s);
    ASSERT_EQ(ended.size(), 1u);
    s.set_mode("kd7000", "");

    const size_t timeout = s.await(kTimeout, 15s, running);
    EXPECT_LE(monotonic_ms(s.at_index(timeout)) - ended[0].ms, 10500);
    // Nothing is left to stop: the first check after SIGTERM finds none.
    const std::string& r = s.root();
    const size_t wait = s.await("STATUS=Wait for Application(s) to Shutdown.\n", 5s, timeout);
    s.await("STATUS=Sync and Unmount File System.\n", 5s, wait);
    EXPECT_TRUE(s.notify().follows(
        {command_status(r + "/usr/bin/pgrep -f -x kd7000 | wc -l 2>&1"), "STATUS=0\n", "STATUS=\n",
            "STATUS=Sync and Unmount File System.\n"},
        wait + 1));
    s.await("STATUS=Application Startup Done.\n", 15s, wait);
    EXPECT_EQ(s.await_standin("start", 2, 2s).size(), 2u);
    EXPECT_EQ(s.processes("kd7000").size(), 1u);
}

// With keep-alives asked for every 30 s, every 5-s window ends in a wake that
// sends one: the "WATCHDOG=1" after the start count the windows.
const Scenario::Options kWindowsCounted{.watchdog = std::chrono::seconds(60)};

TEST(Watchdog, HeldLockNeverCountsAsATimeOut)
{
    Scenario s;
    s.set_mode("kd7000", "hang"); // never raises the credit
    s.start(kWindowsCounted);
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    const int lock = ::open(s.at("/mnt/ramdisk/WDTLock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    // Unlocked, the credit of 5000 would be 0 after the first window and a
    // time-out in the second.
    const size_t first = s.await("WATCHDOG=1\n", 7s, running + 1);
    const size_t second = s.await("WATCHDOG=1\n", 7s, first + 1);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(s.notify().count(), second + 1) << s.notify().dump(running);
    EXPECT_EQ(count_of(s, kTimeout), 0u);
    EXPECT_EQ(credit(s), 5000u) << "no update got through the lock";
    EXPECT_TRUE(s.standin_events("term").empty());
    ::close(lock);
}

TEST(Watchdog, MissingCreditFileNeverCountsAsATimeOutButOneCutShortDoes)
{
    Scenario s;
    s.set_mode("kd7000", "hang");
    s.start(kWindowsCounted);
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    ASSERT_EQ(::unlink(s.at("/mnt/ramdisk/Watchdog").c_str()), 0);

    const size_t first = s.await("WATCHDOG=1\n", 7s, running + 1);
    const size_t second = s.await("WATCHDOG=1\n", 7s, first + 1);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(count_of(s, kTimeout), 0u) << s.notify().dump(running);
    EXPECT_FALSE(s.exists("/mnt/ramdisk/Watchdog")) << "the supervisor made up a credit file";
    EXPECT_TRUE(s.standin_events("term").empty());

    // Two bytes: a credit that cannot be read is 0.
    s.put("/mnt/ramdisk/Watchdog", std::string("\x10\x27", 2));
    const auto cut = Clock::now();
    const size_t timeout = s.await(kTimeout, 7s, second);
    EXPECT_LE(s.at_index(timeout) - cut, 5500ms);
    EXPECT_EQ(s.await_standin("term", 1, 5s).size(), 1u);
}

} // namespace
} // namespace supervisor_test
