// The supervisor's state machine.
//
//   0 STOPPED_CHECK_POWER_GOOD_STATE  read the input once: active -> 1, else -> 4
//   1 STARTUP                         display on, RAM disk restored, credit set,
//                                     applications started -> 2
//   2 RUNNING_WAIT_FOR_POWER_GOOD_INACTIVE
//                                     2 s grace, then 5-s windows: an edge with the
//                                     input inactive -> 3; a window that finds the
//                                     watchdog credit at 0 -> 3 (WatchdogError)
//   3 SHUTDOWN                        display off, applications stopped, RAM disk
//                                     saved and unmounted -> 4
//   4 STOPPED_SECURE_FILESYSTEM       sync, drop caches -> 6 after a watchdog
//                                     time-out, else -> 5
//   5 ..._WAIT_FOR_POWER_GOOD_ACTIVE  wait without time-out for an edge with the
//                                     input active -> 6
//   6 ..._DELAY_BEFORE_APP_STARTUP    3 one-second checks: all active -> 1, else -> 5
//
// service_state_machine() runs the work of one state and chooses the next.
// States 2 and 5 stay inside their step until an edge, a time-out or a stop.
// A stop signal is taken between steps: after a step of state 1 or 2 the
// shutdown (3) runs first; in every case the file system is secured (4) and
// the supervisor exits with status 0.
#pragma once

#include "supervisor/application_control.h"

enum enum_state {
    STATE_APPLICATION_STOPPED_CHECK_POWER_GOOD_STATE = 0,
    STATE_APPLICATION_STARTUP = 1,
    STATE_APPLICATION_RUNNING_WAIT_FOR_POWER_GOOD_INACTIVE = 2,
    STATE_APPLICATION_SHUTDOWN = 3,
    STATE_APPLICATION_STOPPED_SECURE_FILESYSTEM = 4,
    STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_WAIT_FOR_POWER_GOOD_ACTIVE = 5,
    STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_DELAY_BEFORE_APP_STARTUP = 6,
};

constexpr int application_startup_delay_seconds = 3;

// The applications that the steps start and stop, in this order.
void service_set_applications(const ApplicationList& names);

enum_state service_state();

// Runs the current state's step once.
void service_state_machine();

// Runs the stop steps after a step of the state `interrupted` and ends the
// supervisor with status 0.
[[noreturn]] void service_stop(enum_state interrupted);
