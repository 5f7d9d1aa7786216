// Weights-and-measures switch lines through the sysfs GPIO interface. Each
// file is opened anew for each write; one that cannot be opened ends the
// process (see sysfs_file.h).
#include "foundation/drivers/weights_measures_switch.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/sysfs_file.h"
#include "foundation/log/message_log.h"

#include <atomic>

namespace {

constexpr const char* GpioExport = BoardNodes::kGpioExport;
constexpr const char* Gpio140Direction = BoardNodes::kSwitchOutputDirection;
constexpr const char* Gpio142Direction = BoardNodes::kSwitchInputDirection;
constexpr const char* Gpio140Value = BoardNodes::kSwitchOutputValue;

// Start-up runs on the main thread and the shutdown on the shutdown thread.
std::atomic<bool> wm_switch_started{false};

}  // namespace

unsigned wm_switch_start()
{
    if (wm_switch_started) {
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "wm switch driver already started\n\r");
        return 1;
    }
    SYSFS_WRITE_OR_PANIC(GpioExport, "140");
    SYSFS_WRITE_OR_PANIC(GpioExport, "142");
    SYSFS_WRITE_OR_PANIC(Gpio140Direction, "out");
    SYSFS_WRITE_OR_PANIC(Gpio142Direction, "in");
    SYSFS_WRITE_OR_PANIC(Gpio140Value, "1");
    wm_switch_started = true;
    message_log_add_system_printf("%s(), Successful.", __func__);
    return 0;
}

unsigned wm_switch_shutdown()
{
    if (!wm_switch_started) {
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "wm switch driver not started\n\r");
        return 1;
    }
    SYSFS_WRITE_OR_PANIC(Gpio140Value, "0");
    wm_switch_started = false;
    message_log_add_system_printf("%s(), Successful.", __func__);
    return 0;
}
