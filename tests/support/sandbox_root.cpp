#include "tests/support/sandbox_root.h"

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

std::string source_dir()
{
    const char* dir = std::getenv("QV_SOURCE_DIR");
    if (!dir)
        throw std::runtime_error("QV_SOURCE_DIR is not set (run the tests through ctest)");
    return dir;
}

std::string binary_dir()
{
    const char* dir = std::getenv("QV_BINARY_DIR");
    if (!dir)
        throw std::runtime_error("QV_BINARY_DIR is not set (run the tests through ctest)");
    return dir;
}

std::string run_capture(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed: " + command);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    int rc = pclose(pipe);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The file is opened close-on-exec: a program a test writes and then runs
// must not be held open for writing by a child another thread forked
// meanwhile, or running it fails with "text file busy" and a shell would go
// on to the next program of that name on PATH.
void write_file(const std::string& path, const std::string& content)
{
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd)
        (void)write_all(fd.get(), content.data(), content.size());
}

namespace {

namespace fs = std::filesystem;

// What the tree sim/sandbox makes depends on: its scripts, the two
// variables they read (the build tree for the wireless helper's link, PATH
// for the tools linked in) and whether the wireless helper is built yet.
// FNV-1a over them names the template.
std::string sandbox_key()
{
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const std::string& text) {
        for (const unsigned char c : text)
            hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xffu) * 1099511628211ull;
    };
    const std::string sim = source_dir() + "/sim";
    add(read_file(sim + "/sandbox"));
    for (const std::string& name : folder_names(sim + "/sandbox.d")) {
        add(name);
        add(read_file(sim + "/sandbox.d/" + name));
    }
    for (const char* variable : {"QV_BINARY_DIR", "PATH"}) {
        const char* value = std::getenv(variable);
        add(value ? value : "");
    }
    // The wireless helper is linked in only once it is built.
    add(::access((binary_dir() + "/sim/nimbrel/nimbrel_sim").c_str(), X_OK) == 0 ? "helper" : "");
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Copies a tree as it stands: folders with their modes (the sticky /tmp),
// files with theirs, links as links.
void copy_tree(const fs::path& from, const fs::path& to)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        struct stat st { };
        if (::lstat(entry.path().c_str(), &st) != 0)
            throw std::runtime_error("cannot read " + entry.path().string());
        if (S_ISLNK(st.st_mode)) {
            fs::create_symlink(fs::read_symlink(entry.path()), target);
        } else if (S_ISDIR(st.st_mode)) {
            fs::create_directory(target);
            copy_tree(entry.path(), target);
            (void)::chmod(target.c_str(), st.st_mode & 07777);
        } else {
            fs::copy_file(entry.path(), target);
            (void)::chmod(target.c_str(), st.st_mode & 07777);
        }
    }
}

// The tree sim/sandbox makes for these scripts, made once for the build tree
// and kept: every test's root is a copy of it. Tests run side by side, so
// a template is made under a private name and renamed into place; the
// loser of a race drops its own.
std::string sandbox_template()
{
    const std::string folder = binary_dir() + "/sandbox-templates";
    const std::string made = folder + "/" + sandbox_key();
    if (fs::is_directory(made))
        return made;
    fs::create_directories(folder);
    std::string work = folder + "/making.XXXXXX";
    if (!mkdtemp(work.data()))
        throw std::runtime_error("mkdtemp failed in " + folder);
    int status = 0;
    run_capture(source_dir() + "/sim/sandbox '" + work + "/root' >/dev/null", &status);
    if (status != 0) {
        fs::remove_all(work);
        throw std::runtime_error("sim/sandbox failed for " + work);
    }
    if (::rename((work + "/root").c_str(), made.c_str()) != 0 && !fs::is_directory(made)) {
        fs::remove_all(work);
        throw std::runtime_error("cannot keep the sandbox template " + made);
    }
    fs::remove_all(work);
    return made;
}

}  // namespace

void make_sandbox(const std::string& root)
{
    fs::create_directories(root);
    // A program run without the build tree named (not through the shared
    // test main) has nowhere to keep a template: the script makes its root.
    if (!std::getenv("QV_BINARY_DIR")) {
        int status = 0;
        run_capture(source_dir() + "/sim/sandbox '" + root + "' >/dev/null", &status);
        if (status != 0)
            throw std::runtime_error("sim/sandbox failed for " + root);
        return;
    }
    copy_tree(sandbox_template(), root);
}

SandboxRoot::SandboxRoot()
{
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    make_sandbox(root_);
    setenv("QV_ROOT", root_.c_str(), 1);
    qv_root_reload();
}

SandboxRoot::~SandboxRoot()
{
    unsetenv("QV_ROOT");
    qv_root_reload();
    // Removed in process: a shell and rm for every test's root cost more
    // than the removal on a busy machine. Links are removed, never followed.
    std::error_code ignored;
    if (root_.rfind("/tmp/qvroot.", 0) == 0)
        (void)fs::remove_all(root_, ignored);
}

std::vector<std::string> folder_names(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qvtest
