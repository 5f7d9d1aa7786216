// The register's CAN communication: can0 brought up and down, the CAN
// manager opened, started and released, and the thread "CANCom" that drives
// the manager every 20 ms.
//
// Lifecycle: not started --the first set-up whose thread starts--> running
// --shutdown--> released --set-up--> running ... The thread is started once
// and runs for the life of the process; while the manager is released its
// passes find nothing to do but the refused sends of the cyclic frames.
//
// commLock makes a set-up, a shutdown and each pass of the thread one step
// each: a pass never sees the manager half set up, and the release a pass
// asks for never falls on a manager that a set-up has just started again.
#include "connectivity/can_communication.h"

#include "connectivity/can/can_manager.h"
#include "foundation/log/message_log.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"

#include <mutex>

namespace {

constexpr uint8_t kChannel = 1;
constexpr uint16_t kConfiguration = 0;
constexpr uint8_t kNodeId = 2;
constexpr unsigned kPassMs = 20;
constexpr uint8_t kReleaseAsked = 17;
constexpr uint32_t kCommandCreditMs = 180000;
constexpr int kThreadPriority = 10;
constexpr size_t kThreadStack = 32768;
constexpr long kThreadSettleMs = 50;

std::mutex commLock;
bool CANComStarted = false;
qv_thread_handle_t CANComTH;

void* CANComThread(void*)
{
    for (;;) {
        qv_ticks_delay_msec(kPassMs);
        const std::lock_guard lock(commLock);
        if (CosMgrProcess() == kReleaseAsked)
            (void)CosMgrRelease();
    }
    return nullptr;
}

// An interface command, judged by its own exit status: "Done" comes only
// after a command that succeeded.
int32_t interface_command(const char* command)
{
    (void)WDTkick(kCommandCreditMs);
    return ExecSysCommand(command, "Done", nullptr, 0);
}

}  // namespace

int32_t CANBusPortUp() { return interface_command("ip link set can0 up type can bitrate 500000 && echo Done"); }

int32_t CANBusPortDown() { return interface_command("ip link set can0 down && echo Done"); }

void SetupCANCommunication()
{
    const std::lock_guard lock(commLock);
    // One socket and one receive thread: a manager set up before is released
    // before it is opened again.
    (void)CosMgrRelease();
    (void)CANBusPortUp();
    (void)CosMgrInit(kChannel, kConfiguration);
    (void)CosMgrStart(eCP_BITRATE_500K, kNodeId);
    if (CANComStarted)
        return;
    if (qv_thread_create(&CANComTH, CANComThread, "CANCom", kThreadPriority, kThreadStack, nullptr) != 0)
        return;
    qv_thread_delay(kThreadSettleMs);
    CANComStarted = true;
    message_log_add_system_printf("%s(), Successfully started CANCom.", __func__);
}

void ShutdownCANCommunication()
{
    const std::lock_guard lock(commLock);
    if (!CANComStarted)
        return;
    (void)CosMgrRelease();
    (void)CANBusPortDown();
}
