// The tank setup and the inventory trigger setup.
//
// The tank setup (no screen number; opened over the services page by the
// tank-inventory service's row) sets the number of tanks and, for the tank
// chosen in row 2, its name, capacity, data presentation, inventory
// decimals, input method and, for a tank read by a level sensor, the analog
// input that carries the sensor. The tank it works on is the device's
// CurrentTankIndex, taken from the tank choice (32828) at every focus gain;
// every read or write of a tank setting selects that tank first. With no
// tanks only row 0 shows and F4 and F5 are hidden. F4 opens the inventory
// triggers of the tank; F5, offered while the level-sensor row is selected
// and names a board, makes the tank the delivery tank and opens the analog
// setup of its sensor input. F3 puts the choice back on the first tank, so
// the next opening starts there.
//
// The inventory trigger setup (75) shows the four triggers of that tank as
// rows 2-5 under column headings in row 1; the rows render their trigger
// themselves, and Ok on one (at security level 3 only) runs the trigger's
// editors for that trigger of that tank.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

// The rows of the tank setup's list.
namespace TankSetupRows {
inline constexpr int32_t kNumberOfTanks = 0;
inline constexpr int32_t kTankChoice = 2;
inline constexpr int32_t kName = 4;
inline constexpr int32_t kCapacity = 5;
inline constexpr int32_t kPresentation = 6;
inline constexpr int32_t kDecimals = 7;
inline constexpr int32_t kInputMethod = 9;
inline constexpr int32_t kLevelSensor = 10;
inline constexpr int32_t kCount = 16;
}  // namespace TankSetupRows

// The rows of the inventory trigger setup's list.
namespace InventoryTriggerRows {
inline constexpr int32_t kHeadings = 1;
inline constexpr int32_t kFirstTrigger = 2;
inline constexpr int32_t kTriggers = 4;
inline constexpr int32_t kCount = 16;
}  // namespace InventoryTriggerRows

// The definitions, for the checks that walk them.
const Frame::Pages::Definition& TankSetupDefinition();
const Frame::Pages::Definition& InventoryTriggerDefinition();

class TankSetupScreen : public Frame::Pages::Page {
public:
    TankSetupScreen();
    ~TankSetupScreen() override;

    // Whether F5 (the level sensor's analog setup) is offered now.
    bool SensorSetupOffered() const { return sensorSetupOffered_; }
    void OfferSensorSetup(bool offered) { sensorSetupOffered_ = offered; }

private:
    bool sensorSetupOffered_ = false;
};

class InventoryTriggerSetup : public Frame::Pages::Page {
public:
    InventoryTriggerSetup();
    ~InventoryTriggerSetup() override;
};

}  // namespace Screens
