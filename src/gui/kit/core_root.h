// The root group: the modal stack, key routing and the dirty-area list.
//
// Modal stack. BeginModal puts a group on top (moving it there when it is on
// the stack already); EndModal takes a group off wherever it stands. The top
// group is the root's focus: it and the views on its focus path are Focused.
// When the top changes, the covered group loses Focused and the exposed one
// gains it at once, inside the call (UpdateViewState), so a dialog can detach
// and attach its observers and a screen can close itself on regaining focus.
//
// Keys. DriveKeyboardHitting hands a press to the key handlers along the
// focus path of the top modal group (or of the root when the stack is
// empty), innermost group first and within a group in creation order; the
// first enabled handler whose filter matches takes the press, and the same
// handler receives the release and the repeats of that key; nobody else sees
// them. A release without a taken press is dropped. While an animation runs
// (BeginAnimation .. EndAnimation) presses are dropped. A held key repeats
// after 500 ms, every 100 ms; a second press of a held key repeats it for its
// handler, or, when the handler has gone, is a press of its own.
//
// Drawing. Invalidated areas collect in a bounded list of dirty rectangles;
// when it is full the two whose union grows least are merged. Update draws
// only those areas, each clipped, and reports what it drew.
#pragma once

#include <vector>

#include "gui/kit/core_timer.h"
#include "gui/kit/core_view.h"

namespace Core {

class KeyPressHandler : public XObject {
public:
    explicit KeyPressHandler(Group* owner);
    ~KeyPressHandler() override;

    void OnSetFilter(int32_t filter) { filter_ = filter; }
    int32_t OnGetFilter() const { return filter_; }
    void OnSetEnabled(bool enabled) { enabled_ = enabled; }
    bool OnGetEnabled() const { return enabled_; }
    Group* OnGetOwner() const { return group_; }

    XSlot OnPress;
    XSlot OnRelease;

    // The event being delivered, valid while a slot runs.
    int32_t Code = 0;
    XChar CharCode = 0;
    int32_t RepetitionCount = 0;
    bool Repetition = false;
    bool Down = false;

    bool Matches(int32_t code, XChar ch) const;

private:
    friend class Group;
    Group* group_;
    int32_t filter_ = CoreKeyCodeAnyKey;
    bool enabled_ = true;
};

class Root : public Group {
public:
    static constexpr int32_t kMaxDirtyAreas = 8;

    Root();
    ~Root() override;
    // Sizes the root (800x480 on the board).
    void Initialize(XPoint size);

    bool DriveKeyboardHitting(int32_t code, XChar charCode, bool down);
    // What a key would meet now: true when no animation drops presses and
    // an enabled handler on the focus path of the top modal group takes
    // some key. For the test probes, which press a key only when the
    // register takes keys.
    bool TakesKeys() const;
    // Key events driven so far (presses, releases and repeats of a held
    // remote key), and the keys pressed whose release has not come.
    uint32_t KeyEventsDriven() const { return keyEvents_; }
    size_t HeldKeys() const { return held_.size(); }

    void BeginModal(Group* group);
    void EndModal(Group* group);
    Group* GetModalGroup() const;
    bool IsOnModalStack(const View* view) const;
    int32_t CountModalGroups() const { return int32_t(modal_.size()); }
    // The modal groups from the bottom of the stack up, those still alive.
    std::vector<Group*> ModalGroups() const;

    void BeginAnimation() { ++animations_; }
    void EndAnimation()
    {
        if (animations_ > 0)
            --animations_;
    }
    bool IsAnimating() const { return animations_ > 0; }

    // Applies a style set (day/night) and redraws everything.
    void OnSetStyles(uint32_t styles);

    // True when something waits to be drawn. When nothing does, the screen
    // counts as up to date, which lets idle signals run.
    bool DoesNeedUpdate();
    // Draws the dirty areas into the canvas (the root's size) and returns
    // their union; the list is empty afterwards.
    XRect Update(Graphics::Canvas& canvas);
    const std::vector<XRect>& DirtyAreas() const { return dirty_; }
    void InvalidateAll() { InvalidateLocal({0, 0, OnGetBounds().W(), OnGetBounds().H()}); }

    bool IsRoot() const override { return true; }
    bool IsChildSelected(const View* child) const override;
    void InvalidateLocal(XRect area) override;

    // Background drawn under everything (black).
    XColor Background{0, 0, 0, 255};

private:
    class RepeatTimer : public Timer {
    public:
        explicit RepeatTimer(Root& root)
            : root_(root)
        { }
        void Trigger() override { root_.repeatKey(); }

    private:
        Root& root_;
    };
    struct Held {
        int32_t code;
        XChar ch;
        XWeak<KeyPressHandler> handler;
    };
    // The focus path, innermost group first.
    std::vector<Group*> focusPath() const;
    KeyPressHandler* findHandler(int32_t code, XChar ch) const;
    void repeatKey();
    void modalChanged();

    std::vector<XWeak<Group>> modal_;
    std::vector<Held> held_;
    std::vector<XRect> dirty_;
    std::vector<XRect> drawing_;  // the areas of the update in progress
    int32_t animations_ = 0;
    uint32_t keyEvents_ = 0;
    RepeatTimer repeat_{*this};
};

}  // namespace Core
