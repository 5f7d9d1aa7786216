// Stands in for the water-sensor shutdown overlay until it is built; traces
//   WaterSensorShutDownScreen
#include "gui/global/dialogs/dialogs.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Application {

QV_STAND_IN_PAGE(WaterSensorShutDownScreen)

}  // namespace Application
