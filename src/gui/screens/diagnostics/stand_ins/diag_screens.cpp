// Stand in for the first diagnostics page and the CAN receive monitor
// (gui/screens/diagnostics/diag_screens.h) until they are built: grey pages
// with their names that take no keys, traced as "DiagScreen0" and
// "DiagScreen8" when they are made.
#include "gui/screens/diagnostics/diag_screens.h"

#include "gui/bridge/screen_table.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(DiagScreen0)
QV_STAND_IN_PAGE(DiagScreen8)

void RegisterDiagnosticsScreens()
{
    (void)Application::ScreenTable::Register<DiagScreen0>(Application::ScreenNo::DiagScreen0);
    (void)Application::ScreenTable::Register<DiagScreen8>(Application::ScreenNo::DiagScreen8);
}

}  // namespace Screens
