// A check box.
#pragma once

#include "gui/kit/kit.h"

namespace Widgets {

class CheckBox : public Core::Group { };

}  // namespace Widgets
