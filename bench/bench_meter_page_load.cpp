// Meter page 3's full load, beside ten plain field reads:
//
// BM_MeterPageLoad (meter_page_load_vs_ten_reads): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with a two-stage valve (valve logic type 2), so that page 3 shows all its
// rows, and page 3 on top. Each iteration of the subject loads the page's
// whole list again, as a language change does (a focus gain loads rows
// 10-15): all 16 rows are invalidated and one GUI pass, the clock standing,
// loads them (the legally relevant rows filled and rendered, the board's
// name by the other part, and for each of the ten rows outside 0, 2, 4, 5, 7
// and 8 one read of the valve logic type from the register into its field
// object) and draws the list again (the labels are set anew, so the pass
// always draws: the counter draws_per_load says so). The baseline reads ten
// of the page's fields through the global object, as the poller does: as
// many reads as the load makes of the type.
//
// Ratio reported:
// - meter_page_load_vs_ten_reads: the load over the ten reads. Measured near
//   80 here in the Release build (some 0.19 ms beside 2.4 us, on a machine
//   busy with other builds), one draw a load. So the ten reads of the type
//   are about a hundredth of the load; the rows' own work and the redraw of
//   the list are the rest. The goal (<= 200, some 0.5 ms here) keeps a
//   load, on a board some ten times slower than this machine, within a
//   tenth of one 50 ms pass of the main loop; a load that read the type or
//   the fields many times per row, or drew more than once, would show here
//   first.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/screens/menus/meter_pages.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int32_t kRows = 16;
// A row the load fills only with a two-stage valve (the start flow volume).
constexpr int32_t kValveRow = 11;
// The page's time-outs, which have no register name.
constexpr int32_t kLowFlowTimer = 273;
constexpr int32_t kHighFlowTimer = 274;
// Ten of the page's fields, read as the poller reads them.
constexpr int32_t kTenFields[] = {
    QVRF_ValveLogicType,
    QVRF_MinimumMeterFlowRate,
    QVRF_MaximumMeterFlowRate,
    kLowFlowTimer,
    kHighFlowTimer,
    QVRF_StartFlowRate,
    QVRF_StartFlowVolume,
    QVRF_StartFlowRateDeadBand,
    QVRF_DeliveryFlowRate,
    QVRF_DeliveryFlowRateDeadBand,
};

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

Widgets::LRListItem* row_view(Screens::MeterScreen2& page, int32_t item)
{
    return EwCastObject<Widgets::LRListItem>(page.LR.VerticalList.GetViewForItem(item));
}

// The page's list loaded again in one pass: a label wiped beforehand is
// back.
bool reloads(GuiTest::Harness& harness, Screens::MeterScreen2& page)
{
    Widgets::LRListItem* row = row_view(page, kValveRow);
    if (!row || row->FieldNum != QVRF_StartFlowVolume)
        return false;
    const XString label = row->Label;
    row->OnSetLabel(XString());
    page.LR.VerticalList.InvalidateItems(0, kRows - 1);
    (void)harness.Pass();
    row = row_view(page, kValveRow);
    return row && !label.empty() && row->Label == label;
}

void BM_MeterPageLoad(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!set(QVRF_ValveLogicType, "2")) {
        state.SkipWithError("the valve logic type could not be set");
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
    XPtr<Screens::MeterScreen2> page = EwNewObject<Screens::MeterScreen2>();
    (void)global->LoadNewScreen(global->GetRootScreen(), page.get());
    harness->RunPasses(6);
    if (harness->Root().GetModalGroup() != page.get() || !reloads(*harness, *page)) {
        state.SkipWithError("page 3 did not load its rows again in one pass");
        return;
    }
    int64_t draws = 0;
    QvBench::MeasureRatio(
        state, "meter_page_load_vs_ten_reads", "<=200",
        [&] {
            page->LR.VerticalList.InvalidateItems(0, kRows - 1);
            if (harness->Pass())
                ++draws;
        },
        [&] {
            for (int32_t field : kTenFields) {
                XPtr<QVRFields::QVRReturnInfo> read = global->GetQVRFieldValue(field);
                benchmark::DoNotOptimize(read.get());
            }
        });
    if (state.iterations() > 0)
        state.counters["draws_per_load"] = double(draws) / double(state.iterations());
    if (!reloads(*harness, *page))
        state.SkipWithError("page 3 no longer loads its rows again in one pass");
    global->CloseModalScreen(page.get());
    page = nullptr;
    (void)EwReclaimMemory();
}
BENCHMARK(BM_MeterPageLoad)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(300));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
