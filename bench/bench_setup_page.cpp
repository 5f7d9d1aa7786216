// A set-up page's poll pass, as a share of the 30 ms period of the set-up
// pages' polling:
//
// BM_SetupPagePollPass: a page of the page engine with 16 rows, every row a
// field that the page makes live, on top of the rig's GUI. Each pass runs
// the device object's poll (the 16 live fields read, the changed ones told)
// and one GUI pass. Beside it, in the same loop, one copy of a whole frame.
//
// Ratios reported:
// - setup_page_poll_pass_share_of_period: the page's pass over 30 ms. The
//   goal (<= 0.03 here, 0.9 ms) leaves the pass, on a board some ten times
//   slower than this machine, within a third of the period, so that keys
//   and the rest of the 50 ms main loop keep their pace.
// - setup_page_pass_vs_frame_copy: the page's pass over one copy of an
//   800 x 480 frame (<= 200): a pass that finds nothing changed reads its
//   sixteen fields and redraws nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/setup_page.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr double kPeriodNs = 30e6;
const XStringConstant kHeading{{u"Bench page"}};

const Frame::Pages::Definition& BenchDefinition()
{
    using namespace Frame::Pages;
    static const Definition d = [] {
        Definition def;
        def.heading = &kHeading;
        def.rows = {LRRow(QVRF_GrossShift),     LRRow(QVRF_NetShift),     LRRow(QVRF_ShiftDeliveries),
                    LRRow(QVRF_GrossTotalizer), LRRow(QVRF_NetTotalizer), LRRow(QVRF_SaleNumber),
                    LRRow(QVRF_TicketNumber),   LRRow(QVRF_MeterID),      LRRow(QVRF_VolumeUOM, ValueFrom::OptionText),
                    LRRow(QVRF_DecimalDigits),  LRRow(QVRF_CalibEvent),   LRRow(QVRF_ConfigEvent),
                    LRRow(QVRF_CalibNumber),    LRRow(QVRF_kFactor),      NLRRow(QVRF_UnitID),
                    NLRRow(QVRF_NoFlowTimer)};
        return def;
    }();
    return d;
}

class BenchPage : public Frame::Pages::Page {
public:
    BenchPage()
        : Page(BenchDefinition())
    { }
};

void BM_SetupPagePollPass(benchmark::State& state)
{
    guitest::RigRecords records;
    {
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
    harness->RunPasses(3);
    XPtr<BenchPage> page = EwNewObject<BenchPage>();
    auto pass = [&] {
        device->onFieldUpdateTimer(nullptr);
        harness->RunPasses(1);
    };
    (void)global->LoadNewScreen(global->GetRootScreen(), page.get());
    harness->RunPasses(4);
    // The baseline: one copy of a whole 800 x 480 frame.
    std::vector<uint32_t> from(800 * 480, 0x00808080u), to(800 * 480);
    const QvBench::RatioTimes times = QvBench::MeasureRatio(state, "setup_page_pass_vs_frame_copy", "<=200", pass, [&] {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
    });
    if (times.subjectNs > 0)
        QvBench::RecordRatio("setup_page_poll_pass_share_of_period", times.subjectNs / kPeriodNs, "<=0.03",
                             int64_t(state.iterations()));
    if (page->LR.VerticalList.OnGetNoOfItems() != 16)
        state.SkipWithError("the page did not take its 16 rows");
}
BENCHMARK(BM_SetupPagePollPass)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
