// The wireless pages' rows and selection (gui/screens/logs_wireless/
// wireless_page.h): a row's name, status text, signal strength and icon,
// the answer of the PIN or pass phrase editor taken up by the row that waits
// for it, the soft keys that follow the selected row, and Up and Down.
//
// A row's status text carries the operation's wait text while it runs; the
// next load of that row keeps it until the operation ends. A row waiting
// for the editor (WirelessPasswordStatus 2 or 3) sends the request with the
// entered text when it is loaded after the editor has closed.
#include <cmath>
#include <string_view>

#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/texts/texts.h"
#include "gui/widgets/wide_list_item.h"

namespace Screens::Wireless {

namespace {

constexpr uint32_t kPaired = 0x1;
constexpr uint32_t kConnected = 0x4;
constexpr uint8_t kEntryCancelled = 2;
constexpr uint8_t kEntryAccepted = 3;
constexpr uint8_t kPending = 255;

bool same_text(const XString& shown, const XStringConstant* text)
{
    return text && shown == EwGetVariantOfStringView(*text);
}

// The wait text of one of the page's operations.
bool is_wait_text(const WirelessTable& table, const XString& text)
{
    for (const Operation& o : table.ops)
        if (o.request && same_text(text, o.wait))
            return true;
    return false;
}

// The signal strength as a whole number, the fraction cut towards zero; a
// value no radio reports (not a number, or beyond any) shows as 0 or its
// bound rather than as whatever the conversion makes of it.
int32_t whole_dbm(float rssi)
{
    if (!std::isfinite(rssi))
        return 0;
    constexpr float kBound = 1000.0f;
    return int32_t(std::trunc(std::fmax(-kBound, std::fmin(kBound, rssi))));
}

// The icon of a signal strength: a value equal to a threshold takes the
// stronger icon.
Resources::Bitmap& signal_icon(float rssi)
{
    if (!(rssi >= -67.0f))
        return QVRResources::WiFi25();
    if (rssi < -50.0f)
        return QVRResources::WiFi50();
    if (rssi < -30.0f)
        return QVRResources::WiFi75();
    return QVRResources::WiFiConnected();
}

void open_error(uint8_t rc)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen))
        error->OnSetrc(rc);
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

}  // namespace

QVRFields::WirelessNetwork* WirelessPage::listed(int32_t item) const
{
    if (item < 0 || item >= NumNetworks || size_t(item) >= Networks.size())
        return nullptr;
    return Networks[size_t(item)].get();
}

bool WirelessPage::OnListedEntry() const { return listed(VerticalList.OnGetSelectedItem()) != nullptr; }

void WirelessPage::OnLoadItem(XObject*)
{
    auto* row = EwCastObject<Widgets::LRWideListItem>(VerticalList.View);
    const int32_t item = VerticalList.Item;
    if (!row)
        return;
    // Without a hint row the rows past the list stay as they are.
    if (!table_.hint && item >= NumNetworks)
        return;
    loadRow(*row, item);
}

void WirelessPage::loadRow(Widgets::LRWideListItem& row, int32_t item)
{
    Application::LRGlobal& g = Frame::global();
    row.itemNo = item;
    QVRFields::WirelessNetwork* network = listed(item);
    if (!network) {
        // The hint row under the devices.
        row.NetworkNameText.OnSetString(XString());
        row.NetworkStatusText.OnSetString(XString());
        row.InfoText.OnSetString(table_.hint ? EwGetVariantOfString(*table_.hint) : XString());
        row.Image.OnSetVisible(false);
    } else {
        row.NetworkNameText.OnSetString(ShownName(network->Name));
        row.InfoText.OnSetString(XString());
        const XString before = row.NetworkStatusText.OnGetString();
        const bool wasConnected = before.find(EwGetVariantOfStringView(QVRStringsConnectedStatus)) != XString::npos;
        showRowIcon(row, *network, wasConnected);

        // The editor's answer, taken up by the row that waits for it.
        bool answered = false;
        if (Frame::device().WirelessPasswordStatus != 0) {
            for (Op op : {Op::Connect, Op::Pair}) {
                const Operation& o = table_.ops[size_t(op)];
                if (o.request && o.prompt && same_text(before, o.wait)) {
                    answerEntry(row, *network, op);
                    answered = true;
                    break;
                }
            }
        }
        // A wait text stays while its operation runs.
        if (!answered && (!is_wait_text(table_, before) || !opInProgress()))
            row.NetworkStatusText.OnSetString(g.GetWirelessStatusText(network->Status));
        if (table_.rssiNumber) {
            const XString now = row.NetworkStatusText.OnGetString();
            if (!is_wait_text(table_, now)) {
                const XString dbm = EwNewStringInt(whole_dbm(network->RSSI));
                const std::u16string_view lead = EwGetVariantOfStringView(SignalBefore),
                                          tail = EwGetVariantOfStringView(SignalAfter);
                XString shown;
                shown.reserve(now.size() + lead.size() + dbm.size() + tail.size());
                shown.append(now).append(lead).append(dbm).append(tail);
                row.NetworkStatusText.OnSetString(shown);
            }
        }
    }
    const int32_t selected = VerticalList.OnGetSelectedItem();
    if (item == selected)
        rowKeys(item, false);
    else if (table_.rowKeys == RowKeys::PairOrConnect && selected < 0 && !opInProgress()) {
        // The header row is selected: F4 offers the search.
        setF4(*table_.search.startLabel);
        EnableScan();
    }
    const bool even = item % 2 == 0;
    row.LightGreyRectangle.OnSetVisible(even);
    row.DarkGreyRectangle.OnSetVisible(!even);
}

void WirelessPage::showRowIcon(Widgets::LRWideListItem& row, const QVRFields::WirelessNetwork& network,
                               bool connectedText)
{
    if (table_.rssiIcon)
        row.Image.OnSetBitmap(&signal_icon(network.RSSI));
    else
        row.Image.OnSetBitmap(connectedText ? &QVRResources::BluetoothConnected() : &QVRResources::BluetoothActive());
    row.Image.OnSetVisible(true);
}

void WirelessPage::answerEntry(Widgets::LRWideListItem& row, QVRFields::WirelessNetwork& network, Op op)
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    const Operation& o = table_.ops[size_t(op)];
    const uint8_t entry = d.WirelessPasswordStatus;
    if (entry == kEntryCancelled) {
        row.NetworkStatusText.OnSetString(g.GetWirelessStatusText(network.Status));
        SetStatus(nullptr);
        if (table_.cancelShowsSearch)
            EnableScan();
        setOpInProgress(false);
    } else if (entry != kEntryAccepted) {
        // The editor still open (1): nothing yet.
        return;
    } else {
        ConnectionPassword = d.EWF_WirelessPassword.FieldValue;
        const uint8_t rc = request(op, ConnectionAddress, ConnectionPassword);
        const XString wait = EwGetVariantOfString(*o.wait);
        row.NetworkStatusText.OnSetString(wait);
        if (rc == 0) {
            setOpInProgress(false);
            SetStatus(o.success);
            timerOf(op).OnSetEnabled(false);
            d.OnSetWirelessPasswordStatus(0);
            row.NetworkStatusText.OnSetString(g.GetWirelessStatusText(network.Status));
        } else if (rc == kPending) {
            awaitAnswer(op);
        } else {
            setOpInProgress(false);
            SetStatus(o.failure);
            d.OnSetWirelessPasswordStatus(0);
            open_error(rc);
        }
    }
    d.OnSetWirelessPasswordStatus(0);
}

// The soft keys for the selected row: from a load or a new highlight
// (fromKeys false), or from Up and Down.
void WirelessPage::rowKeys(int32_t item, bool fromKeys)
{
    const QVRFields::WirelessNetwork* network = listed(item);
    const bool connected = network && (network->Status & kConnected) != 0;
    const bool busy = opInProgress();
    switch (table_.rowKeys) {
    case RowKeys::PairOrConnect:
        if (!fromKeys && headerLocked() && !inUse()) {
            // Bluetooth off and locked so: nothing to offer.
            if (!busy)
                setF4(*table_.search.startLabel);
            showF4(false);
            showF5(false);
            return;
        }
        if (connected) {
            setF5(QVRStringsDisconnect);
            showF4(false);
            return;
        }
        showF4(true);
        if (busy)
            showF5(false);
        else
            setF5(QVRStringsConnect);
        if (!busy && network)
            setF4((network->Status & kPaired) != 0 ? QVRStringsUnpair : QVRStringsPair);
        return;
    case RowKeys::Disconnect:
        if (VerticalList.OnGetVisible())
            showF5(true);
        if (connected)
            setF5(QVRStringsDisconnect);
        else
            showF5(false);
        return;
    case RowKeys::Connect:
        if (fromKeys) {
            if (VerticalList.OnGetVisible()) {
                showF5(!busy);
                if (!busy)
                    showF4(true);
            }
            if (network)
                setF5(connected ? QVRStringsDisconnect : QVRStringsConnect);
            return;
        }
        showF5(!busy);
        if (!busy && network)
            setF5(connected ? QVRStringsDisconnect : QVRStringsConnect);
        return;
    }
}

void WirelessPage::ResetHighlight(XObject*)
{
    const int32_t selected = VerticalList.OnGetSelectedItem();
    if (hasHeader() && selected < 0) {
        TopHighlight.OnSetVisible(true);
        setF5(inUse() ? QVRStringsOff : QVRStringsOn);
        if (table_.rowKeys == RowKeys::PairOrConnect && !opInProgress()) {
            setF4(*table_.search.startLabel);
            EnableScan();
        }
        VerticalList.EnsureVisible(0);
        return;
    }
    if (hasHeader())
        TopHighlight.OnSetVisible(false);
    if (table_.rowKeys == RowKeys::PairOrConnect) {
        rowKeys(selected, false);
        return;
    }
    const QVRFields::WirelessNetwork* network = listed(selected);
    const bool connected = network && (network->Status & kConnected) != 0;
    const bool busy = opInProgress();
    if (table_.rowKeys == RowKeys::Disconnect) {
        if (VerticalList.OnGetVisible() && connected)
            setF5(QVRStringsDisconnect);
        else if (busy)
            showF5(false);
        return;
    }
    if (network && !busy)
        setF5(connected ? QVRStringsDisconnect : QVRStringsConnect);
    else if (busy)
        showF5(false);
}

// Up and Down (any other key only looks at the selection again).
void WirelessPage::select(int32_t code)
{
    if (!RadioOn())
        return;
    const bool onHeaderList = hasHeader() && !table_.hint;
    if (onHeaderList ? !VerticalList.OnGetVisible() : NumNetworks <= 0)
        return;
    int32_t n = VerticalList.OnGetSelectedItem();
    if (code == CoreKeyCodeUp)
        --n;
    else if (code == CoreKeyCodeDown)
        ++n;
    // The hint row is never selected.
    const int32_t last = VerticalList.OnGetNoOfItems() - 1 - (table_.hint ? 1 : 0);
    if (!hasHeader()) {
        // No header row: the ends stop the selection.
        if (n < -1)
            n = last;
        else if (n > last)
            n = -1;
        if (n == -1)
            return;
    } else {
        const int32_t first = headerLocked() ? 0 : -1;
        if (n < first)
            n = last;
        else if (n > last)
            n = first;
    }
    if (n < 0) {
        VerticalList.OnSetSelectedItem(-1);
        ResetHighlight(nullptr);
        if (table_.rowKeys == RowKeys::Connect && !opInProgress()) {
            setF4(*table_.search.startLabel);
            showF5(true);
        }
        return;
    }
    if (hasHeader())
        TopHighlight.OnSetVisible(false);
    VerticalList.OnSetSelectedItem(n);
    VerticalList.EnsureVisible(n == last && table_.hint ? n + 1 : n);
    rowKeys(n, true);
}

}  // namespace Screens::Wireless
