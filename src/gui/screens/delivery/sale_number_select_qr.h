// The ticket view: one stored delivery ticket's text beside its QR code. Its
// openers set the view up after making it: the opening command, the ticket
// text, the code, and which of the views show.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"
#include "gui/widgets/qr_code.h"

namespace LRScreens {

// Everything the ticket view shows lies in its legally relevant part.
class LRSaleNumberSelectQR : public Core::Group {
public:
    LRSaleNumberSelectQR();
    ~LRSaleNumberSelectQR() override;

    // The opening command; every opener sets 59.
    void OnSetCommand(int32_t command);
    int32_t Command = 0;

    // The ticket text, escaped for the text view.
    Views::Text InfoTextIng;
    // The QR code of the raw ticket text, on its light margin.
    ::QRCode::QRCode QRCode;
    Views::Rectangle RectangleQR;
    // The instruction line under the code.
    Widgets::QVRTextField QRInstructions;
    // The text can scroll up, down.
    Views::Image UpPointer;
    Views::Image DownPointer;
    // F1 (print): its label, its mark and its background.
    Widgets::QVRTextField PrintQR;
    Views::Line PrintTicketLine6;
    Views::Rectangle PrintTicketButton4;
};

}  // namespace LRScreens

namespace Screens {

class SaleNumberSelectQR : public Core::Group {
public:
    SaleNumberSelectQR();
    ~SaleNumberSelectQR() override;

    LRScreens::LRSaleNumberSelectQR LR;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
