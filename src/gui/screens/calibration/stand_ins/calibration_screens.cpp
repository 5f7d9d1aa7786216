// Stands in for the first calibration page
// (gui/screens/calibration/calibration_screens.h) until it is built: a grey
// page with its name that takes no keys, traced as "CalibrationScreen0" when
// it is made.
#include "gui/screens/calibration/calibration_screens.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(CalibrationScreen0)

void RegisterCalibrationPages()
{
    (void)Application::ScreenTable::Register<CalibrationScreen0>(Application::ScreenNo::CalibrationScreen0);
}

}  // namespace Screens
