#include "gui/screens/delivery/ticket_look_up.h"

#include "gui/screens/delivery/ticket_screens.h"

namespace Screens {

TicketLookUp::TicketLookUp()
    : Frame::Screen(Frame::KeyRouting::LROnly)
{ }

TicketLookUp::~TicketLookUp() = default;

SaleNumberSelect::SaleNumberSelect()
    : Frame::Screen(Frame::KeyRouting::LROnly)
{ }

SaleNumberSelect::~SaleNumberSelect() = default;

void Tickets::OpenLookUp(int32_t, bool) { }

}  // namespace Screens
