// The I/O board's outputs page (70): its opening with twelve tanks and a
// sensor board, beside as many plain field reads and a full redraw; and its
// poll pass while it has the focus, as a share of the 30 ms period.
//
// BM_OutputsPageOpen (io_outputs_open_vs_reads_and_redraw): the rig's GUI
// (the device and global objects over the real field layer,
// gui_rig_records.h) with a sensor board counted and twelve tanks, and a
// plain page over the ready screen. Each iteration of the subject does what
// Right on the inputs page starts: a new outputs page is made (its rows
// loaded, the alarm scan run over the I/O board's analog input, the sensor
// board's six and the twelve tanks, each with its four triggers, and the
// outputs' rows loaded again), loaded over the page, the GUI passes run
// until one draws nothing more (the posted observers run and the whole
// screen is drawn for the first time), and the page is closed and freed.
// The baseline reads kOpenAccesses fields through the global object, as the
// poller does, as many as the open selects and reads in the register
// (counted once, see kOpenAccesses), and then draws the whole screen once.
//
// BM_OutputsPagePollPass (io_outputs_poll_pass_share_of_period): the same
// page on top with its 16 rows (the board's name, six outputs and four
// solenoids active); each pass runs the device object's poll and one GUI
// pass; beside it, one copy of a whole frame.
//
// Ratios reported:
// - io_outputs_open_vs_reads_and_redraw: the open over the reads and the
//   redraw. Measured near 2.5 here in the Debug build (some 4.9 ms beside
//   2.0 ms, on a machine busy with other builds) and 3.7 to 4.5 in the
//   Release build until the kit's state walk stopped testing every view's
//   type with dynamic_cast (a quarter of the open's instructions); near 2.8
//   since. Two draws an open (the
//   first draw, then the selection moved to the first row that may be edited
//   by the lock observer posted at the focus gain; the counter
//   draws_per_open says so). The goal (<= 4) keeps the open a small multiple
//   of the register accesses it cannot do without and one full draw: a scan
//   that read a tank, an input or a trigger twice, or rows loaded more often
//   than twice, would show here first.
// - io_outputs_poll_pass_share_of_period: the page's pass over 30 ms.
//   Measured near 0.005 here (some 0.14 ms). The goal (<= 0.03, 0.9 ms)
//   leaves the pass, on a board some ten times slower than this machine,
//   within a third of the period.
// - io_outputs_poll_pass_vs_frame_copy: the same pass over one frame copy,
//   near 3 here (<= 20): a pass of a page whose fields are not live reads
//   nothing of them and draws nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/io_setup/output_pages.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr double kPeriodNs = 30e6;
constexpr int32_t kTanks = 12;
constexpr int32_t kRows = 16;
// A pass that finds more to draw after this many is a fault of the page,
// not a cost to time.
constexpr int kMostPasses = 5;
// The register accesses (index writes and reads, through the global object)
// that one open of the page makes with a sensor board and twelve tanks,
// counted once with a debugger's breakpoints on the field natives over one
// open: 628 calls of EWGetQVRFieldValue and 121 of EWSetQVRFieldValue.
constexpr int kOpenAccesses = 749;
// The fields the baseline reads in turn: the page's own and the scan's.
constexpr int32_t kReadFields[] = {QVRF_AnalogTriggerActivate,
                                   QVRF_AnalogTriggerDOUT,
                                   QVRF_AnalogTriggerDOUTBoard,
                                   QVRF_SDXAnalogPortName,
                                   QVRF_SDXAnalogTriggerActivate,
                                   QVRF_TankName,
                                   QVRF_InventoryTriggerActivate,
                                   QVRF_InventoryTriggerDOUT,
                                   QVRF_DigitalOutput,
                                   QVRF_SolenoidOutput};

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

// A sensor board counted and twelve named tanks, each with an inventory
// trigger on an output of the I/O board, in the rig's records.
bool prepare()
{
    if (!set(QVRF_NumSDXBoards, "1") || !set(QVRF_NumberOfTanks, std::to_string(kTanks)))
        return false;
    for (int32_t t = 0; t < kTanks; ++t)
        if (!set(QVRF_TankIndex, std::to_string(t)) || !set(QVRF_TankName, "Tank " + std::to_string(t + 1))
            || !set(QVRF_InventoryTriggerIX, "0") || !set(QVRF_InventoryTriggerActivate, "1")
            || !set(QVRF_InventoryTriggerDOUTBoard, "1") || !set(QVRF_InventoryTriggerDOUT, std::to_string(t % 6)))
            return false;
    return set(QVRF_TankIndex, "0");
}

// The rig booted with a plain page over the ready screen.
bool start(guitest::BootedRigGui& rig, benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("the sensor board and the tanks could not be set");
        return false;
    }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return false;
    }
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)rig.global->LoadNewScreen(rig.global->GetRootScreen(), cover.get());
    rig.harness->RunPasses(3);
    return true;
}

void BM_OutputsPageOpen(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!start(rig, state))
        return;
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    bool shown = true;
    int64_t draws = 0;
    QvBench::MeasureRatio(
        state, "io_outputs_open_vs_reads_and_redraw", "<=4",
        [&] {
            XPtr<Core::Group> page = Application::ScreenTable::New(Application::ScreenNo::IOScreen3);
            auto* outputs = EwCastObject<Screens::OutputsPage>(page.get());
            (void)global->LoadNewScreen(global->GetRootScreen(), page.get());
            int drawn = 0;
            for (int pass = 0; pass < kMostPasses && harness->Pass(); ++pass)
                ++drawn;
            draws += drawn;
            // Every output's row shows a tank's alarm.
            if (drawn == 0 || !outputs || harness->Root().GetModalGroup() != page.get()
                || outputs->AnalogAlarms.size() != 6 || outputs->AnalogAlarms[5].empty())
                shown = false;
            global->CloseModalScreen(page.get());
            page = nullptr;
            (void)EwReclaimMemory();
        },
        [&] {
            for (int i = 0; i < kOpenAccesses; ++i) {
                XPtr<QVRFields::QVRReturnInfo> read =
                    global->GetQVRFieldValue(kReadFields[size_t(i) % std::size(kReadFields)]);
                benchmark::DoNotOptimize(read.get());
            }
            harness->Root().InvalidateAll();
            (void)harness->Pass();
        });
    if (state.iterations() > 0)
        state.counters["draws_per_open"] = double(draws) / double(state.iterations());
    if (!shown)
        state.SkipWithError("the page was not drawn on top with the tanks' alarms");
}
BENCHMARK(BM_OutputsPageOpen)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(50));

void BM_OutputsPagePollPass(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!start(rig, state))
        return;
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> page = Application::ScreenTable::New(Application::ScreenNo::IOScreen3);
    auto* outputs = EwCastObject<Screens::OutputsPage>(page.get());
    (void)global->LoadNewScreen(global->GetRootScreen(), page.get());
    harness->RunPasses(6);
    if (!outputs || harness->Root().GetModalGroup() != page.get()
        || outputs->LR.VerticalList.OnGetNoOfItems() != kRows) {
        state.SkipWithError("the page is not on top with its 16 rows");
        return;
    }
    auto pass = [&] {
        rig.device->onFieldUpdateTimer(nullptr);
        (void)harness->Pass();
    };
    QvBench::FrameCopy frameCopy;
    const QvBench::RatioTimes times =
        QvBench::MeasureRatio(state, "io_outputs_poll_pass_vs_frame_copy", "<=20", pass, frameCopy);
    if (times.subjectNs > 0)
        QvBench::RecordRatio("io_outputs_poll_pass_share_of_period", times.subjectNs / kPeriodNs, "<=0.03",
                             int64_t(state.iterations()));
    global->CloseModalScreen(page.get());
}
BENCHMARK(BM_OutputsPagePollPass)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(200));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
