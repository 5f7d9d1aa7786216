// Opening the main menu, beside copying one frame:
//
// BM_OpenMainMenu (main_menu_open_vs_frame_copy): the rig's GUI (the device
// and global objects over the real field layer, gui_rig_records.h) with the
// tank inventory activated, so that the menu shows its six rows, and a plain
// page over the ready screen, so that closing the menu uncovers nothing that
// works at its focus gain. Each iteration of the subject does what the ready
// screen's menu key starts: a new menu is made and loaded over the page (its
// focus gain reads the tank inventory's service for the row count, loads the
// rows and attaches its six observers), the GUI passes run until one draws
// nothing more (the posted observers run and the whole screen is drawn for
// the first time), and the menu is closed again and freed. The baseline
// copies one 800 x 480 frame of 32-bit pixels (1.5 MB) with memcpy.
//
// Ratio reported:
// - main_menu_open_vs_frame_copy: the open, draw and close over the copy.
//   Measured near 2.4 here in the Release build (some 0.09 ms beside a copy
//   of 0.04 ms; near 4.4 in the Debug build, whose renderer loops are
//   optimised too, 15 before they were), one draw an open. The goal
//   (<= 10) keeps the first draw of a whole screen the small multiple of a
//   frame copy that the kit is built for, with room for the board, where
//   drawing slows down more than copying: a copy of some 0.04 ms here is
//   some 0.4 ms on a board ten times slower, so ten of them leave the menu
//   on the screen some 4 ms after the key, well within one 50 ms pass of the
//   main loop. The counter draws_per_open says how many passes drew.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/global/lr_global.h"
#include "gui/screens/menus/menu_screen.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int32_t kTankInventoryService = 11;
constexpr int32_t kRowsWithInventory = 6;
// A pass that finds more to draw after this many is a fault of the menu,
// not a cost to time.
constexpr int kMostPasses = 5;

bool set(uint16_t field, const std::string& text) { return EWSetQVRFieldValue(field, text.c_str()) == 0; }

void BM_OpenMainMenu(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    // The tank inventory activated (0 is Yes): six rows.
    if (!set(QVRF_ServiceIX, std::to_string(kTankInventoryService)) || !set(QVRF_ServiceActivated, "0")) {
        state.SkipWithError("the tank inventory could not be activated");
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
    harness->RunPasses(3);
    bool shown = true;
    int64_t draws = 0;
    QvBench::FrameCopy frameCopy;
    QvBench::MeasureRatio(
        state, "main_menu_open_vs_frame_copy", "<=10",
        [&] {
            XPtr<Screens::MenuScreen> menu = EwNewObject<Screens::MenuScreen>();
            (void)global->LoadNewScreen(global->GetRootScreen(), menu.get());
            int drawn = 0;
            for (int pass = 0; pass < kMostPasses && harness->Pass(); ++pass)
                ++drawn;
            draws += drawn;
            if (drawn == 0 || harness->Root().GetModalGroup() != menu.get()
                || menu->NLR.VerticalList.OnGetNoOfItems() != kRowsWithInventory)
                shown = false;
            global->CloseModalScreen(menu.get());
            menu = nullptr;
            (void)EwReclaimMemory();
        },
        frameCopy);
    if (state.iterations() > 0)
        state.counters["draws_per_open"] = double(draws) / double(state.iterations());
    if (!shown)
        state.SkipWithError("the menu was not drawn on top with its six rows");
}
BENCHMARK(BM_OpenMainMenu)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(100));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
