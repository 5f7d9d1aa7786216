// The device object's poller and first load over the real field layer, in a
// sandbox root with cleared records:
//
// BM_FullReloadPass (gui_full_reload_pass_vs_native_reads_and_uname): a poll
// pass after a host's change, which reads every field object, beside one
// native field read (the text of field 1) made as many times as there are
// field objects and the two shell commands the reload cannot do without:
// the operating system's name and version (fields 32673 and 32714) are what
// "uname -o" and "uname -r" print, run through the command runner at every
// read of them. Those two child processes are nearly all of the pass: some
// 6 ms of it here, beside some 0.2 ms for the other 549 field objects and
// 0.02 ms for the reads of field 1; set beside those reads alone the pass
// measured 315 to 1403 (goal <= 3), the commands' floor alone some 300 of
// that. Some fields' natives cost more than that read too (those that
// format reals or ask the database or a board), so the GUI side's own share
// is measured beside the same fields read natively:
// BM_FullReloadPassBesideItsReads (gui_full_reload_pass_vs_its_native_reads).
// BM_LivePass (gui_live_pass_vs_10ms_poll): a normal pass with 20 active live
// fields beside the 10 ms poll period of a delivery.
// BM_FirstLoad (gui_first_load_vs_50ms_pass): the first field load (values,
// catalogue attributes, lists and status words) beside one pass of the 50 ms
// main loop.
// BM_LanguageChange: a language change between English and another language
// and back, made through the language field as the operator makes it, whose
// re-initialisation runs the first load again, beside the same pass: Spanish
// (gui_language_reload_vs_50ms_pass), Hebrew
// (gui_language_reload_he_vs_50ms_pass) and Chinese
// (gui_language_reload_zh_vs_50ms_pass), all with the same goal.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/os/ticks.h"
#include "foundation/system/shell_command.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/gui_root.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/screens/gui_modules.h"

namespace {

// The device with the GUI's root and the boot display ended, loaded once.
Application::DeviceClass& device()
{
    static Application::DeviceClass* d = [] {
        EwUseSteppedClock(0);
        auto* root = EwNewObject<Idle::IdleScreen>().get();
        EwLockObject(root);
        auto* made = EwGetAutoObject<Application::DeviceClass>();
        made->BootComplete = true;
        made->onQVP02Init(nullptr);
        return made;
    }();
    return *d;
}

int32_t field_object_count()
{
    int32_t n = 0;
    for (auto* f : device().QVRFields)
        n += f != nullptr;
    for (int32_t i = 0; i < device().NumQVRPsuedoFields; ++i)
        n += device().QVRPsuedoFields[size_t(i)] != nullptr;
    return n;
}

void BM_FullReloadPass(benchmark::State& state)
{
    Application::DeviceClass& d = device();
    const int32_t count = field_object_count();
    char text[65];
    char line[66];
    QvBench::MeasureRatio(
        state, "gui_full_reload_pass_vs_native_reads_and_uname", "<=3",
        [&] {
            d.OnSetHasQVPFieldChanged(true);
            d.onFieldUpdateTimer(nullptr);
        },
        [&] {
            for (int32_t i = 0; i < count; ++i)
                benchmark::DoNotOptimize(EWGetQVRFieldValue(1, text, 64));
            // As the two fields' getters run them.
            benchmark::DoNotOptimize(ExecSysCommand("uname -o 2>&1 && echo Done", "Done", line, sizeof line));
            benchmark::DoNotOptimize(ExecSysCommand("uname -r 2>&1 && echo Done", "Done", line, sizeof line));
        });
}
BENCHMARK(BM_FullReloadPass)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(30));

void BM_FullReloadPassBesideItsReads(benchmark::State& state)
{
    Application::DeviceClass& d = device();
    char text[65];
    QvBench::MeasureRatio(
        state, "gui_full_reload_pass_vs_its_native_reads", "<=1.5",
        [&] {
            d.OnSetHasQVPFieldChanged(true);
            d.onFieldUpdateTimer(nullptr);
        },
        [&] {
            for (auto* f : d.QVRFields)
                if (f)
                    benchmark::DoNotOptimize(EWGetQVRFieldValue(uint16_t(f->FieldNum), text, 64));
            for (int32_t i = 0; i < d.NumQVRPsuedoFields; ++i)
                if (auto* f = d.QVRPsuedoFields[size_t(i)])
                    benchmark::DoNotOptimize(EWGetQVRFieldValue(uint16_t(f->FieldNum), text, 64));
        });
}
BENCHMARK(BM_FullReloadPassBesideItsReads)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(30));

void BM_LivePass(benchmark::State& state)
{
    Application::DeviceClass& d = device();
    (void)EwGetAutoObject<Application::LRGlobal>()->DeActivateScreen();
    int32_t live = 0;
    for (auto* f : d.QVRFields)
        if (f && f->IsLive && live < 20) {
            f->OnSetIsActive(true);
            ++live;
        }
    QvBench::MeasureRatio(
        state, "gui_live_pass_vs_10ms_poll", "<=0.1", [&] { d.onFieldUpdateTimer(nullptr); },
        [] { qv_ticks_delay_msec(10); });
    (void)EwGetAutoObject<Application::LRGlobal>()->DeActivateScreen();
}
BENCHMARK(BM_LivePass)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(100));

void BM_FirstLoad(benchmark::State& state)
{
    Application::DeviceClass& d = device();
    QvBench::MeasureRatio(
        state, "gui_first_load_vs_50ms_pass", "<=2", [&] { d.onQVP02Init(nullptr); }, [] { qv_ticks_delay_msec(50); });
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(10));

// The languages the change goes to from English and back: the kit language
// (texts.h) and the value of the language field that selects it.
struct Language {
    int32_t kit;
    const char* fieldValue;
};
constexpr Language kEnglish{0, "0"};
constexpr Language kChinese{1, "9"};
constexpr Language kSpanish{2, "1"};
constexpr Language kHebrew{6, "13"};

// The change as the operator makes it, through the language field: the
// first load that the re-initialisation runs again reads that field and
// would take the kit back to its language otherwise. True when the kit
// language follows.
bool changeLanguage(const Language& language)
{
    const bool set =
        EwGetAutoObject<Application::LRGlobal>()->SetQVRFieldValue(QVRF_Language, EwNewStringUtf8(language.fieldValue))
        == 0;
    while (EwProcessSignals()) { }
    return set && EwGetLanguage() == language.kit;
}

// How many field labels differ between English and the language (-1 when
// the kit does not follow the change): none means the change would time
// nothing.
int32_t labelsChanged(Application::DeviceClass& device, const Language& language)
{
    std::vector<XString> english;
    for (auto* f : device.QVRFields)
        english.push_back(f ? f->FieldLabel : XString());
    if (!changeLanguage(language))
        return -1;
    int32_t changed = 0;
    for (size_t i = 0; i < device.QVRFields.size(); ++i)
        changed += device.QVRFields[i] && device.QVRFields[i]->FieldLabel != english[i];
    return changeLanguage(kEnglish) ? changed : -1;
}

void BM_LanguageChange(benchmark::State& state, Language other, const char* ratio)
{
    Application::DeviceClass& d = device();
    const int32_t changed = changeLanguage(kEnglish) ? labelsChanged(d, other) : -1;
    if (changed <= 0) {
        state.SkipWithError("the field labels do not follow the language");
        return;
    }
    state.counters["labels_changed"] = double(changed);
    bool english = true, followed = true;
    QvBench::MeasureRatio(
        state, ratio, "<=3",
        [&] {
            english = !english;
            followed = changeLanguage(english ? kEnglish : other) && followed;
        },
        [] { qv_ticks_delay_msec(50); });
    if (!changeLanguage(kEnglish) || !followed)
        state.SkipWithError("a change of language did not hold");
}
BENCHMARK_CAPTURE(BM_LanguageChange, es, kSpanish, "gui_language_reload_vs_50ms_pass")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(10));
BENCHMARK_CAPTURE(BM_LanguageChange, he, kHebrew, "gui_language_reload_he_vs_50ms_pass")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(10));
BENCHMARK_CAPTURE(BM_LanguageChange, zh, kChinese, "gui_language_reload_zh_vs_50ms_pass")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(10));

}  // namespace

int main(int argc, char** argv)
{
    if (!QvBench::MakeSandboxRoot("bench_device_poll"))
        return 1;
    AccessDBInit();
    Gui::InstallModules();
    const int status = QvBench::RunAndReport(argc, argv);
    QvBench::RemoveSandboxRoot();
    return status;
}
