// The keypad controller on /dev/ttymxc2.
//
// Wire format (controller to register, 9600 bit/s 8N1, raw): two-byte frames,
// a value V and its complement V ^ 0xFF.
//
//   V 0          nothing
//   V 1-11       heartbeat; V is the controller's firmware version
//   V 12-15      boot report: power-on, brown-out, watchdog, software reset
//   V 16-127     key press of key code V
//   V 128-142    ignored
//   V 143-255    key release of key code V - 128 (the event keeps bit 7 set)
//
// A reader thread checks the frames and queues key events in a 64-entry ring
// that holds whole strokes (a press is queued only with room for its release;
// when the ring is full, the newest strokes are dropped whole); the main
// thread takes them out with keypad_get_keypress, which also turns the
// controller's counters into log messages.
#pragma once

// Key codes with names of their own; every other press code is a character.
enum : int {
    KEYPAD_KEY_FN1 = 16,
    KEYPAD_KEY_FN5 = 20,
    KEYPAD_KEY_UP = 21,
    KEYPAD_KEY_DOWN = 22,
    KEYPAD_KEY_LEFT = 23,
    KEYPAD_KEY_RIGHT = 24,
    KEYPAD_KEY_OK = 25,
    KEYPAD_KEY_SYMBOL = 26,
    KEYPAD_KEY_BACKSPACE = 27,
    KEYPAD_RELEASE = 0x80,
};

// Starts the reader thread and switches the key backlight on; 0, or 1 when
// the driver is already started (or its thread could not be made).
unsigned keypad_start();
// Stops the reader thread (waits up to 1 s); does nothing when not started.
void keypad_shutdown();

// The next key event (a press code, or a release code with bit 7 set), 0 when
// none is queued. Also reports checksum errors, missed heartbeats and boot
// reports of the controller to the message log.
int keypad_get_keypress();
// Renews the watchdog credit, then the next press code (releases are
// dropped), 0 when none is queued.
int keypad_get_keypress_only();
bool keypad_kbhit();
// Kept for its callers; queued events are not thrown away.
void keypad_flush_keypresses();
// Minutes since the last key press, or since the program started.
double keypad_min_since_press();

void keypad_backlight_enable();
void keypad_backlight_disable();

// The controller's counters as keypad_get_keypress last copied them.
unsigned keypad_get_rx_receive_count();
unsigned keypad_get_checksum_errors();
unsigned keypad_get_heartbeat_count();
unsigned keypad_get_firmware_version();
unsigned keypad_get_missed_heartbeat_count();
unsigned keypad_get_por_bootup_count();
unsigned keypad_get_bor_bootup_count();
unsigned keypad_get_wdt_bootup_count();
unsigned keypad_get_swe_bootup_count();
