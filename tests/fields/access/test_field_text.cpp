// The text forms of field values under both sets of rules, and the
// field-layer utilities.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fields/access/field_text.h"
#include "fields/access/field_utilities.h"
#include "fields/field_numbers.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/support/sandbox_root.h"

namespace {

// The text of a raw value under one set of rules, or "rc=N" when there is none.
std::string TextOf(uint16_t field, const void* raw, const FieldTextRules& rules, uint8_t kind = RawValueCurrent)
{
    char text[FieldTextLength + 1];
    std::memset(text, 'x', sizeof text);
    const uint8_t rc = FieldValueToText(field, kind, raw, FieldTextLength, rules, text);
    return rc == 0 ? std::string(text) : "rc=" + std::to_string(rc) + (text[0] == '\0' ? "" : " text left");
}

struct ParseCase {
    uint16_t field;
    std::string text;
    uint8_t configurationRc;
    uint8_t screenRc;
};

}  // namespace

using FieldTextForms = ClearedRecords;

// Where the configuration file and the screens show a value differently;
// every rule of FieldTextRules that concerns the value's text.
TEST_F(FieldTextForms, ValuesShowAsTheConfigurationFileAndTheScreensWantThem)
{
    struct ShowCase {
        uint16_t field;
        uint16_t raw;  // a byte field reads the low byte
        const char* configuration;
        const char* screen;
    };
    const ShowCase cases[] = {
        {QVRF_FileFormatCompTran, 1, "JSON", "1"},  // an option: its text, or its index
        {QVRF_FileFormatCompTran, 7, "?", "7"},     // past the group's options
        {392, 2, "Sondrix-1", "2"},                 // a sensor board of a board selection
        {102, 0x0105, "261", "5"},                  // the node address: whole, or its low byte
    };
    SystemDataWM.numSDXBoards = 1;
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(c.field, &c.raw, ConfigurationText), c.configuration) << c.field << " " << c.raw;
        EXPECT_EQ(TextOf(c.field, &c.raw, ScreenText), c.screen) << c.field << " " << c.raw;
    }

    // Alike under both: a field-number field is unsigned, a limit of a real
    // is cut to its decimals, a text limit is a count, a volume is shown at
    // the register's decimal digits.
    for (const FieldTextRules* rules : {&ConfigurationText, &ScreenText}) {
        const uint16_t none = 65535;
        EXPECT_EQ(TextOf(QVRF_ProfileHomeField, &none, *rules), "65535");
        const double rate = 2.5678;
        EXPECT_EQ(TextOf(363, &rate, *rules), "2.57");
        EXPECT_EQ(TextOf(363, &rate, *rules, RawValueMaximum), "2.56");
        const uint16_t length = 5;
        EXPECT_EQ(TextOf(1, &length, *rules, RawValueMaximum), "5");
        const int32_t flushed = 12345;
        EXPECT_EQ(TextOf(QVRF_FlushTotal, &flushed, *rules), "1234.5");
        EXPECT_EQ(TextOf(5000, &flushed, *rules), "rc=33");
        EXPECT_EQ(TextOf(QVRF_FlushTotal, nullptr, *rules), "rc=208");
    }
}

// Where the configuration file and the screens take a text differently;
// every rule of FieldTextRules that concerns parsing, each by a text that one
// side takes and the other refuses.
TEST_F(FieldTextForms, TextsAreTakenAsTheConfigurationFileAndTheScreensGiveThem)
{
    const std::string longText(65, 'x');
    const ParseCase cases[] = {
        {1, longText, 113, 0},                           // a long text is refused, or cut
        {QVRF_ProfileHomeField, "GrossQty", 0, 0},       // a field by name, or the leading digits (none: 0)
        {QVRF_ProfileHomeField, "2", 113, 0},            // a field by number
        {QVRF_Profile, DefaultProfile[3].name, 0, 113},  // a profile by name
        {QVRF_Profile, "3", 113, 0},                     // a profile by number
        {QVRF_Service, "16", 113, 0},                    // a service by number
        {QVRF_WiFiPort, "65536", 113, 0},                // the WiFi port checked, or unchecked
        {20, "1/2/03", 113, 113},                        // the shape, or a date in the date format
        {20, "01/02/03", 0, 0},
        {20, "13/31/03", 0, 113},
        {QVRF_UIState, "4294967295", 0, 113},     // UIState unsigned, or signed
        {QVRF_LogStartTime, "4294967295", 0, 0},  // a log time as a number, or as a date text
        {QVRF_LogStartTime, "12/31/24 23:59:59", 113, 0},
        {58, "", 0, 113},  // empty is 0.0
        {59, "", 0, 113},
        {363, "0.125", 0, 113},                  // more fraction digits than the type's
        {61, "1.23456", 0, 113},                 // the prices' decimals
        {QVRF_FileFormatCompTran, "xml", 0, 0},  // an option by text, or the leading digits
        {QVRF_FileFormatCompTran, "2", 113, 0},  // an option by number
        {392, "Sondrix-1", 113, 0},              // no sensor board yet; or the leading digits
        {25, "12.5", 113, 113},                  // alike: a signed 16-bit number
        {280, "256", 113, 113},                  // alike: an unsigned byte
    };
    for (const auto& c : cases) {
        FieldStorage configuration{};
        FieldStorage screen{};
        EXPECT_EQ(FieldTextToValue(c.field, c.text.c_str(), ConfigurationText, &configuration), c.configurationRc)
            << c.field << " \"" << c.text << "\"";
        EXPECT_EQ(FieldTextToValue(c.field, c.text.c_str(), ScreenText, &screen), c.screenRc)
            << c.field << " \"" << c.text << "\"";
    }

    // The values each side makes of the same text, and the type byte.
    FieldStorage value{};
    ASSERT_EQ(FieldTextToValue(QVRF_ProfileHomeField, "GrossQty", ConfigurationText, &value), 0);
    EXPECT_EQ(value._uInteger, 2);
    ASSERT_EQ(FieldTextToValue(QVRF_ProfileHomeField, "GrossQty", ScreenText, &value), 0);
    EXPECT_EQ(value._uInteger, 0);
    ASSERT_EQ(FieldTextToValue(QVRF_FileFormatCompTran, "xml", ConfigurationText, &value), 0);
    EXPECT_EQ(value._List, 2);
    EXPECT_EQ(value.type, 110);
    ASSERT_EQ(FieldTextToValue(QVRF_FileFormatCompTran, "xml", ScreenText, &value), 0);
    EXPECT_EQ(value._List, 0);
    EXPECT_EQ(value.type, 100);
    ASSERT_EQ(FieldTextToValue(1, longText.c_str(), ScreenText, &value), 0);
    EXPECT_EQ(std::string(value._Text), std::string(64, 'x'));
    ASSERT_EQ(FieldTextToValue(QVRF_LogStartTime, "4294967295", ConfigurationText, &value), 0);
    EXPECT_EQ(value._uLong, 4294967295u);
    EXPECT_EQ(FieldTextToValue(QVRF_NoFlowTimer, nullptr, ScreenText, &value), 208);
    EXPECT_EQ(FieldTextToValue(QVRF_NoFlowTimer, "1", ScreenText, nullptr), 208);
    EXPECT_EQ(FieldTextToValue(445, "1", ScreenText, &value), 33);
}

TEST(FieldUtilities, DivisorsAndBinaryCodedDecimal)
{
    EXPECT_EQ(GetVolumeDivisor(0), 1u);
    EXPECT_EQ(GetVolumeDivisor(3), 1000u);
    EXPECT_EQ(GetVolumeDivisor(9), 1000000000u);
    EXPECT_EQ(GetVolumeDivisor(12), 1u);
    uint8_t value = 59;
    DecimalAsHex(&value);
    EXPECT_EQ(value, 0x59);
    value = 7;
    DecimalAsHex(&value);
    EXPECT_EQ(value, 0x07);
}

TEST(FieldUtilities, DateAndTimeTexts)
{
    char date[9] = "12/31/24";
    EXPECT_STREQ(QVP02DateToDate(0, date, 2), "24/12/31");
    char invalid[9] = "13/31/24";
    EXPECT_STREQ(QVP02DateToDate(0, invalid, 2), "13/31/24");
    char unknownTarget[9] = "12/31/24";
    EXPECT_STREQ(QVP02DateToDate(0, unknownTarget, 7), "12/31/24");
    char early[9] = "00:05:07";
    EXPECT_STREQ(QVP02TimeToTime(0, early, 1), "12:05 AM");
    char afternoon[9] = "13:00:00";
    EXPECT_STREQ(QVP02TimeToTime(0, afternoon, 1), "01:00 PM");
    char back[9] = "01:00 PM";
    EXPECT_STREQ(QVP02TimeToTime(1, back, 0), "13:00:00");
    char out[9];
    EXPECT_EQ(GetFormattedDate(static_cast<time_t>(-1), out), 0);
    EXPECT_STREQ(out, "--/--/--");
    EXPECT_EQ(GetFormattedTime(static_cast<time_t>(-1), out), 0);
    EXPECT_STREQ(out, "--:--:--");
}

TEST(FieldUtilities, DirectoryAndDiskFigures)
{
    qvtest::SandboxRoot root;
    qvtest::write_file(root.at("/mnt/ramdisk/a"), std::string(100, 'a'));
    qvtest::write_file(root.at("/mnt/ramdisk/b"), std::string(23, 'b'));
    EXPECT_EQ(GetDirectorySize("/mnt/ramdisk"), 123);
    EXPECT_EQ(GetDirectorySize("/no/such/folder"), 0);
    DiskStatistics fs{};
    ASSERT_EQ(GetDiskStatistics(&fs), 0);
    EXPECT_GT(fs.driveSize, 0u);
    EXPECT_LE(fs.usePercent, 100);
}

// A folder's size counts the files directly in it, as large as they are (a
// log folder may pass 2 GiB and even 4 GiB), a link by what it names, and
// neither a sub-folder nor what it holds.
TEST(FieldUtilities, ADirectorySizeIsTheSixtyFourBitSumOfItsFiles)
{
    qvtest::SandboxRoot root;
    const std::string folder = root.at("/root/Trans_Log");
    std::filesystem::create_directories(folder + "/old");
    // Sparse files: their sizes without their blocks.
    qvtest::write_file(folder + "/a.log", "");
    std::filesystem::resize_file(folder + "/a.log", 3ull << 30);
    qvtest::write_file(folder + "/b.log", "");
    std::filesystem::resize_file(folder + "/b.log", (2ull << 30) + 5);
    qvtest::write_file(folder + "/old/c.log", std::string(1000, 'c'));
    qvtest::write_file(root.at("/root/other.log"), std::string(7, 'o'));
    std::filesystem::create_symlink("../other.log", folder + "/link.log");
    std::filesystem::create_directory_symlink("old", folder + "/old-link");
    EXPECT_EQ(GetDirectorySize("/root/Trans_Log"), int64_t(5ull << 30) + 5 + 7);
    EXPECT_EQ(GetDirectorySize("/root/Trans_Log/old"), 1000);
    EXPECT_EQ(GetDirectorySize(nullptr), 0);
}

// The drive figures from a file system's counts: whole KiB of each byte
// count whatever the fragment size (512-byte fragments once counted as 0),
// and the used share of the usable space, rounded.
TEST(FieldUtilities, DiskFiguresComeFromByteCounts)
{
    struct Case {
        uint64_t fragment, blocks, free, available;
        uint32_t size, availableKiB, used;
        uint8_t percent;
    };
    const Case cases[] = {
        {4096, 1000, 400, 300, 4000, 1200, 2400, 67},
        {512, 1000, 400, 300, 500, 150, 300, 67},
        {512, 3, 1, 1, 1, 0, 1, 100},  // 1536 bytes, 1024 used: whole KiB only
        {1024, 100, 100, 100, 100, 100, 0, 0},
        {4096, 0, 0, 0, 0, 0, 0, 0},  // nothing usable: 0 %
        {2048, 199, 0, 0, 398, 0, 398, 100},
        {4096, 2000, 1000, 1000, 8000, 4000, 4000, 50},
        // Past 4 TiB a figure stays at the largest a KiB count holds.
        {4096, 2ull << 30, 1ull << 30, 1ull << 30, UINT32_MAX, UINT32_MAX, UINT32_MAX, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fragment) + " x " + std::to_string(c.blocks));
        const DiskStatistics fs = DiskStatisticsOf(c.fragment, c.blocks, c.free, c.available);
        EXPECT_EQ(fs.driveSize, c.size);
        EXPECT_EQ(fs.available, c.availableKiB);
        EXPECT_EQ(fs.used, c.used);
        EXPECT_EQ(int(fs.usePercent), int(c.percent));
    }
}

TEST(FieldUtilities, BrandingAndFactoryCode)
{
    qvtest::SandboxRoot root;  // the query raises the watchdog credit
    setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH")).c_str(), 1);
    // The sandbox's package manager knows no branding package; the text
    // keeps its fixed characters.
    char brand[17];
    std::memset(brand, 'x', sizeof brand);
    GetBrandingInformation(brand);
    EXPECT_EQ(std::strlen(brand), 15u);
    EXPECT_EQ(brand[6], ' ');
    EXPECT_EQ(brand[7], 'v');
    EXPECT_NE(qvtest::read_file(root.at("/var/log/fakebin.log")).find("apt search kh7000"), std::string::npos);

    // With the package listed, its name and version digits make the text.
    std::filesystem::create_directories(root.at("/var/lib/fakebin"));
    qvtest::write_file(root.at("/var/lib/fakebin/apt-packages"), "kh7000/now 1.19.00 armhf [installed,local]\n");
    GetBrandingInformation(brand);
    EXPECT_STREQ(brand, "KH7000 v1.19   ");

    char code[16];
    TodaysPassword(code);
    EXPECT_GE(std::strlen(code), 1u);
    EXPECT_LE(std::strlen(code), 10u);
    EXPECT_EQ(std::strspn(code, "0123456789"), std::strlen(code));
}
