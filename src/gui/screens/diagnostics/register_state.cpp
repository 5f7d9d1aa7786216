// The register state page (gui/screens/diagnostics/register_state.h).
#include "gui/screens/diagnostics/register_state.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

const Frame::Pages::Definition& RegisterStateDefinition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kRegisterState, true);
    return d;
}

DiagScreen1::DiagScreen1()
    : DiagPage(RegisterStateDefinition(), Diagnostics::kRegisterState)
{ }

DiagScreen1::~DiagScreen1() = default;

void RegisterRegisterStatePage()
{
    (void)Application::ScreenTable::Register<DiagScreen1>(Application::ScreenNo::DiagScreen1);
    Frame::Pages::RegisterDefinition(RegisterStateDefinition());
}

}  // namespace Screens
