// Volume, date and time texts: date and time checks, a decimal-number check
// with a precision limit, and the parser, formatter and rescaler of
// fixed-point volumes. They keep the QVP02 names of the request library they
// came with; they sit here, below the request library, the field layer, the
// logs and the screens, so that each of them can use them.
//
// Volumes, flow rates and masses are signed 32-bit fixed-point values whose
// decimal count (0-3) is held apart from the value: value = volume / 10^decimals.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int32_t QVRvolume;

struct QVRDate {
    uint16_t year;
    uint8_t month;
    uint8_t day;
};

struct QVRTime {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

// 10^decimals for decimals 0-3.
extern const int32_t VolumeDivisor[4];

// The date and time checks of the validators (six date formats, two time
// formats), filling QVRDate and QVRTime.
int QVP02IsDate(int dateFormat, const char* in, QVRDate* date = nullptr);
int QVP02IsTime(int timeFormat, const char* in, QVRTime* time = nullptr);

// Spaces, an optional sign, digits with at most one '.', spaces; at least one
// digit and at most `precision` decimals. fpPtr (when not null) receives the
// value of a valid text.
int QVP02IsPrecisionFloat(const char* str, int precision, double* fpPtr = nullptr);

// An optional sign and digits with at most `decimals` (0-3) decimals, no
// spaces, within the signed 32-bit range once scaled to `decimals`. volPtr
// (when not null) receives the scaled value of a valid text; an empty text or
// a lone sign stores 0 and is invalid.
int QVP02IsVolume(const char* str, int decimals, QVRvolume* volPtr = nullptr);

// Writes the volume with its decimals ("-12.34", "0.005", plain integer for
// 0 decimals, empty text for more than 3) into str, never more than strSize
// bytes including the terminator. Returns str (null when str is null).
char* QVP02VolumeToASCIIZ(char* str, std::size_t strSize, int decimals, QVRvolume volume);

// Rescales a volume from curDecimal to newDecimal decimals (0-3; otherwise the
// volume is returned unchanged). Dropping decimals rounds the first dropped
// digit half up when residual is 0 and truncates otherwise; the division
// truncates toward zero after the half is added, so a negative value moves
// toward zero: -1.4 becomes 0 and -1.6 becomes -1 at no decimals. Board and
// host peers expect exactly this. Adding decimals saturates at the 32-bit
// limits.
QVRvolume QVP02VolumeToVolume(int curDecimal, QVRvolume curVolume, int newDecimal, int residual);
