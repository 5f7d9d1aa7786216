// The date, time and serial-number fields.
//
// A date or time entry changes only its half of the current local time: the
// date keeps the time of day and the time keeps the date. Whenever the
// register's clock is set, the I/O board is handed the date or time format
// and then the new text, so that what it prints agrees with the register.
#include "fields/access/register_clock_accessors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/member_access.h"
#include "fields/field_numbers.h"
#include "foundation/system/shell_command.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/text_validators.h"
#include "platform/wall_clock.h"

namespace {

// Both texts are "MM/DD/YY" or "HH:MM:SS"-sized: 8 characters and a terminator.
constexpr std::size_t kClockTextSize = 9;
// The serial number: ten hexadecimal digits and a terminator.
constexpr std::size_t kSerialIDSize = 11;
// An entry may carry blanks around the date or time; anything longer than
// this is not an entry of either.
constexpr std::size_t kLongestEntry = 64;

// The system clock copied to the hardware clock; "Done" only when the copy
// succeeded.
constexpr const char* HardwareClockCommand = "hwclock --systohc 2>&1 && echo Done";
constexpr const char* DoneRspSysCommand = "Done";

// A date entry's year is moved into 2018-2035 when it lies outside.
constexpr int kFirstYear = 2018;
constexpr int kLastYear = 2035;

using ParseEntry = bool (*)(uint8_t format, const char* text, struct tm& local);
using FormatClock = uint8_t (*)(time_t t, char* out);

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool ParseDate(uint8_t format, const char* text, struct tm& local)
{
    Date date{};
    if (!IsDate(format, text, &date))
        return false;
    const int year = std::clamp<int>(date.year, kFirstYear, kLastYear);
    int day = date.day;
    // The 29th of February of a leap year outside the clock's range becomes
    // the 28th in the year it is moved to, not the 1st of March.
    if (date.month == 2 && day == 29 && !IsLeapYear(year))
        day = 28;
    local.tm_year = year - 1900;
    local.tm_mon = date.month - 1;
    local.tm_mday = day;
    return true;
}

bool ParseTime(uint8_t format, const char* text, struct tm& local)
{
    Time time{};
    if (!IsTime(format, text, &time))
        return false;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    return true;
}

// Puts a date or time entry on the register's clock, read in the format of
// formatField: 113 when the entry is not valid in its format or the clock
// refused it (nothing changed then), the format read's failure otherwise.
// On success `when` is the time set and `set` whether the hardware clock
// took it too.
uint8_t PutOnClock(uint16_t formatField, ParseEntry parse, const void* value, FieldStorage& format, time_t& when,
                   WallClockResult& set)
{
    if (value == nullptr)
        return fieldrc::NullPointer;
    const auto* text = static_cast<const char*>(value);
    if (strnlen(text, kLongestEntry + 1) > kLongestEntry)
        return fieldrc::OutOfRange;
    const uint8_t rc = GetFieldValue(formatField, &format, false);
    if (rc != fieldrc::Ok)
        return rc;

    const time_t now = wall_clock_now();
    struct tm local { };
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return fieldrc::OutOfRange;
    if (!parse(format._List, text, local))
        return fieldrc::OutOfRange;
    local.tm_isdst = -1;
    when = mktime(&local);
    if (when == static_cast<time_t>(-1))
        return fieldrc::OutOfRange;
    set = wall_clock_set(when);
    return set == WallClockResult::ClockNotSet ? fieldrc::OutOfRange : fieldrc::Ok;
}

// Puts a date or time entry on the register's clock, then tells the board
// the format and the new text. 113 when the entry is not valid in its format
// or a clock refused it; the hardware clock's refusal still leaves the
// register's clock set (and told to the board).
uint8_t SetClock(uint16_t formatField, uint16_t textField, ParseEntry parse, FormatClock formatClock, const void* value)
{
    FieldStorage format{};
    time_t when = 0;
    WallClockResult set = WallClockResult::ClockNotSet;
    if (const uint8_t rc = PutOnClock(formatField, parse, value, format, when, set); rc != fieldrc::Ok)
        return rc;

    // The board is sent the text of the clock as set (the year clamped, the
    // blanks of the entry gone), in the format it was just told.
    char newText[kClockTextSize] = {};
    (void)formatClock(when, newText);
    if (PushToIOBoard(formatField, &format._List) == fieldrc::Ok)
        (void)PushToIOBoard(textField, newText);
    return set == WallClockResult::Done ? fieldrc::Ok : fieldrc::OutOfRange;
}

uint8_t GetClock(FormatClock formatClock, void* value)
{
    if (value == nullptr)
        return fieldrc::NullPointer;
    char text[kClockTextSize] = {};
    (void)formatClock(wall_clock_now(), text);
    strncpy0(static_cast<char*>(value), text, kClockTextSize);
    return fieldrc::Ok;
}

}  // namespace

uint8_t GetDate(void* v, bool) { return GetClock(GetFormattedDate, v); }

uint8_t SetDate(const void* v, bool, bool)
{
    return SetClock(QVRF_DateFormat, QVRF_Date, ParseDate, GetFormattedDate, v);
}

uint8_t GetTime(void* v, bool) { return GetClock(GetFormattedTime, v); }

uint8_t SetTime(const void* v, bool, bool)
{
    return SetClock(QVRF_TimeFormat, QVRF_Time, ParseTime, GetFormattedTime, v);
}

// The time of day of field 355 keeps the date, like a time entry, and is then
// copied to the hardware clock by the operating system's own tool, whose
// exit status decides (212 when it failed). The board is not told.
uint8_t SetTimeZone(const void* v, bool, bool)
{
    FieldStorage format{};
    time_t when = 0;
    WallClockResult set = WallClockResult::ClockNotSet;
    if (const uint8_t rc = PutOnClock(QVRF_TimeFormat, ParseTime, v, format, when, set); rc != fieldrc::Ok)
        return rc;
    return ExecSysCommand(HardwareClockCommand, DoneRspSysCommand, nullptr, 0);
}

// The serial number is the last five bytes of eth0's hardware address, in
// upper-case hexadecimal; 112 when the interface does not answer.
uint8_t GetSerialID(void* v, bool)
{
    if (v == nullptr)
        return fieldrc::NullPointer;
    unsigned char address[6] = {};
    if (!GetEth0HardwareAddress(address))
        return fieldrc::NoSuchEntry;
    std::snprintf(static_cast<char*>(v), kSerialIDSize, "%02X%02X%02X%02X%02X", address[1], address[2], address[3],
                  address[4], address[5]);
    return fieldrc::Ok;
}

// The serial number follows the hardware: an entry is checked for its length
// and then dropped.
uint8_t SetSerialID(const void* v, bool, bool)
{
    if (v == nullptr)
        return fieldrc::NullPointer;
    return strnlen(static_cast<const char*>(v), kSerialIDSize) >= kSerialIDSize ? fieldrc::OutOfRange : fieldrc::Ok;
}
