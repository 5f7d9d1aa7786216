// Transaction log files, written through the rotating-log core with the
// bare layout "%m%n", so a file holds exactly the lines written.
#include "foundation/log/transaction_log.h"

#include "foundation/log/message_log.h"
#include "foundation/log/rotating_log.h"
#include "foundation/util/volume_and_date_texts.h"
#include "platform/root_prefix.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

LogDirList TransList;

namespace {

LogLibData_s transactLogData;

constexpr const char* kTransLogDir = "/root/Trans_Log";
constexpr int kTransLogSizeMB = 50;
const char* const kEmptyTag = log_message_type_labels[LOG_MSG_NONE];

const char* text_or_empty(const char* text) { return text ? text : ""; }

// Days since 1970-01-01 of a calendar date, or -1 for a date that does not
// exist.
long day_number(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    // ok() knows month lengths and leap years: 2023-02-29 gives -1, while 1970-01-02 gives 1.
    const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!date.ok())
        return -1;
    return static_cast<long>(sys_days{date}.time_since_epoch().count());
}

// The day of the date a file name begins with ("YYYYmmdd..."), -1 when the
// name does not begin with a valid date.
long name_day(const char* name)
{
    if (std::strlen(name) < 8)
        return -1;
    for (int i = 0; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
    }
    auto number = [name](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (name[i] - '0');
        return value;
    };
    // "20240315_081502_..." splits into 2024, 3 and 15, which is day 19797.
    return day_number(number(0, 4), static_cast<unsigned>(number(4, 2)), static_cast<unsigned>(number(6, 2)));
}

// Local time, because the stamp in the file names is local time as well; a -1 on failure makes
// trans_log_purge delete nothing.
long today_local()
{
    const time_t now = time(nullptr);
    tm local{};
    if (!localtime_r(&now, &local))
        return -1;
    return day_number(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday));
}

unsigned add_volume_line(long value, uint8_t decimals, const char* label, const char* uom)
{
    // At most 12 characters are printed: the last byte is cleared after the conversion, whose
    // result is ignored.
    char text[13] = {};
    (void)QVP02VolumeToASCIIZ(text, sizeof text, decimals, static_cast<int32_t>(value));
    text[sizeof text - 1] = '\0';
    logLibDebugPrint(transactLogData, "%s %s %s %s", kEmptyTag, text_or_empty(label), text, text_or_empty(uom));
    return 0;
}

}  // namespace

// While the log is open LogLibInitLayout returns without using the path, so a new file begins only
// after trans_log_shutdown. The tag "Pump1" at 08:15:02 on 15 March 2024 gives
// "20240315_081502_Pump1_Trans_Log.log".
void trans_log_startup(const char* nameTag)
{
    const time_t now = time(nullptr);
    tm local{};
    // The zero stamp stays when the local time cannot be had. Month 0 makes no valid date, so
    // trans_log_purge and trans_log_tags both pass over such a file.
    char stamp[32] = "00000000_000000_";
    if (localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S_", &local);
    const std::string path = std::string(kTransLogDir) + "/" + stamp + text_or_empty(nameTag) + "_Trans_Log.log";
    LogLibInitLayout(transactLogData, path.c_str(), "Trans_Log", kTransLogSizeMB, "%m%n", false);
}

void trans_log_shutdown() { LogLibShutdown(transactLogData); }

// The trans_log_add calls do not ask CheckLogSettings: a closed handle drops the line whatever the
// settings say, and 0 is returned for a dropped line too.
unsigned trans_log_add_string(const char* value, const char* label, const char* uom)
{
    logLibDebugPrint(transactLogData, "%s %s %s %s", kEmptyTag, text_or_empty(label), text_or_empty(value),
                     text_or_empty(uom));
    return 0;
}

unsigned trans_log_add_signed_int(int value, const char* label, const char* uom)
{
    logLibDebugPrint(transactLogData, "%s %s %d %s", kEmptyTag, text_or_empty(label), value, text_or_empty(uom));
    return 0;
}

unsigned trans_log_add_unsigned_int(unsigned value, const char* label, const char* uom)
{
    logLibDebugPrint(transactLogData, "%s %s %u %s", kEmptyTag, text_or_empty(label), value, text_or_empty(uom));
    return 0;
}

unsigned trans_log_add_list(uint8_t value, const char* label, const char* uom)
{
    logLibDebugPrint(transactLogData, "%s %s %u %s", kEmptyTag, text_or_empty(label), unsigned(value),
                     text_or_empty(uom));
    return 0;
}

unsigned trans_log_add_double(double value, unsigned precision, const char* label, const char* uom)
{
    logLibDebugPrint(transactLogData, "%s %s %.*f %s", kEmptyTag, text_or_empty(label), static_cast<int>(precision),
                     value, text_or_empty(uom));
    return 0;
}

unsigned trans_log_add_flow_rate(long value, uint8_t decimals, const char* label, const char* uom)
{
    return add_volume_line(value, decimals, label, uom);
}

unsigned trans_log_add_volume(long value, uint8_t decimals, const char* label, const char* uom)
{
    return add_volume_line(value, decimals, label, uom);
}

unsigned trans_log_purge(unsigned days)
{
    // LogLibInitLayout and LogLibShutdown take this same mutex, so the log is neither opened nor
    // closed during a purge; writers do not take it and go on.
    std::lock_guard<std::mutex> lock(transactLogData.mutex);
    const std::string dir = qv_path(kTransLogDir);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder)
        return 0;
    // Names are collected first and removed after the folder is closed, because POSIX leaves open
    // what readdir returns for entries changed during the walk.
    std::vector<std::string> doomed;
    const long today = today_local();
    while (const dirent* entry = ::readdir(folder)) {
        const std::string path = dir + "/" + entry->d_name;
        struct stat st { };
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const long day = name_day(entry->d_name);
        // With days at 30, a file dated 30 days ago stays and one dated 31 days ago goes. Names
        // without a valid date are kept.
        if (day >= 0 && today >= 0 && today - day > static_cast<long>(days))
            doomed.push_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : doomed) {
        // A failed removal does not stop the others. Failures in a row share one source position,
        // so message_log_add_error_printf logs only the first.
        if (::unlink((dir + "/" + name).c_str()) != 0)
            message_log_add_error_printf(__FILE__, __LINE__, __func__, "Can't delete '%s/%s'. errno: %u strerror: %s",
                                         kTransLogDir, name.c_str(), errno, std::strerror(errno));
    }
    return 0;
}

std::vector<std::string> trans_log_tags()
{
    // "YYYYmmdd_HHMMSS_" before the tag, "_Trans_Log.log" after it.
    constexpr std::size_t kStampLength = 16;
    constexpr std::string_view kEnding = "_Trans_Log.log";
    std::vector<std::string> tags;
    DIR* folder = ::opendir(qv_path(kTransLogDir).c_str());
    if (!folder)
        return tags;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        // A size of 30 would leave an empty tag, so at least 31 characters are required, which
        // also keeps name[8] and name[15] in range.
        if (name.size() <= kStampLength + kEnding.size() || name_day(entry->d_name) < 0 || name[8] != '_'
            || name[kStampLength - 1] != '_' || !name.ends_with(kEnding))
            continue;
        // "20240315_081502_Pump1_Trans_Log.log" gives 35 - 16 - 14 = 5 characters from position
        // 16, "Pump1". They are copied, since name points into an entry that the next readdir may
        // overwrite. Tags can repeat.
        tags.emplace_back(name.substr(kStampLength, name.size() - kStampLength - kEnding.size()));
    }
    ::closedir(folder);
    return tags;
}

unsigned GetTransactionLogDir()
{
    const std::string dir = qv_path(kTransLogDir);
    TransList.dirPtr = ::opendir(dir.c_str());
    if (!TransList.dirPtr)
        return 1;
    // No filter is given, so "." and ".." are listed and counted too; alphasort puts dated names
    // in order of time. The open directory and the allocated list stay in TransList after the
    // return.
    TransList.numFilesInDir = ::scandir(dir.c_str(), &TransList.nameList, nullptr, alphasort);
    return TransList.numFilesInDir < 0 ? 1 : 0;
}

// On failure the result is 1 and *fdTrans is -1, unless the pointer itself is null; on success the
// caller owns the descriptor and has to close it.
unsigned GetTransactionLogFile(const char* transFileName, int* fdTrans)
{
    if (!fdTrans)
        return 1;
    *fdTrans = -1;
    if (!transFileName || transFileName[0] == '\0')
        return 1;
    // The view passes names it found in the folder; anything that could
    // leave the folder is refused.
    if (std::strchr(transFileName, '/'))
        return 1;
    *fdTrans = ::open(qv_path(std::string(kTransLogDir) + "/" + transFileName).c_str(), O_RDONLY | O_CLOEXEC);
    return *fdTrans < 0 ? 1 : 0;
}
