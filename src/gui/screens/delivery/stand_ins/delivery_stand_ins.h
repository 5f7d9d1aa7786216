// The stand-in of the delivery screen the ready screen opens and that is not
// built yet: the setup wizard (declared in the header the real screen will
// own).
#pragma once

namespace Screens {

// Registers the screens that only stand in yet in the screen table; the
// GUI's modules call it once at start-up, after the delivery screens that
// are built. A screen that is built leaves this list and is registered with
// the others.
void RegisterDeliveryStandIns();

}  // namespace Screens
