// The text view: row layout with marks and wrapping, drawing, index queries.
#include "gui/kit/views_text.h"

#include <algorithm>

#include "gui/kit/views.h"

namespace Views {

namespace {

constexpr XChar kSoftHyphen = 0x00AD;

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
    if (text == string_)
        return;
    string_ = text;
    changed();
}

void Text::OnSetFont(Resources::Font* font)
{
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
    if (wrap_ && old.W() != OnGetBounds().W())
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
    return kinds_[size_t(i)] == kGlyph ? font_->Advance(string_[size_t(i)]) : 0;
}

void Text::layout()
{
    const int32_t width = OnGetBounds().W();
    if (layoutValid_ && (!wrap_ || width == layoutWidth_))
        return;
    layoutValid_ = true;
    layoutWidth_ = width;
    rows_.clear();
    classify();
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
    if (autoSize_ && !wrap_) {
        int32_t content = 0;
        for (const Row& r : rows_)
            content = std::max(content, r.width);
        XRect b = OnGetBounds();
        if (content != b.W()) {
            if (alignment_ & ViewsTextAlignmentAlignHorzCenter) {
                const int32_t mid = (b.Point1.X + b.Point2.X) / 2;
                b.Point1.X = mid - content / 2;
                b.Point2.X = b.Point1.X + content;
            } else if (alignment_ & ViewsTextAlignmentAlignHorzRight) {
                b.Point1.X = b.Point2.X - content;
            } else {
                b.Point2.X = b.Point1.X + content;
            }
            OnSetBounds(b);
            layoutWidth_ = b.W();
        }
    }
}

int32_t Text::rowX(const Row& r, const XRect& area) const
{
    const int32_t w = r.width + (r.hyphen ? font_->Advance(u'-') : 0);
    return AlignedX(area, w, alignment_) + scroll_.X;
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
    const XRect area = OnGetBounds();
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
    const XRect area = OnGetBounds();
    if (!font_ || rows_.empty())
        return {AlignedX(area, 0, alignment_), area.Point1.Y};
    const int32_t ri = std::clamp(rowCol.Y, 0, int32_t(rows_.size()) - 1);
    const Row& r = rows_[size_t(ri)];
    int32_t x = rowX(r, area);
    const int32_t to = r.start + std::clamp(rowCol.X, 0, r.end - r.start);
    for (int32_t i = r.start; i < to; ++i)
        x += advanceOf(i);
    return {x, blockTop(area) + ri * font_->RowHeight() + font_->Ascent()};
}

// ---- Drawing ----

void Text::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    if (!font_ || string_.empty())
        return;
    layout();
    const XRect area = OnGetBounds();
    const XRect c = clip.Intersect(area.Move(offset));
    if (c.IsEmpty())
        return;
    XColor color = color_;
    const int32_t o = opacity >= 255 ? opacity_ : (opacity * opacity_ + 127) / 255;
    color.Alpha = uint8_t(color.Alpha * o / 255);
    const int32_t rowHeight = font_->RowHeight();
    int32_t top = blockTop(area);
    for (const Row& r : rows_) {
        const int32_t baseline = top + font_->Ascent() + offset.Y;
        top += rowHeight;
        if (baseline - font_->Ascent() >= c.Point2.Y || baseline + font_->Descent() + rowHeight < c.Point1.Y)
            continue;
        int32_t x = rowX(r, area) + offset.X;
        // Justified rows share the free width among their spaces.
        int32_t extra = 0, spacesLeft = r.spaces;
        if ((alignment_ & ViewsTextAlignmentAlignHorzJustified) && !r.last && r.spaces > 0) {
            x = area.Point1.X + offset.X + scroll_.X;
            extra = area.W() - r.width;
        }
        for (int32_t i = r.start; i < r.end; ++i) {
            const int32_t w = advanceOf(i);
            if (w == 0)
                continue;
            const XChar ch = string_[size_t(i)];
            const Resources::Glyph& g = font_->GetGlyph(ch);
            canvas.DrawGlyph(c, {x + g.OriginX, baseline - g.OriginY}, g, color);
            x += w;
            if (ch == u' ' && extra > 0 && spacesLeft > 0) {
                const int32_t share = extra / spacesLeft;
                x += share;
                extra -= share;
                --spacesLeft;
            }
        }
        if (r.hyphen) {
            const Resources::Glyph& g = font_->GetGlyph(u'-');
            canvas.DrawGlyph(c, {x + g.OriginX, baseline - g.OriginY}, g, color);
        }
    }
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
