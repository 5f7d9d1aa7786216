// Stands in for the global object's operations of the screens' own modules
// (gui/global/lr_global.h) until they are built. Each traces its call:
//   UpdateDiskValues, UpdateDirectorySizes, CheckCustomHomeFields
// There are no prompts; the water-sensor check refuses, so no shutdown
// overlay opens.
#include "gui/global/lr_global.h"

#include "foundation/stand_ins/stand_in_support.h"

namespace Application {

void LRGlobal::UpdateDiskValues() { stand_in_trace("UpdateDiskValues"); }
void LRGlobal::UpdateDirectorySizes() { stand_in_trace("UpdateDirectorySizes"); }
void LRGlobal::CheckCustomHomeFields() { stand_in_trace("CheckCustomHomeFields"); }
XString LRGlobal::GetNextStartDeliveryPrompt() { return XString(); }
XString LRGlobal::GetNextEndDeliveryPrompt() { return XString(); }
bool LRGlobal::CheckWaterSensorShutdownDeliveryStopped() { return false; }

}  // namespace Application
