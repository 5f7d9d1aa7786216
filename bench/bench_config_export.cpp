// A full JSON export of the configuration as the register makes it, against
// the board simulator pacing its bytes at 115200 baud, beside the wire time
// of the board exchanges it needs.
//
// BM_FullExport (config_export_vs_wire, config_export_vs_port_hold): the
// export to the USB stick (a folder of the sandbox root that fakebin mount
// binds at /media/sda1) of every setting: it mounts the stick, reads every
// field, selects each of the sixteen products in turn (each selection tells
// the I/O board the product's auxiliary output and outputs) and the first
// again, prints the document, writes the file and unmounts the stick. Its
// time is set beside the wire time of the exchanges the simulator logged
// during it (request and answer frames, stuffed as they went), and beside
// the floor the port itself sets (each exchange's wire time or the time the
// port holds its transmitter on after a request, the longer). Counters give
// the exchanges, the product selections the board saw and the file's size.
//
// Where an export's time goes: some 75 ms in the sixteen product selections,
// which is the port's floor, and the rest in process starts. The drive
// handling is eight shell commands of the register's command set (mkdir,
// mount, mountpoint, the JSON folder's mkdir, then mountpoint, sync, umount,
// rmdir), each a shell and the tool: sixteen processes, all of them the
// register's own steps. In a sandbox root the mount tools are scripts of
// fakebin whose work starts a dozen processes more (realpath, mktemp, find,
// mv, ln, awk, ...): an export starts 28 processes in all (strace -f counts
// 33 execs, five of them a script's interpreter), and the reads of every
// field, the document and the file (written under a temporary name and synced
// before the rename, so a cut-off export never leaves a half file under the
// name) take some 5 ms, as timed step by step before. So an export costs at
// least 75 ms + 5 ms + 28 process starts, and the ratios are mostly the
// machine's process start: a quiet run measured 4.52 and 8.71 (some 9 ms a
// process start); on a loaded machine (16 ms a start for /bin/true, 36 ms for
// "sh -c") the export took 1.2 s and the ratios 16 and 31, the umount script
// alone 1.7 s under strace. Earlier quiet runs measured 2.2 to 2.9 and 4.2 to
// 5.5. The goals of 6 and 12 allow 13 ms a process start, and a further shell
// command (two processes) moves the ratios by some 0.25 and 0.5. The counter
// "polls" tells how many polls of the board fell into an export: each holds
// the port some 4.5 ms, and a machine whose polling thread gets more of the
// port between the selections sees the export take longer.
//
// The program takes an IPC namespace of its own, as the board link's queue
// has a fixed name, and a sandbox root; it starts the simulator on the board
// link's port (/dev/ttymxc3) and the register's board link and polling in
// process, at a security level that may select every product. A simulator
// that does not come up, an export that fails, or a product selection the
// board did not see ends the benchmark with an error, and the program then
// exits with status 1: no figure comes from a failed run.
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/config/configuration_file.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"
#include "bench/board_request_log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint8_t kIONode = 250;
constexpr uint8_t kStick = 0;
constexpr auto kStateDeadline = 30s;
// A technician's level, which may select every product.
constexpr int8_t kCalibrationLevel = 3;
// Fifteen products other than the one in use, and that one again.
constexpr long kProductSelections = 16;

bool Failed = false;

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_config_export: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

// The selections of the auxiliary output usage (87) tell the product
// selections apart among the exchanges.
QvBench::RequestLog Log(kIONode, QVRF_Aux2Out);

void BM_FullExport(benchmark::State& state)
{
    const std::string file = QvBench::SandboxRoot() + "/dev/sda1/QVRKxConfig/bench.json";
    double totalUs = 0;
    QvBench::Exchanges e;
    for (auto _ : state) {
        (void)Log.next();
        const auto start = Clock::now();
        const uint8_t rc = SaveJSONConfiguration("bench", 0, kStick);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (rc != 0) {
            Fail(state, "the export failed, rc = " + std::to_string(rc));
            break;
        }
        state.SetIterationTime(us * 1e-6);
        totalUs += us;
        e += Log.next();
    }
    if (state.error_occurred())
        return;
    const double exports = double(state.iterations());
    if (e.countedSets != kProductSelections * state.iterations() || e.faulty != 0) {
        Fail(state,
             "the board did not see every product selection cleanly: " + std::to_string(e.countedSets)
                 + " product selections, " + std::to_string(e.faulty) + " faulty requests");
        return;
    }
    const double meanUs = totalUs / exports;
    state.counters["export_ms"] = meanUs / 1000;
    state.counters["exchanges"] = double(e.count) / exports;
    state.counters["product_selections"] = double(e.countedSets) / exports;
    state.counters["polls"] = double(e.polls) / exports;
    state.counters["wire_ms"] = e.wireUs / exports / 1000;
    state.counters["floor_ms"] = e.floorUs / exports / 1000;
    state.counters["file_kib"] = double(std::filesystem::file_size(file)) / 1024;
    QvBench::RecordRatio("config_export_vs_wire", meanUs * exports / e.wireUs, "<=12", state.iterations());
    QvBench::RecordRatio("config_export_vs_port_hold", meanUs * exports / e.floorUs, "<=6", state.iterations());
}
BENCHMARK(BM_FullExport)->Iterations(QvBench::Iterations(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// The records as a fresh register has them, the stick plugged in, then the
// board link thread and the polling, as the register runs them.
bool StartRegister()
{
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return kCalibrationLevel; };
    calls.ShutdownPollIOBoardsThread = ShutdownPollIOBoardsThread;
    calls.StartPollIOBoardsThread = StartPollIOBoardsThread;
    calls.QVP02IOInstalled = &QVP02IOInstalled;
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    std::filesystem::create_directories(QvBench::SandboxRoot() + "/dev/sda1");
    SetupQVP02IO();
    if (QVP02IOmh == nullptr) {
        std::fprintf(stderr, "bench_config_export: the board link queue did not open\n");
        return false;
    }
    if (const uint8_t rc = StartPollIOBoardsThread()) {
        std::fprintf(stderr, "bench_config_export: the polling did not start, rc = %u\n", unsigned(rc));
        return false;
    }
    const auto deadline = Clock::now() + kStateDeadline;
    while (!QVP02IOOnline(kIONode)) {
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "bench_config_export: the board is not polled\n");
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!QvBench::OwnIpcNamespace("bench_config_export") || !QvBench::MakeSandboxRoot("bench_config_export"))
        return 1;
    int rc = 1;
    if (!QvBench::StartBoardSim())
        std::fprintf(stderr, "bench_config_export: the board simulator did not come up\n");
    else if (StartRegister())
        rc = QvBench::RunAndReport(argc, argv);
    (void)ShutdownPollIOBoardsThread();
    (void)ShutdownQVP02IOThread();
    QvBench::StopBoardSim();
    QvBench::RemoveSandboxRoot();
    if (rc == 0 && Failed) {
        std::fprintf(stderr, "bench_config_export: the export or its exchanges failed (see above)\n");
        rc = 1;
    }
    return rc;
}
