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

// ---- The log and transaction screens and their status icons ----
// Fonts of the page text (S) and the column headers (M).
Resources::Font& FontS();
Resources::Font& FontM();
// The screens' background, their main text and the highlight of a selected
// menu row and the header rule, by day and by night.
inline constexpr XStyleVariant<XColor> ColorRect2Day{XColor::Rgb(0xE8E8E8), XColor::Rgb(0x1C1C1C)};
inline constexpr XStyleVariant<XColor> ColorMainText{XColor::Rgb(0x202020), XColor::Rgb(0xFFFFFF)};
inline constexpr XStyleVariant<XColor> ColorHighlightMenuRectDay{XColor::Rgb(0x1E73BE), XColor::Rgb(0x1E73BE)};
// Page arrows (30 x 40 px).
Resources::Bitmap& ArrowLeftDay();
Resources::Bitmap& ArrowRightDay();
// Status icons of the title bar (about 48 x 48 px).
Resources::Bitmap& PrinterOK();
Resources::Bitmap& PrinterError();
Resources::Bitmap& Lock();
Resources::Bitmap& UnLock();
Resources::Bitmap& TankLevelSuccess();
Resources::Bitmap& TankLevelFailure();
Resources::Bitmap& AirDay();
Resources::Bitmap& WiFiOn();
Resources::Bitmap& WiFiOff();
Resources::Bitmap& WiFiConnected();
Resources::Bitmap& EthernetOn();
Resources::Bitmap& EthernetOff();
Resources::Bitmap& EthernetConnected();
Resources::Bitmap& BluetoothOn();
Resources::Bitmap& BluetoothOff();
Resources::Bitmap& BluetoothActive();
// (end of the log and transaction screens' block)

// ---- The error screens' colours ----
// The red of an error title, by day and by night.
inline constexpr XStyleVariant<XColor> ColorStatusError{XColor::Rgb(0xFF0000), XColor::Rgb(0xFF0000)};
// (end of the error screens' block)

}  // namespace QVRResources
