// The message log and the other rotating logs (smart pump, water,
// differential pressure): typed calls, each writing at most one line, gated
// per message type by the log settings.
#pragma once

#include <cstdint>

// Errors, warnings and software messages carry the source file, line and
// function of the call. An error call from the same file and line as the
// previous error call is not logged again. Both return 0.
unsigned message_log_add_error_printf(const char* file, unsigned line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void message_log_add_warning_printf(const char* file, unsigned line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
unsigned message_log_add_debug_printf(const char* file, unsigned line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

void message_log_add_system_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void message_log_add_param_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void message_log_add_operator_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void message_log_add_qvp_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void message_log_add_meter(const char* buffer);
void message_log_add_shift(const char* buffer);
void message_log_add_calibration(const char* buffer);

void smart_log_add(long saleNumber, uint8_t productNumber, const char* avgFlowRate, const char* smartPumpState);
void smart_log_add_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void water_log_add(const char* name, const char* uom, double avgWater, double highWater);
void water_log_add_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dp_log_add(double corrected_dp, unsigned corrected_precision, double raw_dp, unsigned raw_precision,
                long flow_rate, uint8_t decimals, bool live);
void dp_log_add_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void message_log_startup();
void message_log_shutdown();
void smart_log_startup();
void smart_log_shutdown();
void water_log_startup();
void water_log_shutdown();
void dp_log_startup();
void dp_log_shutdown();

// True when lines of log type logIX (0-14) are to be written now.
bool CheckLogSettings(uint16_t logIX);
