// The wireless pages' keys and operations (gui/screens/logs_wireless/
// wireless_page.h).
//
// The page takes every key before the engine: a press shows the soft key's
// pressed look (Ok that of F5, which it stands for) or moves the selection;
// a release of F4, F5 or Ok runs the page's own keys, while F1-F3 (home,
// error list, close) and Left and Right (the neighbours) are the engine's.
//
// An operation starts from a key only while the selection is a listed
// device or network and no operation or search holds the device's
// WirelessOpInProgress: the wireless manager serves one request at a time,
// and a second one started now would later be sent by the first one's
// timer without being asked for.
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/texts/texts.h"
#include "gui/widgets/wide_list_item.h"

namespace Screens::Wireless {

namespace {

constexpr uint8_t kPending = 255;
constexpr uint8_t kEntryOpen = 1;
// The Yes/No values of the radios' in-use fields.
constexpr const char16_t* kYes = u"0";
constexpr const char16_t* kNo = u"1";

}  // namespace

// ---- Keys ----

bool WirelessPage::TakeKey(int32_t code, bool press)
{
    Frame::SoftKeys& keys = LR.Keys;
    Core::View* f5 = keys.CaptionOf(CoreKeyCodeF5);
    if (press) {
        if (code >= CoreKeyCodeF1 && code <= CoreKeyCodeF5)
            (void)keys.Press(keys.CaptionOf(code));
        else if (code == CoreKeyCodeOk)
            (void)keys.Press(f5);
        else
            select(code);
        return true;
    }
    switch (code) {
    case CoreKeyCodeF4: f4Released(); return true;
    case CoreKeyCodeF5: f5Released(); return true;
    case CoreKeyCodeOk:
        if (keys.Release(f5))
            f5Released();
        return true;
    default: return false;
    }
}

XPtr<Core::Group> WirelessPage::Neighbour(bool right)
{
    if (opInProgress())
        return nullptr;
    if (table_.search.blocksPaging && f4Label_ == table_.search.stopLabel)
        return nullptr;
    return RingNeighbour(table_.ring, right);
}

void WirelessPage::f4Released()
{
    const Search& s = table_.search;
    if (f4Label_ == s.startLabel)
        EnableScanning();
    else if (f4Label_ == s.stopLabel)
        DisableScanning();
    else if (f4Label_ == &QVRStringsPair)
        askSecret(Op::Pair);
    else if (f4Label_ == &QVRStringsUnpair)
        startOperation(Op::Unpair);
}

void WirelessPage::f5Released()
{
    if (VerticalList.OnGetSelectedItem() < 0) {
        if (hasHeader() && !headerLocked())
            switchRadio();
        return;
    }
    if (f5Label_ == &QVRStringsConnect)
        askSecret(Op::Connect);
    else if (f5Label_ == &QVRStringsDisconnect)
        startOperation(Op::Disconnect);
}

// F5 on the header row: the radio switched the other way, when the request
// is taken (none pending; switching on also waits for an operation), with
// the in-use field written to match. The field is written first and judged:
// it is a weights-and-measures setting, which the register refuses with the
// seal closed, and the radio follows it only when it is taken, so the
// setting and the radio never disagree. A refusal is said, and both stay.
void WirelessPage::switchRadio()
{
    Application::LRGlobal& g = Frame::global();
    const Radio& radio = table_.radio;
    const bool on = radio.byCheckBox ? CheckBox.Checked : inUse();
    if (StartEnabled || ShutdownEnabled || (!on && opInProgress()))
        return;
    if (const uint8_t rc = g.SetQVRFieldValue(radio.inUseField, on ? kNo : kYes); rc != 0) {
        Frame::ShowCommandError(QVRStringsErrorAlert, rc);
        return;
    }
    if (on) {
        setF5(QVRStringsOn);
        ListTitle.OnSetVisible(false);
        (void)DisableRadio();
    } else {
        setF5(QVRStringsOff);
        ListTitle.OnSetVisible(true);
        (void)EnableRadio();
    }
    // The title bar's network icons follow the field.
    EwNotifyRefObservers(Frame::WirelessStatusBitsRef());
}

// ---- Operations ----

Core::Timer& WirelessPage::timerOf(Op op)
{
    switch (op) {
    case Op::Connect: return ConnectTimer;
    case Op::Disconnect: return DisconnectTimer;
    case Op::Pair: return PairTimer;
    case Op::Unpair: return UnpairTimer;
    }
    return ConnectTimer;
}

uint8_t WirelessPage::request(Op op, const XString& address, const XString& secret) const
{
    const Operation& o = table_.ops[size_t(op)];
    if (!o.request)
        return 1;
    const std::string a = EightBit(address);
    const std::string s = EightBit(secret);
    return o.request(a.c_str(), s.c_str());
}

uint8_t WirelessPage::ConnectTo(const XString& address, const XString& password)
{
    return request(Op::Connect, address, password);
}

uint8_t WirelessPage::PairTo(const XString& address, const XString& password)
{
    return request(Op::Pair, address, password);
}

uint8_t WirelessPage::DisconnectFrom(const XString& address) { return request(Op::Disconnect, address, XString()); }

uint8_t WirelessPage::UnpairFrom(const XString& address) { return request(Op::Unpair, address, XString()); }

// Connect and pair: the editor of the PIN or pass phrase over the page; the
// row that waits takes up its answer (wireless_page_rows.cpp).
void WirelessPage::askSecret(Op op)
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    const Operation& o = table_.ops[size_t(op)];
    const int32_t selected = VerticalList.OnGetSelectedItem();
    const QVRFields::WirelessNetwork* network = listed(selected);
    if (!o.request || !o.prompt || !network || opInProgress())
        return;
    // The row that will wait for the answer, before anything is changed.
    auto* row = EwCastObject<Widgets::LRWideListItem>(g.GetCurrentListViewItem(selected, &VerticalList));
    if (!row)
        return;
    ConnectionAddress = network->Address;
    if (op == Op::Connect)
        DisableScan();
    setOpInProgress(true);
    SetStatus(o.wait);
    row->NetworkStatusText.OnSetConstant(*o.wait);
    d.OnSetWirelessPasswordStatus(kEntryOpen);
    // The GUI's own field of the PIN or pass phrase (32793).
    QVRFields::QVRField& field = d.EWF_WirelessPassword;
    field.OnSetFieldValue(XString());
    field.OnSetEditLabel(EwGetVariantOfString(*o.prompt) + ShownName(network->Name));
    if (o.promptDescription)
        field.OnSetFieldDescription(EwGetVariantOfString(*o.promptDescription));
    (void)g.OpenEditDialog(g.GetRootScreen(), field.FieldNum, -1, XString());
}

// Disconnect and unpair: sent at once, polled by the timer while
// unanswered.
void WirelessPage::startOperation(Op op)
{
    const Operation& o = table_.ops[size_t(op)];
    const QVRFields::WirelessNetwork* network = listed(VerticalList.OnGetSelectedItem());
    if (!o.request || !network || opInProgress())
        return;
    ConnectionAddress = network->Address;
    if (op == Op::Disconnect)
        DisableScan();
    const uint8_t rc = request(op, ConnectionAddress, XString());
    if (rc != kPending) {
        finished(op, rc);
        return;
    }
    awaitAnswer(op);
}

void WirelessPage::awaitAnswer(Op op)
{
    setOpInProgress(true);
    SetStatus(table_.ops[size_t(op)].wait);
    opSince_ = EwGetTicks();
    timerOf(op).OnSetEnabled(true);
}

// A timer's tick: the same request again, with the address (and secret) it
// was started for, whatever the selection does meanwhile. A search request
// pending has the manager's ear first. After a minute unanswered the
// operation has failed.
void WirelessPage::pollOperation(Op op)
{
    if (ScanOnEnabled || ScanOffEnabled || ScanResultsEnabled)
        return;
    if (EwGetTicks() - opSince_ >= kOperationPatienceMs) {
        // Its answer is lost: the pending request goes with a restart of
        // the wireless manager, so that the next one is sent.
        EWForceStopScan();
        finished(op, 1);
        return;
    }
    const bool secret = op == Op::Connect || op == Op::Pair;
    const uint8_t rc = request(op, ConnectionAddress, secret ? ConnectionPassword : XString());
    if (rc != kPending) {
        finished(op, rc);
        return;
    }
    setOpInProgress(true);
    DisableScan();
    SetStatus(table_.ops[size_t(op)].wait);
}

void WirelessPage::finished(Op op, uint8_t rc)
{
    const Operation& o = table_.ops[size_t(op)];
    setOpInProgress(false);
    SetStatus(rc == 0 ? o.success : o.failure);
    timerOf(op).OnSetEnabled(false);
    EnableScan();
    // The page looked at again: the highlight and the list.
    EwPostSignal(EwNewSlot(this, &WirelessPage::UpdateScreen), this);
}

void WirelessPage::Connect(XObject*) { pollOperation(Op::Connect); }
void WirelessPage::Disconnect(XObject*) { pollOperation(Op::Disconnect); }
void WirelessPage::Pair(XObject*) { pollOperation(Op::Pair); }
void WirelessPage::Unpair(XObject*) { pollOperation(Op::Unpair); }

}  // namespace Screens::Wireless
