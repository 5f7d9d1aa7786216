// The log settings' start-up step: the system record's settings copied into
// the logging library (delivery/logs_exports/log_printouts.h).
#include "delivery/logs_exports/log_settings.h"
#include "delivery/logs_exports/log_printouts.h"

#include "foundation/log/rotating_log.h"

void InitializeLogs()
{
    static_assert(sizeof LogDef == kLogSettingsSize);
    ReadLogSettings(LogDef, sizeof LogDef);
    LogsInitialized.store(true);
}
