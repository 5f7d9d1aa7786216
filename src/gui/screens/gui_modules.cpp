/*
 * Runs the registration functions of the dialogs, widgets and screen groups in one fixed sequence,
 * behind a flag that lets the sequence start only once per process.
 */
#include "gui/screens/gui_modules.h"

#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_editors.h"
#include "gui/global/lr_global.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/screens/delivery/delivery_setup_pages.h"
#include "gui/screens/delivery/delivery_setup_screen.h"
#include "gui/screens/delivery/detailed_pump_and_print.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/screens/io_setup/io_screens.h"
#include "gui/screens/logs_wireless/wireless_screens.h"
#include "gui/screens/menus/menu_screen.h"
#include "gui/screens/menus/setup_pages.h"
#include "gui/screens/services/services_screens.h"
#include "gui/widgets/field_widgets.h"

namespace Gui {

void InstallModules()
{
    // Plain and unlocked, so calls must all come from one thread.
    static bool installed = false;
    if (installed)
        return;
    // Set before the work, not after: a call made from inside a registration returns at once
    // instead of starting the sequence again.
    installed = true;
    Application::InstallGlobalObject();
    Application::RegisterDialogs();
    Widgets::RegisterScreens();
    Widgets::RegisterEditors();
    Screens::RegisterDeliveryScreens();
    Screens::RegisterDeliverySetupScreen();
    Screens::RegisterDeliverySetupPages();
    Screens::RegisterMenuScreens();
    Screens::RegisterSetupPages();
    Screens::RegisterCalibrationScreens();
    Screens::RegisterDiagnosticsScreens();
    Screens::RegisterServiceScreens();
    Screens::RegisterIOSetupScreens();
    // A further module's call belongs below the guard; above it, every repeated call would
    // register that module again.
    Screens::RegisterLogsWirelessScreens();
}

}  // namespace Gui
