// The network, CAN and USB tests in a sandbox root, seen from outside: the
// fakebin tools (sim/fakebin first on PATH) log every command and answer as
// the scenario under the root says, a USB stick is a folder under the root,
// CAN frames travel through sim/can's broker (sent with can-send, taken by a
// node of the test's own), the console draws into memory, and keys come from
// keypad_sim through the keypad driver.
#include "factory/network_can_usb_tests.h"

#include "factory/factory_test_support.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "foundation/os/watchdog_credit.h"
#include "tests/factory/fakebin_scenario.h"
#include "tests/factory/memory_console.h"
#include "tests/factory/running_routine.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/can.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Running = qvtest::RunningRoutine;

constexpr const char* kTestFrame = "500#1E10203040506070";
constexpr const char* kDumpLine = "  can0  500   [8]  1E 10 20 30 40 50 60 70";
constexpr const char* kCanUp = "ip link set can0 up type can bitrate 500000";
constexpr const char* kCanDown = "ip link set can0 down";
constexpr const char* kCanDump = "candump -T 50000 -n 5 can0";
constexpr const char* kCanSend = "cansend can0 500#1E.10.20.30.40.50.60.70";
constexpr int kLines = 34;

// Polls a condition until it holds or a generous deadline passes.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds deadline = 60s)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

int connect_unix(const std::string& path, int type)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The CAN bus of the sandbox: sim/can's broker for can0, stopped when the
// object goes (or earlier, to take the bus away mid-dump).
class Broker {
public:
    explicit Broker(const std::string& root)
        : root_(root)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {CAN_BROKER_PROGRAM, "--root", root, "can0"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, CAN_BROKER_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        up_ = pid_ > 0 && eventually([this] { return command("ping") == "ok"; }, 30s);
    }
    ~Broker() { stop(); }
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    bool up() const { return up_; }
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    // One control command and its reply line.
    std::string command(const std::string& line) const
    {
        const int fd = connect_unix(root_ + "/run/can/can0.ctl", SOCK_STREAM);
        if (fd < 0)
            return "";
        const std::string out = line + "\n";
        (void)!::write(fd, out.data(), out.size());
        std::string reply;
        char c = 0;
        while (::read(fd, &c, 1) == 1 && c != '\n')
            reply += c;
        ::close(fd);
        return reply;
    }
    // Waits until n frame connections (candump, a node) are on the bus.
    bool await_clients(unsigned n) const
    {
        return eventually([&] { return command("clients") == std::to_string(n); });
    }
    std::string frame_socket() const { return root_ + "/run/can/can0"; }

private:
    std::string root_;
    pid_t pid_ = -1;
    bool up_ = false;
};

// A device on the bus that listens, as a receiver elsewhere on the bus does.
class Listener {
public:
    explicit Listener(const Broker& broker)
        : fd_(connect_unix(broker.frame_socket(), SOCK_SEQPACKET))
    { }
    ~Listener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool connected() const { return fd_ >= 0; }
    // The next frame, or none after the deadline.
    std::optional<can_frame> receive(std::chrono::milliseconds deadline)
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(deadline.count())) <= 0)
            return std::nullopt;
        can_frame frame{};
        if (::recv(fd_, &frame, sizeof frame, 0) != static_cast<ssize_t>(sizeof frame))
            return std::nullopt;
        return frame;
    }

private:
    int fd_;
};

bool is_test_frame(const can_frame& frame)
{
    const uint8_t data[8] = {0x1E, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
    return frame.can_id == 0x500 && frame.can_dlc == 8 && std::memcmp(frame.data, data, 8) == 0;
}

class NetworkCanUsbTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string fakebin = qvtest::source_dir() + "/sim/fakebin";
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        if (path.rfind(fakebin + ":", 0) != 0)
            setenv("PATH", (fakebin + ":" + path).c_str(), 1);
        // No tool of this machine may run in place of its stand-in.
        for (const char* tool : {"ping", "iw", "lsblk", "fsck", "candump", "cansend", "ip", "mount", "umount"})
            ASSERT_EQ(qvtest::run_capture(std::string("command -v ") + tool), fakebin + "/" + tool + "\n");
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
    // The tools' command lines since the last call, in the order they ran,
    // with the root taken out of their paths.
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        std::ifstream log(root.at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);) {
            for (size_t at = line.find(root.path()); at != std::string::npos; at = line.find(root.path()))
                line.erase(at, root.path().size());
            lines.push_back(line);
        }
        fs::remove(root.at("/var/log/fakebin.log"));
        return lines;
    }
    // How many of the tools' command lines since the last calls() are this
    // one (the log is left as it is).
    long logged(const std::string& command)
    {
        std::ifstream log(root.at("/var/log/fakebin.log"));
        long n = 0;
        for (std::string line; std::getline(log, line);)
            n += line == command ? 1 : 0;
        return n;
    }
    // Starts a routine on a clean screen.
    void clear() { clear_screen(&nlr_display_layer, CONSOLE_BLACK); }
    // The index of the first screen line that holds `text`, or -1.
    int line_of(const std::string& text) const
    {
        const std::vector<std::string> lines = screen.lines(kLines);
        for (int i = 0; i < kLines; ++i)
            if (lines[static_cast<size_t>(i)].find(text) != std::string::npos)
                return i;
        return -1;
    }
    // Waits up to 30 s for a screen line that holds `text`.
    bool shows(const std::string& text)
    {
        if (eventually([&] { return line_of(text) >= 0; }, 30s))
            return true;
        ADD_FAILURE() << "the screen never showed \"" << text << "\"";
        return false;
    }
    // Sends frames with sim/can's can-send, as a partner device would.
    void send_frames(const std::vector<std::string>& frames)
    {
        std::string command = std::string(CAN_SEND_PROGRAM) + " --root '" + root.path() + "' can0";
        for (const std::string& f : frames)
            command += " " + f;
        int status = -1;
        (void)qvtest::run_capture(command, &status);
        ASSERT_EQ(status, 0) << command;
    }
    // A USB stick with one file on it.
    void insert_stick()
    {
        fs::create_directories(root.at("/dev/sda1"));
        qvtest::write_file(root.at("/dev/sda1/data.txt"), "readings\n");
    }

    qvtest::SandboxRoot root;
    qvtest::MemoryConsole screen;
    std::unique_ptr<qvtest::SimProcess> sim;
};

// ---- Ethernet and WiFi ----

// Ten answered pings pass; one lost or all lost fail (the blank before "0%"
// keeps "10%" and "100%" out); a summary line without its line end still
// passes. A pass in automatic mode goes on by itself, a failure waits for
// Backspace.
TEST_F(NetworkCanUsbTests, EthernetPassesOnlyWhenEveryPingCameBack)
{
    struct Case {
        const char* ping;
        uint8_t expected;
    };
    for (const Case c : {Case{"loss 0", TEST_RESULT_PASS}, Case{"loss 10", TEST_RESULT_FAIL},
                         Case{"loss 100", TEST_RESULT_FAIL}, Case{"cut", TEST_RESULT_PASS}}) {
        SCOPED_TRACE(c.ping);
        scenario("ping", {c.ping});
        clear();
        Running test(*sim, TestEthernet, TEST_MODE_AUTOMATIC);
        if (c.expected == TEST_RESULT_FAIL) {
            ASSERT_TRUE(shows("Failure."));
            EXPECT_TRUE(test.still_running(1500ms)) << "a failure waits for the operator";
            ASSERT_EQ(sim->command("key backspace"), "ok");
        }
        EXPECT_EQ(test.result(), c.expected);
        const std::vector<std::string> lines = screen.lines(8);
        EXPECT_EQ(lines[0], "Test Ethernet");
        EXPECT_EQ(lines[2], "Attempt Ping of Gateway.");
        EXPECT_EQ(lines[3], "# ping -c 10 192.168.1.1 && echo Done");
        EXPECT_EQ(lines[4], "PING 192.168.1.1 (192.168.1.1) 56(84) bytes of data.");
        EXPECT_EQ(lines[6], c.expected == TEST_RESULT_PASS ? "Success." : "Failure.");
        EXPECT_EQ(calls(), std::vector<std::string>{"ping -c 10 192.168.1.1"});
    }
}

// An SSID line passes; a station that is not associated, or no WiFi device
// at all, fails with the antenna hint in yellow, and the console is white
// again after it. The station's report is never shown.
TEST_F(NetworkCanUsbTests, WiFiPassesOnAnSsidLineAndElseGivesTheAntennaHint)
{
    const std::string hint =
        "Without an antenna installed, the WiFi source must be within 3 ft of the board under test.";
    struct Case {
        const char* iw;
        uint8_t expected;
    };
    for (const Case c : {Case{"associated FactoryNet", TEST_RESULT_PASS}, Case{"unassociated", TEST_RESULT_FAIL},
                         Case{"no-device", TEST_RESULT_FAIL}}) {
        SCOPED_TRACE(c.iw);
        scenario("iw", {c.iw});
        clear();
        Running test(*sim, TestWiFi, TEST_MODE_MENU);
        ASSERT_TRUE(shows(c.expected == TEST_RESULT_PASS ? "Success." : "Failure."));
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(test.result(), c.expected);

        const std::vector<std::string> lines = screen.lines(9);
        EXPECT_EQ(lines[0], "Test WiFi");
        EXPECT_EQ(lines[2], "Scan wlan0.");
        EXPECT_EQ(lines[3], "# iw wlan0 info 2>&1 | grep -i SSID && echo Done");
        EXPECT_EQ(lines[4], "") << "no output line";
        EXPECT_EQ(lines[5], c.expected == TEST_RESULT_PASS ? "Success." : "Failure.");
        if (c.expected == TEST_RESULT_PASS) {
            EXPECT_EQ(line_of("Without an antenna"), -1);
        } else {
            ASSERT_EQ(lines[7], hint);
            for (const qvtest::ConsoleCell& cell : screen.line_cells(7 * qvtest::kConsoleCellHeight)) {
                if (cell.code_point != U' ') {
                    EXPECT_EQ(cell.foreground, int(CONSOLE_YELLOW));
                }
            }
            for (const qvtest::ConsoleCell& cell : screen.line_cells(5 * qvtest::kConsoleCellHeight))
                EXPECT_EQ(cell.foreground, int(CONSOLE_WHITE));
        }
        EXPECT_EQ(nlr_display_layer.cur_foreground_palette_index, unsigned(CONSOLE_WHITE));
        EXPECT_EQ(calls(), std::vector<std::string>{"iw wlan0 info"});
    }
}

// ---- USB ----

const std::vector<std::string> kUsbTitles = {"Test USB Port",
                                             "List SDA block device.",
                                             "Mount /dev/sda1 Partition.",
                                             "List /media/sda1 Directory.",
                                             "Unmount /dev/sda1 Partition.",
                                             "FileSystem Check /dev/sda1 Partition.",
                                             "Success."};

// A stick is listed, mounted, read, unmounted and checked in that order, and
// left as it was; in automatic mode the pass goes on by itself.
TEST_F(NetworkCanUsbTests, UsbStickIsListedMountedReadUnmountedAndChecked)
{
    insert_stick();
    Running test(*sim, TestUSBPort, TEST_MODE_AUTOMATIC);
    EXPECT_EQ(test.result(), TEST_RESULT_PASS);
    int previous = -1;
    for (const std::string& title : kUsbTitles) {
        const int at = line_of(title);
        EXPECT_GT(at, previous) << title;
        previous = at;
    }
    EXPECT_EQ(line_of("# mkdir -p /media/sda1 && echo Done"), line_of("Mount /dev/sda1 Partition.") + 1);
    EXPECT_EQ(screen.lines(kLines)[static_cast<size_t>(line_of("# ls /media/sda1 -la && echo Done")) + 1],
              "Unmount /dev/sda1 Partition.")
        << "the listing shows no output line";
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"lsblk /dev/sda", "mount -v /dev/sda1 /media/sda1", "ls /media/sda1 -la",
                                        "sync", "umount -v /dev/sda1", "fsck -M /dev/sda1"}));
    EXPECT_FALSE(fs::exists(root.at("/media/sda1"))) << "the mount folder is removed";
    EXPECT_EQ(qvtest::read_file(root.at("/dev/sda1/data.txt")), "readings\n");
    EXPECT_EQ(qvtest::read_file(root.at("/var/lib/fakebin/mtab")), "") << "nothing stays mounted";
}

// Each failure fails the test, which goes on by itself in automatic mode:
// no stick stops at the listing with nothing mounted; a mount that fails
// skips the listing and the unmount, and the check still runs; a stick that
// stays busy at the unmount is not checked while mounted; a check that finds
// errors fails.
TEST_F(NetworkCanUsbTests, UsbFailuresStopWhereTheyMustAndGoOnByThemselves)
{
    const std::string lsblk = "lsblk /dev/sda";
    const std::string mount = "mount -v /dev/sda1 /media/sda1";
    const std::string fsck = "fsck -M /dev/sda1";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::vector<std::string> calls;
    };
    std::optional<std::ifstream> held;
    const std::vector<Case> cases = {
        {"no stick", [] {}, {lsblk}},
        {"a stick that does not mount",
         [&] { qvtest::write_file(root.at("/dev/sda1"), "not a drive\n"); },
         {lsblk, mount, fsck}},
        {"a check that finds errors",
         [&] {
             fs::remove(root.at("/dev/sda1"));
             insert_stick();
             scenario("fsck", {"error"});
         },
         {lsblk, mount, "ls /media/sda1 -la", "sync", "umount -v /dev/sda1", fsck}},
        {"a stick busy at the unmount",
         [&] {
             scenario("fsck", {"clean"});
             held.emplace(root.at("/dev/sda1/data.txt"));
         },
         {lsblk, mount, "ls /media/sda1 -la", "sync", "umount -v /dev/sda1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        clear();
        Running test(*sim, TestUSBPort, TEST_MODE_AUTOMATIC);
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL) << "returned with no key";
        EXPECT_GE(line_of("Failure."), 0);
        EXPECT_EQ(calls(), c.calls);
    }
    EXPECT_EQ(line_of("FileSystem Check"), -1) << "no check of a stick that may still be mounted";
}

// A stick left mounted (by a run that ended before its unmount): the mount
// step fails, since "already mounted" is no mount of its own, and the check
// that follows a failed mount leaves the mounted file system alone (fsck
// -M) instead of working on a file system in use.
TEST_F(NetworkCanUsbTests, UsbStickLeftMountedFailsTheMountAndIsNotChecked)
{
    insert_stick();
    fs::create_directories(root.at("/media/sda1"));
    int status = -1;
    (void)qvtest::run_capture("mount -v '" + root.at("/dev/sda1") + "' '" + root.at("/media/sda1") + "'", &status);
    ASSERT_EQ(status, 0);
    (void)calls();
    Running test(*sim, TestUSBPort, TEST_MODE_AUTOMATIC);
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    EXPECT_GE(line_of("mount: /media/sda1: /dev/sda1 already mounted on /media/sda1."), 0);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"lsblk /dev/sda", "mount -v /dev/sda1 /media/sda1", "fsck -M /dev/sda1"}));
    EXPECT_EQ(line_of("files,"), -1) << "a mounted file system was checked";
    EXPECT_NE(qvtest::read_file(root.at("/var/lib/fakebin/mtab")), "") << "the stick is still mounted, as it was";
}

// ---- CAN ----

// Five frames with the test data pass, from any identifier; four and one
// other fail. The port is brought up before the dump and down after it.
TEST_F(NetworkCanUsbTests, CanReceiveTestCountsFramesWithTheTestData)
{
    const std::string other = "500#0102030405060708";
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {"five test frames", {kTestFrame, kTestFrame, kTestFrame, kTestFrame, kTestFrame}, TEST_RESULT_PASS},
        {"five from another identifier", std::vector<std::string>(5, "123#1E10203040506070"), TEST_RESULT_PASS},
        {"four and one other", {kTestFrame, kTestFrame, other, kTestFrame, kTestFrame}, TEST_RESULT_FAIL},
    };
    Broker broker(root.path());
    ASSERT_TRUE(broker.up());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(broker.await_clients(0)) << "the last case's candump left the bus";
        clear();
        Running test(*sim, TestCANBusRX, TEST_MODE_MENU);
        ASSERT_TRUE(broker.await_clients(1)) << "candump joined the bus";
        send_frames(c.frames);
        ASSERT_TRUE(shows(c.expected == TEST_RESULT_PASS ? "Success." : "Failure."));
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(test.result(), c.expected);
        EXPECT_EQ(calls(), (std::vector<std::string>{kCanUp, kCanDump, kCanDown}));
        const std::vector<std::string> lines = screen.lines(kLines);
        EXPECT_EQ(lines[0], "Test CAN Bus RX");
        EXPECT_GE(line_of("# candump -T 50000 -n 5 can0 && echo Done"), 0);
        EXPECT_EQ(line_of("Display CAN RX Data.") + 1, line_of("# candump"));
    }
    EXPECT_GE(line_of("  can0  500   [8]  01 02 03 04 05 06 07 08"), 0) << "the dump's lines are shown";
    EXPECT_GE(line_of(kDumpLine), 0);
}

// The bus gone in the middle of a dump fails at once, not after candump's
// 50 s.
TEST_F(NetworkCanUsbTests, CanReceiveTestFailsWhenTheBusGoesAwayMidDump)
{
    auto broker = std::make_unique<Broker>(root.path());
    ASSERT_TRUE(broker->up());
    Running test(*sim, TestCANBusRX, TEST_MODE_MENU);
    ASSERT_TRUE(broker->await_clients(1));
    send_frames({kTestFrame, kTestFrame});
    ASSERT_TRUE(eventually([&] {
        const std::vector<std::string> lines = screen.lines(kLines);
        return std::count(lines.begin(), lines.end(), kDumpLine) == 2;
    }));
    broker.reset();
    ASSERT_TRUE(shows("Failure."));
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
}

// The dump renews the 3-minute credit at every line, so a partner that
// sends slowly never has the register restarted.
TEST_F(NetworkCanUsbTests, CanDumpRenewsTheCreditAtEveryLine)
{
    Broker broker(root.path());
    ASSERT_TRUE(broker.up());
    Running test(*sim, [] { return CANBusDump() ? TEST_RESULT_PASS : TEST_RESULT_FAIL; });
    ASSERT_TRUE(broker.await_clients(1));
    ASSERT_TRUE(WDTupdate(150000));
    ASSERT_LE(WDTread(), 30000u);
    send_frames({kTestFrame});
    ASSERT_TRUE(shows(kDumpLine));
    EXPECT_EQ(WDTread(), kShellStepWatchdogMs);
    send_frames({kTestFrame, kTestFrame, kTestFrame, kTestFrame});
    EXPECT_EQ(test.result(), TEST_RESULT_PASS);
}

// The dump's output as the shell runner reads it, in pieces of up to 255
// characters: a frame's data split between two pieces of one line counts,
// and so does a last line without a line end; an unended line counts only
// once finished; the data cut short or twice on a line counts no more than
// it is.
TEST(CanDumpCounter, CountsWholeLinesThatHoldTheTestData)
{
    const std::string data = factory::kCanTestFrameData;
    const std::string line = std::string(kDumpLine) + "\n";
    const std::string long_start(240, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        unsigned before_finish;
        unsigned after_finish;
    };
    const std::vector<Case> cases = {
        {"five lines", std::vector<std::string>(5, line), 5, 5},
        {"split between pieces", {"  can0  500   [8]  1E 10 20 3", "0 40 50 60 70\n"}, 1, 1},
        {"split in three pieces", {"1E 10 2", "0 30 40", " 50 60 70\n"}, 1, 1},
        {"a long line split at 255", {long_start + data.substr(0, 15), data.substr(15) + " tail\n"}, 1, 1},
        {"last line without a line end", {line, kDumpLine}, 1, 2},
        {"the data cut short", {"  can0  500   [8]  1E 10 20 30 40 50 60 7\n"}, 0, 0},
        {"the data twice on a line", {data + " " + data + "\n"}, 1, 1},
        {"the data split over two lines", {"1E 10 20 30\n", "40 50 60 70\n"}, 0, 0},
        {"a piece after the data on the same line", {data, " more", "\n"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        factory::CanDumpCounter counter;
        for (const std::string& piece : c.pieces)
            counter.add(piece.c_str());
        EXPECT_EQ(counter.lines(), c.before_finish);
        counter.finish();
        EXPECT_EQ(counter.lines(), c.after_finish);
    }
}

// The same through the shell runner, with a candump that prints a line of
// 300 characters whose frame data straddles the runner's 255-character
// pieces, and a last line without a line end (it fails, so no "Done" joins
// that line): five lines pass.
TEST_F(NetworkCanUsbTests, CanDumpJoinsLongLinesAndCountsAnUnendedLastLine)
{
    const std::string bin = root.at("/test-bin");
    fs::create_directories(bin);
    const std::string script = bin + "/candump";
    qvtest::write_file(script,
                       "#!/bin/sh\n"
                       "printf '%0226d  can0  500   [8]  1E 10 20 30 40 50 60 70%040d\\n' 0 0\n"
                       "printf '"
                           + std::string(kDumpLine)
                           + "\\n'\n"
                             "printf '"
                           + std::string(kDumpLine)
                           + "\\n'\n"
                             "printf '"
                           + std::string(kDumpLine)
                           + "\\n'\n"
                             "printf '"
                           + std::string(kDumpLine)
                           + "'\n"
                             "exit 1\n");
    fs::permissions(script, fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    const bool passed = CANBusDump();
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(passed);
}

// Automatic mode runs the transmit test, whose six frames reach the bus,
// and then the receive test, and returns their pass without a key.
TEST_F(NetworkCanUsbTests, CanTestInAutomaticModeRunsTheTransmitTestThenTheReceiveTest)
{
    Broker broker(root.path());
    ASSERT_TRUE(broker.up());
    Listener receiver(broker);
    ASSERT_TRUE(receiver.connected());
    ASSERT_TRUE(broker.await_clients(1));
    Running test(*sim, TestCANBus, TEST_MODE_AUTOMATIC);
    for (int i = 0; i < 6; ++i) {
        const std::optional<can_frame> frame = receiver.receive(30s);
        ASSERT_TRUE(frame) << "frame " << i;
        EXPECT_TRUE(is_test_frame(*frame)) << "frame " << i;
    }
    // The receive test's candump joins the bus after the last send.
    ASSERT_TRUE(shows("Display CAN RX Data."));
    ASSERT_TRUE(broker.await_clients(2));
    send_frames(std::vector<std::string>(5, kTestFrame));
    EXPECT_EQ(test.result(), TEST_RESULT_PASS);
    std::vector<std::string> expected = {kCanUp};
    expected.insert(expected.end(), 6, kCanSend);
    expected.insert(expected.end(), {kCanDown, kCanUp, kCanDump, kCanDown});
    EXPECT_EQ(calls(), expected);
}

// A frame that cansend could not put on the bus (no bus here) fails the
// transmit test: the automatic test is handed to the operator at the first
// failed send, with the tool's complaint on screen, instead of passing by
// itself after six sends; Backspace ends it with FAIL, and the CAN test's
// automatic sequence stops there, before the receive test.
TEST_F(NetworkCanUsbTests, CanSendThatFailsFailsTheTransmitTest)
{
    {
        Running test(*sim, TestCANBusTX, TEST_MODE_AUTOMATIC);
        ASSERT_TRUE(shows("can-send: no CAN broker for can0"));
        ASSERT_TRUE(eventually([&] { return logged(kCanSend) >= 7; }));
        EXPECT_TRUE(test.still_running(0ms)) << "seven failed sends and it ended by itself";
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    }
    clear();
    (void)calls();
    Running test(*sim, TestCANBus, TEST_MODE_AUTOMATIC);
    ASSERT_TRUE(shows("Test CAN Bus TX"));
    ASSERT_TRUE(shows("can-send: no CAN broker for can0"));
    ASSERT_EQ(sim->command("key backspace"), "ok");
    ASSERT_TRUE(shows("[FAIL] [1] Test CAN Bus TX"));
    EXPECT_EQ(screen.lines(4)[3], "[    ] [2] Test CAN Bus RX");
    EXPECT_TRUE(test.still_running(3000ms)) << "the sequence went on after the failed transmit test";
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    EXPECT_EQ(logged(kCanDump), 0) << "the receive test ran";
}

// In automatic mode the transmit test puts the test frame on the bus once a
// second and ends by itself after the sixth with a pass, bringing the port
// down; from the menu only Backspace ends it, with a fail.
TEST_F(NetworkCanUsbTests, CanTransmitTestSendsTheTestFrameUntilItEnds)
{
    Broker broker(root.path());
    ASSERT_TRUE(broker.up());
    Listener receiver(broker);
    ASSERT_TRUE(receiver.connected());
    ASSERT_TRUE(broker.await_clients(1));
    {
        Running test(*sim, TestCANBusTX, TEST_MODE_AUTOMATIC);
        EXPECT_EQ(test.result(), TEST_RESULT_PASS);
        for (int i = 0; i < 6; ++i) {
            const std::optional<can_frame> frame = receiver.receive(5s);
            ASSERT_TRUE(frame) << "frame " << i;
            EXPECT_TRUE(is_test_frame(*frame)) << "frame " << i;
        }
        EXPECT_FALSE(receiver.receive(0ms)) << "six sends, no more";
        std::vector<std::string> expected = {kCanUp};
        expected.insert(expected.end(), 6, kCanSend);
        expected.push_back(kCanDown);
        EXPECT_EQ(calls(), expected);
    }
    Running test(*sim, TestCANBusTX, TEST_MODE_MENU);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(receiver.receive(30s)) << "frame " << i;
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    const std::vector<std::string> log = calls();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), kCanDown);
}

// The CAN menu fails with neither test run, and after a transmit test ended
// with Backspace, which it shows as the item's FAIL.
TEST_F(NetworkCanUsbTests, CanMenuFailsWithNeitherTestRunAndAfterAnEndedTransmitTest)
{
    {
        Running test(*sim, TestCANBus, TEST_MODE_MENU);
        ASSERT_TRUE(shows("Select Test:"));
        const std::vector<std::string> lines = screen.lines(6);
        EXPECT_EQ(lines[0], "Test CAN Bus");
        EXPECT_EQ(lines[2], "[    ] [1] Test CAN Bus TX");
        EXPECT_EQ(lines[3], "[    ] [2] Test CAN Bus RX");
        EXPECT_EQ(lines[4], "[Backspace] Exit Test");
        ASSERT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    }
    Broker broker(root.path());
    ASSERT_TRUE(broker.up());
    Listener receiver(broker);
    ASSERT_TRUE(broker.await_clients(1));
    clear();
    Running test(*sim, TestCANBus, TEST_MODE_MENU);
    ASSERT_TRUE(shows("Select Test:"));
    ASSERT_EQ(sim->command("text 1"), "ok");
    ASSERT_TRUE(receiver.receive(30s));
    ASSERT_EQ(sim->command("key backspace"), "ok");
    ASSERT_TRUE(shows("[FAIL] [1] Test CAN Bus TX"));
    EXPECT_EQ(screen.lines(4)[3], "[    ] [2] Test CAN Bus RX");
    ASSERT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
}

}  // namespace
