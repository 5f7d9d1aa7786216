// The simple views: rectangle, border, line, image and wallpaper. Every
// setter compares, returns when unchanged, assigns and invalidates the area.
#pragma once

#include "gui/kit/core_view.h"
#include "gui/kit/resources.h"

namespace Views {

class Rectangle : public Core::View {
public:
    // Sets all four corners.
    void OnSetColor(XColor c);
    XColor OnGetColor() const { return corners_[0]; }
    void OnSetColorTL(XColor c) { setCorner(0, c); }
    void OnSetColorTR(XColor c) { setCorner(1, c); }
    void OnSetColorBR(XColor c) { setCorner(2, c); }
    void OnSetColorBL(XColor c) { setCorner(3, c); }
    void OnSetOpacity(int32_t opacity);

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    bool CoversOpaquely(XRect area) const override;
    void Describe(std::string& out) override;

private:
    void setCorner(int i, XColor c);
    XColor corners_[4] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    int32_t opacity_ = 255;
};

class Border : public Core::View {
public:
    void OnSetColor(XColor c);
    XColor OnGetColor() const { return color_; }
    void OnSetWidth(int32_t width);
    int32_t OnGetWidth() const { return width_; }

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    void Describe(std::string& out) override;

private:
    XColor color_{0, 0, 0, 255};
    int32_t width_ = 1;
};

// A line from Point1 to Point2; its bounds follow the points.
class Line : public Core::View {
public:
    void OnSetPoint1(XPoint p);
    void OnSetPoint2(XPoint p);
    XPoint OnGetPoint1() const { return p1_; }
    XPoint OnGetPoint2() const { return p2_; }
    void OnSetWidth(int32_t width);
    void OnSetColor(XColor c);
    XColor OnGetColor() const { return color_; }

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    void Describe(std::string& out) override;

private:
    void place();
    template <class T>
    void reshape(T& member, const T& value);
    XPoint p1_, p2_;
    int32_t width_ = 1;
    XColor color_{0, 0, 0, 255};
};

// One frame of a bitmap, aligned in the view (text alignment flags) and
// tinted: the tint multiplies the bitmap's colours, so a white bitmap takes
// the tint's colour. Default: centred, untinted.
class Image : public Core::View {
public:
    void OnSetBitmap(Resources::Bitmap* bitmap);
    Resources::Bitmap* OnGetBitmap() const { return bitmap_.get(); }
    void OnSetFrameNumber(int32_t frame);
    void OnSetColor(XColor tint);
    void OnSetAlignment(int32_t alignment);
    void OnSetOpacity(int32_t opacity);

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    void Describe(std::string& out) override;

private:
    XPtr<Resources::Bitmap> bitmap_;
    int32_t frame_ = 0;
    XColor tint_{255, 255, 255, 255};
    int32_t alignment_ = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
    int32_t opacity_ = 255;
};

// A bitmap repeated over the view's area.
class Wallpaper : public Core::View {
public:
    void OnSetBitmap(Resources::Bitmap* bitmap);
    void OnSetColor(XColor tint);
    void OnSetScrollOffset(XPoint offset);

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    bool CoversOpaquely(XRect area) const override;
    void Describe(std::string& out) override;

private:
    XPtr<Resources::Bitmap> bitmap_;
    XColor tint_{255, 255, 255, 255};
    XPoint scroll_;
};

// Formats a colour for the tree dump: #RRGGBBAA.
std::string DescribeColor(XColor c);

}  // namespace Views
