// can_slave_runner: node 2's CANopen slave on the sandbox's can0 (the frame
// broker must run), driven by the test harness in place of the CAN manager,
// for tests that speak to it with can-send and can-dump.
//
//   QV_ROOT=DIR can_slave_runner
//
// Prints "ready" once the channel is open, "failed N" (the driver's result)
// when it cannot be, and runs until SIGTERM or SIGINT.
#include "tests/connectivity/can/can_stack_harness.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

}  // namespace

int main()
{
    struct sigaction sa { };
    sa.sa_handler = on_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    const uint8_t rc = qvtest::can_stack_start(2);
    if (rc != 0) {
        std::printf("failed %d\n", rc);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (!g_stop)
        ::pause();
    qvtest::can_stack_stop();
    return 0;
}
