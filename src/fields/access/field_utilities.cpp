// Field-layer utilities: volume divisors, formatted dates and times, disk
// figures, the branding version, MTprintf, BCD packing and the factory code.
#include "fields/access/field_utilities.h"

#include <dirent.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/recursive_mutex.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/text_validators.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"
#include "platform/wall_clock.h"

const uint32_t TenToX[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

char BrandVersion[17] = "";

namespace {

qv_mutex MTprintfMutex;
std::once_flag MTprintfFirstAccess;

bool ReadFormat(uint16_t fieldNum, uint8_t* format)
{
    FieldStorage value{};
    if (GetFieldValue(fieldNum, &value, false) != 0)
        return false;
    *format = value._List;
    return true;
}

// "%02u/%02u/%02u" of a date in date format 0-2; false for another format.
bool WriteDate(uint8_t format, unsigned year, unsigned month, unsigned day, char* out, std::size_t size)
{
    year %= 100;
    switch (format) {
    case 0: std::snprintf(out, size, "%02u/%02u/%02u", month, day, year); return true;
    case 1: std::snprintf(out, size, "%02u/%02u/%02u", day, month, year); return true;
    case 2: std::snprintf(out, size, "%02u/%02u/%02u", year, month, day); return true;
    default: return false;
    }
}

// "%02u:%02u:%02u" (format 0) or "%02u:%02u AM|PM" (format 1).
bool WriteTime(uint8_t format, unsigned hour, unsigned minute, unsigned second, char* out, std::size_t size)
{
    switch (format) {
    case 0: std::snprintf(out, size, "%02u:%02u:%02u", hour, minute, second); return true;
    case 1: {
        const char* half = hour < 12 ? "AM" : "PM";
        unsigned shown = hour % 12;
        if (shown == 0)
            shown = 12;
        std::snprintf(out, size, "%02u:%02u %s", shown, minute, half);
        return true;
    }
    default: return false;
    }
}

}  // namespace

uint32_t GetVolumeDivisor(uint8_t decimals) { return decimals < std::size(TenToX) ? TenToX[decimals] : 1; }

uint8_t GetDateTime(char* text)
{
    if (text == nullptr)
        return fieldrc::NullPointer;
    FieldStorage date{};
    FieldStorage time{};
    uint8_t rc;
    {
        std::lock_guard lock(DBmutex);
        const uint8_t timeRc = GetFieldValue(QVRF_Time, &time, false);
        rc = GetFieldValue(QVRF_Date, &date, false);
        if (rc == 0)
            rc = timeRc;
    }
    strncpy0(text, date._Date, 9);
    text[8] = ' ';
    strncpy0(text + 9, time._Time, 9);
    return rc;
}

uint8_t GetFormattedDate(time_t t, char* out)
{
    char text[9] = "--/--/--";
    uint8_t format = 0;
    struct tm local { };
    if (ReadFormat(QVRF_DateFormat, &format) && t != static_cast<time_t>(-1) && localtime_r(&t, &local) != nullptr) {
        char formatted[16];
        if (WriteDate(format, static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday), formatted, sizeof formatted))
            strncpy0(text, formatted, sizeof text);
    }
    strncpy0(out, text, 9);
    return 0;
}

uint8_t GetFormattedTime(time_t t, char* out)
{
    char text[9] = "--:--:--";
    uint8_t format = 0;
    struct tm local { };
    if (ReadFormat(QVRF_TimeFormat, &format) && t != static_cast<time_t>(-1) && localtime_r(&t, &local) != nullptr) {
        char formatted[16];
        if (WriteTime(format, static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
                      static_cast<unsigned>(local.tm_sec), formatted, sizeof formatted))
            strncpy0(text, formatted, sizeof text);
    }
    strncpy0(out, text, 9);
    return 0;
}

char* QVP02DateToDate(uint8_t from, char* text, uint8_t to)
{
    Date date{};
    char formatted[16];
    if (text != nullptr && IsDate(from, text, &date)
        && WriteDate(to, date.year, date.month, date.day, formatted, sizeof formatted))
        strncpy0(text, formatted, 9);
    return text;
}

char* QVP02TimeToTime(uint8_t from, char* text, uint8_t to)
{
    Time time{};
    char formatted[16];
    if (text != nullptr && IsTime(from, text, &time)
        && WriteTime(to, time.hour, time.minute, time.second, formatted, sizeof formatted))
        strncpy0(text, formatted, 9);
    return text;
}

int64_t GetDirectorySize(const char* path)
{
    if (path == nullptr)
        return 0;
    DIR* dir = opendir(qv_path(path).c_str());
    if (dir == nullptr)
        return 0;
    // Each entry is looked at relative to the open folder: no path to build
    // or resolve per file.
    const int fd = dirfd(dir);
    int64_t total = 0;
    while (const dirent* entry = readdir(dir)) {
        // Sub-folders are neither counted nor entered; only a link or an
        // entry of unknown type needs a look at what it names.
        if (entry->d_type == DT_DIR)
            continue;
        struct stat info { };
        if (fstatat(fd, entry->d_name, &info, 0) == 0 && !S_ISDIR(info.st_mode))
            total += info.st_size;
    }
    closedir(dir);
    return total;
}

DiskStatistics DiskStatisticsOf(uint64_t fragmentSize, uint64_t blocks, uint64_t freeBlocks, uint64_t availableBlocks)
{
    // Whole KiB of a byte count: the fragment size alone may be less than a
    // KiB (512 bytes), which divided first would count every block as 0.
    const auto kib = [&](uint64_t count) {
        const uint64_t k = count * fragmentSize / 1024;
        return static_cast<uint32_t>(std::min<uint64_t>(k, UINT32_MAX));
    };
    DiskStatistics fs{};
    fs.driveSize = kib(blocks);
    fs.available = kib(availableBlocks);
    fs.used = kib(blocks >= freeBlocks ? blocks - freeBlocks : 0);
    const uint64_t whole = static_cast<uint64_t>(fs.used) + fs.available;
    // An empty file system (no used and no available blocks) is 0 % full.
    fs.usePercent = whole == 0 ? 0 : static_cast<uint8_t>((fs.used * 100ull + whole / 2) / whole);
    return fs;
}

int GetDiskStatistics(DiskStatistics* fs)
{
    if (fs == nullptr)
        return -1;
    *fs = DiskStatistics{};
    struct statvfs info { };
    const int rc = statvfs(qv_path("/").c_str(), &info);
    if (rc != 0)
        return rc;
    *fs = DiskStatisticsOf(info.f_frsize, info.f_blocks, info.f_bfree, info.f_bavail);
    return rc;
}

void GetBrandingInformation(char* text)
{
    if (text == nullptr)
        return;
    // The package query can take long.
    WDTkick(180000);
    char response[16] = {};
    (void)ExecSysCommand("apt search kh7000 | grep kh7000", "Done", response, sizeof response);

    // The response is the package's line of the search result ("kh7000/...
    // 1.19.00 ..."); the version digits sit at characters 11-14. A short or
    // empty response leaves blanks where its characters are missing.
    auto at = [&](std::size_t i) { return i < std::strlen(response) ? response[i] : ' '; };
    std::memset(text, ' ', 15);
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(at(0))));
    text[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(at(1))));
    for (std::size_t i = 2; i < 6; ++i)
        text[i] = at(i);
    text[6] = ' ';
    text[7] = 'v';
    for (std::size_t i = 0; i < 4; ++i)
        text[8 + i] = at(11 + i);
    text[15] = '\0';
}

int MTprintf(const char* format, ...)
{
    std::call_once(MTprintfFirstAccess, [] { qv_mutex_init(&MTprintfMutex); });
    std::lock_guard lock(MTprintfMutex);
    va_list args;
    va_start(args, format);
    const int count = std::vprintf(format, args);
    va_end(args);
    return count;
}

void DecimalAsHex(uint8_t* value)
{
    if (value == nullptr || *value > 99)
        return;
    *value = static_cast<uint8_t>(((*value / 10) << 4) | (*value % 10));
}

void TodaysPassword(char* text)
{
    if (text == nullptr)
        return;
    // The code mixes today's date, packed as binary-coded decimal, with the
    // calibration number, so it changes every day and with every calibration.
    const time_t now = wall_clock_now();
    struct tm local { };
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) {
        local = {};
        local.tm_year = 100;
        local.tm_mday = 1;
    }
    uint8_t day = static_cast<uint8_t>(local.tm_mday);
    uint8_t month = static_cast<uint8_t>(local.tm_mon + 1);
    uint8_t year = static_cast<uint8_t>(local.tm_year % 100);
    DecimalAsHex(&day);
    DecimalAsHex(&month);
    DecimalAsHex(&year);
    FieldStorage calibration{};
    if (GetFieldValue(QVRF_CalibNumber, &calibration, false) != 0)
        calibration._uLong = 0;
    const uint32_t packed = (static_cast<uint32_t>(year) << 16) | (static_cast<uint32_t>(month) << 8) | day;
    const uint32_t code = packed * 2654435761u ^ (calibration._uLong * 40503u + 0x5A17u);
    std::snprintf(text, 11, "%lu", static_cast<unsigned long>(code));
}

bool GetEth0HardwareAddress(unsigned char (&address)[6])
{
    const UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return false;
    ifreq request{};
    strncpy0(request.ifr_name, "eth0", sizeof request.ifr_name);
    if (::ioctl(fd.get(), SIOCGIFHWADDR, &request) != 0)
        return false;
    std::memcpy(address, request.ifr_hwaddr.sa_data, sizeof address);
    return true;
}
