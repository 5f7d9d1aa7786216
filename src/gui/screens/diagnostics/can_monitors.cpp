// The CAN monitor pages (gui/screens/diagnostics/can_monitors.h).
#include "gui/screens/diagnostics/can_monitors.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

const Frame::Pages::Definition& CanReceiveDefinition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kCanReceive, false);
    return d;
}

const Frame::Pages::Definition& CanTransmitDefinition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kCanTransmit, false);
    return d;
}

DiagScreen8::DiagScreen8()
    : DiagPage(CanReceiveDefinition(), Diagnostics::kCanReceive)
{ }

DiagScreen8::~DiagScreen8() = default;

DiagScreen9::DiagScreen9()
    : DiagPage(CanTransmitDefinition(), Diagnostics::kCanTransmit)
{ }

DiagScreen9::~DiagScreen9() = default;

void RegisterCanMonitorPages()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<DiagScreen8>(No::DiagScreen8);
    (void)Application::ScreenTable::Register<DiagScreen9>(No::DiagScreen9);
    Frame::Pages::RegisterDefinition(CanReceiveDefinition());
    Frame::Pages::RegisterDefinition(CanTransmitDefinition());
}

}  // namespace Screens
