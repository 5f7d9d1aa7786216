// Root group, modal stack, key routing and dirty areas.
#include "gui/kit/core_root.h"

#include <algorithm>

namespace Core {

// ---- Key handlers ----

KeyPressHandler::KeyPressHandler(Group* owner)
    : group_(owner)
{
    if (group_)
        group_->handlers_.push_back(this);
}

KeyPressHandler::~KeyPressHandler()
{
    if (group_)
        std::erase(group_->handlers_, this);
}

bool KeyPressHandler::Matches(int32_t code, XChar ch) const
{
    switch (filter_) {
    case CoreKeyCodeAnyKey: return true;
    case CoreKeyCodeCharacterKeys: return ch != 0;
    case CoreKeyCodeCursorKeys: return code >= CoreKeyCodeUp && code <= CoreKeyCodeRight;
    default: return filter_ == code;
    }
}

// ---- Root ----

Root::Root()
{
    OnSetBounds({0, 0, 800, 480});
    repeat_.OnSetBegin(500);
    repeat_.OnSetPeriod(100);
    // Room for a full list and the area that makes it overflow, so that
    // screen updates never allocate.
    dirty_.reserve(kMaxDirtyAreas + 1);
    drawing_.reserve(kMaxDirtyAreas + 1);
    RefreshStates(this);
}

Root::~Root() = default;

void Root::Initialize(XPoint size)
{
    OnSetBounds({0, 0, size.X, size.Y});
    InvalidateAll();
}

namespace {

// The character the kit attaches to a key: the digits and the period.
XChar characterOf(int32_t code)
{
    if (code >= CoreKeyCodeKey0 && code <= CoreKeyCodeKey9)
        return XChar(u'0' + (code - CoreKeyCodeKey0));
    if (code == CoreKeyCodePeriod)
        return u'.';
    return 0;
}

}  // namespace

std::vector<Group*> Root::focusPath() const
{
    // From the top modal group (or the root) inwards, then reversed.
    std::vector<Group*> path;
    Group* g = GetModalGroup();
    if (!g)
        g = const_cast<Root*>(this);
    while (g) {
        path.push_back(g);
        g = dynamic_cast<Group*>(g->OnGetFocus());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

KeyPressHandler* Root::findHandler(int32_t code, XChar ch) const
{
    for (Group* group : focusPath()) {
        if (!(group->GetViewState() & CoreViewStateEnabled))
            continue;
        for (KeyPressHandler* h : group->KeyHandlers())
            if (h->OnGetEnabled() && h->Matches(code, ch))
                return h;
    }
    return nullptr;
}

bool Root::TakesKeys() const
{
    if (IsAnimating())
        return false;
    for (Group* group : focusPath()) {
        if (!(group->GetViewState() & CoreViewStateEnabled))
            continue;
        for (KeyPressHandler* h : group->KeyHandlers())
            if (h->OnGetEnabled())
                return true;
    }
    return false;
}

bool Root::DriveKeyboardHitting(int32_t code, XChar charCode, bool down)
{
    if (code == CoreKeyCodeNoKey)
        return false;
    ++keyEvents_;
    if (charCode == 0)
        charCode = characterOf(code);
    auto held = std::find_if(held_.begin(), held_.end(), [code](const Held& h) { return h.code == code; });
    if (!down) {
        if (held == held_.end())
            return false;
        XWeak<KeyPressHandler> weak = held->handler;
        held_.erase(held);
        if (held_.empty())
            repeat_.OnSetEnabled(false);
        KeyPressHandler* h = weak.get();
        if (!h)
            return false;
        h->Code = code;
        h->CharCode = charCode;
        h->Down = false;
        EwSignal(h->OnRelease, h);
        return true;
    }
    if (IsAnimating())
        return false;
    if (held != held_.end()) {
        // A second press without a release (a remote key held down) counts
        // as a repeat for the handler that has the key, while it is there.
        if (KeyPressHandler* h = held->handler.get()) {
            h->Code = held->code;
            h->CharCode = held->ch;
            h->Down = true;
            h->Repetition = true;
            ++h->RepetitionCount;
            EwSignal(h->OnPress, h);
            return true;
        }
        // Its handler went with its screen: the key is pressed afresh, for
        // whoever takes keys now, instead of being swallowed as the repeat
        // of a key nobody holds.
        held_.erase(held);
    }
    KeyPressHandler* h = findHandler(code, charCode);
    if (!h)
        return false;
    held_.push_back({code, charCode, XWeak<KeyPressHandler>(h)});
    repeat_.OnSetEnabled(false);
    repeat_.OnSetEnabled(true);
    h->Code = code;
    h->CharCode = charCode;
    h->Down = true;
    h->Repetition = false;
    h->RepetitionCount = 0;
    EwSignal(h->OnPress, h);
    return true;
}

void Root::repeatKey()
{
    if (held_.empty() || IsAnimating())
        return;
    const Held& last = held_.back();
    KeyPressHandler* h = last.handler.get();
    if (!h)
        return;
    h->Code = last.code;
    h->CharCode = last.ch;
    h->Down = true;
    h->Repetition = true;
    ++h->RepetitionCount;
    EwSignal(h->OnPress, h);
}

void Root::BeginModal(Group* group)
{
    if (!group)
        return;
    std::erase_if(modal_, [group](const XWeak<Group>& g) { return !g || g.get() == group; });
    modal_.push_back(XWeak<Group>(group));
    modalChanged();
}

void Root::EndModal(Group* group)
{
    const size_t before = modal_.size();
    std::erase_if(modal_, [group](const XWeak<Group>& g) { return !g || g.get() == group; });
    if (modal_.size() != before)
        modalChanged();
    if (group)
        RefreshStates(group);  // also when it is no longer the root's child
}

void Root::modalChanged() { RefreshStates(this); }

Group* Root::GetModalGroup() const
{
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
        if (Group* g = it->get(); g && !g->IsDying())
            return g;
    return nullptr;
}

std::vector<Group*> Root::ModalGroups() const
{
    std::vector<Group*> groups;
    groups.reserve(modal_.size());
    for (const auto& weak : modal_)
        if (Group* g = weak.get(); g && !g->IsDying())
            groups.push_back(g);
    return groups;
}

bool Root::IsOnModalStack(const View* view) const
{
    for (const auto& g : modal_)
        if (g.get() == view)
            return true;
    return false;
}

bool Root::IsChildSelected(const View* child) const
{
    const Group* top = GetModalGroup();
    return top ? child == top : Group::IsChildSelected(child);
}

void Root::OnSetStyles(uint32_t styles)
{
    EwSetStyles(styles);
    InvalidateAll();
}

void Root::InvalidateLocal(XRect area)
{
    area = area.Intersect({0, 0, OnGetBounds().W(), OnGetBounds().H()});
    if (area.IsEmpty())
        return;
    for (XRect& d : dirty_) {
        if (d.Intersect(area) == area)
            return;  // covered already
        if (area.Intersect(d) == d) {
            d = area;
            return;
        }
    }
    dirty_.push_back(area);
    if (dirty_.size() <= size_t(kMaxDirtyAreas))
        return;
    // Full: merge the pair whose union adds the least area.
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < dirty_.size(); ++i)
        for (size_t j = i + 1; j < dirty_.size(); ++j) {
            const int64_t grow = dirty_[i].Union(dirty_[j]).Area() - dirty_[i].Area() - dirty_[j].Area();
            if (grow < best) {
                best = grow;
                bi = i;
                bj = j;
            }
        }
    dirty_[bi] = dirty_[bi].Union(dirty_[bj]);
    dirty_.erase(dirty_.begin() + long(bj));
}

bool Root::DoesNeedUpdate()
{
    if (!dirty_.empty())
        return true;
    EwNotifyScreenUpdated();
    return false;
}

XRect Root::Update(Graphics::Canvas& canvas)
{
    XRect drawn;
    // Areas invalidated while drawing wait for the next update. The two
    // lists trade places, so neither is allocated again.
    drawing_.swap(dirty_);
    for (const XRect& a : drawing_) {
        const XRect clip = a.Intersect(canvas.Area());
        if (clip.IsEmpty())
            continue;
        if (!CoversOpaquely(clip))
            canvas.FillRect(clip, clip, Background);
        Group::Draw(canvas, clip, {0, 0}, 255);
        drawn = drawn.Union(clip);
    }
    drawing_.clear();
    EwNotifyScreenUpdated();
    return drawn;
}

}  // namespace Core
