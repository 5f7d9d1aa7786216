// Placeholder of the ticket view while it is being built: the views placed as
// the view places them, the opener of the ready screen's F4.
#include "gui/screens/delivery/sale_number_select_qr.h"

#include <cstring>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/sale_number_natives.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/ticket_screens.h"

#include "gui/bridge/screen_table.h"
#include "gui/global/dialogs/screen_parts.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace LRScreens {

namespace {

using namespace Application::ScreenParts;

// The instruction under the code; the ticket view's own wording comes with
// the view.
constexpr char16_t kInstructions[] = u"Scan the code to take the ticket along";

}  // namespace

LRSaleNumberSelectQR::LRSaleNumberSelectQR()
{
    OnSetBounds({0, 0, 800, 480});
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    Builder b(*this);
    b.Text(InfoTextIng, "InfoTextIng", {25, 94, 460, 422}, QVRResources::FontXS2(), XColor::Rgb(0x000000), kTopLeft,
           true);
    b.Rect(RectangleQR, "RectangleQR", {540, 110, 790, 370}, kWhite);
    QRCode.SetName("QRCode");
    QRCode.OnSetBounds({550, 120, 780, 360});
    b.Add(QRCode);
    b.Label(QRInstructions, "QRInstructions", {520, 380, 780, 424}, QVRResources::FontXS(), main,
            ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop);
    QRInstructions.OnSetWrapText(true);
    QRInstructions.OnSetString(kInstructions);
    b.Picture(UpPointer, "UpPointer", {460, 80, 510, 130}, QVRResources::ArrowUpDay());
    b.Picture(DownPointer, "DownPointer", {460, 402, 510, 452}, QVRResources::ArrowDownDay());
    UpPointer.OnSetVisible(false);
    DownPointer.OnSetVisible(false);
    SetUpKeyBackground(PrintTicketButton4, "PrintTicketButton4", Key::F1);
    b.Add(PrintTicketButton4);
    SetUpKey(PrintQR, "PrintQR", PrintTicketLine6, "PrintTicketLine6", Key::F1);
    PrintQR.OnSetString(EwGetVariantOfString(QVRStringsPrintButton));
    b.Add(PrintQR);
    b.Add(PrintTicketLine6);
}

LRSaleNumberSelectQR::~LRSaleNumberSelectQR() = default;

void LRSaleNumberSelectQR::OnSetCommand(int32_t command)
{
    if (command == Command)
        return;
    Command = command;
}

}  // namespace LRScreens

namespace Screens {

// The part beneath the legally relevant one: the screen's background and the
// stand-in's name at its head.
struct SaleNumberSelectQR::Parts : XObject {
    explicit Parts(SaleNumberSelectQR& screen)
    {
        using namespace Application::ScreenParts;
        screen.OnSetBounds({0, 0, 800, 480});
        Builder b(screen);
        b.Rect(Background, "Background", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
        b.Rect(KeyBar, "KeyBar", {0, 440, 800, 480}, kKeyBar);
        b.Text(Caption, "Caption", {100, 10, 700, 60}, QVRResources::FontL(),
               EwGetVariantOf(QVRResources::ColorMainText), kCentred);
        Caption.OnSetString(u"SaleNumberSelectQR");
        screen.LR.SetName("LR");
        b.Add(screen.LR);
    }
    Views::Rectangle Background;
    Views::Rectangle KeyBar;
    Views::Text Caption;
};

SaleNumberSelectQR::SaleNumberSelectQR()
    : parts_(std::make_unique<Parts>(*this))
{ }

SaleNumberSelectQR::~SaleNumberSelectQR() = default;

namespace {

// The ticket text for a text view: a carriage return right after a line
// feed goes, '%', '^' and '~' are escaped with '%', and the last three
// characters (the file's closing marks) are dropped; at most `limit`
// characters.
XString display_copy(const XString& raw, size_t limit)
{
    XString copy;
    copy.reserve(raw.size() + raw.size() / 8);
    for (size_t i = 0; i < raw.size(); ++i) {
        const XChar c = raw[i];
        if (c == u'\r' && i > 0 && raw[i - 1] == u'\n')
            continue;
        const bool escaped = c == u'%' || c == u'^' || c == u'~';
        if (copy.size() + (escaped ? 2 : 1) > limit)
            break;
        if (escaped)
            copy.push_back(u'%');
        copy.push_back(c);
    }
    copy.resize(copy.size() > 3 ? copy.size() - 3 : 0);
    return copy;
}

}  // namespace

void Tickets::OpenViewOnCurrentTicket(const XString& noTicketText, bool clearPrintLabel)
{
    Application::LRGlobal& g = DeliveryScreens::global();
    Application::DeviceClass& d = DeliveryScreens::device();
    XPtr<Core::Group> made = Application::ScreenTable::New(Application::ScreenNo::SaleNumberSelectQR);
    auto* view = EwCastObject<SaleNumberSelectQR>(made);
    if (!view)
        return;
    LRScreens::LRSaleNumberSelectQR& lr = view->LR;
    lr.OnSetCommand(59);
    if (EwStylesContains(EwGetStyles(), 1))
        lr.InfoTextIng.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    std::vector<char> buffer(kQRTextSize + 1, '\0');
    (void)EWGetQRCodeText(buffer.data());
    buffer[kQRTextSize - 1] = '\0';
    const XString raw = EwNewStringUtf8(std::string_view(buffer.data(), std::strlen(buffer.data())));
    lr.QRCode.OnSetText(raw);
    lr.InfoTextIng.OnSetString(display_copy(raw, kQRTextSize));
    // The native writes up to its length and a terminator after it.
    char number[65] = {};
    int32_t sale = -1;
    if (EWGetQVRFieldValue(QVRF_DisplayedSaleNumber, number, sizeof number - 1) == 0) {
        const XString text = EwNewStringUtf8(number);
        if (!text.empty() && text.find_first_not_of(u"0123456789") == XString::npos && text.size() <= 9)
            sale = g.StringToInt32(text);
    }
    d.ActualDisplayedSaleNumber = sale;
    if (sale < 1) {
        const XString& none = noTicketText;
        lr.QRCode.OnSetText(none);
        lr.QRCode.OnSetVisible(false);
        lr.InfoTextIng.OnSetString(none);
        lr.InfoTextIng.OnSetBounds({210, 90, 645, 418});
        lr.InfoTextIng.OnSetFont(&QVRResources::FontSemiBoldM());
        lr.InfoTextIng.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop);
        for (Core::View* v :
             std::initializer_list<Core::View*>{&lr.QRInstructions, &lr.UpPointer, &lr.DownPointer, &lr.PrintQR})
            v->OnSetVisible(false);
        if (clearPrintLabel) {
            lr.PrintQR.OnSetString(XString());
            lr.PrintTicketButton4.OnSetVisible(false);
        }
    } else {
        for (Core::View* v :
             std::initializer_list<Core::View*>{&lr.QRCode, &lr.QRInstructions, &lr.PrintQR, &lr.PrintTicketLine6})
            v->OnSetVisible(true);
    }
    lr.RectangleQR.OnSetVisible(lr.QRCode.OnGetVisible());
    (void)g.LoadNewScreen(g.GetRootScreen(), made.get());
}

void Tickets::OpenViewOnSaleNumber(const XString&) { }

}  // namespace Screens
