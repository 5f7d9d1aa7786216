// The software watchdog: a register that stops raising its credit is stopped
// and started again; a held lock or a missing credit file never counts as a
// time-out, a credit file cut short does.
#include "tests/supervisor/supervisor_scenario.h"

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
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [&](const Datagram& d) { return d.text == text; }));
}

// With keep-alives asked for every 30 s, every 5-s window ends in a wake that
// sends one: the "WATCHDOG=1" after the start count the windows.
const Scenario::Options kWindowsCounted{.watchdog = std::chrono::seconds(60)};
const std::string kKeepAlive = "WATCHDOG=1\n";

// The index of the first datagram sent after a stand-in's event (the kernel's
// stamp of its sending, not the time it reached the test).
size_t first_after(const Scenario& s, long long ms)
{
    const auto all = s.notify().received();
    size_t i = 0;
    while (i < all.size() && monotonic_ms(all[i].at) <= ms)
        ++i;
    return i;
}

// The windows that ended in [from, to): the keep-alives among those datagrams.
size_t windows_between(const Scenario& s, size_t from, size_t to)
{
    const auto all = s.notify().received();
    return static_cast<size_t>(std::count_if(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to),
                                             [](const Datagram& d) { return d.text == kKeepAlive; }));
}

uint32_t credit(const Scenario& s)
{
    const std::string bytes = s.get("/mnt/ramdisk/Watchdog");
    uint32_t value = 0;
    std::memcpy(&value, bytes.data(), std::min<size_t>(bytes.size(), sizeof value));
    return bytes.size() == sizeof value ? value : 0xFFFFFFFF;
}

// The credit the register last raised lasts one window and is used up in the
// next: the time-out comes at the end of the second window after the last
// raise at the latest, and never in the window of the raise.
TEST(Watchdog, HungRegisterIsStoppedFiveToTenSecondsAfterItsLastRaiseAndStartedAgain)
{
    Scenario s;
    s.start(kWindowsCounted);
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    // Somewhere inside the first window the register's main loop hangs.
    std::this_thread::sleep_for(1300ms);
    s.set_mode("kd7000", "hang");

    const size_t timeout = s.await(kTimeout, 15s, running);
    s.set_mode("kd7000", "");  // the next start runs normally
    const auto hang = s.standin_events("hang");
    ASSERT_EQ(hang.size(), 1u);
    // From the reading taken just before the last raise to the kernel's stamp
    // of the time-out's sending: neither is late for a busy machine.
    EXPECT_GT(monotonic_ms(s.at_index(timeout)) - hang[0].arg, 5000);
    // The wake that times out sends its keep-alive first: two windows ended.
    EXPECT_EQ(windows_between(s, first_after(s, hang[0].arg), timeout), 2u) << s.notify().dump(running);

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
    // The 3 s delay between the kernel's stamps of the supervisor's two
    // sendings: three pauses of 1000 ms on a millisecond count (each of them
    // at least 999 ms).
    const auto sent = s.notify().received();
    EXPECT_GE(sent_between(sent.at(delay), sent.at(s.await("STATUS=Application Startup.\n", 0s, delay))), 2997ms);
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
    s.start(kWindowsCounted);
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    s.set_mode("kd7000", "exit");
    const auto ended = s.await_standin("exit", 1, 5s);
    ASSERT_EQ(ended.size(), 1u);
    s.set_mode("kd7000", "");

    const size_t timeout = s.await(kTimeout, 15s, running);
    const size_t windows = windows_between(s, first_after(s, ended[0].ms), timeout);
    EXPECT_GE(windows, 1u) << s.notify().dump(running);
    EXPECT_LE(windows, 2u) << s.notify().dump(running);
    // Nothing is left to stop: the first check after SIGTERM finds none.
    const std::string& r = s.root();
    const size_t wait = s.await("STATUS=Wait for Application(s) to Shutdown.\n", 5s, timeout);
    s.await("STATUS=Sync and Unmount File System.\n", 5s, wait);
    EXPECT_TRUE(s.notify().follows({command_status(r + "/usr/bin/pgrep -f -x kd7000 | wc -l 2>&1"), "STATUS=0\n",
                                    "STATUS=\n", "STATUS=Sync and Unmount File System.\n"},
                                   wait + 1));
    s.await("STATUS=Application Startup Done.\n", 15s, wait);
    EXPECT_EQ(s.await_standin("start", 2, 2s).size(), 2u);
    EXPECT_EQ(s.processes("kd7000").size(), 1u);
}

// Every datagram from the first on is a keep-alive: windows ended and nothing
// else happened.
testing::AssertionResult only_keepalives(const Scenario& s, size_t from, size_t to)
{
    const auto all = s.notify().received();
    for (size_t i = from; i < to && i < all.size(); ++i)
        if (all[i].text != kKeepAlive)
            return testing::AssertionFailure() << s.notify().dump(from);
    return testing::AssertionSuccess();
}

TEST(Watchdog, HeldLockNeverCountsAsATimeOut)
{
    Scenario s;
    s.set_mode("kd7000", "hang");  // never raises the credit
    s.start(kWindowsCounted);
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    const int lock = ::open(s.at("/mnt/ramdisk/WDTLock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    // Unlocked, the credit of 5000 would be 0 after the first window and a
    // time-out in the second; three windows end with nothing but keep-alives.
    const size_t first = s.await(kKeepAlive, 7s, running + 1);
    const size_t second = s.await(kKeepAlive, 7s, first + 1);
    const size_t third = s.await(kKeepAlive, 7s, second + 1);
    EXPECT_TRUE(only_keepalives(s, running + 1, third + 1));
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

    const size_t first = s.await(kKeepAlive, 7s, running + 1);
    const size_t second = s.await(kKeepAlive, 7s, first + 1);
    const size_t third = s.await(kKeepAlive, 7s, second + 1);
    EXPECT_TRUE(only_keepalives(s, running + 1, third + 1));
    EXPECT_EQ(count_of(s, kTimeout), 0u) << s.notify().dump(running);
    EXPECT_FALSE(s.exists("/mnt/ramdisk/Watchdog")) << "the supervisor made up a credit file";
    EXPECT_TRUE(s.standin_events("term").empty());

    // Two bytes: a credit that cannot be read is 0.
    const size_t cut = s.notify().count();
    s.put("/mnt/ramdisk/Watchdog", std::string("\x10\x27", 2));
    const size_t timeout = s.await(kTimeout, 7s, third);
    // At the end of the window the cut fell in: at most that window's own
    // keep-alive came before the time-out.
    EXPECT_LE(windows_between(s, cut, timeout), 1u) << s.notify().dump(third);
    EXPECT_EQ(s.await_standin("term", 1, 5s).size(), 1u);
}

}  // namespace
}  // namespace supervisor_test
