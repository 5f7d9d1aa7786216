// Opening the tank setup, beside the plain field reads it cannot do without:
//
// BM_TankSetupOpen (tank_setup_open_vs_40_native_ops_and_redraw): the rig's
// GUI (the device and global objects over the real field layer,
// gui_rig_records.h) with the seal open, one sensor board and two tanks, the
// second (the one chosen) read by a level sensor on the sensor board's input
// 3, and a plain page over the ready screen. Each iteration of the subject
// is one opening, as the services page opens the setup: the page made, put
// on top (its focus gain reads the number of tanks, the two tanks' names,
// the analog inputs that may carry a level sensor and the chosen tank's
// settings, then loads its 16 rows again and decides F4 and F5) and the GUI
// passes run until one draws nothing more. Closing it again is not timed.
// The baseline makes the same selections and reads through the bridge's
// natives (40 operations: the count, two names, the I/O board's input, six
// sensor inputs, the tank's eleven settings and its product's name, the
// current product back) and then draws the whole screen once. Both sides
// run in the same iteration, the side that goes first changing every time.
//
// Ratio reported:
// - tank_setup_open_vs_40_native_ops_and_redraw: the opening over the
//   native operations and one full draw. Measured 5.2 to 11 here in the
//   Debug build, mostly near 7.5 (some 3.6 ms beside 0.5 ms, on a machine
//   with a load near 14 on eight cores): making the page some 1.1 ms, its
//   focus gain some 0.6 ms, its drawing some 1.9 ms in two passes, the
//   second (some 0.5 ms) after the idle signals of the first, as the
//   services page's opening draws too (counters make_ns, focus_ns, draw_ns,
//   draws_per_open). The goal (<= 20, about twice the worst seen) keeps the
//   opening a small multiple of the reads and one draw: the focus gain's
//   reads (some 15 us each through the global object) made again for every
//   row would pass it plainly; one more full draw alone would not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/services/tank_setup.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

namespace R = Screens::TankSetupRows;

constexpr int32_t kRows = 16;
constexpr int32_t kTanks = 2;
constexpr int32_t kChosenTank = 1;
constexpr int32_t kSensorInputs = 6;
constexpr int32_t kSensorInput = 3;
// The tank choice of the setup (the GUI's own field).
constexpr int32_t kTankSelection = 32828;
// A pass that finds more to draw after this many is a fault of the page,
// not a cost to time.
constexpr int kMostPasses = 5;
// The chosen tank's settings as the focus gain reads them.
constexpr uint16_t kTankFields[] = {QVRF_TankName,
                                    QVRF_TankCapacity,
                                    QVRF_TankInventory,
                                    QVRF_TankPercentFull,
                                    QVRF_TankDataPresentation,
                                    QVRF_TankHighLevelQty,
                                    QVRF_TankInputMethod,
                                    QVRF_TankAnalogPortBoard,
                                    QVRF_TankLevelSensor,
                                    QVRF_TankProduct,
                                    QVRF_TankStatus};
static_assert(std::size(kTankFields) == 11);

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

void native_read(uint16_t field)
{
    char text[64] = {};
    benchmark::DoNotOptimize(EWGetQVRFieldValue(field, text, sizeof text));
    benchmark::DoNotOptimize(text);
}

// One sensor board with six named inputs, input 3 serving the tank
// inventory; two tanks, the second read by the sensor on that input.
bool prepare()
{
    if (!set(QVRF_NumSDXBoards, "1"))
        return false;
    for (int32_t j = 0; j < kSensorInputs; ++j)
        if (!set(QVRF_SDXAnalogPortIX, std::to_string(j))
            || !set(QVRF_SDXAnalogPortService, j == kSensorInput ? "11" : "0")
            || !set(QVRF_SDXAnalogPortName, "Probe " + std::to_string(j)))
            return false;
    if (!set(QVRF_NumberOfTanks, std::to_string(kTanks)))
        return false;
    for (int32_t t = 0; t < kTanks; ++t)
        if (!set(QVRF_TankIndex, std::to_string(t)) || !set(QVRF_TankName, "Tank " + std::to_string(t))
            || !set(QVRF_TankCapacity, "1000"))
            return false;
    return set(QVRF_TankIndex, std::to_string(kChosenTank)) && set(QVRF_TankInputMethod, "2")
        && set(QVRF_TankAnalogPortBoard, "2") && set(QVRF_TankLevelSensor, std::to_string(kSensorInput))
        && set(QVRF_TankIndex, "0");
}

// What the opening must have shown: the setup on top with its 16 rows, the
// chosen tank's name, the sensor's row bound to its board and naming it,
// and F4.
bool shown_right(guitest::BootedRigGui& rig, Screens::TankSetupScreen* page)
{
    if (!page || rig.harness->Root().GetModalGroup() != page || page->LR.VerticalList.CountViews() != kRows)
        return false;
    const auto row = [&](int32_t item) {
        return EwCastObject<Widgets::LRListItem>(page->LR.VerticalList.GetViewForItem(item));
    };
    Widgets::LRListItem* name = row(R::kName);
    Widgets::LRListItem* sensor = row(R::kLevelSensor);
    return name && EwStringToUtf8(name->ValueText.OnGetString()) == "Tank 1" && sensor
        && sensor->FieldNum == QVRF_TankAnalogPortBoard && !sensor->ValueText.OnGetString().empty()
        && page->LR.Buttons[3].OnGetVisible();
}

void BM_TankSetupOpen(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!prepare()) {
        state.SkipWithError("the tanks and the sensor board could not be set");
        return;
    }
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    harness->RunPasses(3);
    QVRFields::QVRField* choice = global->GetQVRField(kTankSelection);
    if (!choice) {
        state.SkipWithError("the tank choice has no field object");
        return;
    }
    choice->OnSetFieldValue(EwNewStringInt(kChosenTank));

    const auto baseline = [&] {
        native_read(QVRF_NumberOfTanks);
        for (int32_t t = 0; t < kTanks; ++t) {
            benchmark::DoNotOptimize(set(QVRF_TankIndex, std::to_string(t)));
            native_read(QVRF_TankName);
        }
        native_read(QVRF_AnalogPortService);
        native_read(QVRF_AnalogPortName);
        for (int32_t j = 0; j < kSensorInputs; ++j) {
            benchmark::DoNotOptimize(set(QVRF_SDXAnalogPortIX, std::to_string(j)));
            native_read(QVRF_SDXAnalogPortService);
            native_read(QVRF_SDXAnalogPortName);
        }
        benchmark::DoNotOptimize(set(QVRF_TankIndex, std::to_string(kChosenTank)));
        for (uint16_t field : kTankFields)
            native_read(field);
        benchmark::DoNotOptimize(EWSetCurrentProduct(0));
        native_read(QVRF_ProductName);
        benchmark::DoNotOptimize(EWSetDefaultProduct());
        harness->Root().InvalidateAll();
        (void)harness->Pass();
    };

    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    double openNs = 0, makeNs = 0, focusNs = 0, baselineNs = 0;
    int64_t draws = 0;
    bool shown = true;
    bool openFirst = true;
    for (auto _ : state) {
        if (!openFirst) {
            const auto start = Clock::now();
            baseline();
            baselineNs += since(start);
        }
        // The opening: the page made, put on top (its focus gain), drawn.
        const auto start = Clock::now();
        XPtr<Core::Group> screen = Application::ScreenTable::NewUnnumbered(Application::ScreenNo::TankSetupScreenAfter);
        const double made = since(start);
        const bool loaded = screen && global->LoadNewScreen(global->GetRootScreen(), screen.get());
        const double focused = since(start);
        const int drawn = loaded ? rig.DrawUntilStill(kMostPasses) : -1;
        openNs += since(start);
        makeNs += made;
        focusNs += focused - made;
        // Untimed: what was shown checked, the setup closed again.
        auto* page = EwCastObject<Screens::TankSetupScreen>(screen.get());
        if (drawn <= 0 || !shown_right(rig, page))
            shown = false;
        draws += drawn > 0 ? drawn : 0;
        if (page && rig.harness->Root().GetModalGroup() == page)
            global->CloseModalScreen(page);
        screen = nullptr;
        (void)rig.DrawUntilStill(kMostPasses);
        if (openFirst) {
            const auto again = Clock::now();
            baseline();
            baselineNs += since(again);
        }
        openFirst = !openFirst;
        if (!shown) {
            state.SkipWithError("the setup was not drawn on top with tank 1's rows, its sensor's row and F4");
            break;
        }
    }
    if (!shown)
        return;
    const double n = double(state.iterations());
    if (n == 0 || baselineNs <= 0)
        return;
    state.counters["open_ns"] = openNs / n;
    state.counters["make_ns"] = makeNs / n;
    state.counters["focus_ns"] = focusNs / n;
    state.counters["draw_ns"] = (openNs - makeNs - focusNs) / n;
    state.counters["baseline_ns"] = baselineNs / n;
    state.counters["draws_per_open"] = double(draws) / n;
    state.counters["ratio"] = openNs / baselineNs;
    QvBench::RecordRatio("tank_setup_open_vs_40_native_ops_and_redraw", openNs / baselineNs, "<=20",
                         state.iterations());
}
BENCHMARK(BM_TankSetupOpen)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(50));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
