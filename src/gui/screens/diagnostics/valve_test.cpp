// The valve test page (gui/screens/diagnostics/valve_test.h).
#include "gui/screens/diagnostics/valve_test.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

const Frame::Pages::Definition& ValveTestDefinition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kValveTest, false);
    return d;
}

DiagScreen6::DiagScreen6()
    : DiagPage(ValveTestDefinition(), Diagnostics::kValveTest)
{ }

DiagScreen6::~DiagScreen6() = default;

void RegisterValveTestPage()
{
    (void)Application::ScreenTable::Register<DiagScreen6>(Application::ScreenNo::DiagScreen6);
    Frame::Pages::RegisterDefinition(ValveTestDefinition());
}

}  // namespace Screens
