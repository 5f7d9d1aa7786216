// The eMMC production load and the package update in a sandbox root: the
// eMMC's first partition is the folder $ROOT/dev/mmcblk0p1, which fakebin
// mount mounts, the installer is fakebin's stand-in (played as the scenario
// says), the drift files are copied by the real cp, keys come from
// keypad_sim and the console draws into memory.
#include "factory/emmc_load.h"

#include "foundation/drivers/keypad_driver.h"
#include "foundation/os/watchdog_credit.h"
#include "tests/factory/console_reader.h"
#include "tests/factory/fakebin_scenario.h"
#include "tests/factory/memory_console.h"
#include "tests/factory/running_routine.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Running = qvtest::RunningRoutine;

constexpr int White = 7;

const std::vector<std::string> kOperatorSteps = {"1. Power Down Board.", "2. Wait 30 Seconds for Heartbeat to Stop.",
                                                 "3. Remove SD Card.", "4. Power Up Board."};

class EmmcLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string fakebin = qvtest::source_dir() + "/sim/fakebin";
        setenv("PATH", (fakebin + ":" + std::getenv("PATH")).c_str(), 1);
        ASSERT_TRUE(fs::exists(root.at("/usr/sbin/debian-install.sh")));
        sim = std::make_unique<qvtest::SimProcess>(
            std::vector<std::string>{KEYPAD_SIM_PROGRAM, "--root", root.path(), "--heartbeat", "0", "--boot", "none"},
            "ready ");
        ASSERT_EQ(keypad_start(), 0u);
    }
    void TearDown() override
    {
        keypad_shutdown();
        release_installer();
    }

    void scenario(const std::string& tool, const std::string& cases) { qvtest::fakebin_scenario(root, tool, {cases}); }
    // An eMMC with a system on it, whose drift file says `adjtime`.
    void emmc_with_system(const std::string& adjtime)
    {
        fs::create_directories(root.at("/dev/mmcblk0p1/etc"));
        qvtest::write_file(root.at("/dev/mmcblk0p1/etc/adjtime"), adjtime);
        qvtest::write_file(root.at("/dev/mmcblk0p1/etc/hostname"), "old\n");
    }
    // Lets the gated installer's lines through: one, or all that remain.
    void release_installer(bool all = true)
    {
        qvtest::write_file(root.at("/var/lib/fakebin/debian-install.go"), all ? "all\n" : "one\n");
    }
    std::string read(const std::string& logical) const
    {
        return fs::exists(root.at(logical)) ? qvtest::read_file(root.at(logical)) : "(none)";
    }
    // The tools' names, in the order they ran.
    std::vector<std::string> tools() const
    {
        std::vector<std::string> names;
        std::ifstream log(root.at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);)
            names.push_back(line.substr(0, line.find(' ')));
        return names;
    }
    // The lines on the screen, top to bottom, blank ones left out (after
    // the console scrolled they no longer lie on the 14-pixel grid).
    static std::vector<qvtest::ConsoleLine> shown() { return qvtest::read_console(nlr_display_memory.frame_buffer); }
    static int index_of(const std::vector<qvtest::ConsoleLine>& lines, const std::string& text)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text() == text)
                return static_cast<int>(i);
        return -1;
    }
    // The index among shown() of the line showing `text`, waiting up to 60 s
    // for it; -1 if none.
    int row_of(const std::string& text, std::chrono::milliseconds wait = 60s)
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const std::vector<qvtest::ConsoleLine> lines = shown();
            const int index = index_of(lines, text);
            if (index >= 0)
                return index;
            if (std::chrono::steady_clock::now() >= deadline) {
                std::string screen_text;
                for (const qvtest::ConsoleLine& line : lines)
                    screen_text += "\n  " + line.text();
                ADD_FAILURE() << "the screen never shows \"" << text << "\"; it shows:" << screen_text;
                return -1;
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    qvtest::SandboxRoot root;
    qvtest::MemoryConsole screen;
    std::unique_ptr<qvtest::SimProcess> sim;
};

// The drift file travels from the old eMMC system through the SD-card
// system's /etc/adjtime onto the new one; a blank eMMC gets the SD-card
// system's own. Only the installer's success text makes the result, and the
// restore is attempted after a failed install too. Even in automatic mode
// the result stays until Backspace.
TEST_F(EmmcLoad, DriftFileIsKeptAcrossTheInstallAndOnlyTheInstallerDecides)
{
    struct Case {
        const char* installer;  // the stand-in's scenario
        const char* emmc;       // the old system's adjtime; null: a blank eMMC
        uint8_t result;
        const char* sd_after;    // /etc/adjtime afterwards
        const char* emmc_after;  // the partition's etc/adjtime afterwards
        std::vector<std::string> tools;
    };
    const std::vector<std::string> with_backup = {"mount", "sync", "umount", "debian-install.sh",
                                                  "mount", "sync", "umount"};
    const std::vector<std::string> blank = {"mount", "debian-install.sh", "mount", "sync", "umount"};
    const Case cases[] = {
        {"ok", "emmc drift\n", TEST_RESULT_PASS, "emmc drift\n", "emmc drift\n", with_backup},
        {"ok", nullptr, TEST_RESULT_PASS, "sd drift\n", "sd drift\n", blank},
        {"fail", "emmc drift\n", TEST_RESULT_FAIL, "emmc drift\n", "emmc drift\n", with_backup},
        {"long", "emmc drift\n", TEST_RESULT_PASS, "emmc drift\n", "emmc drift\n", with_backup},
        {"no-newline", nullptr, TEST_RESULT_PASS, "sd drift\n", "sd drift\n", blank},
        // No eMMC at all: nothing to mount before or after.
        {"no-emmc", nullptr, TEST_RESULT_FAIL, "sd drift\n", "(none)", {"mount", "debian-install.sh", "mount"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installer) + (c.emmc ? " over a system" : " on a blank eMMC"));
        fs::remove_all(root.at("/dev/mmcblk0p1"));
        fs::remove(root.at("/var/log/fakebin.log"));
        qvtest::write_file(root.at("/etc/adjtime"), "sd drift\n");
        if (c.emmc)
            emmc_with_system(c.emmc);
        scenario("debian-install.sh", c.installer);
        Running test(*sim, LoadEMMCFirmware, TEST_MODE_AUTOMATIC);
        ASSERT_GE(row_of(c.result == TEST_RESULT_PASS ? "Success." : "Failure."), 0);
        EXPECT_TRUE(test.still_running(1500ms));
        EXPECT_EQ(sim->command("key backspace"), "ok");
        EXPECT_EQ(test.result(), c.result);

        EXPECT_EQ(read("/etc/adjtime"), c.sd_after);
        EXPECT_EQ(read("/dev/mmcblk0p1/etc/adjtime"), c.emmc_after);
        EXPECT_EQ(tools(), c.tools);
        // Nothing is left mounted.
        EXPECT_EQ(read("/var/lib/fakebin/mtab"), "");
        EXPECT_FALSE(fs::is_symlink(root.at("/media/mmcblk0p1")));
        if (c.result == TEST_RESULT_PASS) {
            // The installer's new system, and the operator's steps in yellow.
            EXPECT_EQ(read("/dev/mmcblk0p1/etc/hostname"), "mx6cb\n");
            const std::vector<qvtest::ConsoleLine> lines = shown();
            const int result_row = index_of(lines, "Success.");
            ASSERT_EQ(lines.size(), static_cast<size_t>(result_row) + 5);
            for (size_t i = 0; i < kOperatorSteps.size(); ++i) {
                const qvtest::ConsoleLine& step = lines[static_cast<size_t>(result_row) + 1 + i];
                EXPECT_EQ(step.text(), kOperatorSteps[i]);
                EXPECT_EQ(step.foregrounds(), std::string(kOperatorSteps[i].size(), '6')) << step.text();
            }
            // A blank line before the steps; "Success." itself is white.
            EXPECT_EQ(lines[static_cast<size_t>(result_row) + 1].top, lines[static_cast<size_t>(result_row)].top + 28);
            EXPECT_EQ(lines[static_cast<size_t>(result_row)].cells.at(0).foreground, White);
            EXPECT_EQ(nlr_display_layer.cur_foreground_palette_index, 7u);
        } else {
            EXPECT_EQ(index_of(shown(), "1. Power Down Board."), -1);
        }
    }
}

// Each line of the installer is shown while it still runs, and renews the
// three-minute credit the supervisor has been counting down meanwhile.
TEST_F(EmmcLoad, InstallerLinesShowAsTheyComeAndRenewTheCredit)
{
    emmc_with_system("emmc drift\n");
    scenario("debian-install.sh", "gated");
    Running test(*sim, LoadEMMCFirmware, TEST_MODE_AUTOMATIC);
    test.on_hang = [this] { release_installer(); };
    ASSERT_GE(row_of("Installing Debian for mx6cb (res) on /dev/mmcblk0"), 0);
    EXPECT_EQ(row_of("Run Install Script."), row_of("Installing Debian for mx6cb (res) on /dev/mmcblk0") - 2);
    // The supervisor's count: the credit is well below three minutes.
    ASSERT_TRUE(WDTupdate(100000));
    ASSERT_LE(WDTread(), 80000u);
    release_installer(false);
    ASSERT_GE(row_of("Partitioning /dev/mmcblk0 ..."), 0);
    // The installer waits before its third line: only the second line can
    // have renewed the credit.
    EXPECT_EQ(WDTread(), 180000u);
    EXPECT_TRUE(test.still_running(0ms));
    release_installer();
    ASSERT_GE(row_of("Success."), 0);
    // Each line shown once, in order.
    int successes = 0;
    for (const qvtest::ConsoleLine& line : shown())
        successes += line.text() == "Debian installed successfully" ? 1 : 0;
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(test.still_running(1500ms));
    EXPECT_EQ(sim->command("key ok"), "ok");
    EXPECT_TRUE(test.still_running(500ms));
    EXPECT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_PASS);
}

// An eMMC that stays mounted after the backup (a file held open on it) is
// never handed to the installer: the load fails and the old system stays,
// with its drift file saved on the SD card.
TEST_F(EmmcLoad, PartitionStillMountedSkipsTheInstaller)
{
    emmc_with_system("emmc drift\n");
    qvtest::write_file(root.at("/etc/adjtime"), "sd drift\n");
    scenario("debian-install.sh", "ok");
    // Held open on the eMMC itself: umount finds the partition busy.
    const int held = ::open(root.at("/dev/mmcblk0p1/etc/hostname").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    Running test(*sim, LoadEMMCFirmware, TEST_MODE_MENU);
    ASSERT_GE(row_of("Failure."), 0);
    EXPECT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    ::close(held);
    const std::vector<std::string> ran = tools();
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "debian-install.sh"), 0);
    EXPECT_EQ(read("/dev/mmcblk0p1/etc/hostname"), "old\n");
    EXPECT_EQ(read("/etc/adjtime"), "emmc drift\n");
    // The partition is still mounted: the installer itself refuses it too.
    ASSERT_NE(read("/var/lib/fakebin/mtab"), "");
    int status = -1;
    EXPECT_EQ(qvtest::run_capture("'" + root.at("/usr/sbin/debian-install.sh") + "' -b mx6cb -t res", &status),
              "Error: /dev/mmcblk0p1 is mounted, not installing\n");
    EXPECT_NE(status, 0);
    EXPECT_EQ(read("/dev/mmcblk0p1/etc/hostname"), "old\n");
}

// A partition that an earlier load left mounted makes the mount step fail
// ("already mounted" is no mount), yet the load saves its drift file and
// unmounts it before the installer runs, never installing over a mounted
// partition.
TEST_F(EmmcLoad, PartitionLeftMountedIsSavedAndUnmountedBeforeTheInstall)
{
    emmc_with_system("emmc drift\n");
    qvtest::write_file(root.at("/etc/adjtime"), "sd drift\n");
    scenario("debian-install.sh", "ok");
    fs::create_directories(root.at("/media/mmcblk0p1"));
    int status = -1;
    (void)qvtest::run_capture("mount -v '" + root.at("/dev/mmcblk0p1") + "' '" + root.at("/media/mmcblk0p1") + "'",
                              &status);
    ASSERT_EQ(status, 0);
    fs::remove(root.at("/var/log/fakebin.log"));
    Running test(*sim, LoadEMMCFirmware, TEST_MODE_MENU);
    ASSERT_GE(row_of("Success."), 0);
    EXPECT_EQ(sim->command("key backspace"), "ok");
    EXPECT_EQ(test.result(), TEST_RESULT_PASS);
    EXPECT_EQ(tools(),
              (std::vector<std::string>{"mount", "sync", "umount", "debian-install.sh", "mount", "sync", "umount"}));
    EXPECT_EQ(read("/etc/adjtime"), "emmc drift\n");
    EXPECT_EQ(read("/var/lib/fakebin/mtab"), "") << "the partition is left mounted";
}

// The package update: dpkg installs the package from /root/Import, then its
// listing must name it. Without the package file nothing is listed.
TEST_F(EmmcLoad, PackageUpdateInstallsAndListsThePackage)
{
    struct Case {
        bool package;
        const char* result;
        std::vector<std::string> calls;  // dpkg's actions, in order
    };
    const Case cases[] = {{true, "Success.", {"-i", "-l"}}, {false, "Failure.", {"-i"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package ? "with the package" : "without it");
        fs::remove(root.at("/var/log/fakebin.log"));
        fs::remove_all(root.at("/root/Import"));
        fs::create_directories(root.at("/root/Import"));
        if (c.package) {
            const std::string build = root.at("/tmp/kd7000-package");
            fs::create_directories(build + "/DEBIAN");
            fs::create_directories(build + "/opt/kd7000");
            qvtest::write_file(build + "/DEBIAN/control",
                               "Package: kd7000\nVersion: 1.20.00\nArchitecture: all\nMaintainer: factory\n"
                               "Description: register\n");
            qvtest::write_file(build + "/opt/kd7000/version", "1.20.00\n");
            int status = -1;
            qvtest::run_capture("dpkg-deb --root-owner-group -b '" + build + "' '" + root.at("/root/Import/KD7000.deb")
                                    + "' >/dev/null 2>&1",
                                &status);
            ASSERT_EQ(status, 0);
        }
        Running test(*sim, [] {
            UpdateKD7000Service();
            return uint8_t{0};
        });
        ASSERT_GE(row_of(c.result), 0);
        EXPECT_EQ(screen.line(0), "Update KD7000 Service (with KD7000.deb file in Import Directory)");
        EXPECT_TRUE(test.still_running(1500ms));
        EXPECT_EQ(sim->command("key backspace"), "ok");
        EXPECT_TRUE(test.result().has_value());
        std::vector<std::string> calls;
        std::ifstream log(root.at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);)
            if (line.rfind("dpkg ", 0) == 0)
                calls.push_back(line.substr(5, 2));
        EXPECT_EQ(calls, c.calls);
        if (c.package) {
            EXPECT_EQ(read("/opt/kd7000/version"), "1.20.00\n");
            EXPECT_NE(row_of("ii  kd7000         1.20.00      all          register"), -1);
        }
    }
}

}  // namespace
