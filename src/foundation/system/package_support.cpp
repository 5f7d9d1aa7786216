/*
 * Screens names and paths before they reach a command line, judges shell steps by a printed word
 * and holds a temporary folder for one check. That folder has two spellings: the machine path for
 * direct file calls, and the logical path for commands, which the runner maps into the root
 * itself. Test made() before using either, since a failed creation leaves both empty.
 */
#include "foundation/system/package_support.h"

#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"
#include "platform/shell_quote.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr const char* kDevModeMarker = "/root/devmode";
constexpr const char* kWorkFolderPattern = "/tmp/kd7000-package.XXXXXX";

bool is_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("._+-", c);
}

bool is_safe_name(std::string_view name)
{
    if (name.empty() || name.size() > NAME_MAX)
        return false;
    // strchr also finds the terminator of its list, so a zero byte would pass is_name_char and
    // needs its own test.
    for (char c : name)
        if (c == '\0' || !is_name_char(c))
            return false;
    return true;
}

}  // namespace

bool IsSafePackageName(const char* name) { return name && is_safe_name(name); }

bool IsSafePackagePath(const char* path)
{
    if (!path || path[0] != '/')
        return false;
    std::string_view rest(path + 1);
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // An empty part fails too, so "/", "/a//b" and "/a/" are refused; the dot names pass the
        // character rule and need their own test.
        if (!is_safe_name(part) || part == "." || part == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest.remove_prefix(slash + 1);
    }
}

std::string_view PackageKind(const char* name)
{
    // "tool-1.2.deb" gives ".2.deb"; the view points into name and must not outlive it.
    const char* dot = name ? std::strchr(name, '.') : nullptr;
    return dot ? std::string_view(dot) : std::string_view();
}

bool DevModeCounts()
{
    struct stat st { };
    return ::stat(qv_path(kDevModeMarker).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string QuotedPath(std::string_view logical) { return shell_single_quoted(logical); }

uint8_t RunPackageStep(const std::string& command)
{
    return ExecSysCommand((command + " && echo Done").c_str(), "Done", nullptr, 0);
}

PrivateFolder::PrivateFolder()
{
    std::string pattern = qv_path(kWorkFolderPattern);
    // mkdtemp writes the fresh name over the X's in pattern itself.
    if (!::mkdtemp(pattern.data()))
        return;
    machine_ = pattern;
    const std::string& root = qv_root();
    logical_ = machine_.substr(root.size());
}

PrivateFolder::~PrivateFolder()
{
    if (machine_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(machine_, ignored);
}

std::string PrivateFolder::logical(std::string_view name) const { return logical_ + "/" + std::string(name); }

std::string PrivateFolder::machine(std::string_view name) const { return machine_ + "/" + std::string(name); }
