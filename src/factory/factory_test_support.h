// What every routine of the factory hardware test shares: the test mode and
// result, the shell step (one command line, or a few, judged by an expected
// text in their output), the key waits and the result pause, and the status
// field drawn in front of a test's title and of every menu item.
//
// All of it runs on the main thread and writes to the text console layer
// nlr_display_layer; keys come from the keypad driver.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The test mode, the argument of every test routine.
enum : unsigned {
    TEST_MODE_MENU = 0,       // run from the menu: waits for the operator, ends on Backspace
    TEST_MODE_AUTOMATIC = 1,  // goes on by itself after 1 s without a key; a key hands over to the operator
    TEST_MODE_TESTER = 2,     // the stand-alone keypad or CAN tester: loops for ever
};

// The test result, the value every test routine returns.
enum : uint8_t {
    TEST_RESULT_FAIL = 0,
    TEST_RESULT_PASS = 1,
    TEST_RESULT_NOT_RUN = 2,  // shown blank
};

// Palette indices of the text console used by the tests.
enum : unsigned {
    CONSOLE_BLACK = 0,
    CONSOLE_RED = 2,
    CONSOLE_GREEN = 4,
    CONSOLE_YELLOW = 6,
    CONSOLE_WHITE = 7,
};

// Waits are polled every 50 ms; an automatic wait gives up after 100 ticks.
inline constexpr unsigned kFactoryPollMs = 50;
inline constexpr unsigned kAutomaticWaitTicks = 100;
// The watchdog credit: one shell step may take three minutes; any other wait
// renews 5 s at every poll.
inline constexpr uint32_t kShellStepWatchdogMs = 180000;
inline constexpr uint32_t kWaitWatchdogMs = 5000;

// "[" then "FAIL" in red (0), "PASS" in green (1) or four blanks (anything
// else), then white on black again and "] ".
void display_test_status(unsigned test_rc);
// The status field, then the item: "[%c] %s\n\r" with the item's selection
// key when key is not 0 (the sub-menus of the serial-port and CAN tests),
// else "%s\n\r" (the test menu), black on white when inverse is set.
void display_menu_item(unsigned test_rc, char key, bool inverse, const char* text);

// One command of a shell step and the text its output must hold, and where
// a text alone cannot tell a pass (a scan's error message holds the ":" of
// an address too), a line its output must hold as well.
struct ShellCommand {
    const char* command;
    const char* expected;
    bool (*also_needs)(const char* line) = nullptr;
};

// A shell step: its title line, its commands run in order (unused rows
// null) and whether the command and the first output lines are shown.
struct ShellStep {
    const char* routine;  // the routine this row is, for the reader of the table
    const char* title;    // null: no title line
    std::array<ShellCommand, 3> commands;
    bool show_command = true;      // "# %s\n\r" with the first command
    bool show_output = true;       // each command's first output line
    bool show_every_line = false;  // every output line as it comes, instead of the first one afterwards
};

// Runs a step: shows the title and "# %s\n\r" with the first command, raises
// the watchdog credit to 180000 ms, and runs each command through the shell
// with its expected text, renewing the credit at every output line and
// showing the first one afterwards (with show_every_line: each piece as it
// comes, right after renewing the credit, for a command that runs for
// minutes while it reports its progress). Every command runs; the step
// passes only when every one found its text (and a line that also_needs
// accepts, where it is given). The first output line of the last command
// goes to first_line (cut to size, emptied first) when given.
bool run_shell_step(const ShellStep& step, char* first_line = nullptr, size_t size = 0);

// Shows one piece of a command's output as it comes: a piece that ended its
// line is followed by the console's "\n\r"; a piece of a longer line, or a
// last line with no line end, is continued as it is. True when the piece
// ended its line.
bool show_output_piece(const char* piece);

// Polls for a key press every 50 ms; 0 after timeout_ticks without one (0:
// no time-out). Each poll renews the watchdog credit through the driver.
int wait_for_key_press(unsigned timeout_ticks);
// Sleeps ms in 50-ms slices, renewing the 5-s watchdog credit at each, for
// waits that do not poll the keypad.
void factory_wait_ms(unsigned ms);

// Shows "\n\rSuccess.\n\r" or "\n\rFailure.\n\r" and makes the result pause:
// it waits for Backspace; in mode 1 the pause ends after 1 s without a key,
// and a key hands the test to the operator (mode 0). A failure switches to
// mode 0 first, so it stays on screen until Backspace, unless
// failure_goes_on says that this test goes on after 1 s in mode 1 also after
// a failure.
void show_result_and_pause(bool passed, unsigned* mode, bool failure_goes_on = false);
// The same, with a hint for the operator in yellow after "Failure.".
void show_result_and_pause(bool passed, const char* failure_hint, unsigned* mode);
// The pause alone.
void result_pause(unsigned* mode);

// Removes the factory network's route over WiFi, so that 192.168.1.0/24 is
// reached over Ethernet. Its result is not used by the menu.
bool TestSetup();
// Restarts the board; a failing restart leaves the caller running.
bool reboot();

namespace factory {

// 1 when the root file system is mounted from the SD card, else 0; shows
// the root mount line. (The configuration export has a quiet check of its
// own under the same name.)
int CheckSDCardBoot();

// The shell steps of this file, one row each.
extern const ShellStep kTestSetupStep;
extern const ShellStep kRebootStep;
extern const ShellStep kCheckSDCardBootStep;

}  // namespace factory
