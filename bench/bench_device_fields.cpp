// The device object's table of field objects, each beside one pass of the
// 50 ms main loop that it holds up when it runs on the GUI thread:
//
// BM_DeviceBuild (gui_device_build_vs_50ms_pass): building the device object
// with its 483 field objects, their labels and option lists (the 252-entry
// board lists sorted six times), as the first use of the device does.
// BM_LanguageChange (gui_language_change_vs_50ms_pass): one language change
// with the device built: every label with a text per language applied again,
// the option tables reloaded, and every field object's option lists refilled
// and sorted in the signal phase that follows.
//
// The goal of a tenth of a pass leaves room for the board, which runs this
// several times slower than a PC: there it still fits in one pass.
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/device_class.h"
#include "gui/kit/kit.h"
#include "gui/screens/gui_modules.h"

namespace {

void fiftyMsPass() { qv_ticks_delay_msec(50); }

void BM_DeviceBuild(benchmark::State& state)
{
    Gui::InstallModules();
    QvBench::MeasureRatio(
        state, "gui_device_build_vs_50ms_pass", "<=0.1",
        [] {
            XPtr<Application::DeviceClass> device = EwNewObject<Application::DeviceClass>();
            benchmark::DoNotOptimize(device->QVRFields[0]);
            device = nullptr;
            EwReclaimMemory();
        },
        fiftyMsPass);
}
BENCHMARK(BM_DeviceBuild)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(20));

void BM_LanguageChange(benchmark::State& state)
{
    Gui::InstallModules();
    (void)EwGetAutoObject<Application::DeviceClass>();
    int32_t language = 0;
    QvBench::MeasureRatio(
        state, "gui_language_change_vs_50ms_pass", "<=0.1",
        [&] {
            language = language == 0 ? 2 : 0;
            EwSetLanguage(language);
            while (EwProcessSignals()) { }
        },
        fiftyMsPass);
}
BENCHMARK(BM_LanguageChange)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(20));

}  // namespace
