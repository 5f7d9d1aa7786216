// The Bluetooth page with a full half of the connection table: 256 named
// devices (some paired, some connected, each with its signal strength).
//
// BM_WirelessRefresh (wireless_refresh_vs_1s_period): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with the seal closed and the Bluetooth page (111) open, Bluetooth in use.
// Each iteration times one refresh: the 256 entries read again through the
// global object (a new record each, as the page does every second), the
// list's rows reloaded and the GUI passes until one draws nothing more. No
// request is pending, so no wireless native is called. The refresh is judged
// against its 1 s period, a constant: the ratio is the share of the period
// one refresh takes.
//
// BM_WirelessFirstDraw (wireless_first_draw_vs_full_redraw): the page made,
// loaded over a plain page and drawn until still (its first refresh reads the
// 256 entries and fills the list), then closed again; beside a full redraw of
// the screen.
//
// Ratios (Debug build, this machine under a load of 1 to 5, eight runs):
// wireless_refresh_vs_1s_period measured 0.0010 to 0.0020 (a refresh of 1 to
// 2 ms); wireless_first_draw_vs_full_redraw measured 4.4 to 5.1. The goals
// (<= 0.006, <= 15) are about three times the worst seen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_ratio.h"
#include "connectivity/connection_table.h"
#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

namespace No = Application::ScreenNo;

constexpr double kPeriodNs = 1e9;
constexpr int kMostPasses = 8;
constexpr int kDevices = 256;

// The Bluetooth half full: every entry a named device; one in four paired,
// one in sixteen connected, the signal strengths spread.
void fill_bluetooth_half()
{
    for (int i = 0; i < kDevices; ++i) {
        char text[kConnectionTextSize];
        std::snprintf(text, sizeof text, "00:1A:7D:DA:%02X:%02X", i / 256, i % 256);
        (void)SetConnectionAddress(i, text);
        std::snprintf(text, sizeof text, "Printer %03d", i);
        (void)SetConnectionName(i, text);
        (void)SetConnectionType(i, CONNECTION_BLUETOOTH | CONNECTION_BL_PRINTER);
        uint32_t status = 0;
        if (i % 16 == 0)
            status = CONNECTION_CONNECTED | CONNECTION_PAIRED;
        else if (i % 4 == 0)
            status = CONNECTION_PAIRED;
        (void)SetConnectionStatus(i, status);
        (void)SetConnectionRSSI(i, -30.0f - float(i % 60));
    }
}

// The rig booted with Bluetooth in use and the table's half full, and a plain
// page (`cover`) on top to open the Bluetooth page over.
bool boot(guitest::BootedRigGui& rig, XPtr<Core::Group>& cover, benchmark::State& state)
{
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return false;
    }
    Application::LRGlobal* global = rig.global;
    (void)global->SetQVRFieldValue(QVRF_BluetoothInUse, EwNewStringAnsi("0"));
    fill_bluetooth_half();
    cover = EwNewObject<Core::Group>();
    cover->OnSetBounds({0, 0, 800, 480});
    (void)global->LoadNewScreen(global->GetRootScreen(), cover.get());
    rig.harness->RunPasses(3);
    return true;
}

// Opens the page and draws it until still: null when it did not open.
Screens::WirelessScreen1* open_page(guitest::BootedRigGui& rig, XPtr<Core::Group>& screen)
{
    screen = Application::ScreenTable::New(No::WirelessScreen1);
    auto* page = EwCastObject<Screens::WirelessScreen1>(screen.get());
    if (!page || !rig.global->LoadNewScreen(rig.global->GetRootScreen(), screen.get()))
        return nullptr;
    (void)rig.DrawUntilStill(kMostPasses);
    return page;
}

void BM_WirelessRefresh(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    XPtr<Core::Group> cover;
    if (!boot(rig, cover, state))
        return;
    XPtr<Core::Group> screen;
    Screens::WirelessScreen1* page = open_page(rig, screen);
    if (!page) {
        state.SkipWithError("the Bluetooth page could not be opened");
        return;
    }
    // The page's own timer stays out of the measurement: the refresh is its
    // slot called once an iteration.
    page->RefreshTimer.OnSetEnabled(false);
    using Clock = std::chrono::steady_clock;
    double refreshNs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        page->RefreshNetworks(nullptr);
        (void)rig.DrawUntilStill(kMostPasses);
        refreshNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    const double iterations = double(state.iterations());
    if (iterations == 0)
        return;
    state.counters["refresh_ns"] = refreshNs / iterations;
    QvBench::RecordRatio("wireless_refresh_vs_1s_period", refreshNs / iterations / kPeriodNs, "<=0.006",
                         state.iterations());
    if (page->NumNetworks != kDevices)
        state.SkipWithError("the refresh did not list every device");
}
BENCHMARK(BM_WirelessRefresh)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(60));

void BM_WirelessFirstDraw(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    XPtr<Core::Group> cover;
    if (!boot(rig, cover, state))
        return;
    GuiTest::Harness* harness = rig.harness.get();
    bool listed = true;
    QvBench::MeasureRatio(
        state, "wireless_first_draw_vs_full_redraw", "<=15",
        [&] {
            XPtr<Core::Group> screen;
            Screens::WirelessScreen1* page = open_page(rig, screen);
            if (!page || page->NumNetworks != kDevices)
                listed = false;
            if (page)
                rig.global->CloseModalScreen(page);
            (void)rig.DrawUntilStill(kMostPasses);
        },
        [&] {
            harness->Root().InvalidateAll();
            (void)harness->Pass();
        });
    if (!listed)
        state.SkipWithError("the page did not open with every device listed");
}
BENCHMARK(BM_WirelessFirstDraw)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
