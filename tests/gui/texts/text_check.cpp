#include "tests/gui/texts/text_check.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "gui/kit/core_list.h"
#include "gui/kit/graphics_canvas.h"
#include "gui/kit/views_text.h"

namespace textcheck {

namespace {

XRect intersect(XRect a, XRect b)
{
    XRect r(std::max(a.Point1.X, b.Point1.X), std::max(a.Point1.Y, b.Point1.Y), std::min(a.Point2.X, b.Point2.X),
            std::min(a.Point2.Y, b.Point2.Y));
    if (r.Point2.X < r.Point1.X)
        r.Point2.X = r.Point1.X;
    if (r.Point2.Y < r.Point1.Y)
        r.Point2.Y = r.Point1.Y;
    return r;
}

std::string rect(XRect r)
{
    return std::to_string(r.Point1.X) + "," + std::to_string(r.Point1.Y) + "-" + std::to_string(r.Point2.X) + ","
        + std::to_string(r.Point2.Y);
}

// Scripts written without spaces may break between any two of their
// characters (the kit's line breaks decide which).
bool isCjk(XChar c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// A place where a wrapped row may end without cutting a word: after a space,
// a wrap mark, a soft hyphen, a hard break or a hyphen.
bool isBreakAfter(XChar c) { return c == u' ' || c == u'~' || c == 0x00AD || c == u'\n' || c == u'^' || c == u'-'; }

int32_t brokenWords(Views::Text& text)
{
    const XString& s = text.OnGetString();
    int32_t broken = 0;
    const int32_t rows = text.GetNoOfRows();
    for (int32_t row = 1; row < rows; ++row) {
        const int32_t start = text.RowColToStringIndex({0, row});
        if (start <= 0 || start >= int32_t(s.size()))
            continue;
        const XChar before = s[size_t(start) - 1], after = s[size_t(start)];
        if (!isBreakAfter(before) && after != u' ' && !isCjk(before) && !isCjk(after))
            ++broken;
    }
    return broken;
}

struct Walker {
    const std::vector<std::string>& scrolling;
    std::vector<Shown> out;

    static std::string nameOf(Core::View& view, Core::Group& owner, int32_t index)
    {
        if (auto* list = dynamic_cast<Core::VerticalList*>(&owner)) {
            const int32_t item = list->GetItemOfView(&view);
            if (item >= 0)
                return "Row" + std::to_string(item);
        }
        if (!view.Name().empty())
            return view.Name();
        return "#" + std::to_string(index);
    }

    // `clip` is the part of the screen the groups above show; `rowClip` the
    // same without the clips of the vertical lists, whose rows scroll by
    // design (a row half out of a list is not cut).
    void walk(Core::View& view, XRect clip, XRect rowClip, const std::string& path)
    {
        if (!view.OnGetVisible())
            return;
        // A text lays itself out when asked for its rows, which may size an
        // auto-sized view: its rows first, then its bounds.
        auto* text = dynamic_cast<Views::Text*>(&view);
        if (text)
            (void)text->GetContentArea();
        const XRect bounds = view.OnGetBounds();
        const XRect absolute = view.GetAbsoluteBounds();
        const XPoint origin{absolute.Point1.X - bounds.Point1.X, absolute.Point1.Y - bounds.Point1.Y};
        if (auto* group = dynamic_cast<Core::Group*>(&view)) {
            const XRect inner = intersect(clip, absolute);
            if (inner.W() <= 0 || inner.H() <= 0)
                return;
            const bool list = dynamic_cast<Core::VerticalList*>(group) != nullptr;
            const XRect innerRows = list ? rowClip : intersect(rowClip, absolute);
            // Embedded views are shown through the nearest outline before them.
            XRect outline(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
            const XPoint at = absolute.Point1;
            for (int32_t i = 0; i < group->CountViews(); ++i) {
                Core::View* child = group->GetViewAtIndex(i);
                if (!child)
                    continue;
                if (auto* o = dynamic_cast<Core::Outline*>(child)) {
                    outline = o->OnGetVisible() ? o->OnGetBounds().Move(at) : XRect();
                    continue;
                }
                const bool embedded = child->OnGetEmbedded();
                walk(*child, embedded ? intersect(inner, outline) : inner,
                     embedded ? intersect(innerRows, outline) : innerRows,
                     (path.empty() ? "" : path + "/") + nameOf(*child, *group, i));
            }
            return;
        }
        Shown s;
        XRect content;
        if (text) {
            if (text->OnGetString().empty())
                return;
            s.text = EwStringToUtf8(text->OnGetString());
            content = text->GetInkArea();
            s.broken = brokenWords(*text);
            s.color = text->OnGetColor();
        } else if (auto* attributed = dynamic_cast<Views::AttributedText*>(&view)) {
            if (attributed->OnGetString().empty())
                return;
            s.text = EwStringToUtf8(attributed->OnGetString());
            content = attributed->GetInkArea();
            s.plain = false;
        } else {
            return;
        }
        if (content.IsEmpty() || absolute.W() <= 0 || absolute.H() <= 0)
            return;
        s.area = intersect(clip, absolute);
        if (s.area.W() <= 0 || s.area.H() <= 0)
            return;  // scrolled out of sight
        s.ink = content.Move(origin);
        s.seen = intersect(s.ink, s.area);
        const std::string last = path.substr(path.rfind('/') + 1);
        s.scrolls = std::find(scrolling.begin(), scrolling.end(), last) != scrolling.end();
        // A row that a list shows only in part counts as whole across.
        const XRect rowArea = intersect(rowClip, absolute);
        if (rowArea.H() > s.area.H()) {
            s.area.Point1.Y = rowArea.Point1.Y;
            s.area.Point2.Y = rowArea.Point2.Y;
        }
        s.view = path;
        out.push_back(std::move(s));
    }
};

// A colour drawn over another with its alpha.
XColor over(XColor top, XColor below)
{
    auto mix = [&](uint8_t t, uint8_t b) { return uint8_t((t * top.Alpha + b * (255 - top.Alpha) + 127) / 255); };
    return {mix(top.Red, below.Red), mix(top.Green, below.Green), mix(top.Blue, below.Blue), 255};
}

XColor unpack(uint32_t p) { return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)}; }

// The colour the frame shows most in a narrow band around the text's ink
// (inside `area`, the part of its view shown), and inside the ink when the
// band is empty, leaving out the text's own colour (its glyphs' cores); the
// text's colour when the frame shows no other. In the band the glyphs'
// edges do not count, a shaded row's gradient weighs no less than the
// strokes of a dense glyph, and what lies beyond a highlight around the
// text (the rest of its row) does not count either.
XColor background(const Graphics::Canvas& frame, XRect area, XRect ink, XColor text)
{
    constexpr int32_t kBand = 4;
    XRect around(ink.Point1.X - kBand, ink.Point1.Y - kBand, ink.Point2.X + kBand, ink.Point2.Y + kBand);
    around = intersect(intersect(around, area), frame.Area());
    ink = intersect(ink, frame.Area());
    const uint32_t own = Graphics::PackColor(text) & 0x00FFFFFFu;
    std::unordered_map<uint32_t, int32_t> counts;
    auto count = [&](XRect band, bool skipInk) {
        for (int32_t y = band.Point1.Y; y < band.Point2.Y; ++y) {
            const uint32_t* row = frame.Row(y);
            for (int32_t x = band.Point1.X; x < band.Point2.X; ++x) {
                if (skipInk && x >= ink.Point1.X && x < ink.Point2.X && y >= ink.Point1.Y && y < ink.Point2.Y)
                    continue;
                if ((row[x] & 0x00FFFFFFu) != own)
                    ++counts[row[x] & 0x00FFFFFFu];
            }
        }
    };
    count(around, true);
    if (counts.empty())
        count(ink, false);
    uint32_t best = own;
    int32_t most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most || (n == most && colour < best)) {
            best = colour;
            most = n;
        }
    return unpack(best | 0xFF000000u);
}

// How far apart a text's colour and its background's are: the largest
// difference of the red, green or blue. At or below kAlike the text is
// drawn in its background's colour (black on black, white on a pale grey);
// the grey of a disabled row on its blue shading stays far above it.
int32_t distance(XColor a, XColor b)
{
    return std::max({std::abs(a.Red - b.Red), std::abs(a.Green - b.Green), std::abs(a.Blue - b.Blue)});
}
constexpr int32_t kAlike = 24;

// The pixels of anti-aliasing a glyph's mask may have beyond its outline.
constexpr int32_t kFringe = 1;

}  // namespace

std::vector<Shown> Measure(Core::Group& screen, const std::vector<std::string>& scrolling)
{
    Walker walker{scrolling, {}};
    const XRect shown = screen.GetAbsoluteBounds();
    walker.walk(screen, shown, shown, "");
    return std::move(walker.out);
}

std::vector<Shown> MeasureInPlace(Core::Group& screen, const std::string& path, const XString& text)
{
    // The view by its names, as the walker names them.
    Core::View* view = &screen;
    for (size_t from = 0; view && from <= path.size();) {
        const size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        auto* group = dynamic_cast<Core::Group*>(view);
        view = nullptr;
        for (int32_t i = 0; group && i < group->CountViews() && !view; ++i)
            if (Core::View* child = group->GetViewAtIndex(i); child && Walker::nameOf(*child, *group, i) == name)
                view = child;
        from = to + 1;
    }
    auto* shown = dynamic_cast<Views::Text*>(view);
    if (!shown)
        return {};
    const XString own = shown->OnGetString();
    shown->OnSetString(text);
    Shown s;
    s.view = path;
    s.text = EwStringToUtf8(text);
    const XRect bounds = shown->OnGetBounds();
    const XRect absolute = shown->GetAbsoluteBounds();
    s.ink = shown->GetInkArea().Move({absolute.Point1.X - bounds.Point1.X, absolute.Point1.Y - bounds.Point1.Y});
    s.area = intersect(absolute, screen.GetAbsoluteBounds());
    s.seen = intersect(s.ink, s.area);
    s.broken = brokenWords(*shown);
    s.color = shown->OnGetColor();
    shown->OnSetString(own);
    if (s.ink.IsEmpty())
        return {};
    return {s};
}

std::vector<Defect> Judge(const std::vector<Shown>& texts, const Graphics::Canvas* frame)
{
    std::vector<Defect> defects;
    for (const Shown& s : texts) {
        // A glyph's mask may reach a pixel past its box in anti-aliasing
        // alone: one pixel on a side is no cut.
        auto past = [](int32_t by) { return by > kFringe ? by : 0; };
        const int32_t left = past(s.area.Point1.X - s.ink.Point1.X);
        const int32_t right = past(s.ink.Point2.X - s.area.Point2.X);
        const int32_t above = s.scrolls ? 0 : past(s.area.Point1.Y - s.ink.Point1.Y);
        const int32_t below = s.scrolls ? 0 : past(s.ink.Point2.Y - s.area.Point2.Y);
        if (left + right + above + below > 0 || s.broken > 0) {
            std::string what;
            auto add = [&](const std::string& part) { what += (what.empty() ? "" : ", ") + part; };
            if (left + right > 0)
                add(std::to_string(left + right) + " px too wide");
            if (above + below > 0)
                add(std::to_string(above + below) + " px too tall");
            if (s.broken > 0)
                add(std::to_string(s.broken) + " word(s) broken");
            defects.push_back(
                {s.view, "cut",
                 "\"" + s.text + "\" is cut (" + what + "): shown " + rect(s.area) + ", ink " + rect(s.ink)});
        }
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Shown& a = texts[i];
            const Shown& b = texts[j];
            const XRect both = intersect(a.seen, b.seen);
            if (both.W() <= 2 * kFringe || both.H() <= 2 * kFringe)
                continue;
            defects.push_back({a.view + " + " + b.view, "overlap",
                               "\"" + a.text + "\" and \"" + b.text + "\" are drawn over each other at " + rect(both)});
        }
    for (const Shown& s : texts) {
        if (!frame || !s.plain || s.seen.W() <= 0 || s.seen.H() <= 0)
            continue;
        const XColor back = background(*frame, s.area, s.seen, s.color);
        const int32_t apart = distance(over(s.color, back), back);
        if (apart > kAlike)
            continue;
        defects.push_back({s.view, "colour",
                           "\"" + s.text + "\" is drawn in its background's colour (" + std::to_string(apart)
                               + " apart) at " + rect(s.seen)});
    }
    return defects;
}

}  // namespace textcheck
