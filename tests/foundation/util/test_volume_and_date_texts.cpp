// Volume, date and time texts, one table of cases per conversion. Texts are
// handed over in buffers of their exact size and output buffers are
// exact-size heap blocks, so the sanitizer build catches any access outside
// them.
#include "foundation/util/volume_and_date_texts.h"
#include "tests/foundation/util/exact_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Put into the output before a call. No row expects it as a converted volume, so finding it
// afterwards means that nothing was stored.
constexpr QVRvolume kUntouched = 12345678;

TEST(util_Qvp02IsDate, Table)
{
    // Refused rows omit the year, month and day, which are then zero and unread. The two-digit
    // year "00" means 2000 and "99" means 2099, while a four-digit 1999 is below the accepted
    // range.
    const struct {
        int format;
        const char* text;
        int valid;
        uint16_t year;
        uint8_t month, day;
    } cases[] = {
        {0, "02/29/24", 1, 2024, 2, 29},
        {0, "02/29/23", 0},
        {0, "13/01/24", 0},
        {0, "00/10/24", 0},
        {0, "  12/31/99  ", 1, 2099, 12, 31},
        {0, "12/31/99x", 0},
        {0, "1/2/24", 0},
        {0, "01-02-24", 0},
        {0, "", 0},
        {1, "31/12/24", 1, 2024, 12, 31},
        {1, "12/31/24", 0},
        {1, "31/04/24", 0},
        {2, "24/02/29", 1, 2024, 2, 29},
        {2, "23/02/29", 0},
        {2, "00/01/01", 1, 2000, 1, 1},
        {3, "12/31/1999", 0},
        {3, "02/29/2000", 1, 2000, 2, 29},
        {3, "12/31/99", 0},
        {4, "30/04/2024", 1, 2024, 4, 30},
        {4, "00/04/2024", 0},
        // Leap years are the calendar's: 2100 is none, 2400 is one.
        {4, "29/02/2100", 0},
        {4, "29/02/2400", 1, 2400, 2, 29},
        {5, "2024/12/31", 1, 2024, 12, 31},
        {5, "2024/12/31 ", 1, 2024, 12, 31},
        {5, "9999/12/31", 1, 9999, 12, 31},
        {5, "2024/1/15", 0},
        {5, "2024/01/32", 0},
        {-1, "02/29/24", 0},
        {6, "02/29/24", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " text \"" + c.text + "\"");
        const ExactText text(c.text);
        // Accepted dates start at year 2000, so a year still at 1 after the call shows that it was
        // not written.
        QVRDate date{1, 2, 3};
        ASSERT_EQ(QVP02IsDate(c.format, text.get(), &date), c.valid);
        EXPECT_EQ(QVP02IsDate(c.format, text.get()), c.valid);
        if (c.valid) {
            EXPECT_EQ(date.year, c.year);
            EXPECT_EQ(date.month, c.month);
            EXPECT_EQ(date.day, c.day);
        } else {
            EXPECT_EQ(date.year, 1) << "nothing is stored";
        }
        EXPECT_STREQ(text.get(), c.text) << "the caller's text is not changed";
    }
    EXPECT_EQ(QVP02IsDate(0, nullptr), 0);
}

// Every day number 0-32 of every month in every format, against the C
// library's calendar: years 2000-2099 for the two-digit formats, 2000-2399
// (a whole cycle of leap years) for the four-digit ones.
TEST(util_Qvp02IsDate, EveryDayAgreesWithTheCalendar)
{
    // The loops only count mismatches and keep the first one as text. An expectation inside them
    // could print hundreds of thousands of failures for a single broken rule.
    int checked = 0;
    int wrong = 0;
    std::string first;
    for (int year = 2000; year <= 2399; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // Day 0 and day 32 lie outside every month, so both ends of the range are tested, as
            // well as days 29 to 31 in the shorter months.
            for (int day = 0; day <= 32; ++day) {
                std::tm noon{};
                // std::tm counts years from 1900 and months from 0, hence the two subtractions.
                noon.tm_year = year - 1900;
                noon.tm_mon = month - 1;
                noon.tm_mday = day;
                noon.tm_hour = 12;
                // timegm normalizes a day that does not exist: 31 April becomes 1 May, and day 0
                // of March becomes the last day of February. Reading the result back therefore
                // tells whether the day was real. Both calls work in UTC, so the local time zone
                // cannot shift the date.
                const std::time_t t = timegm(&noon);
                std::tm back{};
                gmtime_r(&t, &back);
                // A day outside the month is moved into a neighbouring one.
                const int real = back.tm_mon == month - 1 && back.tm_mday == day ? 1 : 0;
                const int yy = year - 2000;
                // The index of a text is its format number, so the order of the six lines below
                // must follow the formats.
                char texts[6][24];
                std::snprintf(texts[0], sizeof texts[0], "%02d/%02d/%02d", month, day, yy);
                std::snprintf(texts[1], sizeof texts[1], "%02d/%02d/%02d", day, month, yy);
                std::snprintf(texts[2], sizeof texts[2], "%02d/%02d/%02d", yy, month, day);
                std::snprintf(texts[3], sizeof texts[3], "%02d/%02d/%04d", month, day, year);
                std::snprintf(texts[4], sizeof texts[4], "%02d/%02d/%04d", day, month, year);
                std::snprintf(texts[5], sizeof texts[5], "%04d/%02d/%02d", year, month, day);
                // From 2100 on, yy has three digits and no longer fits a two-digit format, so only
                // formats 3 to 5 are run for those years.
                for (int format = year < 2100 ? 0 : 3; format < 6; ++format) {
                    QVRDate date{1, 2, 3};
                    const int valid = QVP02IsDate(format, texts[format], &date);
                    // A real day must come back with all three fields right; for any other day the
                    // year must still hold its starting 1.
                    const bool right = valid == real
                        && (real ? date.year == year && date.month == month && date.day == day : date.year == 1);
                    ++checked;
                    // The counter is raised only for a mismatch, and the old value is 0 just once,
                    // so the message keeps the first failure and later ones are merely counted.
                    if (!right && wrong++ == 0)
                        first = "format " + std::to_string(format) + " \"" + texts[format] + "\" gave "
                            + std::to_string(valid) + " " + std::to_string(date.year) + "-" + std::to_string(date.month)
                            + "-" + std::to_string(date.day);
                }
            }
        }
    }
    // 12 months times 33 days times 1500 year and format pairs gives 594000. The two-digit formats
    // add 100 years each and the four-digit ones 400 years each. This guards against loops that
    // pass because they skipped cases.
    EXPECT_EQ(checked, 12 * 33 * (100 * 3 + 400 * 3));
    EXPECT_EQ(wrong, 0) << "first: " << first;
}

TEST(util_Qvp02IsTime, Table)
{
    // A shorter table than a full rule check: it covers midnight and noon in format 1, the hour
    // limit and missing seconds in format 0, and an unsupported format.
    const struct {
        int format;
        const char* text;
        int valid;
        uint8_t hour, minute, second;
    } cases[] = {
        {1, "12:30 am", 1, 0, 30, 0},
        {1, "12:30 PM", 1, 12, 30, 0},
        {1, "01:15 PM", 1, 13, 15, 0},
        {1, "00:30 AM", 0},
        {1, "01:15 XM", 0},
        {0, "23:59:59", 1, 23, 59, 59},
        {0, "24:00:00", 0},
        {0, "23:59", 0},
        {2, "23:59:59", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " text \"" + c.text + "\"");
        const ExactText text(c.text);
        // 99 is no valid hour, so it cannot be mistaken for a converted one.
        QVRTime time{99, 99, 99};
        ASSERT_EQ(QVP02IsTime(c.format, text.get(), &time), c.valid);
        EXPECT_EQ(QVP02IsTime(c.format, text.get()), c.valid);
        if (c.valid) {
            EXPECT_EQ(time.hour, c.hour);
            EXPECT_EQ(time.minute, c.minute);
            EXPECT_EQ(time.second, c.second);
        } else {
            EXPECT_EQ(time.hour, 99);
        }
        EXPECT_STREQ(text.get(), c.text) << "the caller's text is not changed";
    }
    EXPECT_EQ(QVP02IsTime(1, nullptr), 0);
}

TEST(util_Qvp02IsPrecisionFloat, Table)
{
    // Ten to the power 400 is beyond the largest double, and the tiny value, ten to the power
    // -401, is below the smallest one. Both texts are well formed, so they are expected to be
    // valid, with infinity and 0 as their values.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    // The precision limits the digits after the point: "1.25" fails with 1 and passes with 2, and
    // the tiny text needs all 401. A negative precision is refused. strtod would accept "1e5",
    // "0x1A" and "inf", so the form of the text must be checked separately from its conversion.
    const struct {
        std::string text;
        int precision;
        int valid;
        double value;
    } cases[] = {
        {" 5 ", 0, 1, 5.0},
        {"1.25", 1, 0},
        {"1.25", 2, 1, 1.25},
        {".5", 1, 1, 0.5},
        {"-.5", 1, 1, -0.5},
        {"-", 3, 0},
        {"+", 3, 0},
        {"+1.5", 1, 1, 1.5},
        {"  -1.5", 1, 1, -1.5},
        {"1.", 0, 1, 1.0},
        {".", 3, 0},
        {"1.2.3", 5, 0},
        {"", 2, 0},
        {"   ", 2, 0},
        {"1 2", 2, 0},
        {"- 5", 2, 0},
        {"1e5", 2, 0},
        {"0x1A", 2, 0},
        {"inf", 2, 0},
        {"5", -1, 0},
        {"0.000", 3, 1, 0.0},
        {"123456789012345678901234567890", 0, 1, 123456789012345678901234567890.0},
        {huge, 0, 1, HUGE_VAL},
        {"-" + huge, 0, 1, -HUGE_VAL},
        {tiny, 401, 1, 0.0},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters go into the trace, as some texts are over 400 characters
        // long.
        SCOPED_TRACE("\"" + c.text.substr(0, 40) + "\" precision " + std::to_string(c.precision));
        const ExactText text(c.text.c_str());
        double value = -7.0;
        ASSERT_EQ(QVP02IsPrecisionFloat(text.get(), c.precision, &value), c.valid);
        EXPECT_EQ(QVP02IsPrecisionFloat(text.get(), c.precision), c.valid);
        // A converted value may differ by a few units in the last place, but the starting -7.0
        // must come back exactly.
        if (c.valid)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_EQ(value, -7.0);
    }
    EXPECT_EQ(QVP02IsPrecisionFloat(nullptr, 3), 0);
}

TEST(util_Qvp02IsVolume, Table)
{
    // The stored volume is the number scaled by ten to the power of decimals, so "12.3" with 2
    // decimals gives 1230. The range applies after scaling: "2147484" with 3 decimals would be
    // 2147484000, above INT32_MAX. With 0 decimals even a bare point is refused, and spaces are
    // not trimmed here. Decimals outside 0-3 are invalid.
    const struct {
        const char* text;
        int decimals;
        int valid;
        QVRvolume stored;  // kUntouched when nothing is stored
    } cases[] = {
        {"12.3", 2, 1, 1230},
        {"12.345", 2, 0, kUntouched},
        {"12.", 2, 1, 1200},
        {"1.5", 0, 0, kUntouched},
        {"1.", 0, 0, kUntouched},
        {"-2147483.648", 3, 1, INT32_MIN},
        {"2147483.648", 3, 0, kUntouched},
        {"2147483.647", 3, 1, INT32_MAX},
        {"2147483647", 0, 1, INT32_MAX},
        {"2147483648", 0, 0, kUntouched},
        {"-2147483648", 0, 1, INT32_MIN},
        {"-2147483649", 0, 0, kUntouched},
        {"21474836470", 0, 0, kUntouched},
        {"123456789012345678901234567890", 0, 0, kUntouched},
        {"123456789012345678901234567890", 3, 0, kUntouched},
        {"000000000000000000000000000001", 3, 1, 1000},
        {"2147484", 3, 0, kUntouched},  // fits as text, not once scaled to 3 decimals
        {"214748.3", 3, 1, 214748300},
        {" 5", 0, 0, kUntouched},
        {"5 ", 0, 0, kUntouched},
        {"- 5", 0, 0, kUntouched},
        {"", 2, 0, 0},  // no digit: stores 0 and is invalid
        {"-", 2, 0, 0},
        {"+", 0, 0, 0},
        {".", 2, 0, 0},
        {".5", 1, 1, 5},
        {"-0", 0, 1, 0},
        {"-0.5", 1, 1, -5},
        {"+7", 3, 1, 7000},
        {"1.2.3", 2, 0, kUntouched},
        {"1,5", 1, 0, kUntouched},
        {"1e3", 0, 0, kUntouched},
        {"5", 4, 0, kUntouched},
        {"5", -1, 0, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" decimals " + std::to_string(c.decimals));
        const ExactText text(c.text);
        QVRvolume volume = kUntouched;
        ASSERT_EQ(QVP02IsVolume(text.get(), c.decimals, &volume), c.valid);
        // Checked for refused texts as well, because a text without digits returns 0 and yet
        // overwrites the output with 0. A caller cannot rely on an unchanged output after every
        // failure.
        EXPECT_EQ(volume, c.stored);
        EXPECT_EQ(QVP02IsVolume(text.get(), c.decimals), c.valid);
    }
    QVRvolume volume = kUntouched;
    // A null text differs from an empty one: it leaves the output as it was.
    EXPECT_EQ(QVP02IsVolume(nullptr, 2, &volume), 0);
    EXPECT_EQ(volume, kUntouched);
}

// One volume with its full text; the table is shared by the test with ample space and the one with
// short buffers.
struct AsciiCase {
    int decimals;
    QVRvolume volume;
    const char* text;
};

// The fraction is padded with zeros to the number of decimals, so 5 with 3 decimals gives "0.005".
// For -1 with 2 decimals the integer part -1 / 100 is 0 and has lost the sign, so the minus must
// be written separately. INT32_MIN has no positive counterpart in 32 bits. Unsupported decimals
// give an empty text.
const AsciiCase kAsciiCases[] = {
    {3, 5, "0.005"},
    {2, -1234, "-12.34"},
    {2, -1, "-0.01"},
    {1, -5, "-0.5"},
    {1, 0, "0.0"},
    {0, -42, "-42"},
    {0, 0, "0"},
    {0, INT32_MIN, "-2147483648"},
    {3, INT32_MIN, "-2147483.648"},
    {3, INT32_MAX, "2147483.647"},
    {2, 123456, "1234.56"},
    {4, 5, ""},
    {255, 5, ""},
    {-1, 5, ""},
};

TEST(util_Qvp02VolumeToASCIIZ, Table)
{
    for (const AsciiCase& c : kAsciiCases) {
        SCOPED_TRACE("decimals " + std::to_string(c.decimals) + " volume " + std::to_string(c.volume));
        char out[32];
        // The fill keeps stray zero bytes in the buffer from passing for a terminator the function
        // did not write.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(QVP02VolumeToASCIIZ(out, sizeof out, c.decimals, c.volume), out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(util_Qvp02VolumeToASCIIZ, SmallBuffersAreBoundedAndTerminated)
{
    for (const AsciiCase& c : kAsciiCases) {
        const std::string full = c.text;
        // Sizes run from room for the terminator alone up to an exact fit. For "-12.34" that is 1
        // to 7: size 4 must give "-12" and size 7 the whole text. Size 0 is left to the next test,
        // since size - 1 would wrap around.
        for (std::size_t size = 1; size <= full.size() + 1; ++size) {
            SCOPED_TRACE("decimals " + std::to_string(c.decimals) + " volume " + std::to_string(c.volume) + " size "
                         + std::to_string(size));
            auto out = std::make_unique<char[]>(size);
            std::memset(out.get(), '#', size);
            EXPECT_EQ(QVP02VolumeToASCIIZ(out.get(), size, c.decimals, c.volume), out.get());
            // Within this range of sizes the text always fills the buffer, so the terminator
            // belongs in the very last byte.
            EXPECT_EQ(out[size - 1], '\0');
            EXPECT_EQ(std::string(out.get()), full.substr(0, size - 1));
        }
    }
}

TEST(util_Qvp02VolumeToASCIIZ, NoBuffer)
{
    // The function returns the pointer it was given, so null comes back as null. With size 0 there
    // is no room even for a terminator, and the buffer must stay as it is.
    EXPECT_EQ(QVP02VolumeToASCIIZ(nullptr, 10, 2, 5), nullptr);
    char out[2] = {'#', '#'};
    EXPECT_EQ(QVP02VolumeToASCIIZ(out, 0, 2, 5), out);
    EXPECT_EQ(out[0], '#');
}

TEST(util_Qvp02VolumeToVolume, Table)
{
    // More decimals multiply: 7 from 0 to 2 decimals is 700. Fewer decimals divide, and with
    // residual 0 the results match adding half the divisor and then cutting toward zero: 12355 +
    // 50 over 100 gives 124, and -14 + 5 over 10 gives 0. Any other residual just cuts. Near
    // INT32_MAX that addition needs more than 32 bits, and a product out of range stops at the
    // limit, as 2147484 times 1000 does.
    const struct {
        int curDecimal;
        QVRvolume volume;
        int newDecimal;
        int residual;
        QVRvolume expected;
    } cases[] = {
        {3, 12345, 1, 0, 123},  // 12.345 -> 12.3
        {3, 12345, 1, 1, 123},
        {3, 12355, 1, 0, 124},  // rounded half up at the first dropped digit
        {3, 12355, 1, 1, 123},  // residual kept: truncated
        {3, 12399, 1, 7, 123},
        {0, 7, 2, 0, 700},
        {1, 7, 3, 1, 700},
        {2, -7, 3, 0, -70},
        {1, 15, 0, 0, 2},
        {1, 14, 0, 0, 1},
        {3, 1500, 0, 0, 2},
        {3, 1499, 0, 0, 1},
        // Negative values move toward zero.
        {1, -14, 0, 0, 0},
        {1, -16, 0, 0, -1},
        {1, -15, 0, 0, -1},
        {1, -24, 0, 0, -1},
        {1, -26, 0, 0, -2},
        {3, -12355, 1, 0, -123},
        {1, -16, 0, 1, -1},
        // Unchanged: equal or unsupported decimals.
        {2, 5, 2, 0, 5},
        {4, 5, 0, 0, 5},
        {0, 5, 4, 0, 5},
        {-1, 5, 0, 0, 5},
        {0, 5, -1, 0, 5},
        // Limits: no overflow either way.
        {0, 2147484, 3, 0, INT32_MAX},
        {0, -2147484, 3, 0, INT32_MIN},
        {0, 214748364, 1, 0, 2147483640},
        {3, INT32_MAX, 0, 0, 2147484},
        {3, INT32_MIN, 0, 0, -2147483},
        {1, INT32_MAX, 0, 0, 214748365},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + " from " + std::to_string(c.curDecimal) + " to "
                     + std::to_string(c.newDecimal) + " residual " + std::to_string(c.residual));
        EXPECT_EQ(QVP02VolumeToVolume(c.curDecimal, c.volume, c.newDecimal, c.residual), c.expected);
    }
}

TEST(util_Qvp02VolumeDivisor, PowersOfTen)
{
    // The index is the number of decimals, so entry n must be ten to the power n for the four
    // supported values 0 to 3.
    EXPECT_EQ(VolumeDivisor[0], 1);
    EXPECT_EQ(VolumeDivisor[1], 10);
    EXPECT_EQ(VolumeDivisor[2], 100);
    EXPECT_EQ(VolumeDivisor[3], 1000);
}

}  // namespace
