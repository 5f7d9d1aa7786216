// The GUI pass of the register as the main loop runs it, each beside the
// poll period it must fit in, in a sandbox root whose frame-buffer file is
// the display:
//
// BM_IdlePass (gui_idle_pass_vs_30ms_poll): a pass with nothing to do (no
// key, no mailbox report, no timer due, no signal) on the GUI's root with
// the ready screen, beside the device object's 30 ms poll period. It is the
// pass the main loop runs between two polls; the 1 ms sleep the program adds
// after such a pass is left out.
// BM_ValueRedrawPass (gui_value_redraw_vs_10ms_poll): a pass in which a
// poll changes one value on the screen (a quantity of 16 pixel text) and the
// pass redraws it into the frame-buffer file, beside the 10 ms poll period
// of a delivery.
//
// Both run the one pass function the program's EwProcess runs, with the
// bridge's own input (keypad, remote key slot, mailboxes) and the kit's clock
// held still, so no timer interferes with the measurement.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"
#include "fields/access/field_access.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_main_loop.h"
#include "gui/bridge/gui_root.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/screens/gui_modules.h"
#include "platform/font_location.h"

namespace {

bool Failed = false;

// The program's GUI on the sandbox's frame-buffer file.
struct Gui {
    std::unique_ptr<Graphics::FrameBufferDisplay> display;
    XPtr<Idle::IdleScreen> root;
    GuiBridge::PassInput input{EwGetAutoObject<Application::DeviceClass>(), [] { return 0; }};
};

Gui& gui()
{
    static Gui* g = [] {
        auto* made = new Gui;
        std::string error;
        made->display = Graphics::FrameBufferDisplay::Open("/dev/fb0", &error);
        if (!made->display) {
            std::fprintf(stderr, "bench_gui_bridge: %s\n", error.c_str());
            return made;
        }
        EwUseSteppedClock(0);
        MakeProgressUpdateEvent();
        made->root = EwNewObject<Idle::IdleScreen>();
        EwLockObject(made->root.get());
        // The ready screen drawn once, as the start-up's boot passes draw it,
        // and its first focus's posted work done: the idle pass measured is
        // the one of a screen that has settled.
        made->root->InvalidateAll();
        made->display->Present(made->root->Update(made->display->BackBuffer()));
        for (int i = 0; i < 100 && Core::RunGuiPass(*made->root, *made->display, made->input).Busy(); ++i) { }
        return made;
    }();
    return *g;
}

Core::PassReport pass() { return Core::RunGuiPass(*gui().root, *gui().display, gui().input); }

void BM_IdlePass(benchmark::State& state)
{
    if (!gui().display) {
        Failed = true;
        state.SkipWithError("no frame buffer");
        return;
    }
    bool busy = false;
    QvBench::MeasureRatio(
        state, "gui_idle_pass_vs_30ms_poll", "<=0.005", [&] { busy |= pass().Busy(); },
        [] { qv_ticks_delay_msec(30); });
    if (busy) {
        Failed = true;
        state.SkipWithError("a pass that should have had nothing to do did something");
    }
}
BENCHMARK(BM_IdlePass)->Iterations(QvBench::Iterations(200))->Unit(benchmark::kMicrosecond);

// One value of the screen, changed by a poll in the signal step.
class Value : public XObject {
public:
    Resources::Font Font{"BenchValue", font_path("DejaVuSans-Bold.ttf"), 16};
    Views::Text Text;
    int32_t count = 0;

    Value()
    {
        Text.OnSetBounds({600, 200, 780, 230});
        Text.OnSetFont(&Font);
        Text.OnSetColor(XColor::Rgb(0xFFFFFF));
        Text.OnSetAlignment(ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter);
    }
    void Poll(XObject*) { Text.OnSetString(EwNewStringInt(1000 + count++ % 9000) + u".5 L"); }
};

void BM_ValueRedrawPass(benchmark::State& state)
{
    if (!gui().display) {
        Failed = true;
        state.SkipWithError("no frame buffer");
        return;
    }
    Value value;
    auto* ready = gui().root->GetModalGroup();
    ready->Add(&value.Text);
    const XSlot poll = EwNewSlot(&value, &Value::Poll);
    bool drew = true;
    QvBench::MeasureRatio(
        state, "gui_value_redraw_vs_10ms_poll", "<=0.05",
        [&] {
            EwPostSignal(poll, nullptr);
            drew &= pass().Drew;
        },
        [] { qv_ticks_delay_msec(10); });
    ready->Remove(&value.Text);
    (void)pass();
    if (!drew) {
        Failed = true;
        state.SkipWithError("a changed value was not drawn");
    }
}
BENCHMARK(BM_ValueRedrawPass)->Iterations(QvBench::Iterations(300))->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QvBench::MakeSandboxRoot("bench_gui_bridge"))
        return 1;
    AccessDBInit();
    Gui::InstallModules();
    const int status = QvBench::RunAndReport(argc, argv);
    QvBench::RemoveSandboxRoot();
    return status != 0 || Failed ? 1 : 0;
}
