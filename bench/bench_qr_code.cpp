// The QR-code view (QRCode::QRCode) with the largest text it can show,
// beside one pass of the register's 50 ms main loop:
//
// BM_QrCodeLargest (qr_code_2331_bytes_vs_50ms_pass): on the rig's GUI
// (gui_rig_records.h), a view of 354 x 354 px on a screen of its own is
// given a new text of 2331 bytes (a version-40 symbol, 177 modules of 2 px)
// and the next GUI pass draws it: the encoding with its automatic mask
// choice, then one square per dark module. Two texts take turns, so every
// iteration encodes. The ticket look-up screens show a ticket's QR text
// when a ticket is picked; the goal keeps the largest one within a small
// share of a pass, so that picking a ticket does not stall the screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "foundation/os/ticks.h"
#include "gui/global/lr_global.h"
#include "gui/widgets/qr_code.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

// 2331 lower-case letters (byte mode): the most a version-40 symbol at
// level M holds. `shift` makes a second text of the same length.
XString largestText(int shift)
{
    XString text(2331, u'a');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = XChar(u'a' + (i + size_t(shift)) % 26);
    return text;
}

void BM_QrCodeLargest(benchmark::State& state)
{
    guitest::RigRecords records;
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    XPtr<Core::Group> screen = EwNewObject<Core::Group>();
    screen->OnSetBounds({0, 0, 800, 480});
    auto background = EwNewObject<Views::Rectangle>();
    background->OnSetBounds({0, 0, 800, 480});
    background->OnSetColor(XColor::Rgb(0xFFFFFF));
    screen->Add(background.get());
    auto code = EwNewObject<QRCode::QRCode>();
    code->OnSetBounds({200, 60, 554, 414});
    screen->Add(code.get());
    if (!global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
        state.SkipWithError("the screen did not open");
        return;
    }
    harness->RunPasses(2);
    const XString texts[2] = {largestText(0), largestText(1)};
    int turn = 0;
    int64_t drawn = 0;
    QvBench::MeasureRatio(
        state, "qr_code_2331_bytes_vs_50ms_pass", "<=0.5",
        [&] {
            turn ^= 1;
            code->OnSetText(texts[turn]);
            drawn += harness->Pass();
        },
        [] { qv_ticks_delay_msec(50); });
    if (code->getSize() != 177 || drawn != state.iterations())
        state.SkipWithError("the largest symbol was not encoded and drawn every time");
    screen = nullptr;
}
BENCHMARK(BM_QrCodeLargest)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(20));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
