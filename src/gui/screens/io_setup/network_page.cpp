// The network ports page (gui/screens/io_setup/port_pages.h): its rows as
// data, the rows that follow the operation modes, the WiFi mode put back
// when the page is left, the address refresh while the page has the focus,
// and its keys.
//
// The WiFi operation mode (field 350) reaches the operating system only
// through F5; a mode chosen on the page and not applied would leave the
// register's settings and the system's apart, so it goes back to the mode
// last applied (or found when the page was made) however the page is left by
// its keys. The mode is put back only when it is known: a page that could
// not read it writes nothing. The Ethernet mode is not put back.
#include "fields/field_numbers.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/screens/io_setup/io_pages.h"
#include "gui/screens/io_setup/port_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
using PortRows::PortKind;
namespace No = Application::ScreenNo;

// The network ports of the port table.
constexpr int32_t kBluetoothPort = 5;
constexpr int32_t kFirstWiFiPort = 6;
constexpr int32_t kFirstEthernetPort = 8;
// The rows the modes decide on, reloaded at each focus gain with the mode
// rows around them.
constexpr int32_t kModeRowsFirst = 9;
constexpr int32_t kModeRowsLast = 15;
// WiFi modes (field 350) and Ethernet modes (434).
constexpr int32_t kStation = 0;
constexpr int32_t kWiFiDirect = 1;
constexpr int32_t kStaticAddress = 2;
constexpr int32_t kEthernetDynamic = 0;
constexpr int32_t kEthernetStatic = 1;
// Message box commands: the network update failed, wireless connectivity off.
constexpr uint8_t kUpdateFailed = 36;
constexpr uint8_t kWirelessDisabled = 45;

int32_t mode_of(int32_t field)
{
    const QVRFields::QVRField* object = Frame::global().GetQVRField(field);
    return object ? Frame::global().StringToInt32(object->FieldValue) : -1;
}

IOScreen1* network_page(Page& page) { return dynamic_cast<IOScreen1*>(&page); }

// ---- Rows ----

XString network_port_name(int32_t port)
{
    if (port == kBluetoothPort)
        return EwGetVariantOfString(QVRStringsBluetoothPortLabel);
    if (port >= kFirstEthernetPort)
        return EwGetVariantOfString(QVRStringsEthernetPortPrefix) + EwNewStringInt(port - kFirstEthernetPort);
    return EwGetVariantOfString(QVRStringsWiFiPortPrefix) + EwNewStringInt(port - kFirstWiFiPort);
}

PortKind kind_of(int32_t port) { return port == kBluetoothPort ? PortKind::Bluetooth : PortKind::Network; }

void fill_network_port(Page&, Widgets::LRListItem& row, const Row& def)
{
    row.OnSetFieldNum(def.field);
    PortRows::FillPortRow(row, def.index, kind_of(def.index), network_port_name(def.index));
}

// The header rows: the Bluetooth port has no WiFi port column.
void fill_bluetooth_titles(Page&, Widgets::LRListItem& row, const Row&)
{
    PortRows::FillTitles(
        row, {&QVRStringsBluetooth, &QVRStringsService, nullptr, nullptr, &QVRStringsTimeout, &QVRStringsRetries});
}

void fill_network_titles(Page&, Widgets::LRListItem& row, const Row& def)
{
    PortRows::FillTitles(
        row, {def.text, &QVRStringsService, &QVRStringsPort, nullptr, &QVRStringsTimeout, &QVRStringsRetries});
}

Row titles(const XStringConstant& name)
{
    Row r = OwnRow(-1, 0, fill_network_titles, DrawnBy::NLR);
    r.text = &name;
    return r;
}

// A field row the page binds itself (its field depends on the modes), or a
// blank one.
void show_field(Widgets::LRListItem& row, int32_t field)
{
    const QVRFields::QVRField* object = Frame::global().GetQVRField(field);
    if (!object)
        return;
    row.OnSetFieldNum(field);
    row.OnSetLabel(object->FieldLabel);
    row.OnSetValue(object->FieldValue);
}

// A field whose row the NLR part may draw (a legally relevant field is never
// drawn there).
bool drawable(int32_t field) { return !Frame::global().IsFieldLegallyRelevant(field); }

// Row 12: the WiFi Direct password, or the WiFi address when it is static or
// a WiFi port is in use.
void fill_wifi_first(Page&, Widgets::LRListItem& row, const Row&)
{
    const int32_t mode = mode_of(QVRF_NetworkOperationMode);
    if (mode == kWiFiDirect && drawable(QVRF_NetworkPassword))
        show_field(row, QVRF_NetworkPassword);
    else if ((mode == kStaticAddress && drawable(QVRF_NetworkIPAddress)) || Frame::global().IsWiFiSetup())
        show_field(row, QVRF_NetworkIPAddress);
    else
        ShowBlank(row);
}

// Row 13: WiFi Direct's address.
void fill_wifi_second(Page&, Widgets::LRListItem& row, const Row&)
{
    if (mode_of(QVRF_NetworkOperationMode) == kWiFiDirect && drawable(QVRF_NetworkIPAddress))
        show_field(row, QVRF_NetworkIPAddress);
    else
        ShowBlank(row);
}

// Row 15: the Ethernet address when it is static or an Ethernet port is in
// use.
void fill_ethernet_address(Page&, Widgets::LRListItem& row, const Row&)
{
    if ((mode_of(QVRF_EthernetOperationMode) == kEthernetStatic && drawable(QVRF_EthernetIPAddress))
        || Frame::global().IsEthernetSetup())
        show_field(row, QVRF_EthernetIPAddress);
    else
        ShowBlank(row);
}

Row labelled(Row row)
{
    row.label = LabelFrom::FieldLabel;
    return row;
}

// ---- Focus ----

// The addresses are read again while they are shown, whatever the rows
// bound now.
void on_activated(Page&)
{
    Application::DeviceClass& d = Frame::device();
    d.QVRF_NetworkIPAddress_EW.OnSetIsActive(true);
    d.QVRF_EthernetIPAddress_EW.OnSetIsActive(true);
}

// The port editors change the port fields behind the list's back: the port
// rows are filled again whenever the page comes back to the top. A row keeps
// its binding (bound again, it would render its port itself first).
void refill_ports(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    for (int32_t item = 0; item < page.RowCount(); ++item) {
        const Row* def = page.RowAt(item);
        if (!def || def->kind != RowKind::Own || def->field < 0)
            continue;
        if (auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(item, &page.LR.VerticalList)))
            PortRows::FillPortRow(*row, def->index, kind_of(def->index), network_port_name(def->index));
    }
}

void on_focus(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    (void)g.RefreshCopy(QVRF_NetworkOperationMode);
    (void)g.RefreshCopy(QVRF_EthernetOperationMode);
    refill_ports(page);
    PortRows::ShowRingHeading(page, QVRStringsIOSetup2of4Heading, QVRStringsIOSetup2of7Heading);
    Core::VerticalList& list = page.LR.VerticalList;
    list.InvalidateItems(kModeRowsFirst, kModeRowsLast);
    // The address rows may be edited or not by the modes now.
    for (int32_t item = kModeRowsFirst; item <= kModeRowsLast; ++item)
        if (Core::View* row = g.GetCurrentListViewItem(item, &list))
            row->InvalidateViewState();
    // The refresh reads both interfaces' addresses: it runs while either
    // address is the network's to give.
    const bool ethernetDynamic = mode_of(QVRF_EthernetOperationMode) == kEthernetDynamic;
    d.OnSetUpdateWiFiIPAddress(mode_of(QVRF_NetworkOperationMode) == kStation || ethernetDynamic);
    d.OnSetUpdateEthernetIPAddress(ethernetDynamic);
}

void on_focus_lost(Page&)
{
    Application::DeviceClass& d = Frame::device();
    d.OnSetUpdateWiFiIPAddress(false);
    d.OnSetUpdateEthernetIPAddress(false);
}

// ---- Keys ----

// Ok on a port: the port is selected and kept for a cancelled edit; the
// engine then opens its editor where the port services may be changed.
bool on_ok(Page& page, int32_t item)
{
    const Row* def = page.RowAt(item);
    if (!def || def->kind != RowKind::Own || def->field < 0)
        return false;
    return !PortRows::TakePortForEditing(def->index);
}

void open_above(XPtr<Core::Group> screen)
{
    Application::LRGlobal& g = Frame::global();
    if (screen)
        (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// The wireless page the ports' services call for, the first that applies:
// Bluetooth, then WiFi (WiFi Direct in mode 1), then the file transfer on a
// network port.
void open_wireless(Page&)
{
    Application::LRGlobal& g = Frame::global();
    if (g.IsBluetoothSetup())
        open_above(Application::ScreenTable::New(No::WirelessScreen1));
    else if (g.IsWiFiSetup())
        open_above(mode_of(QVRF_NetworkOperationMode) == kWiFiDirect
                       ? Application::ScreenTable::New(No::WirelessScreen2)
                       : Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After));
    else if (g.GetFTPStatus())
        open_above(Application::ScreenTable::New(No::WirelessScreen3));
    else
        g.OpenConfirmation(kWirelessDisabled);
}

// The network settings applied: the applied WiFi mode is the one kept from
// now on.
void apply_network(Page& page)
{
    Application::LRGlobal& g = Frame::global();
    if (EWUpdateSSIDandWiFi() != 0) {
        g.OpenConfirmation(kUpdateFailed);
        return;
    }
    XPtr<Application::LoadingScreen> loading = EwNewObject<Application::LoadingScreen>();
    loading->OnSetMessageInfo(EwGetVariantOfString(QVRStringsApplyWirelessWait));
    (void)g.LoadNewScreen(g.GetRootScreen(), loading.get());
    if (IOScreen1* network = network_page(page)) {
        (void)g.RefreshCopy(QVRF_NetworkOperationMode);
        network->WiFiMode = mode_of(QVRF_NetworkOperationMode);
    }
}

// Left by its keys: the WiFi mode as last applied, then the ports restarted
// on Home and Close.
void on_leave(Page& page, Leave how)
{
    const IOScreen1* network = network_page(page);
    if (network && network->WiFiMode >= 0) {
        (void)Frame::global().SetQVRFieldValue(QVRF_NetworkOperationMode, EwNewStringInt(network->WiFiMode));
        // The write starts the address refresh for the station mode; the
        // page is no longer shown.
        Frame::device().OnSetUpdateWiFiIPAddress(false);
    }
    IOPages::ResetPortsOnLeave(page, how);
}

XPtr<Core::Group> previous_page(Page&) { return IOPages::NewPage(No::IOScreen0); }

XPtr<Core::Group> next_page(Page&) { return IOPages::NewPage(No::IOScreen2); }

Definition network_ports_page()
{
    Definition d;
    d.number = No::IOScreen1;
    d.heading = &QVRStringsIOSetup2of4Heading;
    IOPages::RingFrame(d);
    d.rows = {
        OwnRow(-1, 0, fill_bluetooth_titles, DrawnBy::NLR),
        OwnRow(GUIF_PsuedoBluetoothServices, kBluetoothPort, fill_network_port),
        titles(QVRStringsWiFi),
        OwnRow(GUIF_PsuedoWifiServices, kFirstWiFiPort, fill_network_port),
        OwnRow(GUIF_PsuedoWifiServices, kFirstWiFiPort + 1, fill_network_port),
        titles(QVRStringsEthernet),
        OwnRow(GUIF_PsuedoEthernetServices, kFirstEthernetPort, fill_network_port),
        OwnRow(GUIF_PsuedoEthernetServices, kFirstEthernetPort + 1, fill_network_port),
        BlankRow(),
        labelled(NLRRow(QVRF_BTOperationMode, ValueFrom::OptionText)),
        labelled(NLRRow(QVRF_NetworkOperationMode, ValueFrom::OptionText)),
        labelled(NLRRow(QVRF_NetworkName)),
        OwnRow(-1, 0, fill_wifi_first, DrawnBy::NLR),
        OwnRow(-1, 0, fill_wifi_second, DrawnBy::NLR),
        labelled(NLRRow(QVRF_EthernetOperationMode, ValueFrom::OptionText)),
        OwnRow(-1, 0, fill_ethernet_address, DrawnBy::NLR),
    };
    d.f4 = {&QVRStringsWirelessConnectButton, nullptr, open_wireless};
    d.f5 = {&QVRStringsApplyNetwork, nullptr, apply_network};
    d.left = previous_page;
    d.right = next_page;
    d.onOk = on_ok;
    d.onActivated = on_activated;
    d.onFocus = on_focus;
    d.onFocusLost = on_focus_lost;
    d.onLeave = on_leave;
    return d;
}

}  // namespace

const Frame::Pages::Definition& NetworkPortsDefinition()
{
    static const Definition d = network_ports_page();
    return d;
}

IOScreen1::IOScreen1()
    : Page(NetworkPortsDefinition())
{
    // The mode to put back is the one the register holds now, when it can be
    // read; never a value the field object merely started with.
    Application::LRGlobal& g = Frame::global();
    XPtr<QVRFields::QVRReturnInfo> mode = g.GetQVRFieldValue(QVRF_NetworkOperationMode);
    if (mode && mode->ReturnCode == 0) {
        Frame::device().QVRF_NetworkOperationMode_EW.OnSetFieldValue(mode->FieldValue);
        WiFiMode = g.StringToInt32(mode->FieldValue);
    }
}

IOScreen1::~IOScreen1() = default;

void IOScreen1::ApplyOwnTexts()
{
    PortRows::ShowRingHeading(*this, QVRStringsIOSetup2of4Heading, QVRStringsIOSetup2of7Heading);
}

}  // namespace Screens
