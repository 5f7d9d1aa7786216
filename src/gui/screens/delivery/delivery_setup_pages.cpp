// The delivery-details pages (gui/screens/delivery/delivery_setup_pages.h).
#include "gui/screens/delivery/delivery_setup_pages.h"

namespace Screens {

// The first page stands in yet (stand_ins/delivery_setup_pages.cpp), and
// is registered with the stand-ins.
void RegisterDeliverySetupPages() { }

}  // namespace Screens
