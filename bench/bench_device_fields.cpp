// The device object's table of field objects, each beside one pass of the
// 50 ms main loop that it holds up when it runs on the GUI thread:
//
// BM_DeviceBuild (gui_device_build_vs_50ms_pass): building the device object
// with its 483 field objects, their labels and option lists (the 252-entry
// board lists sorted six times), as the first use of the device does.
// BM_LanguageChange: one language change with the device built, between
// English and another language and back: every label with a text per
// language applied again, the option tables reloaded, and every field
// object's option lists refilled and sorted in the signal phase that follows.
// Spanish (gui_language_change_vs_50ms_pass), Hebrew
// (gui_language_change_he_vs_50ms_pass) and Chinese
// (gui_language_change_zh_vs_50ms_pass), all with the same goal.
//
// The goal of a tenth of a pass leaves room for the board, which runs this
// several times slower than a PC: there it still fits in one pass.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_ratio.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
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

// The kit languages (texts.h) the change goes to from English and back.
constexpr int32_t kEnglish = 0;
constexpr int32_t kChinese = 1;
constexpr int32_t kSpanish = 2;
constexpr int32_t kHebrew = 6;

void changeLanguage(int32_t language)
{
    EwSetLanguage(language);
    while (EwProcessSignals()) { }
}

// How many field labels differ between English and the language: none means
// the change would time nothing.
int32_t labelsChanged(Application::DeviceClass& device, int32_t language)
{
    std::vector<XString> english;
    for (auto* f : device.QVRFields)
        english.push_back(f ? f->FieldLabel : XString());
    changeLanguage(language);
    int32_t changed = 0;
    for (size_t i = 0; i < device.QVRFields.size(); ++i)
        changed += device.QVRFields[i] && device.QVRFields[i]->FieldLabel != english[i];
    changeLanguage(kEnglish);
    return changed;
}

void BM_LanguageChange(benchmark::State& state, int32_t other, const char* ratio)
{
    Gui::InstallModules();
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    changeLanguage(kEnglish);
    const int32_t changed = labelsChanged(*device, other);
    if (changed == 0) {
        state.SkipWithError("no field label changes with the language");
        return;
    }
    state.counters["labels_changed"] = double(changed);
    int32_t language = kEnglish;
    QvBench::MeasureRatio(
        state, ratio, "<=0.1",
        [&] {
            language = language == kEnglish ? other : kEnglish;
            changeLanguage(language);
        },
        fiftyMsPass);
    changeLanguage(kEnglish);
}
BENCHMARK_CAPTURE(BM_LanguageChange, es, kSpanish, "gui_language_change_vs_50ms_pass")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(20));
BENCHMARK_CAPTURE(BM_LanguageChange, he, kHebrew, "gui_language_change_he_vs_50ms_pass")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(20));
BENCHMARK_CAPTURE(BM_LanguageChange, zh, kChinese, "gui_language_change_zh_vs_50ms_pass")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(20));

}  // namespace
