// Stands in for the first diagnostics page (gui/screens/diagnostics/diag_screens.h)
// until it is built: a grey page with its name that takes no keys, traced
// as "DiagScreen0" when it is made.
#include "gui/screens/diagnostics/diag_screens.h"

#include "gui/bridge/screen_table.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(DiagScreen0)

void RegisterDiagnosticsScreens()
{
    (void)Application::ScreenTable::Register<DiagScreen0>(Application::ScreenNo::DiagScreen0);
}

}  // namespace Screens
