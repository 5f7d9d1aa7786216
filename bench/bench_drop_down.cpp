// The product list on the rig's GUI (gui_rig_records.h):
//
// BM_OpenProductList (open_16_products_vs_frame_copy): the product-list
// editor opened for the product in use with 16 calibrated products, to its
// first drawing: its wide page reads each product's name and type (32
// product-field reads, each making the product current first), makes the
// default product current again, and the screen is drawn. Beside it, in the
// same iterations, a copy of one 800x480 RGBA8888 frame, the least a first
// drawing costs. Goal: at most 60 times that (about 6 on a PC): the editor
// must stand on the screen within a pass or two of the 50 ms loop on the
// board.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_ratio.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_medium_list_screen.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kProductPicker = 32772;
constexpr int32_t kProducts = 16;

struct ProductListOnRig : guitest::BootedRigGui {
    // Every product calibrated, as the global object lists them.
    void CalibrateAll()
    {
        device->KFactorArray = {};
        for (int32_t p = 0; p < kProducts; ++p)
            device->KFactorArray[size_t(p)] = uint8_t(p);
        device->NumKFactorProducts = kProducts;
        device->EWF_PsuedoProdNum.ActiveListSize = kProducts;
        device->QVRF_TankProduct_EW.ActiveListSize = kProducts;
    }
};

void BM_OpenProductList(benchmark::State& state)
{
    ProductListOnRig rig;
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    const size_t bytes = size_t(800) * 480 * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    double openNs = 0, copyNs = 0;
    int failures = 0;
    bool copyFirst = false;
    for (auto _ : state) {
        const auto copy = [&] {
            const auto start = Clock::now();
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            copyNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        };
        if (copyFirst)
            copy();
        // The editor is made as the edit dialog makes it; it reads the
        // calibrated products from the board when it is made, which the rig
        // has not got: they are set before it is bound.
        XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::FieldMediumListScreen);
        auto* editor = EwCastObject<Widgets::FieldMediumListScreen>(screen);
        if (!editor) {
            state.SkipWithError("no product list editor in the screen table");
            return;
        }
        rig.CalibrateAll();
        const auto start = Clock::now();
        editor->OnSetQVRField(rig.global->GetQVRField(kProductPicker));
        (void)rig.global->LoadNewScreen(rig.global->GetRootScreen(), screen.get());
        bool drew = false;
        for (int pass = 0; pass < 3 && !drew; ++pass)
            drew = rig.harness->Pass();
        openNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        failures += drew && editor->DDTestPage.NumItems == kProducts ? 0 : 1;
        if (!copyFirst)
            copy();
        copyFirst = !copyFirst;

        state.PauseTiming();
        (void)rig.global->PopAllModalDialogs();
        rig.harness->RunPasses(8);
        state.ResumeTiming();
    }
    if (failures != 0) {
        state.SkipWithError("the product list did not stand on the screen with its 16 rows");
        return;
    }
    const double calls = double(state.iterations());
    state.counters["open_ms"] = openNs / calls / 1e6;
    state.counters["copy_us"] = copyNs / calls / 1e3;
    QvBench::RecordRatio("open_16_products_vs_frame_copy", openNs / copyNs, "<=60", state.iterations());
}
BENCHMARK(BM_OpenProductList)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(20));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
