// The ticket view: its views, the ticket text and its escaped copy, the
// layouts, and the two openers. Its keys, scrolling and observers are in
// sale_number_select_qr_keys.cpp.
#include "gui/screens/delivery/sale_number_select_qr.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/sale_number_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace LRScreens {

namespace Parts = Application::ScreenParts;
using Screens::DeliveryScreens::device;
using Screens::DeliveryScreens::global;

namespace {

constexpr int32_t kNightStyle = 1;
const XRect kTicketText{25, 94, 460, 422};
const XRect kNoTicketText{210, 90, 645, 418};
const XRect kList{10, 70, 790, 90};
constexpr int32_t kRowHeight = 24;

// What a text view shows of a ticket's text. The kit's text view takes '%',
// '^' and '~' as marks, so each gets a '%' in front to be shown as it is; a
// carriage return right after a line feed goes; the file's last three
// characters (its closing marks) are dropped. The copy holds at most 4999
// characters (a 5000-character buffer with its terminator, as the register
// keeps it): an escaped character that no longer fits is left out whole,
// and a copy never ends in an escape that has lost its character, which
// would make the view swallow whatever follows it.
XString escaped_copy(const XString& raw)
{
    constexpr size_t kLimit = kQRTextSize - 1;
    const size_t n = std::min(raw.size(), kLimit);
    XString copy;
    copy.reserve(n + n / 8);
    for (size_t i = 0; i < n; ++i) {
        const XChar c = raw[i];
        if (c == u'\r' && i > 0 && raw[i - 1] == u'\n')
            continue;
        const bool mark = c == u'%' || c == u'^' || c == u'~';
        if (copy.size() + (mark ? 2 : 1) > kLimit)
            break;
        if (mark)
            copy.push_back(u'%');
        copy.push_back(c);
    }
    copy.resize(copy.size() > 3 ? copy.size() - 3 : 0);
    // Every '%' of the ticket is a pair here; an odd run of them at the end
    // is an escape whose character was cut.
    const size_t kept = copy.find_last_not_of(u'%');
    const size_t trailing = copy.size() - (kept == XString::npos ? 0 : kept + 1);
    if (trailing % 2 == 1)
        copy.pop_back();
    return copy;
}

// The register's text of a ticket's QR-code file, from a buffer the native
// fills.
template <class Fill>
XString read_ticket_text(Fill fill)
{
    std::array<char, kQRTextSize + 1> buffer{};
    (void)fill(buffer.data());
    buffer[kQRTextSize - 1] = '\0';
    return EwNewStringUtf8(std::string_view(buffer.data(), std::strlen(buffer.data())));
}

// An invisible scroll target: a text in the background's colour.
void scroll_target(Views::Text& target, const char* name, XRect bounds, const XStringConstant& text)
{
    const XColor background = EwGetVariantOf(QVRResources::ColorRect2Day);
    Parts::SetUpText(target, name, bounds, QVRResources::FontXS(), background, Parts::kCentred, false);
    target.OnSetConstant(text);
}

}  // namespace

LRSaleNumberSelectQR::LRSaleNumberSelectQR(Screens::SaleNumberSelectQR& screen)
    : screen_(screen)
{
    SetName("LR");
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    const XColor background = EwGetVariantOf(QVRResources::ColorRect2Day);
    Parts::Builder b(*this);
    b.Rect(Background, "Background", {0, 0, 800, 480}, background);
    b.Logo(QVImage, "QVImage");
    b.Text(Text2, "Text2", {215, 0, 675, 60}, QVRResources::FontL(), main, Parts::kCentred);
    Text2.OnSetConstant(QVRStringsTicketViewHeading);
    // The icons show once their observers have looked at the device; this
    // view has no air-eliminator icon.
    for (Views::Image* icon : {&Icons.Printer, &Icons.Security, &Icons.TankGauge, &Icons.AirSensor, &Icons.Wifi,
                               &Icons.Ethernet, &Icons.Bluetooth}) {
        icon->OnSetVisible(icon == &Icons.Security);
        b.Add(*icon);
    }

    VerticalList.SetName("VerticalList");
    VerticalList.OnSetBounds(kList);
    VerticalList.OnSetItemHeight(kRowHeight);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::LRListItem>());
    VerticalList.OnSetNoOfItems(1);
    VerticalList.OnSetSelectedItem(0);
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &LRSaleNumberSelectQR::OnLoadItem));
    b.Add(VerticalList);

    b.Text(InfoTextIng, "InfoTextIng", kTicketText, QVRResources::FontXS2(), XColor::Rgb(0x000000), Parts::kTopLeft,
           true);
    InfoTextIng.OnSetDirection(Bidi::Base::LeftToRight);  // the ticket's fixed columns, as printed
    InfoTextIng.OnSetMirrorAlignment(false);
    b.Picture(UpPointer, "UpPointer", {460, 80, 510, 130}, QVRResources::ArrowUpDay());
    b.Picture(DownPointer, "DownPointer", {460, 402, 510, 452}, QVRResources::ArrowDownDay());
    UpPointer.OnSetVisible(false);
    DownPointer.OnSetVisible(false);
    // The keys' targets lie between the arrows, under nothing that is seen.
    b.Rect(LUButton, "LUButton", {460, 140, 510, 170}, background);
    b.Add(LineUpButtonQR);
    scroll_target(LineUpButtonQR, "LineUpButtonQR", {460, 140, 510, 170}, QVRStringsTicketLineUp);
    b.Rect(LDButton, "LDButton", {460, 362, 510, 392}, background);
    scroll_target(LineDownButton, "LineDownButton", {460, 362, 510, 392}, QVRStringsTicketLineDown);
    b.Add(LineDownButton);
    scroll_target(PageUpButton, "PageUpButton", {460, 200, 510, 230}, QVRStringsTicketPageUp);
    b.Add(PageUpButton);
    scroll_target(PageDownButton, "PageDownButton", {460, 302, 510, 332}, QVRStringsTicketPageDown);
    b.Add(PageDownButton);
    updateUpButtons(false);
    updateDownButtons(false);

    b.Label(QRInstructions, "QRInstructions", {520, 380, 780, 424}, QVRResources::FontXS(), main,
            ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop);
    QRInstructions.IsLabel = true;
    QRInstructions.OnSetWrapText(true);
    QRInstructions.OnSetConstant(QVRStringsTicketQRInstructions);

    b.KeyBar(KeyBar, "KeyBar");
    Parts::SetUpKeyBackground(PrintTicketButton4, "PrintTicketButton4", Parts::Key::F1);
    b.Add(PrintTicketButton4);
    Parts::SetUpKey(PrintQR, "PrintQR", PrintTicketLine6, "PrintTicketLine6", Parts::Key::F1);
    PrintQR.OnSetConstant(QVRStringsPrintButton);
    b.Add(PrintQR);
    b.Add(PrintTicketLine6);
    Parts::SetUpKeyBackground(StartButtonSL5, "StartButtonSL5", Parts::Key::F5);
    b.Add(StartButtonSL5);
    Parts::SetUpKey(OkayButtonQR, "OkayButtonQR", Line5, "Line5", Parts::Key::F5);
    OkayButtonQR.OnSetConstant(QVRStringsDoneButton);
    Line5.OnSetColor(Parts::kWhite);
    b.Add(OkayButtonQR);
    b.Add(Line5);
    keys_.Set(0, PrintQR);
    keys_.Set(4, OkayButtonQR);

    // The code on its light margin, over everything else.
    b.Rect(RectangleQR, "RectangleQR", {540, 110, 790, 370}, Parts::kWhite);
    QRCode.SetName("QRCode");
    QRCode.OnSetBounds({550, 120, 780, 360});
    b.Add(QRCode);
}

LRSaleNumberSelectQR::~LRSaleNumberSelectQR() = default;

void LRSaleNumberSelectQR::OnSetCommand(int32_t command)
{
    if (command == Command)
        return;
    Command = command;
    InfoTextIng.OnSetConstant(QVRStringsTicketLoading);
    scrollingAllowedHere = isScrollingAllowed();
    updateButtons(nullptr);
}

void LRSaleNumberSelectQR::ShowTicketText(const XString& raw)
{
    QRCode.OnSetText(raw);
    InfoTextIng.OnSetString(escaped_copy(raw));
    // Judged on the ticket itself, from its top.
    OnSetScrolledLines(0);
    scrollingAllowedHere = isScrollingAllowed();
    allowedLinesToScrollHere = std::max(0, InfoTextIng.GetNoOfRows() - allowedRowsNoPerPage);
    updateButtons(nullptr);
}

int32_t LRSaleNumberSelectQR::SetDisplaySaleNumber(int32_t saleNumber)
{
    ShowTicketText(read_ticket_text([saleNumber](char* text) { return EWGetSaleNumberQRCodeText(text, saleNumber); }));
    PlaceCodeFrame();
    return saleNumber;
}

void LRSaleNumberSelectQR::ShowNoTicket(const XString& text, bool clearPrintLabel)
{
    QRCode.OnSetText(text);
    QRCode.OnSetVisible(false);
    InfoTextIng.OnSetBounds(kNoTicketText);
    InfoTextIng.OnSetFont(&QVRResources::FontSemiBoldM());
    InfoTextIng.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop);
    InfoTextIng.OnSetString(text);
    VerticalList.OnSetBounds({});
    for (Core::View* v : std::initializer_list<Core::View*>{&QRInstructions, &PrintQR, &PrintTicketLine6})
        v->OnSetVisible(false);
    if (clearPrintLabel) {
        PrintQR.OnSetString(XString());
        PrintTicketButton4.OnSetVisible(false);
    }
    OnSetScrolledLines(0);
    scrollingAllowedHere = isScrollingAllowed();
    allowedLinesToScrollHere = 0;
    updateButtons(nullptr);
}

void LRSaleNumberSelectQR::ShowTicketLayout()
{
    for (Core::View* v : std::initializer_list<Core::View*>{&QRCode, &QRInstructions, &PrintQR, &PrintTicketLine6})
        v->OnSetVisible(true);
}

void LRSaleNumberSelectQR::PlaceCodeFrame()
{
    // A ticket too long for a code leaves the code view empty: no frame
    // around nothing, and no line asking to scan it.
    const bool code = QRCode.OnGetVisible() && QRCode.getSize() > 0;
    RectangleQR.OnSetVisible(code);
    QRInstructions.OnSetVisible(code);
}

void LRSaleNumberSelectQR::ReloadRow()
{
    VerticalList.InvalidateItems(0, 0);
    if (screen_.IsFocused()) {
        (void)global().ActivateLRListScreen(&VerticalList);
        device().OnSetScreenUpdateNeeded(true);
    }
}

bool LRSaleNumberSelectQR::isScrollingAllowed()
{
    const XRect content = InfoTextIng.GetContentArea();
    const XRect bounds = InfoTextIng.OnGetBounds();
    // The ticket font's rows are a line (the view's height / 11) apart, so a
    // text of more rows than a page reaches past the view.
    const bool within = content.Point1.X >= bounds.Point1.X && content.Point1.Y >= bounds.Point1.Y
        && content.Point2.X <= bounds.Point2.X && content.Point2.Y <= bounds.Point2.Y;
    return !within;
}

void LRSaleNumberSelectQR::OnLoadItem(XObject*)
{
    auto* row = EwCastObject<Widgets::LRListItem>(VerticalList.View);
    const int32_t item = VerticalList.Item;
    if (!row)
        return;
    row->itemNo = item;
    // A plain row: none of the two-column texts.
    row->OnSetLeftLabel(XString());
    row->OnSetLeftHeader(XString());
    row->OnSetLeftValue(XString());
    row->OnSetRightLabel(XString());
    row->OnSetRightHeader(XString());
    row->OnSetRightValue(XString());
    Application::LRGlobal& g = global();
    QVRFields::QVRField* field = g.GetQVRField(QVRF_DisplayedSaleNumber);
    XString label;
    if (item == 0 && device().ActualDisplayedSaleNumber > 0 && field
        && !g.IsFieldLegallyRelevant(QVRF_DisplayedSaleNumber)) {
        row->OnSetFieldNum(QVRF_DisplayedSaleNumber);
        label = field->EditLabel;
        const int32_t value = g.StringToInt32(field->FieldValue);
        if (value >= 0 && value < field->ListSize)
            row->OnSetValue(field->ListItems[size_t(value)]);
    } else {
        row->OnSetFieldNum(-1);
        row->OnSetValue(XString());
    }
    if (!label.empty() && label.find(u'?') == XString::npos)
        label += u':';
    row->OnSetLabel(label);
    const bool odd = (item % 2) != 0;
    row->DarkGreyRectangle.OnSetVisible(odd);
    row->LightGreyRectangle.OnSetVisible(!odd);
    row->OnSetBounds({0, 0, VerticalList.OnGetBounds().W(), kRowHeight});
}

}  // namespace LRScreens

namespace NLRScreens {

NLRSaleNumberSelectQR::NLRSaleNumberSelectQR() { SetName("NLR"); }

NLRSaleNumberSelectQR::~NLRSaleNumberSelectQR() = default;

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;

namespace {

// The view made and set up to the point where the openers differ: the
// opening command and the ticket text's colour by night.
SaleNumberSelectQR* make_view(XPtr<Core::Group>& made)
{
    made = Application::ScreenTable::New(Application::ScreenNo::SaleNumberSelectQR);
    auto* view = EwCastObject<SaleNumberSelectQR>(made);
    if (view)
        view->LR.OnSetCommand(Tickets::kOpenCommand);
    return view;
}

void night_colour(LRScreens::LRSaleNumberSelectQR& lr)
{
    if (EwStylesContains(EwGetStyles(), LRScreens::kNightStyle))
        lr.InfoTextIng.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
}

// The displayed sale number as the register has it; -1 when it cannot be
// read or holds no number.
int32_t displayed_sale_number()
{
    // The native writes up to its length and a terminator after it.
    std::array<char, 65> number{};
    if (EWGetQVRFieldValue(QVRF_DisplayedSaleNumber, number.data(), uint16_t(number.size() - 1)) != 0)
        return -1;
    return Tickets::ParseSaleNumber(EwNewStringUtf8(number.data()), -1);
}

}  // namespace

void Tickets::OpenViewOnCurrentTicket(const XString& noTicketText, bool clearPrintLabel)
{
    XPtr<Core::Group> made;
    SaleNumberSelectQR* view = make_view(made);
    if (!view)
        return;
    LRScreens::LRSaleNumberSelectQR& lr = view->LR;
    night_colour(lr);
    lr.ShowTicketText(LRScreens::read_ticket_text([](char* text) { return EWGetQRCodeText(text); }));
    Application::DeviceClass& d = device();
    d.ActualDisplayedSaleNumber = displayed_sale_number();
    if (d.ActualDisplayedSaleNumber < 1)
        lr.ShowNoTicket(noTicketText, clearPrintLabel);
    else
        lr.ShowTicketLayout();
    lr.PlaceCodeFrame();
    lr.ReloadRow();
    Application::LRGlobal& g = global();
    (void)g.LoadNewScreen(g.GetRootScreen(), made.get());
}

void Tickets::OpenViewOnSaleNumber(const XString& saleNumberText)
{
    const int32_t chosen = ParseSaleNumber(saleNumberText, -1);
    XPtr<Core::Group> made;
    SaleNumberSelectQR* view = make_view(made);
    if (!view)
        return;
    Application::DeviceClass& d = device();
    d.ActualDisplayedSaleNumber = ParseSaleNumber(saleNumberText, -2);
    Application::LRGlobal& g = global();
    (void)g.LoadNewScreen(g.GetRootScreen(), made.get());
    LRScreens::LRSaleNumberSelectQR& lr = view->LR;
    night_colour(lr);
    if (d.ActualDisplayedSaleNumber < 1) {
        // Nothing was chosen: the view says so, and no stored ticket is made
        // the displayed one (which would also load it for the printer).
        lr.ShowNoTicket(EwGetVariantOfString(QVRStringsNoTicketChosen), true);
        lr.PlaceCodeFrame();
        lr.ReloadRow();
        return;
    }
    lr.ShowTicketLayout();
    lr.PlaceCodeFrame();
    (void)lr.SetDisplaySaleNumber(chosen);
    lr.ReloadRow();
}

}  // namespace Screens
