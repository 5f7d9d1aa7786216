// The sandbox root a simulator works in. Every simulator writes its device
// links, logs and sockets under a root made by sim/sandbox; run by hand
// without one it would write them into this machine's own /dev, /var/log and
// /run. So each tool asks for its root first and, without one, refuses to
// start and prints its usage.
#pragma once

#include <climits>
#include <cstdlib>
#include <string>

namespace simframe {

// The root given on the tool's command line, else $QV_ROOT, without a
// trailing '/'. Empty when there is none, or when it is this machine's own
// root: "/" or a path that resolves to it.
inline std::string SandboxRoot(std::string given = {})
{
    if (given.empty()) {
        const char* env = std::getenv("QV_ROOT");
        given = env ? env : "";
    }
    while (given.size() > 1 && given.back() == '/')
        given.pop_back();
    if (given.empty() || given == "/")
        return {};
    char resolved[PATH_MAX];
    if (::realpath(given.c_str(), resolved) && std::string(resolved) == "/")
        return {};
    return given;
}

}  // namespace simframe
