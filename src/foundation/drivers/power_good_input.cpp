// Power-good input line through the sysfs GPIO interface; a file that cannot
// be opened ends the process (see sysfs_file.h).
#include "foundation/drivers/power_good_input.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/sysfs_file.h"
#include "foundation/log/message_log.h"

#include <atomic>

namespace {

constexpr const char* GpioExport = BoardNodes::kGpioExport;
constexpr const char* Gpio146Direction = BoardNodes::kPowerGoodDirection;

std::atomic<bool> power_good_input_started{false};

}  // namespace

unsigned power_good_input_start()
{
    if (power_good_input_started)
        return 1;
    SYSFS_WRITE_OR_PANIC(GpioExport, "146");
    SYSFS_WRITE_OR_PANIC(Gpio146Direction, "in");
    power_good_input_started = true;
    message_log_add_system_printf("%s(), Successful.", __func__);
    return 0;
}
