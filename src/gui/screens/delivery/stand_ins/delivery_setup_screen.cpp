// Stands in for the start-of-delivery setup wizard
// (gui/screens/delivery/delivery_setup_screen.h) until it is built: a grey
// page with its name that takes no keys, traced as "DeliverySetupScreen"
// when it is made.
#include "gui/screens/delivery/delivery_setup_screen.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(DeliverySetupScreen)

}  // namespace Screens
