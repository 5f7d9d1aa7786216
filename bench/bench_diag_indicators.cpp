// The diagnostics indicator pages' hot paths, each beside the plain operation
// it is judged against in the same run:
//
// BM_DiagInputWordChange (diag_input_word_vs_frame_copy): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with the seal closed and the inputs page (57) open over a plain page. Each
// iteration of the subject is one change of the I/O board's input word as the
// board link leaves it in the records (between 0x55555555 and 0xAAAAAAAA, so
// that all 32 squares change colour), the device's poll pass that stores the
// word and tells the page, the page's repaint of its 32 squares and the GUI
// passes until one draws nothing more. The baseline copies one frame (800 x
// 480 x 4 bytes).
//
// BM_DiagPagingStep (diag_paging_step_vs_full_redraw): the same GUI with the
// outputs page (58) open. Each iteration of the subject is one paging step,
// Right to the board error page (59) or Left back to the outputs page: the
// key handed to the GUI, the neighbour made, loaded and first drawn, this
// page closed, until a pass draws nothing more. The baseline redraws the
// whole screen once.
//
// Ratios reported (Debug build, this machine under a load of 8 to 16, seven
// runs):
// - diag_input_word_vs_frame_copy: measured 7.6 to 12.0 (a change some 0.49
//   to 0.88 ms beside a copy of some 53 to 77 us), one draw a change (the
//   counter draws_per_change). The goal (<= 25) is about twice the worst seen;
//   a full redraw costs some 11 frame copies here, so a change that redrew
//   the whole page instead of its squares would come near it.
// - diag_paging_step_vs_full_redraw: measured 2.0 to 2.5 (a step some 1.4 to
//   2.1 ms beside a redraw of some 0.69 to 0.86 ms). The goal (<= 5) leaves
//   room for the new page's focus reads and one full draw, but not for a
//   second full draw and more.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/diagnostics/indicator_pages.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

namespace No = Application::ScreenNo;

// A pass that finds more to draw after this many is a fault of the page,
// not a cost to time.
constexpr int kMostPasses = 5;
constexpr size_t kFrameBytes = size_t(800) * 480 * 4;

void set_input_word(uint32_t word)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.digitalIn = word;
}

// The rig booted with the seal closed, a plain page over the ready screen
// and the page `number` over it.
Core::Group* start(guitest::BootedRigGui& rig, benchmark::State& state, int16_t number)
{
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return nullptr;
    }
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    rig.harness->RunPasses(3);
    XPtr<Core::Group> screen = Application::ScreenTable::New(number);
    if (!screen || !global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
        state.SkipWithError("the page could not be opened");
        return nullptr;
    }
    rig.harness->RunPasses(6);
    if (rig.harness->Root().GetModalGroup() != screen.get()) {
        state.SkipWithError("the page is not on top");
        return nullptr;
    }
    return screen.get();
}

void BM_DiagInputWordChange(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    auto* page = EwCastObject<Screens::DiagScreen2>(start(rig, state, No::DiagScreen2));
    if (!page)
        return;
    std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
    uint32_t word = 0x55555555;
    bool followed = true;
    int64_t draws = 0, changes = 0;
    QvBench::MeasureRatio(
        state, "diag_input_word_vs_frame_copy", "<=25",
        [&] {
            word = ~word;
            set_input_word(word);
            rig.device->onFieldUpdateTimer(nullptr);
            draws += rig.DrawUntilStill(kMostPasses);
            ++changes;
            // Bit 0 set: the first square yellow.
            const bool lit = page->Panel.Cell(0).square.OnGetColor().Blue == 0;
            if (lit != ((word & 1) != 0) || rig.device->IOInputStatusBits != word)
                followed = false;
        },
        [&] {
            std::memcpy(to.data(), from.data(), kFrameBytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    if (changes > 0)
        state.counters["draws_per_change"] = double(draws) / double(changes);
    if (!followed)
        state.SkipWithError("a change of the input word was not shown");
    set_input_word(0);
}
BENCHMARK(BM_DiagInputWordChange)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(200));

void BM_DiagPagingStep(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!start(rig, state, No::DiagScreen3))
        return;
    GuiTest::Harness* harness = rig.harness.get();
    bool paged = true;
    int64_t steps = 0;
    QvBench::MeasureRatio(
        state, "diag_paging_step_vs_full_redraw", "<=5",
        [&] {
            const bool right = EwCastObject<Screens::DiagScreen3>(harness->Root().GetModalGroup()) != nullptr;
            const int32_t code = right ? CoreKeyCodeRight : CoreKeyCodeLeft;
            // A pass reads one key: the press, then the release that pages.
            harness->Key(code, true);
            (void)harness->Pass();
            harness->Key(code, false);
            (void)rig.DrawUntilStill(kMostPasses);
            ++steps;
            Core::Group* top = harness->Root().GetModalGroup();
            if (right ? !EwCastObject<Screens::DiagScreen4>(top) : !EwCastObject<Screens::DiagScreen3>(top))
                paged = false;
        },
        [&] {
            harness->Root().InvalidateAll();
            (void)harness->Pass();
        });
    if (!paged)
        state.SkipWithError("a step did not open the neighbouring page");
}
BENCHMARK(BM_DiagPagingStep)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(60));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
