// The power-good input: GPIO 146 through the sysfs GPIO interface.
//
// The value file is opened once and kept open. On the board it is a sysfs
// attribute that signals an edge as a priority event (POLLPRI) until the value
// is read again. Where the value file is a plain file (the sandbox of a PC),
// a change of the file is the edge: it is watched with inotify, and a read of
// the value acknowledges the changes seen so far, as a sysfs read does.
#pragma once

enum class PowerGoodWake {
    Edge,       // the input changed (or at least signalled a change)
    Timeout,    // nothing within the time-out
    PollError,  // poll() failed; errno tells why
    Stop,       // a stop signal arrived
};

// Exports GPIO 146 as an input with edges on both sides and opens its value.
// Returns 0, or the exit status of the file that could not be opened (2 export,
// 3 direction, 4 edge, 5 value) after sending its error status.
int power_good_setup();

// Reads the input: seek to 0, read one byte. '0' is inactive, anything else
// active. Returns false with errno set when the read fails.
bool power_good_read(char* value);

// Waits for an edge for up to timeout_ms (-1: no time-out), or until the stop
// fd becomes readable.
PowerGoodWake power_good_wait(int timeout_ms, int stop_fd);

void power_good_close();
