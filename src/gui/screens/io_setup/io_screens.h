// The I/O setup pages: a ring of four pages without a sensor board and seven
// with one (the first page counts the boards each time it gains the focus):
// the serial and the network ports (port_pages.h), the inputs of both boards
// and the sensor board's analog inputs (input_pages.h), the outputs of both
// boards with their deadman setups (output_pages.h), the analog input
// setups the inputs pages open (analog_setups.h) and the analog trigger
// setups those open (trigger_setups.h).
//
// The port assignments edited on any page reach the running port services
// only when the operator leaves the ring with Home or Close; paging and the
// screens a page opens restart nothing.
#pragma once

#include "gui/screens/io_setup/analog_setups.h"
#include "gui/screens/io_setup/input_pages.h"
#include "gui/screens/io_setup/output_pages.h"
#include "gui/screens/io_setup/port_pages.h"
#include "gui/screens/io_setup/trigger_setups.h"

namespace Screens {

// Registers the I/O setup pages in the screen table and their definitions
// with the page engine; once at start-up.
void RegisterIOSetupScreens();

// Each module's share of it.
void RegisterPortPages();
void RegisterInputPages();
void RegisterOutputPages();
void RegisterAnalogSetups();
void RegisterTriggerSetups();

}  // namespace Screens
