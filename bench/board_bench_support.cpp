/*
 * Puts a benchmark run inside surroundings of its own and takes them away afterwards.
 * RunWithBoardSim goes through the steps in order: IPC namespace, temporary root, simulator,
 * register, benchmarks, then the teardown. MakeSandboxRoot stores the root's path in Root, on
 * which the port check, the simulators' sockets and the RAM disk mount build theirs, so it must
 * come before them. Simulators are child processes, polled until they answer and reaped when
 * stopped.
 */
#include "bench/board_bench_support.h"

#include "bench/bench_ratio.h"
#include "platform/root_prefix.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace QvBench {

namespace {

using Clock = std::chrono::steady_clock;
// The simulator may take a while to come up on a busy machine.
constexpr auto kStartDeadline = std::chrono::seconds(30);

std::string Root;
std::string RamDisk;  // the tmpfs mounted by RamDiskInMemory, empty when none
pid_t SimPid = -1;

}  // namespace

const std::string& SandboxRoot() { return Root; }

bool OwnIpcNamespace(const char* program)
{
    if (unshare(CLONE_NEWIPC) != 0) {
        std::fprintf(stderr, "%s: unshare(CLONE_NEWIPC) (run as root): %s\n", program, std::strerror(errno));
        return false;
    }
    // Comes after the unshare, so the limit of 16 messages a queue is set in the new namespace
    // alone and the machine's own setting stays as it was.
    std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
    return true;
}

bool MakeSandboxRoot(const char* program)
{
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::fprintf(stderr, "%s: cannot make a sandbox root: %s\n", program, std::strerror(errno));
        return false;
    }
    Root = tmpl;
    const std::string source = QV_SOURCE_DIR_PATH;
    // Both variables are set before any simulator is forked: the children inherit the root, and
    // the commands in sim/fakebin are found ahead of the system's ones of the same name.
    setenv("QV_ROOT", Root.c_str(), 1);
    setenv("PATH", (source + "/sim/fakebin:" + std::getenv("PATH")).c_str(), 1);
    qv_root_reload();
    if (std::system((source + "/sim/sandbox " + Root + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "%s: the sandbox root was not made\n", program);
        return false;
    }
    return true;
}

bool RamDiskInMemory(const char* program)
{
    // The namespace's mounts are made private first, so that the tmpfs is
    // never propagated to the machine's own tree.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "%s: a mount namespace of its own (run as root): %s\n", program, std::strerror(errno));
        return false;
    }
    const std::string dir = Root + "/mnt/ramdisk";
    if (mount("qvramdisk", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=0755") != 0) {
        std::fprintf(stderr, "%s: cannot mount a tmpfs on %s: %s\n", program, dir.c_str(), std::strerror(errno));
        return false;
    }
    RamDisk = dir;
    return true;
}

void RemoveSandboxRoot()
{
    // The tmpfs is detached first, because rm cannot remove a directory that something is still
    // mounted on.
    if (!RamDisk.empty()) {
        (void)umount2(RamDisk.c_str(), MNT_DETACH);
        RamDisk.clear();
    }
    if (!Root.empty())
        (void)std::system(("rm -rf " + Root).c_str());
}

std::string SimulatorCommand(const std::string& socketPath, const std::string& line)
{
    return SocketCommand(Root + socketPath, line);
}

std::string SocketCommand(const std::string& path, const std::string& line)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // Stays empty when the socket, the connection or the write fails; a reply cut off before its
    // newline is returned as far as it came.
    std::string reply;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string out = line + "\n";
        if (write(fd, out.data(), out.size()) == ssize_t(out.size())) {
            char c;
            while (read(fd, &c, 1) == 1 && c != '\n')
                reply += c;
        }
    }
    if (fd >= 0)
        close(fd);
    return reply;
}

std::string BoardSimCommand(const std::string& line) { return SimulatorCommand("/var/run/board_sim.sock", line); }

pid_t StartSimulator(const std::string& program, const std::vector<std::string>& args, bool (*ready)())
{
    const std::string path = std::string(QV_BINARY_DIR_PATH) + "/" + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(path.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, so nothing is run or printed twice.
        _exit(127);
    }
    if (pid < 0)
        return -1;
    const auto deadline = Clock::now() + kStartDeadline;
    while (Clock::now() < deadline) {
        int status = 0;
        // A child that has already ended, a failed execv included, is reaped here and ends the
        // wait at once instead of after the 30 s deadline.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return -1;
        if (ready())
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    StopSimulator(pid);
    return -1;
}

void StopSimulator(pid_t& pid)
{
    // Keeps kill away from 0 and -1, which would signal the whole process group or every process
    // within reach. The pid becomes -1 below, so a second call does nothing.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    (void)waitpid(pid, &status, 0);
    pid = -1;
}

bool StartBoardSim()
{
    SimPid = StartSimulator("sim/board/board_sim", {"--device", "/dev/ttymxc3", "--pace"}, [] {
        return access((Root + "/dev/ttymxc3").c_str(), F_OK) == 0 && BoardSimCommand("ping") == "ok";
    });
    return SimPid > 0;
}

void StopBoardSim() { StopSimulator(SimPid); }

int RunWithBoardSim(int argc, char** argv, const char* program, bool (*startRegister)(), void (*stopRegister)(),
                    const bool& failed, const char* failure)
{
    if (!OwnIpcNamespace(program) || !MakeSandboxRoot(program))
        return 1;
    int rc = 1;
    if (!StartBoardSim())
        std::fprintf(stderr, "%s: the board simulator did not come up\n", program);
    else if (startRegister())
        rc = RunAndReport(argc, argv);
    // Called even when the simulator or startRegister failed, so stopRegister must cope with a
    // register that never started.
    stopRegister();
    StopBoardSim();
    RemoveSandboxRoot();
    // failed is a reference, so this reads what the benchmarks left in it, not its value at the
    // call.
    if (rc == 0 && failed) {
        std::fprintf(stderr, "%s: %s (see above)\n", program, failure);
        rc = 1;
    }
    return rc;
}

}  // namespace QvBench
