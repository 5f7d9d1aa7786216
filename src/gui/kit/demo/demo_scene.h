// The demo scene: every kind of view of the kit on one 800x480 screen, with a
// list, a modal dialog and a QR code.
#pragma once

#include <string>

#include "gui/kit/kit.h"

namespace Demo {

// The text the scene's QR code holds.
extern const char* const kQrText;

// Builds the scene into the root (the root keeps it).
void BuildScene(Core::Root& root);

}  // namespace Demo
