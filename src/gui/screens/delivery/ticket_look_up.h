// The ticket look-up (a window of at most 15 stored tickets around a sale
// number, Screens::TicketLookUp) and the sale-number page that picks where a
// fresh look-up opens (Screens::SaleNumberSelect).
//
// The look-up never reads the database itself: the GUI bridge's sale-number
// browser (gui/bridge/sale_number_natives.h) keeps the window and moves it,
// and after every browser call the look-up copies the window into the device
// object (GlobalArraySaleNumber, GlobalArrayDateTime, NumberOfValidSaleNumbers,
// SelectedSaleNumber, MoreNumbersAbove/Below). The list shows that copy and
// reloads its rows whenever the global notification kWindowChanged arrives.
//
// Both screens show everything in their legally relevant part; the other
// part is an empty group. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"
#include "gui/widgets/lr_vertical_list.h"

namespace Screens {
class TicketLookUp;
class SaleNumberSelect;
}  // namespace Screens

namespace LRScreens {

// The look-up's views and keys.
class LRTicketLookUp : public Frame::Part {
public:
    explicit LRTicketLookUp(Screens::TicketLookUp& screen);
    ~LRTicketLookUp() override;

    // The global notification (sent with no object) that the window copy in
    // the device object changed.
    static constexpr uint32_t kWindowChanged = 1234;

    // The window refresh family: one browser call each (open at the device's
    // ActualDisplayedSaleNumber, one row up or down, a page up or down), then
    // the window copied into the device object. A failed call leaves an
    // empty copy with both arrows off.
    void SetTheSaleNumber();
    void ScrollUpSaleNumber();
    void ScrollDnSaleNumber();
    void PageUpSaleNumber();
    void PageDnSaleNumber();

    // The observer of kWindowChanged: the list takes the copy's row count
    // and reloads every row.
    void update(XObject* sender);
    // The list's row loader.
    void OnLoadItem(XObject* sender);

    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;

    Views::Rectangle Background;
    Views::Image QVImage;
    Application::ScreenParts::StatusIcons Icons;
    Widgets::QVRTextField Heading;
    Widgets::QVRTextField SaleNumberHeading;
    Widgets::QVRTextField DateTimeHeading;
    Views::Line HeadingLine;
    Widgets::LRVerticalList VerticalList;
    Views::Image UpPointer;
    Views::Image DownPointer;
    Views::Rectangle KeyBar;
    Views::Rectangle Button5Background;
    Widgets::QVRTextField Button1;
    Views::Line Line1;
    Widgets::QVRTextField Button2;
    Views::Line Line2;
    Widgets::QVRTextField Button3;
    Views::Line Line3;
    Widgets::QVRTextField Button5;
    Views::Line Line5;

private:
    // One refresh: the browser call, then the copy.
    void refresh(uint8_t (*browse)());
    // The list's selection and row count from the copy.
    void takeSelection();
    // The highlight of the rows shown follows the list's selection.
    void markSelectedRow();

    Screens::TicketLookUp& screen_;
    Frame::SoftKeys keys_;
};

// The sale-number page's views and keys: one row, the displayed sale number.
class LRSaleNumberSelect : public Frame::Part {
public:
    explicit LRSaleNumberSelect(Screens::SaleNumberSelect& screen);
    ~LRSaleNumberSelect() override;

    // The list's row loader: row 0 shows field 32667, the other rows go to
    // the NLR part's loader.
    void OnLoadItem(XObject* sender);

    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;

    Views::Rectangle Background;
    Views::Image QVImage;
    Application::ScreenParts::StatusIcons Icons;
    Widgets::QVRTextField Heading;
    Views::Line HeadingLine;
    Widgets::LRVerticalList VerticalList;
    Views::Rectangle KeyBar;
    Widgets::QVRTextField Button2;
    Views::Line Line2;
    Widgets::QVRTextField ButtonSLM3;
    Views::Line Line3;
    Widgets::QVRTextField ButtonSL5;
    Views::Line Line5;

private:
    Screens::SaleNumberSelect& screen_;
    Frame::SoftKeys keys_;
};

}  // namespace LRScreens

namespace NLRScreens {

// An empty part.
class NLRTicketLookUp : public Frame::Part {
public:
    NLRTicketLookUp();
    ~NLRTicketLookUp() override;
};

// An empty part whose row loader puts no field into any row of the page.
class NLRSaleNumberSelect : public Frame::Part {
public:
    NLRSaleNumberSelect();
    ~NLRSaleNumberSelect() override;

    Core::View* LoadItem(int32_t itemNo, Core::View* itemView);
};

}  // namespace NLRScreens

namespace Screens {

// Opened by the ticket view's Ok and the sale-number page's F5
// (Tickets::OpenLookUp). Up and Down move through the stored tickets, Left
// and Right by pages, Ok opens the highlighted ticket, F5 the current one,
// F1 the sale-number page.
class TicketLookUp : public Tickets::TicketScreen {
public:
    TicketLookUp();
    ~TicketLookUp() override;

    // The handlers of their own (the other observers are every ticket
    // screen's).
    void OnSecurityLevelUpdate(XObject* sender) override;
    void OnDeliveryStatusUpdate(XObject* sender) override;

    NLRScreens::NLRTicketLookUp NLR;
    LRScreens::LRTicketLookUp LR{*this};
};

// Opened by the look-up's F1 over the look-up. Ok edits the displayed sale
// number, F3 goes back to the look-up, F5 opens a fresh look-up at the
// number on the ready screen.
class SaleNumberSelect : public Tickets::TicketScreen {
public:
    SaleNumberSelect();
    ~SaleNumberSelect() override;

    // The handlers of their own (the other observers are every ticket
    // screen's).
    void OnSecurityLevelUpdate(XObject* sender) override;
    void OnDeliveryStatusUpdate(XObject* sender) override;

    NLRScreens::NLRSaleNumberSelect NLR;
    LRScreens::LRSaleNumberSelect LR{*this};
};

}  // namespace Screens
