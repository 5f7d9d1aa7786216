// The ticket view (screen 95): one stored delivery ticket, its text on the
// left in a small font, scrollable by line (Up, Down) and by page (Left,
// Right), and on the right a QR code of the same text; above them one row
// with the displayed sale number (field 32667). F1 reprints the ticket in the
// print buffer, F5 closes the view, Ok opens the ticket look-up at the sale
// number shown.
//
// The view is opened by the two openers of ticket_screens.h: on the ticket
// last loaded into the print buffer (the ready screen's F4, the look-up's
// F5), or on a sale number chosen in the look-up (its Ok). The openers make
// the view and set it up; the device's ActualDisplayedSaleNumber tells which
// ticket is on view (not above 0: none, the no-ticket layout).
//
// Scrolling is judged on the ticket text once it is set: the text view
// shows 11 lines, so a text of n rows scrolls up by at most n - 11 lines,
// and an arrow shows only where a step that way is possible.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"
#include "gui/widgets/lr_vertical_list.h"
#include "gui/widgets/qr_code.h"

namespace Screens {
class SaleNumberSelectQR;
}

namespace LRScreens {

// Everything the ticket view shows: the heading, the status icons, the
// sale-number row, the ticket text with its arrows, the code with its
// frame and instruction, the soft keys and the invisible scroll targets.
class LRSaleNumberSelectQR : public Frame::Part {
public:
    explicit LRSaleNumberSelectQR(Screens::SaleNumberSelectQR& screen);
    ~LRSaleNumberSelectQR() override;

    // The opening command (every opener sets 59): a new value shows the
    // placeholder text and judges scrolling on it, until the ticket comes.
    void OnSetCommand(int32_t command);
    // Makes a sale number the displayed ticket (the stored one with that
    // number, else the highest stored one) and shows its text and code.
    int32_t SetDisplaySaleNumber(int32_t saleNumber);
    // Shows a ticket's raw text: the code gets it whole, the text view the
    // escaped copy; the scroll state starts again from the top.
    void ShowTicketText(const XString& raw);
    // The no-ticket layout: the text alone, larger and centred; no code, no
    // list row, no instruction, no arrows, no Print label. With
    // `clearPrintLabel` the Print caption is emptied and its background hidden.
    void ShowNoTicket(const XString& text, bool clearPrintLabel);
    // The layout of a ticket on view: the code, its instruction and Print.
    void ShowTicketLayout();
    // The code's white frame: exactly while the code draws a symbol.
    void PlaceCodeFrame();
    // The sale-number row loaded again (after the displayed ticket changed).
    void ReloadRow();

    // False while the ticket text's content lies within the text view.
    bool isScrollingAllowed();
    // One scroll step towards the key's target view.
    void scroll(const Core::View* target);
    void updateButtons(XObject* sender);
    void updateUpButtons(bool show);
    void updateDownButtons(bool show);
    void OnSetScrolledLines(int32_t value);
    void OnLoadItem(XObject* sender);

    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;

    // The key's target view, null for a key without one.
    Core::View* TargetOf(int32_t code);

    int32_t Command = 0;
    // Lines the text view shows, and a line's height: its height / 11.
    static constexpr int32_t allowedRowsNoPerPage = 11;
    int32_t allowedLinesToScrollHere = 0;
    int32_t ScrolledLines = 0;
    bool scrollingAllowedHere = false;

    // The views, bottom first.
    Views::Rectangle Background;
    Views::Image QVImage;
    Views::Text Text2;
    Application::ScreenParts::StatusIcons Icons;
    Widgets::LRVerticalList VerticalList;
    Views::Text InfoTextIng;
    Views::Rectangle RectangleQR;
    ::QRCode::QRCode QRCode;
    Widgets::QVRTextField QRInstructions;
    Views::Image UpPointer;
    Views::Image DownPointer;
    // The scroll targets: drawn in the background's colour, never seen.
    Views::Rectangle LUButton;
    Views::Text LineUpButtonQR;
    Views::Rectangle LDButton;
    Views::Text LineDownButton;
    Views::Text PageUpButton;
    Views::Text PageDownButton;
    Views::Rectangle KeyBar;
    Views::Rectangle PrintTicketButton4;
    Widgets::QVRTextField PrintQR;
    Views::Line PrintTicketLine6;
    Views::Rectangle StartButtonSL5;
    Widgets::QVRTextField OkayButtonQR;
    Views::Line Line5;
    // Created with the view and given no handler: every key comes through
    // the screen's handler.
    Core::KeyPressHandler KeyHandler{this};

private:
    Screens::SaleNumberSelectQR& screen_;
    Frame::SoftKeys keys_;
};

}  // namespace LRScreens

namespace NLRScreens {

// Empty: nothing of the ticket view lies outside its legally relevant part.
class NLRSaleNumberSelectQR : public Frame::Part {
public:
    NLRSaleNumberSelectQR();
    ~NLRSaleNumberSelectQR() override;
};

}  // namespace NLRScreens

namespace Screens {

class SaleNumberSelectQR : public Tickets::TicketScreen {
public:
    SaleNumberSelectQR();
    ~SaleNumberSelectQR() override;

    // The handlers of their own (the other observers are every ticket
    // screen's).
    void OnSecurityLevelUpdate(XObject* sender) override;
    void OnDeliveryStatusUpdate(XObject* sender) override;

    // The key actions (the LR part runs them on release).
    void PrintKey();
    void DoneKey();
    void LookUpKey();

    NLRScreens::NLRSaleNumberSelectQR NLR;
    LRScreens::LRSaleNumberSelectQR LR{*this};
};

}  // namespace Screens
