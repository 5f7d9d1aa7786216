// Date, time and number text checks, one table of cases per rule. Every text
// is handed over in a buffer of its exact size, so a read past the
// terminator shows in the sanitizer build.
#include "foundation/util/text_validators.h"

#include "tests/foundation/util/exact_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the date table. Rows for refused texts leave out the last three fields, which
// aggregate initialization sets to zero; the loop reads them only when valid is 1. The result of
// IsDate is compared with valid directly, so it has to be exactly 1 or 0.
struct DateCase {
    int format;
    const char* text;
    int valid;
    uint16_t year;
    uint8_t month;
    uint8_t day;
};

// Builds the trace text that names the failing row. A null text is swapped for a printable word,
// because appending a null pointer to a std::string is undefined behaviour.
std::string Label(int format, const char* text)
{
    return "format " + std::to_string(format) + " text \"" + (text ? text : "(null)") + "\"";
}

TEST(util_IsDate, Table)
{
    // Two-digit years land in 2000-2099, so "99" means 2099, and four-digit years below 2000 are
    // refused. Spaces around the date are accepted but a tab is not. "2024/1/31 " has ten
    // characters, just like a full YYYY/MM/DD text, so a check of the raw length alone would let
    // it through.
    const DateCase cases[] = {
        // Format 0, MM/DD/YY.
        {0, "02/29/24", 1, 2024, 2, 29},
        {0, "02/29/23", 0},
        {0, "02/28/23", 1, 2023, 2, 28},
        {0, "13/01/24", 0},
        {0, "00/01/24", 0},
        {0, "01/00/24", 0},
        {0, "01/32/24", 0},
        {0, "04/31/24", 0},
        {0, "04/30/24", 1, 2024, 4, 30},
        {0, "  12/31/99  ", 1, 2099, 12, 31},
        {0, "12/31/00", 1, 2000, 12, 31},
        {0, "1/2/24", 0},
        {0, "01/02/2", 0},
        {0, "01/02/245", 0},
        {0, "01/02/24x", 0},
        {0, "01/02/24 x", 0},
        {0, "01-02-24", 0},
        {0, "0a/02/24", 0},
        {0, "+1/02/24", 0},
        {0, " ", 0},
        {0, "", 0},
        {0, "\t01/02/24", 0},
        // Format 1, DD/MM/YY, and 2, YY/MM/DD.
        {1, "31/12/24", 1, 2024, 12, 31},
        {1, "12/31/24", 0},
        {1, "29/02/24", 1, 2024, 2, 29},
        {2, "24/02/29", 1, 2024, 2, 29},
        {2, "23/02/29", 0},
        {2, "99/12/31", 1, 2099, 12, 31},
        // Four-digit years.
        {3, "12/31/1999", 0},
        {3, "01/01/2000", 1, 2000, 1, 1},
        {3, "02/29/2000", 1, 2000, 2, 29},
        {3, "02/29/2100", 0},  // not a leap year: divisible by 100, not by 400
        {3, "02/29/2400", 1, 2400, 2, 29},
        {3, "12/31/24", 0},
        {4, "31/12/2024", 1, 2024, 12, 31},
        {4, "31/11/2024", 0},
        {5, "2024/12/31", 1, 2024, 12, 31},
        {5, "9999/12/31", 1, 9999, 12, 31},
        {5, "1999/12/31", 0},
        {5, "2024/12/3", 0},
        {5, "2024/1/31 ", 0},
        {5, "2024/12/31       ", 1, 2024, 12, 31},
        // Formats beyond 0-5.
        {6, "2024/12/31", 0},
        {-1, "12/31/24", 0},
        {255, "12/31/24", 0},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(Label(c.format, c.text));
        const ExactText text(c.text);
        // The starting value 1, 2, 3 is one that no valid row expects, since their years start at
        // 2000. A store made before the text is refused therefore shows up below.
        Date date{1, 2, 3};
        // A wrong result ends the whole test here, because the checks below pick their branch from
        // c.valid and would only add misleading failures.
        ASSERT_EQ(IsDate(c.format, text.get(), &date), c.valid);
        if (c.valid) {
            EXPECT_EQ(date.year, c.year);
            EXPECT_EQ(date.month, c.month);
            EXPECT_EQ(date.day, c.day);
        } else {
            // An invalid text leaves the output alone.
            EXPECT_EQ(date.year, 1);
            EXPECT_EQ(date.month, 2);
            EXPECT_EQ(date.day, 3);
        }
        // The output argument may be left out, and the verdict must not depend on whether it is
        // given.
        EXPECT_EQ(IsDate(c.format, text.get()), c.valid) << "without an output";
    }
}

TEST(util_IsDate, NullTextIsInvalid)
{
    Date date{};
    // Runs through the six supported formats, so that the 0 must come from the null text and not
    // from an unsupported format.
    for (int format = 0; format <= 5; ++format)
        EXPECT_EQ(IsDate(format, nullptr, &date), 0) << "format " << format;
}

// One row of the time table. The hour is the expected 24-hour value even for AM/PM texts, so
// "01:15 PM" is listed with 13. Refused rows leave the last three fields at zero, unread.
struct TimeCase {
    int format;
    const char* text;
    int valid;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

TEST(util_IsTime, Table)
{
    // In format 1 the hour runs from 01 to 12: 12 AM becomes 0, 12 PM stays 12, and other PM hours
    // gain 12, so 11:59 PM gives 23:59. The seconds are then 0. "01:15AM " is as long as "01:15
    // AM" but lacks the inner space, and "07:08 AM" is as long as HH:MM:SS, so length alone cannot
    // decide either.
    const TimeCase cases[] = {
        // Format 0, HH:MM:SS.
        {0, "23:59:59", 1, 23, 59, 59},
        {0, "00:00:00", 1, 0, 0, 0},
        {0, "24:00:00", 0},
        {0, "23:60:00", 0},
        {0, "23:00:60", 0},
        {0, "  07:08:09  ", 1, 7, 8, 9},
        {0, "7:08:09", 0},
        {0, "07:08:9", 0},
        {0, "07:08:090", 0},
        {0, "07-08-09", 0},
        {0, "07:08 AM", 0},
        {0, "", 0},
        {0, "        ", 0},
        // Format 1, HH:MM AM/PM.
        {1, "12:30 am", 1, 0, 30, 0},
        {1, "12:30 AM", 1, 0, 30, 0},
        {1, "12:30 PM", 1, 12, 30, 0},
        {1, "12:30 pm", 1, 12, 30, 0},
        {1, "01:15 PM", 1, 13, 15, 0},
        {1, "01:15 aM", 1, 1, 15, 0},
        {1, "11:59 PM", 1, 23, 59, 0},
        {1, "00:30 AM", 0},
        {1, "13:00 PM", 0},
        {1, "01:60 PM", 0},
        {1, "01:15 XM", 0},
        {1, "01:15 A", 0},
        {1, "01:15AM ", 0},
        {1, "01:15:00", 0},  // a 24-hour text is not an AM/PM time
        {1, " 01:15 PM ", 1, 13, 15, 0},
        {1, "01:15 PMX", 0},
        // Formats beyond 0-1.
        {2, "23:59:59", 0},
        {-1, "23:59:59", 0},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(Label(c.format, c.text));
        const ExactText text(c.text);
        // All three values lie outside the range of a time of day and differ from each other, so
        // any field written for a refused text is noticed.
        Time time{99, 98, 97};
        ASSERT_EQ(IsTime(c.format, text.get(), &time), c.valid);
        if (c.valid) {
            EXPECT_EQ(time.hour, c.hour);
            EXPECT_EQ(time.minute, c.minute);
            EXPECT_EQ(time.second, c.second);
        } else {
            EXPECT_EQ(time.hour, 99);
            EXPECT_EQ(time.minute, 98);
            EXPECT_EQ(time.second, 97);
        }
        EXPECT_EQ(IsTime(c.format, text.get()), c.valid) << "without an output";
    }
}

TEST(util_IsTime, LeavesTheCallersTextAlone)
{
    // The text has outer spaces and lower-case letters, so trimming or upper-casing it in place
    // would alter it. A writable array is used, so such a change would show as a difference from
    // the copy taken beforehand.
    char text[] = "  12:30 am  ";
    const std::string before = text;
    Time time{};
    ASSERT_EQ(IsTime(1, text, &time), 1);
    EXPECT_EQ(std::string(text), before);
}

TEST(util_IsTime, NullTextIsInvalid)
{
    Time time{};
    EXPECT_EQ(IsTime(0, nullptr, &time), 0);
    EXPECT_EQ(IsTime(1, nullptr, &time), 0);
}

// One text with the expected result of both number checks. In the table each text accepted as an
// integer is accepted as floating point too, but not the other way round.
struct NumberCase {
    const char* text;
    int integer;
    int floating;
};

TEST(util_IsNumber, IntegerAndFloatingPointTable)
{
    // These checks look at form, not range: thirty digits still count as an integer. A
    // floating-point text needs at least one digit on either side of the point, so "1." and ".5"
    // pass and "." fails. One sign may stand directly before the number. Exponents and hexadecimal
    // are refused, and only spaces are trimmed, not tabs or newlines.
    const NumberCase cases[] = {
        {"0", 1, 1},
        {"123", 1, 1},
        {"  -123  ", 1, 1},
        {"+7", 1, 1},
        {"000000000000000000000000000001", 1, 1},
        {"123456789012345678901234567890", 1, 1},
        {"1.5", 0, 1},
        {" -1.5 ", 0, 1},
        {"1.", 0, 1},
        {".5", 0, 1},
        {"-.5", 0, 1},
        {".", 0, 0},
        {"-", 0, 0},
        {"+", 0, 0},
        {"", 0, 0},
        {"   ", 0, 0},
        {"1.2.3", 0, 0},
        {"1 2", 0, 0},
        {"- 1", 0, 0},
        {"+-1", 0, 0},
        {"--1", 0, 0},
        {"1-", 0, 0},
        {"12a", 0, 0},
        {"1e5", 0, 0},
        {"0x10", 0, 0},
        {"\t1", 0, 0},
        {"1\n", 0, 0},
    };
    for (const NumberCase& c : cases) {
        // The text is appended without a null guard, so no row may hold a null pointer; null is
        // checked after the loop instead.
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const ExactText text(c.text);
        EXPECT_EQ(IsInteger(text.get()), c.integer);
        EXPECT_EQ(IsFloatingPoint(text.get()), c.floating);
    }
    EXPECT_EQ(IsInteger(nullptr), 0);
    EXPECT_EQ(IsFloatingPoint(nullptr), 0);
}

using IntegerCheck = int (*)(const char*);

// Pairs a check with a text, so one loop can drive all the integer types through a function
// pointer. The name is carried along for the trace, since a pointer cannot say which function it
// is.
struct IntegerCase {
    const char* name;
    IntegerCheck check;
    const char* text;
    int valid;
};

TEST(util_IsIntegerType, Table)
{
    // The 8- and 16-bit checks limit the number of digits, leading zeros included: "001" passes
    // Isint8 and "0001" does not. The 32- and 64-bit checks skip leading zeros first. Unsigned
    // types refuse a minus sign even on "-0". "9999999999" has as many digits as the int32
    // maximum, and wrapped to 32 bits it would be 1410065407, which looks valid, so the overflow
    // has to be detected.
    const IntegerCase cases[] = {
        {"Isint8", Isint8, "-128", 1},
        {"Isint8", Isint8, "127", 1},
        {"Isint8", Isint8, "128", 0},
        {"Isint8", Isint8, "-129", 0},
        {"Isint8", Isint8, "0001", 0},  // four digits, leading zeros count
        {"Isint8", Isint8, "001", 1},
        {"Isint8", Isint8, " +12 ", 1},
        {"Isint8", Isint8, "-0", 1},
        {"Isint8", Isint8, "1.0", 0},
        {"Isint8", Isint8, "", 0},
        {"Isint8", Isint8, "-", 0},
        {"Isuint8", Isuint8, "255", 1},
        {"Isuint8", Isuint8, "256", 0},
        {"Isuint8", Isuint8, "0", 1},
        {"Isuint8", Isuint8, "-0", 0},
        {"Isuint8", Isuint8, "  -1", 0},
        {"Isuint8", Isuint8, "+255", 1},
        {"Isuint8", Isuint8, "0255", 0},
        {"Isint16", Isint16, "-32768", 1},
        {"Isint16", Isint16, "32767", 1},
        {"Isint16", Isint16, "32768", 0},
        {"Isint16", Isint16, "-32769", 0},
        {"Isint16", Isint16, "000001", 0},
        {"Isint16", Isint16, "99999", 0},
        {"Isuint16", Isuint16, "65535", 1},
        {"Isuint16", Isuint16, "65536", 0},
        {"Isuint16", Isuint16, "-1", 0},
        {"Isuint16", Isuint16, "99999", 0},
        {"Isint32", Isint32, "-2147483648", 1},
        {"Isint32", Isint32, "2147483647", 1},
        {"Isint32", Isint32, "0002147483647", 1},  // leading zeros are not counted
        {"Isint32", Isint32, "2147483648", 0},
        {"Isint32", Isint32, "-2147483649", 0},
        {"Isint32", Isint32, "-0000000000000000000000002147483648", 1},
        {"Isint32", Isint32, "123456789012345678901234567890", 0},
        {"Isint32", Isint32, "9999999999", 0},
        {"Isint32", Isint32, "999999999", 1},
        {"Isint32", Isint32, "0", 1},
        {"Isint32", Isint32, "000", 1},
        {"Isint32", Isint32, "-0", 1},
        {"Isint32", Isint32, " 1 2", 0},
        {"Isint32", Isint32, "", 0},
        {"Isuint32", Isuint32, "4294967295", 1},
        {"Isuint32", Isuint32, "4294967296", 0},
        {"Isuint32", Isuint32, "-1", 0},
        {"Isuint32", Isuint32, "-0", 0},
        {"Isuint32", Isuint32, "+4294967295", 1},
        {"Isint64", Isint64, "9223372036854775807", 1},
        {"Isint64", Isint64, "9223372036854775808", 0},
        {"Isint64", Isint64, "-9223372036854775808", 1},
        {"Isint64", Isint64, "-9223372036854775809", 0},
        {"Isint64", Isint64, "123456789012345678901234567890", 0},
        {"Isuint64", Isuint64, "18446744073709551615", 1},
        {"Isuint64", Isuint64, "18446744073709551616", 0},
        {"Isuint64", Isuint64, "  00018446744073709551615  ", 1},
        {"Isuint64", Isuint64, "-1", 0},
        {"Isuint64", Isuint64, "123456789012345678901234567890", 0},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(\"" + c.text + "\")");
        const ExactText text(c.text);
        EXPECT_EQ(c.check(text.get()), c.valid);
    }
}

TEST(util_IsIntegerType, AliasesAgreeWithTheirTypesAndRefuseNull)
{
    // Each alias is compared with the check for its type rather than with fixed results; the table
    // test above is what pins those checks themselves.
    const struct {
        const char* name;
        IntegerCheck alias;
        IntegerCheck check;
    } pairs[] = {
        {"IsUByte", IsUByte, Isuint8}, {"IsSShort", IsSShort, Isint16}, {"IsUShort", IsUShort, Isuint16},
        {"IsSLong", IsSLong, Isint32}, {"IsULong", IsULong, Isuint32},
    };
    // The texts lie on or next to the type limits, so an alias tied to the wrong type disagrees
    // somewhere: "65535" passes Isuint16 but fails Isint16, and "-1" separates signed from
    // unsigned.
    const char* texts[] = {"0",           "-1",         "255",        "256",        "-32768", "32767", "65535", "65536",
                           "-2147483648", "2147483647", "4294967295", "4294967296", "0001",   "x",     ""};
    for (const auto& pair : pairs) {
        for (const char* t : texts) {
            SCOPED_TRACE(std::string(pair.name) + "(\"" + t + "\")");
            EXPECT_EQ(pair.alias(t), pair.check(t));
        }
        // Null is tried outside the inner loop, because the trace there builds a string from the
        // text.
        EXPECT_EQ(pair.alias(nullptr), 0) << pair.name;
    }
    for (IntegerCheck check : {Isint8, Isuint8, Isint16, Isuint16, Isint32, Isuint32, Isint64, Isuint64})
        EXPECT_EQ(check(nullptr), 0);
}

}  // namespace
