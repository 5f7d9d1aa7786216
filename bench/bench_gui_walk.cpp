// The worst GUI pass over every screen, as a share of the GUI's period:
//
// BM_WorstGuiPass (gui_worst_pass_share_of_30ms_period): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with the I/O board on the board link (the board simulator pacing its
// answers at the wire's rate, as a board's line does), walked over every
// screen the register can show (tests/gui/walk/screen_walk.h: the screen
// table with each window of rows of the set-up pages, the dialogs and their
// forms, the editors and their lists, the ready screen's statuses, the
// delivery screens in each state, a register with every board, service and
// tank, the alarms, the wizard and the wireless pages). Every GUI pass of
// the walk is timed: the same pass the register's main loop runs (a key,
// the timers with the device's poll, the signals, the screen update), each
// opening, drawing and following its screen; a screen's load (its focus and
// what that reads) counts in the first pass after it, as in the register it
// is part of the pass of the key that opens it. The walk runs three times,
// each over a register of its own as it leaves the factory;
// each stop's slowest pass is taken in each walk and the least of the three
// kept, so that a pass the machine's other work held up once does not count;
// the slowest of those, over the 30 ms period the GUI keeps, is the figure.
//
// Ratio reported:
// - gui_worst_pass_share_of_30ms_period: the slowest pass over 30 ms. The
//   goal (<= 1) holds the GUI's pace, in the Release build; a pass past the
//   period delays the next key and the next poll. With the screens' loads
//   counted: 1.29 at load 10, the tank level page over twelve tanks
//   (full_screen_107) taking 39 ms to open, the next stop 14 ms; a 50 ms
//   sleep planted in a set-up page's focus gives 3.02. Nearly all of that
//   open was the product name of each shown tank, read by making its product
//   the register's and then the default one again: two changes of the
//   product told to the I/O board, some 2.5 ms of the board link each, eight
//   for a page of four tanks of another product. Read from the product's
//   records instead, the page opens in some 0.9 ms and the ratio is
//   0.27-0.49 (load 15-30), the about screen (dialog_0, 8-15 ms) the
//   slowest stop, then single pages and alarms at 5-10 ms; the walk takes a
//   third of its time, every tank read on the way saving the same. Before
//   the loads were counted it measured 0.30-0.36 here
//   with the machine busy (some 9-11 ms: the tank transfer page opened over
//   twelve tanks, full_screen_108, and the about screen, dialog_0, which
//   reads the boards' and the system's versions; the alarms, the wizard's
//   first step and the diagnostics pages follow at 5-8 ms), over some 4600
//   passes at 658 stops. The ten slowest stops follow the ratio as
//   "slowest STOP MS" lines (the stop's slowest pass, in ms), the worst
//   first; the counters give the passes and stops of a walk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "tests/gui/global/gui_rig_records.h"
#include "tests/gui/walk/screen_walk.h"

namespace {

constexpr double kPeriodNs = 30e6;
constexpr uint8_t kIONode = 250;
constexpr int kSlowestShown = 10;

bool Failed = false;
// The slowest pass of each stop, in ns: of each walk, then the least of the
// walks' (a pass that the machine's other work held up in one walk stands
// out against the others).
std::map<std::string, double> Slowest;

std::string Root() { return std::getenv("QV_ROOT") ? std::getenv("QV_ROOT") : ""; }

std::string SimCommand(const std::string& line)
{
    return QvBench::SocketCommand(Root() + "/var/run/board_sim.sock", line);
}

// Whether board_sim answers on the rig's root.
bool SimReady() { return access((Root() + "/dev/ttyUSB0").c_str(), F_OK) == 0 && SimCommand("ping") == "ok"; }

// One walk over a register of its own, as it starts from the factory: the
// rig's records and GUI, the board simulator in the rig's root and the board
// link on it. The slowest pass of each stop goes to `slowest`; false with
// `failure` set when any of it did not come up or the walk fell short.
bool WalkOnce(std::map<std::string, double>& slowest, int64_t& passes, size_t& stops, std::string& failure)
{
    guitest::BootedRigGui rig;
    rig.CloseSeal();
    pid_t sim = QvBench::StartSimulator("sim/board/board_sim", {"--device", "/dev/ttyUSB0", "--pace"}, SimReady);
    if (sim < 0) {
        failure = "the board simulator did not come up";
        return false;
    }
    SetupQVP02IO();
    bool ok = QVP02IOmh != nullptr
        && QVP02IOOpen(QVP02IOmh, QVP02HostNode, 0, 5, QVP02TxEnable, 1000, 2, false, nullptr, kIONode, kIONode) == 0
        && rig.Start();
    if (!ok) {
        failure = "the rig's GUI did not start on the board link";
    } else {
        guiwalk::Walk walk(*rig.harness, *rig.global, *rig.device);
        walk.OnBoard(SimCommand);
        walk.OnPass([&](const std::string& stop, double ns) {
            double& worst = slowest[stop];
            worst = std::max(worst, ns);
            ++passes;
        });
        walk.Run(nullptr);
        stops = walk.Stops().size();
        for (const std::string& problem : walk.Problems())
            std::fprintf(stderr, "bench_gui_walk: %s\n", problem.c_str());
        ok = walk.Problems().empty() && stops >= 300;
        if (!ok)
            failure = "the walk did not reach every screen";
    }
    (void)QVP02IOClose(QVP02IOmh);
    (void)ShutdownQVP02IOThread();
    QvBench::StopSimulator(sim);
    return ok;
}

void BM_WorstGuiPass(benchmark::State& state)
{
    Slowest.clear();
    int64_t passes = 0;
    size_t stops = 0;
    for (auto _ : state) {
        std::map<std::string, double> run;
        std::string failure;
        passes = 0;
        if (!WalkOnce(run, passes, stops, failure)) {
            state.SkipWithError(failure.c_str());
            Failed = true;
            return;
        }
        for (const auto& [stop, ns] : run) {
            auto [it, first] = Slowest.try_emplace(stop, ns);
            if (!first)
                it->second = std::min(it->second, ns);
        }
    }
    double worst = 0;
    for (const auto& [stop, ns] : Slowest)
        worst = std::max(worst, ns);
    state.counters["passes"] = double(passes);
    state.counters["stops"] = double(stops);
    state.counters["worst_ms"] = worst / 1e6;
    QvBench::RecordRatio("gui_worst_pass_share_of_30ms_period", worst / kPeriodNs, "<=1", int64_t(state.iterations()));
}
// One walk is some thousands of passes; three walks.
BENCHMARK(BM_WorstGuiPass)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(3));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    // The board link's queue has a fixed name: an IPC namespace of its own.
    if (!QvBench::OwnIpcNamespace("bench_gui_walk"))
        return 1;
    const int rc = QvBench::RunAndReport(argc, argv);
    std::vector<std::pair<double, std::string>> stops;
    for (const auto& [stop, ns] : Slowest)
        stops.push_back({ns, stop});
    std::sort(stops.rbegin(), stops.rend());
    for (size_t i = 0; i < stops.size() && i < size_t(kSlowestShown); ++i)
        std::printf("slowest %s %.2f\n", stops[i].second.c_str(), stops[i].first / 1e6);
    if (rc == 0 && Failed) {
        std::fprintf(stderr, "bench_gui_walk: the measurement failed (see above)\n");
        return 1;
    }
    return rc;
}
