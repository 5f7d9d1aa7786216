// factory_outside_menu: runs one factory routine that no menu offers, on the
// text console of a sandbox root, for the script that drives it from outside.
//
//   QV_ROOT=ROOT factory_outside_menu ROUTINE [MODE]
//
// Starts the message log, the display console and the keypad, prints
// "ready", runs the routine with MODE (default 0) where it takes one, and
// prints "result N" with what it returned ("result -" for the routines that
// return nothing). A routine that panics ends the process with status 1 on
// its own. It runs only inside a sandbox root: on this machine its GPIO
// writes and mounts would reach the machine's own files.
#include "factory/factory_test_support.h"
#include "factory/radio_bluetooth_tests.h"
#include "factory/storage_copy_routines.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

struct Routine {
    const char* name;
    std::function<int(unsigned)> run;  // -1: the routine returns nothing
};

int none(void (*routine)())
{
    routine();
    return -1;
}

const Routine kRoutines[] = {
    {"Test900MHzRadio", [](unsigned mode) { return int{Test900MHzRadio(mode)}; }},
    {"radio_enable_and_reset", [](unsigned) { return radio_enable_and_reset(); }},
    {"radio_configure_and_neighbor_query", [](unsigned) { return radio_configure_and_neighbor_query(); }},
    {"TestBluetooth", [](unsigned mode) { return int{TestBluetooth(mode)}; }},
    {"bluetooth_hardware_enable", [](unsigned) { return bluetooth_hardware_enable(); }},
    {"StartBluetoothService", [](unsigned) { return int{StartBluetoothService()}; }},
    {"StartHCIDevice", [](unsigned) { return int{StartHCIDevice()}; }},
    {"TestMTD", [](unsigned) { return none(TestMTD); }},
    {"unmount_mtd3", [](unsigned) { return int{unmount_mtd3()}; }},
    {"fsck_mtd", [](unsigned) { return int{fsck_mtd()}; }},
    {"TestSDCard", [](unsigned mode) { return int{TestSDCard(mode)}; }},
    {"ImportFromSDCard", [](unsigned) { return none(ImportFromSDCard); }},
    {"ExportToSDCard", [](unsigned) { return none(ExportToSDCard); }},
    {"ImportFromUSB", [](unsigned) { return none(ImportFromUSB); }},
    {"ExportToUSB", [](unsigned) { return none(ExportToUSB); }},
};

}  // namespace

int main(int argc, char** argv)
{
    if (qv_root().empty()) {
        std::fprintf(stderr, "factory_outside_menu: runs only in a sandbox root (QV_ROOT)\n");
        return 2;
    }
    const Routine* routine = nullptr;
    for (const Routine& r : kRoutines)
        if (argc >= 2 && std::strcmp(argv[1], r.name) == 0)
            routine = &r;
    if (!routine || argc > 3) {
        std::fprintf(stderr, "usage: factory_outside_menu ROUTINE [MODE]; routines:");
        for (const Routine& r : kRoutines)
            std::fprintf(stderr, " %s", r.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const unsigned mode = argc == 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : TEST_MODE_MENU;

    message_log_startup();
    display_start();
    if (keypad_start() != 0) {
        std::fprintf(stderr, "factory_outside_menu: the keypad did not start\n");
        return 1;
    }
    clear_screen(&nlr_display_layer, CONSOLE_BLACK);
    std::printf("ready\n");
    std::fflush(stdout);
    const int result = routine->run(mode);
    keypad_shutdown();
    if (result < 0)
        std::printf("result -\n");
    else
        std::printf("result %d\n", result);
    message_log_shutdown();
    return 0;
}
