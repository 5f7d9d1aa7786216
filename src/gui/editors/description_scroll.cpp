/*
 * Scrolls a description text by animated steps and keeps the bar beside it in proportion. A key
 * goes through OnKey into Begin, which cuts the step to what is still hidden, starts the effect
 * and opens the root's animation phase. Finished closes that phase, and Stop closes it early by
 * way of Finished. The running flag they share pairs each begin with one end.
 */
#include "gui/editors/description_scroll.h"

#include <algorithm>

namespace Widgets {

namespace {

constexpr int32_t kBarGap = 10;
constexpr int32_t kBarWidth = 15;
constexpr int32_t kScrollStep = 40;
constexpr int32_t kScrollOffsetStep = 10;

}  // namespace

void DescriptionScroll::OnKey(int32_t code, const Views::Rectangle& bar, XPoint* offset, Views::AttributedText& text,
                              Effects::PointEffect& effect, Core::Root* root)
{
    if (!bar.OnGetVisible() || (code != CoreKeyCodeUp && code != CoreKeyCodeDown))
        return;
    const int32_t towardsFirst = code == CoreKeyCodeUp ? 1 : -1;
    if (offset)
        offset->Y += towardsFirst * kScrollOffsetStep;
    Begin(text, effect, root, towardsFirst * kScrollStep);
}

void DescriptionScroll::Begin(Views::AttributedText& text, Effects::PointEffect& effect, Core::Root* root,
                              int32_t pixels)
{
    const XRect view = text.OnGetBounds();
    const XRect content = text.GetContentArea();
    int32_t n = pixels;
    // With the view at 100..300 and the text at 70..400, a step of +40 is cut to 30, while -40
    // stands, as 100 px are hidden below.
    if (n > 0)
        n = std::max(std::min(n, view.Point1.Y - content.Point1.Y), 0);
    else if (n < 0)
        n = std::min(std::max(n, view.Point2.Y - content.Point2.Y), 0);
    if (n == 0 || !root || running_)
        return;
    const XPoint from = text.OnGetScrollOffset();
    effect.Value1 = from;
    effect.Value2 = {from.X, from.Y + n};
    effect.OnSetEnabled(true);
    running_ = true;
    root_ = XWeak<Core::Root>(root);
    root->BeginAnimation();
}

void DescriptionScroll::Finished()
{
    // A second call, say from the effect after Stop, must not end the root's phase again.
    if (!running_)
        return;
    running_ = false;
    if (Core::Root* root = root_.get())
        root->EndAnimation();
}

void DescriptionScroll::Stop(Effects::PointEffect& effect)
{
    if (!running_)
        return;
    effect.OnSetEnabled(false);
    Finished();
}

void PlaceScrollBar(Views::AttributedText& text, Views::Rectangle& bar)
{
    if (!bar.OnGetVisible())
        return;
    const XRect view = text.OnGetBounds();
    const XRect content = text.GetContentArea();
    const int32_t h = view.H();
    const int32_t c = content.H();
    // An empty description has no rows to measure: it fits.
    if (c <= 0 || c < h) {
        bar.OnSetVisible(false);
        return;
    }
    // View 100..300 over text 50..450: top is 50 * 200 / 400 = 25 and bottom 250 * 200 / 400 =
    // 125, so the bar spans 125..225.
    const int32_t top = std::max((view.Point1.Y - content.Point1.Y) * h / c, 0);
    const int32_t bottom = std::min((view.Point2.Y - content.Point1.Y) * h / c, h);
    bar.OnSetBounds(
        {view.Point2.X + kBarGap, view.Point1.Y + top, view.Point2.X + kBarGap + kBarWidth, view.Point1.Y + bottom});
}

}  // namespace Widgets
