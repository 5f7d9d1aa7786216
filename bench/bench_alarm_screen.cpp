// The water-sensor alarm screen's rebuild of its list of inputs in alarm
// (Application::WaterSensorShutDownScreen::AnalogStatusBitUpdate), beside the
// native field calls underneath it:
//
// BM_AlarmScreenRebuild (alarm_rebuild_vs_native_calls): the list rebuilt on
// the rig's GUI (gui_rig_records.h) with all seven inputs in alarm, each
// paused by its trigger 0: every sensor-board input selected and its
// shutdown state written, the I/O board's state written, and the first input
// loaded (its trigger selected and read). Beside it, the same selections,
// writes and reads as plain native calls. The screen rebuilds its list once
// for each change of a status word while it is shown; the goal keeps the
// GUI's own work (texts, titles, bindings, field objects) a small multiple of
// the field calls it cannot avoid.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/dialogs/water_sensor_screen.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr uint16_t kAnalogState = 368;
constexpr uint16_t kSDXAnalogState = 369;
constexpr uint32_t kPausedByTriggerZero = 0x2 | 0x1000;
constexpr uint16_t kTriggerFields[] = {QVRF_AnalogTriggerActivate, QVRF_AnalogTriggerAction,
                                       QVRF_AnalogTriggerThreshold, QVRF_AnalogTriggerDOUT,
                                       QVRF_AnalogTriggerDOUTBoard};

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

void BM_AlarmScreenRebuild(benchmark::State& state)
{
    guitest::RigRecords records;
    if (!set(QVRF_NumSDXBoards, "1")) {
        state.SkipWithError("the sensor board could not be configured");
        return;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    if (!guitest::LoadRigFields(*harness) || !device->SondrixBoardsPresent) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    device->OnSetIsBoardRevJOrHigher(true);
    device->OnSetAnalogInputStatusBits(kPausedByTriggerZero);
    for (uint32_t& word : device->SondrixAnalogInputStatusBits)
        word = kPausedByTriggerZero;
    XPtr<Application::WaterSensorShutDownScreen> screen = EwNewObject<Application::WaterSensorShutDownScreen>();
    QvBench::MeasureRatio(
        state, "alarm_rebuild_vs_native_calls", "<=12", [&] { screen->AnalogStatusBitUpdate(nullptr); },
        [&] {
            char text[65] = {};
            benchmark::DoNotOptimize(set(kAnalogState, "1"));
            for (int i = 0; i < 6; ++i) {
                benchmark::DoNotOptimize(set(QVRF_SDXAnalogPortIX, std::to_string(i)));
                benchmark::DoNotOptimize(set(kSDXAnalogState, "1"));
            }
            benchmark::DoNotOptimize(set(QVRF_AnalogTriggerIX, "0"));
            for (uint16_t field : kTriggerFields)
                benchmark::DoNotOptimize(EWGetQVRFieldValue(field, text, 64));
        });
    char stored[65] = {};
    if (EWGetQVRFieldValue(kAnalogState, stored, 64) != 0 || std::string(stored) != "1")
        state.SkipWithError("the rebuild did not mark the I/O board's input stopped");
}
BENCHMARK(BM_AlarmScreenRebuild)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
