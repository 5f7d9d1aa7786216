// The core of the rotating logs and the log-settings gate.
//
// A handle is opened once under its mutex (with a second test of the flag
// under the lock) and from then on written without any lock of ours: the
// appender serialises the lines of one log. Closing a handle detaches its
// appender, so a later line is dropped rather than written into a file that
// is being copied or deleted.
#include "foundation/log/rotating_log.h"

#include "foundation/log/log_text.h"
#include "platform/root_prefix.h"

#include <ctime>
#include <string>

#include <log4cxx/helpers/pool.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/rolling/rollingfileappender.h>
#include <log4cxx/spi/loggerrepository.h>

LogDefinitionStructure LogDef[LOG_TYPE_COUNT] = {};
std::atomic<bool> LogsInitialized{false};

const char log_message_type_labels[LOG_MSG_TYPE_COUNT][10] = {
    "",          "[SYSTM], ", "[QVPMG], ", "[PRMTR], ", "[ERROR], ", "[WRNNG], ",
    "[OPRTR], ", "[SHIFT], ", "[CLBRT], ", "[METER], ", "[SFTWR], ",
};

#if defined(__SANITIZE_ADDRESS__)
// log4cxx 1.0 frees the private data of its rolling policy through a pointer
// whose type has another size, which the address sanitizer reports as a
// new/delete type mismatch whenever an appender is detached. The fault lies
// inside the library, so sanitized builds of the programs that log do not
// count it.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

constexpr const char* kRotatingLogPattern = "%d{ISO8601} [%t] %-5p %c - %m%n";
constexpr int kMaxBackupIndex = 5;

}  // namespace

void LogLibInitLayout(LogLibData_s& LogLibData, const char* LogFileName, const char* LogName, int LogMaxFileSize,
                      const char* pattern, bool announce)
{
    if (LogLibData.initialized.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(LogLibData.mutex);
    if (LogLibData.initialized.load(std::memory_order_acquire))
        return;

    // Our loggers carry their own appenders; this keeps log4cxx from warning
    // on standard error about an unconfigured hierarchy when a line reaches a
    // logger whose appender was detached.
    log4cxx::LogManager::getLoggerRepository()->setConfigured(true);

    if (!LogLibData.loggerPtr)
        LogLibData.loggerPtr = log4cxx::Logger::getLogger(LogName);
    const log4cxx::LoggerPtr& logger = LogLibData.loggerPtr;

    auto layout = std::make_shared<log4cxx::PatternLayout>(pattern);
    auto appender = std::make_shared<log4cxx::rolling::RollingFileAppender>();
    appender->setName(LogName);
    appender->setLayout(layout);
    appender->setFile(qv_path(LogFileName));
    appender->setAppend(true);
    appender->setMaxFileSize(std::to_string(LogMaxFileSize) + " MB");
    appender->setMaxBackupIndex(kMaxBackupIndex);
    log4cxx::helpers::Pool pool;
    appender->activateOptions(pool);

    logger->setAdditivity(false);
    logger->addAppender(appender);
    logger->setLevel(log4cxx::Level::getDebug());
    LogLibData.initialized.store(true, std::memory_order_release);

    if (announce)
        logger->info(std::string("Log ") + LogName + " initialized");
}

void LogLibInit(LogLibData_s& LogLibData, const char* LogFileName, const char* LogName, int LogMaxFileSize)
{
    LogLibInitLayout(LogLibData, LogFileName, LogName, LogMaxFileSize, kRotatingLogPattern, true);
}

void LogLibShutdown(LogLibData_s& LogLibData)
{
    std::lock_guard<std::mutex> lock(LogLibData.mutex);
    if (!LogLibData.initialized.load(std::memory_order_acquire))
        return;
    LogLibData.initialized.store(false, std::memory_order_release);
    LogLibData.loggerPtr->removeAllAppenders();
}

void logLibDebugPrint(LogLibData_s& LogLibData, const char* format, ...)
{
    if (!LogLibData.initialized.load(std::memory_order_acquire))
        return;
    const log4cxx::LoggerPtr& logger = LogLibData.loggerPtr;
    if (!logger->isDebugEnabled())
        return;

    LogText text;
    va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);
    logger->forcedLog(log4cxx::Level::getDebug(), std::string(text.c_str(), text.size()),
                      log4cxx::spi::LocationInfo::getLocationUnavailable());
}

bool CheckLogSettings(uint16_t logIX)
{
    if (!LogsInitialized.load(std::memory_order_acquire))
        return true;
    if (logIX >= LOG_TYPE_COUNT)
        return false;
    const LogDefinitionStructure& def = LogDef[logIX];
    if (def.checked != 0)
        return false;
    if (def.startTime == 0 && def.endTime == 0)
        return true;
    const time_t now = time(nullptr);
    return now >= def.startTime && (def.endTime == 0 || def.endTime >= now);
}
