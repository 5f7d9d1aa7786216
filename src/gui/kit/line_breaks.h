// Where a wrapped row may break between two characters besides the spaces and
// marks of Views::Text: around Chinese characters, which are written without
// spaces, but never before closing punctuation or after opening punctuation.
#pragma once

#include "gui/kit/kit_string.h"

namespace Kit {

// True where a row may end after `before` and the next begin with `after`:
// either is a Chinese or Japanese character or a fullwidth form, `before` is
// no opening mark and `after` no closing one. False between Latin characters.
bool MayBreakBetween(XChar before, XChar after);

}  // namespace Kit
