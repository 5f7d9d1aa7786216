// A bound field text's update after one change of its field, beside a copy
// of the view's own pixels:
//
// BM_TextFieldUpdate (text_field_update_vs_area_copy): on the rig's GUI
// (gui_rig_records.h) a value text bound to the flow rate (its unit built
// from the volume unit and the rate base) stands on the ready screen. Each
// update changes the flow rate's field object as the device object's poller
// does (the new text stored, the device object's observers of the number
// notified) and runs the GUI pass that renders the text and draws it. Beside
// it, a copy of the view's area (RGBA8888, width x height x 4 bytes), the
// least a redraw of the view could cost. During a delivery the poller
// changes the flow rate every pass; the goal keeps one update a modest
// multiple of moving its pixels once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/widgets/qvr_text_field.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

const XRect kBounds{250, 200, 550, 250};

void BM_TextFieldUpdate(benchmark::State& state)
{
    guitest::RigRecords records;
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    if (!guitest::LoadRigFields(*harness)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    XPtr<Widgets::QVRTextField> view = EwNewObject<Widgets::QVRTextField>();
    view->OnSetBounds(kBounds);
    view->OnSetFont(&QVRResources::FontM());
    view->IsLabel = false;
    view->OnSetQVRField(QVRF_FlowRate);
    harness->Root().Add(view.get());
    harness->RunPasses(2);

    QVRFields::QVRField& flowRate = device->QVRF_FlowRate_NE_EW;
    const XString rates[2] = {u"123.4", u"567.8"};
    int next = 0;
    int drawn = 0;
    int updates = 0;
    std::vector<XString> shown;
    const size_t bytes = size_t(kBounds.W()) * size_t(kBounds.H()) * 4;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    QvBench::MeasureRatio(
        state, "text_field_update_vs_area_copy", "<=25",
        [&] {
            flowRate.OnSetFieldValue(rates[next]);
            next ^= 1;
            EwNotifyObjObservers(device, QVRF_FlowRate);
            drawn += harness->Pass() ? 1 : 0;
            ++updates;
            if (shown.size() < 2)
                shown.push_back(view->OnGetString());
        },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    // Every update drew, and the text followed the field.
    if (drawn != updates)
        state.SkipWithError("an update did not draw");
    else if (shown.size() == 2 && shown[0] == shown[1])
        state.SkipWithError("the text did not follow the field");
    harness->Root().Remove(view.get());
}
BENCHMARK(BM_TextFieldUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
