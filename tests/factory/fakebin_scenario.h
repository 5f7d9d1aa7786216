// The answers a fakebin tool plays in a sandbox root, one case a call from
// its next call on; the last case holds for every later call.
#pragma once

#include "tests/support/sandbox_root.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qvtest {

inline void fakebin_scenario(const SandboxRoot& root, const std::string& tool, const std::vector<std::string>& cases)
{
    const std::string folder = root.at("/var/lib/fakebin/scenario/");
    std::filesystem::create_directories(folder);
    std::string text;
    for (const std::string& c : cases)
        text += c + "\n";
    write_file(folder + tool, text);
    std::filesystem::remove(folder + tool + ".used");
}

}  // namespace qvtest
