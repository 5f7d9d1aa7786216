// The start/shutdown event group of the register program: the handshake
// between the main thread, whose register-state pass brings the register to
// a safe point, and the shutdown thread, which stops the modules in order.
#pragma once

#include "foundation/os/event_flags.h"

// Bits of KD7000StateEvent; every wait on it is an any-bit wait.
enum : qv_flag_value_t {
    KD7000_STARTUP_COMPLETE = 1,      // set by main after the start-up
    KD7000_SHUTDOWN_REQUESTED = 2,    // set by the shutdown thread on the signal
    KD7000_MAIN_LOOP_SAFE = 4,        // valves closed, flow stopped (register-state pass)
    KD7000_SHUTDOWN_THREAD_DONE = 8,  // every module stopped (shutdown thread)
    KD7000_DATABASE_STOPPED = 16,     // set by the register-state pass after the database stop
};

// Initialised by main before any thread starts; never released: the main loop
// may still be setting bits while the process ends.
extern qv_event_t KD7000StateEvent;
