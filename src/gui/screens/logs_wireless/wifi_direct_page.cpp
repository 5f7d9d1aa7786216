// The WiFi Direct page (112): its table of the wireless pages' machinery
// (gui/screens/logs_wireless/wireless_page.h). The register's MAC and IP
// addresses over the WiFi Direct peers connected to it (the connection
// table's upper half, at most 100), a search on F4 (Refresh) that runs until
// it is stopped, and the disconnect of a peer on F5. No radio switch, no
// header row.
#include "fields/field_numbers.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Wireless;

// The most peers the page lists.
constexpr int32_t kMaxPeers = 100;

WirelessTable make_table()
{
    WirelessTable t;
    t.number = Application::ScreenNo::WirelessScreen2;
    t.heading = &QVRStringsWifiDirect;
    t.ring = Ring::WiFi;
    t.upperHalf = true;
    t.typeBit = 0x1;
    t.connectedOnly = true;
    t.capacity = kMaxPeers;
    t.rssiNumber = true;
    t.rssiIcon = true;
    t.search = {.scan = EWWiFiScan,
                .results = EWWiFiScanResults,
                .startLabel = &QVRStringsRefresh,
                .stopLabel = &QVRStringsStopRefresh,
                .starting = &QVRStringsStartingRefreshPleaseWait,
                .running = &QVRStringsRefreshingPleaseWait,
                .stopping = &QVRStringsStoppingRefreshPleaseWait,
                .watched = false,
                .blocksPaging = true};
    t.ops[size_t(Op::Disconnect)] = {
        .request = [](const char* address, const char*) { return EWWiFiDisconnect(address); },
        .wait = &QVRStringsDisconnectingPleaseWait,
        .success = &QVRStringsDisconnectSuccess,
        .failure = &QVRStringsDisconnectFailed};
    t.rowKeys = RowKeys::Disconnect;
    t.firstF5 = &QVRStringsDisconnect;
    t.f5Hidden = true;
    t.markerHidesF5 = true;
    t.f5NeedsList = true;
    t.followsIPAddress = true;
    t.layout = {.headingBox = {280, 10, 517, 43},
                .leftArrowBox = {290, 7, 320, 47},
                .rightArrowBox = {475, 7, 505, 47},
                .listBounds = {10, 110, 790, 440},
                .initialRows = 32,
                .initialSelection = 0,
                .scanningRect = {0, 81, 800, 109},
                .listTitleBox = {11, 79, 210, 110},
                .listTitleName = "WiFiDirectNetworks",
                .listTitle = &QVRStringsWifiDirectNetworks,
                .listTitleShown = true,
                .statusBox = {290, 77, 788, 109},
                .addressBandTop = 55};
    return t;
}

}  // namespace

const WirelessTable& WiFiDirectTable()
{
    static const WirelessTable t = make_table();
    return t;
}

const Frame::Pages::Definition& WiFiDirectDefinition()
{
    static const Frame::Pages::Definition d = MakeDefinition(WiFiDirectTable());
    return d;
}

WirelessScreen2::WirelessScreen2()
    : WirelessPage(WiFiDirectDefinition(), WiFiDirectTable())
{ }

WirelessScreen2::~WirelessScreen2() = default;

void RegisterWiFiDirectPage()
{
    (void)Application::ScreenTable::Register<WirelessScreen2>(Application::ScreenNo::WirelessScreen2);
    Frame::Pages::RegisterDefinition(WiFiDirectDefinition());
}

}  // namespace Screens
