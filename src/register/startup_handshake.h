// The register program's spine: the start/shutdown handshake between the
// main thread and the shutdown thread, and the small utilities of the
// start-up module.
#pragma once

#include "foundation/os/event_flags.h"

#include <atomic>

// Bits of KD7000StateEvent; every wait on it is an any-bit wait.
enum : qv_flag_value_t {
    KD7000_STARTUP_COMPLETE = 1,     // set by main after the start-up
    KD7000_SHUTDOWN_REQUESTED = 2,   // set by the shutdown thread on the signal
    KD7000_MAIN_LOOP_SAFE = 4,       // valves closed, flow stopped (register-state pass)
    KD7000_SHUTDOWN_THREAD_DONE = 8, // every module stopped (shutdown thread)
    KD7000_DATABASE_STOPPED = 16,    // set by the register-state pass after the database stop
};

// Never released: the main loop may still be setting bits while the process
// ends.
extern qv_event_t KD7000StateEvent;
// Set when the command line holds "-c" (stand-alone run).
extern bool runSolo;
// While set, the watchdog thread adds a progress dot to the boot text every
// second.
extern std::atomic<bool> DisplayProgress;

// One pass of the main loop's work, and the hooks around it.
void services();
void nlr_inits();
void nlr_services();

// Sets the backlight to a percentage of its maximum; a file that cannot be
// opened is reported on the console and nothing else happens.
void LCDBacklight(unsigned percent);
// Prints the process's threads on the console.
void DisplayActiveThreads();

// The watchdog thread that keeps the credit up during a boot-time
// installation. Start: 0 or the thread-creation error. Stop: 1 when it gave up
// waiting for the thread, else 0.
int StartWDTThread();
int StopWDTThread();
