// The tank level page's fast poll pass, as a share of the 10 ms period it
// runs at while the page has the focus:
//
// BM_TankLevelPollPass (tank_level_poll_pass_share_of_10ms): the rig's GUI
// (the device and global objects over the real field layer,
// gui_rig_records.h) with the seal closed and twelve tanks of 1000 each, and
// the tank level page (107) open on its first page over a plain page, its
// four gauges registered with the device and the fast poll asked for. Before
// each pass, untimed, one tank's inventory is written in the records (the
// four tanks in turn, each between a low level, in the red band, and a high
// one), so that every pass has a gauge to redraw. Each timed pass is the
// device object's field-update timer firing (the pass signals the four
// gauges: each selects its tank and reads its capacity, inventory and
// percentage full, and the changed one moves its pointer, band and texts)
// and the one GUI pass that draws what changed.
//
// Ratio reported:
// - tank_level_poll_pass_share_of_10ms: the pass over 10 ms. Measured 0.034
//   to 0.06 here in the Debug build (some 0.35 to 0.6 ms, on a machine with a
//   load near 22 on eight cores): the device's poll with the four gauges'
//   reads some 0.13 to 0.28 ms, the changed gauge's redraw some 0.22 to
//   0.34 ms (counters poll_ns and draw_ns), one draw a pass (the counter
//   draws_per_pass); a redraw of the whole page costs some 2.4 ms here. The
//   goal (<= 0.1, 1 ms here) leaves the pass within the fast period on a
//   board some ten times slower than this machine. A pass that redrew the
//   whole page for the one tank that changed (near 0.25) fails it plainly;
//   one that redrew all four gauges would reach it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/services/tank_level_screen.h"
#include "gui/widgets/tank_level.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr double kPeriodNs = 10e6;
constexpr int32_t kTanks = 12;
constexpr int32_t kGauges = 4;
// The two levels a tank's inventory swings between (of 1000): in the red
// band and well above it, so that the pointer and the band both move.
constexpr const char* kLow = "150";
constexpr const char* kHigh = "850";

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

bool set_inventory(int32_t tank, const std::string& value)
{
    return set(QVRF_TankIndex, std::to_string(tank)) && set(QVRF_TankInventory, value);
}

// Twelve named tanks of 1000, each at the low level, in the rig's records.
bool prepare()
{
    if (!set(QVRF_NumberOfTanks, std::to_string(kTanks)))
        return false;
    for (int32_t t = 0; t < kTanks; ++t)
        if (!set(QVRF_TankIndex, std::to_string(t)) || !set(QVRF_TankName, "Tank " + std::to_string(t + 1))
            || !set(QVRF_TankCapacity, "1000") || !set(QVRF_TankInventory, kLow))
            return false;
    return set(QVRF_TankIndex, "0");
}

std::string inventory_shown(Screens::TankLevelScreen& page, int32_t gauge)
{
    return EwStringToUtf8(page.LR.Gauges[size_t(gauge)]->CurrentInventory.OnGetString());
}

void BM_TankLevelPollPass(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!prepare()) {
        state.SkipWithError("the tanks could not be set");
        return;
    }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    Application::DeviceClass* device = rig.device;
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    harness->RunPasses(3);
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::TankLevelScreen);
    auto* page = EwCastObject<Screens::TankLevelScreen>(screen.get());
    if (!page || !global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
        state.SkipWithError("the tank level page could not be opened");
        return;
    }
    harness->RunPasses(6);
    bool registered = harness->Root().GetModalGroup() == page && page->ShownGauges == kGauges && device->SpeedUpCounter;
    for (int32_t i = 0; i < kGauges; ++i)
        registered = registered && device->ActiveTankLevels[size_t(i)].get() == page->LR.Gauges[size_t(i)].get()
            && inventory_shown(*page, i) == kLow;
    if (!registered) {
        state.SkipWithError("the page is not on top with its four gauges registered and showing their tanks");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double passNs = 0, pollNs = 0;
    int64_t draws = 0;
    int64_t pass = 0;
    bool followed = true;
    for (auto _ : state) {
        // Untimed: the next tank in turn swings to the other level.
        const int32_t tank = int32_t(pass % kGauges);
        const std::string level = (pass / kGauges) % 2 == 0 ? kHigh : kLow;
        ++pass;
        if (!set_inventory(tank, level)) {
            state.SkipWithError("a tank's inventory could not be written");
            break;
        }
        const auto start = Clock::now();
        device->onFieldUpdateTimer(nullptr);
        const auto polled = Clock::now();
        const bool drew = harness->Pass();
        const auto end = Clock::now();
        passNs += std::chrono::duration<double, std::nano>(end - start).count();
        pollNs += std::chrono::duration<double, std::nano>(polled - start).count();
        draws += drew ? 1 : 0;
        if (inventory_shown(*page, tank) != level)
            followed = false;
        (void)EwReclaimMemory();
    }
    const double n = double(state.iterations());
    if (n > 0 && !state.error_occurred()) {
        state.counters["pass_ns"] = passNs / n;
        state.counters["poll_ns"] = pollNs / n;
        state.counters["draw_ns"] = (passNs - pollNs) / n;
        state.counters["share"] = passNs / n / kPeriodNs;
        state.counters["draws_per_pass"] = double(draws) / n;
        QvBench::RecordRatio("tank_level_poll_pass_share_of_10ms", passNs / n / kPeriodNs, "<=0.1", state.iterations());
        if (!followed || draws != state.iterations())
            state.SkipWithError("a pass did not show and draw the changed tank's inventory");
    }
    global->CloseModalScreen(page);
}
BENCHMARK(BM_TankLevelPollPass)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(200));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
