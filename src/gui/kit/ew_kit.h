// The whole kit in one include, for screens and tests.
#pragma once

#include "core_list.h"
#include "core_root.h"
#include "core_timer.h"
#include "core_touch.h"
#include "core_view.h"
#include "effects.h"
#include "ew_object.h"
#include "ew_signal.h"
#include "ew_string.h"
#include "ew_types.h"
#include "graphics_canvas.h"
#include "graphics_display.h"
#include "resources.h"
#include "views.h"
#include "views_text.h"
