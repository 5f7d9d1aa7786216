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
#include <benchmark/benchmark.h>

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

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
