// The large-digit delivery screen's pass while a delivery flows, as a share
// of the 10 ms poll period:
//
// BM_FullDeliveryPass: the large-digit screen of the rig's GUI on top of an
// open delivery, two active errors blinking in its status line. Each pass
// of the subject changes the delivered quantity by one digit's length (the
// figure's font is chosen again on every change), runs the device object's
// poll (the live fields read, the changed ones told) and one GUI pass that
// redraws what changed. Beside it, in the same loop, the same pass with
// nothing changed: the poll and a GUI pass with only the blinking status.
//
// Ratios reported:
// - full_delivery_changed_pass_share_of_poll: the changed pass's time over
//   10 ms. The goal (<= 0.05 here, 0.5 ms) leaves the pass, on a board some
//   ten times slower than this machine, within half the poll period, so the
//   poll and the rest of the loop keep their pace while the figure counts.
// - full_delivery_unchanged_pass_share_of_poll: the unchanged pass over
//   10 ms (<= 0.01): a poll that finds nothing new stays nearly free.
// - full_delivery_changed_vs_unchanged: the changed pass over the unchanged
//   one (<= 50): what a change costs is the figure's redraw (measured near
//   20 on this machine), not a rebuild of the screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/screens/delivery/full_delivery.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr double kPollPeriodNs = 10e6;

void BM_FullDeliveryPass(benchmark::State& state)
{
    guitest::RigRecords records;
    {
        // The seal closed (the main menu would cover the screens in
        // calibration mode) and no delivery yet.
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState &= ~0x80000000u;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_DELIVERY_ACTIVE;
        CalibrationDataRO.grossQty = 1234;
    }
    Screens::FullDelivery* full = nullptr;
    for (int i = 0; i < 200 && !full; ++i) {
        harness->RunPasses(1);
        full = EwCastObject<Screens::FullDelivery>(harness->Root().GetModalGroup());
    }
    if (!full) {
        state.SkipWithError("the large-digit screen did not open");
        return;
    }
    device->ActiveErrorCodes[0] = 250;
    device->ActiveErrorCodes[1] = 251;
    device->OnSetNumActiveErrors(2);
    full->OnDeliveryStatusUpdate(nullptr);
    harness->RunPasses(3);
    // Four and five digits in turn: every change moves the figure between
    // two fonts.
    int32_t quantities[2] = {1234, 12345};
    int turn = 0;
    Resources::Font* fonts[2] = {nullptr, nullptr};
    auto pass = [&] {
        device->onFieldUpdateTimer(nullptr);
        harness->RunPasses(1);
    };
    const QvBench::RatioTimes times = QvBench::MeasureRatio(
        state, "full_delivery_changed_vs_unchanged", "<=50",
        [&] {
            {
                std::lock_guard lock(DBmutex);
                CalibrationDataRO.grossQty = quantities[turn];
            }
            pass();
            fonts[turn] = full->LR.DeliveryTotal.OnGetFont();
            turn = 1 - turn;
        },
        pass);
    if (times.subjectNs > 0) {
        QvBench::RecordRatio("full_delivery_changed_pass_share_of_poll", times.subjectNs / kPollPeriodNs, "<=0.05",
                             int64_t(state.iterations()));
        QvBench::RecordRatio("full_delivery_unchanged_pass_share_of_poll", times.baselineNs / kPollPeriodNs, "<=0.01",
                             int64_t(state.iterations()));
    }
    if (fonts[0] == fonts[1] || !full->NLR.BoolEffect.OnGetEnabled())
        state.SkipWithError("the figure did not change its font, or the status did not blink");
}
BENCHMARK(BM_FullDeliveryPass)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
