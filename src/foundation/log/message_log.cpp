// The message log and the other rotating logs of the whole program run
// (smart pump, water, differential pressure).
//
// Every call tests the gate of its type first, so a type that is off costs a
// few compares and no formatting. A caller's text is formatted on its own
// with the caller's format and then put behind the tag (and the source
// position) with a constant format: no caller text is ever used as a format.
#include "foundation/log/message_log.h"

#include "foundation/log/log_text.h"
#include "foundation/log/rotating_log.h"
#include "foundation/util/volume_and_date_texts.h"

#include <atomic>
#include <cstdarg>

namespace {

// Each handle starts closed, and logLibDebugPrint drops lines for a closed handle, so a log's
// startup call has to come before its first line.
LogLibData_s messageLogData;
LogLibData_s smartLogData;
LogLibData_s waterLogData;
LogLibData_s dpLogData;

// One log can take about 60 MB on disk: the current file of 10 MB and the five backups the core
// keeps.
constexpr int kRotatingLogSizeMB = 10;

// The previous error call, compared as a pointer and a number. One pair for
// the whole process: error calls of all threads count as one sequence.
std::atomic<const char*> prevFile{nullptr};
std::atomic<unsigned> prevLine{0};

// There is no bounds check: messageType must be below LOG_MSG_TYPE_COUNT. A non-empty tag ends in
// a space and the formats add another, so two spaces follow it; with LOG_MSG_NONE the line begins
// with one space.
const char* tag(unsigned messageType) { return log_message_type_labels[messageType]; }

// The three calls with a source position: "file:line, function(), text".
void log_with_position(unsigned messageType, const char* file, unsigned line, const char* function, const char* format,
                       va_list args) __attribute__((format(printf, 5, 0)));
void log_with_position(unsigned messageType, const char* file, unsigned line, const char* function, const char* format,
                       va_list args)
{
    LogText text;
    text.vformat(format, args);
    logLibDebugPrint(messageLogData, "%s %s:%u, %s(), %s", tag(messageType), file ? file : "", line,
                     function ? function : "", text.c_str());
}

// The separate declaration carries the format attribute, which GCC does not accept behind the
// declarator of a definition. The 0 stands for arguments passed as a va_list.
void log_text(LogLibData_s& log, unsigned messageType, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
void log_text(LogLibData_s& log, unsigned messageType, const char* format, va_list args)
{
    LogText text;
    text.vformat(format, args);
    logLibDebugPrint(log, "%s %s", tag(messageType), text.c_str());
}

}  // namespace

unsigned message_log_add_error_printf(const char* file, unsigned line, const char* function, const char* format, ...)
{
    // The repeat test comes before the gate, so a call dropped while errors
    // are off still counts as the previous call.
    if (prevFile.load(std::memory_order_relaxed) == file && prevLine.load(std::memory_order_relaxed) == line)
        return 0;
    // With calls from positions A, A, B, A the second is dropped and the other three pass, because
    // only the directly preceding call is compared.
    prevFile.store(file, std::memory_order_relaxed);
    prevLine.store(line, std::memory_order_relaxed);
    if (!CheckLogSettings(LOGIX_ERROR))
        return 0;
    va_list args;
    va_start(args, format);
    log_with_position(LOG_MSG_ERROR, file, line, function, format, args);
    va_end(args);
    return 0;
}

void message_log_add_warning_printf(const char* file, unsigned line, const char* function, const char* format, ...)
{
    if (!CheckLogSettings(LOGIX_WARNING))
        return;
    va_list args;
    va_start(args, format);
    log_with_position(LOG_MSG_WARNING, file, line, function, format, args);
    va_end(args);
}

unsigned message_log_add_debug_printf(const char* file, unsigned line, const char* function, const char* format, ...)
{
    if (!CheckLogSettings(LOGIX_SOFTWARE))
        return 0;
    va_list args;
    va_start(args, format);
    log_with_position(LOG_MSG_SOFTWARE, file, line, function, format, args);
    va_end(args);
    return 0;
}

// The setting index and the tag index are separate numberings, and each use must pair them: system
// messages are setting 4 but tag 1. The gate comes before va_start, so the early return leaves no
// argument list to end.
#define QV_TYPED_PRINTF(function, logIX, messageType)        \
    void function(const char* format, ...)                   \
    {                                                        \
        if (!CheckLogSettings(logIX))                        \
            return;                                          \
        va_list args;                                        \
        va_start(args, format);                              \
        log_text(messageLogData, messageType, format, args); \
        va_end(args);                                        \
    }

QV_TYPED_PRINTF(message_log_add_system_printf, LOGIX_SYSTEM, LOG_MSG_SYSTEM)
QV_TYPED_PRINTF(message_log_add_param_printf, LOGIX_PARAMETER, LOG_MSG_PARAMETER)
QV_TYPED_PRINTF(message_log_add_operator_printf, LOGIX_OPERATOR, LOG_MSG_OPERATOR)
QV_TYPED_PRINTF(message_log_add_qvp_printf, LOGIX_QVP, LOG_MSG_QVP)
#undef QV_TYPED_PRINTF

void message_log_add_meter(const char* buffer)
{
    // The buffer is passed as a %s argument, so a percent sign in it prints as it is, and null
    // becomes an empty text.
    if (CheckLogSettings(LOGIX_METER))
        logLibDebugPrint(messageLogData, "%s %s", tag(LOG_MSG_METER), buffer ? buffer : "");
}

void message_log_add_shift(const char* buffer)
{
    if (CheckLogSettings(LOGIX_SHIFT))
        logLibDebugPrint(messageLogData, "%s %s", tag(LOG_MSG_SHIFT), buffer ? buffer : "");
}

void message_log_add_calibration(const char* buffer)
{
    if (CheckLogSettings(LOGIX_CALIBRATION))
        logLibDebugPrint(messageLogData, "%s %s", tag(LOG_MSG_CALIBRATION), buffer ? buffer : "");
}

// Lines carry the warning tag although the smart pump setting gates them: sale 1201, product 3,
// "35.2" and "ON" give "[WRNNG],  1201, 3, 35.2, ON".
void smart_log_add(long saleNumber, uint8_t productNumber, const char* avgFlowRate, const char* smartPumpState)
{
    if (CheckLogSettings(LOGIX_SMART_PUMP))
        logLibDebugPrint(smartLogData, "%s %ld, %u, %s, %s", tag(LOG_MSG_WARNING), saleNumber, productNumber,
                         avgFlowRate ? avgFlowRate : "", smartPumpState ? smartPumpState : "");
}

void smart_log_add_printf(const char* format, ...)
{
    if (!CheckLogSettings(LOGIX_SMART_PUMP))
        return;
    va_list args;
    va_start(args, format);
    log_text(smartLogData, LOG_MSG_NONE, format, args);
    va_end(args);
}

// The unit is printed behind both values: 0.31 and 1.24 with "in" give "0.3 in, 1.2 in".
void water_log_add(const char* name, const char* uom, double avgWater, double highWater)
{
    if (CheckLogSettings(LOGIX_WATER))
        logLibDebugPrint(waterLogData, "%s %s: %.1lf %s, %.1lf %s", tag(LOG_MSG_NONE), name ? name : "", avgWater,
                         uom ? uom : "", highWater, uom ? uom : "");
}

void water_log_add_printf(const char* format, ...)
{
    if (!CheckLogSettings(LOGIX_WATER))
        return;
    va_list args;
    va_start(args, format);
    log_text(waterLogData, LOG_MSG_NONE, format, args);
    va_end(args);
}

void dp_log_add(double corrected_dp, unsigned corrected_precision, double raw_dp, unsigned raw_precision,
                long flow_rate, uint8_t decimals, bool live)
{
    if (!CheckLogSettings(LOGIX_DP))
        return;
    // Room for 12 characters and a terminator. The last byte is cleared after the conversion,
    // whose result is ignored, so %s below finds an end.
    char flowRateText[13] = {};
    (void)QVP02VolumeToASCIIZ(flowRateText, sizeof flowRateText, decimals, static_cast<int32_t>(flow_rate));
    flowRateText[sizeof flowRateText - 1] = '\0';
    // Both formats take the same arguments in the same order and must be changed together; "End :"
    // is as wide as "Live:", so the values start in the same column. %.*f reads its precision as
    // an int, hence the casts.
    logLibDebugPrint(dpLogData, live ? "%s Live: %.*f, %.*f, %s" : "%s End : %.*f, %.*f, %s", tag(LOG_MSG_NONE),
                     static_cast<int>(corrected_precision), corrected_dp, static_cast<int>(raw_precision), raw_dp,
                     flowRateText);
}

void dp_log_add_printf(const char* format, ...)
{
    if (!CheckLogSettings(LOGIX_DP))
        return;
    va_list args;
    va_start(args, format);
    log_text(dpLogData, LOG_MSG_NONE, format, args);
    va_end(args);
}

// A second startup on an open log does nothing, and reopening after a shutdown appends to the
// existing file.
void message_log_startup()
{
    LogLibInit(messageLogData, "/root/Message_Log/Message_Log.log", "Message_Log", kRotatingLogSizeMB);
}
void smart_log_startup() { LogLibInit(smartLogData, "/root/Smart_Log/Smart_Log.log", "Smart_Log", kRotatingLogSizeMB); }
void water_log_startup() { LogLibInit(waterLogData, "/root/Water_Log/Water_Log.log", "Water_Log", kRotatingLogSizeMB); }
void dp_log_startup() { LogLibInit(dpLogData, "/root/dP_Log/dP_Log.log", "dP_Log", kRotatingLogSizeMB); }

// Each log is closed on its own; a shutdown takes the handle's mutex, so it cannot overlap an
// opening of the same log.
void message_log_shutdown() { LogLibShutdown(messageLogData); }
void smart_log_shutdown() { LogLibShutdown(smartLogData); }
void water_log_shutdown() { LogLibShutdown(waterLogData); }
void dp_log_shutdown() { LogLibShutdown(dpLogData); }
