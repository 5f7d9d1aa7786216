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

// The brightness dialog's caption font, main text colour (day and night) and
// its arrows (60 x 60 px, white, tinted by the dialog).
Resources::Font& FontM();
XColor ColorMainText();
Resources::Bitmap& ArrowLeftDay();
Resources::Bitmap& ArrowRightDay();

}  // namespace QVRResources
