// The board information page (gui/screens/diagnostics/board_info.h).
#include "gui/screens/diagnostics/board_info.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

const Frame::Pages::Definition& BoardInformationDefinition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kBoardInformation, false);
    return d;
}

DiagScreen0::DiagScreen0()
    : DiagPage(BoardInformationDefinition(), Diagnostics::kBoardInformation)
{ }

DiagScreen0::~DiagScreen0() = default;

void RegisterBoardInformationPage()
{
    (void)Application::ScreenTable::Register<DiagScreen0>(Application::ScreenNo::DiagScreen0);
    Frame::Pages::RegisterDefinition(BoardInformationDefinition());
}

}  // namespace Screens
