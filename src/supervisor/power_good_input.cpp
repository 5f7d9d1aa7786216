#include "supervisor/power_good_input.h"

#include "foundation/drivers/board_nodes.h"
#include "platform/sysfs_attribute.h"
#include "supervisor/supervisor_notify.h"

#include <cerrno>

namespace {

constexpr const char* kValue = BoardNodes::kPowerGoodValue;

// The value, kept open and watched for edges.
SysfsValueWatch value_watch;

bool write_setting(const char* path, const char* text, int status, int* failed)
{
    // The kernel refuses a second export of the same line; that is no error
    // here, so only an attribute that cannot be opened counts.
    if (sysfs_write(path, text) == SysfsResult::NotOpened) {
        notifyf("STATUS=Error: Could not open %s\nERRNO=%i", path, errno);
        *failed = status;
        return false;
    }
    return true;
}

}  // namespace

int power_good_setup()
{
    int failed = 0;
    if (!write_setting(BoardNodes::kGpioExport, "146", 2, &failed)
        || !write_setting(BoardNodes::kPowerGoodDirection, "in", 3, &failed)
        || !write_setting(BoardNodes::kPowerGoodEdge, "both", 4, &failed))
        return failed;

    switch (value_watch.open(kValue)) {
    case SysfsResult::NotOpened: notifyf("STATUS=Error: Could not open %s\nERRNO=%i", kValue, errno); return 5;
    case SysfsResult::Failed:
        // Without the watch no edge is seen; the watchdog windows still run.
        notifyf("STATUS=Error: Could not watch %s\nERRNO=%i", kValue, errno);
        break;
    case SysfsResult::Done: break;
    }
    return 0;
}

bool power_good_read(char* value) { return value_watch.read_first_byte(value); }

PowerGoodWake power_good_wait(int timeout_ms, int stop_fd)
{
    switch (value_watch.wait(timeout_ms, stop_fd)) {
    case SysfsWake::Change: return PowerGoodWake::Edge;
    case SysfsWake::Timeout: return PowerGoodWake::Timeout;
    case SysfsWake::PollError: return PowerGoodWake::PollError;
    case SysfsWake::Stop: return PowerGoodWake::Stop;
    }
    return PowerGoodWake::PollError;
}

void power_good_close() { value_watch.close(); }
