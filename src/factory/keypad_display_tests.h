// The keypad, display and weights-and-measures switch tests of the factory
// hardware test.
#pragma once

#include <cstdint>

// Shows every key event and the keypad controller's link counters. Mode 2
// runs the stand-alone keypad tester, which never returns; the other modes
// return the test result, 1 PASS (a live link: frames, heartbeats, a firmware
// version, no checksum errors, no missed heartbeats) or 0 FAIL.
uint8_t TestKeypad(unsigned mode);
// Thirteen screens of backlight levels and data-line patterns, one per key
// (one per second in mode 1); 1 when the sequence went all the way round
// before Backspace, else 0.
uint8_t TestDisplay(unsigned mode);
// 1 at once: the switch has no test of its own here.
uint8_t TestWMSwitch(unsigned mode);
