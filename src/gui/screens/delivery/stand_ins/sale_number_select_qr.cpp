// Stands in for the ticket view (gui/screens/delivery/sale_number_select_qr.h)
// until it is built. Its legally relevant part holds the real views, placed
// as the ticket view places them, so that an opener can set them up and a
// person sees the ticket's text beside its code; the page beneath names the
// stand-in, which is traced as "SaleNumberSelectQR" when it is made. It takes
// no keys and does not scroll; the opening command is only kept.
#include "gui/screens/delivery/sale_number_select_qr.h"

#include "gui/global/dialogs/screen_parts.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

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
        stand_in_trace("SaleNumberSelectQR");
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

}  // namespace Screens
