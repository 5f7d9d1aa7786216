// The service screens: the two services pages, where each optional service
// is switched on or off and its setup opened (services_pages.h), the
// register network setup (services_pages.h), the setups of the water
// sensor, the differential-pressure sensor and pump control
// (sensor_setups.h), the waste-oil setup (waste_oil_setup.h), and the tank
// screens: the tank setup with the inventory trigger setup (tank_setup.h),
// the tank level screen (tank_level_screen.h), the inventory setup with the
// tank transfer (inventory_setup.h).
#pragma once

#include "gui/screens/services/inventory_setup.h"
#include "gui/screens/services/sensor_setups.h"
#include "gui/screens/services/services_pages.h"
#include "gui/screens/services/tank_level_screen.h"
#include "gui/screens/services/tank_setup.h"
#include "gui/screens/services/waste_oil_setup.h"

namespace Screens {

// Registers the service screens in the screen table and their definitions
// with the page engine; once at start-up.
void RegisterServiceScreens();

// Each module's share of it.
void RegisterServicesPages();
void RegisterSensorSetups();
void RegisterWasteOilSetup();
void RegisterTankSetup();
void RegisterTankLevelScreen();
void RegisterInventoryScreens();

}  // namespace Screens
