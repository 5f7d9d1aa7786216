// The GUI kit's hot paths on a 800x480 screen: a full redraw of a busy scene
// (reported beside a copy of one frame), a GUI pass with nothing to do, and
// the drawing of a 1000-character page of text with the glyph cache warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "demo_scene.h"
#include "gui_harness.h"

namespace {

const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<uint32_t> a(800 * 480, 1), b(800 * 480, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size() * 4));
}
BENCHMARK(BM_FrameMemcpy);

// Nanoseconds of one frame copy, measured beside the redraw for the ratio.
double frameCopyNs()
{
    std::vector<uint32_t> a(800 * 480, 1), b(800 * 480, 2);
    constexpr int kRounds = 200;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kRounds;
}

void BM_FullRedrawBusyScene(benchmark::State& state)
{
    GuiTest::Harness h;
    Demo::BuildScene(h.Root());
    h.RunPasses(2); // fonts loaded, glyphs cached, layouts made
    const double copyNs = frameCopyNs();
    double redrawNs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        h.Root().InvalidateAll();
        benchmark::DoNotOptimize(h.Root().Update(h.Screen()));
        redrawNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_frame_copy"] = redrawNs / double(state.iterations()) / copyNs;
}
BENCHMARK(BM_FullRedrawBusyScene)->Unit(benchmark::kMicrosecond);

void BM_IdlePass(benchmark::State& state)
{
    GuiTest::Harness h;
    Demo::BuildScene(h.Root());
    h.RunPasses(2);
    for (auto _ : state) benchmark::DoNotOptimize(h.Pass());
}
BENCHMARK(BM_IdlePass);

void BM_TextPage1000Chars(benchmark::State& state)
{
    Resources::Font font("Body", kSerif, 16);
    Views::Text text;
    text.OnSetFont(&font);
    text.OnSetWrapText(true);
    text.OnSetColor(XColor::Rgb(0x202020));
    text.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
    text.OnSetBounds({10, 10, 790, 470});
    XString page;
    const XString words = u"Quantity delivered at base temperature, gross and net, with the ticket number. ";
    while (page.size() < 1000) page += words;
    page.resize(1000);
    text.OnSetString(page);
    Graphics::Canvas canvas = Graphics::Canvas::Allocate(800, 480);
    text.Draw(canvas, canvas.Area(), {0, 0}, 255); // warms the glyph cache and the layout
    for (auto _ : state) {
        text.Draw(canvas, canvas.Area(), {0, 0}, 255);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_TextPage1000Chars)->Unit(benchmark::kMicrosecond);

} // namespace
