// The list-selection editor on the rig's GUI (gui_rig_records.h):
//
// BM_BindLongList (bind_300_options_vs_copying_texts): a list editor bound
// to a field that offers 300 options (the most a field object holds): the
// title, the value lines, the preselection and the page's choices built.
// Beside it, copying the 300 option texts into a vector, the least a binding
// must do. The editor itself is made outside the timing, as the edit dialog
// makes it before it binds it. Goal: at most 40 times the copy (about 10 on
// a PC): the binding copies the texts once more into the page and looks at
// a few other fields, nothing per option beyond that.
//
// BM_PortServiceOk (port_service_ok_vs_250ms_close): Ok on a serial port's
// service as the operator gives it: the press and release in two passes and
// the passes it takes until the service is written and the editor of the
// port's next setting stands on top. Measured against the 250 ms the editor
// waits before it closes: the two passes of Ok and the follow-up must take
// a small share of it (at most a tenth; about 0.005 on a PC), so the next
// editor is there long before the first one goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

using Widgets::FieldListScreen;
using Clock = std::chrono::steady_clock;

struct ListEditorOnRig : guitest::BootedRigGui {
    Core::Group* Top() { return harness->Root().GetModalGroup(); }
    // The top-most list editor on the modal stack (its open list is a modal
    // group of its own above it).
    FieldListScreen* Editor()
    {
        Core::Root& root = harness->Root();
        for (int32_t i = root.CountViews() - 1; i >= 0; --i)
            if (auto* editor = EwCastObject<FieldListScreen>(root.GetViewAtIndex(i)))
                if (root.IsOnModalStack(editor))
                    return editor;
        return nullptr;
    }
};

void BM_BindLongList(benchmark::State& state)
{
    ListEditorOnRig rig;
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    QVRFields::QVRField* field = rig.global->GetQVRField(QVRF_CompensationType);
    if (!field) {
        state.SkipWithError("no field object");
        return;
    }
    constexpr int32_t kOptions = QVRFields::OptionTexts::Capacity;
    for (int32_t i = 0; i < kOptions; ++i) {
        const XString text = EwConcatString(u"Compensation table ", EwNewStringInt(i));
        field->ListItems.Set(i, text);
        field->ActiveListItems.Set(i, text);
    }
    field->ListSize = kOptions;
    field->ActiveListSize = kOptions;

    double bindNs = 0, copyNs = 0;
    int failures = 0;
    std::vector<XString> copied;
    for (auto _ : state) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::FieldListScreen);
        auto* editor = EwCastObject<FieldListScreen>(screen);
        if (!editor) {
            state.SkipWithError("no list editor in the screen table");
            return;
        }
        const auto bindStart = Clock::now();
        editor->OnSetQVRField(field);
        bindNs += std::chrono::duration<double, std::nano>(Clock::now() - bindStart).count();
        failures += editor->DDTestPage.NumItems == kOptions ? 0 : 1;

        const auto copyStart = Clock::now();
        copied.clear();
        copied.reserve(size_t(kOptions));
        for (int32_t i = 0; i < kOptions; ++i)
            copied.push_back(field->ActiveListItems[i]);
        benchmark::DoNotOptimize(copied.data());
        copyNs += std::chrono::duration<double, std::nano>(Clock::now() - copyStart).count();
    }
    if (failures != 0) {
        state.SkipWithError("a binding did not offer the 300 options");
        return;
    }
    const double calls = double(state.iterations());
    state.counters["bind_ns"] = bindNs / calls;
    state.counters["copy_ns"] = copyNs / calls;
    QvBench::RecordRatio("bind_300_options_vs_copying_texts", bindNs / copyNs, "<=40", state.iterations());
}
BENCHMARK(BM_BindLongList)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(50));

void BM_PortServiceOk(benchmark::State& state)
{
    ListEditorOnRig rig;
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    double okNs = 0;
    int failures = 0;
    for (auto _ : state) {
        // Port 0 as its page opens the service's editor: the port's settings
        // read and kept, the editor pushed and its list open.
        rig.device->OnSetCurrentPortNumber(u"0");
        rig.global->ReadPortParams(u"0");
        rig.global->SavePortParams();
        (void)rig.global->OpenEditDialog(rig.global->GetRootScreen(), GUIF_PsuedoServices, -1, XString());
        // The open list takes keys 250 ms after it was built.
        rig.harness->RunPasses(7);
        FieldListScreen* editor = rig.Editor();
        if (!editor) {
            state.SkipWithError("no list editor for the port's service");
            return;
        }
        // The highlight on the host link, the service whose follow-up is the
        // port's type.
        const std::vector<XString>& rows = editor->DDTestPage.Source()->Array;
        size_t host = 0;
        while (host < rows.size() && EwStringToUtf8(rows[host]).find("QVP") == std::string::npos)
            ++host;
        if (host == rows.size() || !editor->DDTestPage.DropDownList.IsListOpen()) {
            state.SkipWithError("the port's service list is not open or offers no host link");
            return;
        }
        // The open list highlights the port's present service.
        const size_t highlighted = size_t(editor->DDTestPage.DropDownList.List->OnGetSelectedItem());
        for (size_t i = highlighted; i != host; i = (i + 1) % rows.size()) {
            rig.harness->Key(CoreKeyCodeDown, true);
            rig.harness->Pass();
            rig.harness->Key(CoreKeyCodeDown, false);
            rig.harness->Pass();
        }

        const auto okStart = Clock::now();
        rig.harness->Key(CoreKeyCodeOk, true);
        rig.harness->Pass();
        rig.harness->Key(CoreKeyCodeOk, false);
        FieldListScreen* next = nullptr;
        for (int pass = 0; pass < 5 && !next; ++pass) {
            rig.harness->Pass();
            FieldListScreen* top = rig.Editor();
            if (top && top != editor)
                next = top;
        }
        okNs += std::chrono::duration<double, std::nano>(Clock::now() - okStart).count();
        failures += next && next->QVRField && next->QVRField->FieldNum == QVRF_Type ? 0 : 1;

        (void)rig.global->PopAllModalDialogs();
        rig.harness->RunPasses(3);
    }
    if (failures != 0) {
        state.SkipWithError("Ok did not write the service and open the port's type");
        return;
    }
    const double share = okNs / double(state.iterations()) / 250e6;
    state.counters["ok_ms"] = okNs / double(state.iterations()) / 1e6;
    QvBench::RecordRatio("port_service_ok_vs_250ms_close", share, "<=0.1", state.iterations());
}
BENCHMARK(BM_PortServiceOk)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(20));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
