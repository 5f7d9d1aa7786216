// The four delivery-details pages (49-52), pages of the set-up page engine:
// page 1 the product, the presets, the prices and taxes, the multiple
// deliveries and the no-flow timer; page 2 the auxiliary outputs, the shift
// and the quantities; page 3 the twelve ticket header lines; page 4 the
// eight footer lines. Left and Right turn the pages in a ring; every page
// carries Home, Error help, Main menu (back to its opener), End shift and
// Start, so that a delivery can be started from any page.
//
// - Definitions (delivery_setup_pages_rows.cpp): the rows, as data.
// - Pages (delivery_setup_pages.cpp): the product row, the start key's
//   colour, the first page's user-key prompt, registration.
// - Keys (delivery_setup_pages_keys.cpp): Start, End shift and the line
//   editors of the ticket lines.
//
// GUI thread only.
#pragma once

#include "gui/screens/frame/setup_page.h"
#include "gui/screens/frame/user_key_prompt.h"

namespace Screens {

// The definitions of the four pages (index 0-3).
const Frame::Pages::Definition& DeliveryDetailsDefinition(int page);

// Page 1 (49). Opened from the wizard it asks for the user key when the main
// menu's way in is protected (the wizard arms the prompt); opened from the
// main menu it does not (the main menu has asked).
class DeliverySetupScreen0 : public Frame::Pages::Page {
public:
    DeliverySetupScreen0();
    ~DeliverySetupScreen0() override;

    Frame::UserKeyPrompt Prompt{*this, Frame::PromptFlag::Menu, 1};

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;
};

// Page 2 (50).
class DeliverySetupScreen1 : public Frame::Pages::Page {
public:
    DeliverySetupScreen1();
};

// Page 3 (51).
class DeliverySetupScreen2 : public Frame::Pages::Page {
public:
    DeliverySetupScreen2();
};

// Page 4 (52).
class DeliverySetupScreen3 : public Frame::Pages::Page {
public:
    DeliverySetupScreen3();
};

// Registers the delivery-details pages in the screen table and their
// definitions with the engine; once at start-up.
void RegisterDeliverySetupPages();

}  // namespace Screens

namespace Screens::DeliveryDetails {

// The screen numbers of the four pages.
inline constexpr int16_t kFirstPage = 49;
inline constexpr int16_t kPages = 4;

// What the definitions call (delivery_setup_pages.cpp and _keys.cpp).
// The product row (row 0 of pages 1 and 2): the active product's name, the
// joining text and the product type.
void ShowProductAndType(Frame::Pages::Page& page);
// The start key's rectangle by the ready screen's rule, and whether it is
// lit (yellow) now.
void ColourStartKey(Frame::Pages::Page& page);
bool StartKeyLit(Frame::Pages::Page& page);
// F4: the end-shift question; F5: the start (only while lit).
void EndShiftKey(Frame::Pages::Page& page);
void StartKey(Frame::Pages::Page& page);
// Ok on a ticket line (pages 3 and 4): its line editor; true when handled.
bool HeaderLineOk(Frame::Pages::Page& page, int32_t row);
bool FooterLineOk(Frame::Pages::Page& page, int32_t row);
// The neighbours: a new page of the number before or after.
XPtr<Core::Group> PageBefore(Frame::Pages::Page& page);
XPtr<Core::Group> PageAfter(Frame::Pages::Page& page);
// A ticket line's text (header or footer line index 0-11).
XString HeaderLine(int32_t index);
XString FooterLine(int32_t index);

}  // namespace Screens::DeliveryDetails
