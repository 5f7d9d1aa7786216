// Whether a screen reads whole: every text of the screen on top measured as
// drawn, and judged by three rules.
//
// - cut: a text's ink reaches outside the part of its view that the view's
//   groups show (too wide, or more rows than the view holds), or a wrapped
//   row broke a word inside because the word did not fit. A text that is
//   too wide for its view must take a smaller font, wrap or scroll instead.
//   A text that scrolls by design (its rows run on below the view, and the
//   screen offers a way down to them) is judged by its width alone.
// - overlap: the ink of two texts of the screen lies over each other (by
//   more than a sliver of anti-aliasing).
// - colour: a text drawn in its background's colour, or so close to it that
//   it cannot be seen (black on black). The background is the colour the
//   frame shows most around the text's glyphs.
//
// The measuring and the judging work on the kit alone; the walk of every
// screen (tests/gui/walk/screen_walk.h) and the test that runs it per
// language and colour scheme (test_screen_texts.cpp) use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/kit/kit.h"

namespace Graphics {
class Canvas;
}

namespace textcheck {

// One text as the screen shows it. Rectangles are in root coordinates.
struct Shown {
    std::string view;      // the view's names from the screen down: "LR/VerticalList/Row3/Label"
    std::string text;      // its string, UTF-8
    XRect area;            // the part of the view its groups show
    XRect ink;             // where its rows' glyphs lie (the whole text, shown or not)
    XRect seen;            // ink inside area
    int32_t broken = 0;    // words broken inside because they did not fit a wrapped row
    bool scrolls = false;  // its rows run on below the view by design
    XColor color;          // its colour (the first colour of an attributed text)
    bool plain = true;     // a text view (not an attributed text)
};

// Every visible text below `screen`, in drawing order. `scrolling` names the
// views (their last names, "InfoText") whose rows may run on below them by
// design: the screen scrolls them.
std::vector<Shown> Measure(Core::Group& screen, const std::vector<std::string>& scrolling = {});

// A text measured on a view of the screen that holds it but shows another
// text now (or none): the view at `path` (as Shown names views) with
// `text` set in place of its own for the measuring, then given its own
// again. Nothing when there is no text view at `path`.
std::vector<Shown> MeasureInPlace(Core::Group& screen, const std::string& path, const XString& text);

struct Defect {
    std::string view;    // the view, or for an overlap the two views joined by " + "
    std::string kind;    // "cut", "overlap" or "colour"
    std::string detail;  // what was found, for the message
};

// The defects of the measured texts; `frame` is the screen as drawn, for the
// colours (null: the colours are not judged).
std::vector<Defect> Judge(const std::vector<Shown>& texts, const Graphics::Canvas* frame);

}  // namespace textcheck
