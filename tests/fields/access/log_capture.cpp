#include "log_capture.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "audit_log.h"
#include "message_log.h"

namespace {

std::mutex linesMutex;
std::vector<std::string> paramLines;
std::vector<std::string> auditLines;

std::string Format(const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

} // namespace

namespace logcapture {

std::vector<std::string> ParamLines()
{
    std::lock_guard lock(linesMutex);
    return paramLines;
}

std::vector<std::string> AuditLines()
{
    std::lock_guard lock(linesMutex);
    return auditLines;
}

} // namespace logcapture

void message_log_add_param_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = Format(format, args);
    va_end(args);
    std::lock_guard lock(linesMutex);
    paramLines.push_back(std::move(line));
}

unsigned audit_log_add_string(const char* name, const char* old_value, const char* new_value)
{
    std::lock_guard lock(linesMutex);
    auditLines.push_back(std::string(name) + ", " + old_value + ", " + new_value);
    return 0;
}

// The rest of both logs drops its lines here.
unsigned message_log_add_error_printf(const char*, unsigned, const char*, const char*, ...) { return 0; }
void message_log_add_warning_printf(const char*, unsigned, const char*, const char*, ...) {}
unsigned message_log_add_debug_printf(const char*, unsigned, const char*, const char*, ...) { return 0; }
void message_log_add_system_printf(const char*, ...) {}
void message_log_add_operator_printf(const char*, ...) {}
void message_log_add_qvp_printf(const char*, ...) {}
void message_log_add_meter(const char*) {}
void message_log_add_shift(const char*) {}
void message_log_add_calibration(const char*) {}
void smart_log_add(long, uint8_t, const char*, const char*) {}
void smart_log_add_printf(const char*, ...) {}
void water_log_add(const char*, const char*, double, double) {}
void water_log_add_printf(const char*, ...) {}
void dp_log_add(double, unsigned, double, unsigned, long, uint8_t, bool) {}
void dp_log_add_printf(const char*, ...) {}
void message_log_startup() {}
void message_log_shutdown() {}
void smart_log_startup() {}
void smart_log_shutdown() {}
void water_log_startup() {}
void water_log_shutdown() {}
void dp_log_startup() {}
void dp_log_shutdown() {}
bool CheckLogSettings(uint16_t logIX) { return logIX <= 14; }
void audit_log_startup() {}
void audit_log_shutdown() {}
void audit_log_add_printf(const char*, ...) {}
unsigned audit_log_purge() { return 0; }
unsigned GetAuditLogFile(int* fdAudit)
{
    if (fdAudit != nullptr)
        *fdAudit = -1;
    return 1;
}
