// Application control of the supervisor: the command runner, the stop of the
// applications with signal escalation, the display backlight and the root test.
//
// The applications are named on the supervisor's command line. Each name is at
// once the shell command that starts the application, the exact full command
// line that pgrep and pkill look for, and the name in the status texts.
#pragma once

#include "platform/shell_quote.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

using ApplicationList = std::vector<std::string>;

// Buffer sizes of the commands, zero byte included.
constexpr size_t kCommandLineSize = 4096;    // a command line of the runner
constexpr size_t kOutputPieceSize = 255;     // one piece of command output
constexpr size_t kProcessCommandSize = 100;  // pgrep, pkill and start commands

// Runs a shell command line (through "sudo -s" unless the supervisor runs as
// root), sends the line and every piece of its output to systemd as status
// texts and returns 1 when some piece contains good_response, else 0 (also when
// good_response is null or the command cannot be started). The first piece of
// the output goes to *first_piece when asked for.
int send_command(const char* command, const char* good_response, std::string* first_piece = nullptr);

// The line that send_command hands to the shell.
std::string command_line_for(std::string_view command, bool root);

// The commands built from an application name, with the process tools mapped
// into the root prefix. None is cut: application_name_fits() says whether they
// all fit their buffers, and names that do not are refused at start.
std::string process_count_command(const std::string& name);
std::string process_kill_command(int signal, const std::string& name);
std::string application_start_command(const std::string& name);
bool application_name_fits(const std::string& name);

// The number of running processes whose full command line is the name; -1 when
// the count cannot be read.
int application_instance_count(const std::string& name);

// The count that "pgrep | wc -l" printed, read as a whole number; -1 for
// anything else.
int parse_process_count(std::string_view text);

// SIGTERM to every application, then SIGKILL passes while any of them is still
// found about 5 s after its signal. Returns true when none runs any more; false
// (after a status naming them) when three SIGKILL passes left some alive.
bool shutdown_applications(const ApplicationList& names);

// Sets the display backlight in percent of its maximum. Ends the supervisor
// with status 6 or 7 when the maximum or the brightness file cannot be opened.
void lcd_backlight_brightness(unsigned brightness_pct);

bool is_root();

// Debug hook for console forms of the status texts; prints nothing.
void dbg_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A logical absolute path mapped into the root prefix, as a shell word
// (shell_word of platform/shell_quote.h).
std::string shell_path(std::string_view logical);
