// The power-good input: GPIO 146 through the sysfs GPIO interface.
//
// The value is opened once, kept open and watched for edges
// (SysfsValueWatch of platform/sysfs_attribute.h); a read of the value
// acknowledges the edges seen so far.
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

// Reads the input's first byte. '0' is inactive, anything else active.
// Returns false with errno set when the read fails.
bool power_good_read(char* value);

// Waits for an edge for up to timeout_ms (-1: no time-out), or until the stop
// fd becomes readable.
PowerGoodWake power_good_wait(int timeout_ms, int stop_fd);

void power_good_close();
