// Stands in for the factory test menu (factory/test_menu.h): like the real
// one it never returns to the normal start, and keeps the watchdog credit up.
#include "factory/test_menu.h"

#include "foundation/stand_ins/stand_in_support.h"

void TestMenu()
{
    stand_in_trace("TestMenu");
    stand_in_wait_forever();
}
