// The message log page (gui/screens/diagnostics/message_log_page.h).
#include "gui/screens/diagnostics/message_log_page.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

const Frame::Pages::Definition& MessageLogPageDefinition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kMessageLog, false);
    return d;
}

DiagScreen7::DiagScreen7()
    : DiagPage(MessageLogPageDefinition(), Diagnostics::kMessageLog)
{ }

DiagScreen7::~DiagScreen7() = default;

void RegisterMessageLogPage()
{
    (void)Application::ScreenTable::Register<DiagScreen7>(Application::ScreenNo::DiagScreen7);
    Frame::Pages::RegisterDefinition(MessageLogPageDefinition());
}

}  // namespace Screens
