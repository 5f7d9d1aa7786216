// The whole kit in one include, for screens and tests.
#pragma once

#include "gui/kit/core_list.h"
#include "gui/kit/core_root.h"
#include "gui/kit/core_timer.h"
#include "gui/kit/core_touch.h"
#include "gui/kit/core_view.h"
#include "gui/kit/effects.h"
#include "gui/kit/graphics_canvas.h"
#include "gui/kit/graphics_display.h"
#include "gui/kit/gui_pass.h"
#include "gui/kit/kit_string.h"
#include "gui/kit/kit_types.h"
#include "gui/kit/object_runtime.h"
#include "gui/kit/resources.h"
#include "gui/kit/signals.h"
#include "gui/kit/views.h"
#include "gui/kit/views_text.h"
