// The register program's main thread: signals, the stand-alone switch, the
// two helper threads, the ordered start-up, the database table check and the
// main loop that drives the GUI, the register state and the low-power monitor
// every 50 ms. The process ends in the shutdown thread, never here.
#include "register/register_main.h"

#include "register/startup_handshake.h"
#include "register/startup_internal.h"

#include "delivery/control/register_state.h"
#include "fields/access/field_utilities.h"
#include "foundation/db/register_database.h"
#include "foundation/drivers/low_power_monitor.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "gui/bridge/gui_main_loop.h"

#include <csignal>
#include <cstdio>
#include <cstring>

bool runSolo = false;

namespace {

constexpr unsigned kMainLoopDelayMs = 50;
constexpr uint32_t kMigrationCreditMs = 240000;
constexpr uint32_t kRunningCreditMs = 5000;

qv_thread_handle_t ShutdownThreadTH;
qv_thread_handle_t GetInformationThreadTH;

void* GetInformationThread(void*)
{
    GetBrandingInformation(BrandVersion);
    return nullptr;
}

void block_shutdown_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

void services()
{
    (void)EwProcess();
    RegisterStateProcess();
    sm_process();
}

void nlr_inits() { }
void nlr_services() { }

void RegisterMain(int argc, char** argv)
{
    // Standard output is the console; line by line, so that a console on a
    // pipe sees each line as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    block_shutdown_signals();
    qv_event_init(&KD7000StateEvent);

    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-c") == 0) {
            WriteFrameBufferBlank("0");
            LCDBacklight(100);
            runSolo = true;
            break;
        }
    }

    // The branding thread has no name of its own: it is given the shutdown
    // thread's.
    (void)qv_thread_create(&ShutdownThreadTH, ShutdownThread, "ShutdownThread", 10, 32768, nullptr);
    (void)qv_thread_create(&GetInformationThreadTH, GetInformationThread, "ShutdownThread", 10, 32768, nullptr);

    inits();
    nlr_inits();

    qv_event_setbits(&KD7000StateEvent, KD7000_STARTUP_COMPLETE);
    (void)WDTkick(kMigrationCreditMs);
    // Lists the tables that differ from the catalogue, migrates them and
    // checks again, renewing the credit before each long step.
    ValidateDatabaseTables();
    TraceSQLCommands = false;
    (void)WDTrestart(kRunningCreditMs);

    for (;;) {
        services();
        nlr_services();
        qv_ticks_delay_msec(kMainLoopDelayMs);
    }
}
