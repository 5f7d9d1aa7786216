// The log record builders of the message, audit and water tables: each
// composes its record on the stack, cuts the text to the record's text
// member, stamps it and lets it go.
#include "foundation/log/log_record_texts.h"
#include "foundation/db/register_database.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr uint8_t kLastMessageType = 12;
constexpr uint8_t kLastLogClass = 3;
// The message type of each log class.
constexpr uint8_t QVPClassType[kLastLogClass + 1] = {1, 2, 3, 0};
// The date columns of the tables.
constexpr uint16_t kAuditDateColumn = 0;
constexpr uint16_t kMsgDateColumn = 1;
constexpr uint16_t kWaterDateColumn = 0;
constexpr size_t kWaterNameLength = 10;
constexpr size_t kWaterUnitLength = 3;

// The names of the operations a log source numbers, where the register
// names them; a source without a name here is shown by its number. The last
// entry stands for every source beyond the table.
struct NamedSource {
    uint16_t source;
    const char* name;
};
constexpr NamedSource kNamedSources[] = {
    {74, "GetDateFormat"},
    {182, "GetTimeFormat"},
    {391, "GetAnalogValue"},
    {405, "SetSDXAnalogPortIX"},
    {406, "MustSetDOUTOscillateTime"},
    {NumQVPFunctionNames - 1, "<Unsupported QVP/QVP02 function>"},
};
constexpr std::array<const char*, NumQVPFunctionNames> QVPFunctionName = [] {
    std::array<const char*, NumQVPFunctionNames> names{};
    for (const NamedSource& s : kNamedSources)
        names[s.source] = s.name;
    return names;
}();

// The repeat state of CreateMsgLogRecordQVP: the last source and result
// composed, shared by every thread.
std::mutex repeatLock;
bool firstTime = true;
uint16_t lastLogSource = 0;
uint8_t lastQvpRC = 0;

}  // namespace

uint8_t FormatLogRecordText(char* text, unsigned size, const char* format, va_list args)
{
    if (text == nullptr || size == 0 || format == nullptr)
        return LogRecordBadArgument;
    // vsnprintf cuts the text to the member and always terminates it.
    const int n = std::vsnprintf(text, size, format, args);
    if (n < 0) {
        text[0] = '\0';
        return LogRecordNotFormatted;
    }
    return 0;
}

uint8_t CreateMsgLogRecordText(uint8_t type, const char* format, ...)
{
    if (type > kLastMessageType || format == nullptr)
        return LogRecordBadArgument;
    MsgLogRecord record{};
    record.type = type;
    va_list args;
    va_start(args, format);
    const uint8_t rc = ComposeLogRecord(record, MsgLogTable, kMsgDateColumn, LogTimeMicroseconds, format, args);
    va_end(args);
    return rc;
}

uint8_t CreateAuditLogRecordText(const char* format, ...)
{
    if (format == nullptr)
        return LogRecordBadArgument;
    AuditLogRecord record{};
    va_list args;
    va_start(args, format);
    const uint8_t rc = ComposeLogRecord(record, AuditLogTable, kAuditDateColumn, LogTimeSeconds, format, args);
    va_end(args);
    return rc;
}

uint8_t CreateMsgLogRecordQVP(const char* sourceFile, unsigned lineNum, const char* functionName, uint8_t logClass,
                              uint16_t logSource, uint8_t qvpRC)
{
    std::lock_guard lock(repeatLock);
    if (!firstTime && logSource == lastLogSource && qvpRC == lastQvpRC)
        return 0;
    const uint8_t cls = logClass > kLastLogClass ? kLastLogClass : logClass;
    const uint16_t source = logSource >= NumQVPFunctionNames ? NumQVPFunctionNames - 1 : logSource;

    char unnamed[32];
    const char* operation = QVPFunctionName[source];
    if (operation == nullptr) {
        std::snprintf(unnamed, sizeof unnamed, "<QVP/QVP02 function %u>", static_cast<unsigned>(source));
        operation = unnamed;
    }
    MsgLogRecord record{};
    record.type = QVPClassType[cls];
    std::snprintf(record.text, sizeof record.text, "%s:%d, %s(): %s error; rc = %u", sourceFile ? sourceFile : "",
                  static_cast<int>(lineNum), functionName ? functionName : "", operation, static_cast<unsigned>(qvpRC));
    const uint8_t rc = CreateLogRecord(MsgLogTable, kMsgDateColumn, LogTimeMicroseconds, &record);
    if (rc == 0) {
        // The source and result as given, so that a source beyond the table
        // is told apart from the last entry's own.
        lastLogSource = logSource;
        lastQvpRC = qvpRC;
        firstTime = false;
    }
    return rc;
}

uint8_t CreateWaterLogRecordParams(const char* name, const char* uom, double avgWater, double highWater)
{
    char shortName[kWaterNameLength + 1] = "";
    char shortUnit[kWaterUnitLength + 1] = "";
    if (name != nullptr)
        std::snprintf(shortName, sizeof shortName, "%s", name);
    if (uom != nullptr)
        std::snprintf(shortUnit, sizeof shortUnit, "%s", uom);
    WaterLogRecord record{};
    std::snprintf(record.text, sizeof record.text, "%s: %.1lf %s, %.1lf %s", shortName, avgWater, shortUnit, highWater,
                  shortUnit);
    return CreateLogRecord(WaterLogTable, kWaterDateColumn, LogTimeSeconds, &record);
}

uint8_t CreateWaterLogRecordText(const char* format, ...)
{
    if (format == nullptr)
        return LogRecordBadArgument;
    WaterLogRecord record{};
    va_list args;
    va_start(args, format);
    const uint8_t rc = ComposeLogRecord(record, WaterLogTable, kWaterDateColumn, LogTimeSeconds, format, args);
    va_end(args);
    return rc;
}
