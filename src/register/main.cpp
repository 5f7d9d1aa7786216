// Entry of the register program: signals, the stand-alone switch, the two
// helper threads, the ordered start-up, the database table check and the
// main loop that drives the GUI, the register state and the low-power monitor
// every 50 ms. The process ends in the shutdown thread, never here.
#include "kd7000.h"
#include "kd7000_private.h"

#include "database_stub.h"
#include "delivery_stub.h"
#include "drivers_stub.h"
#include "fields_stub.h"
#include "gui_bridge_stub.h"
#include "qv_threads.h"
#include "qv_ticks.h"
#include "qv_wdt.h"

#include <csignal>
#include <cstdio>
#include <cstring>

qv_event_t KD7000StateEvent;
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

void list_table_codes(const char* operation)
{
    for (uint16_t index = 0; index < DB_TABLE_COUNT; ++index) {
        uint8_t code = 0;
        if (QVMDBGetLastReturnCode(index, &code) != 0)
            std::printf("%sQVMDBGetLastReturnCode; rc = %u.%s\n", CONSOLE_RED, unsigned(code), CONSOLE_RESET);
        else if (code != 0)
            std::printf("%s%s; %-8s rc = %u.%s\n", CONSOLE_RED, operation, DBTable[index].name, unsigned(code),
                        CONSOLE_RESET);
    }
}

// Brings the database tables in line with the catalogue; start-up goes on
// whatever the outcome.
void validate_tables()
{
    if (QVMDBValidateTableDescription())
        return;
    std::printf("%s%sQVMDBValidateTableDescription error.%s\n", CONSOLE_RED, CONSOLE_WHITE_BG, CONSOLE_RESET);
    list_table_codes("QVMDBValidateTableDescription");
    std::printf("%sCalling QVMDBUpdateTableDescription.%s\n", CONSOLE_GREEN, CONSOLE_RESET);
    (void)WDTkick(kMigrationCreditMs);
    if (!QVMDBUpdateTableDescription(nullptr)) {
        std::printf("%s%sQVMDBUpdateTableDescription error.%s\n", CONSOLE_RED, CONSOLE_WHITE_BG, CONSOLE_RESET);
        list_table_codes("QVMDBUpdateTableDescription");
    }
    TraceSQLCommands = false;
    (void)WDTkick(kMigrationCreditMs);
    if (!QVMDBValidateTableDescription())
        std::printf("%s%sQVMDBValidateTableDescription error.%s\n", CONSOLE_RED, CONSOLE_WHITE_BG, CONSOLE_RESET);
}

} // namespace

void services()
{
    EwProcess();
    RegisterStateProcess();
    sm_process();
}

void nlr_inits() {}
void nlr_services() {}

int main(int argc, char** argv)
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
    validate_tables();
    TraceSQLCommands = false;
    (void)WDTrestart(kRunningCreditMs);

    for (;;) {
        services();
        nlr_services();
        qv_ticks_delay_msec(kMainLoopDelayMs);
    }
}
