// The stand-ins of the delivery screens that are not built yet: the setup
// wizard the ready screen opens and the first delivery-details page the main
// menu opens (declared in the headers the real screens will own).
#pragma once

namespace Screens {

// Registers the screens that only stand in yet in the screen table; the
// GUI's modules call it once at start-up, after the delivery screens that
// are built. A screen that is built leaves this list and is registered with
// the others.
void RegisterDeliveryStandIns();

}  // namespace Screens
