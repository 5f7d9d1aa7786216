/*
 * Writes text to sysfs attributes and ends the process when one cannot be opened.
 */
#include "foundation/drivers/sysfs_file.h"

#include "foundation/log/message_log.h"
#include "platform/sysfs_attribute.h"

#include <cstdio>
#include <unistd.h>

void sysfs_panic_open(const char* file, unsigned line, const char* function, const char* logicalPath)
{
    (void)message_log_add_error_printf(file, line, function, "Panic: Could not open %s", logicalPath);
    // _exit() does not flush the stdio streams, so pending output is flushed first or it would be
    // lost.
    std::fflush(nullptr);
    _exit(1);
}

void sysfs_write_or_panic(const char* file, unsigned line, const char* function, const char* logicalPath,
                          std::string_view text)
{
    if (sysfs_write(logicalPath, text) == SysfsResult::NotOpened)
        sysfs_panic_open(file, line, function, logicalPath);
}
