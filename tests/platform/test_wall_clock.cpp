// The wall clock inside a sandbox root: setting it writes the offset file and
// the plain /dev/rtc file under the root and nothing else, the offset file is
// what every read follows, and each refusal is told apart. The host's clock
// is never set by these tests: every case that sets runs in a sandbox root.
#include "platform/wall_clock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

namespace {

// 2018-01-01 00:00:00 UTC and 2035-12-31 23:59:59 UTC.
constexpr time_t k2018 = 1514764800;
constexpr time_t kEnd2035 = 2082758399;
// Slack for a busy machine between two reads of the host's clock.
constexpr time_t kSlack = 120;

class WallClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A zone two hours east of UTC, so a local time written where UTC
        // belongs shows in the rtc file.
        setenv("TZ", "XYZ-2", 1);
        tzset();
    }
    std::string rtc() const { return qvtest::read_file(root.at("/dev/rtc")); }
    std::string offsetFile() const { return root.at("/var/lib/wall_clock_offset"); }

    qvtest::SandboxRoot root;
};

TEST_F(WallClock, SettingKeepsAnOffsetUnderTheRootAndTheUtcTimeInTheRtcFile)
{
    ASSERT_TRUE(qv_root() == root.path());
    EXPECT_EQ(wall_clock_offset_path(), offsetFile());

    struct Case {
        time_t when;
        const char* rtcText;
    };
    for (const Case& c : {Case{k2018, "2018-01-01 00:00:00\n"}, Case{kEnd2035, "2035-12-31 23:59:59\n"}}) {
        const time_t before = time(nullptr);
        ASSERT_EQ(wall_clock_set(c.when), WallClockResult::Done);
        const time_t after = time(nullptr);
        EXPECT_EQ(rtc(), c.rtcText) << "the hardware clock keeps UTC";

        const long long offset = std::atoll(qvtest::read_file(offsetFile()).c_str());
        EXPECT_LE(offset, static_cast<long long>(c.when - before));
        EXPECT_GE(offset, static_cast<long long>(c.when - after));

        const time_t now = wall_clock_now();
        EXPECT_GE(now, c.when);
        EXPECT_LE(now, c.when + kSlack) << "the register's clock reads the set time";
    }
    EXPECT_GT(time(nullptr), kEnd2035 - 3600LL * 24 * 365 * 20) << "the host's clock stays where it was";
    EXPECT_LT(time(nullptr), k2018 + 3600LL * 24 * 365 * 30);
}

TEST_F(WallClock, ReadsFollowTheOffsetFileThatAnotherProcessWrote)
{
    struct Case {
        const char* content;  // nullptr: no file
        time_t offset;
    };
    const Case cases[] = {{nullptr, 0},     {"86400\n", 86400}, {"-3600", -3600}, {"noon\n", 0},
                          {"12 days\n", 0}, {"hold\n", 0},      {"hold x\n", 0},  {"hold 12 days\n", 0}};
    ASSERT_EQ(std::system(("mkdir -p " + root.at("/var/lib")).c_str()), 0);
    for (const Case& c : cases) {
        (void)std::remove(offsetFile().c_str());
        if (c.content != nullptr)
            qvtest::write_file(offsetFile(), c.content);
        const time_t host = time(nullptr);
        const time_t now = wall_clock_now();
        EXPECT_GE(now, host + c.offset) << (c.content ? c.content : "(no file)");
        EXPECT_LE(now, host + c.offset + kSlack) << (c.content ? c.content : "(no file)");
    }
}

// A held clock reads the held time, second for second, until the clock is
// set: the set writes a plain offset and the clock runs again.
TEST_F(WallClock, AHeldClockStandsStillUntilItIsSet)
{
    ASSERT_EQ(std::system(("mkdir -p " + root.at("/var/lib")).c_str()), 0);
    for (const time_t held : {k2018, kEnd2035, time_t{-1}}) {
        qvtest::write_file(offsetFile(), "hold " + std::to_string(held) + "\n");
        EXPECT_EQ(wall_clock_now(), held);
        EXPECT_EQ(wall_clock_now(), held) << "a second read finds the same time";
    }
    qvtest::write_file(offsetFile(), "hold " + std::to_string(k2018 + 600));
    EXPECT_EQ(wall_clock_now(), k2018 + 600) << "no line end needed";

    ASSERT_EQ(wall_clock_set(kEnd2035), WallClockResult::Done);
    const std::string offset = qvtest::read_file(offsetFile());
    EXPECT_EQ(offset.find("hold"), std::string::npos) << offset;
    EXPECT_GE(wall_clock_now(), kEnd2035);
    EXPECT_LE(wall_clock_now(), kEnd2035 + kSlack);
    EXPECT_EQ(rtc(), "2035-12-31 23:59:59\n");
}

TEST_F(WallClock, AHardwareClockThatRefusesLeavesTheClockSet)
{
    ASSERT_EQ(::mkdir(root.at("/dev/rtc").c_str(), 0755), 0);
    EXPECT_EQ(wall_clock_set(k2018), WallClockResult::RtcNotSet);
    EXPECT_LE(wall_clock_now(), k2018 + kSlack) << "the clock itself was set";
}

TEST_F(WallClock, AClockThatCannotBeSetChangesNothing)
{
    // A folder where the offset file belongs: the new offset cannot replace it.
    ASSERT_EQ(std::system(("mkdir -p " + offsetFile() + "/x").c_str()), 0);
    qvtest::write_file(root.at("/dev/rtc"), "before\n");
    EXPECT_EQ(wall_clock_set(k2018), WallClockResult::ClockNotSet);
    EXPECT_EQ(rtc(), "before\n") << "the hardware clock is left alone";
    EXPECT_GT(wall_clock_now(), kEnd2035 - 3600LL * 24 * 365 * 20) << "the clock still follows the host's";
    EXPECT_EQ(wall_clock_set(-1), WallClockResult::ClockNotSet);
}

TEST(WallClockOnTheBoard, ReadsTheSystemClockAndKeepsNoFile)
{
    unsetenv("QV_ROOT");
    qv_root_reload();
    EXPECT_EQ(wall_clock_offset_path(), "");
    const time_t host = time(nullptr);
    EXPECT_GE(wall_clock_now(), host);
    EXPECT_LE(wall_clock_now(), host + kSlack);
}

}  // namespace
