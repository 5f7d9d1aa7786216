#include "gui/global/qvr_resources.h"

#include <algorithm>
#include <cmath>

#include "platform/font_location.h"

namespace QVRResources {

namespace {

Resources::Bitmap* filled(const char* name, int32_t w, int32_t h, uint32_t argb)
{
    auto* bitmap = new Resources::Bitmap(name, w, h);
    bitmap->Fill(argb);
    return bitmap;
}

Resources::Font* makeFont(const char* name, const char* file, int32_t pixelHeight, int32_t rowHeight = 0)
{
    return new Resources::Font(name, font_path(file), pixelHeight, rowHeight);
}

// Draws simple shapes into a bitmap made by code, pixel by pixel: a pixel
// belongs to a shape when its centre lies inside it (no smoothing; the
// marks are plain). The bitmap starts transparent.
class Painter {
public:
    explicit Painter(Resources::Bitmap& bitmap)
        : bitmap_(bitmap)
        , size_{bitmap.FrameSize().X, bitmap.FrameSize().Y * bitmap.NoOfFrames()}
    { }

    // x1 <= x < x2, y1 <= y < y2.
    void Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t argb)
    {
        for (int32_t y = std::max(y1, 0); y < std::min(y2, size_.Y); ++y)
            for (int32_t x = std::max(x1, 0); x < std::min(x2, size_.X); ++x)
                bitmap_.SetPixel(x, y, argb);
    }
    void Frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint32_t argb)
    {
        Rect(x1, y1, x2, y1 + width, argb);
        Rect(x1, y2 - width, x2, y2, argb);
        Rect(x1, y1, x1 + width, y2, argb);
        Rect(x2 - width, y1, x2, y2, argb);
    }
    // The ring between the two radii around (cx, cy), limited to the
    // directions from `fromDeg` to `toDeg` (counter-clockwise from the right,
    // y pointing up); a disc is a ring of inner radius 0.
    void Ring(float cx, float cy, float outer, float inner, uint32_t argb, float fromDeg = 0, float toDeg = 360)
    {
        each(
            [&](float px, float py) {
                const float dx = px - cx, dy = cy - py;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d > outer || d < inner)
                    return false;
                float deg = std::atan2(dy, dx) * 180.0f / 3.14159265f;
                if (deg < 0)
                    deg += 360;
                return deg >= fromDeg && deg <= toDeg;
            },
            argb);
    }
    void Disc(float cx, float cy, float r, uint32_t argb) { Ring(cx, cy, r, 0, argb); }
    // A straight stroke of the given width with square ends.
    void Line(float x1, float y1, float x2, float y2, float width, uint32_t argb)
    {
        const float lx = x2 - x1, ly = y2 - y1;
        const float len2 = lx * lx + ly * ly;
        each(
            [&](float px, float py) {
                const float t = len2 > 0 ? std::clamp(((px - x1) * lx + (py - y1) * ly) / len2, 0.0f, 1.0f) : 0;
                const float dx = px - (x1 + t * lx), dy = py - (y1 + t * ly);
                return dx * dx + dy * dy <= width * width / 4;
            },
            argb);
    }
    void Triangle(float ax, float ay, float bx, float by, float cx, float cy, uint32_t argb)
    {
        auto side = [](float x1, float y1, float x2, float y2, float px, float py) {
            return (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
        };
        each(
            [&](float px, float py) {
                const float a = side(ax, ay, bx, by, px, py), b = side(bx, by, cx, cy, px, py),
                            c = side(cx, cy, ax, ay, px, py);
                return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
            },
            argb);
    }

private:
    template <class Inside>
    void each(Inside inside, uint32_t argb)
    {
        for (int32_t y = 0; y < size_.Y; ++y)
            for (int32_t x = 0; x < size_.X; ++x)
                if (inside(float(x) + 0.5f, float(y) + 0.5f))
                    bitmap_.SetPixel(x, y, argb);
    }
    Resources::Bitmap& bitmap_;
    XPoint size_;
};

// A bitmap of the given size, transparent, drawn by `paint`.
template <class Paint>
Resources::Bitmap* drawn(const char* name, int32_t w, int32_t h, Paint paint, int32_t frames = 1)
{
    auto* bitmap = new Resources::Bitmap(name, w, h, frames);
    Painter painter(*bitmap);
    paint(painter);
    return bitmap;
}

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF1E73BEu;
constexpr uint32_t kRed = 0xFFE00000u;
constexpr uint32_t kGreen = 0xFF2E9E44u;
constexpr uint32_t kWiFiBlue = 0xFF20A0E0u;
constexpr uint32_t kBluetoothBlue = 0xFF2040E0u;
constexpr uint32_t kUnlit = 0xFFB0B0B0u;
// The title bars' colours of a state that is good or at fault, and of the
// seal closed and open.
constexpr uint32_t kGood = kGreen;
constexpr uint32_t kFault = 0xFFD02020u;
constexpr uint32_t kLocked = 0xFF606060u;
constexpr uint32_t kUnlocked = 0xFFE0A000u;

// ---- The status icons' pictures ----
// Each picture is drawn here once; the title bars' icons and the delivery
// screens' dark ones differ only in their ink. An icon is 34 x 40 px: its
// places (48-50 px wide, centred) lie 35 px or more apart, so two
// neighbours never touch.
constexpr int32_t kIconW = 34, kIconH = 40;

// A page arrow (30 x 40 px) pointing left or right.
void pageArrow(Painter& p, bool left, uint32_t ink)
{
    if (left)
        p.Triangle(2, 20, 28, 2, 28, 38, ink);
    else
        p.Triangle(28, 20, 2, 2, 2, 38, ink);
}

// A stroke across the icon from its bottom left to its top right: switched
// off.
void struckOut(Painter& p, uint32_t ink) { p.Line(3, 38, 31, 2, 3, ink); }

// A padlock, its shackle closed or raised open; the keyhole is left
// transparent, so it shows the background.
void padlock(Painter& p, bool open, uint32_t ink)
{
    if (open) {
        p.Ring(23, 10, 10, 6, ink, 0, 180);
        p.Rect(29, 10, 33, 18, ink);
        p.Rect(13, 10, 17, 12, ink);
    } else {
        p.Ring(17, 14, 10, 6, ink, 0, 180);
        p.Rect(7, 14, 11, 18, ink);
        p.Rect(23, 14, 27, 18, ink);
    }
    p.Rect(5, 18, 29, 38, ink);
    p.Disc(17, 26, 3, kClear);
    p.Rect(16, 26, 18, 33, kClear);
}

// A printer (paper in, the body, paper out) in `ink`; ready: a green tick on
// the paper; in error: a cross over the whole printer in `crossInk`.
void printer(Painter& p, uint32_t ink, bool ready, uint32_t crossInk)
{
    p.Rect(8, 3, 26, 15, kWhite);
    p.Frame(8, 3, 26, 15, 2, ink);
    p.Rect(1, 14, 33, 30, ink);
    p.Rect(6, 25, 28, 38, kWhite);
    p.Frame(6, 25, 28, 38, 2, ink);
    if (ready) {
        p.Line(10, 31, 14, 35, 3, kGreen);
        p.Line(14, 35, 23, 27, 3, kGreen);
    } else {
        p.Line(3, 3, 31, 37, 5, crossInk);
        p.Line(31, 3, 3, 37, 5, crossInk);
    }
}

// A tank with its filler neck; its level read: the product standing in it
// to two thirds; not read: empty and crossed.
void tank(Painter& p, bool levelRead, uint32_t ink)
{
    p.Rect(12, 2, 22, 6, ink);
    p.Frame(3, 6, 31, 38, 2, ink);
    if (levelRead) {
        p.Rect(7, 17, 27, 34, ink);
    } else {
        p.Line(9, 12, 25, 32, 3, ink);
        p.Line(25, 12, 9, 32, 3, ink);
    }
}

// Bubbles rising: the air eliminator at work.
void bubbles(Painter& p, uint32_t ink)
{
    p.Ring(12, 29, 8, 5.5f, ink);
    p.Ring(25, 18, 6, 3.5f, ink);
    p.Ring(13, 9, 4.5f, 2, ink);
    p.Disc(27, 33, 2.5f, ink);
}

// The WiFi fan: a dot and three arcs, the first `lit` of the four in `ink`
// and the others in `unlit`; thin arcs for an interface that is on but not
// connected.
void wifiFan(Painter& p, int32_t lit, uint32_t ink, uint32_t unlit, bool thin = false)
{
    constexpr float cx = 17, cy = 36;
    p.Disc(cx, cy, 4, lit > 0 ? ink : unlit);
    const float width = thin ? 2.0f : 4.5f;
    int32_t i = 1;
    for (float r : {12.0f, 19.5f, 27.0f}) {
        p.Ring(cx, cy, r, r - width, i < lit ? ink : unlit, 48, 132);
        ++i;
    }
}

// The Ethernet mark: three linked boxes, solid when connected.
void network(Painter& p, bool solid, uint32_t ink)
{
    auto box = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        if (solid)
            p.Rect(x1, y1, x2, y2, ink);
        else
            p.Frame(x1, y1, x2, y2, 2, ink);
    };
    box(11, 3, 23, 14);
    box(2, 26, 14, 37);
    box(20, 26, 32, 37);
    p.Rect(16, 14, 18, 21, ink);
    p.Rect(7, 19, 27, 21, ink);
    p.Rect(7, 19, 9, 26, ink);
    p.Rect(25, 19, 27, 26, ink);
}

// The Bluetooth rune around (cx, cy), `u` px to the unit of a 38 units high
// rune.
void rune(Painter& p, float cx, float cy, float u, float width, uint32_t argb)
{
    auto line = [&](float x1, float y1, float x2, float y2) {
        p.Line(cx + x1 * u, cy + y1 * u, cx + x2 * u, cy + y2 * u, width, argb);
    };
    line(0, -19, 0, 19);
    line(0, -19, 10, -9);
    line(10, -9, -10, 9);
    line(0, 19, 10, 9);
    line(10, 9, -10, -9);
}

// The title bar's Bluetooth icon: the rune, with a dot on each side when a
// device is connected.
void bluetoothMark(Painter& p, bool active, uint32_t ink)
{
    rune(p, 17, 20, 0.8f, 3, ink);
    if (active) {
        p.Disc(4, 20, 2.5f, ink);
        p.Disc(30, 20, 2.5f, ink);
    }
}

}  // namespace

Resources::Font& FontL()
{
    static auto* font = new Resources::Font("QVRResourcesFontL", font_path("DejaVuSans.ttf"), 22);
    return *font;
}

Resources::Font& FontScrollingBox()
{
    // DejaVu Sans at 27 px: 26 px above the base line and 7 below.
    static auto* font = new Resources::Font("QVRResourcesFontScrollingBox", font_path("DejaVuSans.ttf"), 27);
    return *font;
}

Resources::Font& FontSemiBoldS()
{
    static auto* font = new Resources::Font("QVRResourcesFontSemiBoldS", font_path("DejaVuSans-Bold.ttf"), 20);
    return *font;
}

Resources::Bitmap& QVImage()
{
    // A plain mark in the title bar's corner.
    static auto* bitmap = filled("QVRResourcesQVImage", 40, 50, 0xFF1E3A5Fu);
    return *bitmap;
}

Resources::Bitmap& BlackScreen()
{
    static auto* bitmap = filled("QVRResourcesBlackScreen", 800, 480, 0xFF000000u);
    return *bitmap;
}

Resources::Bitmap& WhiteScreen()
{
    static auto* bitmap = filled("QVRResourcesWhiteScreen", 800, 480, 0xFFFFFFFFu);
    return *bitmap;
}

// ---- The log and transaction screens and their status icons ----

// Rows of 25 px: the error lists show 14 rows in their 350 px.
Resources::Font& FontS()
{
    static auto* font = new Resources::Font("QVRResourcesFontS", font_path("DejaVuSans.ttf"), 21);
    return *font;
}

Resources::Font& FontM()
{
    static auto* font = new Resources::Font("QVRResourcesFontM", font_path("DejaVuSans.ttf"), 20);
    return *font;
}

// The status icons of the title bars, in the colours that tell their state at
// a glance by day and by night; each a picture of what it means.
#define QV_ICON(Name, w, h, ...)                                                              \
    Resources::Bitmap& Name()                                                                 \
    {                                                                                         \
        static auto* bitmap = drawn("QVRResources" #Name, w, h, [](Painter & p) __VA_ARGS__); \
        return *bitmap;                                                                       \
    }

QV_ICON(ArrowLeftDay, 30, 40, { pageArrow(p, true, kBlue); })
QV_ICON(ArrowRightDay, 30, 40, { pageArrow(p, false, kBlue); })
QV_ICON(PrinterOK, kIconW, kIconH, { printer(p, kGood, true, kBlack); })
QV_ICON(PrinterError, kIconW, kIconH, { printer(p, kFault, false, kBlack); })
QV_ICON(Lock, kIconW, kIconH, { padlock(p, false, kLocked); })
QV_ICON(UnLock, kIconW, kIconH, { padlock(p, true, kUnlocked); })
QV_ICON(TankLevelSuccess, kIconW, kIconH, { tank(p, true, kGreen); })
QV_ICON(TankLevelFailure, kIconW, kIconH, { tank(p, false, kFault); })
QV_ICON(AirDay, kIconW, kIconH, { bubbles(p, 0xFF7FB2E5u); })
QV_ICON(WiFiOn, kIconW, kIconH, { wifiFan(p, 4, 0xFF808080u, kClear, true); })
QV_ICON(WiFiOff, kIconW, kIconH, {
    wifiFan(p, 4, 0xFF404040u, kClear, true);
    struckOut(p, 0xFF404040u);
})
QV_ICON(WiFiConnected, kIconW, kIconH, { wifiFan(p, 4, kWiFiBlue, kUnlit); })
QV_ICON(EthernetOn, kIconW, kIconH, { network(p, false, 0xFF909090u); })
QV_ICON(EthernetOff, kIconW, kIconH, {
    network(p, false, 0xFF505050u);
    struckOut(p, 0xFF505050u);
})
QV_ICON(EthernetConnected, kIconW, kIconH, { network(p, true, 0xFF30B030u); })
QV_ICON(BluetoothOn, kIconW, kIconH, { bluetoothMark(p, false, 0xFF8080C0u); })
QV_ICON(BluetoothOff, kIconW, kIconH, {
    bluetoothMark(p, false, 0xFF404060u);
    struckOut(p, 0xFF404060u);
})
QV_ICON(BluetoothActive, kIconW, kIconH, { bluetoothMark(p, true, kBluetoothBlue); })

#undef QV_ICON
// (end of the log and transaction screens' block)

// ---- The fonts of the screens, widgets and editors ----

// Rows of 22 px: the tank gauge's capacity line is 22 px high.
Resources::Font& FontXS()
{
    static auto* f = makeFont("QVRResourcesFontXS", "DejaVuSans.ttf", 18);
    return *f;
}

// Rows of 17 px: two wrapped rows fit a list row's label (35 px).
Resources::Font& FontXS1()
{
    static auto* f = makeFont("QVRResourcesFontXS1", "DejaVuSans.ttf", 14);
    return *f;
}

// The narrower faces, 14 and 12 px: the last steps of a text too wide for
// its view (a home field's label in its 160 px column: up to twenty capitals
// and the cut's mark, a unit word glued to some).
Resources::Font& FontCondensedXS1()
{
    static auto* f = makeFont("QVRResourcesFontCondensedXS1", "DejaVuSansCondensed.ttf", 14);
    return *f;
}

Resources::Font& FontCondensedXXS()
{
    static auto* f = makeFont("QVRResourcesFontCondensedXXS", "DejaVuSansCondensed.ttf", 12);
    return *f;
}

Resources::Font& FontSemiBoldCondensedXS()
{
    static auto* f = makeFont("QVRResourcesFontSemiBoldCondensedXS", "DejaVuSansCondensed-Bold.ttf", 18);
    return *f;
}

void LetRegularTextStepDown(Views::Text& text)
{
    text.OnSetFitFonts({&FontXS(), &FontXS1(), &FontCondensedXS1(), &FontCondensedXXS()});
}

void LetBoldTextStepDown(Views::Text& text) { text.OnSetFitFonts({&FontSemiBoldCondensedXS()}); }

// Characters 11 px wide: a ticket line of 37 fits the ticket text's 435 px;
// rows of 29 px: the ticket view pages by 11 lines of its 328 px and scrolls
// by a row's height, so its text must hold 11 rows and no more.
Resources::Font& FontXS2()
{
    static auto* f = makeFont("QVRResourcesFontXS2", "DejaVuSansMono.ttf", 18, 29);
    return *f;
}

// Rows of 23 px: the quarter labels of the tank gauge are 30 px high and
// 47 px wide ("75%" fits).
Resources::Font& FontBoldS()
{
    static auto* f = makeFont("QVRResourcesFontBoldS", "DejaVuSans-Bold.ttf", 19);
    return *f;
}

// The narrower bold face, so the tank gauge's inventory fits its 107 px:
// seven digits and a mark in M (rows of 27 px; column titles are 30 px high),
// six in L (rows of 32 px in the inventory's 37 px).
Resources::Font& FontSemiBoldM()
{
    static auto* f = makeFont("QVRResourcesFontSemiBoldM", "DejaVuSansCondensed-Bold.ttf", 22);
    return *f;
}

Resources::Font& FontSemiBoldL()
{
    static auto* f = makeFont("QVRResourcesFontSemiBoldL", "DejaVuSansCondensed-Bold.ttf", 26);
    return *f;
}

// Rows of 19 px: the smallest text of a list row is 20 px high.
Resources::Font& FontListData()
{
    static auto* f = makeFont("QVRResourcesFontListData", "DejaVuSans.ttf", 16);
    return *f;
}
// (end of the fonts of the screens, widgets and editors)

// ---- The digits of the delivery quantity, largest first ----
// Sized so the longest quantity each font is chosen for fits the narrowest
// layout that chooses it, and the split display's fonts fit its halves
// (123 px at the least).

// Up to four digits on the full screen (794 x 320) and at start in the
// narrow quantity area (480 x 240): rows of 233 px.
Resources::Font& FontDelivDataXXL()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataXXL", "DejaVuSans-Bold.ttf", 200);
    return *f;
}

// Six digits on the full screen (794 px), four on the medium one.
Resources::Font& FontDelivDataXL()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataXL", "DejaVuSans-Bold.ttf", 160);
    return *f;
}

// Four digits in the narrow area (480 x 240), five on the medium screen.
Resources::Font& FontDelivDataL()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataL", "DejaVuSans-Bold.ttf", 136);
    return *f;
}

// Nine digits in a full split half (800 px), seven in a medium one (640),
// five in a narrow one (480), six in the narrow single area; rows of 113 px.
Resources::Font& FontDelivDataM()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataM", "DejaVuSans-Bold.ttf", 96);
    return *f;
}

// Eleven, nine and six digits in the split halves; seven in the narrow area.
Resources::Font& FontDelivDataS()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataS", "DejaVuSans-Bold.ttf", 84);
    return *f;
}

// Thirteen, ten and seven digits in the split halves; eight in the narrow
// area.
Resources::Font& FontDelivDataXS()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataXS", "DejaVuSans-Bold.ttf", 72);
    return *f;
}

// Seventeen, fourteen and ten digits in the split halves.
Resources::Font& FontDelivDataXXS()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataXXS", "DejaVuSans-Bold.ttf", 60);
    return *f;
}

// Anything longer.
Resources::Font& FontDelivDataXXXS()
{
    static auto* f = makeFont("QVRResourcesFontDelivDataXXXS", "DejaVuSans-Bold.ttf", 48);
    return *f;
}
// (end of the delivery quantity's fonts)

// ---- The bitmaps of the screens, widgets and editors ----

namespace {

// A table of `columns` columns and four rows, the first row a header.
void table(Painter& p, int32_t columns)
{
    constexpr int32_t w = 300, h = 120, row = 30;
    p.Rect(0, 0, w, h, kWhite);
    p.Rect(0, 0, w, row, 0xFFD0D0D0u);
    for (int32_t y = row; y < h; y += row)
        p.Rect(0, y - 1, w, y + 1, kBlack);
    for (int32_t c = 1; c < columns; ++c)
        p.Rect(c * w / columns - 1, 0, c * w / columns + 1, h, kBlack);
    p.Frame(0, 0, w, h, 2, kBlack);
}

}  // namespace

Resources::Bitmap& ArrowUpDay()
{
    static auto* bitmap =
        drawn("QVRResourcesArrowUpDay", 30, 22, [](Painter& p) { p.Triangle(15, 1, 1, 21, 29, 21, kBlue); });
    return *bitmap;
}

Resources::Bitmap& ArrowDownDay()
{
    static auto* bitmap =
        drawn("QVRResourcesArrowDownDay", 30, 22, [](Painter& p) { p.Triangle(1, 1, 29, 1, 15, 21, kBlue); });
    return *bitmap;
}

Resources::Bitmap& ArrowLeftWhite()
{
    static auto* bitmap = drawn("QVRResourcesArrowLeftWhite", 30, 40, [](Painter& p) { pageArrow(p, true, kWhite); });
    return *bitmap;
}

Resources::Bitmap& ArrowRightWhite()
{
    static auto* bitmap = drawn("QVRResourcesArrowRightWhite", 30, 40, [](Painter& p) { pageArrow(p, false, kWhite); });
    return *bitmap;
}

Resources::Bitmap& LockActive()
{
    static auto* bitmap =
        drawn("QVRResourcesLockActive", kIconW, kIconH, [](Painter& p) { padlock(p, false, kBlack); });
    return *bitmap;
}

Resources::Bitmap& UnLockActive()
{
    static auto* bitmap =
        drawn("QVRResourcesUnLockActive", kIconW, kIconH, [](Painter& p) { padlock(p, true, kBlack); });
    return *bitmap;
}

Resources::Bitmap& PrinterOKActive()
{
    static auto* bitmap =
        drawn("QVRResourcesPrinterOKActive", kIconW, kIconH, [](Painter& p) { printer(p, kBlack, true, kRed); });
    return *bitmap;
}

Resources::Bitmap& PrinterErrorActive()
{
    static auto* bitmap =
        drawn("QVRResourcesPrinterErrorActive", kIconW, kIconH, [](Painter& p) { printer(p, kBlack, false, kRed); });
    return *bitmap;
}

Resources::Bitmap& WiFi25()
{
    static auto* bitmap =
        drawn("QVRResourcesWiFi25", kIconW, kIconH, [](Painter& p) { wifiFan(p, 1, kWiFiBlue, kUnlit); });
    return *bitmap;
}

Resources::Bitmap& WiFi50()
{
    static auto* bitmap =
        drawn("QVRResourcesWiFi50", kIconW, kIconH, [](Painter& p) { wifiFan(p, 2, kWiFiBlue, kUnlit); });
    return *bitmap;
}

Resources::Bitmap& WiFi75()
{
    static auto* bitmap =
        drawn("QVRResourcesWiFi75", kIconW, kIconH, [](Painter& p) { wifiFan(p, 3, kWiFiBlue, kUnlit); });
    return *bitmap;
}

Resources::Bitmap& BluetoothConnected()
{
    static auto* bitmap = drawn("QVRResourcesBluetoothConnected", 40, 40, [](Painter& p) {
        p.Disc(20, 20, 19, kBluetoothBlue);
        rune(p, 20, 20, 0.8f, 3, kWhite);
    });
    return *bitmap;
}

Resources::Bitmap& WiFiSettings()
{
    static auto* bitmap = drawn("QVRResourcesWiFiSettings", 50, 50, [](Painter& p) {
        p.Disc(25, 42, 5, kWiFiBlue);
        for (float r : {16.0f, 26.0f, 36.0f})
            p.Ring(25, 42, r, r - 5, kWiFiBlue, 45, 135);
    });
    return *bitmap;
}

Resources::Bitmap& BluetoothSettings()
{
    static auto* bitmap =
        drawn("QVRResourcesBluetoothSettings", 50, 50, [](Painter& p) { rune(p, 25, 25, 1, 4, kBluetoothBlue); });
    return *bitmap;
}

// The tank: a dark body (the white quarter labels lie on it) with a light
// rim and white quarter marks where the gauge's pointer points at 75, 50 and
// 25 % (its tops 93, 156 and 218 in the gauge, its tip 25 px below the top;
// the picture stands at y 9).
Resources::Bitmap& TankLevelGuage()
{
    static auto* bitmap = drawn("QVRResourcesTankLevelGuage", 160, 343, [](Painter& p) {
        p.Rect(8, 4, 152, 339, 0xFF3C3C3Cu);
        p.Frame(8, 4, 152, 339, 3, 0xFF9A9A9Au);
        for (float y : {109.0f, 172.0f, 234.0f}) {
            p.Line(11, y, 22, y, 3, kWhite);
            p.Line(112, y, 149, y, 3, kWhite);
        }
    });
    return *bitmap;
}

Resources::Bitmap& TankLevelPointer()
{
    static auto* bitmap = drawn("QVRResourcesTankLevelPointer", 50, 50, [](Painter& p) {
        p.Triangle(2, 25, 30, 8, 30, 42, 0xFFFFC000u);
        p.Rect(30, 22, 48, 28, 0xFFFFC000u);
    });
    return *bitmap;
}

Resources::Bitmap& Eclipse()
{
    static auto* bitmap = drawn("QVRResourcesEclipse", 140, 140, [](Painter& p) {
        p.Ring(70, 70, 68, 60, kRed);
        p.Line(28, 28, 112, 112, 8, kRed);
        p.Line(112, 28, 28, 112, 8, kRed);
    });
    return *bitmap;
}

Resources::Bitmap& FlatButtonFrame()
{
    // Frames stacked top to bottom: 0 pressed, 1 and 2 normal, 3 selected.
    static auto* bitmap = drawn(
        "QVRResourcesFlatButtonFrame", 30, 30,
        [](Painter& p) {
            p.Rect(0, 0, 30, 30, 0xFF8A8A8Au);
            p.Frame(0, 0, 30, 30, 1, 0xFFD0D0D0u);
            for (int32_t top : {30, 60, 90}) {
                p.Rect(0, top, 30, top + 30, 0xFF505050u);
                p.Frame(0, top, 30, top + 30, 1, 0xFF9A9A9Au);
            }
            p.Frame(0, 90, 30, 120, 3, 0xFF4682B4u);
        },
        4);
    return *bitmap;
}

// White, so the tint gives the track its colour; a lighter grey edge at the
// top and bottom.
Resources::Bitmap& SliderArea()
{
    static auto* bitmap = drawn("QVRResourcesSliderArea", 210, 35, [](Painter& p) {
        p.Rect(0, 0, 210, 35, kWhite);
        p.Rect(0, 0, 210, 2, 0xFFC8C8C8u);
        p.Rect(0, 33, 210, 35, 0xFFC8C8C8u);
    });
    return *bitmap;
}

Resources::Bitmap& KFactorTable()
{
    static auto* bitmap = drawn("QVRResourcesKFactorTable", 300, 120, [](Painter& p) { table(p, 2); });
    return *bitmap;
}

Resources::Bitmap& CompensationTable()
{
    static auto* bitmap = drawn("QVRResourcesCompensationTable", 300, 120, [](Painter& p) { table(p, 3); });
    return *bitmap;
}

Resources::Bitmap& TimeoutBaud()
{
    static auto* bitmap = drawn("QVRResourcesTimeoutBaud", 300, 120, [](Painter& p) { table(p, 4); });
    return *bitmap;
}

// The low-level band of the tank gauge: plain fills.
Resources::Bitmap& RedRectangle()
{
    static auto* bitmap = filled("QVRResourcesRedRectangle", 209, 170, 0xFFFF0000u);
    return *bitmap;
}

Resources::Bitmap& BlackRectangle()
{
    static auto* bitmap = filled("QVRResourcesBlackRectangle", 209, 170, kBlack);
    return *bitmap;
}
// (end of the screens' bitmaps)

}  // namespace QVRResources
