// A firmware transfer as the register runs it, against the board simulator
// pacing its bytes at 115200 baud (10 bits a byte) on the board link's own
// port (/dev/ttymxc3, the RS-485 port, with its transmitter held on after
// every request as on the board):
//
// BM_KD7010Transfer (firmware_transfer_vs_wire): the I/O board's image
// (374884 bytes, 1488 blocks) from the load's call until the board link
// thread has the end's answer, set beside the wire time of every frame of the
// transfer: start, blocks and end with their answers, each frame built as it
// goes on the line (flags, header, escapes, CRC), which is the least the
// wire can take. Counters give both times, the time per block and the CPU
// time of the register process per second of the transfer.
//
// The program takes an IPC namespace of its own, as the board link's queue
// has a fixed name, and a sandbox root; it starts the simulator and the
// register's board link and polling in process. A transfer that does not
// reach the board whole ends the benchmark with an error, and the program
// then exits with status 1: no figure comes from a failed run.
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/protocol/frame.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "link/services/firmware_transfer.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint8_t kIONode = 250;
constexpr double kWireSecondsPerByte = 10.0 / 115200.0;
// A paced transfer takes about 40 s; the deadline leaves room for a busy
// machine.
constexpr auto kTransferDeadline = 300s;
constexpr auto kStateDeadline = 30s;

bool Failed = false;
std::atomic<unsigned> LastPercent{0};

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_firmware_transfer: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

void RecordPercent(uint8_t percent) { LastPercent = percent; }

template <typename Condition>
bool WaitFor(Clock::duration deadline, Condition condition)
{
    const auto end = Clock::now() + deadline;
    while (!condition()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The bytes on the line of one exchange: the request from the register and
// the board's answer, as framed.
size_t ExchangeBytes(const uint8_t* request, size_t requestLen, const uint8_t* answer, size_t answerLen)
{
    uint8_t frame[QVP_MAX_FRAME];
    return QVPBuildMessage(kIONode, QVP_MASTER_NODE, 0, request, static_cast<uint8_t>(requestLen), frame)
        + QVPBuildMessage(QVP_MASTER_NODE, kIONode, QVP_STATUS_RESPONSE, answer, static_cast<uint8_t>(answerLen),
                          frame);
}

void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The wire time of the whole transfer of the I/O board's image.
double TransferWireSeconds()
{
    const uint8_t ok[1] = {0};
    uint8_t start[6] = {0x38, 1};
    PutLe32(start + 2, KD7010_bin_len);
    size_t bytes = ExchangeBytes(start, sizeof start, ok, 1);
    uint8_t block[3 + QVP02ImageBlockBytes];
    uint16_t number = 1;
    for (uint32_t sent = 0; sent < KD7010_bin_len; sent += QVP02ImageBlockBytes, ++number) {
        const uint32_t n = std::min(KD7010_bin_len - sent, QVP02ImageBlockBytes);
        block[0] = 0x39;
        block[1] = static_cast<uint8_t>(number);
        block[2] = static_cast<uint8_t>(number >> 8);
        std::copy(KD7010_bin + sent, KD7010_bin + sent + n, block + 3);
        const uint8_t echo[3] = {0, block[1], block[2]};
        bytes += ExchangeBytes(block, 3 + n, echo, sizeof echo);
    }
    uint8_t end[5] = {0x3A};
    PutLe32(end + 1, KD7010_bin_len);
    bytes += ExchangeBytes(end, sizeof end, ok, 1);
    return double(bytes) * kWireSecondsPerByte;
}

double CpuSeconds()
{
    timespec t{};
    (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The board answers and is polled, and no load is under way.
bool Ready(benchmark::State& state)
{
    const bool ready = WaitFor(kStateDeadline, [] {
        return QVP02IOOnline(kIONode) && KD7010LoadState == 0 && QvBench::BoardSimCommand("ping") == "ok";
    });
    if (!ready)
        Fail(state, "the board is not on line");
    return ready;
}

void BM_KD7010Transfer(benchmark::State& state)
{
    const double wireSeconds = TransferWireSeconds();
    double transferSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (!Ready(state))
            break;
        const double cpu = CpuSeconds();
        const auto start = Clock::now();
        if (const uint8_t rc = LoadKD7010FactoryImage(true, RecordPercent)) {
            Fail(state, "the load was not posted, rc = " + std::to_string(rc));
            break;
        }
        if (!WaitFor(kTransferDeadline, [] { return KD7010LoadState != 1; })) {
            Fail(state, "the transfer did not end");
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        cpuSeconds += CpuSeconds() - cpu;
        const std::string report = QvBench::BoardSimCommand("image");
        const std::string whole = "\"state\":\"taken\",\"code\":56,\"id\":1,\"size\":" + std::to_string(KD7010_bin_len);
        if (report.find(whole) == std::string::npos || LastPercent != 100) {
            Fail(state, "the image did not reach the board whole: " + report);
            break;
        }
        if (!WaitFor(kStateDeadline, [] { return LastPercent == 102; })) {
            Fail(state, "the board did not take its parameters after the image");
            break;
        }
        state.SetIterationTime(seconds);
        transferSeconds += seconds;
    }
    if (state.error_occurred() || transferSeconds == 0)
        return;
    const double iterations = double(state.iterations());
    const double blocks = (KD7010_bin_len + QVP02ImageBlockBytes - 1) / QVP02ImageBlockBytes;
    state.counters["transfer_s"] = transferSeconds / iterations;
    state.counters["wire_s"] = wireSeconds;
    state.counters["block_ms"] = transferSeconds / iterations / blocks * 1e3;
    state.counters["wire_block_ms"] = wireSeconds / blocks * 1e3;
    state.counters["cpu_per_s"] = cpuSeconds / transferSeconds;
    QvBench::RecordRatio("firmware_transfer_vs_wire", transferSeconds / iterations / wireSeconds, "<=1.25",
                         state.iterations());
}
BENCHMARK(BM_KD7010Transfer)->Iterations(QvBench::Iterations(1))->UseManualTime()->Unit(benchmark::kSecond);

// The records as a fresh register has them, with the I/O board on its own
// port and no sensor board; then the board link thread and the polling.
bool StartRegister()
{
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    SystemDataWM.numSDXBoards = 0;
    SetupQVP02IO();
    if (QVP02IOmh == nullptr) {
        std::fprintf(stderr, "bench_firmware_transfer: the board link queue did not open\n");
        return false;
    }
    if (const uint8_t rc = StartPollIOBoardsThread()) {
        std::fprintf(stderr, "bench_firmware_transfer: the polling did not start, rc = %u\n", unsigned(rc));
        return false;
    }
    return true;
}

void StopRegister() { (void)ShutdownQVP02IOThread(); }

}  // namespace

int main(int argc, char** argv)
{
    return QvBench::RunWithBoardSim(argc, argv, "bench_firmware_transfer", StartRegister, StopRegister, Failed,
                                    "the transfer failed");
}
