// The frame every screen is built from: a full-screen group holding a part
// that is not legally relevant (NLR), a legally relevant part (LR) drawn over
// it, and one key handler that takes every key and hands it to the parts.
// The weights-and-measures relevant views live in the LR part, apart from the
// buttons, icons and operator logic of the NLR part.
//
// On gaining the focus a screen makes its own fields live and attaches the
// observers it declares as data (ObserverSet); on losing it, it detaches
// them again, so that a covered screen updates nothing until it is on top
// once more and then shows the current state at once.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gui/bridge/device_class.h"
#include "gui/global/field_views.h"
#include "gui/global/lr_global.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"

namespace Frame {

// The device object and the global object, for the frame and the screens and
// pages built on it.
using Application::device;
using Application::global;
// A field object's value text (empty for a number without a field object),
// and the number it holds (0 for an empty text).
XString FieldText(int32_t field);
int32_t FieldNumber(int32_t field);

// One part of a screen: 800 x 480 px, its views held by an outline so that
// the screen can make every field shown in it live at once. Views added with
// AddToOutline belong to the outline; views added with Add do not.
class Part : public Core::Group {
public:
    Part();
    ~Part() override;
    // A key of the screen. True when the part handled it.
    virtual bool onKeyPress(int32_t code);
    virtual bool onKeyRelease(int32_t code);
    // Adds a view after the ones added before, as a view of the outline.
    void AddToOutline(Core::View& view);
    // Several, in their drawing order.
    template <class... More>
    void AddToOutline(Core::View& view, Core::View& next, More&... more)
    {
        AddToOutline(view);
        AddToOutline(next, more...);
    }

    Core::Outline Outline;
};

// Which parts a key reaches. The delivery screens ask the LR part and then
// the NLR part, and the NLR part's answer tells whether the press was taken;
// list pages and ticket screens ask only the LR part.
enum class KeyRouting { LRThenNLR, LROnly };

// How often a press is offered again while no part takes it: a list part
// moves its selection once per offer, so this bounds the rows a press skips.
inline constexpr int32_t kPressOffers = 16;

// What a screen observes, declared as data: each entry names its source (a
// property of the device object, or a field by its number on the device
// object), the slot it runs and whether that slot runs once at every focus
// gain. Attach detaches each slot first, so focusing a screen twice leaves
// one attachment per entry.
class ObserverSet {
public:
    void Watch(const XRef& property, const XSlot& slot, bool runOnFocus);
    void WatchField(int32_t fieldNum, const XSlot& slot, bool runOnFocus);
    // Detaches, attaches and posts the slots that run on focus, in the order
    // the entries were declared.
    void Attach();
    void Detach();
    int32_t Count() const { return int32_t(entries_.size()); }

private:
    struct Entry {
        XRef property;
        int32_t fieldNum = -1;
        XSlot slot;
        bool runOnFocus = false;
    };
    std::vector<Entry> entries_;
};

// The screen: its two parts, its key handler and its observers. A subclass
// builds its parts and then calls Compose; the parts are drawn NLR first.
class Screen : public Core::Group, public Application::LanguageTexts {
public:
    explicit Screen(KeyRouting routing);
    ~Screen() override;

    // After a language change: the screen's texts that are not plain text
    // constants (none here; a screen that has such texts overrides it).
    void ReapplyTexts() override { }

    void UpdateViewState(int32_t state) override;

    // The slots of the key handler.
    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);

    Core::KeyPressHandler GSKeyHandler{this};
    ObserverSet Observers;

    // True while the screen is the focused top modal group: an observer slot
    // posted at the focus gain may still run after another screen came on
    // top within the same pass, and must then open nothing over it.
    bool IsFocused() const { return focused_; }

protected:
    // Adds the NLR part, then the LR part, both 800 x 480 px.
    void Compose(Part& nlr, Part& lr);
    // The screen became the top modal group: by default its fields become
    // live (both outlines) and its observers are attached and run.
    virtual void OnFocusGained();
    // Another modal group lies over it, or it closes.
    virtual void OnFocusLost();
    // Only the fields of the two outlines live, and the device's poller told
    // to refresh them all on its next pass.
    void ActivateOwnFields();

    Part* NLRPart() const { return nlr_; }
    Part* LRPart() const { return lr_; }
    // How often a press is offered while no part takes it (kPressOffers
    // unless a screen's list is longer).
    void SetPressOffers(int32_t offers) { pressOffers_ = offers; }

private:
    KeyRouting routing_;
    int32_t pressOffers_ = kPressOffers;
    Part* nlr_ = nullptr;
    Part* lr_ = nullptr;
    bool focused_ = false;
};

// The soft keys of a part: the captions of F1-F5 and their pressed look. A
// caption takes part only while it is visible and not drawn in the disabled
// colour: a key over a hidden or disabled caption gives no feedback and no
// action.
class SoftKeys {
public:
    // The caption of F1-F5 (26-30); null for any other key or a caption not
    // set.
    Core::View* CaptionOf(int32_t code) const;
    void Set(int32_t index, Widgets::QVRTextField& caption) { captions_[size_t(index)] = &caption; }
    // Moves a usable caption 5 px right and down; true when it did.
    bool Press(Core::View* caption);
    // Moves back what the press moved (whatever happened to the caption since)
    // and tells whether the caption's key acts: it is usable now.
    bool Release(Core::View* caption);
    static bool Usable(const Core::View* caption);

private:
    std::array<Widgets::QVRTextField*, 5> captions_{};
    Application::ScreenParts::PressedLook look_;
};

// Up and Down move a list's selection one row, wrapping from the first row
// to the last and back; true when the key moved it.
bool MoveSelection(Core::VerticalList& list, int32_t code);
// A row as wide as its list and one row high, where the list placed it.
void SizeRowToList(Core::View& row, const Core::VerticalList& list);

// Switches between the day and the night look: the kit's night style, the
// stored day/night mode (0 night, 1 day) and the backlight at the stored
// brightness of the new look.
void SwitchDayNight();

// The soft-key bar of the set-up pages and the menus, added in drawing order:
// the bar, the five key cells, then each key's caption and marker. A key
// with a label carries it and its marker; the others show neither. The
// error-help key (F2) is red and starts hidden: its observer shows it while
// there are errors. The captions are handed to `keys`.
struct SoftKeyBar {
    Views::Rectangle& bar;
    std::array<Views::Rectangle, 5>& cells;
    std::array<Widgets::QVRTextField, 5>& captions;
    std::array<Views::Line, 5>& markers;
};
void AddSoftKeyBar(Application::ScreenParts::Builder& b, const SoftKeyBar& keyBar, SoftKeys& keys,
                   const std::array<const XStringConstant*, 5>& labels);

// The title bar's status icons as the set-up pages and the menus start: the
// printer, lock and tank-gauge icons in their places, the air eliminator
// never shown, and each network icon hidden until its observer has looked.
void AddTitleBarIcons(Application::ScreenParts::Builder& b, Application::ScreenParts::StatusIcons& icons);

}  // namespace Frame
