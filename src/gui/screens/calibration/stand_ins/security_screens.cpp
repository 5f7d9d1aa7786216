// Stands in for the security page 4 (gui/screens/calibration/security_screens.h)
// until it is built: a grey page with its name that takes no keys, traced
// when it is made:
//   SecurityScreen4
// The places of the pages that stand in here and in calibration_steps.cpp
// in the screen table are registered here too.
#include "gui/screens/calibration/security_screens.h"

#include "gui/bridge/screen_table.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(SecurityScreen4)

void RegisterCalibrationStandIns()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<SecurityScreen3>(No::SecurityScreen3);
    (void)Register<SecurityScreen4>(No::SecurityScreen4);
    (void)Register<SecurityScreen7>(No::SecurityScreen7);
    (void)Register<SecurityScreen8>(No::SecurityScreen8);
}

}  // namespace Screens
