// The analog input setup's activation and the analog trigger setup's focus
// refresh, each beside the plain field reads it cannot do without:
//
// BM_AnalogSetupActivation (analog_setup_activation_vs_reads_and_redraw):
// the rig's GUI (the device and global objects over the real field layer,
// gui_rig_records.h) with the seal closed and the I/O board's analog input a
// water sensor, and the I/O board's analog input setup (35) open over a plain
// page. Each iteration of the subject is one return of the focus, as after an
// editor: a plain group is loaded over the setup and closed again, the
// setup's focus gain makes its rows' fields live, reads the port (14 field
// reads through the global object), loads its 16 rows again from the fresh
// values (each row renders itself) and attaches its observers, and the GUI
// passes run until one draws nothing more. The baseline reads the port's 14
// fields through the bridge's field native and then draws the whole screen
// once.
//
// BM_TriggerSetupFocusRefresh (trigger_setup_refresh_vs_20_reads): the same
// GUI with the I/O board's analog trigger setup (36) open over the analog
// input setup. Each iteration of the subject is its return of the focus in
// the same way, timed up to the end of the focus gain: the fields let go and
// made live again, the port read, the four triggers read (each selected
// first) and their rows rendered again. The passes that then draw are not
// timed. The baseline reads 20 of the trigger fields through the field
// native.
//
// Ratios reported:
// - analog_setup_activation_vs_reads_and_redraw: the activation over the
//   reads and the redraw. Measured near 1.5 here in the Debug build (some
//   1.6 ms beside 1.0 ms), one draw an activation (the counter
//   draws_per_activation says so). The goal (<= 5) keeps the activation a
//   small multiple of the port reads and one full draw: rows loaded or
//   rendered many times over, a port read twice, or a second draw would show
//   here first.
// - trigger_setup_refresh_vs_20_reads: the trigger setup's refresh over 20
//   plain reads. Measured near 70 here in the Debug build (some 0.28 ms
//   beside 4 us: a native read costs some 0.2 us, while the refresh makes
//   some 60 reads and selections through the global object, which pauses
//   the poller around each, and lets go of and makes live the fields of
//   every row). The goal (<= 150, some 0.6 ms here) keeps the refresh, on a
//   board some ten times slower than this machine, within a tenth of one
//   50 ms pass of the main loop; a trigger read or rendered more than once
//   a refresh would show here first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/screens/io_setup/analog_setups.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int32_t kWaterSensor = 8;
constexpr int32_t kRows = 16;
// A pass that finds more to draw after this many is a fault of the page,
// not a cost to time.
constexpr int kMostPasses = 5;
// Fields without a register name.
constexpr uint16_t kTriggerDelay = 416;
constexpr uint16_t kLoggingFrequency = 32672;
constexpr uint16_t kPortValueLive = 321;
constexpr uint16_t kPortValueAverage = 322;
// The fields the port read of the I/O board's analog input reads.
constexpr uint16_t kPortFields[] = {QVRF_AnalogPortName,
                                    QVRF_AnalogPortService,
                                    QVRF_AnalogPortUOM,
                                    QVRF_AnalogActionBelow4mA,
                                    QVRF_AnalogActionAbove20mA,
                                    QVRF_AnalogPortValueAt4mA,
                                    QVRF_AnalogPortValueAt20mA,
                                    QVRF_AnalogMinReading,
                                    QVRF_AnalogMaxReading,
                                    kTriggerDelay,
                                    kLoggingFrequency,
                                    QVRF_AnalogTriggerThreshold,
                                    kPortValueLive,
                                    kPortValueAverage};
static_assert(std::size(kPortFields) == 14);
// The trigger fields the trigger setup reads for each trigger.
constexpr uint16_t kTriggerFields[] = {QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerAction,
                                       QVRF_AnalogTriggerThreshold, QVRF_AnalogTriggerDOUT,
                                       QVRF_AnalogTriggerDOUTBoard};

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

// A plain field read through the bridge's native, as the device's poll reads
// a field.
void native_read(uint16_t field)
{
    char text[64] = {};
    benchmark::DoNotOptimize(EWGetQVRFieldValue(field, text, sizeof text));
    benchmark::DoNotOptimize(text);
}

// The rig booted with the input a water sensor and a plain page over the
// ready screen, then the screens opened in turn as their openers open them
// (the port read first), each on top once its passes are run.
bool start(guitest::BootedRigGui& rig, benchmark::State& state, std::initializer_list<int16_t> screens)
{
    if (!set(QVRF_AnalogPortService, std::to_string(kWaterSensor)) || !set(QVRF_AnalogPortName, "Water")) {
        state.SkipWithError("the analog input could not be given its service");
        return false;
    }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return false;
    }
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    rig.harness->RunPasses(3);
    for (int16_t number : screens) {
        global->ReadAnalogPortParams();
        XPtr<Core::Group> screen = Application::ScreenTable::New(number);
        if (!screen || !global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
            state.SkipWithError("a setup screen could not be opened");
            return false;
        }
        rig.harness->RunPasses(6);
    }
    return true;
}

// The focus taken from the page on top and given back, as an editor opened
// over it and closed does: the page's focus loss and gain run at once.
void refocus(guitest::BootedRigGui& rig)
{
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> editor = EwNewObject<Core::Group>();
    editor->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), editor.get());
    global->CloseModalScreen(editor.get());
}

void BM_AnalogSetupActivation(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!start(rig, state, {Application::ScreenNo::AnalogInputSetup}))
        return;
    GuiTest::Harness* harness = rig.harness.get();
    auto* page = EwCastObject<Frame::Pages::Page>(harness->Root().GetModalGroup());
    if (!page || page->Def().number != Application::ScreenNo::AnalogInputSetup) {
        state.SkipWithError("the analog input setup is not on top");
        return;
    }
    bool shown = true;
    int64_t draws = 0;
    QvBench::MeasureRatio(
        state, "analog_setup_activation_vs_reads_and_redraw", "<=5",
        [&] {
            refocus(rig);
            const int drawn = rig.DrawUntilStill(kMostPasses);
            draws += drawn;
            // The water sensor's rows: its trigger delay, no reshape switch.
            const auto field_of = [&](int32_t item) {
                auto* row = EwCastObject<Widgets::LRListItem>(page->LR.VerticalList.GetViewForItem(item));
                return row ? row->FieldNum : -2;
            };
            if (drawn == 0 || harness->Root().GetModalGroup() != page || page->LR.VerticalList.CountViews() != kRows
                || field_of(Screens::AnalogSetupRows::kTriggerDelay) != kTriggerDelay
                || field_of(Screens::AnalogSetupRows::kReshape) != -1)
                shown = false;
        },
        [&] {
            for (uint16_t field : kPortFields)
                native_read(field);
            harness->Root().InvalidateAll();
            (void)harness->Pass();
        });
    if (state.iterations() > 0)
        state.counters["draws_per_activation"] = double(draws) / double(state.iterations());
    if (!shown)
        state.SkipWithError("the setup was not drawn on top with a water sensor's rows after a return of the focus");
}
BENCHMARK(BM_AnalogSetupActivation)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(50));

void BM_TriggerSetupFocusRefresh(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!start(rig, state, {Application::ScreenNo::AnalogInputSetup, Application::ScreenNo::AnalogTriggerSetup}))
        return;
    GuiTest::Harness* harness = rig.harness.get();
    auto* page = EwCastObject<Frame::Pages::Page>(harness->Root().GetModalGroup());
    if (!page || page->Def().number != Application::ScreenNo::AnalogTriggerSetup) {
        state.SkipWithError("the analog trigger setup is not on top");
        return;
    }
    // The passes that draw after a refresh are timed by neither side (the
    // ratio helper times whole calls, so the loop is written out here, its
    // order changing every iteration as the helper's does).
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    double refreshNs = 0, readsNs = 0;
    int64_t draws = 0;
    bool refreshFirst = true;
    const auto reads = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < 20; ++i)
            native_read(kTriggerFields[size_t(i) % std::size(kTriggerFields)]);
        readsNs += since(start);
    };
    for (auto _ : state) {
        if (!refreshFirst)
            reads();
        const auto start = Clock::now();
        refocus(rig);
        refreshNs += since(start);
        draws += rig.DrawUntilStill(kMostPasses);
        if (refreshFirst)
            reads();
        refreshFirst = !refreshFirst;
    }
    const double n = double(state.iterations());
    if (n == 0 || readsNs <= 0)
        return;
    state.counters["subject_ns"] = refreshNs / n;
    state.counters["baseline_ns"] = readsNs / n;
    state.counters["ratio"] = refreshNs / readsNs;
    state.counters["draws_per_refresh"] = double(draws) / n;
    QvBench::RecordRatio("trigger_setup_refresh_vs_20_reads", refreshNs / readsNs, "<=150", state.iterations());
    if (draws == 0 || harness->Root().GetModalGroup() != page)
        state.SkipWithError("the trigger setup was not drawn on top after a return of the focus");
}
BENCHMARK(BM_TriggerSetupFocusRefresh)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(50));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
