// Plain value types of the GUI kit: points, rectangles, colours and the
// enumerations (key codes, view states, layout and text alignment flags)
// that the screens use by their numeric values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

// Texts of the kit are 16-bit code units, compared by code unit.
using XString = std::u16string;
using XChar = char16_t;

struct XPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const XPoint&, const XPoint&) = default;
    XPoint operator+(XPoint o) const { return {X + o.X, Y + o.Y}; }
    XPoint operator-(XPoint o) const { return {X - o.X, Y - o.Y}; }
};

// A rectangle from its top-left corner (inclusive) to its bottom-right corner
// (exclusive), as the bounds (x1, y1, x2, y2) of the screens read.
struct XRect {
    XPoint Point1;
    XPoint Point2;

    XRect() = default;
    XRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
        : Point1{x1, y1}
        , Point2{x2, y2}
    { }
    friend bool operator==(const XRect&, const XRect&) = default;

    int32_t W() const { return Point2.X - Point1.X; }
    int32_t H() const { return Point2.Y - Point1.Y; }
    XPoint Size() const { return {W(), H()}; }
    bool IsEmpty() const { return Point2.X <= Point1.X || Point2.Y <= Point1.Y; }
    XRect Move(XPoint d) const { return {Point1.X + d.X, Point1.Y + d.Y, Point2.X + d.X, Point2.Y + d.Y}; }
    bool Contains(XPoint p) const { return p.X >= Point1.X && p.Y >= Point1.Y && p.X < Point2.X && p.Y < Point2.Y; }
    int64_t Area() const { return IsEmpty() ? 0 : int64_t(W()) * H(); }

    XRect Intersect(const XRect& o) const
    {
        XRect r(std::max(Point1.X, o.Point1.X), std::max(Point1.Y, o.Point1.Y), std::min(Point2.X, o.Point2.X),
                std::min(Point2.Y, o.Point2.Y));
        return r.IsEmpty() ? XRect() : r;
    }
    XRect Union(const XRect& o) const
    {
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return {std::min(Point1.X, o.Point1.X), std::min(Point1.Y, o.Point1.Y), std::max(Point2.X, o.Point2.X),
                std::max(Point2.Y, o.Point2.Y)};
    }
};

// A colour as the kit stores it: the bytes red, green, blue, alpha.
struct XColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Alpha = 0;
    friend bool operator==(const XColor&, const XColor&) = default;

    // From the 0xRRGGBBAA notation (#RRGGBBAA) of the design notes.
    static constexpr XColor Rgba(uint32_t rrggbbaa)
    {
        return {uint8_t(rrggbbaa >> 24), uint8_t(rrggbbaa >> 16), uint8_t(rrggbbaa >> 8), uint8_t(rrggbbaa)};
    }
    static constexpr XColor Rgb(uint32_t rrggbb) { return Rgba((rrggbb << 8) | 0xFFu); }
};

// Kit key codes as the keypad glue delivers them.
enum CoreKeyCode : int32_t {
    CoreKeyCodeNoKey = 0,
    CoreKeyCodeOk = 1,
    CoreKeyCodeUp = 4,
    CoreKeyCodeDown = 5,
    CoreKeyCodeLeft = 6,
    CoreKeyCodeRight = 7,
    CoreKeyCodeKey0 = 10,
    CoreKeyCodeKey9 = 19,
    CoreKeyCodeF1 = 26,
    CoreKeyCodeF2 = 27,
    CoreKeyCodeF3 = 28,
    CoreKeyCodeF4 = 29,
    CoreKeyCodeF5 = 30,
    CoreKeyCodeDelete = 44,
    CoreKeyCodePeriod = 137,
    CoreKeyCodeAnyKey = 148,
    CoreKeyCodeBackspace = 151,
    // Handler filters of our own, beyond the codes of real keys: every key
    // that carries a character, and the four arrow keys.
    CoreKeyCodeCharacterKeys = 1000,
    CoreKeyCodeCursorKeys = 1001,
};

// View-state bits. Enabled, Selected, Focused, Modal and Embedded carry the
// values the screens test; Visible and Focusable complete the set.
enum CoreViewState : int32_t {
    CoreViewStateVisible = 1,
    CoreViewStateFocusable = 4,
    CoreViewStateEnabled = 16,
    CoreViewStateSelected = 32,
    CoreViewStateFocused = 64,
    CoreViewStateModal = 128,
    CoreViewStateEmbedded = 1024,
};

// How a view follows its group when the group is resized. 63 stretches a
// view with its group; 29 is left + right + top + resize horizontally.
enum CoreLayout : int32_t {
    CoreLayoutAlignToLeft = 1,
    CoreLayoutAlignToBottom = 2,
    CoreLayoutAlignToRight = 4,
    CoreLayoutAlignToTop = 8,
    CoreLayoutResizeHorz = 16,
    CoreLayoutResizeVert = 32,
};

// Text and image alignment. Where several horizontal flags are set, centre
// wins over right and right over left; justified applies to wrapped rows.
enum ViewsTextAlignment : int32_t {
    ViewsTextAlignmentAlignHorzLeft = 1,
    ViewsTextAlignmentAlignHorzCenter = 2,
    ViewsTextAlignmentAlignHorzRight = 4,
    ViewsTextAlignmentAlignVertTop = 8,
    ViewsTextAlignmentAlignVertCenter = 16,
    ViewsTextAlignmentAlignVertBottom = 32,
    ViewsTextAlignmentAlignHorzJustified = 64,
};
