// The field edit screen on the rig's GUI (gui_rig_records.h), opened by the
// global object's edit dialog as a list row opens it:
//
// BM_MultiTapKey (multi_tap_key_vs_editor_area_copy): one press and release
// of a multi-tap key on a text field's editor (the pending character cycles
// to the next of its key) and the GUI pass that redraws the editor. Beside
// it, a copy of the editor's pixels (370 x 42, RGBA8888), the least a redraw
// of the editor could cost. Goal: at most 25 times that (about 8 on a PC):
// a key must come back well inside one 50 ms pass on the board.
//
// BM_TankFieldOk (tank_field_ok_vs_plain_write): Ok on the capacity editor
// of the tank a page shows, as the editor's key handler delivers its
// release: the entry taken, the tank selected again, the value written, the
// field's widgets told and the editor closed (the drawing of the screen
// below comes in the next pass and is not counted). Beside it, the plain
// write of the same field through the global object. Goal: at most 3 times
// that (about 1.6 on a PC): the selection is one more write, and the
// editor's own work must not dwarf the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

using Widgets::FieldEditScreen;

struct EditorOnRig : guitest::BootedRigGui {
    FieldEditScreen* Open(int32_t field)
    {
        (void)global->OpenEditDialog(global->GetRootScreen(), field, -1, XString());
        harness->RunPasses(2);
        return EwCastObject<FieldEditScreen>(harness->Root().GetModalGroup());
    }
    // One key, pressed in one pass and released in the next.
    void Key(int32_t code)
    {
        harness->Key(code, true);
        harness->Pass();
        harness->Key(code, false);
        harness->Pass();
    }
};

void BM_MultiTapKey(benchmark::State& state)
{
    EditorOnRig rig;
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    FieldEditScreen* editor = rig.Open(QVRF_ProductName);
    if (!editor) {
        state.SkipWithError("no field edit screen");
        return;
    }
    // The clock stands still between passes: the pending character is never
    // committed, each key cycles it.
    constexpr int32_t kKey2 = CoreKeyCodeKey0 + 2;
    rig.Key(kKey2);
    const XChar first = editor->FieldValue.TransientChar;
    const size_t bytes = size_t(370) * 42 * 4;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    int redrawn = 0, keys = 0;
    QvBench::MeasureRatio(
        state, "multi_tap_key_vs_editor_area_copy", "<=25",
        [&] {
            rig.harness->Key(kKey2, true);
            redrawn += rig.harness->Pass() ? 1 : 0;
            rig.harness->Key(kKey2, false);
            rig.harness->Pass();
            ++keys;
        },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    if (first == 0 || redrawn != keys)
        state.SkipWithError("a key did not cycle and redraw the pending character");
}
BENCHMARK(BM_MultiTapKey)->Unit(benchmark::kMicrosecond);

void BM_TankFieldOk(benchmark::State& state)
{
    EditorOnRig rig;
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    if (rig.global->SetQVRFieldValue(QVRF_NumberOfTanks, u"3") != 0) {
        state.SkipWithError("three tanks could not be set up");
        return;
    }
    rig.device->OnSetCurrentTankIndex(u"2");
    const XString values[2] = {u"1000", u"2000"};
    int next = 0;
    using Clock = std::chrono::steady_clock;
    double okNs = 0, writeNs = 0;
    int failures = 0;
    for (auto _ : state) {
        FieldEditScreen* editor = rig.Open(QVRF_TankCapacity);
        if (!editor) {
            state.SkipWithError("no field edit screen");
            return;
        }
        editor->FieldValue.OnSetString(values[next]);
        // The release of Ok as the key handler delivers it.
        editor->KeyHandler.Code = CoreKeyCodeOk;
        const auto okStart = Clock::now();
        editor->onKeyRelease(&editor->KeyHandler);
        okNs += std::chrono::duration<double, std::nano>(Clock::now() - okStart).count();
        rig.harness->RunPasses(2);
        failures += EwCastObject<FieldEditScreen>(rig.harness->Root().GetModalGroup()) ? 1 : 0;
        next ^= 1;
        const auto writeStart = Clock::now();
        failures += rig.global->SetQVRFieldValue(QVRF_TankCapacity, values[next]) != 0 ? 1 : 0;
        writeNs += std::chrono::duration<double, std::nano>(Clock::now() - writeStart).count();
        next ^= 1;
    }
    if (failures != 0) {
        state.SkipWithError("an Ok or a write failed");
        return;
    }
    const double calls = double(state.iterations());
    state.counters["ok_ns"] = okNs / calls;
    state.counters["write_ns"] = writeNs / calls;
    state.counters["ratio"] = okNs / writeNs;
    QvBench::RecordRatio("tank_field_ok_vs_plain_write", okNs / writeNs, "<=3", state.iterations());
}
BENCHMARK(BM_TankFieldOk)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(200));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
