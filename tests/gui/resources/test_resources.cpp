// The shared fonts, colours and bitmaps of the screens, measured against the
// boxes the screens show them in. Every resource appears once in one of the
// tables below, so a name the screens use that is missing does not build.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gui/global/qvr_resources.h"
#include "gui/kit/graphics_canvas.h"
#include "gui/kit/kit.h"

namespace {

using Resources::Bitmap;
using Resources::Font;

// ---- Fonts ----

// A font and the height of the smallest text view a screen shows it in.
struct FontBox {
    const char* name;
    Font& (*font)();
    int32_t boxHeight;
    const char* box;
};

#define QVR_FONT(Name, height, box)             \
    {                                           \
#Name, &QVRResources::Name, height, box \
    }

const std::vector<FontBox>& fontBoxes()
{
    static const std::vector<FontBox> table = {
        QVR_FONT(FontL, 32, "product line of the delivery screens, 0,44-478,76"),
        QVR_FONT(FontScrollingBox, 364, "text of the scrolling message box, 25,65-775,429"),
        QVR_FONT(FontM, 29, "product text of the detailed delivery, 0,79-480,108"),
        QVR_FONT(FontS, 25, "list row of the status pages, 10,55-790,80"),
        QVR_FONT(FontSemiBoldS, 30, "heading of the Bluetooth page, 11,105-198,135"),
        QVR_FONT(FontXS, 22, "capacity line of the tank gauge, 4,38-204,60"),
        QVR_FONT(FontXS1, 30, "value text of a list row, 326,-4-778,26"),
        QVR_FONT(FontXS2, 328, "ticket text, 25,94-460,422"),
        QVR_FONT(FontBoldS, 30, "quarter label of the tank gauge, 50,100-97,130"),
        QVR_FONT(FontSemiBoldM, 30, "column title of the home-field page, 9,90-399,120"),
        QVR_FONT(FontSemiBoldL, 37, "inventory of the tank gauge, 50,313-157,350"),
        QVR_FONT(FontListData, 20, "small text of a list row, 610,0-750,20"),
        QVR_FONT(FontDelivDataXXL, 240, "quantity of the detailed delivery at start, 0,100-480,340"),
        QVR_FONT(FontDelivDataXL, 320, "full-screen quantity, 3,49-797,369"),
        QVR_FONT(FontDelivDataL, 240, "narrow quantity area, -15,100-497,340"),
        QVR_FONT(FontDelivDataM, 123, "upper split half, medium, 0,110-640,233"),
        QVR_FONT(FontDelivDataS, 123, "upper split half, medium, 0,110-640,233"),
        QVR_FONT(FontDelivDataXS, 123, "upper split half, medium, 0,110-640,233"),
        QVR_FONT(FontDelivDataXXS, 123, "upper split half, medium, 0,110-640,233"),
        QVR_FONT(FontDelivDataXXXS, 123, "upper split half, medium, 0,110-640,233"),
    };
    return table;
}

#undef QVR_FONT

// The rows of a canvas that a row of text leaves inked, the row drawn with
// its top at `top` on white.
struct Ink {
    int32_t firstRow = -1;
    int32_t lastRow = -1;
};

Ink drawRow(Font& font, const std::u16string& text, int32_t top)
{
    const int32_t row = font.RowHeight();
    const int32_t width = font.TextWidth(XString(text.begin(), text.end())) + 2 * row;
    Graphics::Canvas canvas = Graphics::Canvas::Allocate(width, top + 2 * row);
    canvas.FillRect(canvas.Area(), canvas.Area(), XColor::Rgb(0xFFFFFF));
    const int32_t baseline = top + font.Ascent();
    int32_t pen = row;
    for (char16_t c : text) {
        const Resources::Glyph& g = font.GetGlyph(c);
        canvas.DrawGlyph(canvas.Area(), {pen + g.OriginX, baseline - g.OriginY}, g, XColor::Rgb(0x000000));
        pen += g.Advance;
    }
    Ink ink;
    const uint32_t white = canvas.Row(0)[0];
    for (int32_t y = 0; y < canvas.Height(); ++y) {
        const uint32_t* r = canvas.Row(y);
        if (std::any_of(r, r + canvas.Width(), [&](uint32_t p) { return p != white; })) {
            if (ink.firstRow < 0)
                ink.firstRow = y;
            ink.lastRow = y;
        }
    }
    return ink;
}

TEST(GuiResources, EachFontsRowFitsTheSmallestBoxItIsShownIn)
{
    const std::u16string sample = u"Agjpq0123456789";
    for (const FontBox& f : fontBoxes()) {
        SCOPED_TRACE(f.name);
        Font& font = f.font();
        ASSERT_TRUE(font.IsLoaded());
        const int32_t row = font.RowHeight();
        EXPECT_LE(row, f.boxHeight) << "in the " << f.box;
        // The drawn row stays inside the row height the font reports, so the
        // comparison above is with what the screen shows.
        const int32_t top = row;
        const Ink ink = drawRow(font, sample, top);
        ASSERT_GE(ink.firstRow, 0) << "nothing drawn";
        EXPECT_GE(ink.firstRow, top);
        EXPECT_LT(ink.lastRow, top + row);
        // Ink takes up most of the face's height: the height is the font's,
        // not slack (a row height set on purpose adds leading below it).
        EXPECT_GE(ink.lastRow - ink.firstRow + 1, (font.Ascent() + font.Descent()) * 3 / 4);
    }
    // The ticket view scrolls its text by a line of its height / 11 (29 px of
    // 328): the ticket font's rows are that far apart.
    EXPECT_EQ(QVRResources::FontXS2().RowHeight(), 328 / 11);
}

// The widest text a layout hands a font and the width of its box.
struct FontWidth {
    const char* name;
    Font& (*font)();
    const char16_t* text;
    int32_t boxWidth;
    const char* box;
};

#define QVR_WIDTH(Name, text, width, box)            \
    {                                                \
#Name, &QVRResources::Name, text, width, box \
    }

TEST(GuiResources, TheLongestTextEachLayoutChoosesAFontForFitsItsBox)
{
    // Quantities: n digits and the decimal mark; 8 is as wide as any digit.
    const std::vector<FontWidth> table = {
        QVR_WIDTH(FontDelivDataXXL, u"888.8", 794, "full screen, up to 4 digits"),
        QVR_WIDTH(FontDelivDataXL, u"88888.8", 794, "full screen, 5 or 6 digits"),
        QVR_WIDTH(FontDelivDataXL, u"888.8", 640, "medium screen, up to 4 digits"),
        QVR_WIDTH(FontDelivDataL, u"888.8", 480, "narrow area of the detailed delivery, up to 4 digits"),
        QVR_WIDTH(FontDelivDataL, u"8888.8", 640, "medium screen, 5 digits"),
        QVR_WIDTH(FontDelivDataM, u"88888.8", 512, "narrow screen, 5 or 6 digits"),
        QVR_WIDTH(FontDelivDataM, u"88888888.8", 800, "full split half, up to 9 digits"),
        QVR_WIDTH(FontDelivDataM, u"888888.8", 640, "medium split half, up to 7 digits"),
        QVR_WIDTH(FontDelivDataM, u"8888.8", 480, "narrow split half, up to 5 digits"),
        QVR_WIDTH(FontDelivDataS, u"8888888888.8", 800, "full split half, up to 11 digits"),
        QVR_WIDTH(FontDelivDataS, u"88888888.8", 640, "medium split half, up to 9 digits"),
        QVR_WIDTH(FontDelivDataS, u"88888.8", 480, "narrow split half, 6 digits"),
        QVR_WIDTH(FontDelivDataS, u"888888.8", 512, "narrow screen, 7 digits"),
        QVR_WIDTH(FontDelivDataXS, u"888888888888.8", 800, "full split half, up to 13 digits"),
        QVR_WIDTH(FontDelivDataXS, u"888888888.8", 640, "medium split half, 10 digits"),
        QVR_WIDTH(FontDelivDataXS, u"888888.8", 480, "narrow split half, 7 digits"),
        QVR_WIDTH(FontDelivDataXS, u"8888888.8", 512, "narrow screen, 8 digits"),
        QVR_WIDTH(FontDelivDataXXS, u"8888888888888888.8", 800, "full split half, up to 17 digits"),
        QVR_WIDTH(FontDelivDataXXS, u"8888888888888.8", 640, "medium split half, up to 14 digits"),
        QVR_WIDTH(FontDelivDataXXS, u"888888888.8", 480, "narrow split half, up to 10 digits"),
        QVR_WIDTH(FontDelivDataXXXS, u"88888888888888888.8", 800, "full split half, 18 digits"),
        // The tank gauge's inventory: L up to 6 characters, M for 7.
        QVR_WIDTH(FontSemiBoldL, u"88888.8", 107, "inventory of the tank gauge, 6 digits"),
        QVR_WIDTH(FontSemiBoldM, u"888888.8", 107, "inventory of the tank gauge, 7 digits"),
        QVR_WIDTH(FontBoldS, u"75%", 47, "quarter label of the tank gauge"),
        // A stored ticket's line has at most 37 characters.
        QVR_WIDTH(FontXS2, u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 435, "ticket text, 37 characters"),
    };
    for (const FontWidth& w : table) {
        SCOPED_TRACE(std::string(w.name) + ": " + w.box);
        const std::u16string text = w.text;
        const int32_t width = w.font().TextWidth(XString(text.begin(), text.end()));
        EXPECT_GT(width, 0);
        EXPECT_LE(width, w.boxWidth);
    }
}

#undef QVR_WIDTH

TEST(GuiResources, TwoWrappedRowsOfTheExtraSmallFontFitAListRowsLabel)
{
    // The label text of a list row is 35 px high (0,-7-530,28).
    EXPECT_LE(2 * QVRResources::FontXS1().RowHeight(), 35);
    // Smaller than the label font it replaces.
    EXPECT_LT(QVRResources::FontXS1().RowHeight(), QVRResources::FontM().RowHeight());
}

TEST(GuiResources, ElevenRowsOfTheScrollingBoxFillItsTextView)
{
    // The box scrolls by 364 / 11 = 33 px a row (its text view is 364 px
    // high): the row must be exactly that, or a scrolled page shows part of
    // a row.
    Font& font = QVRResources::FontScrollingBox();
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.RowHeight(), 33);
    EXPECT_LE(11 * font.RowHeight(), 364);
    // FontL's face, only larger: each glyph's width scaled down by the two
    // faces' heights is FontL's within the rounding of a pixel (a bold, a
    // condensed or a fixed-width face misses by more).
    Font& fontL = QVRResources::FontL();
    const int32_t larger = font.Ascent() + font.Descent(), smaller = fontL.Ascent() + fontL.Descent();
    for (char16_t c : std::u16string(u"AWgimo0. ")) {
        EXPECT_GT(font.Advance(c), fontL.Advance(c)) << char(c);
        EXPECT_NEAR(double(font.Advance(c)) * smaller / larger, fontL.Advance(c), 1.0) << char(c);
    }
}

TEST(GuiResources, TheDeliveryDigitsShrinkStepByStep)
{
    Font* order[] = {&QVRResources::FontDelivDataXXL(), &QVRResources::FontDelivDataXL(),
                     &QVRResources::FontDelivDataL(),   &QVRResources::FontDelivDataM(),
                     &QVRResources::FontDelivDataS(),   &QVRResources::FontDelivDataXS(),
                     &QVRResources::FontDelivDataXXS(), &QVRResources::FontDelivDataXXXS()};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i]->Advance(u'8'), order[i - 1]->Advance(u'8')) << order[i]->Name();
}

// ---- Bitmaps ----

// A bitmap, its size, the smallest image view a screen shows it in, and
// whether it is a plain fill on purpose.
struct BitmapBox {
    const char* name;
    Bitmap& (*bitmap)();
    int32_t width, height;
    int32_t boxWidth, boxHeight;
    bool plainFill;
    int32_t frames = 1;
};

#define QVR_BITMAP(Name, w, h, bw, bh, plain)           \
    {                                                   \
#Name, &QVRResources::Name, w, h, bw, bh, plain \
    }

const std::vector<BitmapBox>& bitmapBoxes()
{
    static const std::vector<BitmapBox> table = {
        // Logo (0,0-40,50), full-screen test images, page arrows (30 x 40).
        QVR_BITMAP(QVImage, 40, 50, 40, 50, true),
        QVR_BITMAP(BlackScreen, 800, 480, 800, 480, true),
        QVR_BITMAP(WhiteScreen, 800, 480, 800, 480, true),
        QVR_BITMAP(ArrowLeftDay, 30, 40, 30, 40, false),
        QVR_BITMAP(ArrowRightDay, 30, 40, 30, 40, false),
        // Editor arrows: the smallest view is the hint arrow 699,79-729,101.
        QVR_BITMAP(ArrowUpDay, 30, 22, 30, 22, false),
        QVR_BITMAP(ArrowDownDay, 30, 22, 30, 22, false),
        // Page arrows of the water-sensor shutdown screen, 70,210-100,250.
        QVR_BITMAP(ArrowLeftWhite, 30, 40, 30, 40, false),
        QVR_BITMAP(ArrowRightWhite, 30, 40, 30, 40, false),
        // Status icons: the smallest view is the tank icon's 85,1-133,49;
        // the wireless rows' icon is 732,4-782,54.
        QVR_BITMAP(PrinterOK, 34, 40, 48, 48, false),
        QVR_BITMAP(PrinterError, 34, 40, 48, 48, false),
        QVR_BITMAP(Lock, 34, 40, 48, 48, false),
        QVR_BITMAP(UnLock, 34, 40, 48, 48, false),
        QVR_BITMAP(TankLevelSuccess, 34, 40, 48, 48, false),
        QVR_BITMAP(TankLevelFailure, 34, 40, 48, 48, false),
        QVR_BITMAP(AirDay, 34, 40, 48, 48, false),
        QVR_BITMAP(WiFiOn, 34, 40, 48, 48, false),
        QVR_BITMAP(WiFiOff, 34, 40, 48, 48, false),
        QVR_BITMAP(WiFiConnected, 34, 40, 48, 48, false),
        QVR_BITMAP(EthernetOn, 34, 40, 48, 48, false),
        QVR_BITMAP(EthernetOff, 34, 40, 48, 48, false),
        QVR_BITMAP(EthernetConnected, 34, 40, 48, 48, false),
        QVR_BITMAP(BluetoothOn, 34, 40, 48, 48, false),
        QVR_BITMAP(BluetoothOff, 34, 40, 48, 48, false),
        QVR_BITMAP(BluetoothActive, 34, 40, 48, 48, false),
        // The calibration screen's lock, 33,0-81,50, and printer, 40,0-89,50.
        QVR_BITMAP(LockActive, 34, 40, 48, 50, false),
        QVR_BITMAP(UnLockActive, 34, 40, 48, 50, false),
        QVR_BITMAP(PrinterOKActive, 34, 40, 49, 50, false),
        QVR_BITMAP(PrinterErrorActive, 34, 40, 49, 50, false),
        // The wireless rows' icon, 732,4-782,54, and the pages' heading icon,
        // 9,55-59,105.
        QVR_BITMAP(WiFi25, 34, 40, 50, 50, false),
        QVR_BITMAP(WiFi50, 34, 40, 50, 50, false),
        QVR_BITMAP(WiFi75, 34, 40, 50, 50, false),
        QVR_BITMAP(BluetoothConnected, 40, 40, 50, 50, false),
        QVR_BITMAP(WiFiSettings, 50, 50, 50, 50, false),
        QVR_BITMAP(BluetoothSettings, 50, 50, 50, 50, false),
        // The tank gauge: picture 24,9-184,352, pointer 83,94-133,144, the
        // bands 0,256-209,426, the cross 33,109-173,249.
        QVR_BITMAP(TankLevelGuage, 160, 343, 160, 343, false),
        QVR_BITMAP(TankLevelPointer, 50, 50, 50, 50, false),
        QVR_BITMAP(RedRectangle, 209, 170, 209, 170, true),
        QVR_BITMAP(BlackRectangle, 209, 170, 209, 170, true),
        QVR_BITMAP(Eclipse, 140, 140, 140, 140, false),
        // A key of the symbol keyboard (30 x 30; pressed, normal twice,
        // selected) and the slider's track (0,0-210,35).
        {"FlatButtonFrame", &QVRResources::FlatButtonFrame, 30, 30, 30, 30, false, 4},
        QVR_BITMAP(SliderArea, 210, 35, 210, 35, false),
        // Pictures inside the field description, 10,250-780,440.
        QVR_BITMAP(KFactorTable, 300, 120, 770, 190, false),
        QVR_BITMAP(CompensationTable, 300, 120, 770, 190, false),
        QVR_BITMAP(TimeoutBaud, 300, 120, 770, 190, false),
    };
    return table;
}

#undef QVR_BITMAP

TEST(GuiResources, EachBitmapHasItsSizeAndFitsItsView)
{
    for (const BitmapBox& b : bitmapBoxes()) {
        SCOPED_TRACE(b.name);
        Bitmap& bitmap = b.bitmap();
        ASSERT_TRUE(bitmap.IsLoaded());
        EXPECT_EQ(bitmap.Name(), std::string("QVRResources") + b.name);
        EXPECT_EQ(bitmap.NoOfFrames(), b.frames);
        EXPECT_EQ(bitmap.FrameSize().X, b.width);
        EXPECT_EQ(bitmap.FrameSize().Y, b.height);
        EXPECT_LE(b.width, b.boxWidth);
        EXPECT_LE(b.height, b.boxHeight);
    }
}

TEST(GuiResources, EachBitmapShowsSomething)
{
    for (const BitmapBox& b : bitmapBoxes()) {
        SCOPED_TRACE(b.name);
        Bitmap& bitmap = b.bitmap();
        const XPoint size = bitmap.FrameSize();
        std::set<uint32_t> colours;
        int64_t opaque = 0;
        for (int32_t y = 0; y < size.Y; ++y) {
            const uint32_t* row = bitmap.FrameRow(0, y);
            for (int32_t x = 0; x < size.X; ++x) {
                colours.insert(row[x]);
                opaque += (row[x] >> 24) == 0xFF;
            }
        }
        if (b.plainFill) {
            // A mark of one opaque colour over its whole area.
            EXPECT_EQ(colours.size(), 1u);
            EXPECT_EQ(opaque, int64_t(size.X) * size.Y);
        } else {
            // A drawing: more than one colour, and a fair share of it drawn.
            EXPECT_GE(colours.size(), 2u);
            EXPECT_GE(opaque * 10, int64_t(size.X) * size.Y) << "less than a tenth drawn";
        }
    }
}

TEST(GuiResources, TheSignalStrengthsLightOnePartOfTheFanMoreEachStep)
{
    // Lit pixels (the fan's blue) grow from 25 to 50 to 75 to 100 %.
    auto lit = [](Bitmap& bitmap) {
        int32_t n = 0;
        const uint32_t blue = 0xFF20A0E0u;
        for (int32_t y = 0; y < bitmap.FrameSize().Y; ++y)
            for (int32_t x = 0; x < bitmap.FrameSize().X; ++x)
                n += bitmap.FrameRow(0, y)[x] == blue;
        return n;
    };
    const int32_t a = lit(QVRResources::WiFi25()), b = lit(QVRResources::WiFi50()), c = lit(QVRResources::WiFi75()),
                  d = lit(QVRResources::WiFiConnected());
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_GT(d, c);
}

// The drawn pixels of a bitmap's first frame: its shape, whatever its
// colours.
std::vector<bool> Shape(Bitmap& bitmap)
{
    const XPoint size = bitmap.FrameSize();
    std::vector<bool> mask;
    for (int32_t y = 0; y < size.Y; ++y)
        for (int32_t x = 0; x < size.X; ++x)
            mask.push_back((bitmap.FrameRow(0, y)[x] >> 24) != 0);
    return mask;
}

// How many pixels two shapes of one size differ in.
int32_t ShapesDiffer(Bitmap& a, Bitmap& b)
{
    const std::vector<bool> sa = Shape(a), sb = Shape(b);
    EXPECT_EQ(sa.size(), sb.size());
    int32_t n = 0;
    for (size_t i = 0; i < std::min(sa.size(), sb.size()); ++i)
        n += sa[i] != sb[i];
    return n;
}

TEST(GuiResources, EachStatusIconTellsItsStateByItsShapeNotOnlyByItsColour)
{
    // A driver who cannot tell the colours apart, or a screen at night,
    // still sees the seal open, the printer in error, the level not read or
    // an interface off. Each two states of one icon differ in a good part of
    // their drawn pixels (a tenth of the smaller drawing at the least).
    using Icon = Bitmap& (*)();
    struct States {
        const char* name;
        std::vector<std::pair<const char*, Icon>> states;
    };
    const States families[] = {
        {"padlock", {{"Lock", &QVRResources::Lock}, {"UnLock", &QVRResources::UnLock}}},
        {"printer", {{"PrinterOK", &QVRResources::PrinterOK}, {"PrinterError", &QVRResources::PrinterError}}},
        {"tank",
         {{"TankLevelSuccess", &QVRResources::TankLevelSuccess},
          {"TankLevelFailure", &QVRResources::TankLevelFailure}}},
        {"WiFi",
         {{"WiFiOn", &QVRResources::WiFiOn},
          {"WiFiOff", &QVRResources::WiFiOff},
          {"WiFiConnected", &QVRResources::WiFiConnected}}},
        {"Ethernet",
         {{"EthernetOn", &QVRResources::EthernetOn},
          {"EthernetOff", &QVRResources::EthernetOff},
          {"EthernetConnected", &QVRResources::EthernetConnected}}},
        {"Bluetooth",
         {{"BluetoothOn", &QVRResources::BluetoothOn},
          {"BluetoothOff", &QVRResources::BluetoothOff},
          {"BluetoothActive", &QVRResources::BluetoothActive}}},
    };
    auto drawn = [](Bitmap& b) {
        const std::vector<bool> s = Shape(b);
        return int32_t(std::count(s.begin(), s.end(), true));
    };
    for (const States& f : families) {
        for (size_t i = 0; i < f.states.size(); ++i) {
            for (size_t j = i + 1; j < f.states.size(); ++j) {
                SCOPED_TRACE(std::string(f.states[i].first) + " and " + f.states[j].first);
                Bitmap& a = f.states[i].second();
                Bitmap& b = f.states[j].second();
                EXPECT_GE(ShapesDiffer(a, b) * 10, std::min(drawn(a), drawn(b)));
            }
        }
    }
}

TEST(GuiResources, TheDeliveryScreensDarkIconsAreTheTitleBarsPicturesInAnotherInk)
{
    // One drawing for each: the padlock and the printer of the delivery
    // screens have the title bars' shapes, and so do the two kinds of page
    // arrows.
    using Icon = Bitmap& (*)();
    const std::pair<Icon, Icon> pairs[] = {
        {&QVRResources::Lock, &QVRResources::LockActive},
        {&QVRResources::UnLock, &QVRResources::UnLockActive},
        {&QVRResources::PrinterOK, &QVRResources::PrinterOKActive},
        {&QVRResources::PrinterError, &QVRResources::PrinterErrorActive},
        {&QVRResources::ArrowLeftDay, &QVRResources::ArrowLeftWhite},
        {&QVRResources::ArrowRightDay, &QVRResources::ArrowRightWhite},
    };
    for (const auto& [title, dark] : pairs) {
        SCOPED_TRACE(title().Name());
        EXPECT_EQ(ShapesDiffer(title(), dark()), 0);
        auto inks = [](Bitmap& bitmap) {
            std::set<uint32_t> colours;
            for (int32_t y = 0; y < bitmap.FrameSize().Y; ++y)
                for (int32_t x = 0; x < bitmap.FrameSize().X; ++x)
                    colours.insert(bitmap.FrameRow(0, y)[x]);
            return colours;
        };
        EXPECT_NE(inks(title()), inks(dark())) << "another ink";
    }
}

// ---- Colours ----

struct ColourPair {
    const char* name;
    const XStyleVariant<XColor>& colour;
    uint32_t day, night;
};

#define QVR_COLOUR(Name, day, night)          \
    {                                         \
#Name, QVRResources::Name, day, night \
    }

TEST(GuiResources, EachColourHasItsDayAndNightValue)
{
    const std::vector<ColourPair> table = {
        QVR_COLOUR(ColorBlack, 0x000000, 0x000000),
        QVR_COLOUR(ColorWhite, 0xFFFFFF, 0xFFFFFF),
        QVR_COLOUR(ColorRed, 0xFF0000, 0xFF0000),
        QVR_COLOUR(ColorYellow, 0xFFFF00, 0xFFFF00),
        QVR_COLOUR(ColorStatusError, 0xFF0000, 0xFF0000),
        QVR_COLOUR(ColorDefaultButton, 0x323232, 0x323232),
        QVR_COLOUR(ColorButtonText, 0xF2F2F2, 0xF2F2F2),
        QVR_COLOUR(ColorButtonTextDisabled, 0x616161, 0x616161),
        QVR_COLOUR(ColorMainMenuText, 0xFFFFFF, 0xFFFFFF),
        QVR_COLOUR(ColorStartButton, 0xFFFF00, 0xFFFF00),
        QVR_COLOUR(ColorStopButton, 0xFF0000, 0xFF0000),
        QVR_COLOUR(ColorReverseButtonText, 0x000000, 0x000000),
        QVR_COLOUR(ColorRect1Day, 0xE8E8E8, 0x282828),
        QVR_COLOUR(ColorRect1Fueling, 0xFFFF00, 0xFFFF00),
        QVR_COLOUR(ColorRect3Day, 0xFAFAFA, 0x000000),
        QVR_COLOUR(ColorDarkMenuRectDay, 0xE3E3E3, 0x000000),
        QVR_COLOUR(ColorLightMenuRectDay, 0xFFFFFF, 0x303030),
        QVR_COLOUR(ColorDataTextDay, 0x000000, 0xFFFFFF),
        QVR_COLOUR(ColorDataTextDisabled, 0xAEAEAE, 0xAEAEAE),
        QVR_COLOUR(ColorReverseDataTextDay, 0xFFFFFF, 0x000000),
        QVR_COLOUR(ColorMenuText, 0x4F4F4F, 0xC8C8C8),
        QVR_COLOUR(ColorListHeadDay, 0x000000, 0xFFFFFF),
        QVR_COLOUR(ColorCaret, 0xD4D4D4, 0x4C4C4C),
    };
    const uint32_t styles = EwGetStyles();
    for (const ColourPair& c : table) {
        SCOPED_TRACE(c.name);
        EwSetStyles(0);
        EXPECT_EQ(EwGetVariantOf(c.colour), XColor::Rgb(c.day));
        EwSetStyles(1u << 1);
        EXPECT_EQ(EwGetVariantOf(c.colour), XColor::Rgb(c.night));
    }
    EwSetStyles(styles);
}

#undef QVR_COLOUR

TEST(GuiResources, TheScreensTextsStandOutFromTheirBackgroundsByDayAndByNight)
{
    // Text colours on the backgrounds they are drawn on, in both styles: the
    // brightness of the two differs by at least a third of the range.
    auto brightness = [](XColor c) { return (299 * c.Red + 587 * c.Green + 114 * c.Blue) / 1000; };
    struct Pair {
        const char* what;
        const XStyleVariant<XColor>& text;
        const XStyleVariant<XColor>& back;
    };
    const Pair pairs[] = {
        {"values on the screen", QVRResources::ColorDataTextDay, QVRResources::ColorRect3Day},
        {"field names on the screen", QVRResources::ColorMenuText, QVRResources::ColorRect3Day},
        {"values on a dark row", QVRResources::ColorDataTextDay, QVRResources::ColorDarkMenuRectDay},
        {"values on a light row", QVRResources::ColorDataTextDay, QVRResources::ColorLightMenuRectDay},
        {"reversed values on their bar", QVRResources::ColorReverseDataTextDay, QVRResources::ColorDataTextDay},
        {"drop-down head on the screen", QVRResources::ColorListHeadDay, QVRResources::ColorRect3Day},
        {"key labels on their keys", QVRResources::ColorButtonText, QVRResources::ColorDefaultButton},
        {"run key label on the start key", QVRResources::ColorReverseButtonText, QVRResources::ColorStartButton},
        {"heading text on the heading bar", QVRResources::ColorMainText, QVRResources::ColorRect1Day},
        {"a pending character on its mark", QVRResources::ColorMainText, QVRResources::ColorCaret},
    };
    const uint32_t styles = EwGetStyles();
    for (uint32_t style : {0u, 1u << 1}) {
        EwSetStyles(style);
        for (const Pair& p : pairs) {
            const int32_t t = brightness(EwGetVariantOf(p.text)), b = brightness(EwGetVariantOf(p.back));
            EXPECT_GE(std::abs(t - b), 85) << p.what << (style ? " by night" : " by day");
        }
    }
    EwSetStyles(styles);
}

}  // namespace
