// The board link as it runs in the register, against the board simulator
// pacing its bytes at 115200 baud (10 bits a byte), so that every figure
// stands beside what the wire itself allows:
//
// BM_PollRate (board_poll_vs_wire_exchange): the polling thread asks the I/O
// board for its delivery values (0x30) as fast as the board answers. The time
// of one poll, from the count of polls the simulator logged in a window, is
// set beside the wire time of one 0x30 exchange (request and answer frames
// with their flags, header and CRC, unstuffed: the least the wire can take).
// BM_PushBehindPolling (board_push_vs_wire_exchange): a digital output, as a
// field setter pushes it through its wrapper, posted on the board link's
// queue at a random moment while the polling runs. It waits for the poll on
// the line, then goes itself; its time from post to answer is set beside the
// wire time of one 0x30 exchange. Its own exchange is short on the wire, but
// the port keeps its transmitter on for a while after every request (bytes
// / 12 + 4 ms), and the push waits for that too.
// BM_RegisterCpu (board_polling_cpu_percent, board_offline_cpu_percent,
// board_offline_vs_polling_cpu): the CPU time of the whole register process
// (every thread, and the shell commands it ran) per second of wall time,
// while it polls the live board and while the board is silent (off line:
// product information about once a second, idle passes that sleep). Counters
// split the polling's time between the link's threads.
//
// The program takes an IPC namespace of its own, as the board link's queue
// has a fixed name, and a sandbox root; it starts the simulator on the board
// link's port (/dev/ttymxc3) and the register's board link and polling in
// process. A simulator that does not come up, a request that fails or a poll
// the simulator did not see ends the benchmark with an error, and the program
// then exits with status 1: no figure comes from a failed run.
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/protocol/frame.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "platform/root_prefix.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint8_t kIONode = 250;
constexpr double kWireUsPerByte = 10.0 * 1e6 / 115200.0;
// Waits for a state of the link: generous, as the machine may be busy.
constexpr auto kStateDeadline = 30s;

bool Failed = false;

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_board_link: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

// The wire time of one exchange whose request and answer carry these many
// data bytes (request code or result code included), framed as on the line.
double WireUs(uint8_t requestData, uint8_t answerData)
{
    const uint8_t zeros[QVP_MAX_DATA] = {};
    uint8_t frame[QVP_MAX_FRAME];
    const uint16_t request = QVPBuildMessage(kIONode, QVP_MASTER_NODE, 0, zeros, requestData, frame);
    const uint16_t answer = QVPBuildMessage(QVP_MASTER_NODE, kIONode, QVP_STATUS_RESPONSE, zeros, answerData, frame);
    return (request + answer) * kWireUsPerByte;
}

// 0x30: the code and the register state; the result and the delivery values.
const double PollWireUs = WireUs(1 + 4, 1 + sizeof(QVRDeliveryValues));
// 0x33: the code, the mask and the setting; the result.
const double PushWireUs = WireUs(1 + 4 + 4, 1);

// ---- The simulator -------------------------------------------------------

bool SimCommands(benchmark::State& state, std::initializer_list<const char*> lines)
{
    for (const char* line : lines) {
        if (QvBench::BoardSimCommand(line) != "ok") {
            Fail(state, std::string("the simulator refused \"") + line + "\"");
            return false;
        }
    }
    return true;
}

// What the simulator logged since the last look: one JSON object a request.
struct Requests {
    long polls = 0;               // 0x30 to the I/O board, answered
    long pushes = 0;              // 0x33, answered
    long productInformation = 0;  // 0x00, answered or not
    long repeats = 0;             // a request sent again after a lost answer
    long unanswered = 0;          // the line was silent
    long other = 0;               // anything else (a start-up exchange)
};

// Reads the simulator's request log from where the last call stopped.
class RequestLog {
public:
    Requests next()
    {
        Requests r;
        std::ifstream in(QvBench::SandboxRoot() + "/var/log/board_sim.jsonl");
        in.seekg(offset_);
        std::string line;
        // Only whole lines count; a line still being written is read next time.
        while (std::getline(in, line) && !in.eof()) {
            offset_ += static_cast<std::streamoff>(line.size() + 1);
            if (line.find("\"request\"") == std::string::npos)
                continue;
            // A request sent again is the same poll or push, not another.
            if (line.find("\"repeat\":true") != std::string::npos) {
                ++r.repeats;
                continue;
            }
            const bool answered = line.find("\"answer\":") == std::string::npos;
            r.unanswered += !answered;
            if (line.find("\"code\":0,") != std::string::npos)
                ++r.productInformation;
            else if (answered && line.find("\"code\":48,") != std::string::npos)
                ++r.polls;
            else if (answered && line.find("\"code\":51,") != std::string::npos)
                ++r.pushes;
            else
                ++r.other;
        }
        return r;
    }

private:
    std::streamoff offset_ = 0;
};

RequestLog Log;

// ---- States of the link --------------------------------------------------

template <typename Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = Clock::now() + kStateDeadline;
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The board answers and is polled: a few polls in a row with nothing else
// between them, so that any start-up exchange is over.
bool LivePolling(benchmark::State& state)
{
    if (!SimCommands(state, {"silent off", "pace on"}))
        return false;
    long polls = 0;
    const bool settled = WaitFor([&] {
        const Requests r = Log.next();
        polls = r.other || r.productInformation || r.unanswered ? 0 : polls + r.polls;
        return polls >= 5 && QVP02IOOnline(kIONode);
    });
    if (!settled)
        Fail(state, "the register does not poll the board");
    return settled;
}

// The board is silent and the register knows it is off line: it asks for
// product information only.
bool Offline(benchmark::State& state)
{
    if (!SimCommands(state, {"silent on"}))
        return false;
    long asked = 0;
    const bool settled = WaitFor([&] {
        const Requests r = Log.next();
        asked = QVP02IOOnline(kIONode) ? 0 : asked + r.productInformation;
        return asked >= 2;
    });
    if (!settled)
        Fail(state, "the register does not take the silent board for off line");
    return settled;
}

// The quantity the register holds from the board's last poll.
int32_t RegisterGross()
{
    std::lock_guard lock(DBmutex);
    return CalibrationDataRO.grossQty;
}

// ---- Windows of wall time ------------------------------------------------

double Seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) * 1e-9; }
double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// The CPU time of this process: every thread, and the children it waited
// for, which are the shell commands the register ran. The simulator, a child
// too, is only waited for at the end, outside every window.
double CpuSeconds()
{
    timespec own{};
    rusage children{};
    (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    (void)getrusage(RUSAGE_CHILDREN, &children);
    return Seconds(own) + Seconds(children.ru_utime) + Seconds(children.ru_stime);
}

// The CPU time of the link's threads so far: the port's receive thread, the
// board link thread and the polling thread (the first number of a thread's
// schedstat is its time on a CPU, in nanoseconds).
struct ThreadCpu {
    double receive = 0;
    double link = 0;
    double polling = 0;
};

ThreadCpu ThreadCpuSeconds()
{
    ThreadCpu t;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        double ns = 0;
        std::getline(std::ifstream(task.path() / "comm"), name);
        std::ifstream(task.path() / "schedstat") >> ns;
        if (name.rfind("QVPRcv", 0) == 0)
            t.receive += ns * 1e-9;
        else if (name == "QVP02IOThread")
            t.link += ns * 1e-9;
        else if (name == "PollIOBoards")
            t.polling += ns * 1e-9;
    }
    return t;
}

struct Window {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    ThreadCpu threads;
    Requests requests;
};

// Lets the register run for `length` while this thread sleeps; the log is
// read before and after, outside the CPU time taken.
Window Watch(Clock::duration length)
{
    (void)Log.next();
    Window w;
    const ThreadCpu threads = ThreadCpuSeconds();
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(length);
    w.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    w.cpuSeconds = CpuSeconds() - cpu;
    w.threads = ThreadCpuSeconds();
    w.threads.receive -= threads.receive;
    w.threads.link -= threads.link;
    w.threads.polling -= threads.polling;
    w.requests = Log.next();
    return w;
}

// The polls of a window went as they should: every request a poll, each
// answered, the board on line throughout and its values taken in.
bool CleanPolling(benchmark::State& state, const Window& w, int32_t grossBefore)
{
    const Requests& r = w.requests;
    if (r.polls == 0 || r.other || r.productInformation || r.unanswered || r.pushes) {
        Fail(state,
             "a window of polling held other requests: " + std::to_string(r.polls) + " polls, "
                 + std::to_string(r.other + r.productInformation + r.pushes) + " other, " + std::to_string(r.unanswered)
                 + " unanswered");
        return false;
    }
    if (!QVP02IOOnline(kIONode) || RegisterGross() <= grossBefore) {
        Fail(state, "the register did not take the polled values in");
        return false;
    }
    return true;
}

// ---- The benchmarks ------------------------------------------------------

void BM_PollRate(benchmark::State& state)
{
    if (!LivePolling(state))
        return;
    long polls = 0;
    long repeats = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int32_t gross = RegisterGross();
        const Window w = Watch(1s);
        if (!CleanPolling(state, w, gross))
            break;
        state.SetIterationTime(w.wallSeconds / double(w.requests.polls));
        polls += w.requests.polls;
        repeats += w.requests.repeats;
        seconds += w.wallSeconds;
    }
    if (state.error_occurred() || polls == 0)
        return;
    const double pollUs = seconds * 1e6 / double(polls);
    state.counters["polls_per_s"] = double(polls) / seconds;
    state.counters["poll_us"] = pollUs;
    state.counters["wire_us"] = PollWireUs;
    state.counters["wire_polls_per_s"] = 1e6 / PollWireUs;
    state.counters["repeats"] = double(repeats);
    QvBench::RecordRatio("board_poll_vs_wire_exchange", pollUs / PollWireUs, "<=1.2", state.iterations());
}
BENCHMARK(BM_PollRate)->Iterations(QvBench::Iterations(3))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PushBehindPolling(benchmark::State& state)
{
    if (!LivePolling(state))
        return;
    // A push comes at any moment of a poll: the pause before each is drawn
    // over about one poll's wire time.
    std::mt19937 random(14);
    std::uniform_int_distribution<long> pauseUs(0, long(PollWireUs));
    uint32_t lastOutputs = 0;
    double totalUs = 0;
    double maxUs = 0;
    (void)Log.next();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        // Output 0 changes every time, so every push goes on the line.
        const auto start = Clock::now();
        const uint8_t rc = QVP02IOMustSetDigitalOutputs(QVP02IOmh, kIONode, 1, ~lastOutputs & 1, &lastOutputs);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (rc != 0) {
            Fail(state, "the digital output was refused, rc = " + std::to_string(rc));
            break;
        }
        state.SetIterationTime(us * 1e-6);
        totalUs += us;
        maxUs = std::max(maxUs, us);
    }
    if (state.error_occurred())
        return;
    const Requests r = Log.next();
    const long pushes = long(state.iterations());
    // Each push went on the line once, and the polling went on between them
    // (about one poll a push, as a pause and a push take about a poll's time).
    if (r.pushes != pushes || r.polls < pushes / 2 || r.other || r.productInformation || r.unanswered) {
        Fail(state,
             "the line did not carry each push once amid the polls: " + std::to_string(r.pushes) + " of "
                 + std::to_string(pushes) + " pushes, " + std::to_string(r.polls) + " polls, "
                 + std::to_string(r.other + r.productInformation) + " other requests");
        return;
    }
    const double meanUs = totalUs / double(pushes);
    state.counters["push_us"] = meanUs;
    state.counters["push_max_us"] = maxUs;
    state.counters["wire_us"] = PollWireUs;
    state.counters["push_wire_us"] = PushWireUs;
    QvBench::RecordRatio("board_push_vs_wire_exchange", meanUs / PollWireUs, "<=1.3", state.iterations());
}
BENCHMARK(BM_PushBehindPolling)->Iterations(QvBench::Iterations(200))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RegisterCpu(benchmark::State& state)
{
    Window polling, offline;
    for (auto _ : state) {
        if (!LivePolling(state))
            break;
        const int32_t gross = RegisterGross();
        polling = Watch(2s);
        if (!CleanPolling(state, polling, gross) || !Offline(state))
            break;
        offline = Watch(3s);
        const Requests& r = offline.requests;
        if (QVP02IOOnline(kIONode) || r.polls || r.pushes || r.other || r.productInformation == 0) {
            Fail(state, "the silent board was asked for more than its product information");
            break;
        }
        state.SetIterationTime(polling.wallSeconds + offline.wallSeconds);
    }
    // The next benchmark, or the program's end, finds the board answering.
    if (state.error_occurred() || !LivePolling(state))
        return;
    const double pollingCpu = polling.cpuSeconds / polling.wallSeconds;
    const double offlineCpu = offline.cpuSeconds / offline.wallSeconds;
    state.counters["polling_cpu_per_s"] = pollingCpu;
    state.counters["offline_cpu_per_s"] = offlineCpu;
    state.counters["polls_per_s"] = double(polling.requests.polls) / polling.wallSeconds;
    // Where the polling's time goes: the receive thread wakes for every byte
    // that the paced simulator hands over on its own.
    state.counters["polling_receive_cpu_per_s"] = polling.threads.receive / polling.wallSeconds;
    state.counters["polling_link_cpu_per_s"] = polling.threads.link / polling.wallSeconds;
    state.counters["polling_thread_cpu_per_s"] = polling.threads.polling / polling.wallSeconds;
    // An ask that gets no answer goes twice (the port's one retry).
    state.counters["offline_frames_per_s"] = double(offline.requests.productInformation) / offline.wallSeconds;
    // The summary's lines in percent of a core, where two decimals still show
    // the off-line figure.
    QvBench::RecordRatio("board_polling_cpu_percent", 100 * pollingCpu, "<=15", state.iterations());
    QvBench::RecordRatio("board_offline_cpu_percent", 100 * offlineCpu, "<=0.5", state.iterations());
    QvBench::RecordRatio("board_offline_vs_polling_cpu", offlineCpu / pollingCpu, "<=0.1", state.iterations());
}
BENCHMARK(BM_RegisterCpu)->Iterations(QvBench::Iterations(1))->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The register's side -------------------------------------------------

// The records as a fresh register has them, with a k-factor and decimals so
// that the board meters the flow it is given, one I/O board and no sensor
// board; then the board link thread, the simulator flowing, and the polling.
bool StartRegister()
{
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    SystemDataWM.numSDXBoards = 0;
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 100;
    SetupQVP02IO();
    if (QVP02IOmh == nullptr) {
        std::fprintf(stderr, "bench_board_link: the board link queue did not open\n");
        return false;
    }
    if (QvBench::BoardSimCommand("flow 1000") != "ok" || QvBench::BoardSimCommand("run") != "ok") {
        std::fprintf(stderr, "bench_board_link: the simulator does not take its flow\n");
        return false;
    }
    if (const uint8_t rc = StartPollIOBoardsThread()) {
        std::fprintf(stderr, "bench_board_link: the polling did not start, rc = %u\n", unsigned(rc));
        return false;
    }
    return true;
}

void StopRegister() { (void)ShutdownQVP02IOThread(); }

}  // namespace

int main(int argc, char** argv)
{
    return QvBench::RunWithBoardSim(argc, argv, "bench_board_link", StartRegister, StopRegister, Failed,
                                    "a request or a state of the link failed");
}
