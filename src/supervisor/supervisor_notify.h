// Messages of the supervisor to systemd over the notify socket.
//
// Every step of the supervisor is reported as a status text; systemd shows the
// latest one and keeps them all in the journal. The environment is left as it
// is, so the applications that the supervisor starts see the same variables.
#pragma once

#include <cstdint>

// Sends one notify message as it stands ("READY=1\n", "STATUS=...").
void notify(const char* message);

// Formats a notify message and sends it. Texts that are not the caller's own
// (command output, names) pass as arguments, never as the format.
void notifyf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// systemd's service watchdog. The query runs once at start and sends the first
// keep-alive when systemd asks for them.
extern int sysdogEnabled;
extern uint64_t sysdogNotifyIntUsec;
void keepalive_query();

// Sends "WATCHDOG=1\n" when systemd asks for keep-alives.
void keepalive();

// The longest a wait may sleep between keep-alives: half the interval that
// systemd asked for, in milliseconds; -1 when no keep-alives are wanted.
int keepalive_interval_ms();
