// What the factory tests share, seen from outside: the shell steps as the
// fakebin tools log them in a sandbox root, the console lines they and the
// status-line routines write, and the watchdog credit a long step keeps up.
#include "factory/factory_test_support.h"

#include "foundation/os/watchdog_credit.h"
#include "tests/factory/memory_console.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Palette indices as the console reader gives them.
constexpr int Black = 0, Red = 2, Green = 4, White = 7;

class FactorySupport : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string fakebin = qvtest::source_dir() + "/sim/fakebin";
        setenv("PATH", (fakebin + ":" + std::getenv("PATH")).c_str(), 1);
        // The route is deleted through /sbin/ip, which the root hands to
        // fakebin's ip (sim/sandbox makes it; an older root gets it here).
        if (!fs::exists(root.at("/sbin/ip"))) {
            fs::create_directories(root.at("/sbin"));
            qvtest::write_file(root.at("/sbin/ip"), "#!/bin/bash\nexec '" + fakebin + "/ip' \"$@\"\n");
            fs::permissions(root.at("/sbin/ip"), fs::perms::owner_all);
        }
    }
    // The tools' command lines, in the order they ran.
    std::vector<std::string> fakebin_log() const
    {
        std::vector<std::string> calls;
        std::ifstream log(root.at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);)
            calls.push_back(line);
        return calls;
    }
    qvtest::SandboxRoot root;
    qvtest::MemoryConsole screen;
};

// Each shell step of this module as a row: what it runs, as the tool sees
// it, and what it shows.
TEST_F(FactorySupport, ShellStepsRunTheirCommandsAndShowThem)
{
    struct Case {
        bool (*run)();
        const char* logged;              // the fakebin log's line
        std::vector<std::string> shown;  // the console's first lines
    };
    const Case cases[] = {
        {TestSetup,
         "ip route del 192.168.1.0/24 dev wlan0",
         {"Setup System for Test", "# /sbin/ip route del 192.168.1.0/24 dev wlan0 2>&1 && echo Done", "Done", ""}},
        {reboot, "reboot", {"Reboot System", "# reboot 2>&1 && echo Done", "Done", ""}},
        {[] { return factory::CheckSDCardBoot() == 0; },  // the built-in flash
         "mount -l",
         {"/dev/mmcblk0p2 on / type ext4 (rw,relatime)", ""}},
    };
    for (const Case& c : cases) {
        fs::remove(root.at("/var/log/fakebin.log"));
        clear_screen(&nlr_display_layer, 0);
        EXPECT_TRUE(c.run()) << c.logged;
        EXPECT_EQ(fakebin_log(), std::vector<std::string>{c.logged}) << c.logged;
        EXPECT_EQ(screen.lines(static_cast<int>(c.shown.size())), c.shown) << c.logged;
    }
    // reboot is judged by its exit status: a failing reboot is no success.
    EXPECT_TRUE(reboot());
    fs::create_directories(root.at("/bin-fail"));
    qvtest::write_file(root.at("/bin-fail/reboot"), "#!/bin/sh\necho 'Failed to talk to init daemon.'\nexit 1\n");
    fs::permissions(root.at("/bin-fail/reboot"), fs::perms::owner_all);
    setenv("PATH", (root.at("/bin-fail") + ":" + std::getenv("PATH")).c_str(), 1);
    clear_screen(&nlr_display_layer, 0);
    EXPECT_FALSE(reboot());
    EXPECT_EQ(screen.line(2 * 14), "Failed to talk to init daemon.");
}

// The root mount line decides: on the SD card's device when booted from it.
TEST_F(FactorySupport, SDCardBootIsTheRootMountedFromTheCard)
{
    struct Case {
        const char* root_device;  // null: fakebin's own, the built-in flash
        int expected;
    };
    const Case cases[] = {{nullptr, 0}, {"/dev/mmcblk1p2", 1}, {"/dev/mmcblk1p1", 1}, {"/dev/sda1", 0}};
    for (const Case& c : cases) {
        if (c.root_device)
            qvtest::write_file(root.at("/var/lib/fakebin/root-device"), std::string(c.root_device) + "\n");
        clear_screen(&nlr_display_layer, 0);
        EXPECT_EQ(factory::CheckSDCardBoot(), c.expected) << (c.root_device ? c.root_device : "flash");
        // The only line shown is the root mount.
        const std::string device = c.root_device ? c.root_device : "/dev/mmcblk0p2";
        EXPECT_EQ(screen.line(0), device + " on / type ext4 (rw,relatime)");
    }
    // Only the first line counts, and only as the root's: a card mounted
    // elsewhere is no SD-card boot.
    fs::create_directories(root.at("/bin-card"));
    qvtest::write_file(root.at("/bin-card/mount"),
                       "#!/bin/sh\necho '/dev/mmcblk1p1 on /media/mmcblk1p1 type vfat (rw)'\n"
                       "echo '/dev/mmcblk1p2 on / type ext4 (rw)'\n");
    fs::permissions(root.at("/bin-card/mount"), fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (root.at("/bin-card") + ":" + path).c_str(), 1);
    EXPECT_EQ(factory::CheckSDCardBoot(), 0);
    setenv("PATH", path.c_str(), 1);
    // A mount list that does not end in Done is no SD-card boot.
    fs::create_directories(root.at("/bin-fail"));
    qvtest::write_file(root.at("/bin-fail/mount"), "#!/bin/sh\necho '/dev/mmcblk1p2 on / type ext4'\nexit 1\n");
    fs::permissions(root.at("/bin-fail/mount"), fs::perms::owner_all);
    setenv("PATH", (root.at("/bin-fail") + ":" + std::getenv("PATH")).c_str(), 1);
    EXPECT_EQ(factory::CheckSDCardBoot(), 0);
}

// A step of several commands shows its first command, runs every one and
// passes only when each found its text.
TEST_F(FactorySupport, StepOfSeveralCommandsNeedsEveryText)
{
    const ShellStep two = {"two", "Two Commands.\n\r", {{{"echo one", "one"}, {"echo three", "two"}}}};
    EXPECT_FALSE(run_shell_step(two));
    EXPECT_EQ(screen.lines(5), (std::vector<std::string>{"Two Commands.", "# echo one", "one", "three", ""}));
    const ShellStep quiet = {"quiet", nullptr, {{{"echo a", "a"}, {"echo b", "b"}}}, false, false};
    clear_screen(&nlr_display_layer, 0);
    char last[8] = "stale";
    EXPECT_TRUE(run_shell_step(quiet, last, sizeof last));
    EXPECT_STREQ(last, "b\n");
    EXPECT_EQ(screen.line(0), "");
}

// A step raises the credit to three minutes and renews it at every output
// line: the command below waits, after its first line, until the credit the
// supervisor lowered meanwhile is back up.
TEST_F(FactorySupport, StepRenewsTheWatchdogCreditAtEveryLine)
{
    ASSERT_TRUE(WDTrestart(1000));
    const ShellStep step = {
        "long",
        "Long Step.\n\r",
        {{{"od -An -tu4 /mnt/ramdisk/Watchdog; printf '\\144\\000\\000\\000' > /mnt/ramdisk/Watchdog; echo lowered; "
           "end=$(($(date +%s) + 30)); while [ $(date +%s) -lt $end ]; do "
           "[ $(od -An -tu4 /mnt/ramdisk/Watchdog) -ge 100000 ] && echo renewed && exit 0; sleep 0.01; done",
           "renewed"}}}};
    char first[32];
    EXPECT_TRUE(run_shell_step(step, first, sizeof first));
    EXPECT_EQ(std::stoul(first), 180000u);
}

// A step that shows every line shows each as it comes, renewing the credit
// first: the command waits, after a line, until the credit lowered before
// it is back up. Nothing is shown again afterwards, and output that ends
// without a line end leaves the next text on a line of its own.
TEST_F(FactorySupport, StepShowingEveryLineShowsThemAsTheyComeAndRenewsTheCredit)
{
    ASSERT_TRUE(WDTrestart(1000));
    qvtest::write_file(root.at("/tmp/every"),
                       "credit=\"$QV_ROOT/mnt/ramdisk/Watchdog\"\n"
                       "echo one; printf '\\144\\000\\000\\000' > \"$credit\"; echo two\n"
                       "end=$(($(date +%s) + 30))\n"
                       "while [ $(date +%s) -lt $end ]; do\n"
                       "  [ $(od -An -tu4 \"$credit\") -ge 100000 ] && break; sleep 0.01\n"
                       "done\n"
                       "od -An -tu4 \"$credit\" | tr -d ' '; echo; printf 'no end'\n");
    const ShellStep step = {
        "every", "Every Line.\n\r", {{{"sh /tmp/every", "no end"}, {"echo second", "second"}}}, true, true, true};
    char first[32];
    EXPECT_TRUE(run_shell_step(step, first, sizeof first));
    outstr(&nlr_display_layer, "next");
    const std::vector<std::string> shown = screen.lines(9);
    EXPECT_EQ(shown[0], "Every Line.");
    EXPECT_EQ(shown[2], "one");
    EXPECT_EQ(shown[3], "two");
    // The credit was back at three minutes before the line after "two".
    EXPECT_GE(std::stoul(shown[4]), 100000u) << shown[4];
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 5, shown.end()),
              (std::vector<std::string>{"", "no end", "second", "next"}));
    EXPECT_STREQ(first, "second\n");
}

TEST_F(FactorySupport, StatusFieldAndMenuItemsShowTheResultInColour)
{
    display_test_status(0);
    display_test_status(1);
    display_test_status(2);
    outstr(&nlr_display_layer, "\n\r");
    display_menu_item(1, '1', false, "Test CAN Bus TX");
    display_menu_item(0, '\0', true, "Test Keypad.");
    display_menu_item(7, '\0', false, "Reboot.");
    EXPECT_EQ(screen.lines(4),
              (std::vector<std::string>{"[FAIL] [PASS] [    ]", "[PASS] [1] Test CAN Bus TX", "[FAIL] Test Keypad.",
                                        "[    ] Reboot."}));
    const std::vector<qvtest::ConsoleCell> first = screen.line_cells(0);
    ASSERT_GE(first.size(), 14u);
    EXPECT_EQ(first[0].foreground, White);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(first[i].foreground, Red) << i;
        EXPECT_EQ(first[7 + i].foreground, Green) << i;
    }
    EXPECT_EQ(first[5].foreground, White);
    // The highlighted item's text is black on white; its status field and
    // the other items are not.
    const std::vector<qvtest::ConsoleCell> inverse = screen.line_cells(2 * 14);
    EXPECT_EQ(inverse[1].foreground, Red);
    EXPECT_EQ(inverse[1].background, Black);
    for (size_t i = 7; i < 7 + std::string("Test Keypad.").size(); ++i) {
        EXPECT_EQ(inverse[i].background, White) << i;
        if (inverse[i].code_point != ' ') {
            EXPECT_EQ(inverse[i].foreground, Black) << i;
        }
    }
    for (const qvtest::ConsoleCell& cell : screen.line_cells(3 * 14))
        EXPECT_EQ(cell.background, Black);
    // Whatever came before, later text is white on black.
    EXPECT_EQ(nlr_display_layer.cur_foreground_palette_index, 7u);
    EXPECT_EQ(nlr_display_layer.cur_background_palette_index, 0u);
}

}  // namespace
