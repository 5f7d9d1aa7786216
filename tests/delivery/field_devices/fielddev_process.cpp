/*
 * Runs the device simulator as a child process and talks to it over a Unix socket. The constructor
 * calls start, which returns only once the simulator answers a ping, so commands can follow at
 * once; stop ends the process and the destructor calls it too. The paths passed to the program
 * lack the sandbox root, while this side puts root_ before them to reach the same files. Results
 * are read from the log file, either whole or through jq.
 */
#include "tests/delivery/field_devices/fielddev_process.h"

#include "tests/support/sandbox_root.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace devtest {

FieldDev::FieldDev(std::string root, std::string mode, std::string device, std::string name, std::string ids)
    : root_(std::move(root))
    , mode_(std::move(mode))
    , device_(std::move(device))
    , name_(std::move(name))
    , ids_(std::move(ids))
{
    start();
}

FieldDev::~FieldDev() { stop(); }

void FieldDev::start()
{
    const std::string program = qvtest::binary_dir() + "/sim/fielddev/fielddev";
    std::vector<std::string> args{program,
                                  "--mode",
                                  mode_,
                                  "--device",
                                  device_,
                                  "--log",
                                  "/var/log/" + name_ + ".jsonl",
                                  "--control",
                                  "/var/run/" + name_ + ".sock"};
    if (!ids_.empty()) {
        args.push_back("--ids");
        args.push_back(ids_);
    }
    // A socket file left from an earlier run would make the readiness check below see a file that
    // the new process has not created.
    const std::string socket = root_ + "/var/run/" + name_ + ".sock";
    (void)unlink(socket.c_str());
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails; _exit ends the child without running the exit handlers
        // copied from the test process.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // The ping is sent only once the socket and the device path both exist; a refused
        // connection gives an empty reply, and the loop tries again.
        if (access(socket.c_str(), F_OK) == 0 && access((root_ + device_).c_str(), F_OK) == 0
            && command("ping") == "ok")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("fielddev did not come up");
}

void FieldDev::stop()
{
    // This also guards kill, since a pid of -1 would signal every process the test may signal.
    // Resetting pid_ below makes a second stop do nothing.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Opens a new connection for each command. An empty string means no connection, or no reply text
// before the newline or the end of the stream.
std::string FieldDev::command(const std::string& line)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = root_ + "/var/run/" + name_ + ".sock";
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    std::string reply;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string out = line + "\n";
        (void)!write(fd, out.data(), out.size());
        char c;
        while (read(fd, &c, 1) == 1 && c != '\n')
            reply += c;
    }
    if (fd >= 0)
        close(fd);
    return reply;
}

std::vector<std::string> FieldDev::log()
{
    std::ifstream in(root_ + "/var/log/" + name_ + ".jsonl");
    std::vector<std::string> lines;
    // A line without its end is still being written: it is read next time.
    for (std::string l; std::getline(in, l) && !in.eof();)
        lines.push_back(l);
    return lines;
}

std::vector<std::string> FieldDev::select(const std::string& filter)
{
    // The filter stands in single quotes for the shell, so it may hold double quotes but no single
    // ones. Errors from jq are dropped, so a missing log gives an empty list.
    std::istringstream out(
        qvtest::run_capture("jq -c '" + filter + "' " + root_ + "/var/log/" + name_ + ".jsonl 2>/dev/null"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(out, l);)
        lines.push_back(l);
    return lines;
}

}  // namespace devtest
