// The time stamp of the log records: the columns it may go into are read from
// the register database's catalogue, so a record is never written outside
// the text member the catalogue gives the column.
#include "foundation/db/register_database.h"
#include "foundation/log/log_record_texts.h"
#include "platform/wall_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

const uint16_t LogTableIX[6] = {AuditLogTable, dPLogTable, MsgLogTable, SmartLogTable, TransLogTable, WaterLogTable};

namespace {

// "yy/mm/dd hh:mm:ss" is 17 characters; ".uuuuuu" follows in wider columns.
constexpr unsigned kSecondsLength = 17;
constexpr const char* kNoClockSeconds = "00/00/00 00:00:00";
constexpr const char* kNoClockMicroseconds = "00/00/00 00:00:00.000000";

bool IsLogTable(uint16_t tx)
{
    return std::find(std::begin(LogTableIX), std::end(LogTableIX), tx) != std::end(LogTableIX);
}

// The stamp of now, at most 24 characters and its terminator.
void StampText(uint8_t timeRes, unsigned width, char (&text)[32])
{
    const time_t now = wall_clock_now();
    timespec ts{};
    tm local{};
    const bool clock = now != static_cast<time_t>(-1) && clock_gettime(CLOCK_REALTIME, &ts) == 0
        && localtime_r(&now, &local) != nullptr;
    const bool micro = timeRes == LogTimeMicroseconds && width > kSecondsLength;
    if (!clock) {
        std::snprintf(text, sizeof text, "%s", timeRes == LogTimeMicroseconds ? kNoClockMicroseconds : kNoClockSeconds);
        return;
    }
    // The year of the century, as the log tables have always held it.
    const int n = std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_year % 100,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (micro && n > 0 && static_cast<size_t>(n) < sizeof text)
        std::snprintf(text + n, sizeof text - n, ".%06ld", static_cast<long>(ts.tv_nsec / 1000));
}

}  // namespace

uint8_t CreateLogRecord(uint16_t tx, uint16_t dtIX, uint8_t timeRes, void* rec)
{
    if (!IsLogTable(tx) || rec == nullptr || timeRes > LogTimeMicroseconds)
        return LogRecordBadArgument;
    if (timeRes == LogTimeNone)
        return 0;
    const TableDefinition& table = DBTable[tx];
    if (dtIX >= table.numFields)
        return LogRecordBadArgument;
    const TableFieldDefinition& column = table.Field[dtIX];
    // Only a text column holds a stamp: its member is width + 1 bytes.
    if (column.nullField || column.type != QVMDB_VARCHAR)
        return LogRecordBadArgument;

    char text[32];
    StampText(timeRes, column.param1, text);
    const size_t length = std::min<size_t>(std::strlen(text), column.param1);
    char* member = static_cast<char*>(rec) + column.offset;
    std::memcpy(member, text, length);
    member[length] = '\0';
    return 0;
}
