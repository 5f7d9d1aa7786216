// Stands in for the water-sensor resume of the global object
// (gui/global/lr_global.h) until the water-sensor screens are built; traces
//   SetWaterSensorShutdownResumeDelivery
#include "gui/global/lr_global.h"

#include "foundation/stand_ins/stand_in_support.h"

namespace Application {

void LRGlobal::SetWaterSensorShutdownResumeDelivery() { stand_in_trace("SetWaterSensorShutdownResumeDelivery"); }

}  // namespace Application
