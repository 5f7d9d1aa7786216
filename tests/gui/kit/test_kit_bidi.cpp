// Right-to-left text: the drawing order of mixed runs and the mirrored alignment.
//
// Most checks compare pixels: the view draws its text, and the test draws the
// characters it expects to see, in the order a reader sees them from left to
// right, glyph by glyph where they should stand. Both pictures must match.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gui/kit/bidi_text.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/kit/line_breaks.h"
#include "platform/font_location.h"

namespace {

constexpr int32_t kHebrew = 6;
constexpr int32_t kLeftTop = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop;
const XColor kInk = XColor::Rgb(0xFFFFFF);

// The kit language for one test, English again afterwards.
class Language {
public:
    explicit Language(int32_t language) { EwSetLanguage(language); }
    ~Language() { EwSetLanguage(0); }
};

int32_t widthOf(Resources::Font& font, std::u16string_view s)
{
    int32_t w = 0;
    for (char16_t c : s)
        w += font.Advance(c);
    return w;
}

// Draws `seen` from x on the base line, left to right, inside clip; `extra`
// pixels are shared among its spaces from the left, as a justified row
// spreads them.
int32_t drawSeen(Graphics::Canvas& canvas, XRect clip, Resources::Font& font, int32_t x, int32_t baseline,
                 std::u16string_view seen, XColor color, int32_t extra = 0)
{
    int32_t spaces = 0;
    for (char16_t c : seen)
        spaces += c == u' ';
    for (char16_t c : seen) {
        const Resources::Glyph& g = font.GetGlyph(c);
        canvas.DrawGlyph(clip, {x + g.OriginX, baseline - g.OriginY}, g, color);
        x += g.Advance;
        if (c == u' ' && extra > 0 && spaces > 0) {
            const int32_t share = extra / spaces;
            x += share;
            extra -= share;
            --spaces;
        }
    }
    return x;
}

int32_t differingPixels(const Graphics::Canvas& a, const Graphics::Canvas& b)
{
    int32_t n = 0;
    for (int32_t y = 0; y < a.Area().H(); ++y)
        for (int32_t x = 0; x < a.Area().W(); ++x)
            n += a.Row(y)[x] != b.Row(y)[x];
    return n;
}

class BidiText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(font.IsLoaded());
        text.OnSetFont(&font);
        text.OnSetColor(kInk);
        text.OnSetAlignment(kLeftTop);
        text.OnSetBounds(kBounds);
    }
    void TearDown() override { EwSetLanguage(0); }

    struct Seen {
        std::u16string chars;  // as a reader sees them, left to right
        bool right;            // flush right (else flush left)
        int32_t extra = 0;     // a justified row's spread, from the left edge
    };
    // The number of pixels where the view's drawing differs from the rows
    // expected, one under the other from the top of the bounds.
    int32_t compare(const std::vector<Seen>& rows)
    {
        Graphics::Canvas drawn = Graphics::Canvas::Allocate(kCanvas.X, kCanvas.Y);
        Graphics::Canvas expected = Graphics::Canvas::Allocate(kCanvas.X, kCanvas.Y);
        drawn.FillRect(drawn.Area(), drawn.Area(), XColor::Rgb(0));
        expected.FillRect(expected.Area(), expected.Area(), XColor::Rgb(0));
        text.Draw(drawn, drawn.Area(), {0, 0}, 255);
        const XRect b = text.OnGetBounds();
        int32_t baseline = b.Point1.Y + font.Ascent();
        for (const Seen& row : rows) {
            const int32_t x = row.extra > 0 ? b.Point1.X
                : row.right                 ? b.Point2.X - widthOf(font, row.chars)
                                            : b.Point1.X;
            drawSeen(expected, b, font, x, baseline, row.chars, kInk, row.extra);
            baseline += font.RowHeight();
        }
        return differingPixels(drawn, expected);
    }

    static inline const XRect kBounds{20, 10, 380, 110};
    static inline const XPoint kCanvas{400, 120};
    Resources::Font font{"Sans", font_path("DejaVuSans.ttf"), 16};
    Views::Text text;
};

TEST_F(BidiText, RowsAreDrawnInTheOrderOfTheBidirectionalAlgorithm)
{
    struct Case {
        const char* what;
        int32_t language;
        const char16_t* string;
        std::vector<Seen> rows;
    };
    const Case cases[] = {
        {"Hebrew with a number", kHebrew, u"אבג 123 דהו", {{u"והד 123 גבא", true}}},
        {"Latin in Hebrew: in order, alignment mirrored", kHebrew, u"Gross 12.5 L", {{u"Gross 12.5 L", true}}},
        {"Hebrew in English: reordered, not mirrored", 0, u"אבג 123 דהו", {{u"והד 123 גבא", false}}},
        {"brackets mirrored", kHebrew, u"(שלום)", {{u"(םולש)", true}}},
        {"a sign stays before its number", kHebrew, u"-12.5", {{u"-12.5", true}}},
        {"a time keeps its order", kHebrew, u"12:30", {{u"12:30", true}}},
        {"Latin and its number inside Hebrew", kHebrew, u"שלום world 42", {{u"world 42 םולש", true}}},
        {"Hebrew inside English", 0, u"Tank אבג 2", {{u"Tank 2 גבא", false}}},
        {"'%%' inside Hebrew shows one '%'", kHebrew, u"אב%%גד", {{u"דג%בא", true}}},
        {"'%^' inside Hebrew shows '^'", kHebrew, u"א%^ב", {{u"ב^א", true}}},
        {"'~' inside Hebrew is invisible", kHebrew, u"אב~גד", {{u"דגבא", true}}},
        {"'^' makes two right-to-left paragraphs", kHebrew, u"אב^גד", {{u"בא", true}, {u"דג", true}}},
        {"a Latin paragraph after a Hebrew one", kHebrew, u"אב^ab", {{u"בא", true}, {u"ab", true}}},
        {"Arabic joined and right to left", 0, u"العربية", {{u"\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D", false}}},
        {"lam and alef make one ligature", 0, u"لا", {{u"\uFEFB", false}}},
    };
    for (const Case& c : cases) {
        EwSetLanguage(c.language);
        text.OnSetString(c.string);
        EXPECT_EQ(compare(c.rows), 0) << c.what;
        EXPECT_EQ(text.OnGetString(), c.string) << c.what << ": the string stays in logical order";
    }
}

TEST_F(BidiText, WrappedRightToLeftRowsHyphenJustifiedAndAutoSize)
{
    Language hebrew(kHebrew);
    text.OnSetWrapText(true);

    // A soft hyphen that breaks a right-to-left row is drawn at its left end.
    const int32_t hyphenRow = widthOf(font, u"אבגדה-");
    ASSERT_GT(font.Advance(u'ש'), font.Advance(u'-'));  // the next letter would not fit
    text.OnSetBounds({20, 10, 20 + hyphenRow, 110});
    text.OnSetString(u"אבגדה\u00ADשלו");
    ASSERT_EQ(text.GetNoOfRows(), 2);
    EXPECT_EQ(EwStringToUtf8(text.GetRowString(0)), "אבגדה\u00AD");
    EXPECT_EQ(compare({{u"-הדגבא", true}, {u"ולש", true}}), 0);

    // Justified rows spread to both edges; the last row follows the
    // alignment, mirrored to the right.
    const int32_t fits = widthOf(font, u"אב גד הו") + 3;
    text.OnSetBounds({20, 10, 20 + fits, 110});
    text.OnSetAlignment(kLeftTop | ViewsTextAlignmentAlignHorzJustified);
    text.OnSetString(u"אב גד הו זח");
    ASSERT_EQ(text.GetNoOfRows(), 2);
    EXPECT_EQ(compare({{u"וה דג בא", false, 3}, {u"חז", true}}), 0);

    // AutoSize keeps the edge the mirrored alignment names: the right one.
    text.OnSetWrapText(false);
    text.OnSetAlignment(kLeftTop);
    text.OnSetBounds({100, 0, 300, 40});
    text.OnSetAutoSize(true);
    text.OnSetString(u"אבג");
    EXPECT_EQ(text.GetNoOfRows(), 1);
    EXPECT_EQ(text.OnGetBounds(), XRect(300 - widthOf(font, u"אבג"), 0, 300, 40));
}

TEST_F(BidiText, AJustifiedRowBrokenAtASoftHyphenKeepsItsHyphenInside)
{
    text.OnSetWrapText(true);
    text.OnSetAlignment(kLeftTop | ViewsTextAlignmentAlignHorzJustified);
    struct Case {
        int32_t language;
        const char16_t* string;
        std::vector<Seen> rows;  // the first one spread by 4 pixels
    };
    const Case cases[] = {
        {0, u"ab cd\u00ADef", {{u"ab cd-", false, 4}, {u"ef", false}}},
        {kHebrew, u"אב גד\u00ADהו", {{u"-דג בא", false, 4}, {u"וה", true}}},
    };
    for (const Case& c : cases) {
        EwSetLanguage(c.language);
        const int32_t width = widthOf(font, c.rows[0].chars) + 4;
        text.OnSetBounds({20, 10, 20 + width, 110});
        text.OnSetString(c.string);
        ASSERT_EQ(text.GetNoOfRows(), 2) << c.language;
        EXPECT_EQ(compare(c.rows), 0) << c.language;
    }
}

TEST_F(BidiText, FixedColumnsStayLeftToRight)
{
    Language hebrew(kHebrew);
    text.OnSetString(u"אבג abc");
    EXPECT_EQ(compare({{u"abc גבא", true}}), 0) << "first strong: right to left";
    text.OnSetDirection(Bidi::Base::LeftToRight);
    text.OnSetMirrorAlignment(false);
    EXPECT_EQ(compare({{u"גבא abc", false}}), 0) << "left to right, flush left";
}

TEST_F(BidiText, CaretPositionsFollowTheDrawnCharacters)
{
    Language hebrew(kHebrew);
    text.OnSetString(u"אבג 123");
    // Seen: "123 גבא", flush right; column 0 is at the right edge.
    const int32_t right = kBounds.Point2.X;
    const int32_t left = right - widthOf(font, u"אבג 123");
    struct Case {
        int32_t column;
        int32_t x;
    };
    const Case cases[] = {
        {0, right},                          // before 'א': its right edge
        {1, right - font.Advance(u'א')},     // before 'ב'
        {4, left},                           // before '1', which runs left to right
        {5, left + font.Advance(u'1')},      // before '2'
        {7, left + widthOf(font, u"123")},   // the end, after '3'
        {3, left + widthOf(font, u"123 ")},  // before the space: right of it
    };
    for (const Case& c : cases)
        EXPECT_EQ(text.GetPositionOfRowCol({c.column, 0}).X, c.x) << c.column;
    // The logical queries are those of any text.
    EXPECT_EQ(text.StringIndexToRowCol(5), (XPoint{5, 0}));
    EXPECT_EQ(text.RowColToStringIndex({5, 0}), 5);
    std::string described;
    text.Describe(described);
    EXPECT_NE(described.find("text=\"אבג 123\""), std::string::npos) << described;
}

// Made before the text, so re-initialised before it after a change of
// language, as a screen is before the texts it made: asks for the layout.
class EarlierScreen : public XObject {
public:
    void __ReInit() override { seen = text ? text->GetContentArea() : XRect{}; }
    Views::Text* text = nullptr;
    XRect seen;
};

TEST(BidiLanguage, ALanguageChangeFlipsTheAlignmentOfAnUnchangedText)
{
    GuiTest::Harness h;
    Resources::Font font("Sans", font_path("DejaVuSans.ttf"), 16);
    EarlierScreen screen;
    Views::Rectangle background;
    background.OnSetBounds({0, 0, 800, 480});
    background.OnSetColor(XColor::Rgb(0));
    Views::Text text;
    text.OnSetFont(&font);
    text.OnSetColor(kInk);
    text.OnSetAlignment(kLeftTop);
    text.OnSetBounds({0, 0, 400, 40});
    text.OnSetString(u"Gross");
    h.Root().Add(&background);
    h.Root().Add(&text);
    screen.text = &text;
    const auto inkFrom = [&] {
        h.Pass();
        for (int32_t x = 0; x < 400; ++x)
            for (int32_t y = 0; y < 40; ++y)
                if (h.Screen().Row(y)[x] & 0xFFFFFF)
                    return x;
        return -1;
    };
    EXPECT_LT(inkFrom(), 10);
    EwSetLanguage(kHebrew);
    EXPECT_EQ(screen.seen.Point2.X, 400) << "the layout asked for during the change is the new one";
    EXPECT_GT(inkFrom(), 400 - widthOf(font, u"Gross") - 2) << "flush right";
    screen.text = nullptr;  // now the text learns of the change by itself
    EwSetLanguage(0);
    EXPECT_LT(inkFrom(), 10) << "flush left again";
    h.Root().Remove(&text);
    h.Root().Remove(&background);
}

TEST(BidiAttributedText, AValueAfterItsHebrewLabelKeepsItsOrder)
{
    Language hebrew(kHebrew);
    Resources::Font regular("Sans", font_path("DejaVuSans.ttf"), 16);
    Resources::Font bold("Bold", font_path("DejaVuSans-Bold.ttf"), 16);
    XPtr<Views::AttrSet> attrs = EwNewObject<Views::AttrSet>();
    attrs->Fonts[0] = &regular;
    attrs->Fonts[1] = &bold;
    attrs->Colors[0] = XColor::Rgb(0xFFFFFF);
    attrs->Colors[1] = XColor::Rgb(0xFFFF00);
    Views::AttributedText text;
    text.OnSetAttrSet(attrs.get());
    text.OnSetAlignment(kLeftTop);
    text.OnSetBounds({0, 0, 400, 40});
    text.OnSetString(u"{c1}{f1}תווית: {c0}{f0}12.5 L");

    Graphics::Canvas drawn = Graphics::Canvas::Allocate(400, 40);
    Graphics::Canvas expected = Graphics::Canvas::Allocate(400, 40);
    drawn.FillRect(drawn.Area(), drawn.Area(), XColor::Rgb(0));
    expected.FillRect(expected.Area(), expected.Area(), XColor::Rgb(0));
    text.Draw(drawn, drawn.Area(), {0, 0}, 255);
    // Flush right (the alignment mirrored): "12.5 L" in order, then the
    // label read from the right.
    const int32_t baseline = std::max(regular.Ascent(), bold.Ascent());
    const int32_t width = widthOf(regular, u"12.5 L") + widthOf(bold, u"תווית: ");
    int32_t x = drawSeen(expected, expected.Area(), regular, 400 - width, baseline, u"12.5 L", attrs->Colors[0]);
    drawSeen(expected, expected.Area(), bold, x, baseline, u" :תיוות", attrs->Colors[1]);
    EXPECT_EQ(differingPixels(drawn, expected), 0);
    EXPECT_EQ(text.GetContentArea().Point2.X, 400);
}

TEST(BidiChinese, RowsBreakBetweenChineseCharacters)
{
    Resources::Font font("Sans", font_path("DejaVuSans.ttf"), 16);
    Views::Text text;
    text.OnSetFont(&font);
    text.OnSetAlignment(kLeftTop);
    text.OnSetWrapText(true);
    const int32_t c = font.Advance(u'中');
    text.OnSetBounds({0, 0, 5 * c, 200});
    const auto rows = [&] {
        std::vector<std::string> out;
        for (int32_t r = 0; r < text.GetNoOfRows(); ++r)
            out.push_back(EwStringToUtf8(text.GetRowString(r)));
        return out;
    };
    // Five characters fit a row; the sixth, a full stop, may not start one,
    // so the row ends a character earlier.
    text.OnSetString(u"中文中文中。中文");
    EXPECT_EQ(rows(), (std::vector<std::string>{"中文中文", "中。中文"}));
    // A break after an escape's '%' would part it from its character.
    text.OnSetString(u"中文中文中%中文");
    EXPECT_EQ(rows(), (std::vector<std::string>{"中文中文中", "%中文"}));
}

TEST(BidiCalls, TextsWithoutRightToLeftLettersNeverCallFribidiAndDrawingNeverDoes)
{
    Resources::Font font("Sans", font_path("DejaVuSans.ttf"), 16);
    Graphics::Canvas canvas = Graphics::Canvas::Allocate(400, 100);
    Views::Text text;
    text.OnSetFont(&font);
    text.OnSetWrapText(true);
    text.OnSetBounds({0, 0, 400, 100});
    const uint64_t before = Bidi::FribidiCalls();
    for (int32_t language : {0, kHebrew}) {
        EwSetLanguage(language);
        for (const char16_t* s : {u"Gross 12.5 L", u"-12.5^12:30", u"Ελληνικά Русский 中文", u"ab\u00ADcd~ef %%"}) {
            text.OnSetString(s);
            text.Draw(canvas, canvas.Area(), {0, 0}, 255);
        }
    }
    EwSetLanguage(0);
    EXPECT_EQ(Bidi::FribidiCalls(), before);

    text.OnSetString(u"שלום (עולם) 12");
    EXPECT_EQ(text.GetNoOfRows(), 1);
    const uint64_t laidOut = Bidi::FribidiCalls();
    EXPECT_GT(laidOut, before);
    text.Draw(canvas, canvas.Area(), {0, 0}, 255);
    text.Draw(canvas, canvas.Area(), {0, 0}, 255);
    EXPECT_EQ(Bidi::FribidiCalls(), laidOut) << "the order is kept with the layout";
}

}  // namespace

namespace {

// A view that reaches past its group's right edge: its mirrored text stands
// at the group's edge, where it is seen, not at its own. And the side a text
// is shown on swaps whatever bits say it (right wins over left, none is
// left); a centred text stays centred.
TEST(BidiMirroredAlignment, StaysInsideTheGroupAndSwapsTheShownSide)
{
    Resources::Font font("Sans", font_path("DejaVuSans.ttf"), 16);
    Core::Group row;
    row.OnSetBounds({0, 0, 300, 30});
    Views::Text text;
    text.OnSetFont(&font);
    text.OnSetAlignment(kLeftTop);
    text.OnSetBounds({100, 0, 340, 30});
    text.OnSetString(u"שדה");
    row.Add(&text);
    EXPECT_EQ(text.GetContentArea().Point1.X, 100) << "flush left in English";
    {
        Language hebrew(kHebrew);
        EXPECT_EQ(text.GetContentArea().Point2.X, 300) << "flush right at the group's edge";
    }
    row.Remove(&text);

    const int32_t left = ViewsTextAlignmentAlignHorzLeft, right = ViewsTextAlignmentAlignHorzRight,
                  centre = ViewsTextAlignmentAlignHorzCenter, top = ViewsTextAlignmentAlignVertTop;
    const struct {
        int32_t given, shown;
    } cases[] = {{left | top, right | top}, {right, left}, {left | right, left}, {top, right | top}, {centre, centre}};
    Language hebrew(kHebrew);
    for (const auto& c : cases)
        EXPECT_EQ(Bidi::MirrorAlignment(c.given), c.shown) << c.given;
}

}  // namespace
