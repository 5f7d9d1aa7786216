// Stands in for the first services page (gui/screens/services/services_pages.h)
// until it is built: a grey page with its name that takes no keys, traced as
// "ServicesScreen0" when it is made.
#include "gui/screens/services/services_pages.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(ServicesScreen0)

}  // namespace Screens
