#include "tests/support/sandbox_root.h"

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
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

SandboxRoot::SandboxRoot()
{
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    int status = 0;
    run_capture(source_dir() + "/sim/sandbox " + root_ + " >/dev/null", &status);
    if (status != 0)
        throw std::runtime_error("sim/sandbox failed for " + root_);
    setenv("QV_ROOT", root_.c_str(), 1);
    qv_root_reload();
}

SandboxRoot::~SandboxRoot()
{
    unsetenv("QV_ROOT");
    qv_root_reload();
    if (root_.rfind("/tmp/qvroot.", 0) == 0)
        (void)run_capture("rm -rf '" + root_ + "'");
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
