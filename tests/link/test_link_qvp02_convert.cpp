// QVP02 text and volume conversions, one table of cases per conversion.
// Texts are handed over in buffers of their exact size and output buffers
// are exact-size heap blocks, so the sanitizer build catches any access
// outside them.
#include "qvp02_convert.h"

#include "validators.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// No row expects this number to be stored, so a volume that still holds it after a call shows that
// nothing was written.
constexpr QVRvolume kUntouched = 12345678;

// The extra byte keeps the terminator, so the first byte after it is already outside the block.
// The text must not be null, because strlen reads it; the null cases therefore pass nullptr
// directly. The returned owner has to stay alive while its raw pointer is in use.
std::unique_ptr<char[]> Exact(const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), text, size);
    return copy;
}

// Expected results come from IsDate at run time, not from a table, so this shows only that both
// functions agree. If IsDate changes its verdict on a text, the expectation moves with it.
TEST(link_Qvp02IsDate, AgreesWithIsDate)
{
    const char* texts[] = {"02/29/24", "02/29/23", "13/01/24", "  12/31/99  ", "1/2/24", "2024/12/31",
                           "12/31/1999", "31/12/2024",   "",       "24/02/29", "02/29/2100", "x"};
    for (int format = -1; format <= 6; ++format) {
        for (const char* t : texts) {
            SCOPED_TRACE("format " + std::to_string(format) + " text \"" + t + "\"");
            const auto text = Exact(t);
            Date expected{};
            // Starting from a non-zero year lets the failing branch tell an untouched date from
            // one that was cleared.
            QVRDate date{1, 2, 3};
            const int valid = IsDate(format, text.get(), &expected);
            // Compares the exact return values and leaves the test on a mismatch, since the date
            // fields mean nothing if the verdicts differ. The next call omits the output, which
            // must not alter the verdict.
            ASSERT_EQ(QVP02IsDate(format, text.get(), &date), valid);
            EXPECT_EQ(QVP02IsDate(format, text.get()), valid);
            if (valid) {
                EXPECT_EQ(date.year, expected.year);
                EXPECT_EQ(date.month, expected.month);
                EXPECT_EQ(date.day, expected.day);
            } else {
                EXPECT_EQ(date.year, 1);
            }
        }
    }
    EXPECT_EQ(QVP02IsDate(0, nullptr), 0);
}

TEST(link_Qvp02IsTime, Table)
{
    // Format 1 is a 12-hour clock: 12:30 am becomes hour 0, 12:30 PM stays 12 and 01:15 PM becomes
    // 13, while hour 00 is refused. Format 0 takes hours 0 to 23 and needs the seconds. Refused
    // rows leave the time fields at zero, and these are not compared.
    const struct {
        int format;
        const char* text;
        int valid;
        uint8_t hour, minute, second;
    } cases[] = {
        {1, "12:30 am", 1, 0, 30, 0},   {1, "12:30 PM", 1, 12, 30, 0}, {1, "01:15 PM", 1, 13, 15, 0},
        {1, "00:30 AM", 0},             {1, "01:15 XM", 0},            {0, "23:59:59", 1, 23, 59, 59},
        {0, "24:00:00", 0},             {0, "23:59", 0},               {2, "23:59:59", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " text \"" + c.text + "\"");
        const auto text = Exact(c.text);
        // 99 is no valid hour, minute or second, so it cannot be mistaken for a parsed result.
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
        // The lower-case "am" row is accepted, so folding the case inside the caller's buffer
        // would show up here.
        EXPECT_STREQ(text.get(), c.text) << "the caller's text is not changed";
    }
    EXPECT_EQ(QVP02IsTime(1, nullptr), 0);
}

TEST(link_Qvp02IsPrecisionFloat, Table)
{
    // 1 followed by 400 zeros is beyond the range of a double, and the tiny text has 401 decimals
    // and underflows. Both remain valid and give infinity and 0, so range does not decide
    // validity.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    // Precision is the largest number of digits allowed after the point: 1.25 fails with 1 and
    // passes with 2, and "1." passes with 0. Spaces may surround the number but not split it.
    // Exponents, hex and "inf" are refused, although strtod would accept them.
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
        // Cuts the text in the trace, as some rows are over 400 characters long.
        SCOPED_TRACE("\"" + c.text.substr(0, 40) + "\" precision " + std::to_string(c.precision));
        const auto text = Exact(c.text.c_str());
        double value = -7.0;
        ASSERT_EQ(QVP02IsPrecisionFloat(text.get(), c.precision, &value), c.valid);
        EXPECT_EQ(QVP02IsPrecisionFloat(text.get(), c.precision), c.valid);
        if (c.valid)
            EXPECT_DOUBLE_EQ(value, c.value);
        else
            EXPECT_EQ(value, -7.0);
    }
    EXPECT_EQ(QVP02IsPrecisionFloat(nullptr, 3), 0);
}

TEST(link_Qvp02IsVolume, Table)
{
    // A volume is the number scaled by ten to the power of decimals, so 12.3 with 2 decimals is
    // stored as 1230. The range applies after scaling: 2147484 with 3 decimals would be
    // 2147484000, above INT32_MAX.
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
        {"", 2, 0, 0},   // no digit: stores 0 and is invalid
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
        const auto text = Exact(c.text);
        QVRvolume volume = kUntouched;
        ASSERT_EQ(QVP02IsVolume(text.get(), c.decimals, &volume), c.valid);
        // Compared on refused rows too, because a text without digits stores 0 while other
        // refusals store nothing. Callers must go by the return value, not by the volume.
        EXPECT_EQ(volume, c.stored);
        EXPECT_EQ(QVP02IsVolume(text.get(), c.decimals), c.valid);
    }
    QVRvolume volume = kUntouched;
    // Null differs from an empty text: both are invalid, but only the empty text stores 0.
    EXPECT_EQ(QVP02IsVolume(nullptr, 2, &volume), 0);
    EXPECT_EQ(volume, kUntouched);
}

struct AsciiCase {
    int decimals;
    QVRvolume volume;
    const char* text;
};

// In -0.01 and -0.5 the whole part is zero, so the sign cannot come from it. INT32_MIN has no
// positive counterpart in 32 bits. Unsupported decimals give an empty string.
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

TEST(link_Qvp02VolumeToASCIIZ, Table)
{
    for (const AsciiCase& c : kAsciiCases) {
        SCOPED_TRACE("decimals " + std::to_string(c.decimals) + " volume " + std::to_string(c.volume));
        char out[32];
        // The filler makes a missing terminator visible, since the buffer holds no zero byte
        // beforehand.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(QVP02VolumeToASCIIZ(out, sizeof out, c.decimals, c.volume), out);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(link_Qvp02VolumeToASCIIZ, SmallBuffersAreBoundedAndTerminated)
{
    for (const AsciiCase& c : kAsciiCases) {
        const std::string full = c.text;
        // Runs from room for the terminator alone up to an exact fit. For "0.005" that is 1 to 6,
        // and size 3 must give "0.".
        for (std::size_t size = 1; size <= full.size() + 1; ++size) {
            SCOPED_TRACE("decimals " + std::to_string(c.decimals) + " volume " + std::to_string(c.volume) +
                         " size " + std::to_string(size));
            auto out = std::make_unique<char[]>(size);
            std::memset(out.get(), '#', size);
            EXPECT_EQ(QVP02VolumeToASCIIZ(out.get(), size, c.decimals, c.volume), out.get());
            // No size exceeds the full text plus terminator, so the terminator always belongs in
            // the last byte.
            EXPECT_EQ(out[size - 1], '\0');
            EXPECT_EQ(std::string(out.get()), full.substr(0, size - 1));
        }
    }
}

TEST(link_Qvp02VolumeToASCIIZ, NoBuffer)
{
    EXPECT_EQ(QVP02VolumeToASCIIZ(nullptr, 10, 2, 5), nullptr);
    char out[2] = {'#', '#'};
    // With size 0 there is no room even for a terminator, so the buffer stays as it was, yet its
    // address is still returned.
    EXPECT_EQ(QVP02VolumeToASCIIZ(out, 0, 2, 5), out);
    EXPECT_EQ(out[0], '#');
}

TEST(link_Qvp02VolumeToVolume, Table)
{
    // With residual 0 the dropped digits round as if half the divisor were added and the quotient
    // cut toward zero: 15 gives 20/10 = 2, but -16 gives -11/10 = -1. Any non-zero residual tested
    // just cuts. Results too large for 32 bits stop at the limit: 2147484 raised to 3 decimals
    // gives INT32_MAX.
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
        SCOPED_TRACE(std::to_string(c.volume) + " from " + std::to_string(c.curDecimal) + " to " +
                     std::to_string(c.newDecimal) + " residual " + std::to_string(c.residual));
        EXPECT_EQ(QVP02VolumeToVolume(c.curDecimal, c.volume, c.newDecimal, c.residual), c.expected);
    }
}

TEST(link_Qvp02VolumeDivisor, PowersOfTen)
{
    // The index is the number of decimals, so entry 3 is the factor for the largest count the
    // conversions accept.
    EXPECT_EQ(VolumeDivisor[0], 1);
    EXPECT_EQ(VolumeDivisor[1], 10);
    EXPECT_EQ(VolumeDivisor[2], 100);
    EXPECT_EQ(VolumeDivisor[3], 1000);
}

}  // namespace
