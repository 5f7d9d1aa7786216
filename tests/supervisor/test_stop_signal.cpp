// SIGTERM and SIGINT in each state: the supervisor stops what runs, secures
// the file system, sends its final STOPPING message and exits with status 0.
// (State 0 only reads the input once and has no time to be caught in.)
#include "tests/supervisor/supervisor_scenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace supervisor_test {
namespace {

const std::string kCaught = "STATUS=SIGTERM or SIGKILL Caught.  Starting Sentrel Shutdown.\n";
const std::string kStopping = "STOPPING=Sentrel has terminated.\n";
const std::vector<std::string> kSecure{
    "STATUS=Application Stopped, Secure File System.\n",
    "STATUS=Secure File System Done.\n",
    kStopping,
};

// Signals the supervisor and checks the exit: status 0 right after the
// STOPPING message, and the given texts in this order from index from on.
void stop_and_expect(Scenario& s, int sig, size_t from, const std::vector<std::string>& texts)
{
    s.send_signal(sig);
    ASSERT_EQ(s.wait_exit(30s), 0) << s.notify().dump(from);
    const auto all = s.notify().received();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().text, kStopping) << s.notify().dump(from);
    EXPECT_TRUE(s.notify().in_order(texts, from));
}

// The signal's status, then texts, then the securing of the file system.
std::vector<std::string> caught_then(const std::vector<std::string>& texts)
{
    std::vector<std::string> all{kCaught};
    all.insert(all.end(), texts.begin(), texts.end());
    all.insert(all.end(), kSecure.begin(), kSecure.end());
    return all;
}

TEST(StopSignal, DuringStartupStartsNothingMoreAndUndoesTheStart)
{
    Scenario s;
    s.put("/var/lib/fakebin/slow/mount", "1");
    s.start();
    const size_t mounting =
        s.await(command_status("mount -t tmpfs -o size=16m tmpfs " + s.at("/mnt/ramdisk") + " 2>&1 && echo Done"), 10s);
    // The step ends first, without starting the register; then the stop.
    auto texts = caught_then({"STATUS=Application Shutdown.\n", "STATUS=Application Shutdown Done.\n"});
    texts.insert(texts.begin(), "STATUS=Application Startup Done.\n");
    stop_and_expect(s, SIGTERM, mounting, texts);
    EXPECT_TRUE(s.standin_events("start").empty());
    EXPECT_FALSE(s.ramdisk_mounted());
}

TEST(StopSignal, WhileRunningStopsTheRegisterAndSavesTheRamDisk)
{
    Scenario s;
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    s.put("/mnt/ramdisk/QVRKxCal.bin", "records at the stop");
    stop_and_expect(s, SIGTERM, running, caught_then(shutdown_texts(s)));
    EXPECT_EQ(s.standin_events("term").size(), 1u);
    EXPECT_EQ(s.get("/var/ramdisk-backup/QVRKxCal.bin"), "records at the stop");
    EXPECT_FALSE(s.ramdisk_mounted());
}

TEST(StopSignal, DuringTheShutdownLetsItFinish)
{
    Scenario s;
    s.set_mode("kd7000", "ignore-term");
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    s.set_power_good('0');
    const size_t waiting = s.await("STATUS=Wait for Application(s) to Shutdown.\n", 10s, running);
    // The shutdown goes on to its end (SIGKILL after the grace), then the stop.
    auto texts = caught_then({});
    texts.insert(texts.begin(),
                 {"STATUS=Send Kill Signal to Application(s).\n", "STATUS=Application Shutdown Done.\n"});
    stop_and_expect(s, SIGTERM, waiting, texts);
    // The shutdown was not run twice.
    EXPECT_FALSE(s.notify().in_order({kCaught, "STATUS=Application Shutdown.\n"}, waiting));
    EXPECT_TRUE(s.processes("kd7000").empty());
    EXPECT_FALSE(s.ramdisk_mounted());
}

TEST(StopSignal, WhileSecuringTheFileSystemSecuresItAgain)
{
    Scenario s;
    s.set_power_good('0');
    s.put("/var/lib/fakebin/slow/sync", "0.4");
    s.start();
    const size_t securing = s.await("STATUS=Application Stopped, Secure File System.\n", 10s);
    stop_and_expect(s, SIGTERM, securing,
                    {"STATUS=Secure File System Done.\n", kCaught, kSecure[0], kSecure[1], kStopping});
    EXPECT_FALSE(
        s.notify().in_order({"STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n"}));
}

TEST(StopSignal, WhileWaitingForPowerGoodOnlySecuresTheFileSystem)
{
    Scenario s;
    s.set_power_good('0');
    s.start();
    const size_t waiting =
        s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 10s);
    // Without an edge this wait has no end of its own: only the signal ends it.
    stop_and_expect(s, SIGINT, waiting, caught_then({}));
    EXPECT_TRUE(s.notify().follows({kCaught, kSecure[0], kSecure[1], kStopping}, waiting + 1));
}

// The delay reads the input at the end of each of its three seconds. The
// input here is a FIFO holding one byte for each read the delay may make, so
// the bytes left at the end tell how far the delay went: a delay that ran out
// instead of ending at the signal would have read all three.
TEST(StopSignal, DuringTheStartDelayStartsNothing)
{
    // The signal has to come within the delay's three seconds. A machine too
    // busy for that lets the delay run out first, which the supervisor
    // reports before it starts anything: that start is not this test's road
    // and is made again.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        Scenario s;
        const std::string value = s.at("/sys/class/gpio/gpio146/value");
        ASSERT_EQ(::unlink(value.c_str()), 0);
        ASSERT_EQ(::mkfifo(value.c_str(), 0644), 0);
        const int input = ::open(value.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(input, 0);
        ASSERT_EQ(::write(input, "0", 1), 1);  // the start's read: inactive
        s.start();
        const size_t waiting =
            s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 10s);
        // The edge's byte, the active value, and one byte for each second.
        ASSERT_EQ(::write(input, "11111", 5), 5);
        const size_t delay =
            s.await("STATUS=Application Stopped, File System Secure, Delay 3 Seconds before Application Startup.\n", 5s,
                    waiting);
        stop_and_expect(s, SIGTERM, delay, {kCaught});
        if (s.notify().in_order({"STATUS=Application startup delay ended\n"}, delay)) {
            ::close(input);
            continue;
        }
        EXPECT_TRUE(s.notify().in_order(caught_then({}), delay));
        EXPECT_TRUE(s.notify().follows({kCaught, kSecure[0], kSecure[1], kStopping}, delay + 1));
        EXPECT_TRUE(s.standin_events("start").empty());
        int left = 0;
        ASSERT_EQ(::ioctl(input, FIONREAD, &left), 0);
        EXPECT_GE(left, 1) << "the delay read the input three times: it ran out instead of ending at the signal";
        ::close(input);
        return;
    }
    FAIL() << "the signal never came within the start delay in 5 starts";
}

}  // namespace
}  // namespace supervisor_test
