// What every dialog draws the same way: the page with its title bar and
// logo, the status icons of a title bar, the soft keys (background, caption,
// marker) and the pressed look of a caption, focus tracking, and the
// scrolled text with its scroll bar and animation that the all-errors list
// and the configuration-load error list both use.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Application::ScreenParts {

constexpr XColor kGrey = XColor::Rgb(0x4C4C4C);      // 76, 76, 76
constexpr XColor kDarkGrey = XColor::Rgb(0x3A3A3A);  // 58, 58, 58
constexpr XColor kKeyGrey = XColor::Rgb(0x323232);   // 50, 50, 50
constexpr XColor kKeyText = XColor::Rgb(0xF2F2F2);   // 242, 242, 242
constexpr XColor kKeyBar = XColor::Rgb(0x50535F);    // 80, 83, 95
constexpr XColor kWhite = XColor::Rgb(0xFFFFFF);
constexpr XColor kRed = XColor::Rgb(0xFF0000);

constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kRight = ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kTopLeft = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop;

// The soft keys by their place: F1 on the left, F3 in the middle, F5 on the
// right; each 160 px wide at the foot of the screen.
enum class Key { F1, F2, F3, F4, F5 };

// Sizes the screen, and adds the full-screen page, the title bar and the
// logo in that order.
void AddPage(Core::Group& screen, Views::Rectangle& page, XColor colour, Views::Rectangle& titleBar,
             Views::Image& logo);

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
    // A view set up elsewhere.
    void Add(Core::View& view) { screen_.Add(&view); }

private:
    Core::Group& screen_;
};

// A soft key's background rectangle (not added).
void SetUpKeyBackground(Views::Rectangle& background, const char* name, Key key);
// A soft key's caption and its marker line (not added).
void SetUpKey(Widgets::QVRTextField& caption, const char* captionName, Views::Line& marker, const char* markerName,
              Key key);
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
