// Stands in for the global object's operations of the screens' own modules
// (gui/global/lr_global.h) until they are built. Each traces its call:
//   UpdateProduct, UpdateDiskValues, UpdateDirectorySizes,
//   CheckCustomHomeFields, ReadAllTankLevelParams, ReadWasteOilParams,
//   ApplyBackLightSetting, EWRemoteBeginDelivery <rc> (a start begun)
// (UpdateActiveTankLevels runs on every poll and is not traced). There are
// no prompts and no tank levels; the water-sensor check refuses, so no
// shutdown overlay opens; BeginDelivery asks delivery control to start, as
// the screens do once their prompts are done.
#include "gui/global/lr_global.h"

#include "foundation/stand_ins/stand_in_support.h"
#include "gui/bridge/delivery_natives.h"

namespace Application {

void LRGlobal::UpdateProduct() { stand_in_trace("UpdateProduct"); }
void LRGlobal::UpdateDiskValues() { stand_in_trace("UpdateDiskValues"); }
void LRGlobal::UpdateDirectorySizes() { stand_in_trace("UpdateDirectorySizes"); }
void LRGlobal::CheckCustomHomeFields() { stand_in_trace("CheckCustomHomeFields"); }
void LRGlobal::UpdateActiveTankLevels() { }
void LRGlobal::ReadAllTankLevelParams() { stand_in_trace("ReadAllTankLevelParams"); }
void LRGlobal::ReadWasteOilParams() { stand_in_trace("ReadWasteOilParams"); }
void LRGlobal::ApplyBackLightSetting() { stand_in_trace("ApplyBackLightSetting"); }
XString LRGlobal::GetNextStartDeliveryPrompt() { return XString(); }
XString LRGlobal::GetNextEndDeliveryPrompt() { return XString(); }
bool LRGlobal::CheckWaterSensorShutdownDeliveryStopped() { return false; }

uint8_t LRGlobal::BeginDelivery(bool checkTanks)
{
    (void)checkTanks;
    const uint8_t rc = EWRemoteBeginDelivery();
    stand_in_trace("EWRemoteBeginDelivery %u", unsigned(rc));
    return rc;
}

}  // namespace Application
