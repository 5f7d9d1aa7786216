// The Chinese face behind the Latin fonts, and where Chinese text may wrap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "gui/kit/harness/gui_harness.h"
#include "gui/kit/line_breaks.h"
#include "platform/font_location.h"
#include "platform/root_prefix.h"

namespace {

const std::string kSans = font_path("DejaVuSans.ttf");
const std::string kBold = font_path("DejaVuSans-Bold.ttf");
const std::string kCondensedBold = font_path("DejaVuSansCondensed-Bold.ttf");
const std::string kMono = font_path("DejaVuSansMono.ttf");

constexpr char32_t kZhong = U'中', kWen = U'文';
constexpr char32_t kAlef = U'\u05D0';     // Hebrew: in DejaVu Sans, not in Sans Mono nor the Chinese face
constexpr char32_t kTibetan = U'\u0F00';  // in no face of the machine

long ink(const Resources::Glyph& g) { return std::accumulate(g.Mask.begin(), g.Mask.end(), 0L); }

// A sandbox root for one test, holding the given files at their logical
// paths (copied from machine paths; an empty source makes an empty file).
// QV_ROOT is put back and the tree removed when it goes.
class FontRoot {
public:
    FontRoot()
    {
        char dir[] = "/tmp/qv-kit-fonts.XXXXXX";
        if (mkdtemp(dir))
            root_ = dir;
        const char* old = std::getenv("QV_ROOT");
        oldRoot_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("QV_ROOT", root_.c_str(), 1);
        qv_root_reload();
    }
    ~FontRoot()
    {
        if (oldRoot_)
            setenv("QV_ROOT", oldRoot_->c_str(), 1);
        else
            unsetenv("QV_ROOT");
        qv_root_reload();
        std::filesystem::remove_all(root_);
    }
    void Put(const std::string& logical, const std::string& source)
    {
        const std::filesystem::path target = root_ + logical;
        std::filesystem::create_directories(target.parent_path());
        if (source.empty())
            std::ofstream(target.string()).flush();
        else
            std::filesystem::create_symlink(source, target);
    }

private:
    std::string root_;
    std::optional<std::string> oldRoot_;
};

// The fonts of the screens: the texts' faces at 14-27 px and the delivery
// digits' at 48-200 px. Row metrics as the fonts had them before the
// fallback came: a Chinese text must not move an English layout.
struct ScreenFont {
    const std::string* path;
    int32_t pixelHeight;
    int32_t ascent, descent, leading;
};
const ScreenFont kScreenFonts[] = {
    {&kSans, 14, 13, 4, 0},  {&kSans, 20, 19, 5, 0},          {&kSans, 27, 26, 7, 0}, {&kBold, 19, 18, 5, 0},
    {&kBold, 48, 45, 12, 0}, {&kCondensedBold, 26, 25, 7, 0}, {&kMono, 18, 17, 5, 0},
};

TEST(KitFonts, ChineseComesFromTheFallbackAtEachSizeOnTheFontsOwnRows)
{
    // The fonts are asked in turn, so each size must win back the shared
    // face's size from the one before.
    std::vector<std::unique_ptr<Resources::Font>> fonts;
    for (const ScreenFont& s : kScreenFonts)
        fonts.push_back(std::make_unique<Resources::Font>("F", *s.path, s.pixelHeight));
    for (char32_t c : {kZhong, kWen}) {
        for (size_t i = 0; i < fonts.size(); ++i) {
            const ScreenFont& s = kScreenFonts[i];
            Resources::Font& font = *fonts[i];
            const std::string what =
                *s.path + " " + std::to_string(s.pixelHeight) + " char " + std::to_string(uint32_t(c));
            const int32_t capital = font.GetGlyph(U'H').Height;
            const size_t bytesBefore = font.CachedGlyphBytes();
            EXPECT_TRUE(font.HasGlyph(c)) << what;
            const Resources::Glyph& g = font.GetGlyph(c);
            EXPECT_GT(ink(g), 0) << what;
            // At 7/8 of the size: a little taller than the capitals, not a
            // size larger, so that rows laid out for capitals hold it.
            EXPECT_NEAR(g.Advance, s.pixelHeight * 7 / 8, s.pixelHeight / 10 + 1) << what;
            EXPECT_GE(g.Width, s.pixelHeight * 2 / 3) << what;
            EXPECT_GE(g.Height, capital) << what;
            EXPECT_LE(g.Height * 100, capital * 118 + 100) << what;
            // On the base line, inside the font's own row.
            EXPECT_GT(g.OriginY, s.pixelHeight / 2) << what;
            EXPECT_LE(g.OriginY, s.ascent) << what;
            EXPECT_LE(g.Height - g.OriginY, s.descent) << what;
            EXPECT_EQ(font.CachedGlyphBytes() - bytesBefore, size_t(g.Pitch) * size_t(g.Height)) << what;
            EXPECT_EQ(font.Ascent(), s.ascent) << what;
            EXPECT_EQ(font.Descent(), s.descent) << what;
            EXPECT_EQ(font.Leading(), s.leading) << what;
        }
    }
}

TEST(KitFonts, LatinGlyphsAreTheSameWithTheFallbackInUse)
{
    const std::u32string latin = U"AgjWÅé€0%";
    for (const std::string* path : {&kSans, &kBold}) {
        // The font's own glyphs, as drawn with no fallback to be had.
        Resources::Font before("Before", *path, 21);
        {
            FontRoot root;
            root.Put(cjk_font_path(), "");
            for (char32_t c : latin)
                before.GetGlyph(c);
        }
        Resources::Font after("After", *path, 21);
        after.GetGlyph(kZhong);
        Resources::Font otherSize("OtherSize", *path, 27);
        otherSize.GetGlyph(kWen);  // the shared face now at another size
        for (char32_t c : latin) {
            const Resources::Glyph &a = before.GetGlyph(c), &b = after.GetGlyph(c);
            EXPECT_TRUE(after.HasGlyph(c));
            EXPECT_EQ(b.Advance, a.Advance) << *path << " " << uint32_t(c);
            EXPECT_EQ(b.OriginX, a.OriginX) << *path << " " << uint32_t(c);
            EXPECT_EQ(b.OriginY, a.OriginY) << *path << " " << uint32_t(c);
            EXPECT_EQ(b.Width, a.Width) << *path << " " << uint32_t(c);
            EXPECT_EQ(b.Mask, a.Mask) << *path << " " << uint32_t(c);
        }
        EXPECT_EQ(after.RowHeight(), before.RowHeight()) << *path;
    }
}

TEST(KitFonts, ABoldFontDrawsItsChineseBold)
{
    struct Case {
        const std::string* regular;
        const std::string* bold;
        int32_t pixelHeight;
    };
    const Case cases[] = {{&kSans, &kBold, 20}, {&kSans, &kCondensedBold, 26}, {&kSans, &kBold, 60}};
    for (const Case& c : cases) {
        Resources::Font regular("Regular", *c.regular, c.pixelHeight), bold("Bold", *c.bold, c.pixelHeight);
        for (char32_t ch : {kZhong, kWen}) {
            const Resources::Glyph &r = regular.GetGlyph(ch), &b = bold.GetGlyph(ch);
            EXPECT_GT(ink(b), ink(r) * 11 / 10) << *c.bold << " " << c.pixelHeight;
            EXPECT_GE(b.Width, r.Width) << *c.bold << " " << c.pixelHeight;
        }
    }
}

TEST(KitFonts, ACharacterNoFaceHasGivesTheFontsReplacementGlyph)
{
    Resources::Font font("Sans", kSans, 20);
    EXPECT_FALSE(font.HasGlyph(kTibetan));
    const Resources::Glyph& withFallback = font.GetGlyph(kTibetan);
    EXPECT_GT(ink(withFallback), 0);  // the font's box, not nothing

    // The same font with an unreadable fallback file: the glyph as before
    // there was a fallback, and Chinese falls back to that box too.
    FontRoot root;
    root.Put(cjk_font_path(), "");
    Resources::Font alone("Alone", kSans, 20);
    const Resources::Glyph& box = alone.GetGlyph(kTibetan);
    EXPECT_EQ(withFallback.Advance, box.Advance);
    EXPECT_EQ(withFallback.Mask, box.Mask);
    EXPECT_FALSE(alone.HasGlyph(kZhong));
    EXPECT_EQ(alone.GetGlyph(kZhong).Mask, box.Mask);
    EXPECT_EQ(alone.GetGlyph(kZhong).Advance, box.Advance);
}

TEST(KitFonts, OnlyACharacterTheFontLacksOpensTheFallbackFaceOnceForAllFonts)
{
    // A root of its own: its fallback file is one no earlier test opened.
    FontRoot root;
    root.Put(cjk_font_path(), qv_data_path(cjk_font_path()));
    const int32_t opened = Resources::Font::OpenedFallbackFaces();

    Resources::Font sans("Sans", kSans, 20), bold("Bold", kBold, 20);
    Views::Text text;
    text.OnSetFont(&sans);
    text.OnSetWrapText(true);
    text.OnSetBounds({0, 0, 120, 400});
    text.OnSetString(u"Delivery ~complete^Litres: 1\u00A0234,5 \u00ABTank\u00BB caf\u00E9 \u20AC 10\u00B0C\nEnd");
    EXPECT_GT(text.GetNoOfRows(), 3);
    GuiTest::Harness h;
    h.Root().Add(&text);
    h.RunPasses(1);
    for (char32_t c = 0; c < 0x250; ++c) {
        sans.GetGlyph(c);
        bold.GetGlyph(c);
    }
    for (char32_t c : U"–—‘’“”•…€™")
        sans.TextWidth(XString(1, char16_t(c)));
    EXPECT_EQ(Resources::Font::OpenedFallbackFaces(), opened);
    h.Root().Remove(&text);

    sans.GetGlyph(kZhong);
    EXPECT_EQ(Resources::Font::OpenedFallbackFaces(), opened + 1);
    bold.GetGlyph(kWen);
    Resources::Font other("Other", kCondensedBold, 26);
    EXPECT_TRUE(other.HasGlyph(kZhong));
    other.GetGlyph(kZhong);
    EXPECT_EQ(Resources::Font::OpenedFallbackFaces(), opened + 1);
}

TEST(KitFonts, AFallbackFileInTheSandboxRootWins)
{
    Resources::Font machine("Machine", kMono, 18);
    ASSERT_FALSE(machine.HasGlyph(kAlef));  // the machine's Chinese face has no Hebrew
    ASSERT_TRUE(machine.HasGlyph(kZhong));

    // A root whose "Chinese" face is DejaVu Sans: Hebrew, no Chinese.
    FontRoot root;
    root.Put(cjk_font_path(), kSans);
    Resources::Font sandboxed("Sandboxed", kMono, 18);
    EXPECT_TRUE(sandboxed.HasGlyph(kAlef));
    EXPECT_GT(ink(sandboxed.GetGlyph(kAlef)), 0);
    EXPECT_NE(sandboxed.GetGlyph(kAlef).Mask, machine.GetGlyph(kAlef).Mask);
    EXPECT_FALSE(sandboxed.HasGlyph(kZhong));
}

TEST(KitFonts, ChineseMayBreakBetweenCharactersButNotAtItsPunctuation)
{
    struct Case {
        char16_t before, after;
        bool mayBreak;
        const char* what;
    };
    const Case cases[] = {
        {u'中', u'文', true, "hanzi-hanzi"},
        {u'中', u'。', false, "before a full stop"},
        {u'中', u'，', false, "before a fullwidth comma"},
        {u'中', u'」', false, "before a closing quote"},
        {u'中', u')', false, "before an ASCII closing parenthesis"},
        {u'中', u'?', false, "before an ASCII question mark"},
        {u'（', u'中', false, "after a fullwidth opening parenthesis"},
        {u'「', u'中', false, "after an opening quote"},
        {u'(', u'中', false, "after an ASCII opening parenthesis"},
        {u'。', u'中', true, "after a full stop"},
        {u'中', u'（', true, "before an opening parenthesis"},
        {u'a', u'b', false, "Latin-Latin"},
        {u'a', u'(', false, "Latin before a parenthesis"},
        {u'\u05D0', u'\u05D1', false, "Hebrew-Hebrew"},
        {u'中', u'a', true, "hanzi-Latin"},
        {u'a', u'中', true, "Latin-hanzi"},
        {u'。', u'O', true, "after a full stop, Latin"},
        {u'あ', u'い', true, "kana"},
        {u'Ａ', u'Ｂ', true, "fullwidth letters"},
        {u'\u3400', u'\u9FFF', true, "the ends of the ideograph blocks"},
        {u'\uF900', u'a', true, "a compatibility ideograph"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kit::MayBreakBetween(c.before, c.after), c.mayBreak) << c.what;
}

}  // namespace
