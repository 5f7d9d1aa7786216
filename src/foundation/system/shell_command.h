// The shell command runner: administration steps (mounting drives, copying
// files, package and clock commands) run as shell command lines and are
// judged by an expected text in their output.
#pragma once

#include <cstddef>

enum : unsigned char {
    SYS_COMMAND_OK = 0,
    SYS_COMMAND_FAILED = 212,  // the expected text did not appear, or the command did not run
};

// Runs cmd through the shell ("sudo -s " in front when not running as root)
// with the watchdog credit raised to 10000 ms for its duration. 0 when an
// output line contains suc (or, with a null suc, when the command ran),
// otherwise 212; also 212 for a null, empty or over-long command. The first
// output line (with its line feed) is copied into rsp, cut to rspSize bytes
// with the terminator, when rsp is given; rsp is emptied first.
unsigned char ExecSysCommand(const char* cmd, const char* suc, char* rsp, size_t rspSize);

// Called with each piece of output as it is read (a line with its line feed,
// or up to 255 characters of a longer one), before it is judged.
using SysCommandLineFn = void (*)(const char* line, void* context);

// ExecSysCommand for commands that may run for minutes: onLine (when given)
// sees every output line as it comes, so that a caller can show it or renew
// its watchdog credit while the command is still running.
unsigned char ExecSysCommandEachLine(const char* cmd, const char* suc, char* rsp, size_t rspSize,
                                     SysCommandLineFn onLine, void* context);
