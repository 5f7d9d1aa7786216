// Stand-in for the factory test menus: like the real ones they never return
// to the normal start; they keep the watchdog credit up meanwhile.
#include "register/stubs/factory_test_stub.h"

#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "register/stubs/stub_trace.h"

namespace {

[[noreturn]] void wait_forever()
{
    for (;;) {
        (void)WDTkick(5000);
        qv_ticks_delay_msec(1000);
    }
}

} // namespace

void TestMenu()
{
    stub_trace("TestMenu");
    wait_forever();
}

void TestKeypad(int mode)
{
    stub_trace("TestKeypad %d", mode);
    wait_forever();
}

void TestCANBus(int mode)
{
    stub_trace("TestCANBus %d", mode);
    wait_forever();
}
