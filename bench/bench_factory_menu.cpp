// The factory test menu's redraw: the whole menu of a normal boot (title,
// sixteen items with their results, one highlighted, the prompt) drawn on the
// text console, timed beside a copy of one frame in the same loop. The menu
// redraws once a second in the automatic sequence and after every key, and
// nothing else runs meanwhile: a redraw of a few frame copies is no burden.
#include "bench/bench_ratio.h"
#include "factory/test_menu.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/text_console.h"

#include <array>
#include <vector>

namespace {

void BM_FactoryMenuRedraw(benchmark::State& state)
{
    // The console draws into memory here, as it does into the mapped frame
    // buffer on the board.
    std::vector<uint32_t> pixels(size_t(800) * 480, 0);
    nlr_display_memory = {pixels.data(), nlr_color_lookup_table};
    setup_default_palette_buffer(&nlr_display_memory);
    nlr_display_layer = {&nlr_display_memory, 0, 0, 7, 0, 0, 0};

    const auto items = factory::test_menu_items(false);
    std::array<uint8_t, factory::kTestMenuResults> results{};
    for (size_t i = 0; i < results.size(); ++i)
        results[i] = static_cast<uint8_t>(i % 3);
    unsigned current = 0;
    QvBench::FrameCopy frameCopy;
    QvBench::MeasureRatio(
        state, "factory_menu_redraw_vs_frame_copy", "<=12",
        [&] {
            factory::draw_test_menu(items, results.data(), current, true);
            current = (current + 1) % items.size();
            benchmark::DoNotOptimize(pixels.data());
        },
        frameCopy);
    nlr_display_layer.display_memory_ptr = nullptr;
}
BENCHMARK(BM_FactoryMenuRedraw)->MinTime(QvBench::MinTime(1.0));

}  // namespace
