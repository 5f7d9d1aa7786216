// Sentrel, the power-good supervisor of the register.
//
//   sentrel application_process_name [application_process_name]...
//
// Keeps the named applications running exactly while the vehicle's power-good
// input is active: starts them when it is or becomes active, stops them and
// secures the file system when it drops, and restarts them when the register's
// software-watchdog credit runs out. Runs as a systemd service of the notify
// type; every step is reported as a status text.
#include "supervisor/application_control.h"
#include "supervisor/power_good_input.h"
#include "supervisor/service_state_machine.h"
#include "supervisor/stop_request.h"
#include "supervisor/supervisor_notify.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

int argcount = 0;
char** argvalues = nullptr;
pid_t PID = 0;

void print_usage()
{
    std::printf("Usage: Sentrel application_process_name [application_process_name]...\n\r");
    std::printf("  Example:   Sentrel KD7000\n\r");
    std::printf("Error: Program requires at least one Application to startup and shutdown when the Power Good "
                "signal goes active or inactive.\n\r\n\r");
}

}  // namespace

int main(int argc, char** argv)
{
    argcount = argc;
    argvalues = argv;
    PID = getpid();
    std::printf("Sentrel: pid %jd\n\r", static_cast<intmax_t>(PID));

    if (argcount < 2) {
        print_usage();
        return 1;
    }
    // Every command built from a name must fit its buffer whole: a cut name
    // would start, find or kill some other program.
    ApplicationList applications;
    for (int i = 1; i < argcount; ++i) {
        if (!application_name_fits(argvalues[i])) {
            print_usage();
            std::printf("Error: The application name '%s' is empty or too long for its commands.\n\r\n\r",
                        argvalues[i]);
            return 1;
        }
        applications.emplace_back(argvalues[i]);
    }

    std::printf("Application Restart Delay:   %4d\n\r", application_startup_delay_seconds);
    std::printf("\n\rApplication(s):\n\r");
    for (const auto& name : applications)
        std::printf("  %s\n\r", name.c_str());
    // The journal gets the start-up lines now, not when the buffer fills.
    std::fflush(stdout);

    notify("READY=1\n");
    keepalive_query();
    notify("STATUS=Sentrel has started.\n");

    const int setup = power_good_setup();
    if (setup != 0)
        return setup;
    if (!stop_request_install())
        notify("STATUS=Error: The stop signals could not be set up.\n");

    service_set_applications(applications);
    for (;;) {
        const enum_state stepped = service_state();
        service_state_machine();
        if (stop_requested())
            service_stop(stepped);
    }
}
