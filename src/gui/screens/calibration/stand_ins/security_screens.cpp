// Stands in for the security pages 0 and 4 (gui/screens/calibration/security_screens.h)
// until they are built: each shows a grey page with its name, takes no keys,
// and traces its making:
//   SecurityScreen0 | SecurityScreen4
// The security pages' and the first calibration page's places in the screen
// table are registered here too.
#include "gui/screens/calibration/security_screens.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/calibration/calibration_screens.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(SecurityScreen0)
QV_STAND_IN_PAGE(SecurityScreen4)

void RegisterCalibrationScreens()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<CalibrationScreen0>(No::CalibrationScreen0);
    (void)Register<SecurityScreen0>(No::SecurityScreen0);
    (void)Register<SecurityScreen3>(No::SecurityScreen3);
    (void)Register<SecurityScreen4>(No::SecurityScreen4);
    (void)Register<SecurityScreen7>(No::SecurityScreen7);
    (void)Register<SecurityScreen8>(No::SecurityScreen8);
}

}  // namespace Screens
