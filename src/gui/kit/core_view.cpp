// Views, groups, view states and invalidation.
#include "gui/kit/core_view.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "gui/kit/core_list.h"
#include "gui/kit/core_root.h"

namespace Core {

namespace {

// The bits that computeDynamic works out and state_ stores. GetViewState adds Visible, Focusable
// and Embedded from their flags, so its result must be masked with this before it is compared with
// a computed state.
constexpr int32_t kDynamicBits =
    CoreViewStateEnabled | CoreViewStateSelected | CoreViewStateFocused | CoreViewStateModal;

}  // namespace

// ---- View ----

View::View() = default;

View::~View()
{
    // A view destroyed before its group, such as a member of a group subclass, must leave the
    // child list here, or the group would keep an entry for a dead view.
    if (owner_)
        owner_->detachChild(this);
}

void View::OnSetBounds(XRect bounds)
{
    if (bounds == bounds_)
        return;
    const XRect old = bounds_;
    // Both the old and the new place need redrawing, so the old one is invalidated before the move
    // and the new one after it.
    if (visible_)
        InvalidateArea(old);
    bounds_ = bounds;
    if (visible_)
        InvalidateArea(bounds_);
    // A pure move keeps the size, and children are placed relative to their group, so it needs no
    // new layout. Leaving the default rectangle always counts as a change.
    if (old.Size() != bounds.Size() || old == XRect())
        BoundsChanged(old);
}

void View::OnSetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    // Invalidate through the owner directly: the view's own check for
    // visibility would skip the area it just left.
    if (owner_) {
        XRect clip;
        XPoint off = owner_->ChildOffset(this, &clip);
        XRect area = bounds_.Move(off);
        if (!clip.IsEmpty())
            area = area.Intersect(clip);
        owner_->InvalidateLocal(area);
    }
}

void View::OnSetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Invalidate();
    RefreshStates(this);
}

void View::OnSetFocusable(bool focusable)
{
    if (focusable == focusable_)
        return;
    focusable_ = focusable;
    // The first view to become focusable fills an empty focus. A view that stops being focusable
    // only clears the focus; unlike Remove, this picks no successor.
    if (focusable && owner_ && !owner_->OnGetFocus()) {
        owner_->OnSetFocus(this);
    } else if (!focusable && owner_ && owner_->OnGetFocus() == this) {
        owner_->OnSetFocus(nullptr);
    }
}

void View::OnSetEmbedded(bool embedded)
{
    if (embedded == embedded_)
        return;
    // The flag decides whether the outline's scroll offset and clip apply, so the view may appear
    // elsewhere afterwards. Invalidate both places.
    Invalidate();
    embedded_ = embedded;
    Invalidate();
}

Root* View::GetRoot()
{
    View* v = this;
    while (v->owner_)
        v = v->owner_;
    // The kind is tested before the cast because a group under destruction has turned itself into
    // a plain view and must not be asked IsRoot.
    auto* g = v->kind_ == Kind::Group ? static_cast<Group*>(v) : nullptr;
    return g && g->IsRoot() ? static_cast<Root*>(g) : nullptr;
}

int32_t View::GetViewState() const
{
    int32_t s = state_;
    if (visible_)
        s |= CoreViewStateVisible;
    if (focusable_)
        s |= CoreViewStateFocusable;
    if (embedded_)
        s |= CoreViewStateEmbedded;
    return s;
}

XRect View::GetAbsoluteBounds()
{
    if (!GetRoot())
        return {};
    XRect r = bounds_;
    // Each step adds the outline's scroll offset, if there is one, and the owner's position. The
    // topmost owner's position is left out, so the result is relative to the root: a view at 10,10
    // in a group at 100,50 ends up at 110,60.
    for (const View* v = this; v->owner_; v = v->owner_) {
        XRect clip;
        r = r.Move(v->owner_->ChildOffset(v, &clip));
        if (v->owner_->owner_)
            r = r.Move(v->owner_->bounds_.Point1);
    }
    return r;
}

void View::InvalidateViewState() { EwPostSignal(EwNewSlot(this, &View::applyViewState), this); }

void View::applyViewState(XObject*)
{
    // Makes the walker report this view even when none of its bits changed, so UpdateViewState
    // runs after every InvalidateViewState.
    stateForced_ = true;
    RefreshStates(this);
}

// The area is in the owner's coordinates, like bounds_. Group::InvalidateLocal cuts it to the
// group and calls this again for the group itself, so it climbs level by level until
// Root::InvalidateLocal adds it to the dirty list. A hidden or detached view on the way ends the
// climb.
void View::InvalidateArea(XRect area)
{
    if (!owner_ || !visible_ || IsDying())
        return;
    XRect clip;
    area = area.Move(owner_->ChildOffset(this, &clip));
    if (!clip.IsEmpty())
        area = area.Intersect(clip);
    owner_->InvalidateLocal(area);
}

void View::Draw(Graphics::Canvas&, XRect, XPoint, int32_t) { }

void View::Describe(std::string&) { }

// ---- View states ----

namespace {

// Reads the owner's stored state, so the owner must be computed before its children. Enabled needs
// every ancestor enabled; Focused needs a selected view in a focused owner, which makes the focus
// path one unbroken chain from the root.
int32_t computeDynamic(const View* v, const Group* owner, bool isRoot)
{
    int32_t s = 0;
    const bool enabled = v->OnGetEnabled() && (!owner || (owner->GetViewState() & CoreViewStateEnabled));
    if (enabled)
        s |= CoreViewStateEnabled;
    if (owner) {
        if (owner->IsChildSelected(v)) {
            s |= CoreViewStateSelected;
            if (owner->GetViewState() & CoreViewStateFocused)
                s |= CoreViewStateFocused;
        }
        // Only direct children of the root can get the Modal bit; views inside a modal group do
        // not inherit it.
        if (owner->IsRoot() && static_cast<const Root*>(owner)->IsOnModalStack(v))
            s |= CoreViewStateModal;
    } else if (isRoot) {
        s |= CoreViewStateFocused;
    }
    return s;
}

struct Change {
    // Weak, because an UpdateViewState that runs earlier in the same refresh may destroy this
    // view.
    XWeak<View> view;
    int32_t state;
    bool lostFocus;
};

}  // namespace

struct StateWalker {
    static void collect(View* v, std::vector<Change>& out);
};

// Works in two phases: first the new states of the whole subtree are stored, then the changed
// views are told. An UpdateViewState can therefore read the state of any view in the subtree and
// find it up to date.
void RefreshStates(View* view)
{
    if (!view || view->IsDying())
        return;
    std::vector<Change> changes;
    StateWalker::collect(view, changes);
    // Views that lose Focused hear of it before others gain it, so a covered dialog can let go
    // before its successor takes over. The stable partition keeps owners ahead of their children
    // within each half.
    std::stable_partition(changes.begin(), changes.end(), [](const Change& c) { return c.lostFocus; });
    for (const Change& c : changes) {
        View* v = c.view.get();
        // A refresh run from inside an UpdateViewState has reported a newer
        // state already.
        if (!v || v->IsDying() || (v->GetViewState() & kDynamicBits) != c.state)
            continue;
        v->UpdateViewState(v->GetViewState());
    }
}

void StateWalker::collect(View* v, std::vector<Change>& out)
{
    const Group* asGroup = v->kind_ == View::Kind::Group ? static_cast<const Group*>(v) : nullptr;
    const int32_t next = computeDynamic(v, v->OnGetOwner(), asGroup && asGroup->IsRoot());
    const int32_t prev = v->GetViewState() & kDynamicBits;
    if (next != prev || v->stateForced_)
        out.push_back({XWeak<View>(v), next, (prev & CoreViewStateFocused) && !(next & CoreViewStateFocused)});
    // Stored before descending, since computeDynamic reads it for the children.
    v->state_ = next;
    v->stateForced_ = false;
    if (asGroup)
        for (const auto& child : asGroup->children_)
            collect(child.get(), out);
}

// ---- Group ----

Group::Group() { kind_ = Kind::Group; }

Group::~Group()
{
    // Handlers may outlive the group; without this their destructor would reach into a dead
    // handler list.
    for (KeyPressHandler* h : handlers_)
        h->group_ = nullptr;
    // Views still inside (rows made by a list, views added by code) leave
    // with their group; members of a subclass have left already.
    std::vector<XPtr<View>> children = std::move(children_);
    // With no owner, a child destroyed along with this vector does not call back into detachChild.
    for (auto& c : children)
        c->owner_ = nullptr;
    // What is left of it from here on is a plain view, as a type test would say.
    kind_ = Kind::Plain;
}

void Group::detachChild(View* view)
{
    auto it = std::find(children_.begin(), children_.end(), view);
    if (it == children_.end())
        return;
    // Holds the view until the function ends, as the list's reference may have been the last one.
    XPtr<View> keep = std::move(*it);
    children_.erase(it);
    view->owner_ = nullptr;
    if (!IsDying()) {
        XRect clip;
        XRect area = view->bounds_.Move(ChildOffset(view, &clip));
        InvalidateLocal(clip.IsEmpty() ? area : area.Intersect(clip));
    }
}

void Group::Add(View* view, int32_t order)
{
    if (!view || view == this)
        return;
    if (view->owner_ == this) {
        // A view that is here already only changes its place; its focus and states stay as they
        // are.
        Restack(view, order);
        return;
    }
    XPtr<View> keep(view);
    if (view->owner_)
        view->owner_->Remove(view);
    // Order counts down from the top: with 5 children, 0 appends, -2 inserts at index 3 below two
    // views, and -9 is clamped to the bottom. Positive values act as 0.
    const int32_t at = std::clamp(int32_t(children_.size()) + std::min(order, 0), 0, int32_t(children_.size()));
    children_.insert(children_.begin() + at, keep);
    view->owner_ = this;
    view->Invalidate();
    // Set directly, without OnSetFocus: nothing had the focus, so no other child loses it and
    // refreshing the new view is enough.
    if (view->focusable_ && !focus_.get())
        focus_ = XWeak<View>(view);
    RefreshStates(view);
}

void Group::Remove(View* view)
{
    if (!view || view->owner_ != this)
        return;
    XPtr<View> keep(view);  // freed at the end of the pass at the earliest
    const bool hadFocus = focus_.get() == view;
    detachChild(view);
    if (hadFocus) {
        focus_ = XWeak<View>();
        // The topmost focusable and enabled child that remains inherits the focus.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it)
            if ((*it)->focusable_ && (*it)->enabled_) {
                focus_ = XWeak<View>(it->get());
                break;
            }
    }
    // The view has no owner by now, so this takes Selected and Focused from it. The group follows
    // afterwards, so that the heir gains them second.
    RefreshStates(view);
    if (hadFocus)
        RefreshStates(this);
}

void Group::RestackTop(View* view) { Restack(view, 0); }

void Group::Restack(View* view, int32_t order)
{
    auto it = std::find(children_.begin(), children_.end(), view);
    if (it == children_.end())
        return;
    XPtr<View> keep = std::move(*it);
    children_.erase(it);
    // Counted without the view itself, which has just been taken out: among 4 children, -1 leaves
    // 3 others and puts it at index 2, below one of them.
    const int32_t at = std::clamp(int32_t(children_.size()) + std::min(order, 0), 0, int32_t(children_.size()));
    children_.insert(children_.begin() + at, keep);
    view->Invalidate();
}

View* Group::GetViewAtIndex(int32_t index) const
{
    return index >= 0 && index < int32_t(children_.size()) ? children_[size_t(index)].get() : nullptr;
}

int32_t Group::GetIndexOfView(const View* view) const
{
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == view)
            return int32_t(i);
    return -1;
}

View* Group::FindNextView(View* view, int32_t filter) const
{
    int32_t i = view ? GetIndexOfView(view) + 1 : 0;
    // A view that is not a child has index -1, which gives 0 here; without this test the search
    // would start over at the first child.
    if (view && i == 0)
        return nullptr;
    for (; i < int32_t(children_.size()); ++i)
        if ((children_[size_t(i)]->GetViewState() & filter) == filter)
            return children_[size_t(i)].get();
    return nullptr;
}

View* Group::FindPrevView(View* view, int32_t filter) const
{
    // For a view that is not a child this starts at -2, so the loop is skipped and the result is
    // null.
    int32_t i = view ? GetIndexOfView(view) - 1 : int32_t(children_.size()) - 1;
    for (; i >= 0; --i)
        if ((children_[size_t(i)]->GetViewState() & filter) == filter)
            return children_[size_t(i)].get();
    return nullptr;
}

View* Group::FindViewInDirection(View* view, int32_t keyCode) const
{
    if (!view)
        return nullptr;
    const XRect from = view->bounds_;
    const XPoint c{(from.Point1.X + from.Point2.X) / 2, (from.Point1.Y + from.Point2.Y) / 2};
    View* best = nullptr;
    int64_t bestDistance = INT64_MAX;
    for (const auto& child : children_) {
        View* v = child.get();
        if (v == view || !v->focusable_ || !v->enabled_ || !v->visible_)
            continue;
        const XRect r = v->bounds_;
        // Distances run between centres, split into a part along the key's direction and a part
        // across it.
        const XPoint d{(r.Point1.X + r.Point2.X) / 2 - c.X, (r.Point1.Y + r.Point2.Y) / 2 - c.Y};
        int64_t along = 0, across = 0;
        switch (keyCode) {
        case CoreKeyCodeUp:
            along = -d.Y;
            across = d.X;
            break;
        case CoreKeyCodeDown:
            along = d.Y;
            across = d.X;
            break;
        case CoreKeyCodeLeft:
            along = -d.X;
            across = d.Y;
            break;
        case CoreKeyCodeRight:
            along = d.X;
            across = d.Y;
            break;
        default: return nullptr;
        }
        // Level with the start or behind it.
        if (along <= 0)
            continue;
        // Views straight ahead win over nearer ones off to the side.
        const int64_t distance = along + 2 * std::llabs(across);
        // For Down, a view 60 straight below scores 60, while one 20 below and 30 aside scores 20
        // + 2 * 30 = 80 and loses. On a tie the earlier child stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = v;
        }
    }
    return best;
}

View* Group::FindViewAtPoint(XPoint point) const
{
    // Later children are drawn over earlier ones, so the search goes from the top down.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        View* v = it->get();
        XRect clip;
        XRect r = v->bounds_.Move(ChildOffset(v, &clip));
        if (!clip.IsEmpty())
            r = r.Intersect(clip);
        if (v->visible_ && r.Contains(point))
            return v;
    }
    return nullptr;
}

void Group::OnSetFocus(View* view)
{
    if (view && view->owner_ != this)
        return;
    if (view == focus_.get())
        return;
    focus_ = XWeak<View>(view);
    // Refreshes the whole group, as both the old and the new focus change state, along with
    // everything inside them.
    RefreshStates(this);
}

// Returns how far a child is moved when drawn and sets clip to the area that limits it, in this
// group's coordinates. A child that is not embedded, or has no outline below it, gets no offset
// and an empty clip, which callers take as no limit.
XPoint Group::ChildOffset(const View* child, XRect* clip) const
{
    *clip = XRect();
    if (!child->embedded_)
        return {};
    // The outline that governs an embedded view is the nearest one below it.
    for (int32_t i = GetIndexOfView(child) - 1; i >= 0; --i) {
        // Among the children outline A, x, outline B, y, this finds B for y and A for x.
        if (children_[size_t(i)]->kind_ == Kind::Outline) {
            const auto* outline = static_cast<const Outline*>(children_[size_t(i)].get());
            *clip = outline->OnGetVisible() ? outline->OnGetBounds() : XRect(0, 0, 0, 0);
            if (clip->IsEmpty())
                *clip = XRect(0, 0, 0, 0);
            return outline->OnGetScrollOffset();
        }
    }
    return {};
}

void Group::InvalidateLocal(XRect area)
{
    area = area.Intersect({0, 0, OnGetBounds().W(), OnGetBounds().H()});
    if (area.IsEmpty() || !OnGetVisible())
        return;
    InvalidateArea(area.Move(OnGetBounds().Point1));
}

void Group::BoundsChanged(XRect old)
{
    const XRect now = OnGetBounds();
    const int32_t dw = now.W() - old.W(), dh = now.H() - old.H();
    // On the first placement there is no earlier size to compare with, so the children keep the
    // bounds they were given.
    if (old != XRect() && (dw != 0 || dh != 0)) {
        for (const auto& child : children_) {
            const int32_t l = child->layout_;
            if (l == 0)
                continue;
            XRect r = child->bounds_;
            // Resizing stretches the far edge; otherwise a view tied to the
            // far edge moves with it, one tied to the near edge stays, and
            // one tied to both or neither keeps its place in the middle.
            auto follow = [](int32_t& p1, int32_t& p2, int32_t delta, bool low, bool high, bool resize) {
                if (resize) {
                    p2 += delta;
                } else if (high && !low) {
                    p1 += delta;
                    p2 += delta;
                } else if (low == high) {
                    p1 += delta / 2;
                    p2 += delta / 2;
                }
            };
            // When the width grows by 40, a view at 10..30 moves to 50..70 if tied to the right
            // only, to 30..50 if tied to both sides or neither, and stays if tied to the left
            // only. With ResizeHorz it becomes 10..70, whatever its ties.
            follow(r.Point1.X, r.Point2.X, dw, l & CoreLayoutAlignToLeft, l & CoreLayoutAlignToRight,
                   l & CoreLayoutResizeHorz);
            follow(r.Point1.Y, r.Point2.Y, dh, l & CoreLayoutAlignToTop, l & CoreLayoutAlignToBottom,
                   l & CoreLayoutResizeVert);
            // A child group whose size changes lays out its own children in turn through this
            // call.
            child->OnSetBounds(r);
        }
    }
    // Runs after the children have followed, so a subclass can overrule their new places.
    UpdateLayout(now.Size());
}

// Finds the topmost visible child that hides the whole area by itself, or -1. Several children
// that cover it only together do not count.
int32_t Group::coveringChild(XRect local) const
{
    // Embedded views are drawn through their outline's clip and scroll
    // offset; they are not counted on to cover anything.
    for (int32_t i = int32_t(children_.size()) - 1; i >= 0; --i) {
        const View* v = children_[size_t(i)].get();
        if (v->visible_ && !v->embedded_ && v->CoversOpaquely(local))
            return i;
    }
    return -1;
}

bool Group::CoversOpaquely(XRect area) const
{
    // The area is in the owner's coordinates. A group paints nothing of its own, so it is opaque
    // only where a single child is; nested groups answer through the same pair of calls.
    if (area.IsEmpty() || bounds_.Intersect(area) != area)
        return false;
    return coveringChild(area.Move(XPoint{} - bounds_.Point1)) >= 0;
}

void Group::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    const XRect area = OnGetBounds().Move(offset);
    const XRect c = clip.Intersect(area);
    if (c.IsEmpty())
        return;
    const XPoint origin = area.Point1;
    // Whatever lies below a covering child would be painted over, so drawing starts there: if
    // child 3 of 5 covers the clip, only 3 and 4 are drawn. Below full opacity the lower views
    // show through, so all of them are drawn.
    const int32_t first = opacity >= 255 ? std::max(coveringChild(c.Move(XPoint{} - origin)), 0) : 0;
    const Outline* outline = nullptr;
    for (int32_t i = 0; i < int32_t(children_.size()); ++i) {
        View* v = children_[size_t(i)].get();
        // Noted before the skip below, because an outline under the covering child still governs
        // embedded views above it.
        if (v->kind_ == Kind::Outline)
            outline = static_cast<const Outline*>(v);
        if (!v->visible_ || i < first)
            continue;
        if (v->embedded_ && outline) {
            if (!outline->OnGetVisible())
                continue;
            const XRect oc = c.Intersect(outline->OnGetBounds().Move(origin));
            if (!oc.IsEmpty())
                v->Draw(canvas, oc, origin + outline->OnGetScrollOffset(), opacity);
        } else {
            v->Draw(canvas, c, origin, opacity);
        }
    }
}

}  // namespace Core
