// The GUI kit's hot paths on a 800x480 screen: a full redraw of a busy scene
// presented on a frame-buffer file (timed beside a copy of one frame in the
// same loop), a GUI pass with nothing to do, and the drawing of a
// 1000-character page of text with the glyph cache warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "gui/kit/demo/demo_scene.h"
#include "gui/kit/harness/gui_harness.h"
#include "platform/font_location.h"
#include "platform/root_prefix.h"

namespace {

const std::string kSerif = font_path("DejaVuSerif.ttf");

void BM_GuiFrameMemcpy(benchmark::State& state)
{
    std::vector<uint32_t> a(800 * 480, 1), b(800 * 480, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size() * 4));
}
BENCHMARK(BM_GuiFrameMemcpy);

// A sandbox root with a frame-buffer file at /dev/fb0, the display a program
// in a sandbox presents to; removed again when the benchmark ends.
class SandboxFrameBuffer {
public:
    SandboxFrameBuffer()
    {
        char dir[] = "/tmp/qv-bench-fb.XXXXXX";
        if (!mkdtemp(dir))
            return;
        root_ = dir;
        std::filesystem::create_directories(root_ + "/dev");
        std::filesystem::resize_file(createFile(root_ + "/dev/fb0"), 800 * 480 * 4);
        const char* old = std::getenv("QV_ROOT");
        oldRoot_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("QV_ROOT", root_.c_str(), 1);
        qv_root_reload();
        std::string error;
        display_ = Graphics::FrameBufferDisplay::Open("/dev/fb0", &error);
        if (!display_)
            error_ = error;
    }
    ~SandboxFrameBuffer()
    {
        display_.reset();
        if (oldRoot_)
            setenv("QV_ROOT", oldRoot_->c_str(), 1);
        else
            unsetenv("QV_ROOT");
        qv_root_reload();
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }
    Graphics::FrameBufferDisplay* Display() { return display_.get(); }
    const std::string& Error() const { return error_; }

private:
    static std::string createFile(const std::string& path)
    {
        std::ofstream(path).flush();
        return path;
    }
    std::string root_;
    std::optional<std::string> oldRoot_;
    std::unique_ptr<Graphics::FrameBufferDisplay> display_;
    std::string error_ = "cannot make a sandbox root";
};

// A full redraw of the demo scene and its presentation on the frame buffer,
// as the program's GUI pass does them, beside a copy of one frame.
void BM_GuiFullRedrawBusyScene(benchmark::State& state)
{
    GuiTest::Harness h;
    Demo::BuildScene(h.Root());
    h.RunPasses(2);  // fonts loaded, glyphs cached, layouts made
    SandboxFrameBuffer fb;
    Graphics::Display* display = fb.Display();
    if (!display) {
        state.SkipWithError(fb.Error().c_str());
        return;
    }
    std::vector<uint32_t> a(800 * 480, 1), b(800 * 480, 2);
    QvBench::MeasureRatio(
        state, "gui_full_redraw_vs_frame_copy", "<=5",
        [&] {
            h.Root().InvalidateAll();
            display->Present(h.Root().Update(display->BackBuffer()));
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(b.data(), a.data(), a.size() * 4);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_GuiFullRedrawBusyScene)->Unit(benchmark::kMicrosecond);

void BM_GuiIdlePass(benchmark::State& state)
{
    GuiTest::Harness h;
    Demo::BuildScene(h.Root());
    h.RunPasses(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(h.Pass());
}
BENCHMARK(BM_GuiIdlePass);

void BM_GuiTextPage1000Chars(benchmark::State& state)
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
    while (page.size() < 1000)
        page += words;
    page.resize(1000);
    text.OnSetString(page);
    Graphics::Canvas canvas = Graphics::Canvas::Allocate(800, 480);
    text.Draw(canvas, canvas.Area(), {0, 0}, 255);  // warms the glyph cache and the layout
    for (auto _ : state) {
        text.Draw(canvas, canvas.Area(), {0, 0}, 255);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_GuiTextPage1000Chars)->Unit(benchmark::kMicrosecond);

}  // namespace
