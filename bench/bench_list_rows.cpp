// The rows of the legally relevant lists on the rig's GUI
// (gui_rig_records.h), a list of 16 rows of 24 px as the list screens make
// it:
//
// BM_ListScroll (list_scroll_row_vs_50ms_pass): a list of the 445 register
// fields scrolled by one item per GUI pass, down to the end and back up;
// each step reuses a row object for the item that comes into view (the
// item loader binds it, the row renders its field) and draws the list.
// Beside it, the main loop's period of 50 ms: scrolling through a long list
// must leave most of each pass to the register. Goal: at most 10 % of it
// (about 1 % on a PC, room for a board some ten times slower).
//
// BM_AnalogPortListPoll (analog_port_list_poll_vs_30ms_pass): the I/O
// board's analog-port list (16 rows of the port's fields, each row keeping
// its field polled): one pass of the device object's field poller, every
// row told that its field changed (as when the port's values all move at
// once) and the GUI pass that renders and draws them. Beside it, the
// poller's period of 30 ms. Goal: at most 5 % of it.
//
// BM_RowRender (lr_row_render_vs_area_copy): one row of a price, re-rendered
// after its field changed (currency, value, and the unit of the volume in
// the label) and drawn. Beside it, a copy of the row's pixels (790 x 30,
// RGBA8888), the least a redraw of the row could cost. Goal: at most 25
// times that.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "foundation/os/ticks.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/lr_vertical_list.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

using Widgets::LRListItem;
using Widgets::LRVerticalList;

constexpr int32_t kRegisterFields = 445;
// The I/O board's analog port page: service, raw reading, trigger, name,
// unit, actions, scaling, live and average values, print flags.
constexpr std::array<int32_t, 16> kAnalogPortRows = {307, 309, 311, 312, 313, 314, 315, 316,
                                                     317, 318, 319, 320, 321, 322, 323, 324};

// The item loader of both lists: item k shows the k-th field of its table.
class Loader : public XObject {
public:
    void Load(XObject* sender)
    {
        auto* list = EwCastObject<Core::VerticalList>(sender);
        auto* row = EwCastObject<LRListItem>(list->View);
        row->itemNo = list->Item;
        row->OnSetFieldNum(fields.empty() ? list->Item : fields[size_t(list->Item)]);
    }
    std::vector<int32_t> fields;
};

struct ListOnRig {
    guitest::RigRecords records;
    std::unique_ptr<GuiTest::Harness> harness;
    XPtr<Loader> loader;
    XPtr<LRVerticalList> list;

    bool Start(std::vector<int32_t> fields, int32_t items)
    {
        harness = guitest::StartRigGui();
        if (!guitest::LoadRigFields(*harness))
            return false;
        loader = EwNewObject<Loader>();
        loader->fields = std::move(fields);
        list = EwNewObject<LRVerticalList>();
        list->OnSetBounds({10, 55, 790, 439});
        list->OnSetItemHeight(24);
        list->OnSetItemClass(EwClassOf<LRListItem>());
        list->OnSetOnLoadItem(EwNewSlot(loader.get(), &Loader::Load));
        list->OnSetNoOfItems(items);
        harness->Root().Add(list.get());
        harness->RunPasses(2);
        return true;
    }
    ~ListOnRig()
    {
        if (list)
            harness->Root().Remove(list.get());
    }
};

void BM_ListScroll(benchmark::State& state)
{
    ListOnRig rig;
    if (!rig.Start({}, kRegisterFields)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    // The first item shown; the list shows 16.
    const int32_t lastTop = kRegisterFields - 16;
    int32_t top = 0;
    int32_t step = 1;
    int drawn = 0;
    int steps = 0;
    QvBench::MeasureRatio(
        state, "list_scroll_row_vs_50ms_pass", "<=0.1",
        [&] {
            if (top + step < 0 || top + step > lastTop)
                step = -step;
            top += step;
            rig.list->OnSetScrollOffset(-24 * top);
            drawn += rig.harness->Pass() ? 1 : 0;
            ++steps;
        },
        [] { qv_ticks_delay_msec(50); });
    if (drawn != steps)
        state.SkipWithError("a step did not draw");
}
BENCHMARK(BM_ListScroll)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(120));

void BM_AnalogPortListPoll(benchmark::State& state)
{
    ListOnRig rig;
    if (!rig.Start({kAnalogPortRows.begin(), kAnalogPortRows.end()}, int32_t(kAnalogPortRows.size()))) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    // The rows that can take the focus keep their fields polled.
    int32_t polled = 0;
    for (int32_t n : kAnalogPortRows)
        if (const QVRFields::QVRField* field = global->GetQVRField(n); field && field->IsActive)
            ++polled;
    if (polled < int32_t(kAnalogPortRows.size()) - 1) {
        state.SkipWithError("the rows do not keep their fields polled");
        return;
    }
    QvBench::MeasureRatio(
        state, "analog_port_list_poll_vs_30ms_pass", "<=0.05",
        [&] {
            device->onFieldUpdateTimer(nullptr);
            for (int32_t n : kAnalogPortRows)
                EwNotifyObjObservers(device, uint32_t(n));
            rig.harness->Pass();
        },
        [] { qv_ticks_delay_msec(30); });
}
BENCHMARK(BM_AnalogPortListPoll)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(60));

void BM_RowRender(benchmark::State& state)
{
    ListOnRig rig;
    if (!rig.Start({QVRF_PricePerUnit}, 1)) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    auto* row = EwCastObject<LRListItem>(rig.list->GetViewForItem(0));
    QVRFields::QVRField* price = global->GetQVRField(QVRF_PricePerUnit);
    if (!row || !price) {
        state.SkipWithError("no price row");
        return;
    }
    const XString prices[2] = {u"1.234", u"5.678"};
    int next = 0;
    std::vector<XString> shown;
    const size_t bytes = size_t(790) * 30 * 4;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    QvBench::MeasureRatio(
        state, "lr_row_render_vs_area_copy", "<=25",
        [&] {
            price->OnSetFieldValue(prices[next]);
            next ^= 1;
            EwNotifyObjObservers(device, QVRF_PricePerUnit);
            rig.harness->Pass();
            if (shown.size() < 2)
                shown.push_back(row->ValueText.OnGetString());
        },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    if (shown.size() == 2 && shown[0] == shown[1])
        state.SkipWithError("the row did not follow the field");
}
BENCHMARK(BM_RowRender)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
