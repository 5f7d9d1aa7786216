// The security and calibration pages, registered at start-up.
#include "gui/screens/calibration/security_screens.h"

namespace Screens {

void RegisterCalibrationScreens()
{
    RegisterCalibrationPages();
    RegisterSecurityPages();
    RegisterStepPages();
    RegisterUpdatePages();
    RegisterConfigPages();
}

}  // namespace Screens
