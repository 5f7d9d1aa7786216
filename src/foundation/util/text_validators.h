// Text validators: dates in the six date formats of the register, times in
// its two time formats, decimal numbers, and integers that must fit a given
// C type. Field entries, database column texts and ticket texts are checked
// with these before they are converted.
//
// Every check returns 1 when the text is valid and 0 when it is not (a null
// text is never valid), never changes the caller's text and never reads past
// its terminator.
#pragma once

#include <cstdint>

struct Date {
    uint16_t year;
    uint8_t month;
    uint8_t day;
};

struct Time {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

// Date formats (numbered as the register's date format setting):
//   0 MM/DD/YY, 1 DD/MM/YY, 2 YY/MM/DD (year 2000 + YY),
//   3 MM/DD/YYYY, 4 DD/MM/YYYY, 5 YYYY/MM/DD.
// Time formats: 0 HH:MM:SS (hours 0-23), 1 HH:MM AM or HH:MM PM (hours 1-12,
// seconds 0).

// Leading spaces, exactly the format's characters, then only spaces; year at
// least 2000, 29 February only in leap years (2100 is not one). Fills date
// (when not null) only when the text is valid.
int IsDate(int dateFormat, const char* in, Date* date = nullptr);

// Leading spaces, exactly eight characters, then only spaces; AM/PM in any
// case. The hour stored for format 1 is on the 24-hour clock. Fills time
// (when not null) only when the text is valid.
int IsTime(int timeFormat, const char* in, Time* time = nullptr);

// Spaces, an optional sign, at least one digit, spaces.
int IsInteger(const char* str);

// Spaces, an optional sign, digits with at most one '.', at least one digit,
// spaces.
int IsFloatingPoint(const char* str);

// Integers that fit a C type. The 8- and 16-bit checks allow at most 3 and 5
// digits (leading zeros included); the 32- and 64-bit checks ignore leading
// zeros. Unsigned checks refuse any '-', "-0" included.
int Isint8(const char* str);
int Isuint8(const char* str);
int IsUByte(const char* str);
int Isint16(const char* str);
int IsSShort(const char* str);
int Isuint16(const char* str);
int IsUShort(const char* str);
int Isint32(const char* str);
int IsSLong(const char* str);
int Isuint32(const char* str);
int IsULong(const char* in);
int Isint64(const char* str);
int Isuint64(const char* str);
