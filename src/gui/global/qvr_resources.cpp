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

// The icons are plain marks of one colour each, told apart by their names in
// the view tree and by their colour on the screen.
#define QV_ICON(Name, w, h, argb)                                       \
    Resources::Bitmap& Name()                                           \
    {                                                                   \
        static auto* bitmap = filled("QVRResources" #Name, w, h, argb); \
        return *bitmap;                                                 \
    }

QV_ICON(ArrowLeftDay, 30, 40, 0xFF1E73BEu)
QV_ICON(ArrowRightDay, 30, 40, 0xFF1E73BEu)
QV_ICON(PrinterOK, 40, 40, 0xFF2E9E44u)
QV_ICON(PrinterError, 40, 40, 0xFFD02020u)
QV_ICON(Lock, 40, 40, 0xFF606060u)
QV_ICON(UnLock, 40, 40, 0xFFE0A000u)
QV_ICON(TankLevelSuccess, 40, 40, 0xFF2E9E44u)
QV_ICON(TankLevelFailure, 40, 40, 0xFFD02020u)
QV_ICON(AirDay, 40, 40, 0xFF7FB2E5u)
QV_ICON(WiFiOn, 40, 40, 0xFF808080u)
QV_ICON(WiFiOff, 40, 40, 0xFF404040u)
QV_ICON(WiFiConnected, 40, 40, 0xFF20A0E0u)
QV_ICON(EthernetOn, 40, 40, 0xFF909090u)
QV_ICON(EthernetOff, 40, 40, 0xFF505050u)
QV_ICON(EthernetConnected, 40, 40, 0xFF30B030u)
QV_ICON(BluetoothOn, 40, 40, 0xFF8080C0u)
QV_ICON(BluetoothOff, 40, 40, 0xFF404060u)
QV_ICON(BluetoothActive, 40, 40, 0xFF2040E0u)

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

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF1E73BEu;
constexpr uint32_t kRed = 0xFFE00000u;
constexpr uint32_t kGreen = 0xFF2E9E44u;
constexpr uint32_t kWiFiBlue = 0xFF20A0E0u;
constexpr uint32_t kBluetoothBlue = 0xFF2040E0u;
constexpr uint32_t kUnlit = 0xFFB0B0B0u;

// A padlock in a 40 px square, its shackle closed or raised.
void padlock(Painter& p, bool open)
{
    if (open) {
        p.Ring(26, 12, 9, 5, kBlack, 0, 180);
        p.Rect(31, 12, 35, 18, kBlack);
    } else {
        p.Ring(20, 18, 9, 5, kBlack, 0, 180);
        p.Rect(11, 18, 15, 20, kBlack);
        p.Rect(25, 18, 29, 20, kBlack);
    }
    p.Rect(8, 18, 32, 38, kBlack);
    p.Disc(20, 26, 3, kWhite);
    p.Rect(19, 26, 21, 33, kWhite);
}

// A printer in a 40 px square: paper in, the body, paper out.
void printer(Painter& p)
{
    p.Rect(11, 3, 29, 15, kWhite);
    p.Frame(11, 3, 29, 15, 2, kBlack);
    p.Rect(3, 14, 37, 30, kBlack);
    p.Rect(9, 25, 31, 38, kWhite);
    p.Frame(9, 25, 31, 38, 2, kBlack);
}

// Four bars of rising height, the first `lit` of them lit.
void signalBars(Painter& p, int32_t lit)
{
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = 4 + 9 * i;
        p.Rect(x, 30 - 8 * i, x + 6, 38, i < lit ? kWiFiBlue : kUnlit);
    }
}

// The Bluetooth rune in a square of `size` px.
void rune(Painter& p, float size, float width, uint32_t argb)
{
    const float u = size / 50;
    p.Line(25 * u, 6 * u, 25 * u, 44 * u, width, argb);
    p.Line(25 * u, 6 * u, 35 * u, 16 * u, width, argb);
    p.Line(35 * u, 16 * u, 15 * u, 34 * u, width, argb);
    p.Line(25 * u, 44 * u, 35 * u, 34 * u, width, argb);
    p.Line(35 * u, 34 * u, 15 * u, 16 * u, width, argb);
}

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
    static auto* bitmap =
        drawn("QVRResourcesArrowLeftWhite", 30, 40, [](Painter& p) { p.Triangle(2, 20, 28, 2, 28, 38, kWhite); });
    return *bitmap;
}

Resources::Bitmap& ArrowRightWhite()
{
    static auto* bitmap =
        drawn("QVRResourcesArrowRightWhite", 30, 40, [](Painter& p) { p.Triangle(28, 20, 2, 2, 2, 38, kWhite); });
    return *bitmap;
}

Resources::Bitmap& LockActive()
{
    static auto* bitmap = drawn("QVRResourcesLockActive", 40, 40, [](Painter& p) { padlock(p, false); });
    return *bitmap;
}

Resources::Bitmap& UnLockActive()
{
    static auto* bitmap = drawn("QVRResourcesUnLockActive", 40, 40, [](Painter& p) { padlock(p, true); });
    return *bitmap;
}

Resources::Bitmap& PrinterOKActive()
{
    static auto* bitmap = drawn("QVRResourcesPrinterOKActive", 40, 40, [](Painter& p) {
        printer(p);
        p.Disc(31, 20, 3, kGreen);
    });
    return *bitmap;
}

Resources::Bitmap& PrinterErrorActive()
{
    static auto* bitmap = drawn("QVRResourcesPrinterErrorActive", 40, 40, [](Painter& p) {
        printer(p);
        p.Line(6, 6, 34, 34, 5, kRed);
        p.Line(34, 6, 6, 34, 5, kRed);
    });
    return *bitmap;
}

Resources::Bitmap& WiFi25()
{
    static auto* bitmap = drawn("QVRResourcesWiFi25", 40, 40, [](Painter& p) { signalBars(p, 1); });
    return *bitmap;
}

Resources::Bitmap& WiFi50()
{
    static auto* bitmap = drawn("QVRResourcesWiFi50", 40, 40, [](Painter& p) { signalBars(p, 2); });
    return *bitmap;
}

Resources::Bitmap& WiFi75()
{
    static auto* bitmap = drawn("QVRResourcesWiFi75", 40, 40, [](Painter& p) { signalBars(p, 3); });
    return *bitmap;
}

Resources::Bitmap& BluetoothConnected()
{
    static auto* bitmap = drawn("QVRResourcesBluetoothConnected", 40, 40, [](Painter& p) {
        p.Disc(20, 20, 19, kBluetoothBlue);
        rune(p, 40, 3, kWhite);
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
        drawn("QVRResourcesBluetoothSettings", 50, 50, [](Painter& p) { rune(p, 50, 4, kBluetoothBlue); });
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
