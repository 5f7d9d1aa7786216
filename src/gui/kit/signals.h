// Slots, signals, the post and idle queues, property references and
// observers.
//
// - A slot (XSlot) is a receiver object, held weakly, and one of its methods
//   taking the sender: `void Class::Slot(XObject* sender)`.
// - EwSignal runs a slot now. EwPostSignal queues it for the signal phase of
//   the current GUI pass (EwProcessSignals); a post of the same slot and
//   sender while one is still queued is dropped. EwIdleSignal runs a slot
//   after the next screen update has been drawn. Both queues run strictly in
//   posting order; a receiver that has gone is skipped.
// - A property reference (XRef, made by EwNewRef) names one property of one
//   object by its getter and setter. Observers attach slots to a reference
//   or to an object under an integer id; a notification posts every attached
//   slot once. Attaching twice does not duplicate. Observers of an object end
//   with it, and a slot whose receiver has gone is dropped on the next
//   notification.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "gui/kit/object_runtime.h"

using XSlotMethod = void (XObject::*)(XObject* sender);

struct XSlot {
    XWeak<XObject> Target;
    XSlotMethod Method = nullptr;

    bool IsNull() const { return Method == nullptr; }
    friend bool operator==(const XSlot& a, const XSlot& b) { return a.Target == b.Target && a.Method == b.Method; }
};

// EwNewSlot(object, &Class::Method); the method may belong to a base class.
template <class C, class M>
XSlot EwNewSlot(C* object, void (M::*method)(XObject*))
{
    static_assert(std::is_base_of_v<M, C>, "the method belongs to the object's class");
    XSlot s;
    if (object && method) {
        s.Target = XWeak<XObject>(static_cast<M*>(object));
        s.Method = static_cast<XSlotMethod>(method);
    }
    return s;
}

void EwSignal(const XSlot& slot, XObject* sender);
void EwPostSignal(const XSlot& slot, XObject* sender);
void EwIdleSignal(const XSlot& slot, XObject* sender);

// Runs the post queue (and the system events queued with it), then the idle
// signals whose screen update has happened. Returns true when anything ran.
bool EwProcessSignals();

// The renderer reports each finished screen update; idle signals posted
// before it may then run.
void EwNotifyScreenUpdated();
bool EwAnySignalsPending();

// Drops every posted and idle signal and every queued system event without
// running them, and lets go of the contexts the events hold (they are freed
// by the next EwReclaimMemory). The headless harness calls it when it ends,
// so nothing queued in one harness runs in, or keeps an object alive into,
// the next.
void EwDropPendingSignals();

// Kit-internal: a queued system event (Core::SystemEvent uses it).
void EwPostSystemEvent(XObject* event, XPtr<XObject> context);

// ---- Property references ----

// The identity of a member function pointer, kept as its bytes.
using XMemberKey = std::array<unsigned char, sizeof(XSlotMethod)>;

template <class M>
XMemberKey EwMemberKey(M member)
{
    static_assert(sizeof(M) == sizeof(XMemberKey), "member pointers of one size");
    XMemberKey key{};
    std::memcpy(key.data(), &member, sizeof(M));
    return key;
}

struct XRefAccess {
    const std::type_info* type;
    void (*get)(XObject* object, const XMemberKey& getter, void* out);
    void (*set)(XObject* object, const XMemberKey& setter, const void* in);
};

struct XRef {
    XWeak<XObject> Object;
    XMemberKey Getter{};
    XMemberKey Setter{};
    const XRefAccess* Access = nullptr;

    bool IsNull() const { return Access == nullptr; }
    friend bool operator==(const XRef& a, const XRef& b) { return a.Object == b.Object && a.Getter == b.Getter; }
};

template <class C, class T, class Get, class Set>
const XRefAccess* EwRefAccessOf()
{
    static const XRefAccess access{&typeid(T),
                                   [](XObject* object, const XMemberKey& key, void* out) {
                                       Get g;
                                       std::memcpy(&g, key.data(), sizeof g);
                                       *static_cast<T*>(out) = (static_cast<C*>(object)->*g)();
                                   },
                                   [](XObject* object, const XMemberKey& key, const void* in) {
                                       Set s;
                                       std::memcpy(&s, key.data(), sizeof s);
                                       (static_cast<C*>(object)->*s)(*static_cast<const T*>(in));
                                   }};
    return &access;
}

// EwNewRef(object, &Class::OnGetX, &Class::OnSetX). Getters may be const,
// setters may take the value or a const reference.
template <class C, class Get, class Set>
XRef EwNewRef(C* object, Get getter, Set setter)
{
    using T = std::decay_t<std::invoke_result_t<Get, C*>>;
    static_assert(std::is_invocable_v<Set, C*, const T&>, "the setter takes the getter's type");
    XRef r;
    if (!object)
        return r;
    r.Object = XWeak<XObject>(object);
    r.Getter = EwMemberKey(getter);
    r.Setter = EwMemberKey(setter);
    r.Access = EwRefAccessOf<C, T, Get, Set>();
    return r;
}

// Reads and writes a property through its reference. A null reference, a
// gone object or a different type reads as T{} and writes nothing.
template <class T>
T EwOnGet(const XRef& ref)
{
    T value{};
    XObject* object = ref.Object.get();
    if (object && ref.Access && *ref.Access->type == typeid(T))
        ref.Access->get(object, ref.Getter, &value);
    return value;
}
template <class T>
void EwOnSet(const XRef& ref, const T& value)
{
    XObject* object = ref.Object.get();
    if (object && ref.Access && *ref.Access->type == typeid(T))
        ref.Access->set(object, ref.Setter, &value);
}

// ---- Observers ----

void EwAttachRefObserver(const XSlot& slot, const XRef& ref, uint32_t id = 0);
void EwDetachRefObserver(const XSlot& slot, const XRef& ref, uint32_t id = 0);
void EwNotifyRefObservers(const XRef& ref, uint32_t id = 0);

void EwAttachObjObserver(const XSlot& slot, XObject* object, uint32_t id);
void EwDetachObjObserver(const XSlot& slot, XObject* object, uint32_t id);
void EwNotifyObjObservers(XObject* object, uint32_t id);

// Number of slots attached under one key (tests).
int32_t EwCountObjObservers(XObject* object, uint32_t id);
int32_t EwCountRefObservers(const XRef& ref, uint32_t id = 0);

// Called by ~XObject: drops every observer list keyed by the object.
void EwForgetObservedObject(XObject* object);
