// Signal queues and observer lists.
#include "gui/kit/signals.h"

#include <deque>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/kit/core_timer.h"

namespace {

// One entry of either queue. A plain signal fills slot and sender; a system event leaves slot null
// and carries the event itself in sender, with context held strongly until the entry is destroyed.
struct Queued {
    XSlot slot;
    XWeak<XObject> sender;
    XPtr<XObject> context;  // system events only
    bool systemEvent = false;
    uint64_t updateGeneration = 0;  // idle signals: the screen update they wait for
};

// Identifies a queued signal by receiver, method and sender, so the same slot posted for two
// different senders is queued twice.
struct PostKey {
    uint64_t target;
    XMemberKey method;
    uint64_t sender;
    friend bool operator==(const PostKey&, const PostKey&) = default;
};
struct PostKeyHash {
    size_t operator()(const PostKey& k) const
    {
        // Only the leading bytes of the method take part in the hash. Equality still compares the
        // whole key, so two methods that share those bytes merely land in one bucket.
        uint64_t m = 0;
        std::memcpy(&m, k.method.data(), sizeof m);
        return size_t(k.target * 0x9E3779B97F4A7C15ull ^ m ^ (k.sender << 1));
    }
};

PostKey keyOf(const XSlot& slot, const XWeak<XObject>& sender)
{
    return {slot.Target.Key(), EwMemberKey(slot.Method), sender.Key()};
}

// One object's observer lists: property observers by getter, object
// observers by id.
struct ListKey {
    bool property;
    uint32_t id;
    XMemberKey getter;
    // Orders by all three fields. Object observers carry an all-zero getter, and the property flag
    // keeps them apart from property observers under the same id.
    bool operator<(const ListKey& o) const
    {
        return std::tie(property, id, getter) < std::tie(o.property, o.id, o.getter);
    }
};
using ObserverLists = std::map<ListKey, std::vector<XSlot>>;

// Each queue is paired with a key set that must mirror its plain signals: a key left behind after
// its entry is gone would block every later post of that slot and sender.
struct Signals {
    std::deque<Queued> posted;
    std::unordered_set<PostKey, PostKeyHash> postedKeys;
    std::vector<Queued> idle;
    std::unordered_set<PostKey, PostKeyHash> idleKeys;
    uint64_t screenUpdates = 0;
    std::unordered_map<uint64_t, ObserverLists> observers;
};

Signals& sig()
{
    // Allocated once and never deleted, so objects destroyed during program exit can still reach
    // the queues and observer lists.
    static Signals* s = new Signals;
    return *s;
}

// Both the direct and the queued paths end here. A null slot, a gone receiver or one that is
// already dying is skipped; the sender is passed on as it is and may be null if it ended while the
// signal was queued.
void invoke(const XSlot& slot, XObject* sender)
{
    if (slot.IsNull())
        return;
    if (XObject* target = slot.Target.get(); target && !target->IsDying())
        (target->*slot.Method)(sender);
}

// A posted signal that keeps posting itself must not hold the pass forever;
// what is left over runs in the next pass.
constexpr int kMaxSignalsPerPass = 100000;

}  // namespace

void EwSignal(const XSlot& slot, XObject* sender) { invoke(slot, sender); }

void EwPostSignal(const XSlot& slot, XObject* sender)
{
    if (slot.IsNull())
        return;
    Signals& s = sig();
    XWeak<XObject> weakSender(sender);
    // insert() reports false when the key is already there, so the earlier entry keeps its place
    // in the queue and the repeat is dropped.
    if (!s.postedKeys.insert(keyOf(slot, weakSender)).second)
        return;
    s.posted.push_back(Queued{slot, weakSender, nullptr, false, 0});
}

void EwIdleSignal(const XSlot& slot, XObject* sender)
{
    if (slot.IsNull())
        return;
    Signals& s = sig();
    XWeak<XObject> weakSender(sender);
    if (!s.idleKeys.insert(keyOf(slot, weakSender)).second)
        return;
    // Stamped with the current update count. A signal posted at count 3 is held while the count is
    // 3 and becomes due at 4.
    s.idle.push_back(Queued{slot, weakSender, nullptr, false, s.screenUpdates});
}

// System events bypass postedKeys, so equal events all stay queued, in order with the posted
// signals. The event is held weakly, and one that has gone by delivery is skipped.
void EwPostSystemEvent(XObject* event, XPtr<XObject> context)
{
    Queued q;
    q.sender = XWeak<XObject>(event);
    q.context = std::move(context);
    q.systemEvent = true;
    sig().posted.push_back(std::move(q));
}

void EwNotifyScreenUpdated() { ++sig().screenUpdates; }

bool EwAnySignalsPending() { return !sig().posted.empty() || !sig().idle.empty(); }

void EwDropPendingSignals()
{
    Signals& s = sig();
    // Moved out first: a context let go here may end an object whose
    // destructor reaches the queues.
    std::deque<Queued> posted = std::move(s.posted);
    std::vector<Queued> idle = std::move(s.idle);
    s.posted.clear();
    s.idle.clear();
    s.postedKeys.clear();
    s.idleKeys.clear();
}

// Runs posted entries first, including those added while it runs, up to the pass limit, then the
// idle signals that are due. The result is also true when idle signals are merely waiting.
bool EwProcessSignals()
{
    Signals& s = sig();
    bool ran = false;
    for (int n = 0; n < kMaxSignalsPerPass && !s.posted.empty(); ++n) {
        // Taken off the queue before it runs, because the slot may post more entries or drop the
        // whole queue.
        Queued q = std::move(s.posted.front());
        s.posted.pop_front();
        ran = true;
        if (q.systemEvent) {
            if (auto* event = EwCastObject<Core::SystemEvent>(q.sender.get()))
                event->Deliver(q.context.get());
            continue;
        }
        // The key is released before the call, so a slot can post itself again from within its own
        // run.
        s.postedKeys.erase(keyOf(q.slot, q.sender));
        invoke(q.slot, q.sender.get());
    }
    // Idle signals wait for the screen update that follows their posting.
    // Those posted while these run wait for the next one.
    if (!s.idle.empty() && s.idle.front().updateGeneration < s.screenUpdates) {
        std::vector<Queued> ready;
        auto split = s.idle.begin();
        while (split != s.idle.end() && split->updateGeneration < s.screenUpdates)
            ++split;
        ready.assign(std::make_move_iterator(s.idle.begin()), std::make_move_iterator(split));
        // The due entries leave the queue before any of them runs, since a slot that calls
        // EwIdleSignal would grow the vector being walked.
        s.idle.erase(s.idle.begin(), split);
        for (Queued& q : ready) {
            s.idleKeys.erase(keyOf(q.slot, q.sender));
            invoke(q.slot, q.sender.get());
        }
        ran = true;
    }
    // Idle signals still waiting count as work: the caller then asks for a
    // screen update, after which they run.
    return ran || !s.idle.empty();
}

// ---- Observers ----

namespace {

// Finds the list for one object and key; with create false a missing list gives null and nothing
// is added. The returned pointer survives later insertions, as both maps keep their elements in
// place, but not the erasing of the object's entry.
std::vector<XSlot>* findList(XObject* object, const ListKey& key, bool create)
{
    if (!object)
        return nullptr;
    Signals& s = sig();
    uint64_t objectKey = XWeak<XObject>(object).Key();
    auto it = s.observers.find(objectKey);
    if (it == s.observers.end()) {
        if (!create)
            return nullptr;
        it = s.observers.emplace(objectKey, ObserverLists{}).first;
    }
    auto list = it->second.find(key);
    if (list == it->second.end()) {
        if (!create)
            return nullptr;
        list = it->second.emplace(key, std::vector<XSlot>{}).first;
    }
    return &list->second;
}

void attach(const XSlot& slot, XObject* object, const ListKey& key)
{
    if (slot.IsNull())
        return;
    std::vector<XSlot>* list = findList(object, key, true);
    if (!list)
        return;
    for (const XSlot& s : *list)
        if (s == slot)
            return;
    list->push_back(slot);
}

void detach(const XSlot& slot, XObject* object, const ListKey& key)
{
    if (std::vector<XSlot>* list = findList(object, key, false))
        std::erase(*list, slot);
}

void notify(XObject* object, const ListKey& key)
{
    std::vector<XSlot>* list = findList(object, key, false);
    if (!list)
        return;
    // Receivers that have gone are dropped here, so a list never grows with
    // dead entries across notifications.
    std::erase_if(*list, [](const XSlot& s) { return !s.Target; });
    // Posting cannot change the list: slots run later, in the signal phase.
    for (const XSlot& s : *list)
        EwPostSignal(s, object);
}

// The setter is left out of the key, so references with the same object and getter share one list,
// as they also compare equal.
ListKey refKey(const XRef& ref, uint32_t id) { return {true, id, ref.Getter}; }
ListKey objKey(uint32_t id) { return {false, id, {}}; }

// Counts only slots whose receiver still exists, because dead ones stay in the list until the next
// notification. A null list counts as 0.
int32_t countLive(const std::vector<XSlot>* list)
{
    int32_t n = 0;
    if (list)
        for (const XSlot& s : *list)
            n += s.Target ? 1 : 0;
    return n;
}

}  // namespace

void EwAttachRefObserver(const XSlot& slot, const XRef& ref, uint32_t id)
{
    attach(slot, ref.Object.get(), refKey(ref, id));
}

void EwDetachRefObserver(const XSlot& slot, const XRef& ref, uint32_t id)
{
    detach(slot, ref.Object.get(), refKey(ref, id));
}

void EwNotifyRefObservers(const XRef& ref, uint32_t id) { notify(ref.Object.get(), refKey(ref, id)); }

void EwAttachObjObserver(const XSlot& slot, XObject* object, uint32_t id) { attach(slot, object, objKey(id)); }

void EwDetachObjObserver(const XSlot& slot, XObject* object, uint32_t id) { detach(slot, object, objKey(id)); }

void EwNotifyObjObservers(XObject* object, uint32_t id) { notify(object, objKey(id)); }

int32_t EwCountObjObservers(XObject* object, uint32_t id) { return countLive(findList(object, objKey(id), false)); }

int32_t EwCountRefObservers(const XRef& ref, uint32_t id)
{
    return countLive(findList(ref.Object.get(), refKey(ref, id), false));
}

void EwForgetObservedObject(XObject* object)
{
    Signals& s = sig();
    // Removes the object's whole map entry, so its lists under every id and getter go at once.
    if (!s.observers.empty())
        s.observers.erase(XWeak<XObject>(object).Key());
}
