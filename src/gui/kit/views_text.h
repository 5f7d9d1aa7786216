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
// Right to left (Bidi). A text with Hebrew or Arabic letters is drawn in the
// order of the Unicode bidirectional algorithm: each paragraph (text between
// hard breaks) takes the direction of its first strong character, left to
// right when it has none, so numbers such as "-12.5" and "12:30" keep their
// order; OnSetDirection(LeftToRight) makes every paragraph left to right
// (fixed-column texts). Rows wrap in logical order and are reordered one by
// one; brackets are mirrored at odd levels, Arabic letters joined, and a soft
// hyphen that breaks a right-to-left row is drawn at its left end. While the
// language is written right to left the horizontal alignment is mirrored
// (left becomes right) unless OnSetMirrorAlignment(false). The string,
// Describe and the row/column queries stay in logical order; only
// GetPositionOfRowCol answers with the place where the character is drawn.
//
// Attributed text (Views::AttributedText) takes its fonts, colours and
// bitmaps from an attribute set and reads this markup:
//   {f0}..{f3}  switch font      {c0}..{c3}  switch colour
//   {i0}..{i7}  an inline bitmap  {br} or '\n'  line break     {{  a '{'
// It wraps at spaces; each row's items stand on a common base line. Its
// paragraphs are ordered like the text view's, with each run after a change
// of font or colour set apart (an isolate), so that a value after its label
// keeps its own order ("{f1}label: {f0}12.5 L"); its alignment is mirrored
// while the language is written right to left.
#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "gui/kit/bidi_text.h"
#include "gui/kit/core_view.h"
#include "gui/kit/kit_string.h"
#include "gui/kit/resources.h"

namespace Views {

class Text : public Core::View {
public:
    // Every change of the string comes through here (a property reference
    // to it included), so a subclass that overrides it sees them all; an
    // override that keeps the text shown calls this one.
    virtual void OnSetString(const XString& text);
    // Shows a text constant in the current language, and again in each new
    // language: a change of language (__ReInit) shows the constant's text of
    // that language, on a covered screen too. Any other string set later
    // ends it. The constant must outlive the view (the texts' constants are
    // static).
    void OnSetConstant(const XStringConstant& text);
    const XString& OnGetString() const { return string_; }
    void OnSetFont(Resources::Font* font);
    Resources::Font* OnGetFont() const { return font_.get(); }
    void OnSetColor(XColor c);
    XColor OnGetColor() const { return color_; }
    void OnSetAlignment(int32_t alignment);
    int32_t OnGetAlignment() const { return alignment_; }
    void OnSetWrapText(bool wrap);
    // Smaller faces, largest first, that a text too wide for one row of the
    // view steps down to: it takes the largest that holds it, the smallest
    // when none does, and a text that fits the view's own face (the face it
    // has when these are given, or any face set later) gets that back. Kept
    // for the view's life; the fonts must outlive it (the resources' fonts
    // are static).
    void OnSetFitFonts(std::initializer_list<Resources::Font*> smaller);
    bool HasFitFonts() const { return fitCount_ > 0; }
    void OnSetAutoSize(bool autoSize);
    void OnSetScrollOffset(XPoint offset);
    XPoint OnGetScrollOffset() const { return scroll_; }
    void OnSetOpacity(int32_t opacity);
    // How the paragraphs' direction is chosen (default: by their first strong
    // character).
    void OnSetDirection(Bidi::Base base);
    // Whether the alignment is mirrored while the language is written right
    // to left (default: yes).
    void OnSetMirrorAlignment(bool mirror);
    // Posted after every change of the text's layout.
    XSlot OnUpdate;

    int32_t GetNoOfRows();
    XString GetRowString(int32_t row);
    // The area the rows take, in the same coordinates as the bounds, moved
    // by the scroll offset.
    XRect GetContentArea();
    // The area the glyphs' masks cover, in the same coordinates (empty when
    // nothing is drawn): where the ink lies, which a check of the text's fit
    // compares with what the view shows.
    XRect GetInkArea();
    // Index <-> (column X, row Y), both from 0.
    XPoint StringIndexToRowCol(int32_t index);
    int32_t RowColToStringIndex(XPoint rowCol);
    // The point on the base line before a row/column, in the bounds'
    // coordinates (scroll offset applied).
    XPoint GetPositionOfRowCol(XPoint rowCol);

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    void Describe(std::string& out) override;
    // A change of language: the constant shown takes its new text, and the
    // layout follows the direction.
    void __ReInit() override;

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
        // Rows with right-to-left text: where their drawing order starts in
        // visual_ (-1: drawn in logical order), the width of the trailing
        // spaces drawn at the left of a right-to-left row (outside its
        // width), where those trailing spaces start, and the paragraph's
        // direction.
        int32_t visual = -1;
        int32_t lead = 0;
        int32_t trail = 0;
        bool rtl = false;
    };
    void changed();
    // Gives the text the face of the step-down faces it fits on one row;
    // true when that changed the face (the caller makes the change known).
    bool fitFont();
    void layout();
    void resolveBidi();
    void orderRows();
    int32_t rowX(const Row& r, const XRect& area) const;
    // Each glyph of the rows that reach into `clip` (offset applied), with
    // the top-left corner of its mask, in drawing order.
    template <class Put>
    void placeGlyphs(const XRect& area, const XRect& clip, XPoint offset, Put&& put);
    // The area the rows are aligned in: the bounds, or for a flush-right
    // text and while the alignment is mirrored the part of them inside the
    // group (a view may reach past its group's edge, where a flush-left text
    // never goes but a flush-right or a mirrored one would).
    XRect alignArea() const;
    int32_t blockTop(const XRect& area);
    int32_t advanceOf(int32_t index) const;
    XChar glyphOf(int32_t index) const { return glyphs_.empty() ? string_[size_t(index)] : glyphs_[size_t(index)]; }
    void classify();
    enum : uint8_t { kGlyph, kEscape, kBreak, kWrapMark, kHyphenMark };
    std::vector<uint8_t> kinds_;
    // Right-to-left text (all empty when the string has none): the level of
    // each source character, the character drawn for it (mirrored, joined),
    // each paragraph's level, and the rows' drawing orders one after another.
    std::vector<uint8_t> levels_;
    XString glyphs_;
    std::vector<uint8_t> paragraphLevels_;
    std::vector<int32_t> visual_;
    std::vector<uint8_t> rowLevels_;
    bool bidiValid_ = false;
    Bidi::Base direction_ = Bidi::Base::FirstStrong;
    bool mirror_ = true;
    bool layoutRtl_ = false;      // the language's direction the layout was made for
    int32_t shownAlignment_ = 0;  // the alignment in effect (mirrored or not)

    XString string_;
    // The constant string_ was set from, while it shows one.
    const XStringConstant* constant_ = nullptr;
    XPtr<Resources::Font> font_;
    static constexpr size_t kMaxFitFonts = 5;
    std::array<Resources::Font*, kMaxFitFonts> fitFonts_{};
    size_t fitCount_ = 0;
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
    // The area its glyphs' masks and bitmaps cover, in the same coordinates
    // (empty when nothing is drawn).
    XRect GetInkArea();
    int32_t GetNoOfRows();

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    void Describe(std::string& out) override;
    // A change of language may change the direction: the layout follows.
    void __ReInit() override;

protected:
    void BoundsChanged(XRect old) override;

private:
    struct Item {
        int32_t kind;   // 0 text run, 1 bitmap
        int32_t attr;   // font index or bitmap index
        int32_t color;  // colour index
        XString text;
        int32_t width, ascent, descent;
        bool space;        // a run of one space: a place to wrap
        int32_t span = 0;  // runs between changes of font or colour, counted
    };
    struct Row {
        std::vector<Item> items;
        int32_t width = 0, ascent = 0, descent = 0;
        bool last = false;  // ends its paragraph (a line break or the end)
    };
    void changed();
    void layout();
    void orderParagraph(size_t first, size_t end);
    // Each glyph (with the top-left corner of its mask and its colour index)
    // and each bitmap (with its box) of the rows that reach into `clip`
    // (offset applied), in drawing order.
    template <class PutGlyph, class PutBitmap>
    void placeItems(const XRect& clip, XPoint offset, PutGlyph&& glyph, PutBitmap&& bitmap);

    XString string_;
    XPtr<AttrSet> attrs_;
    int32_t alignment_ = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop;
    int32_t shownAlignment_ = alignment_;  // mirrored while the language is right to left
    bool layoutRtl_ = false;
    XPoint scroll_;
    bool layoutValid_ = false;
    std::vector<Row> rows_;
};

// Horizontal and vertical placement by the precedence rules above.
int32_t AlignedX(const XRect& area, int32_t width, int32_t alignment);
int32_t AlignedY(const XRect& area, int32_t height, int32_t alignment);

}  // namespace Views
