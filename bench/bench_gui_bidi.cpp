// Right-to-left text in the GUI kit: a 1000-character Hebrew page (words,
// numbers and units, as a Hebrew screen shows them) laid out and drawn
// beside an English page of the same length, and drawn alone with its
// layout kept, beside the English page drawn the same way.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_ratio.h"
#include "gui/kit/harness/gui_harness.h"
#include "platform/font_location.h"

namespace {

const std::string kSans = font_path("DejaVuSans.ttf");

XString pageOf(const XString& words)
{
    XString page;
    while (page.size() < 1000)
        page += words;
    page.resize(1000);
    return page;
}

// A wrapped page of text over the screen, drawn into a canvas of its size.
// Two pages that differ in their last character make a new layout each time
// they take turns.
class Page {
public:
    explicit Page(const XString& words)
    {
        text_.OnSetFont(&font_);
        text_.OnSetWrapText(true);
        text_.OnSetColor(XColor::Rgb(0x202020));
        text_.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
        text_.OnSetBounds({10, 10, 790, 470});
        pages_[0] = pageOf(words);
        pages_[1] = pages_[0];
        pages_[1].back() = u'.';
        text_.OnSetString(pages_[0]);
        draw();  // warms the glyph cache and the layout
    }
    void layOutAndDraw()
    {
        turn_ ^= 1;
        text_.OnSetString(pages_[turn_]);
        draw();
    }
    void draw()
    {
        text_.Draw(canvas_, canvas_.Area(), {0, 0}, 255);
        benchmark::ClobberMemory();
    }
    int32_t Rows() { return text_.GetNoOfRows(); }

private:
    Resources::Font font_{"Body", kSans, 16};
    Views::Text text_;
    Graphics::Canvas canvas_ = Graphics::Canvas::Allocate(800, 480);
    XString pages_[2];
    int turn_ = 0;
};

const XString kEnglish = u"Quantity delivered at base temperature, gross and net 1234.5 L, with the ticket number. ";
const XString kHebrew = u"כמות שנמסרה בטמפרטורת בסיס, ברוטו ונטו 1234.5 L, עם מספר הכרטיס (12:30). ";

void BM_GuiTextPageHebrewVsEnglish(benchmark::State& state)
{
    Page hebrew(kHebrew), english(kEnglish);
    if (hebrew.Rows() < 5 || english.Rows() < 5) {
        state.SkipWithError("the pages do not wrap");
        return;
    }
    QvBench::MeasureRatio(
        state, "gui_text_page_hebrew_vs_english", "<=3", [&] { hebrew.layOutAndDraw(); },
        [&] { english.layOutAndDraw(); });
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_GuiTextPageHebrewVsEnglish)->Unit(benchmark::kMicrosecond);

void BM_GuiTextDrawHebrewVsEnglish(benchmark::State& state)
{
    Page hebrew(kHebrew), english(kEnglish);
    QvBench::MeasureRatio(
        state, "gui_text_draw_hebrew_vs_english", "<=1.3", [&] { hebrew.draw(); }, [&] { english.draw(); });
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_GuiTextDrawHebrewVsEnglish)->Unit(benchmark::kMicrosecond);

}  // namespace
