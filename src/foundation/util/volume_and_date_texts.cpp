// Volume, date and time texts.
//
// The date and time checks are the validators' own; this file only moves
// their results into QVRDate and QVRTime. The volume parser
// accumulates in 64 bits and stops taking digits once the value can no
// longer fit 32 bits, so no text, however long, can overflow it.
#include "foundation/util/volume_and_date_texts.h"

#include "foundation/util/text_validators.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

const int32_t VolumeDivisor[4] = {1, 10, 100, 1000};

namespace {

constexpr int kMaxVolumeDecimals = 3;
// A digit is taken only while the magnitude is at most this, so the
// magnitude never exceeds 2147483649 before the range check.
constexpr int64_t kDigitLimit = 214748364;
constexpr int64_t kMaxPositive = INT32_MAX;
constexpr int64_t kMaxNegativeMagnitude = static_cast<int64_t>(INT32_MAX) + 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ValidDecimals(int decimals) { return decimals >= 0 && decimals <= kMaxVolumeDecimals; }

}  // namespace

int QVP02IsDate(int dateFormat, const char* in, QVRDate* date)
{
    Date d{};
    if (IsDate(dateFormat, in, &d) == 0)
        return 0;
    if (date != nullptr)
        *date = QVRDate{d.year, d.month, d.day};
    return 1;
}

int QVP02IsTime(int timeFormat, const char* in, QVRTime* time)
{
    Time t{};
    if (IsTime(timeFormat, in, &t) == 0)
        return 0;
    if (time != nullptr)
        *time = QVRTime{t.hour, t.minute, t.second};
    return 1;
}

int QVP02IsPrecisionFloat(const char* str, int precision, double* fpPtr)
{
    if (str == nullptr)
        return 0;

    const char* s = str;
    while (*s == ' ')
        ++s;
    const char* number = s;
    if (*s == '+' || *s == '-')
        ++s;

    bool digit = false;
    bool point = false;
    long decimals = 0;
    for (; IsDigit(*s) || (*s == '.' && !point); ++s) {
        if (*s == '.') {
            point = true;
        } else {
            digit = true;
            if (point)
                ++decimals;
        }
    }
    const char* end = s;
    while (*s == ' ')
        ++s;
    if (*s != '\0' || !digit || decimals > precision)
        return 0;

    if (fpPtr != nullptr) {
        // from_chars takes no '+' and, unlike strtod, does not depend on the
        // process's locale for the decimal point.
        if (*number == '+')
            ++number;
        double value = 0.0;
        const auto result = std::from_chars(number, end, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Hundreds of digits can leave a double's range; the text is
            // still a valid number, so it becomes infinity (or zero when
            // only the decimals are many and the value is tiny).
            const bool whole =
                std::find_if(number, end, [](char c) { return c >= '1' && c <= '9'; }) < std::find(number, end, '.');
            value = whole ? HUGE_VAL : 0.0;
            if (*number == '-')
                value = -value;
        }
        *fpPtr = value;
    }
    return 1;
}

int QVP02IsVolume(const char* str, int decimals, QVRvolume* volPtr)
{
    if (str == nullptr || !ValidDecimals(decimals))
        return 0;

    const char* s = str;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }

    int64_t magnitude = 0;
    bool digit = false;
    bool point = false;
    int given = 0;
    for (;; ++s) {
        if (*s == '.' && !point && decimals != 0) {
            point = true;
        } else if (IsDigit(*s) && magnitude <= kDigitLimit && (!point || given < decimals)) {
            magnitude = magnitude * 10 + (*s - '0');
            digit = true;
            if (point)
                ++given;
        } else {
            break;
        }
    }
    if (*s != '\0')
        return 0;

    for (; given < decimals && magnitude <= kDigitLimit; ++given)
        magnitude *= 10;
    if (given < decimals)
        return 0;
    if (magnitude > (negative ? kMaxNegativeMagnitude : kMaxPositive))
        return 0;

    if (volPtr != nullptr)
        *volPtr = static_cast<QVRvolume>(negative ? -magnitude : magnitude);
    return digit ? 1 : 0;
}

char* QVP02VolumeToASCIIZ(char* str, std::size_t strSize, int decimals, QVRvolume volume)
{
    if (str == nullptr || strSize == 0)
        return str;

    if (!ValidDecimals(decimals)) {
        str[0] = '\0';
    } else if (decimals == 0) {
        (void)std::snprintf(str, strSize, "%" PRId32, volume);
    } else {
        // The magnitude of the most negative volume needs 64 bits.
        const bool negative = volume < 0;
        const int64_t magnitude = negative ? -static_cast<int64_t>(volume) : volume;
        const int64_t divisor = VolumeDivisor[decimals];
        (void)std::snprintf(str, strSize, "%s%" PRId64 ".%0*" PRId64, negative ? "-" : "", magnitude / divisor,
                            decimals, magnitude % divisor);
    }
    return str;
}

QVRvolume QVP02VolumeToVolume(int curDecimal, QVRvolume curVolume, int newDecimal, int residual)
{
    if (!ValidDecimals(curDecimal) || !ValidDecimals(newDecimal) || curDecimal == newDecimal)
        return curVolume;

    int64_t v = curVolume;
    if (newDecimal > curDecimal) {
        v *= VolumeDivisor[newDecimal - curDecimal];
        // A volume that no longer fits 32 bits is held at the limit instead
        // of wrapping to a value of the other sign.
        if (v > INT32_MAX)
            v = INT32_MAX;
        else if (v < INT32_MIN)
            v = INT32_MIN;
    } else {
        const int drop = curDecimal - newDecimal;
        if (residual == 0)
            v += 5 * VolumeDivisor[drop - 1];
        // The half is added whatever the sign and the division truncates
        // toward zero, so negative values move toward zero.
        v /= VolumeDivisor[drop];
    }
    return static_cast<QVRvolume>(v);
}
