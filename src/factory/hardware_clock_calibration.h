// The calibration of the hardware clock's drift against the factory's time
// server, in two readings at least five minutes apart, and the real-time
// clock screen.
//
// Start stops NTP, sets the hardware clock from the time server and reads
// the server's offset; Final, more than 300 s later, reads the offset again
// and writes the drift per day into /etc/adjtime, where the system's hwclock
// applies it from then on, and starts NTP again. The start reading lives in
// memory only, so both readings belong to one run of the menu.
//
// Every time is read and set through the platform wall clock (in a sandbox
// root: the sandbox's clock), and every command is a shell step.
#pragma once

#include "factory/factory_test_support.h"

#include <array>
#include <cstdint>

// The calibration state (process-wide, in memory only): the offsets the time
// server reported, in seconds, and the times of the readings in seconds since
// 1970; a time of 0 means that no reading has been taken.
extern double CalHardwareClockStartOffset;
extern double CalHardwareClockFinalOffset;
extern int32_t CalHardwareClockStartTime;
extern int32_t CalHardwareClockFinalTime;

// The first and the final reading: 1 PASS or 0 FAIL. A Final that finds no
// start reading, cannot read the time or is stopped by a key during its wait
// keeps the start reading; any other Final ends it.
uint8_t CalHardwareClockStart(unsigned mode);
uint8_t CalHardwareClockFinal(unsigned mode);
// Hooks called when the menu starts and after each reading; they do nothing,
// since the start reading does not survive a restart.
void CalHardwareClockLoadState();
void CalHardwareClockSaveState();

// The real-time-clock screen: shows the date and the time, "1" enters a new
// date and "2" a new time, each of which sets the clock; returns on
// Backspace (the value carries no meaning).
int TestRealTimeClock();

// The clock's shell steps; each passes when its command found its text.
bool disable_ntp_service();
bool stop_ntp_service();
bool start_ntp_service();
bool enable_ntp_service();
// Passes when the first output line holds "offset" and, when poffset is
// given, a finite number follows it, which goes to *poffset.
bool update_system_clock_from_npt(double* poffset);
bool update_system_clock_from_hardware_clock_with_no_drift_adjustment();
bool update_system_clock_from_hardware_clock_with_drift_adjustment();
bool update_hardware_clock_from_system_clock();

namespace factory {

// The rows of the clock's shell steps, in the order of the routines above.
enum class ClockStep : uint8_t {
    DisableNtp,
    StopNtp,
    StartNtp,
    EnableNtp,
    SystemClockFromNtp,
    SystemClockFromHardwareClockNoDrift,
    SystemClockFromHardwareClockWithDrift,
    HardwareClockFromSystemClock,
};
extern const std::array<ShellStep, 8> kClockSteps;

// The file the final reading writes: the drift factor in seconds per day,
// then "0" and "UTC" (the hardware clock keeps UTC).
inline constexpr const char* kAdjtimePath = "/etc/adjtime";
// Start and Final must lie more than this apart.
inline constexpr int32_t kCalibrationWaitSeconds = 300;

}  // namespace factory
