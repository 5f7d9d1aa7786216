// The CAN monitor's refresh beside the period it runs in:
//
// BM_CanMonitorRefresh (can_monitor_refresh_vs_100ms_period): the rig's GUI
// (the device and global objects over the real field layer,
// gui_rig_records.h) with the seal closed and the received-message monitor
// (63) open over a plain page, the CAN manager's receive table with a frame
// in each of its ten rows. Each iteration stores a new frame in every row
// (the CAN manager's work, not timed), then times one refresh: the timer's
// slot copying the next table row and setting its seven column texts, and
// the GUI passes until one draws nothing more (the changed row drawn). The
// refresh is judged against its 100 ms period, a constant: the ratio is the
// share of the period one refresh takes.
//
// Ratio reported (Debug build, this machine under a load of 4 to 10, ten
// runs): can_monitor_refresh_vs_100ms_period measured 0.00092 to 0.0015 (a
// refresh some 92 to 152 us, one draw each). The goal (<= 0.005, 0.5 ms) is
// about three times the worst seen; a refresh that redrew the whole page
// (some 0.7 to 0.9 ms here, bench_diag_indicators) would not meet it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "connectivity/can/can_diagnostic_tables.h"
#include "connectivity/can/can_message.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/diagnostics/can_monitors.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

namespace No = Application::ScreenNo;

constexpr double kPeriodNs = 100e6;
// A pass that finds more to draw after this many is a fault of the page,
// not a cost to time.
constexpr int kMostPasses = 5;

// The passes until one draws nothing more: the passes that drew.
int draw(guitest::BootedRigGui& rig)
{
    int drawn = 0;
    for (int pass = 0; pass < kMostPasses && rig.harness->Pass(); ++pass)
        ++drawn;
    return drawn;
}

// A frame in each of the receive table's rows, its data changed by `n`.
void store_frames(uint8_t n)
{
    for (int32_t row = 1; row < CAN_TABLE_ROWS; ++row) {
        CpCanMsg_ts frame;
        CpMsgClear(&frame);
        CpMsgSetStdId(&frame, uint16_t(0x1B0 + row));
        CpMsgSetDlc(&frame, 8);
        for (uint8_t at = 0; at < 8; ++at)
            CpMsgSetData(&frame, at, uint8_t(n + at));
        (void)SetRxData(row, frame);
    }
}

void BM_CanMonitorRefresh(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    rig.harness->RunPasses(3);
    XPtr<Core::Group> screen = Application::ScreenTable::New(No::DiagScreen8);
    auto* page = EwCastObject<Screens::DiagScreen8>(screen.get());
    if (!page || !global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
        state.SkipWithError("the monitor could not be opened");
        return;
    }
    rig.harness->RunPasses(6);
    // The page's own timer stays out of the measurement: the clock stands
    // still from here, and the refresh is its slot called once an
    // iteration.
    page->UpdateTimer.OnSetEnabled(false);
    using Clock = std::chrono::steady_clock;
    double refreshNs = 0;
    int64_t draws = 0;
    uint8_t n = 0;
    for (auto _ : state) {
        store_frames(n++);
        const auto start = Clock::now();
        page->UpdateRow(nullptr);
        draws += draw(rig);
        refreshNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        (void)EwReclaimMemory();
    }
    const double iterations = double(state.iterations());
    if (iterations == 0)
        return;
    state.counters["refresh_ns"] = refreshNs / iterations;
    state.counters["draws_per_refresh"] = double(draws) / iterations;
    QvBench::RecordRatio("can_monitor_refresh_vs_100ms_period", refreshNs / iterations / kPeriodNs, "<=0.005",
                         state.iterations());
    if (draws < state.iterations())
        state.SkipWithError("a refresh drew nothing");
}
BENCHMARK(BM_CanMonitorRefresh)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(200));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
