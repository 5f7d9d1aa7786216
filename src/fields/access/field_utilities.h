// Small helpers of the field layer: powers of ten for volume decimals, the
// date and time texts in the register's formats, directory and disk sizes,
// the branding version, eth0's hardware address, a serialised printf,
// binary-coded decimal, and the daily factory access code.
#pragma once

#include <cstdint>
#include <ctime>

// Powers of ten, 1 to 1000000000, by decimal-digit count 0-9.
extern const uint32_t TenToX[10];

// The version text of the branding package (at most 15 characters and a
// terminator, plus one spare byte), shown as pseudo field 32670.
extern char BrandVersion[17];

struct DiskStatistics {
    uint32_t driveSize;  // KiB
    uint32_t available;  // KiB available to unprivileged users
    uint32_t used;       // KiB
    uint8_t usePercent;
};

// The figures of a file system from its statvfs counts: each from its byte
// count (blocks of the fragment size), in whole KiB (at most UINT32_MAX),
// and the used share of the usable space (used and available) rounded to
// the nearest whole percent, 0 when there is none.
DiskStatistics DiskStatisticsOf(uint64_t fragmentSize, uint64_t blocks, uint64_t freeBlocks, uint64_t availableBlocks);

// TenToX[decimals] for 0-9, 1 for anything larger.
uint32_t GetVolumeDivisor(uint8_t decimals);
// The date (field 20), a blank and the time (field 21): 17 characters and a
// terminator; text must hold at least 18 bytes. The date read's code, or the
// time read's code when the date read succeeded.
uint8_t GetDateTime(char* text);
// The local date or time of t in the register's date or time format (fields
// 19 and 265), "--/--/--" or "--:--:--" when the format cannot be read or t is
// -1. out holds 9 bytes. Both return 0.
uint8_t GetFormattedDate(time_t t, char* out);
uint8_t GetFormattedTime(time_t t, char* out);
// Rewrite a valid date or time text (in place, 9 bytes) from one format into
// another; an invalid text or an unknown target format leaves it unchanged.
char* QVP02DateToDate(uint8_t from, char* text, uint8_t to);
char* QVP02TimeToTime(uint8_t from, char* text, uint8_t to);
// Sum of the sizes of the entries of a directory (logical path) that are not
// directories, not recursive, in bytes (64 bits: a log folder may pass
// 2 GiB); 0 when it cannot be opened.
int64_t GetDirectorySize(const char* path);
// Statistics of the root file system; the result of statvfs (0 on success).
int GetDiskStatistics(DiskStatistics* fs);
// Fills text (at least 16 bytes) with the branding version text.
void GetBrandingInformation(char* text);
// The six bytes of the hardware address of network interface "eth0"; false
// when the interface does not answer.
bool GetEth0HardwareAddress(unsigned char (&address)[6]);
// vprintf serialised across threads.
int MTprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Packs a value 0-99 into binary-coded decimal, in place.
void DecimalAsHex(uint8_t* value);
// Today's factory access code: a decimal text of at most 10 digits (text
// holds at least 11 bytes).
void TodaysPassword(char* text);
