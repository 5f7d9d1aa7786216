/*
 * Turns logical paths into machine paths by folding them as text and putting the cached QV_ROOT
 * value in front. That value is read on first use under g_rootLock, and the path and address
 * functions get it through qv_root(). An empty root leaves paths folded but without a prefix.
 */
#include "platform/root_prefix.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <sys/stat.h>
#include <vector>

namespace {

std::mutex g_rootLock;
std::string g_root;
// Tells a root that was read and found empty from one not read yet, so an unset QV_ROOT is looked
// up once.
bool g_rootRead = false;

std::string read_root_from_env()
{
    const char* env = std::getenv("QV_ROOT");
    std::string root = env ? env : "";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // The loop keeps one character, so "///" arrives here as "/" and counts as no root.
    if (root == "/")
        root.clear();
    return root;
}

// Folds "//", "." and ".." of an absolute path. The result is absolute and
// has no trailing '/' (except for the root itself).
std::string normalise(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos < path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string_view::npos)
            next = path.size();
        std::string_view part = path.substr(pos, next - pos);
        // For example, "/a/./b//../c" collects a and b, drops b, adds c and gives "/a/c".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    if (parts.empty())
        return std::string(1, '/');
    std::string out;
    out.reserve(path.size());
    for (auto part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

bool is_process_view(const std::string& norm)
{
    // The prefix must end at a '/' or at the end of the path, so "/proc/1" is under "/proc" but
    // "/process" is not.
    auto under = [&](std::string_view dir) {
        return norm.size() >= dir.size() && norm.compare(0, dir.size(), dir) == 0
            && (norm.size() == dir.size() || norm[dir.size()] == '/');
    };
    return under("/proc") && !under("/proc/sys");
}

}  // namespace

const std::string& qv_root()
{
    std::lock_guard lock(g_rootLock);
    if (!g_rootRead) {
        g_root = read_root_from_env();
        g_rootRead = true;
    }
    return g_root;
}

void qv_root_reload()
{
    std::lock_guard lock(g_rootLock);
    // Earlier qv_root() references point at this same string, so no other thread may be using one
    // during a reload.
    g_root = read_root_from_env();
    g_rootRead = true;
}

std::string qv_path(std::string_view logical)
{
    if (logical.empty() || logical.front() != '/')
        return std::string(logical);
    std::string norm = normalise(logical);
    const std::string& root = qv_root();
    if (root.empty() || is_process_view(norm))
        return norm;
    // Without this case a root of "/tmp/box" would give "/tmp/box/", with a trailing '/'.
    if (norm == "/")
        return root;
    return root + norm;
}

std::string qv_data_path(std::string_view logical)
{
    std::string inRoot = qv_path(logical);
    struct stat st { };
    // Whatever makes stat fail, not just a missing file, leads to the logical path, returned
    // unfolded.
    if (::stat(inRoot.c_str(), &st) == 0)
        return inRoot;
    return std::string(logical);
}

uint32_t qv_listen_address() { return qv_root().empty() ? INADDR_ANY : INADDR_LOOPBACK; }

bool qv_is_stream_device(std::string_view path)
{
    static constexpr std::array<std::string_view, 7> devices = {
        kNullDevice, "/dev/zero", "/dev/random", "/dev/urandom", "/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (auto device : devices)
        if (path == device)
            return true;
    return path.starts_with("/dev/fd/");
}
