// The GUI bridge's field text natives: fields read and written as the
// screens' texts, over the field layer's conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "tests/fields/access/log_capture.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/fields/field_neighbour_fakes.h"

namespace {

std::string Raw(uint8_t kind, uint16_t field, const void* raw, uint16_t textLen = 64)
{
    char text[65];
    std::memset(text, 'x', sizeof text);
    GetRawQVRField(kind, field, raw, text, textLen);
    return text;
}

}  // namespace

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
    EXPECT_EQ(Raw(RawValueCurrent, QVRF_FileFormatCompTran, &index), "7");
    EXPECT_EQ(Raw(RawValueCurrent, 131, &index), std::string(64, '~'));
    const int32_t zero = 0;
    EXPECT_EQ(Raw(RawValueCurrent, QVRF_LogStartTime, &zero), "0");
    const uint16_t maxLength = 5;  // field 1's maximum: a character count
    EXPECT_EQ(Raw(RawValueMaximum, 1, &maxLength), "5");
    const uint16_t none = 65535;
    EXPECT_EQ(Raw(RawValueCurrent, QVRF_ProfileHomeField, &none), "65535");
    const char shortText[4] = "abc";  // stops at the stored terminator
    EXPECT_EQ(Raw(RawValueCurrent, 304, shortText), "abc");
    EXPECT_EQ(Raw(RawValueCurrent, 5000, &index), "");
}

TEST_F(FieldText, NativesReadAndWriteFieldsAsText)
{
    char text[65];
    ASSERT_EQ(EWSetQVRFieldValue(QVRF_DayBrightness, "42"), 0);
    ASSERT_EQ(EWGetQVRFieldValue(QVRF_DayBrightness, text, 64), 0);
    EXPECT_STREQ(text, "42");
    EXPECT_EQ(EWSetQVRFieldValue(QVRF_DayBrightness, "4.2"), 113);
    EXPECT_EQ(EWSetQVRFieldValue(QVRF_DayBrightness, "420"), 113);  // the setter's range
    ASSERT_EQ(EWGetTypeQVRFieldValue(RawValueDefault, QVRF_DayBrightness, text, 64), 0);
    EXPECT_STREQ(text, "95");
    ASSERT_EQ(EWGetTypeQVRFieldValue(RawValueMaximum, QVRF_DayBrightness, text, 64), 0);
    EXPECT_STREQ(text, "100");
    EXPECT_EQ(EWGetTypeQVRFieldValue(RawValueCurrent, QVRF_DayBrightness, text, 64), 208);
    EXPECT_EQ(EWGetTypeQVRFieldValue(9, QVRF_DayBrightness, text, 64), 208);
    int8_t security = 0;
    uint8_t byte = 0;
    EXPECT_EQ(EWGetFieldSecurity(QVRF_DayBrightness, &security), 0);
    EXPECT_EQ(security, 8);
    EXPECT_EQ(EWGetFieldType(445, &byte), 33);
    EXPECT_EQ(EWGetFieldSize(QVRF_EthernetIPAddress, &byte), 0);
    EXPECT_EQ(byte, 16);
}

TEST_F(FieldText, TextsToRawValues)
{
    FieldStorage storage{};
    EXPECT_EQ(ValidateQVRField(25, "12.5", &storage), 113);
    EXPECT_EQ(ValidateQVRField(25, "-12", &storage), 0);
    EXPECT_EQ(storage._sInteger, -12);
    EXPECT_EQ(storage.type, 1);
    EXPECT_EQ(ValidateQVRField(QVRF_FileFormatCompTran, "2", &storage), 0);
    EXPECT_EQ(storage._List, 2);
    EXPECT_EQ(storage.type, 100);
    EXPECT_EQ(ValidateQVRField(363, "0.125", &storage), 113);  // three decimals for a two-decimal field
    EXPECT_EQ(ValidateQVRField(363, "0.12", &storage), 0);
    EXPECT_EQ(ValidateQVRField(59, "15.5", &storage), 0);  // shown whole, entered with its decimals
    EXPECT_EQ(ValidateQVRField(QVRF_ProfileHomeField, "65535", &storage), 0);
    EXPECT_EQ(storage._uInteger, 65535);
    EXPECT_EQ(ValidateQVRField(131, "1", &storage), 113);
    EXPECT_EQ(ValidateQVRField(25, "1", nullptr), 208);
    EXPECT_EQ(ConvertDateAndTime("0"), 0);
    EXPECT_EQ(ConvertDateAndTime(" "), 0);
}

TEST_F(FieldText, KFactorChecksNeedTheDecimalDigits)
{
    // The decimal digits are read through field 39 (1 by default): a
    // k-factor below two units of the register's resolution is refused, and
    // then the pulse output may not be set either.
    EXPECT_EQ(EWCheckQVRFieldValue(47, "150"), 0);
    EXPECT_EQ(EWCheckOutputFrequencyKFactor(119, "10"), 0);
    EXPECT_EQ(EWCheckQVRFieldValue(47, "15"), 113);
    EXPECT_EQ(EWCheckOutputFrequencyKFactor(119, "10"), 113);
    EXPECT_EQ(EWCheckOutputFrequencyKFactor(119, "0"), 0);
    EXPECT_FALSE(EWHasQVPFieldChanged());
}

TEST_F(FieldText, TheSealGuardsLegallyRelevantClasses)
{
    // Sealed (level 1, with an open delivery's bit or without): the K-factor
    // (class 3) is refused with 35 and keeps its value; a class-1 field is
    // written as ever.
    const auto auditBefore = logcapture::AuditLines().size();
    char before[65];
    ASSERT_EQ(EWGetQVRFieldValue(QVRF_kFactor, before, 64), 0);
    for (int8_t level : {int8_t(1), int8_t(0x81), int8_t(2)}) {
        FakeSecurityLevel = level;
        EXPECT_EQ(EWSetQVRFieldValue(QVRF_kFactor, "1234"), 35) << int(level);
    }
    char after[65];
    ASSERT_EQ(EWGetQVRFieldValue(QVRF_kFactor, after, 64), 0);
    EXPECT_STREQ(after, before);
    EXPECT_EQ(logcapture::AuditLines().size(), auditBefore);
    EXPECT_EQ(EWSetQVRFieldValue(QVRF_DayBrightness, "42"), 0);
    // Unsealed: written and audited.
    FakeSecurityLevel = 3;
    ASSERT_EQ(EWSetQVRFieldValue(QVRF_kFactor, "1234"), 0);
    ASSERT_EQ(EWGetQVRFieldValue(QVRF_kFactor, after, 64), 0);
    EXPECT_EQ(std::string(after).rfind("1234", 0), 0u) << after;
    const auto audit = logcapture::AuditLines();
    ASSERT_EQ(audit.size(), auditBefore + 1);
    EXPECT_NE(audit.back().find("1234"), std::string::npos) << audit.back();
    // An open delivery's bit does not lower an unsealed register's level.
    FakeSecurityLevel = int8_t(0x83);
    EXPECT_EQ(EWSetQVRFieldValue(QVRF_kFactor, "1235"), 0);
}
