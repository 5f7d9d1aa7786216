// The GUI bridge's field text natives and the field-layer utilities.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gui/bridge/field_text_natives.h"
#include "fields/access/field_utilities.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/support/sandbox_root.h"

namespace {

std::string Raw(uint8_t kind, uint16_t field, const void* raw, uint16_t textLen = 64)
{
    char text[65];
    std::memset(text, 'x', sizeof text);
    GetRawQVRField(kind, field, raw, text, textLen);
    return text;
}

} // namespace

using FieldText = ClearedRecords;

TEST_F(FieldText, RawValuesToTexts)
{
    const double rate = 2.5678;  // field 363 is a real with two decimals
    EXPECT_EQ(Raw(RawValueCurrent, 363, &rate), "2.57");
    EXPECT_EQ(Raw(RawValueMaximum, 363, &rate), "2.56");
    const double limit = 0.29;  // a limit is cut, not pulled below itself
    EXPECT_EQ(Raw(RawValueMaximum, 363, &limit), "0.29");
    const double base = 15.6;  // the base temperature is shown whole
    EXPECT_EQ(Raw(RawValueCurrent, 59, &base), "16");
    const uint8_t index = 7;
    EXPECT_EQ(Raw(RawValueCurrent, 32722, &index), "7");
    EXPECT_EQ(Raw(RawValueCurrent, 131, &index), std::string(64, '~'));
    const int32_t zero = 0;
    EXPECT_EQ(Raw(RawValueCurrent, 32762, &zero), "0");
    const uint16_t maxLength = 5;  // field 1's maximum: a character count
    EXPECT_EQ(Raw(RawValueMaximum, 1, &maxLength), "5");
    const uint16_t none = 65535;
    EXPECT_EQ(Raw(RawValueCurrent, 32748, &none), "65535");
    const char shortText[4] = "abc";  // stops at the stored terminator
    EXPECT_EQ(Raw(RawValueCurrent, 304, shortText), "abc");
    EXPECT_EQ(Raw(RawValueCurrent, 5000, &index), "");
}

TEST_F(FieldText, NativesReadAndWriteFieldsAsText)
{
    char text[65];
    ASSERT_EQ(EWSetQVRFieldValue(32756, "42"), 0);
    ASSERT_EQ(EWGetQVRFieldValue(32756, text, 64), 0);
    EXPECT_STREQ(text, "42");
    EXPECT_EQ(EWSetQVRFieldValue(32756, "4.2"), 113);
    EXPECT_EQ(EWSetQVRFieldValue(32756, "420"), 113);  // the setter's range
    ASSERT_EQ(EWGetTypeQVRFieldValue(RawValueDefault, 32756, text, 64), 0);
    EXPECT_STREQ(text, "95");
    ASSERT_EQ(EWGetTypeQVRFieldValue(RawValueMaximum, 32756, text, 64), 0);
    EXPECT_STREQ(text, "100");
    EXPECT_EQ(EWGetTypeQVRFieldValue(RawValueCurrent, 32756, text, 64), 208);
    EXPECT_EQ(EWGetTypeQVRFieldValue(9, 32756, text, 64), 208);
    int8_t security = 0;
    uint8_t byte = 0;
    EXPECT_EQ(EWGetFieldSecurity(32756, &security), 0);
    EXPECT_EQ(security, 8);
    EXPECT_EQ(EWGetFieldType(445, &byte), 33);
    EXPECT_EQ(EWGetFieldSize(32662, &byte), 0);
    EXPECT_EQ(byte, 16);
}

TEST_F(FieldText, TextsToRawValues)
{
    FieldStorage storage{};
    EXPECT_EQ(ValidateQVRField(25, "12.5", &storage), 113);
    EXPECT_EQ(ValidateQVRField(25, "-12", &storage), 0);
    EXPECT_EQ(storage._sInteger, -12);
    EXPECT_EQ(storage.type, 1);
    EXPECT_EQ(ValidateQVRField(32722, "2", &storage), 0);
    EXPECT_EQ(storage._List, 2);
    EXPECT_EQ(storage.type, 100);
    EXPECT_EQ(ValidateQVRField(363, "0.125", &storage), 113);  // three decimals for a two-decimal field
    EXPECT_EQ(ValidateQVRField(363, "0.12", &storage), 0);
    EXPECT_EQ(ValidateQVRField(59, "15.5", &storage), 0);  // shown whole, entered with its decimals
    EXPECT_EQ(ValidateQVRField(32748, "65535", &storage), 0);
    EXPECT_EQ(storage._uInteger, 65535);
    EXPECT_EQ(ValidateQVRField(131, "1", &storage), 113);
    EXPECT_EQ(ValidateQVRField(25, "1", nullptr), 208);
    EXPECT_EQ(ConvertDateAndTime("0"), 0);
    EXPECT_EQ(ConvertDateAndTime(" "), 0);
}

TEST_F(FieldText, KFactorChecksNeedTheDecimalDigits)
{
    // The decimal digits are read through field 39; without them the check
    // passes the read's code on and the pulse-output check has nothing to
    // object to.
    EXPECT_EQ(EWCheckQVRFieldValue(47, "150"), 118);
    EXPECT_EQ(EWCheckOutputFrequencyKFactor(119, "10"), 0);
    EXPECT_FALSE(EWHasQVPFieldChanged());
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
