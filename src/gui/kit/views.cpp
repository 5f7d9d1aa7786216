// Rectangle, border, line, image and wallpaper views.
#include "gui/kit/views.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace Views {

// The text needs 10 bytes with its terminator for channels up to 255, which fits the buffer.
std::string DescribeColor(XColor c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.Red, c.Green, c.Blue, c.Alpha);
    return buf;
}

namespace {

// Multiplies two opacities on the 0 to 255 scale, rounding to nearest: 127 and 128 give (16256 +
// 127) / 255 = 64. An a of 255 or more returns b unchanged.
int32_t combine(int32_t a, int32_t b) { return a >= 255 ? b : (a * b + 127) / 255; }

// True when a non-empty area lies wholly inside the bounds.
bool inside(XRect area, XRect bounds) { return !area.IsEmpty() && bounds.Intersect(area) == area; }

void describeBitmap(std::string& out, Resources::Bitmap* b)
{
    if (b)
        out += " bitmap=" + b->Name();
}

// Where content of a size goes inside an area, by the alignment flags.
XPoint alignIn(XRect area, XPoint size, int32_t alignment)
{
    int32_t x = area.Point1.X, y = area.Point1.Y;
    if (alignment & ViewsTextAlignmentAlignHorzCenter)
        x += (area.W() - size.X) / 2;
    else if (alignment & ViewsTextAlignmentAlignHorzRight)
        x = area.Point2.X - size.X;
    if (alignment & ViewsTextAlignmentAlignVertCenter)
        y += (area.H() - size.Y) / 2;
    else if (alignment & ViewsTextAlignmentAlignVertBottom)
        y = area.Point2.Y - size.Y;
    return {x, y};
}

}  // namespace

// ---- Rectangle ----

void Rectangle::OnSetColor(XColor c)
{
    // All four corners are compared, since OnGetColor reports only the first and the others may
    // have been set singly.
    if (corners_[0] == c && corners_[1] == c && corners_[2] == c && corners_[3] == c)
        return;
    for (XColor& k : corners_)
        k = c;
    Invalidate();
}

void Rectangle::setCorner(int i, XColor c)
{
    if (corners_[i] == c)
        return;
    corners_[i] = c;
    Invalidate();
}

void Rectangle::OnSetOpacity(int32_t opacity) { (void)SetAndInvalidate(opacity_, opacity); }

void Rectangle::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    canvas.FillGradient(clip, OnGetBounds().Move(offset), corners_, combine(opacity, opacity_));
}

bool Rectangle::CoversOpaquely(XRect area) const
{
    // Interpolated colours are opaque only if each corner is, so one translucent corner is enough
    // to answer false.
    const bool opaque = std::all_of(std::begin(corners_), std::end(corners_), [](XColor c) { return c.Alpha == 255; });
    return opaque && opacity_ >= 255 && inside(area, OnGetBounds());
}

void Rectangle::Describe(std::string& out)
{
    out += " color=" + DescribeColor(corners_[0]);
    // The bottom corners are printed left then right, hence index 3 before 2, and only when one of
    // them differs from the top left.
    if (!(corners_[2] == corners_[0]) || !(corners_[3] == corners_[0]))
        out += " bottom=" + DescribeColor(corners_[3]) + "," + DescribeColor(corners_[2]);
}

// ---- Border ----

void Border::OnSetColor(XColor c) { (void)SetAndInvalidate(color_, c); }

void Border::OnSetWidth(int32_t width) { (void)SetAndInvalidate(width_, width); }

void Border::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    canvas.Frame(clip, OnGetBounds().Move(offset), width_, color_, opacity);
}

void Border::Describe(std::string& out)
{
    out += " color=" + DescribeColor(color_) + " width=" + std::to_string(width_);
}

// ---- Line ----

void Line::place()
{
    // The bounds cover both points and the line's width, so that an
    // invalidation of the view covers every pixel it draws.
    const int32_t w = width_ / 2 + 1;
    OnSetBounds({std::min(p1_.X, p2_.X) - w, std::min(p1_.Y, p2_.Y) - w, std::max(p1_.X, p2_.X) + w,
                 std::max(p1_.Y, p2_.Y) + w});
    // Needed even when the bounds come out the same: widths 2 and 3 both give w = 2, yet the line
    // looks different.
    Invalidate();
}

template <class T>
void Line::reshape(T& member, const T& value)
{
    if (member == value)
        return;
    // Invalidates the old area while the bounds still describe it; place() then moves them and
    // invalidates the new area. Without this first call the old line could stay on screen.
    Invalidate();
    member = value;
    place();
}

void Line::OnSetPoint1(XPoint p) { reshape(p1_, p); }
void Line::OnSetPoint2(XPoint p) { reshape(p2_, p); }
void Line::OnSetWidth(int32_t width) { reshape(width_, width); }

void Line::OnSetColor(XColor c) { (void)SetAndInvalidate(color_, c); }

void Line::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    canvas.Line(clip, p1_ + offset, p2_ + offset, width_, color_, opacity);
}

void Line::Describe(std::string& out)
{
    out += " from=(" + std::to_string(p1_.X) + "," + std::to_string(p1_.Y) + ") to=(" + std::to_string(p2_.X) + ","
        + std::to_string(p2_.Y) + ") color=" + DescribeColor(color_);
}

// ---- Image ----

void Image::OnSetBitmap(Resources::Bitmap* bitmap)
{
    // Compares identity, not content: setting the same bitmap object again causes no redraw.
    if (bitmap == bitmap_.get())
        return;
    bitmap_ = bitmap;
    Invalidate();
}

void Image::OnSetFrameNumber(int32_t frame) { (void)SetAndInvalidate(frame_, frame); }

void Image::OnSetColor(XColor tint) { (void)SetAndInvalidate(tint_, tint); }

void Image::OnSetAlignment(int32_t alignment) { (void)SetAndInvalidate(alignment_, alignment); }

void Image::OnSetOpacity(int32_t opacity) { (void)SetAndInvalidate(opacity_, opacity); }

void Image::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    if (!bitmap_)
        return;
    const XRect area = OnGetBounds().Move(offset);
    const XPoint size = bitmap_->FrameSize();
    // The frame is drawn at its own size, never scaled to the view.
    const XPoint at = alignIn(area, size, alignment_);
    // Clipped to the view as well, so a frame larger than the view does not paint over its
    // neighbours.
    canvas.DrawBitmap(clip.Intersect(area), {at.X, at.Y, at.X + size.X, at.Y + size.Y}, *bitmap_, frame_, {0, 0}, tint_,
                      combine(opacity, opacity_));
}

void Image::Describe(std::string& out)
{
    describeBitmap(out, bitmap_.get());
    // Frame 0 and the untinted white are defaults and are left out of the dump.
    if (frame_)
        out += " frame=" + std::to_string(frame_);
    if (!(tint_ == XColor{255, 255, 255, 255}))
        out += " color=" + DescribeColor(tint_);
}

// ---- Wallpaper ----

void Wallpaper::OnSetBitmap(Resources::Bitmap* bitmap)
{
    if (bitmap == bitmap_.get())
        return;
    bitmap_ = bitmap;
    Invalidate();
}

void Wallpaper::OnSetColor(XColor tint) { (void)SetAndInvalidate(tint_, tint); }

void Wallpaper::OnSetScrollOffset(XPoint offset) { (void)SetAndInvalidate(scroll_, offset); }

void Wallpaper::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    if (!bitmap_)
        return;
    const XRect area = OnGetBounds().Move(offset);
    // The scroll offset is negated on its way to the canvas, and the whole view area is the
    // destination.
    canvas.DrawBitmap(clip, area, *bitmap_, 0, {-scroll_.X, -scroll_.Y}, tint_, opacity);
}

bool Wallpaper::CoversOpaquely(XRect area) const
{
    // Tiles of an opaque bitmap fill the whole view; a tint changes their
    // colour, and only its alpha could let anything through.
    return bitmap_ && tint_.Alpha == 255 && bitmap_->IsOpaque() && bitmap_->FrameSize().X > 0
        && inside(area, OnGetBounds());
}

void Wallpaper::Describe(std::string& out) { describeBitmap(out, bitmap_.get()); }

}  // namespace Views
