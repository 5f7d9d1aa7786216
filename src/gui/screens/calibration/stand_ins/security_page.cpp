// Stands in for the temperature probe's first calibration step
// (gui/screens/calibration/step_pages.h), which the factory page opens,
// until it is built: a grey page with its name that takes no keys, traced as
// "SecurityScreen2" when it is made.
#include "gui/screens/calibration/step_pages.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(SecurityScreen2)

}  // namespace Screens
