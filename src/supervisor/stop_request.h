// The stop request: SIGTERM and SIGINT end the supervisor.
//
// The handler only records the signal and wakes the main flow through a pipe;
// the main flow looks at the request between steps and inside its waits, and
// then runs the stop steps itself. So a signal never cuts a command, a copy to
// flash or a state change in half.
#pragma once

// Creates the wake-up pipe and installs signal_handler for SIGTERM and SIGINT.
bool stop_request_install();

void signal_handler(int sig);

// True once a stop signal has arrived.
bool stop_requested();

// Readable once a stop signal has arrived; for the waits in poll().
int stop_request_fd();

// Sleeps for ms milliseconds; returns false at once when a stop is requested.
bool sleep_unless_stopped(int ms);
