// What the ticket screens share: the ticket view (sale_number_select_qr.h),
// the ticket look-up and the sale-number page (ticket_look_up.h). Each opens
// the others through the functions here, and all three leave the operator's
// way when a delivery opens: a calibration run brings up the calibration
// delivery screen, any other delivery returns to the ready screen.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/frame/screen_frame.h"

namespace Screens::Tickets {

// The command every opener gives the ticket view.
inline constexpr int32_t kOpenCommand = 59;

// A sale-number text as a number: leading blanks are skipped, then an
// optional sign and the decimal digits after it are taken; `fallback` for an
// empty text, one that does not start with a digit, or one whose number does
// not fit.
int32_t ParseSaleNumber(const XString& text, int32_t fallback);

// Opens the ticket view on the ticket in the print buffer (the last
// delivery's, or the one last chosen): the ready screen's F4 and the
// look-up's F5. With no ticket stored the view shows `noTicketText`; then
// `clearPrintLabel` also empties the Print key's caption and hides its
// background (the ready screen's F4 does, the look-up's F5 does not).
void OpenViewOnCurrentTicket(const XString& noTicketText, bool clearPrintLabel);

// Opens the ticket view on the sale number in a look-up row's text: the
// look-up's Ok. Choosing the number loads that ticket into the print buffer.
void OpenViewOnSaleNumber(const XString& saleNumberText);

// Opens a fresh look-up at `saleNumber` (the device's ActualDisplayedSaleNumber
// takes it): the ticket view's Ok pushes the look-up and fills it
// (`pushFirst`), the sale-number page's F5 fills it and then pushes it.
void OpenLookUp(int32_t saleNumber, bool pushFirst);

// The device's CalibDelivJustEnded was set by the calibration delivery screen
// (and at every focus gain): the flag is cleared, the list's row 5 selected
// where the list has it, and the list's fields made live again.
void CalibDelivEnded(Core::VerticalList& list);

// The seal was opened (the device's DeliveryStatus has calibration mode):
// every screen above the ready screen closes. Nothing happens while
// `screen` is not the top screen: a delivery that opened in the same change
// of DeliveryStatus has put the calibration delivery screen over it
// (the delivery observer runs first), and that screen stays. True in calibration
// mode.
bool CloseInCalibrationMode(Frame::Screen& screen);

// A ticket screen: the frame (keys to the LR part only) with one list whose
// fields go live at each focus gain, and the seven observers every ticket
// screen attaches, in the order their slots run at a focus gain. A screen
// names its list and its title-bar icons (its LR part's) with Bind, and
// words its own security and status-text handlers.
class TicketScreen : public Frame::Screen {
public:
    TicketScreen();
    ~TicketScreen() override;

    // The observers.
    void OnDeliveryUpdate(XObject* sender);
    virtual void OnSecurityLevelUpdate(XObject* sender) = 0;
    void OnFeatureLevelUpdate(XObject* sender);
    void OnCalibDelivEnded(XObject* sender);
    virtual void OnDeliveryStatusUpdate(XObject* sender) = 0;
    void OnPrinterStatusUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);

protected:
    void Bind(Core::VerticalList& list, Application::ScreenParts::StatusIcons& icons);
    void OnFocusGained() override;
    void OnFocusLost() override;

private:
    Core::VerticalList* list_ = nullptr;
    Application::ScreenParts::StatusIcons* icons_ = nullptr;
};

// The device property CalibDelivJustEnded, for the observer above (the
// DeliveryStatus one is Application::ScreenParts::DeliveryStatusRef).
XRef CalibDelivJustEndedRef();

}  // namespace Screens::Tickets
