#include "gui/kit/line_breaks.h"

namespace Kit {

bool MayBreakBetween(XChar, XChar) { return false; }

}  // namespace Kit
