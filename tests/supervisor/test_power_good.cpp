// The power-good input: a drop stops the register and secures its data, its
// return starts it again after the delay, a dip too short to read changes
// nothing, and a register that ignores SIGTERM gets SIGKILL.
#include "tests/supervisor/supervisor_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace supervisor_test {
namespace {

// What happened to the names in a folder, seen through inotify.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(fd_); }

    // The event masks seen for one name, in order.
    std::vector<uint32_t> events_of(const std::string& name)
    {
        alignas(inotify_event) char buffer[65536];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<inotify_event*>(at);
                seen_.emplace_back(event->len ? event->name : "", event->mask);
                at += sizeof(inotify_event) + event->len;
            }
        }
        std::vector<uint32_t> masks;
        for (const auto& [seenName, mask] : seen_)
            if (seenName == name)
                masks.push_back(mask);
        return masks;
    }

private:
    int fd_;
    std::vector<std::pair<std::string, uint32_t>> seen_;
};

size_t count_of(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(PowerGood, DropStopsTheRegisterSavesTheRamDiskThenItsReturnStartsAgainAfterTheDelay)
{
    Scenario s;
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    // The register has written its records since the start.
    s.put("/mnt/ramdisk/QVRKxCal.bin", "record image written by the register");
    FolderWatch flash(s.at("/var/ramdisk-backup"));

    s.set_power_good('0');
    const size_t stopped =
        s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 20s, running);
    std::vector<std::string> expected{"STATUS=Power Good signal changed state.\n",
                                      "STATUS=Power Good signal is Inactive.\n"};
    for (const auto& text : shutdown_texts(s))
        expected.push_back(text);
    expected.push_back("STATUS=Application Stopped, Secure File System.\n");
    expected.push_back("STATUS=Secure File System Done.\n");
    EXPECT_TRUE(s.notify().in_order(expected, running + 1));

    // The register was asked to stop and did.
    EXPECT_EQ(s.standin_events("term").size(), 1u);
    EXPECT_TRUE(s.processes("kd7000").empty());
    // Its records are in flash, written whole under the final name at once.
    EXPECT_EQ(s.get("/var/ramdisk-backup/QVRKxCal.bin"), "record image written by the register");
    EXPECT_EQ(flash.events_of("QVRKxCal.bin"), std::vector<uint32_t>{IN_MOVED_TO});
    EXPECT_FALSE(s.exists("/var/ramdisk-backup/.QVRKxCal.bin.tmp"));
    EXPECT_EQ(s.get("/var/ramdisk-backup/Watchdog").size(), 4u);
    // The RAM disk is gone, the display is off, the file system secured.
    EXPECT_FALSE(s.ramdisk_mounted());
    EXPECT_FALSE(s.exists("/mnt/ramdisk"));
    EXPECT_EQ(s.get("/sys/class/graphics/fb0/blank"), "1");
    EXPECT_EQ(s.get("/sys/class/backlight/backlight/brightness"), "00");
    EXPECT_EQ(s.get("/proc/sys/vm/drop_caches"), "3\n");
    const auto calls = s.fakebin_calls();
    EXPECT_EQ(count_of(calls, "umount " + s.at("/mnt/ramdisk")), 1u);
    EXPECT_EQ(count_of(calls, "sync"), 5u) << "before the copy, after the unmount, three to secure";

    // Power back: the register starts again after the delay, on its saved records.
    s.set_power_good('1');
    const size_t done = s.await("STATUS=Application Startup Done.\n", 15s, stopped);
    const std::vector<std::string> back{
        "STATUS=Power Good signal changed state.\n",
        "STATUS=Power Good signal is Active.\n",
        "STATUS=Application Stopped, File System Secure, Delay 3 Seconds before Application Startup.\n",
        "STATUS=Application Startup.\n",
        start_status("kd7000"),
        "STATUS=Application Startup Done.\n",
    };
    EXPECT_TRUE(s.notify().follows({back[0], back[1], back[2]}, stopped + 1));
    EXPECT_TRUE(s.notify().in_order(back, stopped + 1));
    const size_t startup = s.await("STATUS=Application Startup.\n", 0s, stopped);
    // The 3 s are the supervisor's, between the kernel's stamps of its two
    // sendings: three pauses of 1000 ms on a millisecond count (each of them
    // at least 999 ms).
    const auto sent = s.notify().received();
    EXPECT_GE(sent_between(sent.at(stopped + 3), sent.at(startup)), 2997ms);
    EXPECT_LT(done, s.notify().count());
    EXPECT_EQ(s.await_standin("start", 2, 2s).size(), 2u);
    EXPECT_EQ(s.processes("kd7000").size(), 1u);
    EXPECT_EQ(s.get("/mnt/ramdisk/QVRKxCal.bin"), "record image written by the register");
    EXPECT_EQ(s.get("/sys/class/backlight/backlight/brightness"), "07");
}

TEST(PowerGood, DipTooShortToReadChangesNothing)
{
    Scenario s;
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    // The input dropped and came back before it could be read: an edge,
    // after which the input reads active.
    s.set_power_good('1');
    const size_t active = s.await("STATUS=Power Good signal is Active.\n", 5s, running);
    EXPECT_TRUE(s.notify().follows(
        {"STATUS=Power Good signal changed state.\n", "STATUS=Power Good signal is Active.\n"}, running + 1));
    EXPECT_EQ(s.standin_events("start").size(), 1u);
    EXPECT_TRUE(s.standin_events("term").empty());
    EXPECT_EQ(s.processes("kd7000").size(), 1u);
    EXPECT_TRUE(s.ramdisk_mounted());

    // The register ran on: the next thing the supervisor says is about the
    // real drop that comes now, and it starts the shutdown from running.
    s.set_power_good('0');
    s.await("STATUS=Application Shutdown.\n", 30s, active);
    EXPECT_TRUE(s.notify().follows({"STATUS=Power Good signal changed state.\n",
                                    "STATUS=Power Good signal is Inactive.\n", "STATUS=Application Shutdown.\n"},
                                   active + 1))
        << s.notify().dump(active);
}

TEST(PowerGood, InactiveAtBootStartsNothingAndADropDuringTheDelayAbortsTheStart)
{
    Scenario s;
    s.set_power_good('0');
    s.start();
    const size_t waiting =
        s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 10s);
    EXPECT_TRUE(s.notify().follows(
        {
            "READY=1\n",
            "STATUS=Sentrel has started.\n",
            "STATUS=Power Good Signal is Inactive.\n",
            "STATUS=Application Stopped, Secure File System.\n",
            "STATUS=Secure File System Done.\n",
            "STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n",
        },
        0));
    EXPECT_EQ(s.fakebin_calls(), (std::vector<std::string>{"sync", "sync", "sync"}));
    EXPECT_EQ(s.get("/proc/sys/vm/drop_caches"), "3\n");

    // Power comes, and goes again before the delay is over.
    s.set_power_good('1');
    // The delay reads the input once a second; the drop is in place before
    // its first read.
    const size_t delay = s.await(
        "STATUS=Application Stopped, File System Secure, Delay 3 Seconds before Application Startup.\n", 5s, waiting);
    s.set_power_good('0');
    const size_t aborted =
        s.await("STATUS=While in Delay, Power Good Signal is Inactive. Abort Application Startup.\n", 5s, delay);
    EXPECT_EQ(s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 5s, aborted),
              aborted + 1);
    EXPECT_TRUE(s.standin_events("start").empty());

    // Power comes for good.
    s.set_power_good('1');
    s.await("STATUS=Application Startup Done.\n", 10s, aborted);
    EXPECT_EQ(s.await_standin("start", 1, 2s).size(), 1u);
}

TEST(PowerGood, RegisterThatIgnoresSigtermGetsSigkillAfterTheGraceAndOnlyThen)
{
    Scenario s;
    s.set_mode("kd7000", "ignore-term");
    s.start({.applications = {"kd7000", "kd7000aux"}});
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    EXPECT_EQ(s.await_standin("start", 2, 2s).size(), 2u);

    // Two passes of 52 checks, each a shell command: minutes on a busy machine.
    s.set_power_good('0');
    const size_t done = s.await("STATUS=Application Shutdown Done.\n", 300s, running);
    const std::string& r = s.root();
    const std::string kill9 = "STATUS=# " + r + "/usr/bin/pkill -f -x -9 kd7000\n\n";
    EXPECT_TRUE(s.notify().in_order(
        {
            "STATUS=Send Kill Signal to Application(s).\n",
            "STATUS=# " + r + "/usr/bin/pkill -f -x -15 kd7000\n\n",
            "STATUS=# " + r + "/usr/bin/pkill -f -x -15 kd7000aux\n\n",
            "STATUS=Wait for Application(s) to Shutdown.\n",
            "STATUS=Send Kill Signal to Application(s).\n",
            kill9,
            "STATUS=# " + r + "/usr/bin/pkill -f -x -9 kd7000aux\n\n",
            "STATUS=Wait for Application(s) to Shutdown.\n",
            "STATUS=Sync and Unmount File System.\n",
        },
        running));
    // One SIGKILL pass was enough.
    const auto all = s.notify().received();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const Datagram& d) { return d.text == kill9; }), 1);

    // The one that obeys stopped on SIGTERM; the other was killed about 5 s
    // after it ignored SIGTERM.
    ASSERT_EQ(s.standin_events("term").size(), 1u);
    EXPECT_EQ(s.standin_events("term")[0].name, "kd7000aux");
    const auto ignored = s.standin_events("term-ignored");
    ASSERT_EQ(ignored.size(), 1u);
    // The grace is 52 checks 100 ms apart, plus the time the checks take
    // (which grows with the load of the machine): from the wait that follows
    // the SIGTERMs to the SIGKILL, between the kernel's stamps of the
    // supervisor's own datagrams.
    const size_t killed = s.await(kill9, 0s, running);
    const size_t waited = s.await("STATUS=Wait for Application(s) to Shutdown.\n", 0s, running);
    EXPECT_LT(waited, killed);
    EXPECT_GE(sent_between(all.at(waited), all.at(killed)), 5100ms);
    const std::string check = command_status(r + "/usr/bin/pgrep -f -x kd7000 | wc -l 2>&1");
    EXPECT_EQ(std::count_if(all.begin() + static_cast<long>(running), all.begin() + static_cast<long>(killed),
                            [&](const Datagram& d) { return d.text == check; }),
              52);
    EXPECT_TRUE(s.processes("kd7000").empty());
    EXPECT_TRUE(s.processes("kd7000aux").empty());
    EXPECT_FALSE(s.ramdisk_mounted());
    EXPECT_LT(done, s.notify().count());
}

}  // namespace
}  // namespace supervisor_test
