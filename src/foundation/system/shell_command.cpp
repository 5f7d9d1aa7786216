// The shell command runner. It keeps no shared state: GUI job threads, the
// main thread and the field-device code call it at the same time.
#include "foundation/system/shell_command.h"

#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_paths.h"
#include "foundation/util/string_helpers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The board's command line buffer; a command that does not fit is refused
// rather than cut, since a cut command line is a different command.
constexpr size_t kCommandBufferSize = 4096;
// Output is read in lines of at most this many characters; longer lines are
// judged piece by piece.
constexpr size_t kLineSize = 256;
constexpr uint32_t kCommandWatchdogMs = 10000;
constexpr uint32_t kIdleWatchdogMs = 5000;

unsigned char run(const char* cmd, const char* suc, char* rsp, size_t rspSize, SysCommandLineFn onLine, void* context)
{
    if (!cmd || *cmd == '\0')
        return SYS_COMMAND_FAILED;
    std::string line = geteuid() != 0 ? std::string("sudo -s ") + cmd : std::string(cmd);
    if (line.size() >= kCommandBufferSize)
        return SYS_COMMAND_FAILED;

    FILE* pipe = ::popen(qv_shell_paths(line).c_str(), "r");
    if (!pipe)
        return SYS_COMMAND_FAILED;
    unsigned char rc = suc ? SYS_COMMAND_FAILED : SYS_COMMAND_OK;
    bool first = true;
    char buffer[kLineSize];
    for (;;) {
        errno = 0;
        if (!std::fgets(buffer, sizeof buffer, pipe)) {
            // A signal that interrupts the read is no end of the output: a
            // command judged by a line it had not printed yet (a mount) would
            // be taken as failed while it went on to succeed.
            if (std::ferror(pipe) && errno == EINTR) {
                std::clearerr(pipe);
                continue;
            }
            break;
        }
        if (first && rsp && rspSize != 0)
            (void)strncpy0(rsp, buffer, rspSize);
        first = false;
        if (onLine)
            onLine(buffer, context);
        if (suc && std::strstr(buffer, suc))
            rc = SYS_COMMAND_OK;
    }
    // The exit status is not used: the command texts end in "&& echo Done"
    // where a failed step must not report success.
    (void)::pclose(pipe);
    return rc;
}

}  // namespace

unsigned char ExecSysCommand(const char* cmd, const char* suc, char* rsp, size_t rspSize)
{
    return ExecSysCommandEachLine(cmd, suc, rsp, rspSize, nullptr, nullptr);
}

unsigned char ExecSysCommandEachLine(const char* cmd, const char* suc, char* rsp, size_t rspSize,
                                     SysCommandLineFn onLine, void* context)
{
    (void)WDTkick(kCommandWatchdogMs);
    if (rsp && rspSize != 0)
        rsp[0] = '\0';
    const unsigned char rc = run(cmd, suc, rsp, rspSize, onLine, context);
    (void)WDTkick(kIdleWatchdogMs);
    return rc;
}
