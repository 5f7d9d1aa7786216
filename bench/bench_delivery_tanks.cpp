// The delivery tank's choice (Application::LRGlobal::UpdateDeliveryTanks),
// beside the native field reads underneath it:
//
// BM_DeliveryTanks (delivery_tanks_vs_native_reads): the choice built over
// 12 tanks on the rig's GUI (gui_rig_records.h), each tank selected and its
// eleven fields and its product's name read into its record and the field
// objects. Beside it, the same tank fields of the same 12 tanks read as
// plain native reads: each tank selected and its fields and its product's
// name read into a buffer. A delivery start from the GUI builds the choice
// once; the goal keeps the GUI's own work (texts, escaping, records, the
// sensor pick list) a small multiple of the reads it cannot avoid.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int kTanks = 12;
constexpr uint16_t kTankFields[] = {QVRF_TankName,        QVRF_TankCapacity,         QVRF_TankInventory,
                                    QVRF_TankPercentFull, QVRF_TankDataPresentation, QVRF_TankHighLevelQty,
                                    QVRF_TankInputMethod, QVRF_TankAnalogPortBoard,  QVRF_TankLevelSensor,
                                    QVRF_TankProduct,     QVRF_TankStatus,           QVRF_ProductName};

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

// Twelve tanks, every other one of the current product.
bool prepare_tanks()
{
    bool ok = set(QVRF_NumberOfTanks, std::to_string(kTanks));
    for (int t = 0; t < kTanks && ok; ++t)
        ok = set(QVRF_TankIndex, std::to_string(t)) && set(QVRF_TankName, "Tank " + std::to_string(t))
            && set(QVRF_TankProduct, t % 2 == 0 ? "0" : "1") && set(QVRF_TankCapacity, "1000");
    return ok;
}

void BM_DeliveryTanks(benchmark::State& state)
{
    guitest::RigRecords records;
    if (!prepare_tanks()) {
        state.SkipWithError("the tanks could not be set up");
        return;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    int8_t offered = 0;
    QvBench::MeasureRatio(
        state, "delivery_tanks_vs_native_reads", "<=150", [&] { offered = global->UpdateDeliveryTanks(); },
        [&] {
            char text[65] = {};
            for (int t = 0; t < kTanks; ++t) {
                benchmark::DoNotOptimize(set(QVRF_TankIndex, std::to_string(t)));
                for (uint16_t field : kTankFields)
                    benchmark::DoNotOptimize(EWGetQVRFieldValue(field, text, 64));
            }
        });
    if (offered != kTanks / 2)
        state.SkipWithError("the choice did not offer the tanks of the current product");
}
BENCHMARK(BM_DeliveryTanks)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
