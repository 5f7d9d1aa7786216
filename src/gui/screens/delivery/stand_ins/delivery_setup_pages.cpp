// Stands in for the first delivery-details page
// (gui/screens/delivery/delivery_setup_pages.h) until it is built: a grey page
// with its name that takes no keys, traced as "DeliverySetupScreen0" when it
// is made.
#include "gui/screens/delivery/delivery_setup_pages.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(DeliverySetupScreen0)

}  // namespace Screens
