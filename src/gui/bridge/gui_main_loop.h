// The GUI main loop's glue: the start of the GUI kit, one GUI pass, and the
// boot text that the start-up shows before the screens take over.
#pragma once

// Starts the kit and creates the GUI root: 1 when the GUI runs, 0 when a step
// failed.
int EwInit();
// One GUI pass: keys, native events, timers, redraw; always 1.
int EwProcess();
// Appends text to the boot text; 0. Nothing shows before EwInit.
int ew_show(const char* text);
// Ends the boot display and starts the first field load; 0.
int ew_hide();
