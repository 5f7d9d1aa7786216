// The keypad and display tests of the factory hardware test.
#pragma once

#include <cstdint>

// Mode 2 runs the stand-alone keypad tester, which never returns; the
// other modes return the test result, 1 PASS or 0 FAIL.
uint8_t TestKeypad(unsigned mode);
