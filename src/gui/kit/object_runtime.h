// The kit's object runtime: the base class of every GUI class, strong and
// weak references, deferred freeing, auto objects, languages and styles.
//
// Design notes
// - Every GUI object derives from XObject. Its C++ constructor is the kit's
//   `__Init`, its destructor the kit's `__Done`; `__ReInit` is the virtual
//   that the kit runs on every live object after a language change.
// - Objects made with EwNewObject / EwNewObjectIndirect live on the heap and
//   are reference counted through XPtr. Objects that are members of another
//   object ("embedded") are never freed by their count: they die with the
//   object that holds them.
// - A heap object whose count falls to zero is not freed at once: it waits
//   until EwReclaimMemory at the end of the GUI pass. A screen can therefore
//   close itself from inside its own slot, and its caller may go on using it
//   until the pass ends. If something takes a new reference before then, the
//   object is spared.
// - Every live object has an entry in a registry (index + generation). A weak
//   reference (XWeak, and the target of every slot) holds that pair, so a
//   receiver that has gone is seen as null instead of a dangling pointer.
// - The registry also gives the order of creation that `__ReInit` follows.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>

class XObject {
public:
    XObject();
    virtual ~XObject();
    XObject(const XObject&) = delete;
    XObject& operator=(const XObject&) = delete;

    // Re-initialisation after a change of language (EwSetLanguage). Classes
    // that show language-dependent texts re-apply them here.
    virtual void __ReInit() { }

    uint32_t RegistryIndex() const { return index_; }
    uint32_t RegistryGeneration() const { return generation_; }

    // Reference counting (XPtr does this; EwLockObject keeps an object alive
    // without a variable).
    void RetainRef() { ++refs_; }
    void ReleaseRef();
    int32_t RefCount() const { return refs_; }
    bool IsHeapObject() const { return heap_; }
    // True from the moment the kit decided to free this object.
    bool IsDying() const { return dying_; }

private:
    friend void EwMarkHeapObject(XObject*);
    friend bool EwReclaimMemory();
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    int32_t refs_ = 0;
    bool heap_ = false;
    bool pending_ = false;  // queued for freeing at the end of the pass
    bool dying_ = false;
};

// A strong reference. Copying shares; the object goes when the last one does
// (at the end of the pass).
template <class T>
class XPtr {
public:
    XPtr() = default;
    XPtr(std::nullptr_t) { }
    XPtr(T* p)
        : p_(p)
    {
        if (p_)
            p_->RetainRef();
    }
    XPtr(const XPtr& o)
        : XPtr(o.p_)
    { }
    template <class U>
    XPtr(const XPtr<U>& o)
        : XPtr(static_cast<T*>(o.get()))
    { }
    XPtr(XPtr&& o) noexcept
        : p_(std::exchange(o.p_, nullptr))
    { }
    ~XPtr()
    {
        if (p_)
            p_->ReleaseRef();
    }
    XPtr& operator=(XPtr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const XPtr& a, const XPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const XPtr& a, const T* b) { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

// A weak reference: null once the object has been freed.
XObject* EwResolveWeak(uint32_t index, uint32_t generation);

template <class T>
class XWeak {
public:
    XWeak() = default;
    XWeak(T* p)
    {
        if (p) {
            index_ = p->RegistryIndex();
            generation_ = p->RegistryGeneration();
        }
    }
    T* get() const { return generation_ ? static_cast<T*>(EwResolveWeak(index_, generation_)) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool IsNull() const { return generation_ == 0; }
    friend bool operator==(const XWeak& a, const XWeak& b)
    {
        return a.index_ == b.index_ && a.generation_ == b.generation_;
    }
    uint64_t Key() const { return (uint64_t(index_) << 32) | generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0: never set
};

// Creation. EwNewObject<T>(args...) builds a heap object; EwNewObjectIndirect
// builds one from a class value (the item class of a vertical list, a screen
// class chosen at run time).
void EwMarkHeapObject(XObject* object);

template <class T, class... A>
XPtr<T> EwNewObject(A&&... args)
{
    T* object = new T(std::forward<A>(args)...);
    EwMarkHeapObject(object);
    return XPtr<T>(object);
}

struct XClassInfo {
    const std::type_info* type;
    XObject* (*create)();
};
using XClass = const XClassInfo*;

template <class T>
XClass EwClassOf()
{
    static const XClassInfo info{&typeid(T), []() -> XObject* { return new T(); }};
    return &info;
}

XPtr<XObject> EwNewObjectIndirect(XClass cls, int32_t arg = 0);

// A cast that accepts subclasses; null when the object is not of the class.
template <class T>
T* EwCastObject(XObject* object)
{
    return dynamic_cast<T*>(object);
}
template <class T, class U>
T* EwCastObject(const XPtr<U>& object)
{
    return dynamic_cast<T*>(static_cast<XObject*>(object.get()));
}

// Keeps an object alive without a variable (the root, the device object).
void EwLockObject(XObject* object);
void EwUnlockObject(XObject* object);

// Frees every object that nothing refers to any more; run once at the end of
// a GUI pass. Returns true when something was freed.
bool EwReclaimMemory();

// Number of live kit objects (for tests and the heap check).
int32_t EwCountLiveObjects();

// Auto objects: one instance per class, made on the first request and kept
// for the program's life (the device object, the global object).
void EwRegisterAutoObject(XPtr<XObject> object);
template <class T>
T* EwGetAutoObject()
{
    // The instance is found again through its registry entry, never through
    // the pointer: after EwReleaseAutoObjects the pointer is dangling, and the
    // next request makes a new instance.
    static XWeak<T> instance;
    T* live = instance.get();
    if (!live) {
        XPtr<T> made = EwNewObject<T>();
        live = made.get();
        instance = XWeak<T>(live);
        EwRegisterAutoObject(made);
    }
    return live;
}

// Drops the auto objects and frees everything that is then unreferenced; the
// headless harness ends with it so that a sanitizer run sees no leaks.
void EwReleaseAutoObjects();

// Languages 0-7. A change runs `__ReInit` on every object alive before it, in
// the order they were made. A change requested from inside a re-init (the
// first field load sets the language again) is applied after that round.
void EwSetLanguage(int32_t language);
int32_t EwGetLanguage();

// Language 0 and no style again, with no object re-initialised: for the
// headless harness, so that the next harness of a test program starts with
// the kit as the program does.
void EwResetLanguageAndStyles();

// Style set: bit n set means style n is active; style 1 is the night style.
void EwSetStyles(uint32_t styles);
uint32_t EwGetStyles();
inline bool EwStylesContains(uint32_t styles, int32_t style) { return (styles >> style) & 1u; }

// Constants with a day and a night value (colours, bitmaps).
template <class T>
struct XStyleVariant {
    T Day;
    T Night;
};
template <class T>
const T& EwGetVariantOf(const XStyleVariant<T>& v)
{
    return EwStylesContains(EwGetStyles(), 1) ? v.Night : v.Day;
}
