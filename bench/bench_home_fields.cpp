// The home screen's candidate fields (Application::LRGlobal::
// UpdateCustomHomeFields), beside the native field calls underneath them:
//
// BM_HomeFields (home_fields_vs_native_calls): the candidates rebuilt on the
// rig's GUI (gui_rig_records.h) with the I/O board's analog port and all six
// analog ports of the sensor board serving a water sensor, each named, and
// the tank inventory and line flushing in use: every port's service and name
// read into its field objects, the pairs labelled, the two services read
// and the option texts of the home slot index rebuilt. Beside it, the same
// writes and reads as plain native calls into a buffer. Each rebuild is
// timed with the freeing of what it made, as the end of the register's GUI
// pass frees it. The home-screen customisation and the list editors rebuild
// the candidates when they open; the goal keeps the GUI's own work (texts,
// escaping, labels, the option list) a small multiple of the calls it
// cannot avoid.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int kSensorPorts = 6;

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

bool prepare_ports()
{
    bool ok = set(QVRF_NumSDXBoards, "1") && set(QVRF_AnalogPortService, "8") && set(QVRF_AnalogPortName, "Sump");
    for (int j = 0; j < kSensorPorts && ok; ++j)
        ok = set(QVRF_SDXAnalogPortIX, std::to_string(j)) && set(QVRF_SDXAnalogPortService, "8")
            && set(QVRF_SDXAnalogPortName, "Probe " + std::to_string(j));
    for (const char* service : {"11", "16"})
        ok = ok && set(QVRF_ServiceIX, service) && set(QVRF_ServiceActivated, "0");
    return ok && set(QVRF_NumberOfTanks, "2");
}

void BM_HomeFields(benchmark::State& state)
{
    guitest::RigRecords records;
    if (!prepare_ports()) {
        state.SkipWithError("the ports could not be set up");
        return;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    const int32_t liveBefore = EwCountLiveObjects();
    QvBench::MeasureRatio(
        state, "home_fields_vs_native_calls", "<=20",
        [&] {
            global->UpdateCustomHomeFields();
            // The register rebuilds inside a GUI pass, whose end frees the
            // rebuild's return infos; called outside a pass, each rebuild
            // would leave its own behind (an idle harness pass frees
            // nothing), and from a few dozen calls on the heap's growth
            // would be timed instead of the rebuild.
            (void)EwReclaimMemory();
        },
        [&] {
            char text[65] = {};
            benchmark::DoNotOptimize(EWGetQVRFieldValue(QVRF_AnalogPortService, text, 64));
            benchmark::DoNotOptimize(EWGetQVRFieldValue(QVRF_AnalogPortName, text, 64));
            for (int j = 0; j < kSensorPorts; ++j) {
                benchmark::DoNotOptimize(set(QVRF_SDXAnalogPortIX, std::to_string(j)));
                benchmark::DoNotOptimize(EWGetQVRFieldValue(QVRF_SDXAnalogPortService, text, 64));
                benchmark::DoNotOptimize(EWGetQVRFieldValue(QVRF_SDXAnalogPortName, text, 64));
            }
            for (const char* service : {"11", "16"}) {
                benchmark::DoNotOptimize(set(QVRF_ServiceIX, service));
                for (uint16_t field : {QVRF_ServiceName, uint16_t(32735), QVRF_ServiceActivated})
                    benchmark::DoNotOptimize(EWGetQVRFieldValue(field, text, 64));
                if (service[1] == '1')
                    benchmark::DoNotOptimize(EWGetQVRFieldValue(QVRF_NumberOfTanks, text, 64));
            }
        });
    // A rebuild keeps nothing alive: what it makes goes with the pass.
    if (EwCountLiveObjects() != liveBefore)
        state.SkipWithError("the rebuilds left objects alive");
    // Fixed ones, the I/O board's pair, six pairs, the tank and the flush
    // total.
    if (device->MaxDynamicHomeFields < 2 + 2 * kSensorPorts + 2
        || device->HomeFields[size_t(device->MaxDynamicHomeFields - 1)] != QVRF_FlushTotal)
        state.SkipWithError("the candidates were not all offered");
}
BENCHMARK(BM_HomeFields)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
