/*
 * Measures how the texts of an open screen lie in their views, language by language, and turns
 * each difference from the English layout into a test failure. CheckScreen switches the register's
 * language, has Measure walk the view tree into a flat list, and hands two such lists to Compare,
 * which pairs their entries by path. That pairing relies on the tree keeping its shape between
 * languages. The strings seen on the way gather in one static object, whose destructor writes the
 * coverage file when the program ends.
 */
#include "tests/gui/texts/fit_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "fields/field_numbers.h"
#include "gui/global/lr_global.h"
#include "gui/kit/core_root.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/kit/object_runtime.h"
#include "gui/kit/views_text.h"
#include "gui/texts/texts.h"

namespace fitcheck {

namespace {

// Areas that do not meet give an empty rectangle, not a negative one: x 0 to 100 with 120 to 150
// starts as 120 to 100 and becomes 120 to 120, width 0. The callers test for that with W() and
// H().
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

// Scripts written without spaces may break between any two of their
// characters (the kit's line breaks decide which).
bool isCjk(XChar c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// A place where a wrapped row may end without cutting a word: after a space,
// a wrap mark, a soft hyphen or a hard break.
bool isBreakAfter(XChar c) { return c == u' ' || c == u'~' || c == 0x00AD || c == u'\n' || c == u'^'; }

// Looks at the two characters on either side of each row start. "Lieferung" wrapped as "Liefe" and
// "rung" has e before and r after, so it counts as one; "die Lieferung" wrapped at its space
// counts none.
int32_t brokenWords(Views::Text& text)
{
    const XString& s = text.OnGetString();
    int32_t broken = 0;
    const int32_t rows = text.GetNoOfRows();
    for (int32_t row = 1; row < rows; ++row) {
        const int32_t start = text.RowColToStringIndex({0, row});
        // A row that starts at either end of the string has no character on one of its sides to
        // judge.
        if (start <= 0 || start >= int32_t(s.size()))
            continue;
        const XChar before = s[size_t(start) - 1], after = s[size_t(start)];
        if (!isBreakAfter(before) && after != u' ' && !isCjk(before) && !isCjk(after))
            ++broken;
    }
    return broken;
}

// Goes down the tree depth first, narrowing `shown` to what the enclosing groups leave visible.
// Each level adds a slash and the child's index, so the root's second child is "/1" and that one's
// first child "/1/0".
void walk(Core::View& view, XRect shown, const std::string& path, std::vector<Measured>& out)
{
    if (!view.OnGetVisible())
        return;
    // A text lays itself out when asked for its rows, which may size an
    // auto-sized view: its rows first, then its bounds.
    if (auto* text = dynamic_cast<Views::Text*>(&view))
        (void)text->GetContentArea();
    const XRect bounds = view.OnGetBounds();
    const XRect absolute = view.GetAbsoluteBounds();
    // The offset from the parent's coordinates to the root's: bounds starting at 10 with absolute
    // bounds at 110 give 100. The content area is moved by it below, so that rows and shown area
    // can be compared.
    const XPoint origin{absolute.Point1.X - bounds.Point1.X, absolute.Point1.Y - bounds.Point1.Y};
    XRect content;
    XString string;
    int32_t broken = 0;
    if (auto* text = dynamic_cast<Views::Text*>(&view)) {
        string = text->OnGetString();
        content = text->GetContentArea();
        broken = brokenWords(*text);
    } else if (auto* attributed = dynamic_cast<Views::AttributedText*>(&view)) {
        string = attributed->OnGetString();
        content = attributed->GetContentArea();
    } else if (auto* group = dynamic_cast<Core::Group*>(&view)) {
        const XRect inner = intersect(shown, absolute);
        // Nothing below a group that is wholly clipped can be seen, so its children are not
        // measured.
        if (inner.W() <= 0 || inner.H() <= 0)
            return;
        for (int32_t i = 0; i < group->CountViews(); ++i)
            if (Core::View* child = group->GetViewAtIndex(i))
                walk(*child, inner, path + "/" + std::to_string(i), out);
        return;
    }
    // Views that are neither text nor group arrive here with an empty string and drop out too.
    if (string.empty() || absolute.W() <= 0 || absolute.H() <= 0)
        return;
    const XRect area = intersect(shown, absolute);
    if (area.W() <= 0 || area.H() <= 0)
        return;  // scrolled out of sight
    const XRect rows(content.Point1.X + origin.X, content.Point1.Y + origin.Y, content.Point2.X + origin.X,
                     content.Point2.Y + origin.Y);
    Measured m;
    m.path = path;
    m.text = EwStringToUtf8(string);
    if (rows.W() > 0) {
        // Both sides add up: an area of 10 to 110 with rows from 5 to 130 gives 5 + 20 = 25.
        m.overflowX = std::max(0, area.Point1.X - rows.Point1.X) + std::max(0, rows.Point2.X - area.Point2.X);
        m.overflowY = std::max(0, area.Point1.Y - rows.Point1.Y) + std::max(0, rows.Point2.Y - area.Point2.Y);
    }
    m.broken = broken;
    // Clipped to the area, so that Compare's overlap test sees only what is really drawn.
    const XRect seen = intersect(rows, area);
    m.x1 = seen.Point1.X, m.y1 = seen.Point1.Y, m.x2 = seen.Point2.X, m.y2 = seen.Point2.Y;
    auto rect = [](XRect r) {
        return std::to_string(r.Point1.X) + "," + std::to_string(r.Point1.Y) + "-" + std::to_string(r.Point2.X) + ","
            + std::to_string(r.Point2.Y);
    };
    m.where = (view.Name().empty() ? std::string("text") : view.Name()) + " at " + rect(absolute) + ", shown "
        + rect(area) + ", rows " + rect(rows);
    out.push_back(std::move(m));
}

// The register's language field sets the kit language (its first load after
// a change reads the field again, so setting the kit's alone would not hold).
void setLanguage(GuiTest::Harness& harness, int32_t language)
{
    const uint8_t rc = EwGetAutoObject<Application::LRGlobal>()->SetQVRFieldValue(
        QVRF_Language, EwNewStringInt(Application::LanguageFieldValueOf(language)));
    EXPECT_EQ(rc, 0) << "language " << language;
    harness.RunPasses(3);
    // Reads the language back from the kit, since the passes must have carried the field's change
    // that far.
    EXPECT_EQ(EwGetLanguage(), language);
}

const char* const kNames[8] = {"en", "zh", "es", "fr", "pt", "de", "he", "master"};

// The texts seen on a screen, per language, for the coverage file.
struct Seen {
    std::map<int32_t, std::set<XString>> texts;
    // Runs at program end, as the only object is static, and writes nothing when no file is named
    // or no language was measured.
    ~Seen()
    {
        const char* file = std::getenv("QV_FIT_COVERAGE");
        if (!file || texts.empty())
            return;
        std::ofstream out(file);
        int32_t shown = 0, all = 0;
        auto check = [&](const char* name, const XStringConstant& constant) {
            ++all;
            bool seen = false;
            for (const auto& [language, strings] : texts) {
                // A constant without a text in this language is looked for by its first one.
                const char16_t* t = constant.Texts[language] ? constant.Texts[language] : constant.Texts[0];
                const XString text(t);
                // Part of a longer string is enough, as a screen may join a constant with a value
                // or prefix.
                for (const XString& s : strings)
                    if (s.find(text) != XString::npos) {
                        seen = true;
                        break;
                    }
                if (seen)
                    break;
            }
            shown += seen;
            out << name << '\t' << (seen ? "shown" : "not shown") << '\n';
        };
// Each entry of the list becomes one call: StatusIdle would check QVRStringsStatusIdle and be
// written under its own name.
#define QVR_MULTILINGUAL(name) check(#name, QVRStrings##name);
#include "gui/texts/multilingual.inc"
#undef QVR_MULTILINGUAL
        out << "# " << shown << " of " << all << " multilingual constants shown\n";
    }
};
Seen seen;

}  // namespace

std::vector<Measured> Measure(Core::Group& root)
{
    std::vector<Measured> out;
    walk(root, root.GetAbsoluteBounds(), "", out);
    return out;
}

std::vector<std::string> Compare(const std::vector<Measured>& english, const std::vector<Measured>& other)
{
    // Holds pointers into `english`, which must stay unchanged while the map is in use.
    std::map<std::string, const Measured*> byPath;
    for (const Measured& m : english)
        byPath[m.path] = &m;
    std::vector<std::string> cuts;
    for (const Measured& m : other) {
        auto it = byPath.find(m.path);
        if (it == byPath.end())
            continue;
        const Measured& e = *it->second;
        // A view whose English rows reach below it already scrolls (a message
        // box); only its width counts.
        const bool scrolls = e.overflowY > 0;
        // Only what exceeds English counts: 3 px too wide in both passes, 8 px against 3 is
        // reported as 5.
        if (m.overflowX <= e.overflowX && (scrolls || m.overflowY <= e.overflowY) && m.broken <= e.broken)
            continue;
        std::string what;
        if (m.overflowX > e.overflowX)
            what += std::to_string(m.overflowX - e.overflowX) + " px too wide";
        if (!scrolls && m.overflowY > e.overflowY)
            what += (what.empty() ? "" : ", ") + std::to_string(m.overflowY - e.overflowY) + " px too tall";
        if (m.broken > e.broken)
            what += (what.empty() ? "" : ", ") + std::to_string(m.broken - e.broken) + " word(s) broken";
        cuts.push_back("view " + m.path + ": \"" + m.text + "\" is cut (" + what + "); English \"" + e.text + "\"; "
                       + m.where);
    }
    // Texts of one screen drawn over each other (by more than a sliver of
    // anti-aliasing); a screen covers the ones below it.
    auto screen = [](const std::string& path) { return path.substr(0, path.find('/', 1)); };
    auto overlap = [&](const Measured& a, const Measured& b) {
        if (screen(a.path) != screen(b.path))
            return false;
        // Both directions must overlap by at least 3 px: x ranges 0 to 100 and 98 to 150 share 2
        // and pass.
        return std::min(a.x2, b.x2) - std::max(a.x1, b.x1) > 2 && std::min(a.y2, b.y2) - std::max(a.y1, b.y1) > 2;
    };
    for (size_t i = 0; i < other.size(); ++i)
        for (size_t j = i + 1; j < other.size(); ++j) {
            const Measured& a = other[i];
            const Measured& b = other[j];
            if (!overlap(a, b))
                continue;
            auto ea = byPath.find(a.path), eb = byPath.find(b.path);
            // Needs an English partner for both views, and skips pairs that already overlap there
            // by design.
            if (ea == byPath.end() || eb == byPath.end() || overlap(*ea->second, *eb->second))
                continue;
            cuts.push_back("views " + a.path + " and " + b.path + ": \"" + a.text + "\" and \"" + b.text
                           + "\" are drawn over each other; English \"" + ea->second->text + "\" and \""
                           + eb->second->text + "\"; " + a.where + "; " + b.where);
        }
    return cuts;
}

// The variable is read once, at the first call; later changes to it have no effect.
const std::vector<int32_t>& Languages()
{
    static const std::vector<int32_t> languages = [] {
        std::vector<int32_t> out;
        const char* list = std::getenv("QV_FIT_LANGUAGES");
        if (!list)
            return out;
        for (const char* p = list; *p;) {
            char* end = nullptr;
            const long value = std::strtol(p, &end, 10);
            // No number here ends the list but keeps what was read: "1,2,x,3" gives 1 and 2.
            if (end == p)
                break;
            // Leaves out 0, the language CheckScreen returns to, and keeps the value a valid index
            // into kNames.
            if (value > 0 && value < 8)
                out.push_back(int32_t(value));
            // Steps over one separator, whatever it is, or stays on the final null so that the
            // loop ends.
            p = *end ? end + 1 : end;
        }
        return out;
    }();
    return languages;
}

void CheckScreen(GuiTest::Harness& harness, const std::string& caseName)
{
    // The first change of language loads every field again, which may move
    // a screen's values; the master language shows the English texts after
    // that same load, so it is the one to compare with.
    setLanguage(harness, 7);
    const std::vector<Measured> english = Measure(harness.Root());
    for (int32_t language : Languages()) {
        setLanguage(harness, language);
        const std::vector<Measured> other = Measure(harness.Root());
        for (const Measured& m : other)
            seen.texts[language].insert(EwNewStringUtf8(m.text.c_str()));
        // ADD_FAILURE does not stop the test, so one run reports the cuts of all the languages.
        for (const std::string& cut : Compare(english, other))
            ADD_FAILURE() << caseName << " in " << kNames[language] << ": " << cut;
    }
    setLanguage(harness, 0);
}

}  // namespace fitcheck
