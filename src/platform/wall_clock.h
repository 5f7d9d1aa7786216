// The register's wall clock: the date and time it shows, prints and is set to.
//
// On the board this is the system clock, and setting it also sets the
// battery-backed hardware clock /dev/rtc (in UTC), which carries the time
// across a power cut.
//
// On a PC the programs run inside a sandbox root (QV_ROOT), and the host's
// clock must never change. There the set time is kept as an offset from the
// host's clock, in seconds, in a file under the root, so it outlives a
// restart of the program and every process of the sandbox sees it; a
// /dev/rtc that is a plain file receives the UTC time as the text
// "YYYY-MM-DD HH:MM:SS" and a line end, for a test to read.
//
// A test may hold the sandbox's clock still: an offset file that reads
// "hold EPOCH" and a line end makes the clock read EPOCH until something
// sets the clock, which writes a plain offset again. A test can then step
// the clock by exact amounts, without the host's seconds slipping in; a
// held time of -1 is a clock that cannot be read.
//
// Waiting and time-outs never use this clock: they use the monotonic one.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

enum class WallClockResult : uint8_t {
    Done,         // the clock and the hardware clock were both set
    ClockNotSet,  // the clock could not be set; nothing changed
    RtcNotSet,    // the clock was set, but the hardware clock refused the time
};

// The current time on the register's clock, in seconds since 1970 (UTC).
time_t wall_clock_now();

// Sets the register's clock, then the hardware clock, to `when`.
WallClockResult wall_clock_set(time_t when);

// The machine path of the file that holds the sandbox's clock offset; empty
// on the board, where the system clock itself is set.
std::string wall_clock_offset_path();
