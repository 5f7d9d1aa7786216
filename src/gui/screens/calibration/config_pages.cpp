// (being built)
#include "gui/screens/calibration/security_screens.h"

namespace Screens {

void RegisterConfigPages() {}

}  // namespace Screens
