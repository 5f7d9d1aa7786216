// The ready screen's focus gain, beside copying a frame:
//
// BM_ReadyScreenFocus (ready_focus_vs_frame_copy): the ready screen of the
// rig's GUI (gui_rig_records.h), with twelve home fields in the active
// profile, comes back to the top from under a plain page: the twelve home
// slots read and bound, the main area laid out, its fields made live, its
// nine observers attached and run once, and the screen drawn. Beside it, one
// copy of an 800 x 480 frame of 32-bit pixels (1.5 MB), the least a redraw
// of the whole screen costs. The goal keeps the return home, which the
// driver sees after every dialog, a small multiple of a frame copy.
//
// BM_ReadyScreenRedraw: the same ready screen on top, redrawn whole in
// another language beside the same redraw in English:
// ready_screen_redraw_he_vs_en (Hebrew, its texts drawn right to left in the
// order laid out when they changed) and ready_screen_redraw_zh_vs_en
// (Chinese, its characters from the shared Chinese face's glyphs). The
// glyph caches and the layouts are warm: after each change of language the
// screen is drawn until still before any redraw is timed, and the changes
// themselves are not timed. The goal keeps a driver's screen in Hebrew or
// Chinese about as quick to draw as in English.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/global/lr_global.h"
#include "gui/screens/delivery/detailed_pump_and_print.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

// The Custom profile with a field in every home slot.
bool prepare_home_fields()
{
    const char* slots[12] = {"17", "18", "22", "23", "5", "20", "21", "17", "18", "22", "23", "5"};
    bool ok = set(QVRF_Profile, "15");
    for (int slot = 0; slot < 12 && ok; ++slot)
        ok = set(QVRF_ProfileHomeFieldIX, std::to_string(slot)) && set(QVRF_ProfileHomeField, slots[slot]);
    return ok;
}

void BM_ReadyScreenFocus(benchmark::State& state)
{
    guitest::RigRecords records;
    if (!prepare_home_fields()) {
        state.SkipWithError("the home fields could not be set up");
        return;
    }
    {
        // The seal closed: in calibration mode the main menu would cover
        // the ready screen.
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState &= ~0x80000000u;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    auto* ready = EwCastObject<Screens::DetailedPumpAndPrint>(device->OnGetIdleScreen());
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    QvBench::FrameCopy frameCopy;
    QvBench::MeasureRatio(
        state, "ready_focus_vs_frame_copy", "<=60",
        [&] {
            (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
            global->CloseModalScreen(cover.get());
            // The focus gain, its posted observers, and the redraw.
            harness->RunPasses(1);
            (void)EwReclaimMemory();
        },
        frameCopy);
    if (!ready || !ready->firstColumnFilled || !ready->secondColumnFilled)
        state.SkipWithError("the home fields were not laid out");
}
BENCHMARK(BM_ReadyScreenFocus)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

// The kit languages (texts.h) of the redraws; the language field value
// that selects each comes from texts.h too.
constexpr int32_t kEnglish = 0;
constexpr int32_t kChinese = 1;
constexpr int32_t kHebrew = 6;
// A pass that finds more to draw after this many is a fault of the screen,
// not a cost to time.
constexpr int kMostPasses = 5;
// Redraws timed per language and iteration, so that the untimed change of
// language between them is paid once per several redraws.
constexpr int kRedrawsPerTurn = 8;

// Whether the view tree's text (UTF-8) holds a character of the language's
// script: a Hebrew letter (U+05D0..U+05EA), or a CJK ideograph
// (U+4E00..U+9FFF, lead bytes 0xE4..0xE9).
bool showsScriptOf(const std::string& tree, int32_t language)
{
    for (size_t i = 0; i + 2 < tree.size(); ++i) {
        const auto lead = uint8_t(tree[i]), next = uint8_t(tree[i + 1]);
        if (language == kHebrew && lead == 0xD7 && next >= 0x90 && next <= 0xAA)
            return true;
        if (language == kChinese && lead >= 0xE4 && lead <= 0xE9 && (next & 0xC0) == 0x80)
            return true;
    }
    return false;
}

void BM_ReadyScreenRedraw(benchmark::State& state, int32_t other, const char* ratio)
{
    guitest::BootedRigGui rig;
    if (!prepare_home_fields()) {
        state.SkipWithError("the home fields could not be set up");
        return;
    }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    GuiTest::Harness& harness = *rig.harness;
    auto* ready = EwCastObject<Screens::DetailedPumpAndPrint>(rig.device->OnGetIdleScreen());
    (void)rig.DrawUntilStill(kMostPasses);
    if (!ready || harness.Root().GetModalGroup() != ready || !ready->firstColumnFilled) {
        state.SkipWithError("the ready screen is not on top with its home fields");
        return;
    }

    // The change to the language, untimed, as the operator makes it (the
    // language field set), the ready screen brought back to the top over a
    // plain page so that it lays its home fields out in the language, and
    // the passes that lay out its texts and render their glyphs; then the
    // timed full redraws.
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    bool changed = true, drewAll = true;
    const auto redraws = [&](int32_t language) {
        if (EwGetLanguage() != language) {
            changed =
                rig.global->SetQVRFieldValue(QVRF_Language, EwNewStringInt(Application::LanguageFieldValueOf(language)))
                    == 0
                && changed;
            harness.RunPasses(3);
            changed = EwGetLanguage() == language && changed;
            (void)rig.global->LoadNewScreen(rig.global->GetRootScreen(), cover.get());
            harness.RunPasses(2);
            rig.global->CloseModalScreen(cover.get());
            harness.RunPasses(4);
            (void)rig.DrawUntilStill(kMostPasses);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRedrawsPerTurn; ++i) {
            harness.Root().InvalidateAll();
            drewAll = harness.Pass() && drewAll;
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    };
    (void)redraws(other);
    if (!changed || !showsScriptOf(harness.DumpTree(), other)) {
        state.SkipWithError("the ready screen shows nothing in the language");
        (void)redraws(kEnglish);
        return;
    }

    // Each language's redraws in turn, the one that goes first changing every
    // iteration (as QvBench::MeasureRatio does), so that both sides find the
    // caches alike.
    double otherNs = 0, englishNs = 0;
    bool otherFirst = true;
    for (auto _ : state) {
        if (otherFirst) {
            otherNs += redraws(other);
            englishNs += redraws(kEnglish);
        } else {
            englishNs += redraws(kEnglish);
            otherNs += redraws(other);
        }
        otherFirst = !otherFirst;
    }
    (void)redraws(kEnglish);
    if (!changed || !drewAll || harness.Root().GetModalGroup() != ready) {
        state.SkipWithError("a change of language failed, a redraw drew nothing or the ready screen left the top");
        return;
    }
    const double calls = double(state.iterations()) * kRedrawsPerTurn;
    if (calls == 0 || englishNs <= 0)
        return;
    state.counters["subject_ns"] = otherNs / calls;
    state.counters["baseline_ns"] = englishNs / calls;
    state.counters["ratio"] = otherNs / englishNs;
    QvBench::RecordRatio(ratio, otherNs / englishNs, "<=1.5", state.iterations());
}
BENCHMARK_CAPTURE(BM_ReadyScreenRedraw, he, kHebrew, "ready_screen_redraw_he_vs_en")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(30));
BENCHMARK_CAPTURE(BM_ReadyScreenRedraw, zh, kChinese, "ready_screen_redraw_zh_vs_en")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(QvBench::Iterations(30));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
