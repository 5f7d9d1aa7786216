// Stands in for the water-sensor shutdown overlay until it is built; traces
//   WaterSensorShutDownScreen
#include "gui/global/dialogs/dialogs.h"

#include "gui/global/dialogs/stand_ins/dialog_stand_in.h"

namespace Application {

QV_PLAIN_STAND_IN_DIALOG(WaterSensorShutDownScreen)

}  // namespace Application
