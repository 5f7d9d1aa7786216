// The kit's Chinese glyphs: a page of 300 distinct hanzi at the screens'
// large text size (27 px) drawn the first time, with the font's glyph cache
// cold (each glyph rendered by FreeType from the shared Chinese face), beside
// the same page drawn again warm; and the bytes the glyph caches hold once
// 300 hanzi have been drawn at four of the screens' sizes, since the board
// has little memory.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "gui/kit/harness/gui_harness.h"
#include "platform/font_location.h"

namespace {

const std::string kSans = font_path("DejaVuSans.ttf");
constexpr int32_t kLargeSize = 27;
constexpr size_t kHanzi = 300;
constexpr size_t kPerRow = 25;

// 300 distinct hanzi the Chinese face has, from the start of the ideograph
// block, in rows of 25 (the rows fit the screen's width at 27 px).
XString hanziPage(Resources::Font& font)
{
    XString page;
    size_t count = 0;
    for (char16_t c = 0x4E00; c < 0x9FFF && count < kHanzi; ++c) {
        if (!font.HasGlyph(c))
            continue;
        if (count > 0 && count % kPerRow == 0)
            page += u'\n';
        page += c;
        ++count;
    }
    return page;
}

// A text view of the page in the font, as a screen shows it.
std::unique_ptr<Views::Text> pageView(Resources::Font& font, const XString& page)
{
    auto text = std::make_unique<Views::Text>();
    text->OnSetFont(&font);
    text->OnSetColor(XColor::Rgb(0x202020));
    text->OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
    text->OnSetBounds({10, 10, 790, 470});
    text->OnSetString(page);
    return text;
}

void BM_GuiCjkPageFirstDrawVsWarm(benchmark::State& state)
{
    Graphics::Canvas canvas = Graphics::Canvas::Allocate(800, 480);
    Resources::Font warmFont("Warm", kSans, kLargeSize);
    const XString page = hanziPage(warmFont);  // opens the shared Chinese face once, as the first screen does
    auto warm = pageView(warmFont, page);
    warm->Draw(canvas, canvas.Area(), {0, 0}, 255);

    // A cold font per first draw, its own face already open as a screen's
    // font is by then: the first draw renders and caches the 300 glyphs.
    const int64_t iterations = state.max_iterations;
    std::vector<std::unique_ptr<Resources::Font>> coldFonts;
    for (int64_t i = 0; i < iterations; ++i) {
        coldFonts.push_back(std::make_unique<Resources::Font>("Cold", kSans, kLargeSize));
        (void)coldFonts.back()->IsLoaded();
    }
    size_t next = 0;
    size_t coldBytes = 0;
    QvBench::MeasureRatio(
        state, "gui_cjk_page_first_draw_vs_warm", "<=100",
        [&] {
            Resources::Font& font = *coldFonts[next++ % coldFonts.size()];
            auto cold = pageView(font, page);
            cold->Draw(canvas, canvas.Area(), {0, 0}, 255);
            coldBytes = font.CachedGlyphBytes();
            benchmark::ClobberMemory();
        },
        [&] {
            warm->Draw(canvas, canvas.Area(), {0, 0}, 255);
            benchmark::ClobberMemory();
        });
    state.counters["glyph_bytes_27px"] = double(coldBytes);
}
BENCHMARK(BM_GuiCjkPageFirstDrawVsWarm)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

// The glyph caches' bytes once the 300 hanzi have been drawn at four of the
// screens' text sizes, one font each: what a Chinese page costs in memory.
void BM_GuiCjkGlyphBytesFourSizes(benchmark::State& state)
{
    const int32_t sizes[] = {18, 20, 22, kLargeSize};
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (int32_t size : sizes) {
            Resources::Font font("Size", kSans, size);
            const XString page = hanziPage(font);
            for (char16_t c : page)
                if (c != u'\n')
                    (void)font.GetGlyph(c);
            total += font.CachedGlyphBytes();
            state.counters["bytes_" + std::to_string(size) + "px"] = double(font.CachedGlyphBytes());
        }
    }
    state.counters["bytes_4_sizes"] = double(total);
    state.counters["bytes_per_hanzi_4_sizes"] = double(total) / double(kHanzi);
}
BENCHMARK(BM_GuiCjkGlyphBytesFourSizes)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(3));

}  // namespace
