// Where a wrapped row may break between two characters besides the spaces and
// marks of Views::Text: around Chinese characters, which are written without
// spaces, but never before closing punctuation or after opening punctuation.
#pragma once

#include "gui/kit/kit_string.h"

namespace Kit {

bool MayBreakBetween(XChar before, XChar after);

}  // namespace Kit
