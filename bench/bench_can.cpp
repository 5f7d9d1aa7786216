// The register's CAN application as it runs in the register, in process on
// the frame broker: the CAN communication set up as the port assignments do
// (can0 through the sandbox's ip, the CAN manager opened and started as node
// 2, the thread "CANCom"), with the register's cleared records and the host
// link's status words. A peer is heard before the benchmarks run, so the
// cyclic frames go out throughout, as they would on the vehicle.
//
// BM_ReceivePath (can_receive_frames_vs_wire): another node on the broker
// sends bursts of 32 frames - 24 SDO requests (expedited uploads of 0x1009)
// and 8 frames of the vehicle message set, among them the peers' 0x1B0, 0x134
// and 0x135 - and takes the 24 SDO answers among the cyclic frames. Each
// frame goes through the driver's receive thread: the socket read, the
// manager's receive hook (the message codec, the receive table for a peer's
// frame), the acceptance into a message buffer, the dispatch to the slave
// and, for a request, the SDO server and its answer on the bus. The frames
// handled per second are set beside the most a 500 kbit/s bus carries:
// standard frames of 8 data bytes take about 111 bits with their stuff bits,
// some 4500 frames a second. The ratio is how many times the wire limit the
// receive path keeps up with; it must be at least 1. A counter gives the
// receive thread's own CPU time per frame (from the kernel's account of the
// thread, /proc/self/task/TID/schedstat).
//
// BM_CyclicPass (can_cyclic_period_vs_20ms, can_pass_cpu_vs_20ms): the node
// takes the cyclic frames. The time from one pass's 0x1B0 to the next is the
// period of the thread CANCom, a 20 ms sleep and then the pass, set beside
// 20 ms; the CPU time of CANCom per pass (six frames built from the status
// words and the fields, sent and recorded in the transmit table) is set
// beside 20 ms as well: the share of the period the pass costs.
//
// A broker that does not come up, a set-up that does not reach the bus or an
// answer that does not come ends the benchmark with an error and the program
// exits with status 1.
#include "connectivity/can/can_driver.h"
#include "connectivity/can_communication.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/can.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kWireFramesPerSecond = 500000.0 / 111.0;
constexpr double kPeriodNs = 20e6;
constexpr int kRequests = 24;
constexpr int kOthers = 8;

bool Failed = false;
pid_t BrokerPid = -1;
int Node = -1;

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_can: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

int ConnectNode(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

bool StartBroker()
{
    const std::string program = std::string(QV_BINARY_DIR_PATH) + "/sim/can/can-broker";
    const std::string root = QvBench::SandboxRoot();
    BrokerPid = fork();
    if (BrokerPid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), "--root", root.c_str(), "can0", nullptr);
        _exit(127);
    }
    const std::string path = root + "/run/can/can0";
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        struct stat st { };
        if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            Node = ConnectNode(path);
            return Node >= 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void StopBroker()
{
    if (Node >= 0)
        close(Node);
    if (BrokerPid > 0) {
        kill(BrokerPid, SIGTERM);
        int status = 0;
        waitpid(BrokerPid, &status, 0);
    }
}

can_frame Frame(canid_t id, const uint8_t (&data)[8])
{
    can_frame frame{};
    frame.can_id = id;
    frame.len = 8;
    std::memcpy(frame.data, data, 8);
    return frame;
}

// Nanoseconds the thread of this process with the name has spent on a CPU;
// 0 when it is not found.
double ThreadCpuNs(const char* thread)
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return 0;
    double ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == thread) {
            std::ifstream(task + "/schedstat") >> ns;
            break;
        }
    }
    closedir(dir);
    return ns;
}

// Takes one frame within the deadline; false when none came.
bool Take(can_frame& frame)
{
    pollfd p{Node, POLLIN, 0};
    return poll(&p, 1, 5000) == 1 && recv(Node, &frame, sizeof frame, 0) == static_cast<ssize_t>(sizeof frame);
}

// Takes frames until one with the identifier came; false when none did.
bool TakeUntil(canid_t id, can_frame& frame)
{
    for (int i = 0; i < 1000; ++i)
        if (!Take(frame) || frame.can_id == id)
            return frame.can_id == id;
    return false;
}

// Forgets the frames waiting for the node.
void Drain()
{
    can_frame frame;
    while (recv(Node, &frame, sizeof frame, MSG_DONTWAIT) > 0)
        continue;
}

void BM_ReceivePath(benchmark::State& state)
{
    const can_frame request = Frame(0x602, {0x40, 0x09, 0x10, 0x00, 0, 0, 0, 0});
    const can_frame others[] = {
        Frame(0x1B0, {0xA1, 0x4C, 0x09, 0x00, 0x0A, 0, 0, 0}),
        Frame(0x134, {1, 2, 3, 4, 5, 6, 7, 8}),
        Frame(0x135, {0, 0, 0, 0, 0, 0, 0, 0}),
        Frame(0x100, {9, 9, 9, 9, 9, 9, 9, 9}),
    };
    double frames = 0;
    const double cpuAtStart = ThreadCpuNs("CpThread_CAN0");
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kRequests + kOthers; ++i) {
            const can_frame& frame = i % 4 == 3 ? others[(i / 4) % 4] : request;
            if (send(Node, &frame, sizeof frame, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof frame)) {
                Fail(state, "cannot send to the broker");
                return;
            }
        }
        for (int i = 0; i < kRequests; ++i) {
            can_frame answer{};
            if (!TakeUntil(0x582, answer) || answer.data[0] != 0x42) {
                Fail(state, "an SDO answer did not come");
                return;
            }
        }
        frames += kRequests + kOthers;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds <= 0)
        return;
    const double perSecond = frames / seconds;
    state.counters["frames_per_s"] = perSecond;
    state.counters["wire_frames_per_s"] = kWireFramesPerSecond;
    state.counters["receive_thread_us_per_frame"] = (ThreadCpuNs("CpThread_CAN0") - cpuAtStart) / 1000.0 / frames;
    QvBench::RecordRatio("can_receive_frames_vs_wire", perSecond / kWireFramesPerSecond, ">=1", state.iterations());
}
BENCHMARK(BM_ReceivePath)->MinTime(QvBench::MinTime(2.0))->UseRealTime();

void BM_CyclicPass(benchmark::State& state)
{
    Drain();
    can_frame frame{};
    if (!TakeUntil(0x1B0, frame)) {
        Fail(state, "no cyclic frames");
        return;
    }
    const double cpuAtStart = ThreadCpuNs("CANCom");
    const auto start = Clock::now();
    auto last = start;
    for (auto _ : state) {
        if (!TakeUntil(0x1B0, frame)) {
            Fail(state, "the cyclic frames stopped");
            return;
        }
        last = Clock::now();
    }
    const double passes = static_cast<double>(state.iterations());
    if (passes == 0)
        return;
    const double periodNs = std::chrono::duration<double, std::nano>(last - start).count() / passes;
    const double cpuNs = (ThreadCpuNs("CANCom") - cpuAtStart) / passes;
    state.counters["period_ms"] = periodNs / 1e6;
    state.counters["pass_cpu_us"] = cpuNs / 1e3;
    QvBench::RecordRatio("can_cyclic_period_vs_20ms", periodNs / kPeriodNs, "<=1.1", state.iterations());
    QvBench::RecordRatio("can_pass_cpu_vs_20ms", cpuNs / kPeriodNs, "<=0.02", state.iterations());
}
BENCHMARK(BM_CyclicPass)->Iterations(QvBench::Iterations(250))->UseRealTime();

// The register's records and its CAN communication, with a peer heard.
bool StartRegister()
{
    const std::string path = std::string(QV_SOURCE_DIR_PATH) + "/sim/fakebin:" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    (void)AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    SetupCANCommunication();
    const can_frame peer = Frame(0x135, {0, 0, 0, 0, 0, 0, 0, 0});
    can_frame frame{};
    return send(Node, &peer, sizeof peer, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof peer) && TakeUntil(0x1B0, frame);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!QvBench::MakeSandboxRoot("bench_can"))
        return 1;
    int rc = 1;
    if (!StartBroker()) {
        std::fprintf(stderr, "bench_can: can-broker did not come up\n");
    } else if (!StartRegister()) {
        std::fprintf(stderr, "bench_can: the register's CAN communication did not reach the bus\n");
    } else {
        rc = QvBench::RunAndReport(argc, argv);
        ShutdownCANCommunication();
    }
    StopBroker();
    QvBench::RemoveSandboxRoot();
    return Failed ? 1 : rc;
}
