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

// ---- The brightness dialog ----
// Its caption font, the main text colour by day and by night, and its arrows
// (white, tinted by the dialog).
Resources::Font& FontM();
inline constexpr XStyleVariant<XColor> ColorMainText{XColor::Rgb(0x202020), XColor::Rgb(0xFFFFFF)};
Resources::Bitmap& ArrowLeftDay();
Resources::Bitmap& ArrowRightDay();
// (end of the brightness dialog's block)

}  // namespace QVRResources
