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

// The error screens' fonts and colours: the smaller text fonts, the error
// page's background, its main text and the red of an error title (day and
// night variants, by the root's style).
Resources::Font& FontM();
Resources::Font& FontS();
XColor ColorRect2Day();
XColor ColorMainText();
XColor ColorStatusError();

}  // namespace QVRResources
