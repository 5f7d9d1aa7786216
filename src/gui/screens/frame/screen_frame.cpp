/*
 * Gives a two-part screen its focus and key handling, and supplies the field, soft-key, list and
 * look helpers that its parts share. View-state updates arrive in UpdateViewState, which turns
 * them into focus gains and losses: a gain swaps in the fields of both outlines and then attaches
 * the observers, a loss detaches them. Key events reach the parts through their virtual key
 * methods, which take nothing unless overridden. Compose must come first, since until then the
 * part pointers are null and keys are dropped.
 */
#include "gui/screens/frame/screen_frame.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Frame {

namespace {

const XRect kScreenBounds{0, 0, 800, 480};
constexpr int32_t kFirstSoftKey = 26;  // F1; F5 is 30

}  // namespace

XString FieldText(int32_t field)
{
    const QVRFields::QVRField* object = global().GetQVRField(field);
    return object ? object->FieldValue : XString();
}

// A missing field object, an empty text and a stored 0 all read as 0; use FieldText where the
// difference matters.
int32_t FieldNumber(int32_t field) { return global().StringToInt32(FieldText(field)); }

// ---- Part ----

Part::Part()
{
    OnSetBounds(kScreenBounds);
    Outline.SetName("Outline");
    Outline.OnSetBounds(kScreenBounds);
    Add(&Outline);
}

Part::~Part() = default;

bool Part::onKeyPress(int32_t) { return false; }
bool Part::onKeyRelease(int32_t) { return false; }

void Part::AddToOutline(Core::View& view)
{
    // This flag is all that sets an outline view apart from one added with plain Add; the view is
    // never handed to Outline itself.
    view.OnSetEmbedded(true);
    Add(&view);
}

// ---- ObserverSet ----

void ObserverSet::Watch(const XRef& property, const XSlot& slot, bool runOnFocus)
{
    // Only records the entry, so one added while the screen has the focus takes effect at the next
    // Attach. The -1 marks it as a property entry for Attach and Detach.
    entries_.push_back({property, -1, slot, runOnFocus});
}

void ObserverSet::WatchField(int32_t fieldNum, const XSlot& slot, bool runOnFocus)
{
    // The number must be 0 or more: a negative one would be handled as a property entry with an
    // empty reference.
    entries_.push_back({XRef(), fieldNum, slot, runOnFocus});
}

void ObserverSet::Attach()
{
    XObject* source = &device();
    for (const Entry& e : entries_) {
        if (e.fieldNum >= 0) {
            EwDetachObjObserver(e.slot, source, uint32_t(e.fieldNum));
            EwAttachObjObserver(e.slot, source, uint32_t(e.fieldNum));
        } else {
            EwDetachRefObserver(e.slot, e.property);
            EwAttachRefObserver(e.slot, e.property);
        }
        // Posted rather than called, so the slot runs after this loop has attached every entry.
        // Its sender is the device object for both kinds of entry.
        if (e.runOnFocus)
            EwPostSignal(e.slot, source);
    }
}

void ObserverSet::Detach()
{
    XObject* source = &device();
    for (const Entry& e : entries_) {
        if (e.fieldNum >= 0)
            EwDetachObjObserver(e.slot, source, uint32_t(e.fieldNum));
        else
            EwDetachRefObserver(e.slot, e.property);
    }
}

// ---- Screen ----

Screen::Screen(KeyRouting routing)
    : routing_(routing)
{
    OnSetBounds(kScreenBounds);
    GSKeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    GSKeyHandler.OnPress = EwNewSlot(this, &Screen::onKeyPress);
    GSKeyHandler.OnRelease = EwNewSlot(this, &Screen::onKeyRelease);
}

Screen::~Screen() = default;

// Keeps plain pointers to the parts, which must therefore outlive any key or focus change that
// reaches the screen.
void Screen::Compose(Part& nlr, Part& lr)
{
    nlr_ = &nlr;
    lr_ = &lr;
    nlr.OnSetBounds(kScreenBounds);
    lr.OnSetBounds(kScreenBounds);
    Add(&nlr);
    Add(&lr);
}

void Screen::onKeyPress(XObject*)
{
    if (!lr_ || !nlr_)
        return;
    const int32_t code = GSKeyHandler.Code;
    for (int32_t offer = 0; offer < pressOffers_; ++offer) {
        // The LR part's answer is dropped on this route, so only a true from the NLR part ends the
        // loop. While that stays false, the LR part gets the same press again, up to 16 times by
        // default, and must tolerate the repeats.
        if (routing_ == KeyRouting::LRThenNLR) {
            (void)lr_->onKeyPress(code);
            if (nlr_->onKeyPress(code))
                return;
        } else if (lr_->onKeyPress(code)) {
            return;
        }
    }
}

// Offered once, unlike a press, because soft keys act on release and a second offer could run the
// action twice.
void Screen::onKeyRelease(XObject*)
{
    if (!lr_ || !nlr_)
        return;
    const int32_t code = GSKeyHandler.Code;
    (void)lr_->onKeyRelease(code);
    if (routing_ == KeyRouting::LRThenNLR)
        (void)nlr_->onKeyRelease(code);
}

void Screen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    bool gained = false;
    // FocusChanged is what keeps focused_ up to date; nothing else here assigns it.
    if (!Application::ScreenParts::FocusChanged(focused_, state, gained)) {
        // A view-state update that finds the screen focused again (its view
        // state invalidated after a re-initialisation or after the first
        // field load) activates it once more, as a focus does: what it laid
        // out from fields read before they were loaded is laid out again.
        if (focused_)
            OnFocusGained();
        return;
    }
    if (gained)
        OnFocusGained();
    else
        OnFocusLost();
}

// Deactivation comes first because it clears the live set; done later, it would drop the outlines
// just activated.
void Screen::ActivateOwnFields()
{
    Application::LRGlobal& g = global();
    (void)g.DeActivateScreen();
    if (lr_)
        (void)g.ActivateScreen(&lr_->Outline);
    if (nlr_)
        (void)g.ActivateScreen(&nlr_->Outline);
    device().OnSetScreenUpdateNeeded(true);
}

// Can run again with no OnFocusLost in between, so an override must bear repeats, as Attach does
// by detaching first.
void Screen::OnFocusGained()
{
    ActivateOwnFields();
    Observers.Attach();
}

// The live fields are left alone here; the next ActivateOwnFields begins by dropping them.
void Screen::OnFocusLost() { Observers.Detach(); }

// ---- SoftKeys ----

Core::View* SoftKeys::CaptionOf(int32_t code) const
{
    // F1 (26) gives 0 and F5 (30) gives 4; 25 gives -1 and 31 gives 5, both answered with null.
    const int32_t index = code - kFirstSoftKey;
    if (index < 0 || index >= int32_t(captions_.size()))
        return nullptr;
    return captions_[size_t(index)];
}

bool SoftKeys::Usable(const Core::View* caption)
{
    // A null caption or a view that is not a text casts to null and counts as unusable. There is
    // no separate disabled flag, so repainting a caption also changes whether its key works.
    const auto* text = dynamic_cast<const Views::Text*>(caption);
    return text && text->OnGetVisible() && text->OnGetColor() != EwGetVariantOf(QVRResources::ColorButtonTextDisabled);
}

bool SoftKeys::Press(Core::View* caption)
{
    if (!Usable(caption))
        return false;
    look_.Press(*caption);
    return true;
}

bool SoftKeys::Release(Core::View* caption)
{
    (void)look_.Release();
    // Judged afresh at release: a caption disabled while its key was held does not act, and one
    // enabled meanwhile does.
    return Usable(caption);
}

bool MoveSelection(Core::VerticalList& list, int32_t code)
{
    const int32_t count = list.OnGetNoOfItems();
    if (count <= 0 || (code != CoreKeyCodeUp && code != CoreKeyCodeDown))
        return false;
    // With 5 rows, Up from row 0 gives -1 and wraps to 4, and Down from 4 gives 5 and wraps to 0.
    // A single row wraps onto itself and still counts as moved.
    int32_t to = list.OnGetSelectedItem() + (code == CoreKeyCodeUp ? -1 : 1);
    if (to < 0)
        to = count - 1;
    else if (to >= count)
        to = 0;
    list.OnSetSelectedItem(to);
    return true;
}

void SizeRowToList(Core::View& row, const Core::VerticalList& list)
{
    XRect bounds = row.OnGetBounds();
    bounds.Point2 = {bounds.Point1.X + list.OnGetBounds().W(), bounds.Point1.Y + list.OnGetItemHeight()};
    row.OnSetBounds(bounds);
}

void SwitchDayNight()
{
    // Style 1, the night look, is bit 2 of the kit's style set.
    constexpr uint32_t kNightStyle = 1;
    constexpr uint32_t kNightBit = 1u << kNightStyle;
    Application::LRGlobal& g = global();
    const uint32_t styles = EwGetStyles();
    // This is the look before the switch, so true here means day is being turned on and 1 is
    // stored. Other style bits survive: 5 becomes 7, and 7 becomes 5 again.
    const bool night = EwStylesContains(styles, kNightStyle);
    EwSetStyles(night ? styles & ~kNightBit : styles | kNightBit);
    (void)g.SetQVRFieldValue(QVRF_DayNightMode, night ? u"1" : u"0");
    // Comes last because it needs the new look already in force.
    g.ApplyBackLightSetting();
}

// ---- The soft-key bar and the title bar's icons ----

void AddSoftKeyBar(Application::ScreenParts::Builder& b, const SoftKeyBar& keyBar, SoftKeys& keys,
                   const std::array<const XStringConstant*, 5>& labels)
{
    namespace Parts = Application::ScreenParts;
    static const char* const kCells[] = {"Button1Background", "Button2Background", "Button3Background",
                                         "Button4Background", "Button5Background"};
    static const char* const kCaptions[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
    static const char* const kMarkers[] = {"Line1", "Line2", "Line3", "Line4", "Line5"};
    b.KeyBar(keyBar.bar, "KeyBar");
    // The cells get their own loop so that all backgrounds are added before, and lie beneath, the
    // captions and markers.
    for (size_t k = 0; k < keyBar.cells.size(); ++k) {
        Parts::SetUpBarKeyBackground(keyBar.cells[k], kCells[k], Parts::Key(k));
        b.Add(keyBar.cells[k]);
    }
    for (size_t k = 0; k < keyBar.captions.size(); ++k) {
        Widgets::QVRTextField& caption = keyBar.captions[k];
        Views::Line& marker = keyBar.markers[k];
        Parts::SetUpKey(caption, kCaptions[k], marker, kMarkers[k], Parts::Key(k));
        const bool used = labels[k] != nullptr;
        if (used)
            caption.OnSetConstant(*labels[k]);
        caption.OnSetVisible(used);
        marker.OnSetVisible(used);
        b.Add(caption);
        b.Add(marker);
        // Unlabelled captions are registered too and stay unusable while hidden. The address is
        // kept, so the captions must outlive the keys object.
        keys.Set(int32_t(k), caption);
    }
    // Must follow the loop, which would show F2 again whenever it has a label.
    keyBar.captions[1].OnSetColor(EwGetVariantOf(QVRResources::ColorRed));
    keyBar.markers[1].OnSetColor(EwGetVariantOf(QVRResources::ColorRed));
    keyBar.captions[1].OnSetVisible(false);
    keyBar.markers[1].OnSetVisible(false);
}

void AddTitleBarIcons(Application::ScreenParts::Builder& b, Application::ScreenParts::StatusIcons& icons)
{
    icons.AirSensor.OnSetVisible(false);
    for (Views::Image* icon : {&icons.Wifi, &icons.Ethernet, &icons.Bluetooth})
        icon->OnSetVisible(false);
    // Hidden icons are added as well, so an observer only has to change their visibility.
    for (Views::Image* icon : {&icons.Printer, &icons.Security, &icons.TankGauge, &icons.AirSensor, &icons.Bluetooth,
                               &icons.Wifi, &icons.Ethernet})
        b.Add(*icon);
}

}  // namespace Frame
