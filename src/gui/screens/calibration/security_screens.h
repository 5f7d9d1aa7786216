// The security and calibration folder's pages: the calibration pages
// (calibration_screens.h), the security and factory pages (security_page.h),
// the calibration steps of the temperature probe and the 4-20 mA loop
// (step_pages.h), the software-update page with its file browser
// (update_pages.h) and the configuration save and load pages
// (config_pages.h).
#pragma once

#include "gui/screens/calibration/config_pages.h"
#include "gui/screens/calibration/security_page.h"
#include "gui/screens/calibration/step_pages.h"
#include "gui/screens/calibration/update_pages.h"

namespace Screens {

// Registers the security and calibration pages in the screen table and
// their definitions with the page engine; once at start-up.
void RegisterCalibrationScreens();

// Each module's share of it.
void RegisterCalibrationPages();
void RegisterSecurityPages();
void RegisterStepPages();
void RegisterUpdatePages();
void RegisterConfigPages();

}  // namespace Screens
