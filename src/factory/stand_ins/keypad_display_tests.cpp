// Stands in for the keypad tester (factory/keypad_display_tests.h): in every
// mode it waits for ever, as the stand-alone tester does, and keeps the
// watchdog credit up.
#include "factory/keypad_display_tests.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t TestKeypad(unsigned mode)
{
    stand_in_trace("TestKeypad %u", mode);
    stand_in_wait_forever();
}
