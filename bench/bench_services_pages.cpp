// Services page 1 loading its rows, beside the plain field reads it cannot do
// without, and a key press on it as a share of the main loop's pass:
//
// BM_ServicesPageLoad (services_page_load_vs_60_native_ops): the rig's GUI
// (the device and global objects over the real field layer,
// gui_rig_records.h) with the seal open, the register network and the water
// sensor switched on, and services page 1 (105) open over a plain page with
// the register network's row selected. Each iteration of the subject is one
// return of the focus, as after an editor: a plain group is loaded over the
// page and closed again, the page's focus gain loads its 16 rows again (14
// service rows, each selecting its service and reading its name, type and
// activation through the global object) and evaluates F5 for the selected
// row (one more selection), and the GUI passes run until one draws nothing
// more. The baseline makes the same 15 selections through the bridge's field
// natives, each a write of the service index and three reads (60 native
// operations), then draws the whole screen once.
//
// BM_ServicesKeyPress (services_key_pass_share_of_50ms_pass): the same page.
// Each iteration is Down or Up between the register network's row and the
// water sensor's (both with a setup and switched on, so every landing selects
// the service and reads its activation for F5): the press and release handed
// to the GUI and the one pass that takes them (the list moves, the F5
// evaluation, the keys re-shown, the draw of what changed). The passes that
// draw after it are not timed.
//
// Ratios reported:
// - services_page_load_vs_60_native_ops: the focus gain's load over the 60
//   native operations and one full draw. Measured near 1.2 here in the Debug
//   build (some 1.3 ms beside 1.1 ms, most of the baseline its draw), one draw
//   a load (the counter draws_per_load). The goal (<= 5) keeps the load a
//   small multiple of the plain reads and one draw: a row loaded twice, a
//   service selected more than once a row or a second draw would show here
//   first.
// - services_key_pass_share_of_50ms_pass: the key's pass over 50 ms.
//   Measured near 0.0035 here in the Debug build (some 0.17 ms). The goal
//   (<= 0.02, 1 ms here) keeps a key press with its F5 evaluation, on a board
//   some ten times slower than this machine, within a fifth of one pass of
//   the main loop.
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
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int32_t kRows = 16;
constexpr int32_t kFirstService = 2;
constexpr int32_t kLastRowService = 15;
// Two neighbouring services with a setup, both switched on for the runs.
constexpr int32_t kNetworkService = 7;
constexpr int32_t kWaterService = 8;
// A pass that finds more to draw after this many is a fault of the page,
// not a cost to time.
constexpr int kMostPasses = 5;
constexpr double kPassNs = 50e6;
// The service's type, without a register name.
constexpr uint16_t kServiceType = 32735;

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

void native_read(uint16_t field)
{
    char text[64] = {};
    benchmark::DoNotOptimize(EWGetQVRFieldValue(field, text, sizeof text));
    benchmark::DoNotOptimize(text);
}

Frame::Pages::Page* top_page(guitest::BootedRigGui& rig)
{
    return EwCastObject<Frame::Pages::Page>(rig.harness->Root().GetModalGroup());
}

int32_t selected(Frame::Pages::Page& page) { return page.LR.VerticalList.OnGetSelectedItem(); }

// The rig booted with the two services on and the seal open, a plain page
// over the ready screen and services page 1 over it, its selection on the
// register network's row.
Frame::Pages::Page* start(guitest::BootedRigGui& rig, benchmark::State& state)
{
    for (int32_t service : {kNetworkService, kWaterService})
        if (!set(QVRF_ServiceIX, std::to_string(service)) || !set(QVRF_ServiceActivated, "0")) {
            state.SkipWithError("a service could not be switched on");
            return nullptr;
        }
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return nullptr;
    }
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    rig.harness->RunPasses(3);
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ServicesScreen0);
    if (!screen || !global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
        state.SkipWithError("services page 1 could not be opened");
        return nullptr;
    }
    rig.harness->RunPasses(6);
    Frame::Pages::Page* page = top_page(rig);
    if (!page || page->Def().number != Application::ScreenNo::ServicesScreen0) {
        state.SkipWithError("services page 1 is not on top");
        return nullptr;
    }
    for (int i = 0; i < kRows && selected(*page) != kNetworkService; ++i) {
        rig.harness->Key(CoreKeyCodeDown, true);
        rig.harness->Key(CoreKeyCodeDown, false);
        (void)rig.DrawUntilStill(kMostPasses);
    }
    if (selected(*page) != kNetworkService) {
        state.SkipWithError("Down did not reach the register network's row");
        return nullptr;
    }
    return page;
}

void BM_ServicesPageLoad(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    Frame::Pages::Page* page = start(rig, state);
    if (!page)
        return;
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    bool shown = true;
    int64_t draws = 0;
    QvBench::MeasureRatio(
        state, "services_page_load_vs_60_native_ops", "<=5",
        [&] {
            XPtr<Core::Group> editor = EwNewObject<Core::Group>();
            editor->OnSetBounds({0, 0, 800, 480});
            (void)global->LoadNewScreen(global->GetRootScreen(), editor.get());
            global->CloseModalScreen(editor.get());
            const int drawn = rig.DrawUntilStill(kMostPasses);
            draws += drawn;
            if (drawn == 0 || harness->Root().GetModalGroup() != page || page->LR.VerticalList.CountViews() != kRows
                || selected(*page) != kNetworkService || !page->LR.Buttons[4].OnGetVisible())
                shown = false;
        },
        [&] {
            // The 14 rows' services, then the selected row's for F5.
            for (int32_t service = kFirstService; service <= kLastRowService + 1; ++service) {
                const int32_t selection = service <= kLastRowService ? service : kNetworkService;
                benchmark::DoNotOptimize(set(QVRF_ServiceIX, std::to_string(selection)));
                native_read(QVRF_ServiceName);
                native_read(kServiceType);
                native_read(QVRF_ServiceActivated);
            }
            harness->Root().InvalidateAll();
            (void)harness->Pass();
        });
    if (state.iterations() > 0)
        state.counters["draws_per_load"] = double(draws) / double(state.iterations());
    if (!shown)
        state.SkipWithError(
            "the page was not drawn on top with its rows and its setup key after a return of the focus");
}
BENCHMARK(BM_ServicesPageLoad)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(50));

void BM_ServicesKeyPress(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    Frame::Pages::Page* page = start(rig, state);
    if (!page)
        return;
    GuiTest::Harness* harness = rig.harness.get();
    using Clock = std::chrono::steady_clock;
    double keyNs = 0;
    bool landed = true;
    for (auto _ : state) {
        const bool down = selected(*page) == kNetworkService;
        const int32_t code = down ? CoreKeyCodeDown : CoreKeyCodeUp;
        const auto start = Clock::now();
        harness->Key(code, true);
        harness->Key(code, false);
        (void)harness->Pass();
        keyNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        (void)rig.DrawUntilStill(kMostPasses);
        if (selected(*page) != (down ? kWaterService : kNetworkService) || !page->LR.Buttons[4].OnGetVisible())
            landed = false;
    }
    const double n = double(state.iterations());
    if (n == 0)
        return;
    state.counters["key_pass_ns"] = keyNs / n;
    state.counters["share"] = keyNs / n / kPassNs;
    QvBench::RecordRatio("services_key_pass_share_of_50ms_pass", keyNs / n / kPassNs, "<=0.02", state.iterations());
    if (!landed)
        state.SkipWithError("a key did not land on the other service's row with its setup key shown");
}
BENCHMARK(BM_ServicesKeyPress)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(100));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
