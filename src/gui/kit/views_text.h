// The text view and the attributed text view.
//
// Text marks (Views::Text). The string is shown as it is except for:
//   '%'   shows the next character literally ("%%" shows '%', "%^" '^');
//   '^'   and '\n' end the row (a hard line break);
//   '~'   a place where a wrapped row may break, invisible otherwise;
//   U+00AD (soft hyphen) a place where a wrapped row may break, shown as '-'
//         only when the row does break there.
// Rows wrap (WrapText) at spaces and at the marks above; a word wider than
// the view breaks where it must. Character indexes, rows and columns all
// count characters of the string itself (marks and escapes included), so an
// editor can put its caret on any index.
//
// Alignment: horizontal left 1, centre 2, right 4 (centre wins over right,
// right over left), justified 64 (wrapped rows other than the last of a
// paragraph are spread to the full width); vertical top 8, centre 16, bottom
// 32 (centre wins over bottom). The block of rows is placed in the bounds and
// moved by ScrollOffset. AutoSize makes the view as wide as its widest row,
// keeping its left edge, right edge or centre by the horizontal alignment.
//
// Attributed text (Views::AttributedText) takes its fonts, colours and
// bitmaps from an attribute set and reads this markup:
//   {f0}..{f3}  switch font      {c0}..{c3}  switch colour
//   {i0}..{i7}  an inline bitmap  {br} or '\n'  line break     {{  a '{'
// It wraps at spaces; each row's items stand on a common base line.
#pragma once

#include <vector>

#include "gui/kit/core_view.h"
#include "gui/kit/resources.h"

namespace Views {

class Text : public Core::View {
public:
    // Every change of the string comes through here (a property reference
    // to it included), so a subclass that overrides it sees them all; an
    // override that keeps the text shown calls this one.
    virtual void OnSetString(const XString& text);
    const XString& OnGetString() const { return string_; }
    void OnSetFont(Resources::Font* font);
    Resources::Font* OnGetFont() const { return font_.get(); }
    void OnSetColor(XColor c);
    XColor OnGetColor() const { return color_; }
    void OnSetAlignment(int32_t alignment);
    int32_t OnGetAlignment() const { return alignment_; }
    void OnSetWrapText(bool wrap);
    void OnSetAutoSize(bool autoSize);
    void OnSetScrollOffset(XPoint offset);
    XPoint OnGetScrollOffset() const { return scroll_; }
    void OnSetOpacity(int32_t opacity);
    // Posted after every change of the text's layout.
    XSlot OnUpdate;

    int32_t GetNoOfRows();
    XString GetRowString(int32_t row);
    // The area the rows take, in the same coordinates as the bounds, moved
    // by the scroll offset.
    XRect GetContentArea();
    // Index <-> (column X, row Y), both from 0.
    XPoint StringIndexToRowCol(int32_t index);
    int32_t RowColToStringIndex(XPoint rowCol);
    // The point on the base line before a row/column, in the bounds'
    // coordinates (scroll offset applied).
    XPoint GetPositionOfRowCol(XPoint rowCol);

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    void Describe(std::string& out) override;

protected:
    void BoundsChanged(XRect old) override;

private:
    struct Row {
        int32_t start;   // source index of the first character
        int32_t end;     // one past the last source character of the row
        int32_t width;   // drawn width, trailing spaces left out
        int32_t spaces;  // spaces inside the row (justification)
        bool hyphen;     // broken at a soft hyphen: a '-' is drawn
        bool last;       // last row of a paragraph
    };
    void changed();
    void layout();
    int32_t rowX(const Row& r, const XRect& area) const;
    int32_t blockTop(const XRect& area);
    int32_t advanceOf(int32_t index) const;
    void classify();
    enum : uint8_t { kGlyph, kEscape, kBreak, kWrapMark, kHyphenMark };
    std::vector<uint8_t> kinds_;

    XString string_;
    XPtr<Resources::Font> font_;
    XColor color_{0, 0, 0, 255};
    int32_t alignment_ = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
    bool wrap_ = false;
    bool autoSize_ = false;
    XPoint scroll_;
    int32_t opacity_ = 255;
    bool layoutValid_ = false;
    int32_t layoutWidth_ = -1;
    std::vector<Row> rows_;
};

class AttrSet : public XObject {
public:
    static constexpr int kFonts = 4, kColors = 4, kBitmaps = 8;
    XPtr<Resources::Font> Fonts[kFonts];
    XColor Colors[kColors] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    XPtr<Resources::Bitmap> Bitmaps[kBitmaps];
};

class AttributedText : public Core::View {
public:
    void OnSetString(const XString& text);
    const XString& OnGetString() const { return string_; }
    void OnSetAttrSet(AttrSet* set);
    void OnSetAlignment(int32_t alignment);
    void OnSetScrollOffset(XPoint offset);
    XPoint OnGetScrollOffset() const { return scroll_; }
    XSlot OnUpdate;

    // The area the rows take (bounds' coordinates, scroll offset applied).
    XRect GetContentArea();
    int32_t GetNoOfRows();

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    void Describe(std::string& out) override;

protected:
    void BoundsChanged(XRect old) override;

private:
    struct Item {
        int32_t kind;   // 0 text run, 1 bitmap
        int32_t attr;   // font index or bitmap index
        int32_t color;  // colour index
        XString text;
        int32_t width, ascent, descent;
        bool space;  // a run of one space: a place to wrap
    };
    struct Row {
        std::vector<Item> items;
        int32_t width = 0, ascent = 0, descent = 0;
    };
    void changed();
    void layout();

    XString string_;
    XPtr<AttrSet> attrs_;
    int32_t alignment_ = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop;
    XPoint scroll_;
    bool layoutValid_ = false;
    std::vector<Row> rows_;
};

// Horizontal and vertical placement by the precedence rules above.
int32_t AlignedX(const XRect& area, int32_t width, int32_t alignment);
int32_t AlignedY(const XRect& area, int32_t height, int32_t alignment);

}  // namespace Views
