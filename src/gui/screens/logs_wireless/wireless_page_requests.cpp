// The wireless pages' requests and refresh (gui/screens/logs_wireless/
// wireless_page.h): switching the radio, starting and stopping a search, and
// the refresh that reads the list again and advances one pending request.
//
// The pending requests, as a state machine per flag (a flag is set by a key
// and cleared only when its native answers something other than 255):
//
//   flag                set by            sent by the refresh      answered
//   StartEnabled        EnableRadio       radio.start()            F4 back, outcome shown
//   ShutdownEnabled     DisableRadio      radio.shutdown()         band hidden, status cleared
//   ScanOnEnabled       EnableScanning    search.scan(true)        F4 stops; results next
//   ScanOffEnabled      DisableScanning   search.scan(false)       F4 starts; results next
//   ScanResultsEnabled  (the two above)   search.results()         search flags cleared
//
// The refresh sends at most one of them, the first set in this order, so a
// request waits while one before it is unanswered.
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/texts/texts.h"

namespace Screens::Wireless {

// ---- Requests ----

bool WirelessPage::EnableRadio()
{
    if (!hasHeader() || opInProgress() || StartEnabled || ShutdownEnabled)
        return false;
    StartEnabled = true;
    TurnOnText.OnSetVisible(false);
    VerticalList.OnSetVisible(true);
    CheckBox.OnSetChecked(true);
    CheckBox.OnSetCaption(EwGetVariantOfString(QVRStringsOn));
    setF5(QVRStringsOff);
    SetStatus(table_.radio.enabling);
    ScanningRect.OnSetVisible(true);
    DisableScan();
    return true;
}

bool WirelessPage::DisableRadio()
{
    if (!hasHeader() || StartEnabled || ShutdownEnabled)
        return false;
    ShutdownEnabled = true;
    CheckBox.OnSetChecked(false);
    CheckBox.OnSetCaption(EwGetVariantOfString(QVRStringsOff));
    setF5(QVRStringsOn);
    DisableScan();
    TurnOnText.OnSetVisible(true);
    VerticalList.OnSetVisible(false);
    setOpInProgress(false);
    SetStatus(table_.radio.disabling);
    return true;
}

void WirelessPage::EnableScanning()
{
    const Search& s = table_.search;
    if (opInProgress() || anySearchFlag())
        return;
    if (s.watched)
        setOpInProgress(true);
    SetStatus(s.starting);
    setF4(*s.stopLabel);
    DisableScan();
    ScanOnEnabled = true;
    ScanOffEnabled = false;
    ScanResultsEnabled = false;
    if (s.watched)
        ScanCounter = 0;
}

void WirelessPage::DisableScanning()
{
    const Search& s = table_.search;
    // A search that holds the operation flag is what the flag says; another
    // page's search waits for a running operation.
    if (anySearchFlag() || (!s.watched && opInProgress()))
        return;
    if (s.watched)
        setOpInProgress(false);
    SetStatus(s.stopping);
    setF4(*s.startLabel);
    DisableScan();
    ScanOffEnabled = true;
    ScanOnEnabled = false;
    ScanResultsEnabled = false;
}

// ---- Refresh ----

void WirelessPage::UpdateScreen(XObject*)
{
    ResetHighlight(nullptr);
    RefreshNetworks(nullptr);
}

void WirelessPage::RefreshNetworks(XObject*)
{
    // The watchdog: a search nobody stopped ends on the refresh after its
    // 60th, by restarting the wireless manager.
    if (table_.search.watched && ScanCounter >= 0) {
        if (ScanCounter >= kSearchRefreshes) {
            ScanOnEnabled = false;
            ScanOffEnabled = false;
            ScanResultsEnabled = false;
            ScanCounter = -1;
            DisableScanning();
            EWForceStopScan();
        } else {
            ++ScanCounter;
        }
    }
    readList();
    VerticalList.OnSetVisible(hasHeader() ? inUse() : NumNetworks > 0);
    // A page without a header row looks again only at a selection the
    // shorter list has left behind.
    if (hasHeader() || VerticalList.OnGetSelectedItem() >= NumNetworks)
        ResetHighlight(nullptr);
    const int32_t rows = NumNetworks + (table_.hint ? 1 : 0);
    VerticalList.OnSetNoOfItems(rows);
    VerticalList.InvalidateItems(0, rows);
    advanceRequest();
}

void WirelessPage::readList()
{
    Application::LRGlobal& g = Frame::global();
    Networks.clear();
    NumNetworks = 0;
    const int32_t half = int32_t(Frame::device().MaxWirelessConnections / 2);
    const int32_t first = table_.upperHalf ? half : 0;
    const int32_t end = first + half;
    constexpr uint32_t kConnected = 0x4;
    // The table's capacity bounds the list, however large the half.
    for (int32_t i = first; i < end && NumNetworks < table_.capacity; ++i) {
        XPtr<QVRFields::WirelessNetwork> network = g.GetWirelessNetwork(uint32_t(i));
        if (i > first && network->Type == 0)
            break;
        if ((network->Type & table_.typeBit) == 0 || network->Name.empty())
            continue;
        if (table_.connectedOnly && (network->Status & kConnected) == 0)
            continue;
        Networks.push_back(network);
        ++NumNetworks;
    }
}

void WirelessPage::advanceRequest()
{
    const Radio& radio = table_.radio;
    const Search& s = table_.search;
    constexpr uint8_t kPending = 255;
    if (StartEnabled && radio.start) {
        const uint8_t rc = radio.start();
        if (rc == kPending)
            return;
        StartEnabled = false;
        EnableScan();
        SetStatus(rc == 0 ? radio.enabled : radio.enableFailed);
    } else if (ShutdownEnabled && radio.shutdown) {
        if (radio.shutdown() == kPending)
            return;
        ShutdownEnabled = false;
        ScanningRect.OnSetVisible(false);
        SetStatus(nullptr);
    } else if (ScanOnEnabled) {
        // Whether the search started or not, its results are fetched.
        if (s.scan(true) == kPending)
            return;
        ScanOnEnabled = false;
        ScanOffEnabled = false;
        ScanResultsEnabled = true;
        SetStatus(s.running);
        setF4(*s.stopLabel);
        EnableScan();
    } else if (ScanOffEnabled) {
        if (s.scan(false) == kPending)
            return;
        ScanOnEnabled = false;
        ScanOffEnabled = false;
        ScanResultsEnabled = true;
        setF4(*s.startLabel);
        EnableScan();
        SetStatus(nullptr);
        ScanCounter = -1;
    } else if (ScanResultsEnabled) {
        if (s.results() == kPending)
            return;
        ScanOnEnabled = false;
        ScanOffEnabled = false;
        ScanResultsEnabled = false;
    }
}

}  // namespace Screens::Wireless
