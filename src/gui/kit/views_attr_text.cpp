// The attributed text view: markup, word wrapping, drawing.
//
// Rows are wrapped in logical order. A paragraph with right-to-left letters
// is then resolved as a whole, each run after a change of font or colour set
// apart as an isolate; its items are split where the level changes, and each
// row's items are put in drawing order, so Draw places them left to right as
// ever.
#include <algorithm>

#include "gui/kit/views.h"
#include "gui/kit/views_text.h"

namespace Views {

// Every change that affects wrapping or alignment comes through here. Layout is only marked stale
// and rebuilt on demand by layout(). OnUpdate is posted, so several changes before the signal
// phase reach its receiver as one call.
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
    // Alignment does not move row breaks, but layout() derives shownAlignment_ from it, so the
    // layout must be made again.
    alignment_ = alignment;
    changed();
}

// Scrolling is added when items are placed, so the rows stay valid and only a redraw is needed.
void AttributedText::OnSetScrollOffset(XPoint offset) { (void)SetAndInvalidate(scroll_, offset); }

void AttributedText::__ReInit()
{
    // A stale layout needs nothing here, as layout() reads the language direction when it next
    // runs.
    if (layoutValid_ && Bidi::LanguageIsRightToLeft() != layoutRtl_)
        changed();
}

void AttributedText::BoundsChanged(XRect old)
{
    // Rows wrap by width alone; the height matters only for vertical alignment, which is worked
    // out on each placement.
    if (old.W() != OnGetBounds().W())
        changed();
}

// Rebuilds rows_ from the markup if it is stale or the language direction has turned. Everything
// that reads rows_ calls this first. Characters gather into a word, flushWord moves the word to a
// row, and place appends single items.
void AttributedText::layout()
{
    const bool rtl = Bidi::LanguageIsRightToLeft();
    if (layoutValid_ && rtl == layoutRtl_)
        return;
    if (layoutValid_)
        changed();  // the language turned: shown anew
    // Set after changed(), which clears the flag; the other way round the layout would be rebuilt
    // on every call.
    layoutValid_ = true;
    layoutRtl_ = rtl;
    shownAlignment_ = Bidi::MirrorAlignment(alignment_);
    rows_.clear();
    // Without an attribute set there are no fonts to measure with, so the view has no rows, and
    // that counts as a valid layout.
    if (!attrs_)
        return;
    const int32_t width = OnGetBounds().W();
    // The markup state while scanning. span goes up at each real change of font or colour, and
    // orderParagraph() uses it to tell the runs apart.
    int32_t font = 0, color = 0, span = 0;
    rows_.emplace_back();
    std::vector<Item> word;  // items since the last space: they wrap together
    int32_t wordWidth = 0;

    auto fontAt = [&](int32_t f) -> Resources::Font* { return attrs_->Fonts[f].get(); };
    auto finishRow = [&](bool last) {
        rows_.back().last = last;
        rows_.emplace_back();
    };
    auto place = [&](Item item) {
        Row* row = &rows_.back();
        // An item wraps only if the row already holds something, so one wider than the view gets a
        // row to itself and overflows instead of wrapping forever.
        if (row->width + item.width > width && !row->items.empty()) {
            // Spaces at the end of a row are dropped.
            while (!row->items.empty() && row->items.back().space) {
                row->width -= row->items.back().width;
                row->items.pop_back();
            }
            finishRow(false);
            // Adding a row may move the vector's storage, so the pointer is fetched again.
            row = &rows_.back();
            // A space that causes the wrap is swallowed. With a width of 100, a row at 96 and a
            // space of 6, the next row starts with the following word.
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
            finishRow(false);
        }
        // A word wider than a full row is split by place(), but only between items: letters of one
        // font and colour form a single item and stay together.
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
        // A space ends the word before it and is then placed as an item of its own, so it can be
        // dropped at a row's end.
        if (space)
            flushWord();
        // Extends the last item while it is text with the same attributes. The span is compared
        // too, so a run that leaves a font and returns to it still starts a new item.
        if (!space && !word.empty() && word.back().kind == 0 && word.back().attr == font && word.back().color == color
            && word.back().span == span) {
            word.back().text += c;
            word.back().width += f->Advance(c);
            wordWidth += f->Advance(c);
            return;
        }
        Item item{0, font, color, XString(1, c), f->Advance(c), f->Ascent(), f->Descent(), space, span};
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
            finishRow(true);
            continue;
        }
        if (c == u'{') {
            // A doubled brace stands for a literal one: "a{{b" shows as "a{b".
            if (i + 1 < n && string_[i + 1] == u'{') {
                addChar(u'{');
                ++i;
                continue;
            }
            const size_t close = string_.find(u'}', i);
            // A brace that is never closed falls through and is shown as an ordinary character.
            if (close != XString::npos) {
                const XString tag = string_.substr(i + 1, close - i - 1);
                // Jumps to the closing brace, and the loop's own step moves past it.
                i = close;
                if (tag == u"br") {
                    flushWord();
                    finishRow(true);
                } else if (tag.size() == 2 && tag[1] >= u'0' && tag[1] <= u'9') {
                    const int32_t k = tag[1] - u'0';
                    if (tag[0] == u'f' && k < AttrSet::kFonts) {
                        // Adds 1 only if the font really changes, so a repeated {f1} does not cut
                        // the text into separate items.
                        span += k != font;
                        font = k;
                    } else if (tag[0] == u'c' && k < AttrSet::kColors) {
                        span += k != color;
                        color = k;
                    } else if (tag[0] == u'i' && k < AttrSet::kBitmaps && attrs_->Bitmaps[k]) {
                        const XPoint size = attrs_->Bitmaps[k]->FrameSize();
                        // The bitmap joins the current word and wraps with the letters it touches.
                        // Its full height counts as ascent with no descent, so it stands on the
                        // baseline.
                        word.push_back(Item{1, k, color, {}, size.X, size.Y, 0, false, span});
                        wordWidth += size.X;
                    }
                }
                // A tag that matches nothing above is dropped from the text without a trace.
                continue;
            }
        }
        addChar(c);
    }
    flushWord();
    // Closes the final paragraph. The search for a paragraph's end below relies on this to stop
    // inside rows_.
    rows_.back().last = true;
    if (Bidi::HasRightToLeft(string_)) {
        // Rows up to and including one marked last form a paragraph: flags false, true, true give
        // the ranges 0 to 2 and 2 to 3, ends excluded.
        for (size_t first = 0; first < rows_.size();) {
            size_t end = first;
            while (!rows_[end].last)
                ++end;
            orderParagraph(first, ++end);
            first = end;
        }
    }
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

// Puts the items of the rows first..end-1 (one paragraph) in drawing order.
void AttributedText::orderParagraph(size_t first, size_t end)
{
    constexpr XChar kIsolate = 0x2068, kIsolateEnd = 0x2069, kObject = 0xFFFC;
    // The paragraph as the algorithm sees it: the items' characters, a
    // bitmap as an object, a space where the rows were wrapped, each run
    // between changes of font or colour inside an isolate of its own.
    // owner tells the item of the row each character comes from (-1: none).
    XString text;
    std::vector<int32_t> owner;
    // Holds one entry more than there are rows, so row r spans two neighbouring entries. Rows "ab"
    // and "c" in one span become isolate, a, b, space, c, end mark, with starts 0, 4 and 6; the
    // wrap space belongs to the first row.
    std::vector<int32_t> rowStart;
    // Real spans start at 0, so -1 means that no isolate is open yet. An isolate stays open across
    // a wrap if the span goes on in the next row.
    int32_t span = -1;
    const auto add = [&](XChar c, int32_t item) {
        text += c;
        owner.push_back(item);
    };
    for (size_t r = first; r < end; ++r) {
        if (r > first)
            add(u' ', -1);
        rowStart.push_back(int32_t(text.size()));
        const std::vector<Item>& items = rows_[r].items;
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].span != span) {
                if (span >= 0)
                    add(kIsolateEnd, -1);
                add(kIsolate, -1);
                span = items[k].span;
            }
            if (items[k].kind == 1)
                add(kObject, int32_t(k));
            for (XChar c : items[k].text)
                add(c, int32_t(k));
        }
    }
    if (span >= 0)
        add(kIsolateEnd, -1);
    rowStart.push_back(int32_t(text.size()));
    std::vector<uint8_t> levels(text.size());
    uint8_t base = 0;
    // If resolving fails, the rows keep their logical order.
    if (!Bidi::Resolve(text, Bidi::DirectionOf(text), levels, &base))
        return;
    // One glyph slot per character, so a position indexes text, owner, levels and glyphs alike.
    XString glyphs(text.size(), u' ');
    Bidi::Shape(text, levels, glyphs);

    // Each row is reordered character by character; its items are then made
    // again from the runs of the drawing order that share an item and level.
    std::vector<uint8_t> rowLevels;
    std::vector<int32_t> order;
    std::vector<Item> drawn;
    for (size_t r = first; r < end; ++r) {
        Row& row = rows_[r];
        const int32_t from = rowStart[r - first], to = rowStart[r - first + 1];
        rowLevels.assign(levels.begin() + from, levels.begin() + to);
        // Trailing spaces and isolate marks take the paragraph's level (L1).
        for (int32_t p = to; p > from; --p) {
            const int32_t k = owner[size_t(p - 1)];
            // Stops at the last character that is not a space. A bitmap is not marked as a space,
            // so it stops the walk too.
            if (k >= 0 && !row.items[size_t(k)].space)
                break;
            rowLevels[size_t(p - 1 - from)] = base;
        }
        order.clear();
        Bidi::ReorderRow(rowLevels, from, base, order);
        drawn.clear();
        int32_t last = -1;
        uint8_t lastLevel = 0;
        for (int32_t p : order) {
            const int32_t k = owner[size_t(p)];
            if (k < 0)
                continue;
            const Item& item = row.items[size_t(k)];
            // A bitmap is copied whole. Resetting last makes any text after it start a new item.
            if (item.kind == 1) {
                drawn.push_back(item);
                last = -1;
                continue;
            }
            // One logical item can yield several drawn ones, for instance where its level changes
            // between letters and digits.
            if (k != last || levels[size_t(p)] != lastLevel) {
                drawn.push_back(item);
                // The copy keeps font, colour and heights; text and width are built up again from
                // the glyphs.
                drawn.back().text.clear();
                drawn.back().width = 0;
                last = k;
                lastLevel = levels[size_t(p)];
            }
            if (glyphs[size_t(p)] == Bidi::kNoGlyph)
                continue;
            drawn.back().text += glyphs[size_t(p)];
            // Measured from the shaped glyph, whose advance may differ from that of the plain
            // letter.
            if (Resources::Font* f = attrs_->Fonts[item.attr].get())
                drawn.back().width += f->Advance(glyphs[size_t(p)]);
        }
        // The old items must live until here, because owner refers to them by index.
        row.items.swap(drawn);
        row.width = 0;
        for (const Item& item : row.items)
            row.width += item.width;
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
        // Rows are aligned one by one, so the area runs from the leftmost start to the rightmost
        // end. Horizontal placing uses the mirrored alignment, vertical placing the one that was
        // set.
        const int32_t x = AlignedX(area, r.width, shownAlignment_);
        x1 = std::min(x1, x);
        x2 = std::max(x2, x + r.width);
    }
    // Replaces the extreme start values, giving an area of zero size at the left edge.
    if (rows_.empty())
        x1 = x2 = area.Point1.X;
    const int32_t top = AlignedY(area, height, alignment_);
    return XRect(x1, top, x2, top + height).Move(scroll_);
}

// Walks the rows and hands each glyph and bitmap with its position to the callbacks, so drawing
// and measuring share the same geometry. The caller must have run layout(); c only serves to skip
// rows above or below it.
template <class PutGlyph, class PutBitmap>
void AttributedText::placeItems(const XRect& c, XPoint offset, PutGlyph&& glyph, PutBitmap&& bitmap)
{
    const XRect area = OnGetBounds();
    int32_t height = 0;
    for (const Row& r : rows_)
        height += r.ascent + r.descent;
    int32_t y = AlignedY(area, height, alignment_) + scroll_.Y + offset.Y;
    for (const Row& r : rows_) {
        const int32_t baseline = y + r.ascent;
        int32_t x = AlignedX(area, r.width, shownAlignment_) + scroll_.X + offset.X;
        // Advanced before the skip, so rows that are not visible still push the later ones down.
        // From y = 10, ascent 12 and descent 4 give baseline 22 and the next row at 26.
        y += r.ascent + r.descent;
        if (baseline - r.ascent >= c.Point2.Y || baseline + r.descent < c.Point1.Y)
            continue;
        for (const Item& item : r.items) {
            if (item.kind == 1) {
                bitmap(*attrs_->Bitmaps[item.attr], XRect{x, baseline - item.ascent, x + item.width, baseline});
            } else if (Resources::Font* f = attrs_->Fonts[item.attr].get()) {
                int32_t pen = x;
                for (XChar ch : item.text) {
                    const Resources::Glyph& g = f->GetGlyph(ch);
                    glyph(g, XPoint{pen + g.OriginX, baseline - g.OriginY}, item.color);
                    pen += g.Advance;
                }
            }
            // Uses the stored item width, so the next item keeps its place even if this one's font
            // is missing.
            x += item.width;
        }
    }
}

void AttributedText::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    layout();
    const XRect c = clip.Intersect(OnGetBounds().Move(offset));
    if (c.IsEmpty() || rows_.empty())
        return;
    placeItems(
        c, offset,
        [&](const Resources::Glyph& g, XPoint at, int32_t colorIndex) {
            XColor color = attrs_->Colors[colorIndex];
            // The product is formed as an int before it is narrowed: alpha 200 at opacity 128
            // becomes 25600 / 255 = 100.
            color.Alpha = uint8_t(color.Alpha * opacity / 255);
            canvas.DrawGlyph(c, at, g, color);
        },
        [&](Resources::Bitmap& b, XRect to) {
            canvas.DrawBitmap(c, to, b, 0, {0, 0}, {255, 255, 255, 255}, opacity);
        });
}

XRect AttributedText::GetInkArea()
{
    layout();
    XRect ink;
    // Large enough to keep ordinary rows from being skipped, while a quarter of the limits lets
    // the rectangle's width and height still fit in 32 bits.
    const XRect everywhere(INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 4, INT32_MAX / 4);
    placeItems(
        everywhere, {},
        [&](const Resources::Glyph& g, XPoint at, int32_t) {
            // Glyphs without pixels, such as a blank, add nothing to the ink. The result includes
            // the scroll offset and is relative to the same origin as the view's bounds.
            if (g.Width > 0 && g.Height > 0)
                ink = ink.Union({at.X, at.Y, at.X + g.Width, at.Y + g.Height});
        },
        [&](Resources::Bitmap&, XRect to) { ink = ink.Union(to); });
    return ink;
}

void AttributedText::Describe(std::string& out)
{
    std::string text;
    // Dumps the raw markup, tags included. A newline becomes a bar, keeping the dump on one line,
    // and anything beyond ASCII becomes a question mark.
    for (XChar ch : string_)
        text += ch < 0x80 ? (ch == u'\n' ? '|' : char(ch)) : '?';
    out += " text=\"" + text + "\"";
}

}  // namespace Views
