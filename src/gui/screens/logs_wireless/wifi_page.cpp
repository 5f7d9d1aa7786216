// The WiFi page (no screen number of its own): its table of the wireless
// pages' machinery (gui/screens/logs_wireless/wireless_page.h). The
// register's MAC and IP addresses, WiFi switched on and off on the header
// row, every WiFi network of the connection table's upper half with a name
// and its signal, connect with a pass phrase and disconnect on F5, and a
// search that ends by itself after 60 refreshes.
#include "fields/field_numbers.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Wireless;

WirelessTable make_table()
{
    WirelessTable t;
    // No number: the page is registered and created under WirelessScreen4After instead.
    t.number = -1;
    t.heading = &QVRStringsWifiSetup;
    t.ring = Ring::WiFi;
    t.upperHalf = true;
    t.typeBit = 0x1;
    t.capacity = kMaxListed;
    t.rssiIcon = true;
    // The in-use field counts the other way round: 0 means WiFi is on, so a register value of 0
    // ticks the check box and shows the list.
    t.radio = {.inUseField = QVRF_WiFiInUse,
               .start = EWWiFiStart,
               .shutdown = EWWiFiShutdown,
               .enabling = &QVRStringsEnablingWifiWait,
               .disabling = &QVRStringsDisablingWifiWait,
               .enabled = &QVRStringsEnablingWiFiSuccess,
               .enableFailed = &QVRStringsEnablingWiFiFailed,
               .byCheckBox = true,
               .label = &QVRStringsWiFi,
               .image = QVRResources::WiFiSettings,
               .turnOn = &QVRStringsTurnWiFiInfo};
    // The three wait texts must contain the "..." marker, in every language: OnSetStatusText looks
    // for it to hide F3 and Home while they show.
    t.search = {.scan = EWWiFiScan,
                .results = EWWiFiScanResults,
                .startLabel = &QVRStringsScan,
                .stopLabel = &QVRStringsStopScan,
                .starting = &QVRStringsStartingScanPleaseWait,
                .running = &QVRStringsScanningPleaseWait,
                .stopping = &QVRStringsStoppingScanPleaseWait,
                .watched = true,
                .blocksPaging = false};
    t.ops[size_t(Op::Connect)] = {.request = EWWiFiConnect,
                                  .wait = &QVRStringsConnectingPleaseWait,
                                  .success = &QVRStringsConnectionSuccessful,
                                  .failure = &QVRStringsConnectionFailed,
                                  .prompt = &ConnectPrompt,
                                  .promptDescription = &QVRStringsWifiPasswordDesc};
    // The disconnect call takes just the address; the lambda drops the second argument to fit the
    // request's signature.
    t.ops[size_t(Op::Disconnect)] = {
        .request = [](const char* address, const char*) { return EWWiFiDisconnect(address); },
        .wait = &QVRStringsDisconnectingPleaseWait,
        .success = &QVRStringsDisconnectSuccess,
        .failure = &QVRStringsDisconnectFailed};
    t.rowKeys = RowKeys::Connect;
    // Holds until init has read the in-use field; showRadio then relabels F5 Off or On. If that
    // read fails, this label stays.
    t.firstF5 = &QVRStringsDisconnect;
    t.markerHidesF5 = false;
    // A selection equal to NumNetworks is past the list: with 5 networks the rows are 0-4, and at
    // 5 EnableScan leaves F4 as it is and a cleared status does not bring F5 back. The header
    // row's -1 never matches.
    t.pastListHidesKeys = true;
    t.cancelShowsSearch = false;
    t.followsIPAddress = true;
    // The selection starts at -1, the header row. The address band, 25 high, spans 106 to 131,
    // between the header row's end at 105 and the scanning band's start at 132; move these
    // together. The list title stays hidden until showRadio finds WiFi on.
    t.layout = {.headingBox = {313, 10, 478, 40},
                .leftArrowBox = {289, 7, 319, 47},
                .rightArrowBox = {469, 7, 499, 47},
                .listBounds = {10, 161, 790, 437},
                .initialRows = 32,
                .initialSelection = -1,
                .scanningRect = {0, 132, 800, 160},
                .listTitleBox = {11, 130, 198, 160},
                .listTitleName = "WiFiNetworks",
                .listTitle = &QVRStringsWifiNetworks,
                .listTitleShown = false,
                .statusBox = {290, 128, 788, 160},
                .headerLabelName = "Text3",
                .turnOnName = "TurnOnWifi",
                .addressBandTop = 106};
    return t;
}

}  // namespace

const WirelessTable& WiFiTable()
{
    // Built at the first call, so the definition below can use it whatever the order of static
    // initialisation.
    static const WirelessTable t = make_table();
    return t;
}

const Frame::Pages::Definition& WiFiDefinition()
{
    static const Frame::Pages::Definition d = MakeDefinition(WiFiTable());
    return d;
}

WirelessScreen4::WirelessScreen4()
    : WirelessPage(WiFiDefinition(), WiFiTable())
{ }

WirelessScreen4::~WirelessScreen4() = default;

// RingNeighbour creates this page in network operation modes 0 and 2; in the others it creates
// WirelessScreen2.
void RegisterWiFiPage()
{
    (void)Application::ScreenTable::RegisterUnnumbered<WirelessScreen4>(Application::ScreenNo::WirelessScreen4After);
    Frame::Pages::RegisterDefinition(WiFiDefinition());
}

}  // namespace Screens
