// The register-state pass as the main loop runs it, during a delivery that
// flows, against the board simulator pacing its bytes at 115200 baud:
//
// BM_StatePass (register_state_pass_vs_period): one pass between two
// half-second steps (the I/O rules, the output words, the supervision of the
// delivery, the time stamp and the image save), set beside the main loop's
// 50 ms delay that follows it: the share of the period the pass takes. While
// the delivery flows every poll changes the records, so every pass writes the
// record image to the RAM disk. The sandbox's RAM disk is a tmpfs, as the
// board's is (mounted in a namespace of the program's own): on a folder of
// this machine's disk the save's syncs were flushes of that disk, some 12 ms
// of the 12.2 ms a pass took, a cost the board does not have.
// BM_HalfSecondPass (register_state_half_second_pass_vs_period): a pass on a
// half-second step, which adds the averages, the timers and the Ethernet
// probe through the shell, beside the same 50 ms. The probe's two shell
// commands (a "grep" of the cable's carrier and one of its operstate, run at
// every half-second step) are most of it: some 5 ms of the 6 ms the pass
// takes here, as BM_EthernetProbe shows.
// BM_EthernetProbe (ethernet_probe_vs_sysfs_reads): the probe as the pass
// runs it, two shell commands reading the cable's carrier and operstate,
// beside reading the two sysfs files directly.
//
// The program takes an IPC namespace of its own (the board link's queue has a
// fixed name) and a sandbox root; it starts the simulator on the board link's
// port, the register's board link, polling and records in process, and a
// delivery that flows. A delivery that does not start or does not flow ends
// the program with status 1: no figure comes from a failed run.
#include "delivery/control/delivery_control.h"
#include "delivery/control/register_state.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/ticks.h"
#include "foundation/system/shell_command.h"
#include "foundation/system/software_integrity.h"
#include "foundation/system/start_shutdown_event.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

constexpr unsigned kPeriodMs = 50;
constexpr long long kHalfSecondNs = 500'000'000LL;

// The tick clock the passes see: the monotonic clock plus an offset the
// benchmark moves on by half a second where it wants a half-second step.
std::atomic<long long> ClockOffsetNs{0};

void bench_clock(long long* seconds, long* nanoseconds)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec + ClockOffsetNs.load();
    *seconds = ns / 1'000'000'000LL;
    *nanoseconds = static_cast<long>(ns % 1'000'000'000LL);
}

bool Flowing()
{
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.registerState & (REG_DELIVERY_ACTIVE | REG_PAUSED)) == REG_DELIVERY_ACTIVE && FlowRate != 0;
}

bool Failed = false;

void CheckFlowing(benchmark::State& state)
{
    if (!Flowing()) {
        std::fprintf(stderr, "bench_register_state: the delivery stopped flowing\n");
        Failed = true;
        state.SkipWithError("the delivery stopped flowing");
    }
}

void BM_StatePass(benchmark::State& state)
{
    // The half-second step of the first pass is taken before the timing.
    RegisterStateProcess();
    QvBench::MeasureRatio(
        state, "register_state_pass_vs_period", "<=0.25", [] { RegisterStateProcess(); },
        [] { qv_ticks_delay_msec(kPeriodMs); });
    CheckFlowing(state);
}
BENCHMARK(BM_StatePass)->Iterations(QvBench::Iterations(100))->Unit(benchmark::kMillisecond);

void BM_HalfSecondPass(benchmark::State& state)
{
    QvBench::MeasureRatio(
        state, "register_state_half_second_pass_vs_period", "<=0.5",
        [] {
            ClockOffsetNs += kHalfSecondNs;
            RegisterStateProcess();
        },
        [] { qv_ticks_delay_msec(kPeriodMs); });
    CheckFlowing(state);
}
BENCHMARK(BM_HalfSecondPass)->Iterations(QvBench::Iterations(40))->Unit(benchmark::kMillisecond);

// The two sysfs attributes read as they are, the first line of each.
bool ReadAttribute(const char* path, const char* expected)
{
    const UniqueFd fd(::open(qv_path(path).c_str(), O_RDONLY | O_CLOEXEC));
    char text[16] = {};
    return fd && ::read(fd.get(), text, sizeof text - 1) > 0 && std::strstr(text, expected) != nullptr;
}

void BM_EthernetProbe(benchmark::State& state)
{
    bool attached = true;
    QvBench::MeasureRatio(
        state, "ethernet_probe_vs_sysfs_reads", "<=3000",
        [&] {
            attached = ExecSysCommand("grep \"\" /sys/class/net/eth0/carrier 2>&1", "1", nullptr, 0) == 0
                && ExecSysCommand("grep \"\" /sys/class/net/eth0/operstate 2>&1", "up", nullptr, 0) == 0;
        },
        [&] {
            attached = ReadAttribute("/sys/class/net/eth0/carrier", "1")
                && ReadAttribute("/sys/class/net/eth0/operstate", "up");
        });
    if (!attached) {
        Failed = true;
        state.SkipWithError("the sandbox's cable does not read as attached");
    }
}
BENCHMARK(BM_EthernetProbe)->Iterations(QvBench::Iterations(40))->Unit(benchmark::kMillisecond);

// The records as a fresh register has them, a meter of 100 pulses a unit at
// two decimals, one I/O board and no ticket required (there is no printer
// here, and a required ticket would refuse the start); the board link, the
// polling and a delivery started and opened to high flow, which the
// simulator meters.
bool StartDelivery()
{
    qv_ticks_set_clock(bench_clock);
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{1}; };
    calls.IOSetCalibrationData = IOSetCalibrationData;
    SetUpperLayerCalls(calls);
    qv_event_init(&KD7000StateEvent);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    {
        std::lock_guard lock(DBmutex);
        SystemDataWM.numSDXBoards = 0;
        IOBoardDataWM.decimals = 2;
        CalibrationDataWM.kFactor = 100;
        SystemDataWM.ticketRequired = 1;  // no ticket: the bench has no printer
        IOBoardDataRW.registerState = 0;
        IOBoardDataRW.status = 0;
        if (UpdateSystemDataWM() != 0 || UpdateIOBoardDataWM() != 0 || UpdateCalibrationDataWM() != 0
            || UpdateIOBoardDataRW() != 0) {
            std::fprintf(stderr, "bench_register_state: the records were not committed\n");
            return false;
        }
    }
    SoftwareIntegrityPassed = true;
    SetupQVP02IO();
    if (QVP02IOmh == nullptr || StartPollIOBoardsThread() != 0 || QvBench::BoardSimCommand("flow 1000") != "ok") {
        std::fprintf(stderr, "bench_register_state: the board link did not start\n");
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!QVP02IOOnline(SystemDataWM.ioNode) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    RegisterStateProcess();
    if (const uint8_t rc = IOStartDelivery(0)) {
        std::fprintf(stderr, "bench_register_state: the delivery did not start, rc = %u\n", unsigned(rc));
        return false;
    }
    (void)IOHighFlowDelivery();
    while (!Flowing() && std::chrono::steady_clock::now() < deadline) {
        RegisterStateProcess();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodMs));
    }
    if (!Flowing()) {
        std::fprintf(stderr, "bench_register_state: the delivery does not flow (register state 0x%x)\n",
                     unsigned(IOBoardDataRW.registerState));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!QvBench::OwnIpcNamespace("bench_register_state") || !QvBench::MakeSandboxRoot("bench_register_state")
        || !QvBench::RamDiskInMemory("bench_register_state"))
        return 1;
    int rc = 1;
    if (!QvBench::StartBoardSim())
        std::fprintf(stderr, "bench_register_state: the board simulator did not come up\n");
    else if (StartDelivery())
        rc = QvBench::RunAndReport(argc, argv);
    (void)QVP02IOClose(QVP02IOmh);
    (void)ShutdownQVP02IOThread();
    qv_ticks_set_clock(nullptr);
    QvBench::StopBoardSim();
    QvBench::RemoveSandboxRoot();
    if (rc == 0 && Failed)
        rc = 1;
    return rc;
}
