// A sandbox root for one test: a fresh temporary tree as sim/sandbox makes
// it, with QV_ROOT pointing at it for this process and its children. The tree
// is removed when the object goes.
#pragma once

#include <string>
#include <vector>

namespace qvtest {

class SandboxRoot {
public:
    SandboxRoot();
    ~SandboxRoot();
    SandboxRoot(const SandboxRoot&) = delete;
    SandboxRoot& operator=(const SandboxRoot&) = delete;

    const std::string& path() const { return root_; }
    // The machine path of a logical path inside the root ("/mnt/ramdisk/x").
    std::string at(const std::string& logical) const { return root_ + logical; }

private:
    std::string root_;
};

// Fills root (made when missing) with the tree sim/sandbox makes: a copy of
// the tree the script made once for this build tree and these scripts
// (kept under the build tree's sandbox-templates), since running the script
// for every test costs more than most tests. Without QV_BINARY_DIR the script
// makes the root itself.
void make_sandbox(const std::string& root);

// The source and build trees, as the test registration passes them in.
std::string source_dir();
std::string binary_dir();

// Runs a shell command line and returns its standard output; the exit status
// goes to *status when given.
std::string run_capture(const std::string& command, int* status = nullptr);

// Whole-file helpers for checks from outside.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
// The names in a folder, sorted, those beginning with '.' left out; none
// when it cannot be read.
std::vector<std::string> folder_names(const std::string& path);

}  // namespace qvtest
