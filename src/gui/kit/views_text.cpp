// The text view: row layout with marks and wrapping, drawing, index queries.
//
// A text with right-to-left letters is laid out in two steps: the rows are
// wrapped in logical order as any text, then each row's drawing order is
// found from the paragraph's levels (resolved once per string) and kept in
// visual_ with the layout. Drawing walks that order and asks fribidi nothing;
// a text without right-to-left letters keeps no order and is drawn straight.
#include "gui/kit/views_text.h"

#include <algorithm>

#include "gui/kit/line_breaks.h"
#include "gui/kit/views.h"

namespace Views {

namespace {

constexpr XChar kSoftHyphen = 0x00AD;
// What the bidirectional algorithm sees in place of a mark that is not drawn
// (an escape's '%', '~'): a zero-width space, which is boundary neutral.
constexpr XChar kUndrawn = 0x200B;

bool isBreak(XChar c) { return c == u'^' || c == u'\n'; }

}  // namespace

int32_t AlignedX(const XRect& area, int32_t width, int32_t alignment)
{
    if (alignment & ViewsTextAlignmentAlignHorzCenter)
        return area.Point1.X + (area.W() - width) / 2;
    if (alignment & ViewsTextAlignmentAlignHorzRight)
        return area.Point2.X - width;
    return area.Point1.X;
}

int32_t AlignedY(const XRect& area, int32_t height, int32_t alignment)
{
    if (alignment & ViewsTextAlignmentAlignVertCenter)
        return area.Point1.Y + (area.H() - height) / 2;
    if (alignment & ViewsTextAlignmentAlignVertBottom)
        return area.Point2.Y - height;
    return area.Point1.Y;
}

// ---- Setters ----

void Text::changed()
{
    layoutValid_ = false;
    Invalidate();
    EwPostSignal(OnUpdate, this);
}

void Text::OnSetString(const XString& text)
{
    constant_ = nullptr;
    if (text == string_)
        return;
    string_ = text;
    bidiValid_ = false;
    (void)fitFont();
    changed();
}

void Text::OnSetFitFonts(std::initializer_list<Resources::Font*> smaller)
{
    fitCount_ = 0;
    fitFonts_[fitCount_++] = font_.get();
    for (Resources::Font* font : smaller)
        if (font && fitCount_ < kMaxFitFonts)
            fitFonts_[fitCount_++] = font;
    if (fitFont())
        changed();
}

bool Text::fitFont()
{
    if (fitCount_ == 0 || !fitFonts_[0])
        return false;
    const int32_t width = OnGetBounds().W();
    size_t face = 0;
    while (face + 1 < fitCount_ && fitFonts_[face]->TextWidth(string_) > width)
        ++face;
    if (fitFonts_[face] == font_.get())
        return false;
    font_ = fitFonts_[face];
    return true;
}

void Text::OnSetDirection(Bidi::Base base)
{
    if (base == direction_)
        return;
    direction_ = base;
    bidiValid_ = false;
    changed();
}

void Text::OnSetMirrorAlignment(bool mirror)
{
    if (mirror == mirror_)
        return;
    mirror_ = mirror;
    changed();
}

void Text::OnSetConstant(const XStringConstant& text)
{
    // Through the virtual setter, so that a subclass sees this text too.
    OnSetString(EwGetVariantOfString(text));
    constant_ = &text;
}

void Text::__ReInit()
{
    if (const XStringConstant* constant = constant_)
        OnSetConstant(*constant);
    if (layoutValid_ && Bidi::LanguageIsRightToLeft() != layoutRtl_)
        changed();
}

void Text::OnSetFont(Resources::Font* font)
{
    // A face set from outside is the view's own from now on: its texts step
    // down from it.
    if (fitCount_ > 0) {
        fitFonts_[0] = font;
        if (font == font_.get())
            return;
        font_ = font;
        (void)fitFont();
        changed();
        return;
    }
    if (font == font_.get())
        return;
    font_ = font;
    changed();
}

void Text::OnSetColor(XColor c) { (void)SetAndInvalidate(color_, c); }

void Text::OnSetAlignment(int32_t alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    changed();
}

void Text::OnSetWrapText(bool wrap)
{
    if (wrap == wrap_)
        return;
    wrap_ = wrap;
    changed();
}

void Text::OnSetAutoSize(bool autoSize)
{
    if (autoSize == autoSize_)
        return;
    autoSize_ = autoSize;
    changed();
}

void Text::OnSetScrollOffset(XPoint offset) { (void)SetAndInvalidate(scroll_, offset); }

void Text::OnSetOpacity(int32_t opacity) { (void)SetAndInvalidate(opacity_, opacity); }

void Text::BoundsChanged(XRect old)
{
    if (old.W() == OnGetBounds().W())
        return;
    if (fitFont() || wrap_)
        changed();
}

// ---- Layout ----

// What each source character is: a shown glyph, an escape prefix, a hard
// break, or a wrap mark ('~', soft hyphen).
void Text::classify()
{
    const size_t n = string_.size();
    kinds_.assign(n, kGlyph);
    for (size_t i = 0; i < n; ++i) {
        const XChar c = string_[i];
        if (c == u'%') {
            kinds_[i] = kEscape;
            ++i;  // the next character is shown as it is
        } else if (isBreak(c)) {
            kinds_[i] = kBreak;
        } else if (c == u'~') {
            kinds_[i] = kWrapMark;
        } else if (c == kSoftHyphen) {
            kinds_[i] = kHyphenMark;
        }
    }
}

int32_t Text::advanceOf(int32_t i) const
{
    if (kinds_[size_t(i)] != kGlyph)
        return 0;
    if (glyphs_.empty())
        return font_->Advance(string_[size_t(i)]);
    const XChar g = glyphs_[size_t(i)];
    return g == Bidi::kNoGlyph ? 0 : font_->Advance(g);
}

// The levels of every paragraph and the characters drawn for them; nothing
// is kept when the string has no right-to-left letter.
void Text::resolveBidi()
{
    bidiValid_ = true;
    levels_.clear();
    glyphs_.clear();
    paragraphLevels_.clear();
    if (!Bidi::HasRightToLeft(string_))
        return;
    const int32_t n = int32_t(string_.size());
    levels_.assign(size_t(n), 0);
    glyphs_ = string_;
    bool reordered = false;
    XString paragraph;
    for (int32_t start = 0; start <= n;) {
        int32_t end = start;
        while (end < n && kinds_[size_t(end)] != kBreak)
            ++end;
        paragraph.assign(string_, size_t(start), size_t(end - start));
        for (int32_t i = start; i < end; ++i)
            if (kinds_[size_t(i)] == kEscape || kinds_[size_t(i)] == kWrapMark)
                paragraph[size_t(i - start)] = kUndrawn;
        const std::span<uint8_t> levels(levels_.data() + start, size_t(end - start));
        uint8_t level = 0;
        if (Bidi::Resolve(paragraph, direction_, levels, &level)) {
            reordered = true;
            Bidi::Shape(paragraph, levels, std::span<char16_t>(glyphs_.data() + start, size_t(end - start)));
        }
        paragraphLevels_.push_back(level);
        start = end + 1;
    }
    if (!reordered) {
        levels_.clear();
        glyphs_.clear();
        paragraphLevels_.clear();
    }
}

// The drawing order of every row that holds right-to-left text or belongs to
// a right-to-left paragraph. Trailing spaces (and marks among them) take the
// paragraph's level, so they go to the row's visual end; in a right-to-left
// row that is its left, outside the row's width (lead).
void Text::orderRows()
{
    visual_.clear();
    if (levels_.empty())
        return;
    size_t paragraph = 0;
    for (Row& r : rows_) {
        const uint8_t base = paragraph < paragraphLevels_.size() ? paragraphLevels_[paragraph] : 0;
        if (r.last)
            ++paragraph;
        r.rtl = (base & 1) != 0;
        r.trail = r.end;
        while (r.trail > r.start && (kinds_[size_t(r.trail - 1)] != kGlyph || string_[size_t(r.trail - 1)] == u' '))
            --r.trail;
        bool mixed = r.rtl;
        for (int32_t i = r.start; i < r.end && !mixed; ++i)
            mixed = levels_[size_t(i)] != 0;
        if (!mixed)
            continue;
        rowLevels_.assign(levels_.begin() + r.start, levels_.begin() + r.end);
        for (int32_t i = r.trail; i < r.end; ++i)
            rowLevels_[size_t(i - r.start)] = base;
        r.visual = int32_t(visual_.size());
        Bidi::ReorderRow(rowLevels_, r.start, base, visual_);
        if (r.rtl) {
            int32_t all = 0;
            for (int32_t i = r.start; i < r.end; ++i)
                all += advanceOf(i);
            r.lead = all - r.width;
        }
        // Only the spaces before the trailing ones are widened in a
        // justified row.
        r.spaces = 0;
        for (int32_t i = r.start; i < r.trail; ++i)
            r.spaces += string_[size_t(i)] == u' ' && kinds_[size_t(i)] == kGlyph;
    }
}

void Text::layout()
{
    const int32_t width = OnGetBounds().W();
    const bool rtl = Bidi::LanguageIsRightToLeft();
    if (layoutValid_ && rtl == layoutRtl_ && (!wrap_ || width == layoutWidth_))
        return;
    // The language turned while the layout was valid (asked for before this
    // view's own re-initialisation): the view is shown anew all the same.
    if (layoutValid_ && rtl != layoutRtl_)
        changed();
    layoutValid_ = true;
    layoutWidth_ = width;
    layoutRtl_ = rtl;
    shownAlignment_ = mirror_ ? Bidi::MirrorAlignment(alignment_) : alignment_;
    rows_.clear();
    visual_.clear();
    classify();
    if (!bidiValid_)
        resolveBidi();
    if (!font_)
        return;
    const int32_t n = int32_t(string_.size());
    int32_t start = 0;
    while (start <= n) {
        Row row{start, start, 0, 0, false, true};
        int32_t pen = 0;
        int32_t breakAt = -1, breakWidth = 0, breakSpaces = 0;  // the last place the row may end
        bool breakHyphen = false;
        int32_t spaces = 0;
        int32_t i = start;
        bool hard = false;
        XChar previous = 0;  // the row's last shown character so far
        for (; i < n; ++i) {
            const XChar c = string_[size_t(i)];
            const uint8_t kind = kinds_[size_t(i)];
            if (kind == kBreak) {
                hard = true;
                break;
            }
            const int32_t w = advanceOf(i);
            if (kind == kWrapMark || kind == kHyphenMark) {
                breakAt = i + 1;
                breakWidth = pen;  // the hyphen is drawn after the row's width
                breakHyphen = kind == kHyphenMark;
                breakSpaces = spaces;
                continue;
            }
            if (kind != kGlyph)
                continue;
            // Chinese is written without spaces: the row may also end between
            // two of its characters (before an escape's '%', not after it).
            if (wrap_ && previous != 0 && previous != u' ' && c != u' ' && Kit::MayBreakBetween(previous, c)) {
                breakAt = kinds_[size_t(i - 1)] == kEscape ? i - 1 : i;
                breakWidth = pen;
                breakHyphen = false;
                breakSpaces = spaces;
            }
            previous = c;
            if (wrap_ && w > 0 && c != u' ' && pen + w > width && i > start) {
                if (breakAt > start) {
                    row = Row{start, breakAt, breakWidth, breakSpaces, breakHyphen, false};
                } else {
                    row = Row{start, i, pen, spaces, false, false};
                }
                break;
            }
            if (c == u' ' && kind == kGlyph) {
                breakAt = i + 1;
                breakWidth = pen;  // trailing spaces are not drawn width
                breakHyphen = false;
                breakSpaces = spaces;
                ++spaces;
            }
            pen += w;
        }
        if (i >= n || hard) {
            // The row runs to the end of the text or to a hard break; its
            // trailing spaces do not count.
            int32_t w = pen, s = spaces;
            for (int32_t k = i - 1; k >= start && string_[size_t(k)] == u' '; --k) {
                w -= font_->Advance(u' ');
                --s;
            }
            row = Row{start, i, w, std::max(s, 0), false, true};
            rows_.push_back(row);
            if (i >= n)
                break;
            start = i + 1;  // past the break mark
            if (start > n)
                break;
            if (start == n) {
                rows_.push_back(Row{n, n, 0, 0, false, true});
                break;
            }
            continue;
        }
        rows_.push_back(row);
        start = row.end;
    }
    orderRows();
    if (autoSize_ && !wrap_) {
        int32_t content = 0;
        for (const Row& r : rows_)
            content = std::max(content, r.width);
        XRect b = OnGetBounds();
        if (content != b.W()) {
            if (shownAlignment_ & ViewsTextAlignmentAlignHorzCenter) {
                const int32_t mid = (b.Point1.X + b.Point2.X) / 2;
                b.Point1.X = mid - content / 2;
                b.Point2.X = b.Point1.X + content;
            } else if (shownAlignment_ & ViewsTextAlignmentAlignHorzRight) {
                b.Point1.X = b.Point2.X - content;
            } else {
                b.Point2.X = b.Point1.X + content;
            }
            OnSetBounds(b);
            layoutWidth_ = b.W();
        }
    }
}

XRect Text::alignArea() const
{
    XRect area = OnGetBounds();
    const Core::Group* group = OnGetOwner();
    const bool flushRight = (shownAlignment_ & (ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignHorzRight))
        == ViewsTextAlignmentAlignHorzRight;
    if ((shownAlignment_ == alignment_ && !flushRight) || !group)
        return area;
    const int32_t width = group->OnGetBounds().W();
    if (area.Point1.X < 0 && area.Point2.X > 0)
        area.Point1.X = 0;
    if (area.Point2.X > width && area.Point1.X < width)
        area.Point2.X = width;
    return area;
}

int32_t Text::rowX(const Row& r, const XRect& area) const
{
    const int32_t w = r.width + (r.hyphen ? font_->Advance(u'-') : 0);
    const int32_t x = AlignedX(area, w, shownAlignment_) + scroll_.X;
    if ((shownAlignment_ & (ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignHorzRight)) || r.visual >= 0)
        return x;
    // A flush-left row starts where its first glyph's ink does when that
    // glyph reaches further left of its pen than the pixel of a stem's
    // anti-aliasing (the hook of a J): the row moves right by that much, so
    // that the text does not begin outside its view.
    constexpr int32_t kStemFringe = 1;
    for (int32_t i = r.start; i < r.end; ++i) {
        if (advanceOf(i) == 0)
            continue;
        const Resources::Glyph& g = font_->GetGlyph(glyphOf(i));
        return g.Width > 0 && -g.OriginX > kStemFringe ? x - g.OriginX : x;
    }
    return x;
}

int32_t Text::blockTop(const XRect& area)
{
    const int32_t h = int32_t(rows_.size()) * font_->RowHeight();
    return AlignedY(area, h, alignment_) + scroll_.Y;
}

// ---- Queries ----

int32_t Text::GetNoOfRows()
{
    layout();
    return int32_t(rows_.size());
}

XString Text::GetRowString(int32_t row)
{
    layout();
    if (row < 0 || row >= int32_t(rows_.size()))
        return {};
    const Row& r = rows_[size_t(row)];
    return string_.substr(size_t(r.start), size_t(r.end - r.start));
}

XRect Text::GetContentArea()
{
    layout();
    const XRect area = alignArea();
    if (!font_ || rows_.empty())
        return {area.Point1.X, area.Point1.Y, area.Point1.X, area.Point1.Y};
    int32_t x1 = INT32_MAX, x2 = INT32_MIN;
    for (const Row& r : rows_) {
        const int32_t x = rowX(r, area);
        x1 = std::min(x1, x);
        x2 = std::max(x2, x + r.width + (r.hyphen ? font_->Advance(u'-') : 0));
    }
    const int32_t top = blockTop(area);
    return {x1, top, x2, top + int32_t(rows_.size()) * font_->RowHeight()};
}

XPoint Text::StringIndexToRowCol(int32_t index)
{
    layout();
    if (rows_.empty())
        return {0, 0};
    index = std::clamp(index, 0, int32_t(string_.size()));
    for (size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        // An index at a row's end belongs to the next row when the row was
        // wrapped (the next row starts there), to this one at a hard break.
        const bool inside = index < row.end || (index == row.end && (row.last || r + 1 == rows_.size()));
        if (index >= row.start && inside)
            return {index - row.start, int32_t(r)};
    }
    return {rows_.back().end - rows_.back().start, int32_t(rows_.size()) - 1};
}

int32_t Text::RowColToStringIndex(XPoint rowCol)
{
    layout();
    if (rows_.empty())
        return 0;
    const Row& r = rows_[size_t(std::clamp(rowCol.Y, 0, int32_t(rows_.size()) - 1))];
    return r.start + std::clamp(rowCol.X, 0, r.end - r.start);
}

XPoint Text::GetPositionOfRowCol(XPoint rowCol)
{
    layout();
    const XRect area = alignArea();
    if (!font_ || rows_.empty())
        return {AlignedX(area, 0, shownAlignment_), area.Point1.Y};
    const int32_t ri = std::clamp(rowCol.Y, 0, int32_t(rows_.size()) - 1);
    const Row& r = rows_[size_t(ri)];
    const int32_t y = blockTop(area) + ri * font_->RowHeight() + font_->Ascent();
    int32_t x = rowX(r, area);
    const int32_t to = r.start + std::clamp(rowCol.X, 0, r.end - r.start);
    if (r.visual < 0) {
        for (int32_t i = r.start; i < to; ++i)
            x += advanceOf(i);
        return {x, y};
    }
    if (r.start == r.end)
        return {x, y};
    // Before a character: at its left edge when it runs left to right, at
    // its right edge when it runs right to left; at the row's end, after its
    // last character the same way round.
    const bool after = to == r.end;
    const int32_t target = after ? r.end - 1 : to;
    const bool targetRtl = target >= r.trail ? r.rtl : (levels_[size_t(target)] & 1) != 0;
    x += (r.rtl && r.hyphen ? font_->Advance(u'-') : 0) - r.lead;
    for (int32_t k = r.visual; k < r.visual + (r.end - r.start); ++k) {
        const int32_t i = visual_[size_t(k)];
        const int32_t w = advanceOf(i);
        if (i == target)
            return {targetRtl != after ? x + w : x, y};
        x += w;
    }
    return {x, y};
}

// ---- Drawing ----

template <class Put>
void Text::placeGlyphs(const XRect& area, const XRect& c, XPoint offset, Put&& put)
{
    const int32_t rowHeight = font_->RowHeight();
    int32_t top = blockTop(area);
    for (const Row& r : rows_) {
        const int32_t baseline = top + font_->Ascent() + offset.Y;
        top += rowHeight;
        if (baseline - font_->Ascent() >= c.Point2.Y || baseline + font_->Descent() + rowHeight < c.Point1.Y)
            continue;
        const int32_t hyphen = r.hyphen ? font_->Advance(u'-') : 0;
        int32_t x = rowX(r, area) + offset.X;
        // Justified rows share the free width among their spaces; the
        // hyphen of a row broken at a soft hyphen stays inside the width.
        int32_t extra = 0, spacesLeft = r.spaces;
        if ((alignment_ & ViewsTextAlignmentAlignHorzJustified) && !r.last && r.spaces > 0) {
            x = area.Point1.X + offset.X + scroll_.X;
            extra = area.W() - r.width - hyphen;
        }
        const auto draw = [&](int32_t i) {
            const int32_t w = advanceOf(i);
            if (w == 0)
                return;
            const Resources::Glyph& g = font_->GetGlyph(glyphOf(i));
            put(g, XPoint{x + g.OriginX, baseline - g.OriginY});
            x += w;
            if (string_[size_t(i)] == u' ' && extra > 0 && spacesLeft > 0) {
                const int32_t share = extra / spacesLeft;
                x += share;
                extra -= share;
                --spacesLeft;
            }
        };
        const auto drawHyphen = [&](int32_t at) {
            const Resources::Glyph& g = font_->GetGlyph(u'-');
            put(g, XPoint{at + g.OriginX, baseline - g.OriginY});
        };
        if (r.visual < 0) {
            for (int32_t i = r.start; i < r.end; ++i)
                draw(i);
            if (r.hyphen)
                drawHyphen(x);
            continue;
        }
        // A right-to-left row ends at its left: its hyphen stands there, and
        // its trailing spaces (drawn first) fall outside the row.
        if (r.rtl && r.hyphen)
            drawHyphen(x);
        x += (r.rtl ? hyphen : 0) - r.lead;
        const int32_t* order = visual_.data() + r.visual;
        for (int32_t k = 0; k < r.end - r.start; ++k) {
            const int32_t i = order[k];
            if (i >= r.trail && string_[size_t(i)] == u' ') {
                x += advanceOf(i);  // a trailing space takes no share
                continue;
            }
            draw(i);
        }
        if (!r.rtl && r.hyphen)
            drawHyphen(x);
    }
}

void Text::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    if (!font_ || string_.empty())
        return;
    layout();
    const XRect area = alignArea();
    const XRect c = clip.Intersect(area.Move(offset));
    if (c.IsEmpty())
        return;
    XColor color = color_;
    const int32_t o = opacity >= 255 ? opacity_ : (opacity * opacity_ + 127) / 255;
    color.Alpha = uint8_t(color.Alpha * o / 255);
    placeGlyphs(area, c, offset, [&](const Resources::Glyph& g, XPoint at) { canvas.DrawGlyph(c, at, g, color); });
}

XRect Text::GetInkArea()
{
    if (!font_ || string_.empty())
        return {};
    layout();
    const XRect everywhere(INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 4, INT32_MAX / 4);
    XRect ink;
    placeGlyphs(alignArea(), everywhere, {}, [&](const Resources::Glyph& g, XPoint at) {
        if (g.Width > 0 && g.Height > 0)
            ink = ink.Union({at.X, at.Y, at.X + g.Width, at.Y + g.Height});
    });
    return ink;
}

void Text::Describe(std::string& out)
{
    std::string utf8;
    for (XChar ch : string_) {
        if (ch < 0x80) {
            if (ch == u'"' || ch == u'\\')
                utf8 += '\\';
            if (ch == u'\n') {
                utf8 += "\\n";
                continue;
            }
            utf8 += char(ch);
        } else if (ch < 0x800) {
            utf8 += char(0xC0 | (ch >> 6));
            utf8 += char(0x80 | (ch & 0x3F));
        } else {
            utf8 += char(0xE0 | (ch >> 12));
            utf8 += char(0x80 | ((ch >> 6) & 0x3F));
            utf8 += char(0x80 | (ch & 0x3F));
        }
    }
    out += " text=\"" + utf8 + "\" color=" + DescribeColor(color_);
    if (font_)
        out += " font=" + font_->Name();
}

}  // namespace Views
