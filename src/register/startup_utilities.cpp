// Small utilities of the start-up module: the backlight by percentage
// (through the backlight driver), the frame-buffer blank switch, the thread list on the console and the creation
// of the folders the register needs.
#include "register/startup_handshake.h"
#include "register/startup_internal.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"
#include "platform/sysfs_attribute.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kBlankFile = BoardNodes::kFrameBufferBlank;

// Rewrites a sysfs attribute with a value; false when it cannot be opened.
bool write_attribute(const char* logicalPath, const char* value)
{
    return sysfs_write(logicalPath, value) != SysfsResult::NotOpened;
}

std::string first_line(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return {};
    char line[64] = {};
    const bool ok = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!ok)
        return {};
    line[std::strcspn(line, "\n")] = '\0';
    return line;
}

}  // namespace

void LCDBacklight(unsigned percent)
{
    if (const char* missing = lcd_backlight_write(percent))
        std::printf("Could not open %s\n", missing);
}

void WriteFrameBufferBlank(const char* value)
{
    if (!write_attribute(kBlankFile, value))
        std::printf("Error: Could not open %s\n\r", kBlankFile);
}

void DisplayActiveThreads()
{
    // The process's own view in /proc is read as it is, never under the root.
    const int pid = static_cast<int>(::getpid());
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        std::printf("%sPID for current running process not available.%s\n", CONSOLE_YELLOW, CONSOLE_RESET);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string name = first_line(folder + "/" + entry->d_name + "/comm");
        if (name.empty())
            name = "<unknown>";
        const int tid = std::atoi(entry->d_name);
        if (tid == pid)
            std::printf("%sThreads running under PID %5d: %s%s\n", CONSOLE_YELLOW, tid, name.c_str(), CONSOLE_RESET);
        else
            std::printf("%s    TID %5d: %s%s\n", CONSOLE_YELLOW, tid, name.c_str(), CONSOLE_RESET);
    }
    ::closedir(dir);
    std::printf("%s\n", CONSOLE_RESET);
}

void CreateDirectory(const char* path)
{
    const std::string machinePath = qv_path(path);
    if (DIR* dir = ::opendir(machinePath.c_str())) {
        ::closedir(dir);
        return;
    }
    if (::mkdir(machinePath.c_str(), 0775) != 0)
        message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                     "Can't create directory '%s'. errno: %u strerror: %s", path, errno,
                                     std::strerror(errno));
}
