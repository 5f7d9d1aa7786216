// One step of the start-of-delivery setup wizard, beside copying one frame:
//
// BM_WizardStep (setup_wizard_step_vs_frame_copy): the rig's GUI (the device
// and global objects over the real field layer, gui_rig_records.h) with the
// wizard open over seven number fields (the gross preset, the no-flow
// timer, the tax, the percent tax, the price twice and the price with taxes),
// its field at position 4, the last row of the first window. Each iteration of the
// subject is what Next does there: the price's entry is stored through the
// field layer, the text overlay is dropped and a new one made and loaded for
// position 5, the window moves by one row and its ten texts are bound again,
// and the GUI passes run until one draws nothing more (the whole wizard is
// drawn anew under the new overlay). To find the window at its first five
// again, each iteration first puts the position back to 4 and the rows back
// to no field (positions 4 and 5 both hold the price, so the overlay shown
// stays right for position 4): those ten unbindings are counted too, which
// makes the figure an upper bound. The baseline copies one 800 x 480 frame
// of 32-bit pixels (1.5 MB) with memcpy.
//
// Ratio reported:
// - setup_wizard_step_vs_frame_copy: the step and its draw over the copy.
//   Measured near 6.2 here in the Release build (some 0.24 ms beside a copy
//   of 0.04 ms; near 35 in the Debug build), one draw a step. The goal (<= 10) keeps a step the small multiple of a frame copy that a
//   first draw of a whole screen is (the main menu's open is near 2.4 in
//   the Release build): on a board ten times slower a copy of some 0.04 ms
//   here is some 0.4 ms, so ten of them answer the key within some 4 ms,
//   well inside one 50 ms pass of the main loop. The counter
//   draws_per_step says how many passes drew.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/screens/delivery/delivery_setup_screen.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int32_t kNext = 27;
// Number fields, all of them editable at the rig's security level; the price
// at positions 4 and 5.
constexpr uint16_t kFields[] = {5, 25, 62, 63, 61, 61, 390};
constexpr int32_t kLastRowOfFirstWindow = 4;
// A pass that finds more to draw after this many is a fault of the wizard,
// not a cost to time.
constexpr int kMostPasses = 5;

void next(Screens::DeliverySetupScreen& wizard)
{
    wizard.GSKeyHandler.Code = kNext;
    wizard.GSKeyHandler.CharCode = 0;
    wizard.onKeyRelease(nullptr);
}

void BM_WizardStep(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    Application::DeviceClass* device = rig.device;
    int32_t count = 0;
    for (uint16_t f : kFields)
        device->ActiveDelivSetupFieldArray[size_t(count++)] = f;
    device->NumActiveDelivSetupFields = count;
    XPtr<Screens::DeliverySetupScreen> wizard = EwNewObject<Screens::DeliverySetupScreen>();
    (void)global->LoadNewScreen(global->GetRootScreen(), wizard.get());
    harness->RunPasses(3);
    for (int32_t i = 0; i < kLastRowOfFirstWindow; ++i)
        next(*wizard);
    harness->RunPasses(3);
    if (wizard->FieldArrayIndex != kLastRowOfFirstWindow || !wizard->EditOverlay) {
        state.SkipWithError("the wizard did not reach the last row of its first window");
        return;
    }
    bool stepped = true;
    int64_t draws = 0;
    QvBench::FrameCopy frameCopy;
    QvBench::MeasureRatio(
        state, "setup_wizard_step_vs_frame_copy", "<=10",
        [&] {
            Screens::DeliverySetupScreen& w = *wizard;
            w.FieldArrayIndex = kLastRowOfFirstWindow;
            w.RotatingFieldArray = {0, 1, 2, 3, 4};
            for (size_t r = 0; r < w.NLR.Label.size(); ++r) {
                w.NLR.Label[r].OnSetQVRField(-2);
                w.NLR.Value[r].OnSetQVRField(-2);
            }
            next(w);
            int drawn = 0;
            for (int pass = 0; pass < kMostPasses && harness->Pass(); ++pass)
                ++drawn;
            draws += drawn;
            if (drawn == 0 || w.FieldArrayIndex != kLastRowOfFirstWindow + 1 || !w.EditOverlay
                || w.RotatingFieldArray[0] != 1)
                stepped = false;
            (void)EwReclaimMemory();
        },
        frameCopy);
    if (state.iterations() > 0)
        state.counters["draws_per_step"] = double(draws) / double(state.iterations());
    if (!stepped)
        state.SkipWithError("the wizard did not step to position 5 with its window moved");
    global->CloseModalScreen(wizard.get());
}
BENCHMARK(BM_WizardStep)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(100));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
