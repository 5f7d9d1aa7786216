// Placeholder of the rotating logs: every log counts as not yet opened, so
// every line is dropped, as the real logs do before their start-up call. The
// log4cxx implementation replaces this file.
#include "message_log.h"

unsigned message_log_add_error_printf(const char*, unsigned, const char*, const char*, ...) { return 0; }
void message_log_add_warning_printf(const char*, unsigned, const char*, const char*, ...) {}
unsigned message_log_add_debug_printf(const char*, unsigned, const char*, const char*, ...) { return 0; }
void message_log_add_system_printf(const char*, ...) {}
void message_log_add_param_printf(const char*, ...) {}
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
