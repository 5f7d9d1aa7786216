// The ticket look-up (a window of stored tickets around a sale number) and
// the sale-number page that picks where a fresh look-up opens.
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/screen_frame.h"

namespace Screens {

class TicketLookUp : public Frame::Screen {
public:
    TicketLookUp();
    ~TicketLookUp() override;
};

class SaleNumberSelect : public Frame::Screen {
public:
    SaleNumberSelect();
    ~SaleNumberSelect() override;
};

}  // namespace Screens
