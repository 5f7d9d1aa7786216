// The register program's spine: what the main thread and the shutdown thread
// share beside their handshake (foundation/system/start_shutdown_event.h), and
// the small utilities of the start-up module.
#pragma once

#include "foundation/system/start_shutdown_event.h"

#include <atomic>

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
