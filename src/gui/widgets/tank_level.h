// A tank gauge: one tank of the tank inventory, 210 x 400 px. The tank's
// name, product and capacity at the top, the tank picture with its quarter
// marks and a pointer at the fill level, the low-level band (red at 24 % and
// below, black above) holding the inventory and its unit, and a cross over the
// picture when the tank reports a fault.
//
// A screen sets the tank (OnSetTankIX: a fresh record of the tank in the
// device's Tanks, then the texts) and registers the gauge in the device's
// ActiveTankLevels; the poller's passes then refresh it (UpdateTankLevel)
// through the global object's UpdateActiveTankLevels. Every refresh selects
// its tank first, so gauges of several tanks refresh one after the other in
// one pass. A field that cannot be read leaves its text as it was.
#pragma once

#include <cstdint>

#include "gui/global/lr_global.h"
#include "gui/kit/kit.h"

namespace Widgets {

// The gauge's fixed texts (the picture's quarter labels in fractions, and in
// percentages for the tanks shown as percentages).
extern const XStringConstant TankPlaceholderText;
extern const XStringConstant TankCapacitySeparatorText;
extern const XStringConstant TankCapacityClosingText;
extern const XStringConstant TankNameContinuationText;
extern const XStringConstant TankThreeFourthText;
extern const XStringConstant TankHalfText;
extern const XStringConstant TankOneFourthText;
extern const XStringConstant TankThreeFourthPercentText;
extern const XStringConstant TankHalfPercentText;
extern const XStringConstant TankOneFourthPercentText;

class TankLevel : public Core::Group, public Application::LRGlobal::TankGauge {
public:
    TankLevel();
    ~TankLevel() override;

    // The texts that follow the day or night style take its colour again.
    void UpdateViewState(int32_t state) override;

    // Shows tank `value` (0-11): reads a fresh record of it into the
    // device's Tanks and fills the gauge. Any other index leaves the gauge
    // and the device as they are.
    void OnSetTankIX(uint8_t value);
    // Fills the texts from the tank's record, then refreshes.
    void InitalizeTankLevel(XObject* sender);
    // Selects the tank, reads its capacity, inventory and percentage into
    // its record and shows them; places the pointer and the band.
    void UpdateTankLevel(XObject* sender) override;

    Views::Image Image1;
    Views::Image RedRect;
    Views::Image BlackRect;
    Views::Text Name;
    Views::Text ProductName;
    Views::Text Capacity;
    Views::Image PointerImage;
    Views::Text ThreeFourth;
    Views::Text Half;
    Views::Text OneFourth;
    Views::Image TankCrossImage;
    Views::Text CurrentInventory;
    Views::Text UOM;
    uint8_t TankIX = 0;
};

}  // namespace Widgets
