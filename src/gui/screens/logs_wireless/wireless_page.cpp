// The wireless pages' machinery (gui/screens/logs_wireless/wireless_page.h):
// the definition made from a page's table, the views, the first state from
// the register, the focus, the soft keys' looks and the status line. The
// requests and the refresh are in wireless_page_requests.cpp, the rows and
// the selection in wireless_page_rows.cpp, the keys and the operations in
// wireless_page_keys.cpp.
#include "gui/screens/logs_wireless/wireless_page.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens::Wireless {

const XStringConstant SignalBefore{{u" ("}};
const XStringConstant SignalAfter{{u" dBm)"}};
const XStringConstant PairPrompt{{u"Pair with "}};
const XStringConstant ConnectPrompt{{u"Connect to "}};
// Every wait text of the pages ends in it, in every language.
const XStringConstant WaitMarker{{u"..."}};

namespace {

using namespace Frame::Pages;
namespace Parts = Application::ScreenParts;

constexpr size_t kF1 = 0, kF3 = 2, kF4 = 3, kF5 = 4;
// The text view's marks, shown as they are only behind '%'.
constexpr XChar kSoftHyphen = 0x00AD;

// The header row's colours, and the grey that locks it (alpha 207).
constexpr XColor kHeaderColour = XColor::Rgb(0x475A67);
constexpr XColor kBandColour = XColor::Rgb(0x313E47);
constexpr XColor kLockColour = XColor::Rgba(0x35444DCF);
constexpr XColor kAddressBandColour = XColor::Rgb(0x323232);
constexpr XColor kWhite = XColor::Rgb(0xFFFFFF);
constexpr XColor kBlack = XColor::Rgb(0x000000);
constexpr XColor kCheckActive = XColor::Rgb(0x7FBF00);

WirelessPage* wireless(Page& page) { return dynamic_cast<WirelessPage*>(&page); }

// While the engine's page is still being built (before the wireless page
// exists) its keys show.
bool f4_shown(Page& page)
{
    const WirelessPage* w = wireless(page);
    return !w || w->F4Shown();
}

bool f5_shown(Page& page)
{
    const WirelessPage* w = wireless(page);
    return !w || w->F5Shown();
}

bool take_key(Page& page, int32_t code, bool press)
{
    WirelessPage* w = wireless(page);
    return w && w->TakeKey(code, press);
}

XPtr<Core::Group> right_page(Page& page)
{
    WirelessPage* w = wireless(page);
    return w ? w->Neighbour(true) : nullptr;
}

XPtr<Core::Group> left_page(Page& page)
{
    WirelessPage* w = wireless(page);
    return w ? w->Neighbour(false) : nullptr;
}

void security_changed(Page& page)
{
    if (WirelessPage* w = wireless(page))
        w->SecurityChanged();
}

XRef op_in_progress_ref()
{
    return EwNewRef(&Frame::device(), &Application::DeviceClass::OnGetWirelessOpInProgress,
                    &Application::DeviceClass::OnSetWirelessOpInProgress);
}

// A field read from the register into its field object; a failed read
// leaves the object as it was.
void read_into_object(int32_t field)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(field);
    if (read && read->ReturnCode == 0)
        if (QVRFields::QVRField* object = g.GetQVRField(field))
            object->OnSetFieldValue(read->FieldValue);
}

}  // namespace

std::string EightBit(const XString& text)
{
    std::string out;
    out.reserve(text.size());
    for (XChar c : text)
        out += c > 0xFF ? ' ' : char(static_cast<unsigned char>(c));
    return out;
}

XString ShownName(const XString& name)
{
    XString out;
    out.reserve(name.size());
    for (XChar c : name) {
        if (c < 0x20 || c == 0x7F) {
            out += u'_';
            continue;
        }
        if (c == u'%' || c == u'^' || c == u'~' || c == kSoftHyphen)
            out += u'%';
        out += c;
    }
    return out;
}

Definition MakeDefinition(const WirelessTable& table)
{
    Definition d;
    d.number = table.number;
    d.heading = table.heading;
    d.headingBox = table.layout.headingBox;
    d.leftArrowBox = table.layout.leftArrowBox;
    d.rightArrowBox = table.layout.rightArrowBox;
    // The engine's list holds no rows: the page lists in its own.
    d.listBounds = table.layout.listBounds;
    d.closeLabel = &QVRStringsCloseButton;
    d.f4 = {table.search.startLabel, f4_shown, nullptr};
    d.f5 = {table.firstF5, f5_shown, nullptr};
    d.left = left_page;
    d.right = right_page;
    d.onKey = take_key;
    d.onSecurity = security_changed;
    // The page makes no field live but the IP address (its own focus
    // steps), and asks no full re-read.
    d.activation = Activation::None;
    // The delivery observer runs only when the register's state changes.
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    d.labelSuffix = false;
    d.shading = false;
    return d;
}

// ---- Construction ----

WirelessPage::WirelessPage(const Definition& def, const WirelessTable& table)
    : Page(def)
    , table_(table)
    , device_(&Frame::device())
{
    f4Label_ = table.search.startLabel;
    f5Label_ = table.firstF5;
    Networks.reserve(size_t(table.capacity));
    // The engine's list holds no rows: the page lists in its own, and only
    // its own is in the tree.
    LR.VerticalList.OnSetVisible(false);
    LR.Remove(&LR.VerticalList);
    buildViews();

    RefreshTimer.OnTrigger = EwNewSlot(this, &WirelessPage::RefreshNetworks);
    ConnectTimer.OnTrigger = EwNewSlot(this, &WirelessPage::Connect);
    DisconnectTimer.OnTrigger = EwNewSlot(this, &WirelessPage::Disconnect);
    PairTimer.OnTrigger = EwNewSlot(this, &WirelessPage::Pair);
    UnpairTimer.OnTrigger = EwNewSlot(this, &WirelessPage::Unpair);

    showF5(!table.f5Hidden);
    WirelessPage::ApplyOwnTexts();
    init();
}

WirelessPage::~WirelessPage()
{
    // An operation or an entry this page started and nobody will finish now:
    // the other wireless pages would wait for it for ever.
    if (!holdsOp_)
        return;
    if (auto* d = dynamic_cast<Application::DeviceClass*>(device_.get())) {
        d->OnSetWirelessPasswordStatus(0);
        d->OnSetWirelessOpInProgress(false);
    }
}

void WirelessPage::buildViews()
{
    const Layout& l = table_.layout;
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    Parts::Builder b(LR);

    VerticalList.SetName("VerticalList");
    VerticalList.OnSetBounds(l.listBounds);
    VerticalList.OnSetItemHeight(60);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::LRWideListItem>());
    VerticalList.OnSetNoOfItems(l.initialRows);
    VerticalList.OnSetSelectedItem(l.initialSelection);
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &WirelessPage::OnLoadItem));
    b.Add(VerticalList);

    if (hasHeader()) {
        b.Rect(Rectangle3, "Rectangle3", {0, 55, 800, 105}, kHeaderColour);
        b.Rect(TopHighlight, "TopHighlight", {0, 55, 800, 105}, kBandColour);
        TopHighlight.OnSetVisible(false);
        CheckBox.SetName("CheckBox");
        CheckBox.OnSetBounds({679, 65, 799, 96});
        CheckBox.OnSetIconColor(kBlack);
        CheckBox.OnSetItemColor(kWhite);
        CheckBox.OnSetTextColor(kWhite);
        CheckBox.OnSetItemColorActive(kCheckActive);
        CheckBox.OnSetChecked(true);
        b.Add(CheckBox);
        b.Label(HeaderLabel, l.headerLabelName, {69, 64, 256, 95}, QVRResources::FontSemiBoldM(), kWhite, Parts::kLeft);
        b.Picture(Image1, "Image1", {9, 55, 59, 105}, table_.radio.image());
    }
    if (l.addressBandTop >= 0) {
        const int32_t y = l.addressBandTop;
        b.Rect(InfoRect, "InfoRect", {0, y, 399, y + 25}, kAddressBandColour);
        b.Rect(InfoRect1, "InfoRect1", {400, y, 799, y + 25}, kAddressBandColour);
        // The band's small font: a title and its address share 300 px.
        Resources::Font& font = QVRResources::FontXS();
        b.Label(Title1, "Title1", {58, y + 1, 248, y + 21}, font, kWhite, Parts::kLeft);
        b.Label(Title2, "Title2", {477, y + 1, 637, y + 21}, font, kWhite, Parts::kLeft);
        // Each title reaches under its value: mirrored to its right edge in
        // Hebrew, it would be drawn over that value.
        Title1.OnSetMirrorAlignment(false);
        Title2.OnSetMirrorAlignment(false);
        b.Label(MACAddress, "QVRKxVersion", {175, y + 1, 360, y + 21}, font, kWhite, Parts::kRight);
        MACAddress.OnSetQVRField(QVRF_MACAddress);
        b.Label(IPAddress, "QVRKxVersion1", {553, y + 1, 738, y + 21}, font, kWhite, Parts::kRight);
        IPAddress.OnSetQVRField(QVRF_LiveNetworkIPAddress);
    }
    b.Rect(ScanningRect, "ScanningRect", l.scanningRect, kBandColour);
    b.Label(ListTitle, l.listTitleName, l.listTitleBox, QVRResources::FontSemiBoldS(), kWhite, Parts::kLeft);
    ListTitle.OnSetVisible(l.listTitleShown);
    b.Label(Status, "Status", l.statusBox, QVRResources::FontSemiBoldS(), kWhite, Parts::kRight);
    if (hasHeader()) {
        b.Label(TurnOnText, l.turnOnName, {110, 140, 710, 410}, QVRResources::FontM(), main, Parts::kCentred);
        TurnOnText.OnSetWrapText(true);
        TurnOnText.OnSetVisible(false);
        // Over the header row, greying it.
        b.Rect(DisableHighlight, "DisableHighlight", {0, 55, 800, 105}, kLockColour);
        DisableHighlight.OnSetVisible(false);
    }
}

void WirelessPage::init()
{
    Application::LRGlobal& g = Frame::global();
    const Radio& radio = table_.radio;
    if (radio.lockField >= 0) {
        read_into_object(radio.lockField);
        const bool locked = Frame::FieldNumber(radio.lockField) == 1;
        VerticalList.OnSetSelectedItem(locked ? 0 : -1);
        DisableHighlight.OnSetVisible(locked);
    }
    if (!hasHeader())
        return;
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(radio.inUseField);
    if (!read || read->ReturnCode != 0)
        return;
    if (QVRFields::QVRField* object = g.GetQVRField(radio.inUseField))
        object->OnSetFieldValue(read->FieldValue);
    showRadio(g.StringToInt32(read->FieldValue) == 0);
}

void WirelessPage::showRadio(bool on)
{
    CheckBox.OnSetChecked(on);
    CheckBox.OnSetCaption(EwGetVariantOfString(on ? QVRStringsOn : QVRStringsOff));
    ListTitle.OnSetVisible(on);
    if (on)
        EnableScan();
    else
        DisableScan();
    TurnOnText.OnSetVisible(!on);
    VerticalList.OnSetVisible(on);
    setF5(on ? QVRStringsOff : QVRStringsOn);
    ScanningRect.OnSetVisible(on);
    if (!on)
        SetStatus(nullptr);
}

// ---- Focus and texts ----

void WirelessPage::OnFocusGained()
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    (void)g.DeActivateScreen();
    if (table_.followsIPAddress) {
        if (QVRFields::QVRField* ip = g.GetQVRField(QVRF_LiveNetworkIPAddress))
            ip->OnSetIsActive(true);
        d.OnSetUpdateWiFiIPAddress(true);
    }
    Page::OnFocusGained();
    // Kept over a focus loss: an operation that ends while a dialog covers
    // the page still updates it.
    const XSlot update = EwNewSlot(this, &WirelessPage::UpdateScreen);
    EwAttachRefObserver(update, op_in_progress_ref());
    if (table_.refreshOnFocus)
        EwPostSignal(update, this);
    if (table_.readModesOnFocus) {
        read_into_object(QVRF_NetworkOperationMode);
        read_into_object(QVRF_EthernetOperationMode);
    }
    RefreshTimer.OnSetEnabled(true);
}

void WirelessPage::OnFocusLost()
{
    Page::OnFocusLost();
    if (table_.followsIPAddress)
        Frame::device().OnSetUpdateWiFiIPAddress(false);
    RefreshTimer.OnSetEnabled(false);
}

void WirelessPage::ApplyOwnTexts()
{
    if (f4Label_)
        LR.Buttons[kF4].OnSetConstant(*f4Label_);
    if (f5Label_)
        LR.Buttons[kF5].OnSetConstant(*f5Label_);
    const Layout& l = table_.layout;
    if (l.listTitle)
        ListTitle.OnSetConstant(*l.listTitle);
    if (hasHeader()) {
        HeaderLabel.OnSetConstant(*table_.radio.label);
        TurnOnText.OnSetConstant(*table_.radio.turnOn);
        CheckBox.OnSetCaption(EwGetVariantOfString(CheckBox.Checked ? QVRStringsOn : QVRStringsOff));
    }
    if (l.addressBandTop >= 0) {
        Title1.OnSetConstant(QVRStringsMACAddress);
        Title2.OnSetConstant(QVRStringsIPAddress);
    }
    if (status_)
        OnSetStatusText(EwGetVariantOfString(*status_));
    VerticalList.InvalidateItems(0, VerticalList.OnGetNoOfItems() - 1);
}

// ---- Soft keys ----

void WirelessPage::setF4(const XStringConstant& label)
{
    f4Label_ = &label;
    LR.Buttons[kF4].OnSetConstant(label);
}

void WirelessPage::setF5(const XStringConstant& label)
{
    f5Label_ = &label;
    LR.Buttons[kF5].OnSetConstant(label);
}

void WirelessPage::showF4(bool shown)
{
    f4Shown_ = shown;
    LR.Buttons[kF4].OnSetVisible(shown);
    LR.Lines[kF4].OnSetVisible(shown);
}

void WirelessPage::showF5(bool shown)
{
    f5Shown_ = shown;
    LR.Buttons[kF5].OnSetVisible(shown);
    LR.Lines[kF5].OnSetVisible(shown);
}

void WirelessPage::EnableScan()
{
    // No search while the radio is off; on the WiFi page not while the
    // selection is past the list.
    if (!RadioOn())
        return;
    if (table_.pastListHidesKeys && VerticalList.OnGetSelectedItem() == NumNetworks)
        return;
    showF4(true);
}

void WirelessPage::DisableScan() { showF4(false); }

bool WirelessPage::f5ComesBack() const
{
    if (table_.pastListHidesKeys)
        return VerticalList.OnGetSelectedItem() != NumNetworks;
    if (table_.f5NeedsList)
        return VerticalList.OnGetVisible();
    return true;
}

// ---- Status line ----

void WirelessPage::SetStatus(const XStringConstant* text)
{
    status_ = text;
    OnSetStatusText(text ? EwGetVariantOfString(*text) : XString());
}

void WirelessPage::OnSetStatusText(const XString& value)
{
    if (EwCompString(value, StatusText) == 0)
        return;
    StatusText = value;
    const bool waiting = !value.empty() && EwStringContains(value, EwGetVariantOfString(WaitMarker));
    if (waiting) {
        if (table_.markerHidesF5)
            showF5(false);
    } else if (f5ComesBack()) {
        showF5(true);
    }
    LR.Buttons[kF3].OnSetVisible(!waiting);
    LR.Lines[kF3].OnSetVisible(!waiting);
    const bool home = !waiting && (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) == 0;
    LR.Buttons[kF1].OnSetVisible(home);
    LR.Lines[kF1].OnSetVisible(home);
    Status.OnSetString(value);
}

void WirelessPage::SecurityChanged()
{
    // The engine's lock observer shows Home by the seal alone: a wait text
    // keeps it hidden.
    const bool waiting = !StatusText.empty() && EwStringContains(StatusText, EwGetVariantOfString(WaitMarker));
    if (waiting) {
        LR.Buttons[kF1].OnSetVisible(false);
        LR.Lines[kF1].OnSetVisible(false);
    }
    if (!opInProgress() && (!hasHeader() || inUse()))
        EnableScan();
    UpdateScreen(nullptr);
}

// ---- Device state ----

bool WirelessPage::opInProgress() const { return Frame::device().WirelessOpInProgress; }

void WirelessPage::setOpInProgress(bool value)
{
    holdsOp_ = value;
    Frame::device().OnSetWirelessOpInProgress(value);
}

bool WirelessPage::inUse() const { return hasHeader() && Frame::FieldNumber(table_.radio.inUseField) == 0; }

bool WirelessPage::headerLocked() const { return hasHeader() && DisableHighlight.OnGetVisible(); }

bool WirelessPage::anySearchFlag() const { return ScanOnEnabled || ScanOffEnabled || ScanResultsEnabled; }

bool WirelessPage::RadioOn() const { return !hasHeader() || CheckBox.Checked; }

}  // namespace Screens::Wireless
