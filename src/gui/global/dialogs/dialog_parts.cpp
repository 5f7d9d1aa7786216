/*
 * Gives dialogs a common page, soft-key row, pressed-key look, focus tracking and scrolling text.
 * The set-up functions configure views that the caller owns, and only AddPage also puts them on
 * the screen. PressedLook remembers one shifted caption between key press and release.
 * ScrolledText drives the caller's text, bar and effect: SetUp comes first, Show loads a text, and
 * Scroll animates its offset. The owner's slots must bring control back, to PlaceBar on updates
 * and to Finished when the effect ends.
 */
#include "gui/global/dialogs/dialog_parts.h"

#include <algorithm>

#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"

namespace Application::DialogParts {

namespace {

constexpr int32_t kPressShift = 5;
constexpr int32_t kKeyWidth = 160;
constexpr int32_t kScrollMs = 120;

// Soft keys sit side by side, so a key's number times its width gives its left edge: key value 2
// starts at 320 and ends at 480.
int32_t key_left(Key key) { return int32_t(key) * kKeyWidth; }

}  // namespace

void AddPage(Core::Group& screen, Views::Rectangle& page, XColor colour, Views::Rectangle& titleBar, Views::Image& logo)
{
    screen.OnSetBounds({0, 0, 800, 480});
    page.SetName("Rectangle");
    page.OnSetBounds({0, 0, 800, 480});
    page.OnSetColor(colour);
    titleBar.SetName("TitleRect");
    titleBar.OnSetBounds({0, 0, 800, 50});
    titleBar.OnSetColor(kDarkGrey);
    logo.SetName("QVImage");
    logo.OnSetBounds({0, 0, 40, 50});
    logo.OnSetBitmap(&QVRResources::QVImage());
    // The page rectangle covers the whole screen, title bar area included, so it goes in first and
    // the bar and logo are drawn over it.
    screen.Add(&page);
    screen.Add(&titleBar);
    screen.Add(&logo);
}

void SetUpLabel(Widgets::QVRTextField& label, const char* name, XRect bounds, Resources::Font& font, XColor colour,
                int32_t alignment)
{
    label.SetName(name);
    label.OnSetBounds(bounds);
    label.OnSetQVRField(-1);
    label.OnSetIsLabel(false);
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

void SetUpKeyBackground(Views::Rectangle& background, const char* name, Key key)
{
    background.SetName(name);
    background.OnSetBounds({key_left(key), 440, key_left(key) + kKeyWidth, 480});
    background.OnSetColor(kKeyGrey);
}

void SetUpKey(Widgets::QVRTextField& caption, const char* captionName, Views::Line& marker, const char* markerName,
              Key key)
{
    const int32_t left = key_left(key);
    SetUpLabel(caption, captionName, {left, 440, left + kKeyWidth, 480}, QVRResources::FontSemiBoldS(), kKeyText,
               ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter);
    marker.SetName(markerName);
    // The marker is 50 px long and centred under the caption: 55 px remain on either side of the
    // 160 px key.
    marker.OnSetPoint1({left + 55, 474});
    marker.OnSetPoint2({left + 105, 474});
    marker.OnSetWidth(5);
    marker.OnSetColor(kKeyText);
}

// Releasing first keeps at most one caption shifted, and pressing the same caption twice does not
// add up the shift.
void PressedLook::Press(Core::View& caption)
{
    (void)Release();
    caption.OnSetBounds(caption.OnGetBounds().Move({kPressShift, kPressShift}));
    pressed_ = XWeak<Core::View>(&caption);
}

// Returns the caption moved back, or null when none was pressed or the view has since gone; the
// weak reference covers the latter.
Core::View* PressedLook::Release()
{
    Core::View* caption = pressed_.get();
    pressed_ = XWeak<Core::View>();
    if (caption)
        caption->OnSetBounds(caption->OnGetBounds().Move({-kPressShift, -kPressShift}));
    return caption;
}

// Writes gained only when it returns true, so callers must check the result before reading it.
bool FocusChanged(bool& focused, int32_t state, bool& gained)
{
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

void ScrolledText::SetUp(const XSlot& onFinished, const XSlot& onUpdate)
{
    text_.OnUpdate = onUpdate;
    effect_.OnAnimate = onUpdate;
    effect_.OnSetTiming(Effects::Timing::EaseOut);
    effect_.OnSetNoOfCycles(1);
    effect_.OnSetCycleDuration(kScrollMs);
    effect_.Outlet = EwNewRef(&text_, &Views::Text::OnGetScrollOffset, &Views::Text::OnSetScrollOffset);
    effect_.OnFinished = onFinished;
}

int32_t ScrolledText::Show(const XString& text, int32_t visibleRows)
{
    text_.OnSetString(text);
    text_.OnSetScrollOffset({0, 0});
    // An empty text counts as no rows, which also hides the bar.
    const int32_t rows = text.empty() ? 0 : text_.GetNoOfRows();
    bar_.OnSetVisible(rows > visibleRows);
    return rows;
}

void ScrolledText::PlaceBar()
{
    if (!bar_.OnGetVisible())
        return;
    const XRect b = text_.OnGetBounds();
    const XRect c = text_.GetContentArea();
    const int32_t hb = b.H();
    const int32_t hc = c.H();
    if (hc <= 0)
        return;
    // Scales the visible part of the content to the view's height. With the view at 100 to 300 and
    // the content at 50 to 450, top is 50 * 200 / 400 = 25 and bottom 125, so the bar spans 125 to
    // 225.
    int32_t top = (b.Point1.Y - c.Point1.Y) * hb / hc;
    int32_t bottom = (b.Point2.Y - c.Point1.Y) * hb / hc;
    bar_.OnSetVisible(hc >= hb);
    top = std::max(top, 0);
    bottom = std::min(bottom, hb);
    bar_.OnSetBounds({b.Point2.X + 10, b.Point1.Y + top, b.Point2.X + 25, b.Point1.Y + bottom});
}

// Positive n moves the text down towards its start, negative towards its end, limited to what is
// hidden on that side. With the view at 100 to 300 and content at 50 to 450, 80 becomes 50 and
// -200 becomes -150. The outer limits at 0 stop content that fits from moving.
void ScrolledText::Scroll(Core::Root* root, int32_t n)
{
    const XRect b = text_.OnGetBounds();
    const XRect c = text_.GetContentArea();
    if (n > 0)
        n = std::max(std::min(n, b.Point1.Y - c.Point1.Y), 0);
    else if (n < 0)
        n = std::min(std::max(n, b.Point2.Y - c.Point2.Y), 0);
    // A request during a running scroll is dropped, not queued.
    if (n == 0 || !root || animating_)
        return;
    const XPoint from = text_.OnGetScrollOffset();
    effect_.Value1 = from;
    effect_.Value2 = {from.X, from.Y + n};
    effect_.OnSetEnabled(true);
    animating_ = true;
    root_ = XWeak<Core::Root>(root);
    root->BeginAnimation();
}

// The flag pairs each BeginAnimation with one EndAnimation, however often this is called.
void ScrolledText::Finished()
{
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
    effect_.OnSetEnabled(false);
    Finished();
}

}  // namespace Application::DialogParts
