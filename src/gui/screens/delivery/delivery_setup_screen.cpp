// The start-of-delivery setup wizard (gui/screens/delivery/delivery_setup_screen.h).
#include "gui/screens/delivery/delivery_setup_screen.h"

namespace Screens {

// The wizard stands in yet (stand_ins/delivery_setup_screen.cpp), and is
// registered with the stand-ins.
void RegisterDeliverySetupScreen() { }

}  // namespace Screens
