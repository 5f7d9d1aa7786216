// The conventions shared by the factory test routines.
#include "factory/factory_test_support.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"
#include "foundation/util/string_helpers.h"

#include <algorithm>
#include <cstring>

namespace factory {

// Every step's command is judged by its exit status as well as by its text:
// "a && echo Done" cannot report a failed command as done.
const ShellStep kTestSetupStep = {"TestSetup",
                                  "Setup System for Test\n\r",
                                  {{{"/sbin/ip route del 192.168.1.0/24 dev wlan0 2>&1 && echo Done", "Done"}}}};
const ShellStep kRebootStep = {"reboot", "Reboot System\n\r", {{{"reboot 2>&1 && echo Done", "Done"}}}};
const ShellStep kCheckSDCardBootStep = {"CheckSDCardBoot", nullptr, {{{"mount -l 2>&1 && echo Done", "Done"}}}, false};

}  // namespace factory

namespace {

constexpr size_t kResponseSize = 256;
// The root mount line names the SD card's device when the board booted from it.
constexpr const char* kRootMount = " on / ";
constexpr const char* kSdCardDevice = BoardNodes::kSdCard;

display_layer_struct* console() { return &nlr_display_layer; }

// The output line without its line end; true when it had one. The step
// writes its own "\n\r".
bool show_without_line_end(const char* line)
{
    char shown[kResponseSize];
    (void)strncpy0(shown, line, sizeof shown);
    size_t n = std::strlen(shown);
    const bool ended = n > 0 && shown[n - 1] == '\n';
    while (n > 0 && (shown[n - 1] == '\n' || shown[n - 1] == '\r'))
        shown[--n] = '\0';
    outstrf(console(), "%s", shown);
    return ended;
}

void show_output_line(const char* line)
{
    (void)show_without_line_end(line);
    outstr(console(), "\n\r");
}

// One command of a step while it runs. A step may run for minutes as long
// as its command keeps talking: every piece renews the credit. With
// show_every_line each piece is shown as it comes: the pieces of a long line
// follow one another, and the line end comes after the piece that ended it.
struct CommandOutput {
    const ShellCommand* command;
    bool show_every_line = false;
    bool mid_line = false;
    bool also_found = false;
};

void on_step_piece(const char* piece, void* context)
{
    (void)WDTkick(kShellStepWatchdogMs);
    auto* output = static_cast<CommandOutput*>(context);
    if (output->show_every_line)
        output->mid_line = !show_output_piece(piece);
    if (output->command->also_needs && output->command->also_needs(piece))
        output->also_found = true;
}

}  // namespace

void display_test_status(unsigned test_rc)
{
    display_layer_struct* layer = console();
    outstr(layer, "[");
    if (test_rc == TEST_RESULT_FAIL) {
        set_foreground_color(layer, CONSOLE_RED);
        outstr(layer, "FAIL");
    } else if (test_rc == TEST_RESULT_PASS) {
        set_foreground_color(layer, CONSOLE_GREEN);
        outstr(layer, "PASS");
    } else {
        outstr(layer, "    ");
    }
    set_foreground_color(layer, CONSOLE_WHITE);
    set_background_color(layer, CONSOLE_BLACK);
    outstr(layer, "] ");
}

void display_menu_item(unsigned test_rc, char key, bool inverse, const char* text)
{
    display_layer_struct* layer = console();
    display_test_status(test_rc);
    if (key != '\0')
        outstrf(layer, "[%c] ", key);
    if (inverse) {
        set_foreground_color(layer, CONSOLE_BLACK);
        set_background_color(layer, CONSOLE_WHITE);
    }
    outstrf(layer, "%s", text ? text : "");
    set_foreground_color(layer, CONSOLE_WHITE);
    set_background_color(layer, CONSOLE_BLACK);
    outstr(layer, "\n\r");
}

bool show_output_piece(const char* piece)
{
    const bool ended = show_without_line_end(piece);
    if (ended)
        outstr(console(), "\n\r");
    return ended;
}

bool run_shell_step(const ShellStep& step, char* first_line, size_t size)
{
    display_layer_struct* layer = console();
    if (first_line && size != 0)
        first_line[0] = '\0';
    if (step.title)
        outstr(layer, step.title);
    if (step.show_command && step.commands[0].command)
        outstrf(layer, "# %s\n\r", step.commands[0].command);
    (void)WDTkick(kShellStepWatchdogMs);

    bool passed = true;
    for (const ShellCommand& command : step.commands) {
        if (!command.command)
            break;
        char response[kResponseSize];
        CommandOutput output{&command, step.show_every_line};
        const unsigned char rc = ExecSysCommandEachLine(command.command, command.expected, response, sizeof response,
                                                        on_step_piece, &output);
        // Output that ended without a line end still leaves the cursor at
        // the start of a line for whatever comes next.
        if (output.mid_line)
            outstr(layer, "\n\r");
        if (step.show_output && !step.show_every_line)
            show_output_line(response);
        if (first_line && size != 0)
            (void)strncpy0(first_line, response, size);
        if (rc != SYS_COMMAND_OK || (command.also_needs && !output.also_found))
            passed = false;
    }
    return passed;
}

int wait_for_key_press(unsigned timeout_ticks)
{
    const unsigned start = qv_ticks_get_ticks();
    for (;;) {
        const int key = keypad_get_keypress_only();
        if (key != 0)
            return key;
        if (timeout_ticks != 0 && qv_ticks_elapsed_ticks(start) >= timeout_ticks)
            return 0;
        qv_ticks_delay_msec(kFactoryPollMs);
    }
}

void factory_wait_ms(unsigned ms)
{
    for (;;) {
        (void)WDTkick(kWaitWatchdogMs);
        const unsigned slice = std::min(ms, kFactoryPollMs);
        if (slice == 0)
            return;
        qv_ticks_delay_msec(slice);
        ms -= slice;
    }
}

void result_pause(unsigned* mode)
{
    for (;;) {
        const bool automatic = *mode == TEST_MODE_AUTOMATIC;
        int key = wait_for_key_press(automatic ? kAutomaticWaitTicks : 0);
        if (automatic) {
            if (key == 0)
                key = KEYPAD_KEY_BACKSPACE;
            else
                *mode = TEST_MODE_MENU;
        }
        if (key == KEYPAD_KEY_BACKSPACE)
            return;
    }
}

void show_result_and_pause(bool passed, unsigned* mode, bool failure_goes_on)
{
    outstr(console(), passed ? "\n\rSuccess.\n\r" : "\n\rFailure.\n\r");
    if (!passed && !failure_goes_on)
        *mode = TEST_MODE_MENU;
    result_pause(mode);
}

void show_result_and_pause(bool passed, const char* failure_hint, unsigned* mode)
{
    if (passed) {
        show_result_and_pause(true, mode);
        return;
    }
    display_layer_struct* layer = console();
    outstr(layer, "\n\rFailure.\n\r");
    set_foreground_color(layer, CONSOLE_YELLOW);
    outstr(layer, failure_hint);
    set_foreground_color(layer, CONSOLE_WHITE);
    *mode = TEST_MODE_MENU;
    result_pause(mode);
}

bool TestSetup() { return run_shell_step(factory::kTestSetupStep); }

bool reboot() { return run_shell_step(factory::kRebootStep); }

int factory::CheckSDCardBoot()
{
    char root_mount[kResponseSize];
    if (!run_shell_step(kCheckSDCardBootStep, root_mount, sizeof root_mount))
        return 0;
    return std::strstr(root_mount, kRootMount) && std::strstr(root_mount, kSdCardDevice) ? 1 : 0;
}
