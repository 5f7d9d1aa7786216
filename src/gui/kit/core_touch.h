// Touch handlers. The register's display has no touch source, so these
// handlers never fire; they exist so that screens can keep the handlers they
// declare (a drop-down's head, a list's slide area) with their bounds,
// layout and slots. They draw nothing.
#pragma once

#include "gui/kit/core_view.h"

namespace Core {

class SimpleTouchHandler : public View {
public:
    XSlot OnPress;
    XSlot OnRelease;
    XSlot OnEnter;
    XSlot OnLeave;
    XSlot OnHold;
};

class SlideTouchHandler : public View {
public:
    XSlot OnStart;
    XSlot OnSlide;
    XSlot OnEnd;
    bool SlideHorz = false;
    bool SlideVert = true;
    XRect SlideRange;
    XPoint Offset;
};

}  // namespace Core
