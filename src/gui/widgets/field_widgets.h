// The widgets, for includers that use several: the text field bound to a
// field, the vertical list and its rows, the check box, the QR-code view, the
// horizontal slider and the tank gauge.
#pragma once

#include "gui/widgets/check_box.h"
#include "gui/widgets/horz_slider.h"
#include "gui/widgets/list_item.h"
#include "gui/widgets/lr_vertical_list.h"
#include "gui/widgets/menu_list_item.h"
#include "gui/widgets/qr_code.h"
#include "gui/widgets/qvr_text_field.h"
#include "gui/widgets/simple_list_item.h"
#include "gui/widgets/tank_level.h"
#include "gui/widgets/wide_list_item.h"

namespace Widgets {

// Registers the widgets that have a screen number (the check box) in the
// screen table; once at start-up.
void RegisterScreens();

}  // namespace Widgets
