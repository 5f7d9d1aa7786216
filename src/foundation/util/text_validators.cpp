// Date, time and number text checks.
//
// All scanning walks the text one character at a time and stops at its
// terminator, so a short text is simply invalid: no check ever looks at a
// position it has not first proved to lie inside the text. Integer range
// checks compare digit texts instead of converting, so an arbitrarily long
// run of digits can never overflow.
#include "foundation/util/text_validators.h"

#include "foundation/util/string_helpers.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kTime24h = 0;
constexpr int kTimeAmPm = 1;

constexpr std::array<uint8_t, 13> DaysInMonth = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Where year, month and day sit in each date format. 'N' marks a digit.
struct DateLayout {
    const char* pattern;
    uint8_t yearPos;
    uint8_t yearLen;
    uint8_t monthPos;
    uint8_t dayPos;
};

constexpr const char* kTwoDigitYear = "NN/NN/NN";
constexpr const char* kYearLast = "NN/NN/NNNN";
constexpr const char* kYearFirst = "NNNN/NN/NN";

constexpr std::array<DateLayout, 6> kDateLayouts = {{
    {kTwoDigitYear, 6, 2, 0, 3},  // MM/DD/YY
    {kTwoDigitYear, 6, 2, 3, 0},  // DD/MM/YY
    {kTwoDigitYear, 0, 2, 3, 6},  // YY/MM/DD
    {kYearLast, 6, 4, 0, 3},      // MM/DD/YYYY
    {kYearLast, 6, 4, 3, 0},      // DD/MM/YYYY
    {kYearFirst, 0, 4, 5, 8},     // YYYY/MM/DD
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpaces(const char* s)
{
    while (*s == ' ')
        ++s;
    return s;
}

bool OnlySpacesLeft(const char* s) { return *SkipSpaces(s) == '\0'; }

// Copies exactly `len` characters of the text after its leading spaces into
// out (terminated) and checks that only spaces follow them. False for a text
// that ends early or has anything else after the field.
bool TakeField(const char* in, std::size_t len, char* out)
{
    const char* s = SkipSpaces(in);
    for (std::size_t i = 0; i < len; ++i) {
        if (s[i] == '\0')
            return false;
        out[i] = s[i];
    }
    out[len] = '\0';
    return OnlySpacesLeft(s + len);
}

unsigned DecimalAt(const char* s, std::size_t pos, std::size_t len)
{
    unsigned v = 0;
    for (std::size_t i = 0; i < len; ++i)
        v = v * 10 + static_cast<unsigned>(s[pos + i] - '0');
    return v;
}

// Gregorian rule. Years below 2000 never get this far; the century rule first
// matters in 2100, a year the four-digit formats can still name.
bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The parts of an integer text: where its digit run starts and how long it
// is, and whether a '-' was given.
struct IntegerText {
    const char* digits;
    std::size_t count;
    bool negative;
};

// Checks the shared shape of the integer checks (spaces, an optional sign,
// digits, spaces); unsigned checks also refuse a '-'.
bool SplitInteger(const char* str, bool isSigned, IntegerText& out)
{
    if (str == nullptr)
        return false;
    const char* s = SkipSpaces(str);
    if (!isSigned && *s == '-')
        return false;
    if (!IsInteger(s))
        return false;

    out.negative = false;
    if (*s == '+') {
        ++s;
    } else if (*s == '-') {
        out.negative = true;
        ++s;
    }
    out.digits = s;
    out.count = 0;
    while (IsDigit(s[out.count]))
        ++out.count;
    return true;
}

// 8- and 16-bit types: a short digit run (leading zeros count), converted.
int CheckSmall(const char* str, bool isSigned, std::size_t maxDigits, long minValue, long maxValue)
{
    IntegerText t{};
    if (!SplitInteger(str, isSigned, t) || t.count > maxDigits)
        return 0;
    long v = static_cast<long>(DecimalAt(t.digits, 0, t.count));
    if (t.negative)
        v = -v;
    return v >= minValue && v <= maxValue ? 1 : 0;
}

// 32- and 64-bit types: the significant digits against the limit written out.
int CheckWide(const char* str, bool isSigned, const char* maxText, const char* minMagnitudeText)
{
    IntegerText t{};
    if (!SplitInteger(str, isSigned, t))
        return 0;
    while (t.count > 0 && *t.digits == '0') {
        ++t.digits;
        --t.count;
    }
    const char* limit = t.negative ? minMagnitudeText : maxText;
    const std::size_t limitLen = std::strlen(limit);
    if (t.count != limitLen)
        return t.count < limitLen ? 1 : 0;
    return std::strncmp(t.digits, limit, limitLen) <= 0 ? 1 : 0;
}

}  // namespace

int IsDate(int dateFormat, const char* in, Date* date)
{
    if (in == nullptr || dateFormat < 0 || dateFormat >= static_cast<int>(kDateLayouts.size()))
        return 0;

    const DateLayout& layout = kDateLayouts[static_cast<std::size_t>(dateFormat)];
    const std::size_t len = std::strlen(layout.pattern);
    char text[16];
    if (!TakeField(in, len, text))
        return 0;
    for (std::size_t i = 0; i < len; ++i) {
        const bool ok = layout.pattern[i] == 'N' ? IsDigit(text[i]) : text[i] == layout.pattern[i];
        if (!ok)
            return 0;
    }

    unsigned year = DecimalAt(text, layout.yearPos, layout.yearLen);
    if (layout.yearLen == 2)
        year += 2000;
    const unsigned month = DecimalAt(text, layout.monthPos, 2);
    const unsigned day = DecimalAt(text, layout.dayPos, 2);
    if (year < 2000 || month < 1 || month > 12)
        return 0;
    unsigned lastDay = DaysInMonth[month];
    if (month == 2 && IsLeapYear(year))
        ++lastDay;
    if (day < 1 || day > lastDay)
        return 0;

    if (date != nullptr) {
        date->year = static_cast<uint16_t>(year);
        date->month = static_cast<uint8_t>(month);
        date->day = static_cast<uint8_t>(day);
    }
    return 1;
}

int IsTime(int timeFormat, const char* in, Time* time)
{
    if (in == nullptr || (timeFormat != kTime24h && timeFormat != kTimeAmPm))
        return 0;

    // The AM/PM test upper-cases and rewrites the text, so it works on a
    // private copy of the eight characters.
    char text[9];
    if (!TakeField(in, 8, text))
        return 0;
    (void)strupr(text);

    bool am = false;
    bool pm = false;
    if (timeFormat == kTimeAmPm) {
        am = std::strcmp(text + 5, " AM") == 0;
        pm = std::strcmp(text + 5, " PM") == 0;
        if (!am && !pm)
            return 0;
        std::memcpy(text + 5, ":00", 3);
    }

    static constexpr char kPattern[] = "NN:NN:NN";
    for (std::size_t i = 0; i < 8; ++i) {
        const bool ok = kPattern[i] == 'N' ? IsDigit(text[i]) : text[i] == kPattern[i];
        if (!ok)
            return 0;
    }

    unsigned hour = DecimalAt(text, 0, 2);
    const unsigned minute = DecimalAt(text, 3, 2);
    const unsigned second = DecimalAt(text, 6, 2);
    const bool hourOk = timeFormat == kTime24h ? hour <= 23 : (hour >= 1 && hour <= 12);
    if (!hourOk || minute > 59 || second > 59)
        return 0;

    if (am && hour == 12)
        hour = 0;
    else if (pm && hour != 12)
        hour += 12;

    if (time != nullptr) {
        time->hour = static_cast<uint8_t>(hour);
        time->minute = static_cast<uint8_t>(minute);
        time->second = static_cast<uint8_t>(second);
    }
    return 1;
}

int IsInteger(const char* str)
{
    if (str == nullptr)
        return 0;
    const char* s = SkipSpaces(str);
    if (*s == '+' || *s == '-')
        ++s;
    if (!IsDigit(*s))
        return 0;
    while (IsDigit(*s))
        ++s;
    return OnlySpacesLeft(s) ? 1 : 0;
}

int IsFloatingPoint(const char* str)
{
    if (str == nullptr)
        return 0;
    const char* s = SkipSpaces(str);
    if (*s == '+' || *s == '-')
        ++s;
    bool digit = false;
    bool point = false;
    for (; IsDigit(*s) || (*s == '.' && !point); ++s) {
        if (*s == '.')
            point = true;
        else
            digit = true;
    }
    return digit && OnlySpacesLeft(s) ? 1 : 0;
}

int Isint8(const char* str) { return CheckSmall(str, true, 3, -128, 127); }
int Isuint8(const char* str) { return CheckSmall(str, false, 3, 0, 255); }
int IsUByte(const char* str) { return Isuint8(str); }
int Isint16(const char* str) { return CheckSmall(str, true, 5, -32768, 32767); }
int IsSShort(const char* str) { return Isint16(str); }
int Isuint16(const char* str) { return CheckSmall(str, false, 5, 0, 65535); }
int IsUShort(const char* str) { return Isuint16(str); }

int Isint32(const char* str) { return CheckWide(str, true, "2147483647", "2147483648"); }
int IsSLong(const char* str) { return Isint32(str); }
int Isuint32(const char* str) { return CheckWide(str, false, "4294967295", ""); }
int IsULong(const char* in) { return Isuint32(in); }
int Isint64(const char* str) { return CheckWide(str, true, "9223372036854775807", "9223372036854775808"); }
int Isuint64(const char* str) { return CheckWide(str, false, "18446744073709551615", ""); }
