// Views and groups.
//
// A view has bounds in its group's coordinates (a group's children are placed
// relative to the group's top-left corner). Views never paint on their own:
// a change invalidates the view's area, the area travels up through the
// groups to the root's bounded list of dirty rectangles, and the root redraws
// only those areas in the next screen update.
//
// View state. Every view carries a computed state: Enabled (its own flag and
// every group above it enabled), Selected (the focus of its group), Focused
// (selected in a focused group; the root is always focused, and the root's
// focus is the top modal group when there is one), Modal (on the root's modal
// stack), plus the static flags Visible, Focusable and Embedded. Whenever one
// of the dynamic bits changes the kit calls UpdateViewState(state) on that
// view at once, losses of focus before gains; InvalidateViewState asks for a
// call in the signal phase even when nothing changed.
#pragma once

#include <string>
#include <vector>

#include "gui/kit/graphics_canvas.h"
#include "gui/kit/kit_types.h"
#include "gui/kit/object_runtime.h"
#include "gui/kit/signals.h"

namespace Core {

class Group;
class Root;
class KeyPressHandler;

class View : public XObject {
public:
    View();
    ~View() override;

    void OnSetBounds(XRect bounds);
    XRect OnGetBounds() const { return bounds_; }
    void OnSetVisible(bool visible);
    bool OnGetVisible() const { return visible_; }
    void OnSetEnabled(bool enabled);
    bool OnGetEnabled() const { return enabled_; }
    void OnSetFocusable(bool focusable);
    bool OnGetFocusable() const { return focusable_; }
    // Embedded views follow the outline before them in their group.
    void OnSetEmbedded(bool embedded);
    bool OnGetEmbedded() const { return embedded_; }
    void OnSetLayout(int32_t layout) { layout_ = layout; }
    int32_t OnGetLayout() const { return layout_; }

    Group* OnGetOwner() const { return owner_; }
    Root* GetRoot();
    // The computed view state with the static flags.
    int32_t GetViewState() const;
    // The bounds in root coordinates (empty when the view is not placed).
    XRect GetAbsoluteBounds();

    virtual void UpdateViewState(int32_t state) { (void)state; }
    void InvalidateViewState();
    // Marks an area (in the group's coordinates, like the bounds) for redraw.
    void InvalidateArea(XRect area);
    void Invalidate() { InvalidateArea(bounds_); }

    // Draws the view; `offset` maps the group's coordinates to the canvas,
    // `clip` is in canvas coordinates.
    virtual void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity);
    // True when drawing the view at full opacity paints every pixel of
    // `area` (in its group's coordinates, like the bounds) opaquely, so that
    // nothing below needs drawing there. The default is the safe answer.
    virtual bool CoversOpaquely(XRect area) const
    {
        (void)area;
        return false;
    }

    // A name for the view-tree dump (usually the member name).
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Name() const { return name_; }
    // Appends what the tree dump shows of this view (text, colour ...).
    virtual void Describe(std::string& out);

protected:
    // Called after the bounds changed (groups lay out their children).
    virtual void BoundsChanged(XRect old) { (void)old; }
    // The common setter: compare, return when unchanged, assign, invalidate.
    template <class T>
    bool SetAndInvalidate(T& member, const T& value)
    {
        if (member == value)
            return false;
        member = value;
        Invalidate();
        return true;
    }

private:
    friend class Group;
    friend class Root;
    friend class Outline;
    friend struct StateWalker;
    // The kinds the kit's own walks tell apart (the state walk, drawing, the
    // outlines of embedded views), set by their constructors: these walks
    // visit every view of a page, often again and again while a page is
    // built, and a dynamic_cast there cost more than all else they do.
    enum class Kind : uint8_t { Plain, Group, Outline };
    void applyViewState(XObject* sender);
    Kind kind_ = Kind::Plain;
    Group* owner_ = nullptr;
    XRect bounds_;
    int32_t layout_ = 0;
    int32_t state_ = 0;         // dynamic bits as last reported
    bool stateForced_ = false;  // InvalidateViewState waits
    bool visible_ = true;
    bool enabled_ = true;
    bool focusable_ = false;
    bool embedded_ = false;
    std::string name_;
};

// Recomputes the states of a view and everything inside it and reports the
// changes (UpdateViewState), losses of focus first.
void RefreshStates(View* view);

class Group : public View {
public:
    Group();
    ~Group() override;

    // Adds a view on top of the stack (order 0) or `-order` places below the
    // top. A view already in another group is moved.
    void Add(View* view, int32_t order = 0);
    void Remove(View* view);
    void RestackTop(View* view);
    void Restack(View* view, int32_t order);

    int32_t CountViews() const { return int32_t(children_.size()); }
    View* GetViewAtIndex(int32_t index) const;
    int32_t GetIndexOfView(const View* view) const;
    // The next view above `view` (the first one when null) whose state has
    // every bit of `filter`; FindPrevView walks downwards.
    View* FindNextView(View* view, int32_t filter = 0) const;
    View* FindPrevView(View* view, int32_t filter = 0) const;
    // The nearest focusable, enabled view from `view` in the direction of an
    // arrow key (Up, Down, Left, Right); null when there is none.
    View* FindViewInDirection(View* view, int32_t keyCode) const;
    // The top-most visible view at a point of the group.
    View* FindViewAtPoint(XPoint point) const;

    void OnSetFocus(View* view);
    View* OnGetFocus() const { return focus_.get(); }

    // Called after the group's size changed, once the children that follow
    // their group (layout flags) have been placed.
    virtual void UpdateLayout(XPoint size) { (void)size; }

    // Drawing starts at the top-most child that covers the clip opaquely:
    // the views below it would be painted over.
    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;
    bool CoversOpaquely(XRect area) const override;

    // The key handlers that belong to this group, in creation order.
    const std::vector<KeyPressHandler*>& KeyHandlers() const { return handlers_; }

    // Which child counts as selected (the focus; a list: the selected row).
    virtual bool IsChildSelected(const View* child) const { return child == focus_.get(); }
    virtual bool IsRoot() const { return false; }
    // Marks an area in this group's own coordinates for redraw.
    virtual void InvalidateLocal(XRect area);

protected:
    void BoundsChanged(XRect old) override;
    // Where an embedded child is drawn: its outline's scroll offset and clip.
    XPoint ChildOffset(const View* child, XRect* clip) const;

private:
    friend class View;
    friend class KeyPressHandler;
    friend struct StateWalker;
    void detachChild(View* view);
    // The index of the top-most child that covers an area of the group's
    // own coordinates opaquely; -1 when none does.
    int32_t coveringChild(XRect local) const;
    std::vector<XPtr<View>> children_;
    XWeak<View> focus_;
    std::vector<KeyPressHandler*> handlers_;
};

}  // namespace Core
