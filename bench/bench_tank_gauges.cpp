// The tank gauges' refresh on the poller's pass, beside the pass's period:
//
// BM_TankGaugesRefresh (tank_gauges_refresh_vs_30ms_pass): four gauges of
// four tanks, registered in the device's ActiveTankLevels as the tank-level
// screen registers them, refreshed once through the global object's
// UpdateActiveTankLevels (each gauge selects its tank and reads its capacity,
// inventory and percentage, then sets its texts, pointer and band), on the
// rig's GUI (gui_rig_records.h). Beside it, the field-update timer's period
// of 30 ms. The poller refreshes the registered gauges on every normal pass,
// so the refresh must stay a small part of the period it runs in: at most
// 2 % of it (about 0.1 % on a PC, room for a board some ten times slower).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/global/lr_global.h"
#include "gui/widgets/tank_level.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

void BM_TankGaugesRefresh(benchmark::State& state)
{
    guitest::RigRecords records;
    bool configured = set(QVRF_NumberOfTanks, "4");
    for (int t = 0; t < 4 && configured; ++t)
        configured = set(QVRF_TankIndex, std::to_string(t)) && set(QVRF_TankName, "Tank " + std::to_string(t + 1))
            && set(QVRF_TankCapacity, "1000") && set(QVRF_TankInventory, std::to_string(100 + 250 * t));
    if (!configured) {
        state.SkipWithError("the tanks could not be configured");
        return;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    std::array<XPtr<Widgets::TankLevel>, 4> gauges;
    global->ClearActiveTankLevels();
    for (uint8_t t = 0; t < 4; ++t) {
        gauges[t] = EwNewObject<Widgets::TankLevel>();
        gauges[t]->OnSetTankIX(t);
        device->ActiveTankLevels[t] = gauges[t].get();
    }
    QvBench::MeasureRatio(
        state, "tank_gauges_refresh_vs_30ms_pass", "<=0.02", [&] { global->UpdateActiveTankLevels(); },
        [] { qv_ticks_delay_msec(30); });
    if (EwStringToUtf8(gauges[3]->CurrentInventory.OnGetString()) != "850")
        state.SkipWithError("the last gauge does not show its tank");
}
BENCHMARK(BM_TankGaugesRefresh)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
