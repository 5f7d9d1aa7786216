// The fonts and bitmaps the global object's screens share, made on first
// use and kept for the program's life.
#pragma once

#include "gui/kit/kit.h"

namespace QVRResources {

Resources::Font& FontL();
Resources::Font& FontSemiBoldS();
// The logo of the title bars (40 x 50 px).
Resources::Bitmap& QVImage();
// Full-screen black and white images of the display test.
Resources::Bitmap& BlackScreen();
Resources::Bitmap& WhiteScreen();

}  // namespace QVRResources

// ---- Loading and about screens ----
namespace QVRResources {

Resources::Font& FontM();
Resources::Font& FontS();
// The status icons of the about screen's header (48 x 48 px).
Resources::Bitmap& PrinterOK();
Resources::Bitmap& Lock();
Resources::Bitmap& UnLock();
Resources::Bitmap& WiFiOn();
Resources::Bitmap& EthernetOn();
Resources::Bitmap& BluetoothOn();
Resources::Bitmap& TankLevelSuccess();
Resources::Bitmap& AirDay();

}  // namespace QVRResources
