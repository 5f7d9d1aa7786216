// The time of day (field 355) in a sandbox root with sim/fakebin first on
// PATH: an entry moves the register's clock, keeping the date, and the
// system's "hwclock --systohc" then copies it to the hardware clock; the
// copy is judged by the tool's exit status. Seen from outside: fakebin.log,
// the sandbox's clock and its /dev/rtc file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "platform/wall_clock.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/support/sandbox_root.h"

namespace {

constexpr uint8_t kShellStepFailed = 212;

uint8_t WriteText(const char* text)
{
    FieldStorage value{};
    std::strncpy(value._Text, text, sizeof value._Text - 1);
    return SetFieldValue(QVRF_TimeZone, &value, true, false);
}

class TimeOfDay : public ClearedRecords {
protected:
    void SetUp() override
    {
        // Two hours east of UTC, so the hardware clock's UTC differs from the
        // local time entered.
        setenv("TZ", "XYZ-2", 1);
        tzset();
        const std::string path = qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        ClearedRecords::SetUp();
    }

    std::string fakebin() const { return qvtest::read_file(root.at("/var/log/fakebin.log")); }
    std::string rtc() const { return qvtest::read_file(root.at("/dev/rtc")); }

    // How far the register's clock is past today's hh:mm:ss, in seconds.
    static double PastToday(int hour, int minute, int second)
    {
        const time_t now = wall_clock_now();
        struct tm local { };
        localtime_r(&now, &local);
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        return std::difftime(now, mktime(&local));
    }
};

TEST_F(TimeOfDay, AnEntryMovesTheClockAndTheHardwareClockCopiesIt)
{
    const time_t before = wall_clock_now();
    struct tm day { };
    localtime_r(&before, &day);

    EXPECT_EQ(WriteText("10:20:30"), 0);
    EXPECT_EQ(fakebin(), "hwclock --systohc\n");
    const double past = PastToday(10, 20, 30);
    EXPECT_GE(past, 0);
    EXPECT_LT(past, 120) << "the clock shows the time entered";
    const time_t after = wall_clock_now();
    struct tm kept { };
    localtime_r(&after, &kept);
    EXPECT_EQ(kept.tm_yday, day.tm_yday) << "the date stays";
    EXPECT_EQ(rtc().substr(11, 6), "08:20:") << "the hardware clock keeps UTC";

    ASSERT_EQ(Write<uint8_t>(QVRF_TimeFormat, 1), 0);
    EXPECT_EQ(WriteText("01:15 pm"), 0);
    EXPECT_LT(PastToday(13, 15, 0), 120);

    FieldStorage value{};
    EXPECT_EQ(GetFieldValue(QVRF_TimeZone, &value, false), 118) << "the time of day is not read back";
}

// The clock is set all the same; the failed copy is reported.
TEST_F(TimeOfDay, AHardwareClockThatCannotBeReachedIs212)
{
    std::filesystem::remove(root.at("/dev/rtc"));
    ASSERT_EQ(mkdir(root.at("/dev/rtc").c_str(), 0755), 0);
    EXPECT_EQ(WriteText("07:08:09"), kShellStepFailed);
    EXPECT_EQ(fakebin(), "hwclock --systohc\n");
    const double past = PastToday(7, 8, 9);
    EXPECT_GE(past, 0);
    EXPECT_LT(past, 120);
}

TEST_F(TimeOfDay, AnEntryThatIsNoTimeChangesNothing)
{
    for (const char* entry : {"25:00:00", "10:20", "", "01:15 pm", "10:20:30:40", "ab:cd:ef"})
        EXPECT_EQ(WriteText(entry), 113) << entry;
    EXPECT_EQ(fakebin(), "") << "the hardware clock is not touched";
    EXPECT_FALSE(std::filesystem::exists(wall_clock_offset_path())) << "nor the clock";
}

}  // namespace
