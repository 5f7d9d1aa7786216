// The attributed text view: markup, word wrapping, drawing.
#include <algorithm>

#include "gui/kit/views.h"
#include "gui/kit/views_text.h"

namespace Views {

void AttributedText::changed()
{
    layoutValid_ = false;
    Invalidate();
    EwPostSignal(OnUpdate, this);
}

void AttributedText::OnSetString(const XString& text)
{
    if (text == string_)
        return;
    string_ = text;
    changed();
}

void AttributedText::OnSetAttrSet(AttrSet* set)
{
    if (set == attrs_.get())
        return;
    attrs_ = set;
    changed();
}

void AttributedText::OnSetAlignment(int32_t alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    changed();
}

void AttributedText::OnSetScrollOffset(XPoint offset) { (void)SetAndInvalidate(scroll_, offset); }

void AttributedText::BoundsChanged(XRect old)
{
    if (old.W() != OnGetBounds().W())
        changed();
}

void AttributedText::layout()
{
    if (layoutValid_)
        return;
    layoutValid_ = true;
    rows_.clear();
    if (!attrs_)
        return;
    const int32_t width = OnGetBounds().W();
    int32_t font = 0, color = 0;
    rows_.emplace_back();
    std::vector<Item> word;  // items since the last space: they wrap together
    int32_t wordWidth = 0;

    auto fontAt = [&](int32_t f) -> Resources::Font* { return attrs_->Fonts[f].get(); };
    auto finishRow = [&]() { rows_.emplace_back(); };
    auto place = [&](Item item) {
        Row* row = &rows_.back();
        if (row->width + item.width > width && !row->items.empty()) {
            // Spaces at the end of a row are dropped.
            while (!row->items.empty() && row->items.back().space) {
                row->width -= row->items.back().width;
                row->items.pop_back();
            }
            finishRow();
            row = &rows_.back();
            if (item.space)
                return;
        }
        row->width += item.width;
        row->ascent = std::max(row->ascent, item.ascent);
        row->descent = std::max(row->descent, item.descent);
        row->items.push_back(std::move(item));
    };
    auto flushWord = [&]() {
        Row& row = rows_.back();
        // A word that does not fit goes to the next row as a whole.
        if (!row.items.empty() && row.width + wordWidth > width) {
            while (!rows_.back().items.empty() && rows_.back().items.back().space) {
                rows_.back().width -= rows_.back().items.back().width;
                rows_.back().items.pop_back();
            }
            finishRow();
        }
        for (Item& i : word)
            place(std::move(i));
        word.clear();
        wordWidth = 0;
    };
    auto addChar = [&](XChar c) {
        Resources::Font* f = fontAt(font);
        if (!f)
            return;
        const bool space = c == u' ';
        if (space)
            flushWord();
        if (!space && !word.empty() && word.back().kind == 0 && word.back().attr == font
            && word.back().color == color) {
            word.back().text += c;
            word.back().width += f->Advance(c);
            wordWidth += f->Advance(c);
            return;
        }
        Item item{0, font, color, XString(1, c), f->Advance(c), f->Ascent(), f->Descent(), space};
        if (space) {
            place(std::move(item));
        } else {
            wordWidth += item.width;
            word.push_back(std::move(item));
        }
    };

    const size_t n = string_.size();
    for (size_t i = 0; i < n; ++i) {
        const XChar c = string_[i];
        if (c == u'\n') {
            flushWord();
            finishRow();
            continue;
        }
        if (c == u'{') {
            if (i + 1 < n && string_[i + 1] == u'{') {
                addChar(u'{');
                ++i;
                continue;
            }
            const size_t close = string_.find(u'}', i);
            if (close != XString::npos) {
                const XString tag = string_.substr(i + 1, close - i - 1);
                i = close;
                if (tag == u"br") {
                    flushWord();
                    finishRow();
                } else if (tag.size() == 2 && tag[1] >= u'0' && tag[1] <= u'9') {
                    const int32_t k = tag[1] - u'0';
                    if (tag[0] == u'f' && k < AttrSet::kFonts)
                        font = k;
                    else if (tag[0] == u'c' && k < AttrSet::kColors)
                        color = k;
                    else if (tag[0] == u'i' && k < AttrSet::kBitmaps && attrs_->Bitmaps[k]) {
                        const XPoint size = attrs_->Bitmaps[k]->FrameSize();
                        word.push_back(Item{1, k, color, {}, size.X, size.Y, 0, false});
                        wordWidth += size.X;
                    }
                }
                continue;
            }
        }
        addChar(c);
    }
    flushWord();
    for (Row& r : rows_) {
        if (r.items.empty()) {
            // An empty row keeps the height of the current font.
            if (Resources::Font* f = fontAt(font)) {
                r.ascent = f->Ascent();
                r.descent = f->Descent();
            }
        }
    }
}

int32_t AttributedText::GetNoOfRows()
{
    layout();
    return int32_t(rows_.size());
}

XRect AttributedText::GetContentArea()
{
    layout();
    const XRect area = OnGetBounds();
    int32_t height = 0, x1 = INT32_MAX, x2 = INT32_MIN;
    for (const Row& r : rows_) {
        height += r.ascent + r.descent;
        const int32_t x = AlignedX(area, r.width, alignment_);
        x1 = std::min(x1, x);
        x2 = std::max(x2, x + r.width);
    }
    if (rows_.empty())
        x1 = x2 = area.Point1.X;
    const int32_t top = AlignedY(area, height, alignment_);
    return XRect(x1, top, x2, top + height).Move(scroll_);
}

void AttributedText::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    layout();
    const XRect area = OnGetBounds();
    const XRect c = clip.Intersect(area.Move(offset));
    if (c.IsEmpty() || rows_.empty())
        return;
    int32_t height = 0;
    for (const Row& r : rows_)
        height += r.ascent + r.descent;
    int32_t y = AlignedY(area, height, alignment_) + scroll_.Y + offset.Y;
    for (const Row& r : rows_) {
        const int32_t baseline = y + r.ascent;
        int32_t x = AlignedX(area, r.width, alignment_) + scroll_.X + offset.X;
        y += r.ascent + r.descent;
        if (baseline - r.ascent >= c.Point2.Y || baseline + r.descent < c.Point1.Y)
            continue;
        for (const Item& item : r.items) {
            if (item.kind == 1) {
                Resources::Bitmap& b = *attrs_->Bitmaps[item.attr];
                canvas.DrawBitmap(c, {x, baseline - item.ascent, x + item.width, baseline}, b, 0, {0, 0},
                                  {255, 255, 255, 255}, opacity);
            } else if (Resources::Font* f = attrs_->Fonts[item.attr].get()) {
                XColor color = attrs_->Colors[item.color];
                color.Alpha = uint8_t(color.Alpha * opacity / 255);
                int32_t pen = x;
                for (XChar ch : item.text) {
                    const Resources::Glyph& g = f->GetGlyph(ch);
                    canvas.DrawGlyph(c, {pen + g.OriginX, baseline - g.OriginY}, g, color);
                    pen += g.Advance;
                }
            }
            x += item.width;
        }
    }
}

void AttributedText::Describe(std::string& out)
{
    std::string text;
    for (XChar ch : string_)
        text += ch < 0x80 ? (ch == u'\n' ? '|' : char(ch)) : '?';
    out += " text=\"" + text + "\"";
}

}  // namespace Views
