// What every screen, dialog and editor draws the same way: the page, the
// title bar (its band, logo, title and rule) and the status icons in it, the
// soft-key bar (the bar, the keys' backgrounds, captions and markers) and the
// pressed look of a caption, focus tracking, and the scrolled text with its
// scroll bar and animation that the all-errors list and the
// configuration-load error list both use.
#pragma once

#include <cstdint>

#include "gui/global/qvr_resources.h"
#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Application::ScreenParts {

// ---- Colours ----
// The parts' colours as constants. Those the resources name are taken from
// there, so that each role has its colour in one place; they are the same by
// day and by night.
constexpr XColor DayAndNight(const XStyleVariant<XColor>& colour) { return colour.Day; }
// The page of the dark dialogs and their title bar.
constexpr XColor kGrey = XColor::Rgb(0x4C4C4C);      // 76, 76, 76
constexpr XColor kDarkGrey = XColor::Rgb(0x3A3A3A);  // 58, 58, 58
// A soft key's background, its caption and marker, and the bar behind the
// keys.
constexpr XColor kKeyGrey = DayAndNight(QVRResources::ColorDefaultButton);
constexpr XColor kKeyText = DayAndNight(QVRResources::ColorButtonText);
constexpr XColor kKeyBar = DayAndNight(QVRResources::FlatColorOfBody);
constexpr XColor kWhite = DayAndNight(QVRResources::ColorWhite);
constexpr XColor kRed = DayAndNight(QVRResources::ColorRed);
static_assert(QVRResources::ColorDefaultButton.Day == QVRResources::ColorDefaultButton.Night);
static_assert(QVRResources::ColorButtonText.Day == QVRResources::ColorButtonText.Night);
static_assert(QVRResources::FlatColorOfBody.Day == QVRResources::FlatColorOfBody.Night);
static_assert(QVRResources::ColorWhite.Day == QVRResources::ColorWhite.Night);
static_assert(QVRResources::ColorRed.Day == QVRResources::ColorRed.Night);

constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kRight = ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kTopLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop;

// The soft keys by their place: F1 on the left, F3 in the middle, F5 on the
// right; each 160 px wide at the foot of the screen.
enum class Key { F1, F2, F3, F4, F5 };

// ---- The title bar ----
// The dark band of the dialogs' title bar, the light band of the editors'
// (48 px high), the logo at the left end of every title bar, and the rule
// under the heading of the light screens: 3 px across the screen, at row 53
// under the set-up pages' and the menus' headings and at row 48 on the log
// and transaction screens.
constexpr int32_t kTitleBarHeight = 50;
constexpr int32_t kLightTitleBarHeight = 48;
constexpr int32_t kTitleRuleRow = 53;
constexpr int32_t kTightTitleRuleRow = 48;
// A dialog's title bar is taller where its title takes two rows.
void SetUpTitleBar(Views::Rectangle& bar, const char* name, int32_t height = kTitleBarHeight);
void SetUpLightTitleBar(Views::Rectangle& bar, const char* name);
void SetUpLogo(Views::Image& logo, const char* name);
void SetUpTitleRule(Views::Line& rule, const char* name, int32_t row = kTitleRuleRow);
// The title in the bar: centred, unbound (field -1, not a label), in the
// large font unless another is given.
void SetUpTitle(Widgets::QVRTextField& title, const char* name, XRect bounds, XColor colour,
                Resources::Font& font = QVRResources::FontL());

// Sizes the screen, and adds the full-screen page, the title bar and the
// logo in that order.
void AddPage(Core::Group& screen, Views::Rectangle& page, XColor colour, Views::Rectangle& titleBar,
             Views::Image& logo);

// ---- The soft-key bar ----
// The bar behind the keys across the foot of the screen. A few screens lay
// it one row lower (kLowKeyBarBounds), the delivery wizard only under its
// first four keys.
inline const XRect kKeyBarBounds{0, 440, 800, 480};
inline const XRect kLowKeyBarBounds{0, 441, 800, 481};
// The row of the line that marks a key under its caption.
constexpr int32_t kMarkerRow = 474;
void SetUpKeyBar(Views::Rectangle& bar, const char* name, XRect bounds = kKeyBarBounds);
// A soft key's background on the bar: F1 to F4 end a column short of the
// next key, so that a line of the bar parts each key from the next; F5
// reaches the screen's edge. The colour is the key grey unless another is
// given (the stop key's red).
void SetUpBarKeyBackground(Views::Rectangle& background, const char* name, Key key, XColor colour = kKeyGrey);
// The backgrounds of F1 to F4 on the bar, under the names the screens give
// them: StartButton4 (F1), StartButton3, StartButton2 and StartButton1 (F4).
void SetUpBarKeyBackgrounds(Views::Rectangle& f1, Views::Rectangle& f2, Views::Rectangle& f3, Views::Rectangle& f4);
// A full bar: the bar and the backgrounds of its five keys, those of F1 to
// F4 under the names above, F5's under its own name and, unless another is
// given, in the key grey.
struct KeyBarViews {
    Views::Rectangle& bar;
    Views::Rectangle& f1;
    Views::Rectangle& f2;
    Views::Rectangle& f3;
    Views::Rectangle& f4;
    Views::Rectangle& f5;
};
void SetUpKeyBar(const KeyBarViews& views, const char* barName, const char* f5Name, XRect bounds = kKeyBarBounds,
                 XColor f5Colour = kKeyGrey);
// A soft key's background standing alone, the full 160 px of its place (not
// added).
void SetUpKeyBackground(Views::Rectangle& background, const char* name, Key key);
// A soft key's caption and its marker line (not added): the caption fills the
// key's place, the marker is 50 px long in the middle under it. Both take
// the caption colour unless another is given (the red of the error-help
// key).
void SetUpKey(Widgets::QVRTextField& caption, const char* captionName, Views::Line& marker, const char* markerName,
              Key key, XColor colour = kKeyText, int32_t markerRow = kMarkerRow);
// The same for a caption that is a plain text.
void SetUpKey(Views::Text& caption, const char* captionName, Views::Line& marker, const char* markerName, Key key,
              XColor colour = kKeyText, int32_t markerRow = kMarkerRow);

// The set-up steps of one view: name, bounds and look (not added).
void Rect(Views::Rectangle& view, const char* name, XRect bounds, XColor colour);
void Picture(Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap);
void Underline(Views::Line& view, const char* name, XPoint from, XPoint to, int32_t width, XColor colour);
// An unbound text field (field -1, not a label).
void SetUpLabel(Widgets::QVRTextField& label, const char* name, XRect bounds, Resources::Font& font, XColor colour,
                int32_t alignment);
void SetUpText(Views::Text& text, const char* name, XRect bounds, Resources::Font& font, XColor colour,
               int32_t alignment, bool wrap);

// Sets up views and adds them to the screen as it goes: the order of the
// calls is the order in which the views are drawn, and each view is named
// once.
class Builder {
public:
    explicit Builder(Core::Group& screen)
        : screen_(screen)
    { }
    void Rect(Views::Rectangle& view, const char* name, XRect bounds, XColor colour);
    void Picture(Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap);
    void Underline(Views::Line& view, const char* name, XPoint from, XPoint to, int32_t width, XColor colour);
    void Label(Widgets::QVRTextField& label, const char* name, XRect bounds, Resources::Font& font, XColor colour,
               int32_t alignment);
    void Text(Views::Text& text, const char* name, XRect bounds, Resources::Font& font, XColor colour,
              int32_t alignment, bool wrap = false);
    // The parts of the title bar and the soft-key bar (see above).
    void Logo(Views::Image& logo, const char* name);
    void Title(Widgets::QVRTextField& title, const char* name, XRect bounds, XColor colour,
               Resources::Font& font = QVRResources::FontL());
    void TitleRule(Views::Line& rule, const char* name, int32_t row = kTitleRuleRow);
    void KeyBar(Views::Rectangle& bar, const char* name, XRect bounds = kKeyBarBounds);
    // Views set up elsewhere, in their drawing order.
    template <class... More>
    void Add(Core::View& view, More&... more)
    {
        screen_.Add(&view);
        (screen_.Add(&more), ...);
    }

private:
    Core::Group& screen_;
};

// Sets up a key handler that takes every key.
template <class Screen>
void SetUpKeyHandler(Core::KeyPressHandler& handler, Screen* screen)
{
    handler.OnSetFilter(CoreKeyCodeAnyKey);
    handler.OnPress = EwNewSlot(screen, &Screen::onKeyPress);
    handler.OnRelease = EwNewSlot(screen, &Screen::onKeyRelease);
}

// The status icons of a title bar (printer, padlock, tank gauge, air
// eliminator and the three network icons), named and placed as they stand
// with nothing to report; the screen adds them among its views. The icons
// move left to close the gap of a hidden printer icon, and the network
// icons right to left as others disappear.
struct StatusIcons {
    StatusIcons();
    // Shows the printer icon, or hides it (null) and moves the icons after
    // it into its place.
    void ShowPrinter(Resources::Bitmap* icon);
    // Shows the tank gauge and the air eliminator; an air eliminator
    // without a tank gauge takes the tank gauge's place.
    void ShowTankAndAir(Resources::Bitmap* tankGauge, bool air);
    // Places the network icons by which of them are shown.
    void PlaceNetwork(bool ethernet, bool wifi);

    Views::Image Printer;
    Views::Image Security;
    Views::Image TankGauge;
    Views::Image AirSensor;
    Views::Image Wifi;
    Views::Image Ethernet;
    Views::Image Bluetooth;
};

// The pressed look of a soft key, one caption at a time: while its key is
// held, the caption's left and top edges move 5 px right and down, its right
// and bottom edges staying. Press undoes an earlier press still held and
// remembers the caption, so that the release undoes exactly what the press
// did, even when the caption was hidden in between.
class PressedLook {
public:
    void Press(Core::View& caption);
    // The caption that was pressed, back in its place; null when none was.
    Core::View* Release();

private:
    XWeak<Core::View> pressed_;
};

// True once per change of the Focused bit; `gained` tells which way.
bool FocusChanged(bool& focused, int32_t state, bool& gained);

// The device's observed properties.
XRef DeliveryStatusRef();
XRef FieldValueRef(::QVRFields::QVRField& field);

// A text view that scrolls by whole steps under a scroll bar: the content
// moves inside the view's bounds through a short point effect on its scroll
// offset, during which the root drops keys.
class ScrolledText {
public:
    ScrolledText(Views::Text& text, Views::Rectangle& bar, Effects::PointEffect& effect);
    // The effect's timing and outlet, the slot it calls when finished, and
    // the slot that places the bar: the text's update slot, which the text
    // signals when its content changes and the effect at every step.
    void SetUp(const XSlot& onFinished, const XSlot& onUpdate);
    // Shows a new text from its first row; the bar is shown when the text has
    // more than `visibleRows` rows. Returns the number of rows.
    int32_t Show(const XString& text, int32_t visibleRows);
    // Places the bar beside the text (the text's update slot).
    void PlaceBar();
    // Scrolls by n px (positive: towards the beginning), no further than the
    // first and the last row; nothing happens when it cannot move.
    void Scroll(Core::Root* root, int32_t n);
    // The effect has finished: the root takes keys again.
    void Finished();
    // The dialog leaves the screen: a scroll still running stops and the
    // root takes keys again (the effect would otherwise never end the root's
    // animation state, and every key would be dropped from then on).
    void Stop();
    bool Animating() const { return animating_; }

private:
    Views::Text& text_;
    Views::Rectangle& bar_;
    Effects::PointEffect& effect_;
    bool animating_ = false;
    XWeak<Core::Root> root_;
};

}  // namespace Application::ScreenParts
