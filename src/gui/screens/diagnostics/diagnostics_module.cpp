/*
 * Registers the diagnostics pages at start-up by calling each group's own registration function,
 * in ring order.
 */
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

void RegisterDiagnosticsScreens()
{
    RegisterBoardInformationPage();
    RegisterRegisterStatePage();
    RegisterIndicatorPages();
    RegisterSensorValuesPage();
    RegisterValveTestPage();
    RegisterMessageLogPage();
    RegisterCanMonitorPages();
}

}  // namespace Screens
