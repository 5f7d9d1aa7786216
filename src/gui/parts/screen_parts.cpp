/*
 * Sets up, from fixed pixel positions on an 800 by 480 screen, the views that screens share, and
 * drives the few that change afterwards. The free functions give a view its name, bounds and look,
 * and the Builder methods call them and then add the view to the screen, so the order of calls
 * becomes the drawing order. StatusIcons and PressedLook later move views that are already set up.
 * ScrolledText ties a text, its bar and a point effect together: Show loads the text, Scroll
 * starts the effect and holds the root in its animation state, and Finished or Stop releases it.
 */
#include "gui/parts/screen_parts.h"

#include <algorithm>

#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"

namespace Application::ScreenParts {

namespace {

// Added on press and subtracted on release, so both moves must use this one value.
constexpr int32_t kPressShift = 5;
// Five keys of this width fill the 800 px row exactly.
constexpr int32_t kKeyWidth = 160;
// One scroll takes this long whatever its distance, so a longer scroll moves faster.
constexpr int32_t kScrollMs = 120;

// The places of the title bar's left-hand icons.
const XRect kIconFirst{40, 0, 89, 50};
const XRect kIconAfterPrinter{85, 1, 133, 49};
const XRect kIconSecond{123, 0, 171, 48};
const XRect kIconThird{164, 0, 212, 48};
// The network icons, from the right edge leftwards.
constexpr int32_t kNetworkWidth = 50;
// Left edge of the rightmost icon; with the width of 50 it ends at 803, just past the screen's
// edge at 800.
constexpr int32_t kNetworkRight = 753;
constexpr int32_t kNetworkStep = 37;

// Relies on Key counting up from F1 = 0 in screen order: F3 is 2 and starts at 320. Reordering the
// enum would move the keys.
int32_t key_left(Key key) { return int32_t(key) * kKeyWidth; }

// The logo of every title bar.
const XRect kLogoBounds{0, 0, 40, 50};

XRect network_place(int32_t fromRight)
{
    // Place 0 starts at 753, place 1 at 716 and place 2 at 679. The step is smaller than the
    // width, so the bounds of neighbours overlap by 13 px.
    const int32_t x = kNetworkRight - fromRight * kNetworkStep;
    return {x, 0, x + kNetworkWidth, 50};
}

}  // namespace

// ---- Title bar ----

void SetUpTitleBar(Views::Rectangle& bar, const char* name, int32_t height)
{
    Rect(bar, name, {0, 0, 800, height}, kDarkGrey);
}

void SetUpLightTitleBar(Views::Rectangle& bar, const char* name)
{
    Rect(bar, name, {0, 0, 800, kLightTitleBarHeight}, EwGetVariantOf(QVRResources::ColorRect1Day));
}

void SetUpLogo(Views::Image& logo, const char* name) { Picture(logo, name, kLogoBounds, QVRResources::QVImage()); }

void SetUpTitleRule(Views::Line& rule, const char* name, int32_t row)
{
    Underline(rule, name, {0, row}, {800, row}, 3, EwGetVariantOf(QVRResources::ColorHighlightMenuRectDay));
}

void SetUpTitle(Widgets::QVRTextField& title, const char* name, XRect bounds, XColor colour, Resources::Font& font)
{
    SetUpLabel(title, name, bounds, font, colour, kCentred);
}

void AddPage(Core::Group& screen, Views::Rectangle& page, XColor colour, Views::Rectangle& titleBar, Views::Image& logo)
{
    screen.OnSetBounds({0, 0, 800, 480});
    Rect(page, "Rectangle", {0, 0, 800, 480}, colour);
    SetUpTitleBar(titleBar, "TitleRect");
    SetUpLogo(logo, "QVImage");
    screen.Add(&page);
    screen.Add(&titleBar);
    screen.Add(&logo);
}

void Rect(Views::Rectangle& view, const char* name, XRect bounds, XColor colour)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
    view.OnSetColor(colour);
}

void Picture(Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
    view.OnSetBitmap(&bitmap);
}

void Underline(Views::Line& view, const char* name, XPoint from, XPoint to, int32_t width, XColor colour)
{
    view.SetName(name);
    view.OnSetPoint1(from);
    view.OnSetPoint2(to);
    view.OnSetWidth(width);
    view.OnSetColor(colour);
}

void SetUpLabel(Widgets::QVRTextField& label, const char* name, XRect bounds, Resources::Font& font, XColor colour,
                int32_t alignment)
{
    label.SetName(name);
    label.OnSetBounds(bounds);
    label.OnSetQVRField(-1);
    label.IsLabel = false;
    label.OnSetFont(&font);
    label.OnSetColor(colour);
    label.OnSetAlignment(alignment);
}

void SetUpText(Views::Text& text, const char* name, XRect bounds, Resources::Font& font, XColor colour,
               int32_t alignment, bool wrap)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetFont(&font);
    text.OnSetColor(colour);
    text.OnSetAlignment(alignment);
    text.OnSetWrapText(wrap);
}

// ---- Builder ----

void Builder::Rect(Views::Rectangle& view, const char* name, XRect bounds, XColor colour)
{
    // The qualified name is needed: a plain Rect would find this member, which takes the same
    // arguments, and call itself without end. The same holds for Picture and Underline below.
    ScreenParts::Rect(view, name, bounds, colour);
    Add(view);
}

void Builder::Picture(Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap)
{
    ScreenParts::Picture(view, name, bounds, bitmap);
    Add(view);
}

void Builder::Underline(Views::Line& view, const char* name, XPoint from, XPoint to, int32_t width, XColor colour)
{
    ScreenParts::Underline(view, name, from, to, width, colour);
    Add(view);
}

void Builder::Label(Widgets::QVRTextField& label, const char* name, XRect bounds, Resources::Font& font, XColor colour,
                    int32_t alignment)
{
    SetUpLabel(label, name, bounds, font, colour, alignment);
    Add(label);
}

void Builder::Text(Views::Text& text, const char* name, XRect bounds, Resources::Font& font, XColor colour,
                   int32_t alignment, bool wrap)
{
    SetUpText(text, name, bounds, font, colour, alignment, wrap);
    Add(text);
}

void Builder::Logo(Views::Image& logo, const char* name)
{
    SetUpLogo(logo, name);
    Add(logo);
}

void Builder::Title(Widgets::QVRTextField& title, const char* name, XRect bounds, XColor colour, Resources::Font& font)
{
    SetUpTitle(title, name, bounds, colour, font);
    Add(title);
}

void Builder::TitleRule(Views::Line& rule, const char* name, int32_t row)
{
    SetUpTitleRule(rule, name, row);
    Add(rule);
}

void Builder::KeyBar(Views::Rectangle& bar, const char* name, XRect bounds)
{
    SetUpKeyBar(bar, name, bounds);
    Add(bar);
}

// ---- Soft keys ----

void SetUpKeyBar(Views::Rectangle& bar, const char* name, XRect bounds) { Rect(bar, name, bounds, kKeyBar); }

void SetUpBarKeyBackground(Views::Rectangle& background, const char* name, Key key, XColor colour)
{
    // F1 covers 0 to 159 while F2 starts at 160, which leaves one column of the bar visible
    // between them; F5 runs from 640 to 800.
    const int32_t right = key == Key::F5 ? key_left(key) + kKeyWidth : key_left(key) + kKeyWidth - 1;
    Rect(background, name, {key_left(key), 440, right, 480}, colour);
}

void SetUpBarKeyBackgrounds(Views::Rectangle& f1, Views::Rectangle& f2, Views::Rectangle& f3, Views::Rectangle& f4)
{
    SetUpBarKeyBackground(f1, "StartButton4", Key::F1);
    SetUpBarKeyBackground(f2, "StartButton3", Key::F2);
    SetUpBarKeyBackground(f3, "StartButton2", Key::F3);
    SetUpBarKeyBackground(f4, "StartButton1", Key::F4);
}

// Nothing is added here. The caller has to add the bar before the five backgrounds, or the bar
// would be drawn over them.
void SetUpKeyBar(const KeyBarViews& views, const char* barName, const char* f5Name, XRect bounds, XColor f5Colour)
{
    SetUpKeyBar(views.bar, barName, bounds);
    SetUpBarKeyBackgrounds(views.f1, views.f2, views.f3, views.f4);
    SetUpBarKeyBackground(views.f5, f5Name, Key::F5, f5Colour);
}

void SetUpKeyBackground(Views::Rectangle& background, const char* name, Key key)
{
    Rect(background, name, {key_left(key), 440, key_left(key) + kKeyWidth, 480}, kKeyGrey);
}

void SetUpKey(Views::Text& caption, const char* captionName, Views::Line& marker, const char* markerName, Key key,
              XColor colour, int32_t markerRow)
{
    const int32_t left = key_left(key);
    SetUpText(caption, captionName, {left, 440, left + kKeyWidth, 480}, QVRResources::FontSemiBoldS(), colour, kCentred,
              false);
    QVRResources::LetBoldTextStepDown(caption);
    // For F3, whose place starts at 320, the marker runs from 375 to 425, centred on 400. At the
    // default row of 474 it lies inside the caption's own bounds.
    Underline(marker, markerName, {left + 55, markerRow}, {left + 105, markerRow}, 5, colour);
}

void SetUpKey(Widgets::QVRTextField& caption, const char* captionName, Views::Line& marker, const char* markerName,
              Key key, XColor colour, int32_t markerRow)
{
    caption.OnSetQVRField(-1);
    caption.IsLabel = false;
    // The cast picks the overload for a plain text; without it this function would call itself.
    SetUpKey(static_cast<Views::Text&>(caption), captionName, marker, markerName, key, colour, markerRow);
}

namespace {

// Only Point1 moves, so the bounds shrink instead of shifting: {0, 440, 160, 480} becomes {5, 445,
// 160, 480}. Calling it again with the negative amount restores them exactly.
void move_left_and_top(Core::View& caption, int32_t by)
{
    XRect b = caption.OnGetBounds();
    b.Point1 = {b.Point1.X + by, b.Point1.Y + by};
    caption.OnSetBounds(b);
}

}  // namespace

// Releasing first also covers a repeated press of the same caption, which would otherwise move by
// 10 px and come back by only 5.
void PressedLook::Press(Core::View& caption)
{
    (void)Release();
    move_left_and_top(caption, kPressShift);
    pressed_ = XWeak<Core::View>(&caption);
}

Core::View* PressedLook::Release()
{
    // The pointer is taken before the member is cleared, so that a second Release finds nothing
    // and cannot move the caption twice. It is null as well when the view no longer exists.
    Core::View* caption = pressed_.get();
    pressed_ = XWeak<Core::View>();
    if (caption)
        move_left_and_top(*caption, -kPressShift);
    return caption;
}

// ---- Title bar ----

StatusIcons::StatusIcons()
{
    Picture(Printer, "PrinterImage", kIconFirst, QVRResources::PrinterOK());
    Picture(Security, "SecurityImage", kIconAfterPrinter, QVRResources::Lock());
    Picture(TankGauge, "TankGaugeImage", kIconSecond, QVRResources::TankLevelSuccess());
    Picture(AirSensor, "AirSensorImage", kIconThird, QVRResources::AirDay());
    // The network icons start in the places that PlaceNetwork gives them when both ethernet and
    // wifi are shown.
    Picture(Wifi, "WifiImage", network_place(1), QVRResources::WiFiOn());
    Picture(Ethernet, "EthernetImage", network_place(0), QVRResources::EthernetOn());
    Picture(Bluetooth, "BluetoothImage", network_place(2), QVRResources::BluetoothOn());
}

void StatusIcons::ShowPrinter(Resources::Bitmap* icon)
{
    Printer.OnSetVisible(icon != nullptr);
    if (icon) {
        Printer.OnSetBitmap(icon);
        Security.OnSetBounds(kIconAfterPrinter);
        TankGauge.OnSetBounds(kIconSecond);
        AirSensor.OnSetBounds(kIconThird);
    } else {
        // Without the printer each icon takes the place to its left: the padlock goes to 40, the
        // tank gauge to 85 and the air sensor to 123.
        TankGauge.OnSetBounds(kIconAfterPrinter);
        Security.OnSetBounds(kIconFirst);
        AirSensor.OnSetBounds(kIconSecond);
    }
}

// Call this after ShowPrinter, which puts both icons back in their regular places. This method
// only ever moves the air sensor into the gauge's place, never back out of it.
void StatusIcons::ShowTankAndAir(Resources::Bitmap* tankGauge, bool air)
{
    TankGauge.OnSetVisible(tankGauge != nullptr);
    if (tankGauge)
        TankGauge.OnSetBitmap(tankGauge);
    AirSensor.OnSetVisible(air);
    // A hidden gauge keeps its bounds, so they still mark the free place: 123 with the printer
    // shown, 85 without it.
    if (air && !tankGauge)
        AirSensor.OnSetBounds(TankGauge.OnGetBounds());
}

void StatusIcons::PlaceNetwork(bool ethernet, bool wifi)
{
    // Ethernet stays in place 0, and the others count the shown icons to their right. With wifi
    // alone, Wifi goes to 753 and Bluetooth to 716. Visibility is left to the caller.
    Wifi.OnSetBounds(network_place(ethernet ? 1 : 0));
    Bluetooth.OnSetBounds(network_place(int32_t(ethernet) + int32_t(wifi)));
}

// ---- Focus and device ----

bool FocusChanged(bool& focused, int32_t state, bool& gained)
{
    // The caller keeps `focused` between calls as the last known state. `gained` is written only
    // when the result is true, so it must not be read otherwise.
    const bool now = (state & CoreViewStateFocused) != 0;
    if (now == focused)
        return false;
    focused = now;
    gained = now;
    return true;
}

XRef DeliveryStatusRef()
{
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    return EwNewRef(device, &DeviceClass::OnGetDeliveryStatus, &DeviceClass::OnSetDeliveryStatus);
}

XRef FieldValueRef(::QVRFields::QVRField& field)
{
    return EwNewRef(&field, &::QVRFields::QVRField::OnGetFieldValue, &::QVRFields::QVRField::OnSetFieldValue);
}

// ---- Scrolled text ----

ScrolledText::ScrolledText(Views::Text& text, Views::Rectangle& bar, Effects::PointEffect& effect)
    : text_(text)
    , bar_(bar)
    , effect_(effect)
{ }

// Has to run before the first Scroll. The onFinished slot must lead to Finished, because that is
// what ends the root's animation state after a scroll that runs to its end.
void ScrolledText::SetUp(const XSlot& onFinished, const XSlot& onUpdate)
{
    text_.OnUpdate = onUpdate;
    effect_.OnAnimate = onUpdate;
    effect_.OnSetTiming(Effects::Timing::EaseOut);
    effect_.OnSetNoOfCycles(1);
    effect_.OnSetCycleDuration(kScrollMs);
    // The effect writes each intermediate value through this reference, which is how the text
    // moves.
    effect_.Outlet = EwNewRef(&text_, &Views::Text::OnGetScrollOffset, &Views::Text::OnSetScrollOffset);
    effect_.OnFinished = onFinished;
}

int32_t ScrolledText::Show(const XString& text, int32_t visibleRows)
{
    text_.OnSetString(text);
    text_.OnSetScrollOffset({0, 0});
    // An empty text counts as no rows without asking the view, so the bar is hidden for it.
    const int32_t rows = text.empty() ? 0 : text_.GetNoOfRows();
    bar_.OnSetVisible(rows > visibleRows);
    return rows;
}

void ScrolledText::PlaceBar()
{
    // Show decides whether a bar is needed, and a hidden bar is not placed. If the check further
    // down hides it, it stays hidden here until Show turns it on again.
    if (!bar_.OnGetVisible())
        return;
    const XRect b = text_.OnGetBounds();
    const XRect c = text_.GetContentArea();
    const int32_t hb = b.H();
    const int32_t hc = c.H();
    // Guards the divisions below against a content height of zero.
    if (hc <= 0)
        return;
    // Scales the visible part of the content to the height of the view. With the view at 100 to
    // 300 and the content at 50 to 450, top is 50 * 200 / 400 = 25 and bottom is 250 * 200 / 400 =
    // 125, so the bar spans 125 to 225. Multiplying first keeps the integer division from losing
    // the fraction early.
    int32_t top = (b.Point1.Y - c.Point1.Y) * hb / hc;
    int32_t bottom = (b.Point2.Y - c.Point1.Y) * hb / hc;
    bar_.OnSetVisible(hc >= hb);
    top = std::max(top, 0);
    bottom = std::min(bottom, hb);
    bar_.OnSetBounds({b.Point2.X + 10, b.Point1.Y + top, b.Point2.X + 25, b.Point1.Y + bottom});
}

void ScrolledText::Scroll(Core::Root* root, int32_t n)
{
    const XRect b = text_.OnGetBounds();
    const XRect c = text_.GetContentArea();
    // The limit is the height hidden on the side being revealed: with the view ending at 300 and
    // the content at 340, a request of -80 becomes -40. The outer clamp to 0 stops content shorter
    // than the view from moving the opposite way.
    if (n > 0)
        n = std::max(std::min(n, b.Point1.Y - c.Point1.Y), 0);
    else if (n < 0)
        n = std::min(std::max(n, b.Point2.Y - c.Point2.Y), 0);
    // A request during a running scroll is dropped, not queued, so each BeginAnimation is matched
    // by one EndAnimation.
    if (n == 0 || !root || animating_)
        return;
    const XPoint from = text_.OnGetScrollOffset();
    effect_.Value1 = from;
    effect_.Value2 = {from.X, from.Y + n};
    effect_.OnSetEnabled(true);
    animating_ = true;
    // Finished takes no argument, so the root is remembered here; the weak reference lets it
    // disappear before the scroll ends.
    root_ = XWeak<Core::Root>(root);
    root->BeginAnimation();
}

void ScrolledText::Finished()
{
    // Makes a further call harmless, such as a finish signal arriving after Stop, so the root's
    // animation is not ended twice.
    if (!animating_)
        return;
    animating_ = false;
    if (Core::Root* root = root_.get())
        root->EndAnimation();
}

void ScrolledText::Stop()
{
    if (!animating_)
        return;
    // The effect is disabled before the state is cleared, and the text keeps the offset it has
    // reached.
    effect_.OnSetEnabled(false);
    Finished();
}

}  // namespace Application::ScreenParts
