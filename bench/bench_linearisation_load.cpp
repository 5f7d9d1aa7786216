// The linearisation page's load, beside 32 plain field reads:
//
// BM_LinearisationLoad (linearisation_load_vs_32_reads): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with the linearisation page (calibration page 4, 42) on top and every
// point of its table set. Each iteration of the subject loads the page's
// whole list again, as a language change does: all 16 rows are invalidated
// and one GUI pass, the clock standing, loads them. The eight table rows
// read the 16 points, each point's flow rate and error through the global
// object's point read, which selects the point (a write of the point index,
// 51) and then reads the field: 32 index writes and 32 reads. The other rows
// are filled from their field objects, and the list is drawn again (the
// counter draws_per_load says how often a load drew). The baseline reads 32
// of the page's fields through the global object, as the poller does.
//
// Ratio reported:
// - linearisation_load_vs_32_reads: the load over the 32 reads. Measured
//   near 35-43 here in the Release build (some 0.27 ms beside some 7 us,
//   on a machine busy with other builds; near 30 in the Debug build), one
//   draw a load. The goal (<= 80, some 0.55 ms here) keeps the load, on a
//   board some ten times slower than this machine, within a ninth of one
//   50 ms pass of the main loop; a load that read the points many times
//   over, or drew more than once, would show here first.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/screens/calibration/calibration_screens.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int32_t kRows = 16;
constexpr int32_t kPoints = 16;
// The table row of points 4 and 12.
constexpr int32_t kPointRow = 11;
// 32 of the page's fields and their neighbours, read as the poller reads
// them.
constexpr int32_t kFields[] = {
    QVRF_BoardName,
    QVRF_ProductNumber,
    QVRF_ProductType,
    QVRF_LinearizationMode,
    QVRF_LinearProverQty,
    QVRF_MaxDeltaLinearError,
    QVRF_LinearPoint,
    QVRF_LinearizationFlowRate,
    QVRF_LinearizationError,
    QVRF_VolumeUOM,
    QVRF_FlowRateBase,
    QVRF_kFactor,
    QVRF_GrossCalibQty,
    QVRF_CompensationType,
    QVRF_CompensationParam,
    QVRF_BaseTemperature,
    QVRF_Temperature,
    QVRF_TemperatureUOM,
    QVRF_NetQty,
    QVRF_GrossQty,
    QVRF_NetTotalizer,
    QVRF_GrossTotalizer,
    QVRF_ProductCode,
    QVRF_ProductName,
    QVRF_S1Close,
    QVRF_PulseOutputFrequency,
    QVRF_PulseOutputEdge,
    QVRF_Aux1Out,
    QVRF_Aux2Out,
    QVRF_SecondaryUOM,
    QVRF_SecondaryUnitMultiplier,
    QVRF_AuxQty,
};
static_assert(sizeof kFields / sizeof kFields[0] == 32);

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

Widgets::LRListItem* row_view(Screens::CalibrationScreen3& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(page.LR.VerticalList.GetViewForItem(item));
}

// The page's list loaded again in one pass: a point's flow rate wiped
// beforehand is back.
bool reloads(GuiTest::Harness& harness, Screens::CalibrationScreen3& page)
{
    Widgets::LRListItem* row = row_view(page, kPointRow);
    if (!row || row->FieldNum != QVRF_LinearizationFlowRate)
        return false;
    const XString rate = row->LeftHeader;
    row->OnSetLeftHeader(XString());
    page.LR.VerticalList.InvalidateItems(0, kRows - 1);
    (void)harness.Pass();
    row = row_view(page, kPointRow);
    return row && !rate.empty() && row->LeftHeader == rate;
}

void BM_LinearisationLoad(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    {
        // The seal open, as the points are set; the ready screen's menu is
        // not shown (the rig's GUI starts after).
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= 0x80000000u;
    }
    for (int32_t p = 0; p < kPoints; ++p)
        if (!set(QVRF_LinearPoint, std::to_string(p)) || !set(QVRF_LinearizationFlowRate, std::to_string(100 + 50 * p))
            || !set(QVRF_LinearizationError, p % 2 ? "0.125" : "-0.250")) {
            state.SkipWithError("the points could not be set");
            return;
        }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    harness->RunPasses(3);
    XPtr<Screens::CalibrationScreen3> page = EwNewObject<Screens::CalibrationScreen3>();
    (void)global->LoadNewScreen(global->GetRootScreen(), page.get());
    harness->RunPasses(6);
    if (harness->Root().GetModalGroup() != page.get() || !reloads(*harness, *page)) {
        state.SkipWithError("the linearisation page did not load its rows again in one pass");
        return;
    }
    int64_t draws = 0;
    QvBench::MeasureRatio(
        state, "linearisation_load_vs_32_reads", "<=80",
        [&] {
            page->LR.VerticalList.InvalidateItems(0, kRows - 1);
            if (harness->Pass())
                ++draws;
        },
        [&] {
            for (int32_t field : kFields) {
                XPtr<QVRFields::QVRReturnInfo> read = global->GetQVRFieldValue(field);
                benchmark::DoNotOptimize(read.get());
            }
        });
    if (state.iterations() > 0)
        state.counters["draws_per_load"] = double(draws) / double(state.iterations());
    if (!reloads(*harness, *page))
        state.SkipWithError("the linearisation page no longer loads its rows again in one pass");
    global->CloseModalScreen(page.get());
    page = nullptr;
    (void)EwReclaimMemory();
}
BENCHMARK(BM_LinearisationLoad)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(300));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
