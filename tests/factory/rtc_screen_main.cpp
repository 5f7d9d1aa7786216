// factory_rtc_screen: the real-time-clock screen alone on the text console,
// for the script that drives it with keypad_sim.
//
//   QV_ROOT=ROOT factory_rtc_screen
//
// Draws into ROOT/dev/fb0, takes keys from the keypad controller linked at
// ROOT's keypad port and sets ROOT's clock; it runs only inside a sandbox
// root, since on this machine it would set the machine's own clock. Prints
// "ready" once the keypad runs and "done" when Backspace ended the screen.
#include "factory/factory_test_support.h"
#include "factory/hardware_clock_calibration.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "platform/root_prefix.h"

#include <cstdio>

int main()
{
    if (qv_root().empty()) {
        std::fprintf(stderr, "factory_rtc_screen: runs only in a sandbox root (QV_ROOT)\n");
        return 2;
    }
    display_start();
    if (keypad_start() != 0) {
        std::fprintf(stderr, "factory_rtc_screen: the keypad did not start\n");
        return 1;
    }
    clear_screen(&nlr_display_layer, CONSOLE_BLACK);
    std::printf("ready\n");
    std::fflush(stdout);
    (void)TestRealTimeClock();
    keypad_shutdown();
    std::printf("done\n");
    return 0;
}
