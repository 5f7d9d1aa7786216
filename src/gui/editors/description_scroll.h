// The information view of the editors: a field's description that scrolls
// by animated steps beside its scroll bar. While a step runs the root drops
// keys, so one step runs at a time: a second begun during the first would
// begin the root's animation phase twice and end it once, after which the
// root would drop every key.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Widgets {

class DescriptionScroll {
public:
    // Moves the description by up to `pixels` (positive: towards its first
    // row), no further than its first and last rows; nothing happens without
    // a root, while a step runs, or when it cannot move.
    void Begin(Views::AttributedText& text, Effects::PointEffect& effect, Core::Root* root, int32_t pixels);
    // The effect has finished (its OnFinished slot): the root takes keys
    // again.
    void Finished();
    // A step still running stops (the editor loses the focus or goes).
    void Stop(Effects::PointEffect& effect);
    // Up or Down while the scroll bar shows: a step of 40 px towards the
    // text's first (Up) or last row, the frame's scroll offset (when it has
    // one) following by 10 px. Any other key, or no bar, does nothing.
    void OnKey(int32_t code, const Views::Rectangle& bar, XPoint* offset, Views::AttributedText& text,
               Effects::PointEffect& effect, Core::Root* root);

private:
    bool running_ = false;
    XWeak<Core::Root> root_;
};

// The scroll bar beside a description, while it is shown (the text's update
// slot): 10 px right of the text and 15 px wide, its length and place the
// visible part of the text; hidden when the text fits its view (or is
// empty).
void PlaceScrollBar(Views::AttributedText& text, Views::Rectangle& bar);

}  // namespace Widgets
