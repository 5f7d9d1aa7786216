#include "gui/screens/frame/screen_frame.h"

#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"

namespace Frame {

namespace {

const XRect kScreenBounds{0, 0, 800, 480};
constexpr int32_t kFirstSoftKey = 26;  // F1; F5 is 30

}  // namespace

Application::DeviceClass& device() { return *EwGetAutoObject<Application::DeviceClass>(); }
Application::LRGlobal& global() { return *EwGetAutoObject<Application::LRGlobal>(); }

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
    view.OnSetEmbedded(true);
    Add(&view);
}

// ---- ObserverSet ----

void ObserverSet::Watch(const XRef& property, const XSlot& slot, bool runOnFocus)
{
    entries_.push_back({property, -1, slot, runOnFocus});
}

void ObserverSet::WatchField(int32_t fieldNum, const XSlot& slot, bool runOnFocus)
{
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
        if (routing_ == KeyRouting::LRThenNLR) {
            (void)lr_->onKeyPress(code);
            if (nlr_->onKeyPress(code))
                return;
        } else if (lr_->onKeyPress(code)) {
            return;
        }
    }
}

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

void Screen::OnFocusGained()
{
    ActivateOwnFields();
    Observers.Attach();
}

void Screen::OnFocusLost() { Observers.Detach(); }

// ---- SoftKeys ----

Core::View* SoftKeys::CaptionOf(int32_t code) const
{
    const int32_t index = code - kFirstSoftKey;
    if (index < 0 || index >= int32_t(captions_.size()))
        return nullptr;
    return captions_[size_t(index)];
}

bool SoftKeys::Usable(const Core::View* caption)
{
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
    return Usable(caption);
}

}  // namespace Frame
