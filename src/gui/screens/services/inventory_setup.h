// The inventory setup of one tank and the tank-to-tank transfer.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

}  // namespace Screens
