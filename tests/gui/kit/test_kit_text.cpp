// The text view: marks, wrapping, alignment and index queries; fonts and
// bitmaps.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/kit/harness/gui_harness.h"
#include "platform/font_location.h"

namespace {

// With a monospace font a width is a count of characters times one advance, so the expected
// numbers below need no measuring.
const std::string kMono = font_path("DejaVuSansMono.ttf");

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a zero
        // charW.
        ASSERT_TRUE(font.IsLoaded());
        charW = font.Advance(u'x');
        text.OnSetFont(&font);
        text.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
        text.OnSetBounds({0, 0, 10 * charW, 200});  // ten columns of the monospace font
    }
    // Gives the rows as stretches of the source string: '^' and newline are left out, while '%',
    // '~' and soft hyphens remain even where they are not drawn.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < text.GetNoOfRows(); ++r)
            out.push_back(EwStringToUtf8(text.GetRowString(r)));
        return out;
    }
    // Declared before the text, which is given its address, and so destroyed after it.
    Resources::Font font{"Mono", kMono, 16};
    Views::Text text;
    int32_t charW = 0;
};

TEST_F(TextTest, MarksEscapesAndWrapping)
{
    struct Case {
        const char* what;
        bool wrap;
        const char16_t* string;
        std::vector<std::string> rows;
        // Compared with the width of the whole content area, which is that of the widest row. A
        // new case must therefore have its widest row first, as all of these do.
        int32_t firstRowWidthInChars;
    };
    // In "%^%%%~x" the pairs "%^", "%%" and "%~" each show one character, and with x that makes 4
    // columns. "aaaa bbbb " keeps its trailing space in the row string but not in the width, hence
    // 9 and not 10. A soft hyphen where the row breaks is drawn and counts: 7 letters and the
    // hyphen make 8.
    const Case cases[] = {
        {"'^' and newline break the row", false, u"ab^cd\nef", {"ab", "cd", "ef"}, 2},
        {"'%' shows the next character", false, u"%^%%%~x", {"%^%%%~x"}, 4},
        {"'~' is invisible", false, u"ab~cd", {"ab~cd"}, 4},
        {"wrapped at a space", true, u"aaaa bbbb cccc", {"aaaa bbbb ", "cccc"}, 9},
        {"a long word breaks where it must", true, u"abcdefghijklmno", {"abcdefghij", "klmno"}, 10},
        {"wrapped at '~' without a hyphen", true, u"abcdefg~hijklm", {"abcdefg~", "hijklm"}, 7},
        {"wrapped at a soft hyphen with one", true, u"abcdefg\u00ADhijklm", {"abcdefg\u00AD", "hijklm"}, 8},
        {"an unused soft hyphen is invisible", false, u"ab\u00ADcd", {"ab\u00ADcd"}, 4},
        {"a trailing break gives an empty row", false, u"ab^", {"ab", ""}, 2},
    };
    for (const Case& c : cases) {
        // One view serves all the cases, so each must set both the wrapping and the string;
        // otherwise it would inherit them from the case before.
        text.OnSetWrapText(c.wrap);
        text.OnSetString(c.string);
        EXPECT_EQ(rows(), c.rows) << c.what;
        EXPECT_EQ(text.GetContentArea().W(), c.firstRowWidthInChars * charW) << c.what;
    }
}

TEST_F(TextTest, IndexesRowsAndColumnsRoundTrip)
{
    text.OnSetWrapText(true);
    text.OnSetString(u"aaaa bbbb cccc^dd");
    // Rows: "aaaa bbbb " (0-9), "cccc" (10-13, then the break at 14), "dd".
    struct Case {
        int32_t index;
        // X is the column and Y the row, so {4, 1} means the fifth column of the second row.
        XPoint rowCol;
    };
    // Index 14 is the '^' itself and sits after the last letter of its row, at column 4. Index 15
    // is the first character past it and opens row 2. Index 17 equals the string's length: the
    // place behind the last character is valid too, as a caret needs it.
    const Case cases[] = {{0, {0, 0}}, {9, {9, 0}}, {10, {0, 1}}, {14, {4, 1}}, {15, {0, 2}}, {17, {2, 2}}};
    for (const Case& c : cases) {
        EXPECT_EQ(text.StringIndexToRowCol(c.index), c.rowCol) << c.index;
        EXPECT_EQ(text.RowColToStringIndex(c.rowCol), c.index) << c.index;
    }
    const XPoint p = text.GetPositionOfRowCol({2, 1});
    EXPECT_EQ(p.X, 2 * charW);
    // The position lies on the baseline, not at the top of the row: one full row above it, then
    // the ascent of its own row.
    EXPECT_EQ(p.Y, font.RowHeight() + font.Ascent());
    // The scroll offset is added to positions, so a negative one moves the text left and up.
    text.OnSetScrollOffset({-5, -3});
    EXPECT_EQ(text.GetPositionOfRowCol({2, 1}), (XPoint{p.X - 5, p.Y - 3}));
}

TEST_F(TextTest, AlignmentPrecedenceAndAutoSize)
{
    text.OnSetString(u"abcd");
    // The view is ten columns wide and the string four, so w - 4 * charW leaves six columns: right
    // alignment starts at column 6, centred at column 3.
    const int32_t w = text.OnGetBounds().W();
    struct Case {
        int32_t alignment;
        int32_t x;
    };
    // The last two cases set two horizontal flags at once: centre wins over left as well as over
    // right.
    const Case cases[] = {
        {ViewsTextAlignmentAlignHorzLeft, 0},
        {ViewsTextAlignmentAlignHorzRight, w - 4 * charW},
        {ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignHorzCenter, (w - 4 * charW) / 2},
        {ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignHorzCenter, (w - 4 * charW) / 2},
    };
    for (const Case& c : cases) {
        // The vertical flag is added here, so the content must end at the view's lower edge, 200,
        // whatever the horizontal flags say.
        text.OnSetAlignment(c.alignment | ViewsTextAlignmentAlignVertBottom);
        EXPECT_EQ(text.GetContentArea().Point1.X, c.x) << c.alignment;
        EXPECT_EQ(text.GetContentArea().Point2.Y, 200);
    }
    text.OnSetAlignment(ViewsTextAlignmentAlignHorzRight);
    // Shrinks the view to its content in width only: the height stays 200. Right alignment decides
    // which edge holds, so the left one moves from 0 to w - 4 * charW.
    text.OnSetAutoSize(true);
    EXPECT_EQ(text.GetNoOfRows(), 1);
    EXPECT_EQ(text.OnGetBounds(), XRect(w - 4 * charW, 0, w, 200)) << "keeps its right edge";
}

TEST_F(TextTest, DrawnTextStaysInItsClipAndTheGlyphCacheKeepsGlyphs)
{
    GuiTest::Harness h;
    text.OnSetColor(XColor::Rgb(0xFFFFFF));
    text.OnSetString(u"HHHH");
    text.OnSetBounds({100, 100, 100 + 2 * charW, 130});  // room for two of the four
    h.Root().Add(&text);
    // The screen changes only in a pass, so the string, bounds and colour have to be set before
    // it.
    h.Pass();
    int lit = 0, outside = 0;
    // The scanned window extends 10 pixels beyond the view above, below and to the left. On the
    // right it reaches 6 columns, past the 4 the unclipped string would need, so a spill of the
    // third or fourth letter would be counted.
    for (int32_t y = 90; y < 140; ++y)
        for (int32_t x = 90; x < 100 + 6 * charW; ++x) {
            // Masks out the alpha byte: an opaque black background pixel is not zero as a whole,
            // but its colour is.
            const bool on = (h.Screen().Row(y)[x] & 0xFFFFFF) != 0;
            lit += on;
            outside += on && (x >= 100 + 2 * charW || x < 100 || y < 100 || y >= 130);
        }
    // Needed beside the next check, since a pass that drew nothing would also leave no pixel
    // outside.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0);
    const int32_t cached = font.CachedGlyphs();
    // Uses only a letter that is already cached, so the count must stay as it is.
    text.OnSetString(u"HH");
    h.Pass();
    EXPECT_EQ(font.CachedGlyphs(), cached) << "drawing again renders no glyph anew";
    // The harness is local to this test and goes before the fixture's text does, so the view is
    // taken out while both exist.
    h.Root().Remove(&text);
}

// The ink area is where the glyphs' pixels land, whatever places them:
// alignment, wrapping with its hyphen, justification, right-to-left rows.
TEST(KitTextInk, TheInkAreaIsWhereTheGlyphsAreDrawn)
{
    Resources::Font sans{"Sans", font_path("DejaVuSans.ttf"), 20};
    ASSERT_TRUE(sans.IsLoaded());
    constexpr int32_t kLeft = ViewsTextAlignmentAlignHorzLeft, kCentre = ViewsTextAlignmentAlignHorzCenter,
                      kRight = ViewsTextAlignmentAlignHorzRight, kJustified = ViewsTextAlignmentAlignHorzJustified;
    struct Case {
        const char* what;
        const char16_t* string;
        int32_t alignment;
        bool wrap;
    };
    // The last string mixes Hebrew with a number, which runs left to right within the
    // right-to-left row, so the drawn order differs from the order in the string.
    const Case cases[] = {
        {"flush left", u"Jaguar typed", kLeft, false},
        {"centred", u"Jaguar typed", kCentre, false},
        {"flush right", u"Jaguar typed", kRight, false},
        {"wrapped at a soft hyphen", u"Delivery ticket num\u00ADbering of the day", kLeft, true},
        {"justified", u"Delivery ticket numbering of the day runs on", kJustified | kLeft, true},
        {"right to left", u"\u05E7\u05D1\u05D9\u05E2\u05D4 \u05D1\u05E8\u05D5\u05D8\u05D5 12.5", kLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuiTest::Harness h;
        Views::Text text;
        text.OnSetFont(&sans);
        text.OnSetColor(XColor::Rgb(0xFFFFFF));
        text.OnSetAlignment(c.alignment | ViewsTextAlignmentAlignVertCenter);
        text.OnSetWrapText(c.wrap);
        text.OnSetBounds({100, 100, 400, 300});
        text.OnSetString(c.string);
        h.Root().Add(&text);
        h.Pass();
        // Starts empty and grows by one pixel at a time. An empty rectangle has to add nothing to
        // a union, or the result would always reach back to the origin.
        XRect lit;
        // Covers the whole screen and not just the view, so a pixel drawn anywhere else widens the
        // rectangle and fails the check below. Rectangles exclude their right and lower edge,
        // hence x + 1 and y + 1.
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 800; ++x)
                if (h.Screen().Row(y)[x] & 0xFFFFFF)
                    lit = lit.Union({x, y, x + 1, y + 1});
        const XRect ink = text.GetInkArea();
        ASSERT_FALSE(lit.IsEmpty());
        // Every lit pixel inside the ink, and the ink the view shows (a
        // glyph may reach a pixel or two past a flush edge) no wider than
        // the lit pixels but for a mask's blank edge.
        const XRect shown = ink.Intersect(text.OnGetBounds());
        // The union equals the ink only if the lit area adds nothing to it, which is a test for
        // containment.
        EXPECT_EQ(ink.Union(lit), ink);
        // These four bound how far the shown ink may extend past the lit pixels on each side. The
        // opposite direction is already covered by the containment check.
        EXPECT_LE(lit.Point1.X - shown.Point1.X, 1);
        EXPECT_LE(lit.Point1.Y - shown.Point1.Y, 1);
        EXPECT_LE(shown.Point2.X - lit.Point2.X, 1);
        EXPECT_LE(shown.Point2.Y - lit.Point2.Y, 1);
        h.Root().Remove(&text);
    }
}

// A flush text keeps its ink inside what its view shows: a flush-left row
// whose first glyph reaches more than a pixel left of its pen (a J's hook)
// starts that much further right, one whose glyph reaches a pixel (a stem's
// anti-aliasing) does not move; a flush-right text in a view that reaches
// past its group's edge ends at that edge, where it is seen.
TEST(KitTextFlush, TheInkStaysInsideTheViewAndItsGroup)
{
    Resources::Font sans{"Sans", font_path("DejaVuSans.ttf"), 20};
    ASSERT_TRUE(sans.IsLoaded());
    constexpr int32_t kLeft = ViewsTextAlignmentAlignHorzLeft, kRight = ViewsTextAlignmentAlignHorzRight;
    struct Case {
        const char* what;
        const char16_t* string;
        int32_t alignment;
        XRect bounds;         // in a group of 0, 0, 300, 30
        int32_t contentLeft;  // where the row starts; -1: not checked
    };
    // The J's start depends on the glyph, so only its ink is checked, while "Tank" must start
    // exactly at 100. The third view reaches to 340 but its group ends at 300, so the ink has to
    // end between 298 and 301; in the fourth it ends between 278 and 281.
    const Case cases[] = {
        {"a J's hook", u"Jauge dP", kLeft, {100, 0, 290, 30}, -1},
        {"a plain capital", u"Tank", kLeft, {100, 0, 290, 30}, 100},
        {"flush right past the group", u"Version 1.19", kRight, {100, 0, 340, 30}, -1},
        {"flush right inside the group", u"Version 1.19", kRight, {100, 0, 280, 30}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuiTest::Harness h;
        XPtr<Core::Group> row = EwNewObject<Core::Group>();
        // The group sits at the origin, so its coordinates are also screen coordinates and the
        // pixel scan can be compared with the ink directly.
        row->OnSetBounds({0, 0, 300, 30});
        Views::Text text;
        text.OnSetFont(&sans);
        text.OnSetColor(XColor::Rgb(0xFFFFFF));
        text.OnSetAlignment(c.alignment | ViewsTextAlignmentAlignVertCenter);
        text.OnSetBounds(c.bounds);
        text.OnSetString(c.string);
        row->Add(&text);
        h.Root().Add(row.get(), 0);
        h.Pass();
        // The part of the view that can be seen: for bounds up to 340 it ends at 300, the group's
        // edge.
        const XRect shown = c.bounds.Intersect({0, 0, 300, 30});
        const XRect ink = text.GetInkArea();
        // One pixel of tolerance allows for the faint anti-aliased edge of a glyph.
        EXPECT_GE(ink.Point1.X, shown.Point1.X - 1);
        EXPECT_LE(ink.Point2.X, shown.Point2.X + 1);
        // c.alignment holds only the horizontal flag, since the vertical one is added in the call
        // above, so a plain comparison is enough.
        if (c.alignment == kRight) {
            EXPECT_GE(ink.Point2.X, shown.Point2.X - 2) << "flush against the shown edge";
        }
        if (c.contentLeft >= 0) {
            EXPECT_EQ(text.GetContentArea().Point1.X, c.contentLeft);
        }
        // What the screen shows: every lit pixel of the row inside the view
        // as shown, and the ink all drawn.
        XRect lit;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 300; ++x)
                if (h.Screen().Row(y)[x] & 0xFFFFFF)
                    lit = lit.Union({x, y, x + 1, y + 1});
        ASSERT_FALSE(lit.IsEmpty());
        // If the first glyph were cut off, the ink would start well before the first lit pixel.
        // The next check does the same for the right end.
        EXPECT_LE(lit.Point1.X - ink.Point1.X, 1) << "the first glyph drawn whole";
        EXPECT_LE(ink.Point2.X - lit.Point2.X, 1) << "the last glyph drawn whole";
        // The text is a local object, so it leaves the group before it is destroyed; then the
        // group leaves the root.
        row->Remove(&text);
        h.Root().Remove(row.get());
    }
}

// A text that records every string set on it before showing it.
class RecordingText : public Views::Text {
public:
    void OnSetString(const XString& text) override
    {
        // Recorded before the base class runs, so the list holds what was passed in, not what the
        // view made of it.
        seen.push_back(EwStringToUtf8(text));
        // Does the actual setting; without it OnGetString would go on returning the old string.
        Views::Text::OnSetString(text);
    }
    std::vector<std::string> seen;
};

TEST(KitTextOverride, EverySetReachesTheSubclassAndIsShown)
{
    RecordingText recording;
    Views::Text& base = recording;
    base.OnSetString(u"through the base");
    // The reference names the base class's setter, but a pointer to a virtual member function
    // still calls the override of the object it is used on.
    const XRef ref = EwNewRef(&base, &Views::Text::OnGetString, &Views::Text::OnSetString);
    EwOnSet<XString>(ref, u"through a reference");
    EXPECT_EQ(recording.seen, (std::vector<std::string>{"through the base", "through a reference"}));
    EXPECT_EQ(base.OnGetString(), u"through a reference");
    EXPECT_EQ(EwOnGet<XString>(ref), u"through a reference");
}

// A view set from a text constant shows the constant's text of each new
// language, through the subclass's setter; a string set afterwards, or from
// the start, stays what it is.
TEST(KitTextConstant, FollowsEachLanguageUntilAStringIsSet)
{
    // Texts for languages 0 to 3; from 4 on there is none.
    static const XStringConstant greeting{{u"Hello", u"你好", u"Hola", u"Bonjour"}};
    RecordingText fromConstant;
    RecordingText fromString;
    RecordingText overwritten;
    fromConstant.OnSetConstant(greeting);
    fromString.OnSetString(u"Hello");
    overwritten.OnSetConstant(greeting);
    // A string set directly ends the tie to the constant, so the language changes below must not
    // overwrite it.
    overwritten.OnSetString(u"typed");
    EwSetLanguage(3);
    EwSetLanguage(1);
    // The first entry comes from OnSetConstant itself, the other two from the changes to 3 and
    // then 1. All three passed through the overridden setter.
    EXPECT_EQ(fromConstant.seen, (std::vector<std::string>{"Hello", "Bonjour", "你好"}));
    EXPECT_EQ(fromString.OnGetString(), u"Hello");
    EXPECT_EQ(overwritten.OnGetString(), u"typed");
    // Language 2's own text, then language 5's, which has none: language 0's.
    EwSetLanguage(2);
    EXPECT_EQ(fromConstant.OnGetString(), u"Hola");
    // Language 5 is accepted although the constant has no entry for it. Had the change been
    // ignored, the view would still show "Hola".
    EwSetLanguage(5);
    EXPECT_EQ(fromConstant.OnGetString(), u"Hello");
    // These tests have no fixture, and the language is global, so it has to be reset by hand.
    EwResetLanguageAndStyles();
}

TEST(KitResources, BitmapsReadBackWhatThePngWriterWrote)
{
    Graphics::Canvas c = Graphics::Canvas::Allocate(4, 3);
    // Fills columns 1 and 2 of row 1 only, so both a painted and an untouched pixel can be read
    // back.
    c.FillRect(c.Area(), {1, 1, 3, 2}, XColor::Rgb(0x3B50FF));
    // A writable array, because mkstemps puts the generated name into it. The 4 passed below is
    // the length of ".png", which has to stay at the end.
    char path[] = "/tmp/kit_bitmap_XXXXXX.png";
    const int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    // Only the unique name is wanted; the writer and the bitmap open the file by its path.
    close(fd);
    ASSERT_TRUE(Graphics::WritePng(c, path));
    Resources::Bitmap b("Test", path);
    EXPECT_EQ(b.FrameSize(), (XPoint{4, 3}));
    // Frame 0, row 1, column 1. Pixels hold alpha in the top byte, so an opaque 3B50FF reads
    // FF3B50FF, and the untouched pixel below reads as opaque black.
    EXPECT_EQ(b.FrameRow(0, 1)[1], 0xFF3B50FFu);
    EXPECT_EQ(b.FrameRow(0, 0)[0], 0xFF000000u);
    std::remove(path);

    // A failed load leaves a usable object with size 0, and a font with advance 0.
    Resources::Bitmap missing("Missing", "/no/such/file.png");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.FrameSize(), (XPoint{0, 0}));
    Resources::Font noFont("NoFont", "/no/such/font.ttf", 12);
    EXPECT_FALSE(noFont.IsLoaded());
    EXPECT_EQ(noFont.Advance(u'a'), 0);
}

TEST(KitCanvas, BlendingAndGradients)
{
    Graphics::Canvas c = Graphics::Canvas::Allocate(10, 10);
    c.FillRect(c.Area(), c.Area(), XColor::Rgb(0xFFFFFF));
    // Rgba takes alpha in the lowest byte: 0x80 is 128 of 255. Black over white leaves 255 * (255
    // - 128) / 255 = 127, which is 7F in each channel, and the result stays opaque.
    c.FillRect(c.Area(), {0, 0, 5, 5}, XColor::Rgba(0x00000080));
    EXPECT_EQ(c.Row(0)[0], 0xFF7F7F7Fu) << "half black over white";
    // The first two colours belong to the upper corners and the last two to the lower ones. Left
    // and right are equal, so the colour changes only downwards and any column will do for the
    // checks.
    const XColor corners[4] = {XColor::Rgb(0xFF0000), XColor::Rgb(0xFF0000), XColor::Rgb(0x0000FF),
                               XColor::Rgb(0x0000FF)};
    c.FillGradient(c.Area(), {0, 0, 10, 10}, corners);
    // The first and the last row have to carry the corner colours exactly, without a step towards
    // the other end.
    EXPECT_EQ(c.Row(0)[3], 0xFFFF0000u);
    EXPECT_EQ(c.Row(9)[3], 0xFF0000FFu);
    c.Line(c.Area(), {0, 0}, {9, 9}, 1, XColor::Rgb(0x00FF00));
    EXPECT_EQ(c.Row(4)[4], 0xFF00FF00u);
}

}  // namespace
