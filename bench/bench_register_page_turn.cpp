// Turning a register page, beside copying one frame:
//
// BM_RegisterPageTurn (register_page_turn_vs_frame_copy): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with the seal closed and the delivery prompts named, and register page 1
// open over a plain page, so that no screen below works at a focus gain.
// Each iteration of the subject is what Right does on a page: its press and
// release are handed to the GUI, the release makes the next page of the ring
// and loads it (its parts and views are built, its focus gain activates its
// rows' fields and attaches its six observers) and closes the page it
// leaves, and the GUI passes run until one draws nothing more (the 16 rows
// are filled, the posted observers run and the whole screen is drawn for the
// first time). The turns go round the ring of five pages, so the figure is
// their mean: page 5 reads its ten prompt names through the prompt index as
// its rows are filled, the other pages read nothing. The baseline copies one
// 800 x 480 frame of 32-bit pixels (1.5 MB) with memcpy.
//
// Ratio reported:
// - register_page_turn_vs_frame_copy: the turn and its draws over the copy.
//   Measured near 19 here in the Release build (some 0.72 ms beside a copy
//   of 0.04 ms), two draws a turn (the first draw of the page, then the one
//   after its posted status observers). A turn is the heaviest first draw
//   of the setup tree: it builds a whole page of some 500 views (16 rows of
//   some 30 views each, the title bar, the soft keys) and frees the page it
//   leaves; about a third of it is the kit's class casts in its view-state
//   walks and a sixth the rows' gradients. The goal (<= 30) keeps a turn
//   within a few first draws of a menu (near 2.4) with room for a busy
//   machine: on a board ten times slower a copy of some 0.04 ms here is
//   some 0.4 ms, so thirty of them show the next page some 12 ms after the
//   key, well inside one 50 ms pass of the main loop. The counter
//   draws_per_turn says how many passes drew.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/global/lr_global.h"
#include "gui/screens/menus/register_pages.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int kRows = 16;
// A pass that finds more to draw after this many is a fault of the page,
// not a cost to time.
constexpr int kMostPasses = 5;

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

// The start and end prompts named, as a register in use has them.
bool name_prompts()
{
    bool ok = true;
    for (int k = 0; k < 6; ++k)
        ok = ok && set(QVRF_DeliveryPromptIX, std::to_string(k))
            && set(QVRF_DeliveryPromptName, "Start prompt " + std::to_string(k + 1));
    for (int k = 0; k < 4; ++k)
        ok = ok && set(QVRF_DeliveryPromptIX, std::to_string(k))
            && set(QVRF_EndDeliveryPromptName, "End prompt " + std::to_string(k + 1));
    return ok && set(QVRF_DeliveryPromptIX, "0");
}

void BM_RegisterPageTurn(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!name_prompts()) {
        state.SkipWithError("the prompts could not be named");
        return;
    }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    GuiTest::Harness* harness = rig.harness.get();
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    XPtr<Screens::RegisterScreen0> first = EwNewObject<Screens::RegisterScreen0>();
    (void)global->LoadNewScreen(global->GetRootScreen(), first.get());
    first = nullptr;
    harness->RunPasses(3);
    auto top_page = [&] { return EwCastObject<Frame::Pages::Page>(harness->Root().GetModalGroup()); };
    Frame::Pages::Page* page = top_page();
    if (!page) {
        state.SkipWithError("register page 1 did not open");
        return;
    }
    bool turned = true;
    int64_t draws = 0;
    QvBench::FrameCopy frameCopy;
    QvBench::MeasureRatio(
        state, "register_page_turn_vs_frame_copy", "<=30",
        [&] {
            const int16_t from = page->Def().number;
            harness->Key(CoreKeyCodeRight, true);
            (void)harness->Pass();
            harness->Key(CoreKeyCodeRight, false);
            int drawn = 0;
            for (int pass = 0; pass < kMostPasses && harness->Pass(); ++pass)
                ++drawn;
            draws += drawn;
            page = top_page();
            const int16_t next = int16_t(from == 91 ? 87 : from + 1);
            if (drawn == 0 || !page || page->Def().number != next || page->LR.VerticalList.CountViews() != kRows)
                turned = false;
            (void)EwReclaimMemory();
        },
        frameCopy);
    if (state.iterations() > 0)
        state.counters["draws_per_turn"] = double(draws) / double(state.iterations());
    if (!turned)
        state.SkipWithError("a turn did not draw the next page of the ring with its 16 rows");
}
BENCHMARK(BM_RegisterPageTurn)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(100));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
