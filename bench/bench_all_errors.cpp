// The error-help page at its largest, beside a copy of one frame:
//
// BM_AllErrorsPushAndDraw (gui_all_errors_push_draw_vs_frame_copy): the list
// pushed on the GUI's root with 50 active error codes and every register
// field in error (the list scans all 445 register numbers; 294 of them have a
// field object), and the one pass that builds its text (344 entries, wrapped)
// and draws the screen into a memory display, beside a memcpy of one
// 800 x 480 frame of 32-bit pixels. Each iteration first removes the
// page the one before pushed, as the operator's Ok would.
//
// The page is opened by a key and drawn once; the goal (about three times
// what a PC measures) leaves it well inside one 50 ms pass of the main loop
// on the board, where both sides run several times slower than here.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_ratio.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_root.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/global/lr_global.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/screens/gui_modules.h"

namespace {

void BM_AllErrorsPushAndDraw(benchmark::State& state)
{
    Gui::InstallModules();
    GuiTest::Harness harness(EwNewObject<Idle::IdleScreen>());
    harness.RunPasses(2);
    Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
    Application::LRGlobal& global = *EwGetAutoObject<Application::LRGlobal>();
    device.MaxQVRKxFields = Application::DeviceClass::kRegisterSlots;
    device.BootComplete = true;
    for (uint16_t code = 1; code <= 50; ++code)
        global.AddToCurrentErrors(code);
    int32_t fieldErrors = 0;
    for (QVRFields::QVRField* field : device.QVRFields) {
        if (!field)
            continue;
        field->OnSetFieldValue(u"Error 33");
        ++fieldErrors;
    }
    harness.RunPasses(2);

    bool drew = true;
    std::vector<uint32_t> a(800 * 480, 1), b(800 * 480, 2);
    QvBench::MeasureRatio(
        state, "gui_all_errors_push_draw_vs_frame_copy", "<=20",
        [&] {
            (void)global.PopAllModalDialogs();
            XPtr<Application::AllErrorsScreen> screen = EwNewObject<Application::AllErrorsScreen>();
            (void)global.LoadNewScreen(global.GetRootScreen(), screen.get());
            drew &= harness.Pass();
            drew &= screen->InfoText.GetNoOfRows() > Application::AllErrorsScreen::kVisibleRows;
        },
        [&] {
            std::memcpy(b.data(), a.data(), a.size() * 4);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        });
    state.counters["field_errors"] = fieldErrors;
    if (!drew)
        state.SkipWithError("the list was not built and drawn in its first pass");
    (void)global.PopAllModalDialogs();
    harness.RunPasses(1);
}
BENCHMARK(BM_AllErrorsPushAndDraw)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace
