// Faults: missing and unreadable board files, a register that will not die,
// a flash copy that cannot be written.
#include "tests/supervisor/supervisor_scenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace supervisor_test {
namespace {

const std::string kReadError = "STATUS=Error: read() returned an error.\nERRNO=";

struct MissingFile {
    const char* logical;
    int status;
    std::string datagram;
};

void PrintTo(const MissingFile& missing, std::ostream* out) { *out << missing.logical; }

class MissingBoardFile : public ::testing::TestWithParam<MissingFile> { };

TEST_P(MissingBoardFile, EndsTheSupervisorWithItsOwnStatus)
{
    const MissingFile& missing = GetParam();
    Scenario s;
    ASSERT_EQ(::unlink(s.at(missing.logical).c_str()), 0);
    s.start();
    EXPECT_EQ(s.wait_exit(10s), missing.status);
    const auto all = s.notify().received();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().text, "READY=1\n");
    EXPECT_EQ(all.back().text, missing.datagram) << s.notify().dump();
    EXPECT_TRUE(s.standin_events("start").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Supervisor, MissingBoardFile,
    ::testing::Values(
        MissingFile{"/sys/class/gpio/export", 2, "STATUS=Error: Could not open /sys/class/gpio/export\nERRNO=2"},
        MissingFile{"/sys/class/gpio/gpio146/direction", 3,
                    "STATUS=Error: Could not open /sys/class/gpio/gpio146/direction\nERRNO=2"},
        MissingFile{"/sys/class/gpio/gpio146/edge", 4,
                    "STATUS=Error: Could not open /sys/class/gpio/gpio146/edge\nERRNO=2"},
        MissingFile{"/sys/class/gpio/gpio146/value", 5,
                    "STATUS=Error: Could not open /sys/class/gpio/gpio146/value\nERRNO=2"},
        MissingFile{"/sys/class/backlight/backlight/max_brightness", 6,
                    "STATUS=Panic: Could not open /sys/class/backlight/backlight/max_brightness\nERRNO=2"},
        MissingFile{"/sys/class/backlight/backlight/brightness", 7,
                    "STATUS=Panic: Could not open /sys/class/backlight/backlight/brightness\nERRNO=2"}),
    [](const auto& test) { return "Status" + std::to_string(test.param.status); });

TEST(PowerGoodInput, UnreadableAtTheStartEndsWithStatus8)
{
    Scenario s;
    const std::string value = s.at("/sys/class/gpio/gpio146/value");
    ASSERT_EQ(::unlink(value.c_str()), 0);
    ASSERT_EQ(::mkdir(value.c_str(), 0755), 0);
    s.start();
    EXPECT_EQ(s.wait_exit(10s), 8);
    EXPECT_EQ(s.notify().received().back().text, kReadError + "21");
}

// A value file that fails on a read once its bytes are used up: a FIFO whose
// writer (this test) stays open reads EAGAIN when it is empty. Each byte the
// test writes is one edge and one value.
class FailingValue {
public:
    explicit FailingValue(const Scenario& s, const char* first)
    {
        const std::string value = s.at("/sys/class/gpio/gpio146/value");
        ::unlink(value.c_str());
        if (::mkfifo(value.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo");
        writer_ = ::open(value.c_str(), O_RDWR | O_CLOEXEC);
        write(first);
    }
    ~FailingValue() { ::close(writer_); }
    void write(const char* bytes) const
    {
        if (::write(writer_, bytes, std::strlen(bytes)) < 0)
            throw std::runtime_error("write to the FIFO");
    }

private:
    int writer_ = -1;
};

TEST(PowerGoodInput, ReadFailingAfterAnEdgeWhileRunningEndsWithStatus10)
{
    Scenario s;
    FailingValue value(s, "1");
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    value.write("0");  // the edge's byte; the read after it fails
    EXPECT_EQ(s.wait_exit(10s), 10);
    EXPECT_TRUE(s.notify().follows({"STATUS=Power Good signal changed state.\n", kReadError + "11"}, running + 1));
}

TEST(PowerGoodInput, ReadFailingAfterAnEdgeWhileWaitingEndsWithStatus12)
{
    Scenario s;
    FailingValue value(s, "0");
    s.start();
    const size_t waiting =
        s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 10s);
    value.write("1");
    EXPECT_EQ(s.wait_exit(10s), 12);
    EXPECT_TRUE(s.notify().follows({"STATUS=Power Good signal changed state.\n", kReadError + "11"}, waiting + 1));
}

TEST(PowerGoodInput, ReadFailingDuringTheStartDelayEndsWithStatus13)
{
    Scenario s;
    FailingValue value(s, "0");
    s.start();
    const size_t waiting =
        s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 10s);
    value.write("11");  // the edge's byte and the active value; the delay's first read fails
    EXPECT_EQ(s.wait_exit(10s), 13);
    EXPECT_TRUE(s.notify().follows(
        {
            "STATUS=Power Good signal changed state.\n",
            "STATUS=Power Good signal is Active.\n",
            "STATUS=Application Stopped, File System Secure, Delay 3 Seconds before Application Startup.\n",
            kReadError + "11",
        },
        waiting + 1));
    EXPECT_TRUE(s.standin_events("start").empty());
}

TEST(Shutdown, RegisterThatWillNotDieIsReportedAndTheRamDiskSavedAnyway)
{
    Scenario s;
    // A register of another user, and a supervisor that may not signal other
    // users' processes: pkill fails on it, pgrep keeps finding it. (The
    // other user must reach its program and log inside the root.)
    ASSERT_EQ(::chmod(s.root().c_str(), 0755), 0);
    const pid_t undying = s.spawn_application("kd7000", 65534);
    s.start({.without_kill_capability = true});
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    EXPECT_TRUE(s.notify().in_order({"STATUS=The kd7000 application is already running!\n"}));
    s.put("/mnt/ramdisk/QVRKxCal.bin", "records of the last run");

    // Four passes of 52 checks, each a shell command: on a busy machine this
    // takes minutes.
    s.set_power_good('0');
    const size_t done = s.await("STATUS=Application Shutdown Done.\n", 600s, running);
    const std::string& r = s.root();
    const std::string term = "STATUS=# " + r + "/usr/bin/pkill -f -x -15 kd7000\n\n";
    const std::string kill = "STATUS=# " + r + "/usr/bin/pkill -f -x -9 kd7000\n\n";
    EXPECT_TRUE(s.notify().in_order(
        {
            term,
            kill,
            kill,
            kill,
            "STATUS=Error: The kd7000 application did not stop after SIGKILL.\n",
            "STATUS=Sync and Unmount File System.\n",
            "STATUS='/mnt/ramdisk/QVRKxCal.bin' -> '/var/ramdisk-backup/QVRKxCal.bin'\n",
            command_status("umount " + r + "/mnt/ramdisk 2>&1 && sync && echo Done"),
        },
        running));
    EXPECT_FALSE(s.notify().in_order({kill, kill, kill, kill}, running)) << "more than three SIGKILL passes";
    EXPECT_EQ(s.processes("kd7000"), std::vector<pid_t>{undying});
    EXPECT_EQ(s.get("/var/ramdisk-backup/QVRKxCal.bin"), "records of the last run");
    EXPECT_FALSE(s.ramdisk_mounted());
    EXPECT_LT(done, s.notify().count());
}

TEST(Shutdown, FlashCopyThatCannotBeWrittenKeepsTheRamDiskMountedForTheNextStart)
{
    Scenario s;
    // Flash is full or broken: its folder cannot hold files. And the display
    // blank file is missing.
    ASSERT_EQ(std::system(("rm -rf " + s.at("/var/ramdisk-backup")).c_str()), 0);
    s.put("/var/ramdisk-backup", "not a folder");
    ASSERT_EQ(::unlink(s.at("/sys/class/graphics/fb0/blank").c_str()), 0);
    s.start();
    const size_t running = s.await("STATUS=Application startup delay ended\n", 15s);
    // Switching the display on without its blank file is silent.
    EXPECT_FALSE(s.notify().in_order({"STATUS=Error: Could not open /sys/class/graphics/fb0/blank\nERRNO=2"}));
    s.put("/mnt/ramdisk/QVRKxCal.bin", "the only copy of these records");

    s.set_power_good('0');
    const size_t stopped =
        s.await("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n", 20s, running);
    EXPECT_TRUE(s.notify().in_order(
        {
            "STATUS=Turn off LCD Power and Data Signals.\n",
            "STATUS=Error: Could not open /sys/class/graphics/fb0/blank\nERRNO=2",
            "STATUS=# save /mnt/ramdisk/* to /var/ramdisk-backup/\n",
            "STATUS=Error: Could not open /var/ramdisk-backup\nERRNO=20",
            "STATUS=Error: /mnt/ramdisk is not saved to flash; it stays mounted.\n",
            "STATUS=Application Shutdown Done.\n",
        },
        running));
    EXPECT_TRUE(s.ramdisk_mounted());
    for (const auto& call : s.fakebin_calls())
        EXPECT_NE(call.rfind("umount", 0), 0u) << call;

    // Power back: the records on the RAM disk are kept, not replaced.
    s.set_power_good('1');
    s.await("STATUS=Application Startup Done.\n", 15s, stopped);
    EXPECT_TRUE(s.notify().in_order({"STATUS=/mnt/ramdisk is already mounted; its content is kept.\n"}, stopped));
    EXPECT_EQ(s.get("/mnt/ramdisk/QVRKxCal.bin"), "the only copy of these records");
}

}  // namespace
}  // namespace supervisor_test
