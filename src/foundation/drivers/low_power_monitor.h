// The low-power monitor: darkens the display and the keypad while the
// register sits idle, and wakes them on the next key.
#pragma once

// One check of the monitor; the main loop runs it after the register-state
// pass.
void sm_process();
// True while the register sleeps: the GUI then leaves the keypad alone.
bool sm_in_low_power_mode();
