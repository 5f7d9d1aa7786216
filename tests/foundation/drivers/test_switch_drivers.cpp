// The switch and power-good lines seen in their sysfs files.
#include "foundation/drivers/power_good_input.h"
#include "foundation/drivers/weights_measures_switch.h"

#include "tests/support/sandbox_root.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Takes a path relative to the gpio folder, so "gpio140/value" reads /sys/class/gpio/gpio140/value
// under the sandbox root; each call reads the file anew and so sees the latest write.
std::string gpio(const qvtest::SandboxRoot& root, const std::string& file)
{
    return qvtest::read_file(root.at("/sys/class/gpio/" + file));
}

TEST(WmSwitch, StartClaimsTheLinesAndShutdownReleasesTheEnable)
{
    qvtest::SandboxRoot root;
    EXPECT_EQ(wm_switch_shutdown(), 1u);  // not started yet

    ASSERT_EQ(wm_switch_start(), 0u);
    EXPECT_EQ(gpio(root, "gpio140/direction"), "out");
    EXPECT_EQ(gpio(root, "gpio142/direction"), "in");
    EXPECT_EQ(gpio(root, "gpio140/value"), "1");
    EXPECT_EQ(gpio(root, "export"), "142");  // each write rewrites the file

    // A second start touches nothing.
    qvtest::write_file(root.at("/sys/class/gpio/gpio140/value"), "untouched");
    // A start that drove the line again would replace the marker text with "1", as the first start
    // did.
    EXPECT_EQ(wm_switch_start(), 1u);
    EXPECT_EQ(gpio(root, "gpio140/value"), "untouched");

    EXPECT_EQ(wm_switch_shutdown(), 0u);
    // Shutdown overwrites the marker with 0 and leaves the switch not started, so the next call
    // returns 1 again.
    EXPECT_EQ(gpio(root, "gpio140/value"), "0");
    EXPECT_EQ(wm_switch_shutdown(), 1u);
}

TEST(PowerGoodInput, StartClaimsTheLineOnce)
{
    qvtest::SandboxRoot root;
    ASSERT_EQ(power_good_input_start(), 0u);
    EXPECT_EQ(gpio(root, "export"), "146");
    EXPECT_EQ(gpio(root, "gpio146/direction"), "in");
    EXPECT_EQ(power_good_input_start(), 1u);
}

// A sysfs file that cannot be opened ends the process with status 1.
TEST(SwitchLines, MissingSysfsFileEndsTheProcess)
{
    // Pairs one file to delete with the start call that needs it.
    struct Case {
        const char* missing;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"export", [] { wm_switch_start(); }},
        {"gpio140/direction", [] { wm_switch_start(); }},
        {"gpio142/direction", [] { wm_switch_start(); }},
        {"gpio140/value", [] { wm_switch_start(); }},
        {"export", [] { power_good_input_start(); }},
        {"gpio146/direction", [] { power_good_input_start(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Each case gets a new sandbox, so only its own file is missing.
        qvtest::SandboxRoot root;
        ASSERT_EQ(std::remove(root.at(std::string("/sys/class/gpio/") + c.missing).c_str()), 0);
        // The call runs in a child process, so neither its exit nor any driver state it sets
        // reaches this loop.
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), "");
    }
}

TEST(SwitchLines, MissingValueFileAtShutdownEndsTheProcess)
{
    qvtest::SandboxRoot root;
    // The start has to come before the removal: it writes the value file itself, and a shutdown
    // without a start just returns 1.
    ASSERT_EQ(wm_switch_start(), 0u);
    ASSERT_EQ(std::remove(root.at("/sys/class/gpio/gpio140/value").c_str()), 0);
    EXPECT_EXIT(wm_switch_shutdown(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
