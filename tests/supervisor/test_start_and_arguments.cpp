// The command line, the start with power good active, the keep-alives and a
// restart of the supervisor under a running register.
#include "tests/supervisor/supervisor_scenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>

namespace supervisor_test {
namespace {

const std::string kUsage = "Usage: Sentrel application_process_name [application_process_name]...\n\r"
                           "  Example:   Sentrel KD7000\n\r"
                           "Error: Program requires at least one Application to startup and shutdown when the "
                           "Power Good signal goes active or inactive.\n\r\n\r";

std::string pid_line(const Scenario& s) { return "Sentrel: pid " + std::to_string(s.supervisor_pid()) + "\n\r"; }

TEST(SupervisorStart, NoApplicationNameGivesTheUsageAndNoReady)
{
    Scenario s;
    s.start({.applications = {}});
    EXPECT_EQ(s.wait_exit(5s), 1);
    EXPECT_EQ(s.standard_output(), pid_line(s) + kUsage);
    // wait_exit took in every datagram the ended process had sent.
    EXPECT_EQ(s.notify().count(), 0u) << s.notify().dump();
}

TEST(SupervisorStart, ApplicationNameThatDoesNotFitItsCommandsIsRefused)
{
    // The longest command built from a name is the process count.
    const std::string count = "/usr/bin/pgrep -f -x  | wc -l 2>&1";
    for (const bool fits : {false, true}) {
        Scenario s;
        s.set_power_good('0');
        const std::string name(99 - s.root().size() - count.size() + (fits ? 0 : 1), 'k');
        s.start({.applications = {"kd7000", name}});
        if (!fits) {
            EXPECT_EQ(s.wait_exit(5s), 1);
            EXPECT_EQ(s.standard_output(),
                      pid_line(s) + kUsage + "Error: The application name '" + name
                          + "' is empty or too long for its commands.\n\r\n\r");
            EXPECT_EQ(s.notify().count(), 0u) << s.notify().dump();
        } else {
            s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 10s);
            EXPECT_TRUE(s.notify().follows({"READY=1\n"}, 0));
            s.send_signal(SIGTERM);
            EXPECT_EQ(s.wait_exit(10s), 0);
        }
    }
    Scenario empty;
    empty.start({.applications = {""}});
    EXPECT_EQ(empty.wait_exit(5s), 1);
}

TEST(SupervisorStart, PowerGoodAtStartStartsTheRegisterOnceOnARestoredRamDisk)
{
    Scenario s;
    s.start();
    const size_t ended = s.await("STATUS=Application startup delay ended\n", 15s);

    std::vector<std::string> expected{
        "READY=1\n",
        "STATUS=Sentrel has started.\n",
        "STATUS=Power Good Signal is Active.\n",
    };
    for (const auto& text : first_startup(s))
        expected.push_back(text);
    expected.push_back("STATUS=Application Running, Wait for Power Good Signal Inactive.\n");
    expected.push_back("STATUS=Application startup delay ended\n");
    EXPECT_TRUE(s.notify().follows(expected, 0));
    EXPECT_EQ(ended + 1, expected.size());

    EXPECT_EQ(s.standard_output(),
              pid_line(s) + "Application Restart Delay:      3\n\r\n\rApplication(s):\n\r  kd7000\n\r");

    // The input was set up as an input with edges on both sides.
    EXPECT_EQ(s.get("/sys/class/gpio/export"), "146");
    EXPECT_EQ(s.get("/sys/class/gpio/gpio146/direction"), "in");
    EXPECT_EQ(s.get("/sys/class/gpio/gpio146/edge"), "both");
    // Display on: power and data signals, then the backlight at 100 % of 7.
    EXPECT_EQ(s.get("/sys/class/graphics/fb0/blank"), "0");
    EXPECT_EQ(s.get("/sys/class/backlight/backlight/brightness"), "07");
    // The RAM disk was mounted and filled from flash.
    EXPECT_TRUE(s.ramdisk_mounted());
    EXPECT_EQ(s.get("/mnt/ramdisk/QVRKxCal.bin"), "record image from flash");
    EXPECT_EQ(s.fakebin_calls(),
              (std::vector<std::string>{"mountpoint " + s.at("/mnt/ramdisk"),
                                        "mount -t tmpfs -o size=16m tmpfs " + s.at("/mnt/ramdisk")}));
    // The register runs once, under its name, and keeps its credit.
    EXPECT_EQ(s.await_standin("start", 1, 2s).size(), 1u);
    EXPECT_EQ(s.processes("kd7000").size(), 1u);
    EXPECT_EQ(s.get("/mnt/ramdisk/Watchdog").size(), 4u);
}

TEST(SupervisorStart, KeepAlivesGoAtEveryStepAndEveryWakeWhenSystemdAsks)
{
    Scenario s;
    s.set_power_good('0');
    s.start({.watchdog = 2s});  // a keep-alive at least every second
    const size_t waiting =
        s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 10s);
    EXPECT_TRUE(s.notify().follows(
        {
            "READY=1\n",
            "WATCHDOG=1\n",
            "STATUS=Sentrel has started.\n",
            "WATCHDOG=1\n",
            "STATUS=Power Good Signal is Inactive.\n",
            "WATCHDOG=1\n",
            "STATUS=Application Stopped, Secure File System.\n",
            "STATUS=Secure File System Done.\n",
            "WATCHDOG=1\n",
            "STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n",
        },
        0));
    // Waiting without a time-out, it still wakes for systemd.
    const size_t first = s.await("WATCHDOG=1\n", 1500ms, waiting + 1);
    const size_t second = s.await("WATCHDOG=1\n", 1500ms, first + 1);
    EXPECT_EQ(second, first + 1);
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(10s), 0);
}

TEST(SupervisorStart, RestartUnderARunningRegisterKeepsItAndItsMountedRamDisk)
{
    Scenario s;
    // The state a previous supervisor left: RAM disk mounted with a newer
    // record image than flash, and the register running on it.
    ASSERT_EQ(system((std::string(FAKEBIN_DIR) + "/mount -t tmpfs -o size=16m tmpfs " + s.at("/mnt/ramdisk")).c_str()),
              0);
    s.put("/mnt/ramdisk/QVRKxCal.bin", "newer record image on the RAM disk");
    s.spawn_application("kd7000");

    s.start();
    const size_t done = s.await("STATUS=Application Startup Done.\n", 15s);
    const std::string& r = s.root();
    EXPECT_TRUE(s.notify().follows(
        {
            command_status("mountpoint " + r + "/mnt/ramdisk 2>&1"),
            "STATUS=/mnt/ramdisk is a mountpoint\n",
            "STATUS=\n",
            "STATUS=/mnt/ramdisk is already mounted; its content is kept.\n",
            command_status(r + "/usr/bin/pgrep -f -x kd7000 | wc -l 2>&1"),
            "STATUS=1\n",
            "STATUS=\n",
            "STATUS=The kd7000 application is already running!\n",
            "STATUS=Application Startup Done.\n",
        },
        done - 8));
    EXPECT_EQ(s.get("/mnt/ramdisk/QVRKxCal.bin"), "newer record image on the RAM disk");
    EXPECT_EQ(s.fakebin_calls(),
              (std::vector<std::string>{"mount -t tmpfs -o size=16m tmpfs " + s.at("/mnt/ramdisk"),
                                        "mountpoint " + s.at("/mnt/ramdisk")}));
    EXPECT_EQ(s.standin_events("start").size(), 1u);
    EXPECT_EQ(s.processes("kd7000").size(), 1u);
}

}  // namespace
}  // namespace supervisor_test
