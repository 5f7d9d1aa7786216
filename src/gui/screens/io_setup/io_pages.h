// What the pages of the I/O ring share: their frame, their way out and the
// way to a neighbour.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens::IOPages {

// The frame of a ring page: the heading's box with the page arrows beside it,
// and F3 back to the set-up menu.
void RingFrame(Frame::Pages::Definition& def);

// Home and Close restart the port services with the assignments as edited;
// paging restarts nothing.
void ResetPortsOnLeave(Frame::Pages::Page& page, Frame::Pages::Leave how);

// A new page of the ring, by its screen number.
XPtr<Core::Group> NewPage(int16_t number);

// A field object's value text and number (the frame's).
using Frame::FieldNumber;
using Frame::FieldText;

// Whether the ring has seven pages: the serial ports page counts the sensor
// boards at each focus gain; the other pages only read what it found.
bool SevenPages();

}  // namespace Screens::IOPages
