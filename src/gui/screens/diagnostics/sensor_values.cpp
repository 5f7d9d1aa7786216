// The sensor values page (gui/screens/diagnostics/sensor_values.h).
#include "gui/screens/diagnostics/sensor_values.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/diagnostics/diag_screens.h"

namespace Screens {

const Frame::Pages::Definition& SensorValuesDefinition()
{
    static const Frame::Pages::Definition d = Diagnostics::RingDefinition(Diagnostics::kSensorValues, true);
    return d;
}

DiagScreen5::DiagScreen5()
    : DiagPage(SensorValuesDefinition(), Diagnostics::kSensorValues)
{ }

DiagScreen5::~DiagScreen5() = default;

void RegisterSensorValuesPage()
{
    (void)Application::ScreenTable::Register<DiagScreen5>(Application::ScreenNo::DiagScreen5);
    Frame::Pages::RegisterDefinition(SensorValuesDefinition());
}

}  // namespace Screens
