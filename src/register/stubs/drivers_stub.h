// Stand-ins for the drivers the start-up, the main loop and the shutdown
// call: USB hot-plug watch, low-power monitor, text console, keypad,
// weights-and-measures switch and power-good input. To be replaced by
// src/foundation/drivers.
#pragma once

struct display_layer_struct;
extern display_layer_struct nlr_display_layer;

void os_notifications_startup();
void os_notifications_shutdown();
void sm_process();
void display_start();
void clear_screen(display_layer_struct* layer, unsigned background_palette_index);
unsigned keypad_start();
void keypad_shutdown();
// Renews the watchdog credit; the key code, or 0 when no key was pressed.
int keypad_get_keypress_only();
unsigned wm_switch_start();
unsigned wm_switch_shutdown();
unsigned power_good_input_start();
