// Object registry, deferred freeing, auto objects, languages and styles.
#include "gui/kit/object_runtime.h"

#include <algorithm>
#include <vector>

#include "gui/kit/signals.h"

namespace {

struct Entry {
    XObject* object = nullptr;
    uint32_t generation = 1;
    uint64_t serial = 0;  // order of creation
};

// Kept behind pointers that are never freed: objects may still be released
// while static destructors run, and the registry must outlive them all.
struct Runtime {
    std::vector<Entry> entries{Entry{}};  // entry 0 is never used
    std::vector<uint32_t> freeEntries;
    std::vector<XObject*> pending;  // counts fell to zero in this pass
    std::vector<XPtr<XObject>> autoObjects;
    uint64_t nextSerial = 1;
    int32_t live = 0;
    int32_t language = 0;
    int32_t requestedLanguage = -1;
    bool reInitRunning = false;
    uint32_t styles = 0;
};

Runtime& rt()
{
    static Runtime* runtime = new Runtime;
    return *runtime;
}

}  // namespace

XObject::XObject()
{
    Runtime& r = rt();
    if (!r.freeEntries.empty()) {
        index_ = r.freeEntries.back();
        r.freeEntries.pop_back();
    } else {
        index_ = uint32_t(r.entries.size());
        r.entries.push_back(Entry{});
    }
    Entry& e = r.entries[index_];
    e.object = this;
    e.serial = r.nextSerial++;
    generation_ = e.generation;
    ++r.live;
}

XObject::~XObject()
{
    Runtime& r = rt();
    EwForgetObservedObject(this);
    Entry& e = r.entries[index_];
    e.object = nullptr;
    // Generation 0 marks a weak reference that was never set; skip it.
    if (++e.generation == 0)
        e.generation = 1;
    r.freeEntries.push_back(index_);
    if (pending_) {
        auto& p = r.pending;
        p.erase(std::remove(p.begin(), p.end(), this), p.end());
    }
    --r.live;
}

void XObject::ReleaseRef()
{
    if (--refs_ > 0 || !heap_ || pending_ || dying_)
        return;
    pending_ = true;
    rt().pending.push_back(this);
}

XObject* EwResolveWeak(uint32_t index, uint32_t generation)
{
    const Runtime& r = rt();
    if (index >= r.entries.size())
        return nullptr;
    const Entry& e = r.entries[index];
    return e.generation == generation ? e.object : nullptr;
}

void EwMarkHeapObject(XObject* object) { object->heap_ = true; }

XPtr<XObject> EwNewObjectIndirect(XClass cls, int32_t)
{
    if (!cls)
        return nullptr;
    XObject* object = cls->create();
    EwMarkHeapObject(object);
    return XPtr<XObject>(object);
}

void EwLockObject(XObject* object)
{
    if (object)
        object->RetainRef();
}

void EwUnlockObject(XObject* object)
{
    if (object)
        object->ReleaseRef();
}

bool EwReclaimMemory()
{
    Runtime& r = rt();
    bool freed = false;
    // Freeing one object releases what it held, which may queue more.
    while (!r.pending.empty()) {
        XObject* object = r.pending.back();
        r.pending.pop_back();
        object->pending_ = false;
        if (object->refs_ > 0)
            continue;  // taken up again during the pass
        object->dying_ = true;
        delete object;
        freed = true;
    }
    return freed;
}

int32_t EwCountLiveObjects() { return rt().live; }

void EwRegisterAutoObject(XPtr<XObject> object) { rt().autoObjects.push_back(std::move(object)); }

void EwReleaseAutoObjects()
{
    rt().autoObjects.clear();
    EwReclaimMemory();
}

void EwSetLanguage(int32_t language)
{
    Runtime& r = rt();
    if (language < 0 || language > 7)
        return;
    if (r.reInitRunning) {
        r.requestedLanguage = language;
        return;
    }
    while (language != r.language) {
        r.language = language;
        r.reInitRunning = true;
        r.requestedLanguage = -1;
        // Only the objects alive now are re-initialised; objects made during
        // the round are built for the new language already. Freeing waits
        // until the end of the pass, so a pointer taken here stays valid
        // unless the object's own holder is destroyed; the weak check below
        // catches that case.
        struct Live {
            uint64_t serial;
            uint32_t index;
            uint32_t generation;
        };
        std::vector<Live> live;
        live.reserve(size_t(r.live));
        for (uint32_t i = 1; i < r.entries.size(); ++i)
            if (r.entries[i].object)
                live.push_back({r.entries[i].serial, i, r.entries[i].generation});
        std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.serial < b.serial; });
        for (const Live& l : live)
            if (XObject* object = EwResolveWeak(l.index, l.generation))
                object->__ReInit();
        r.reInitRunning = false;
        if (r.requestedLanguage >= 0)
            language = r.requestedLanguage;
    }
}

int32_t EwGetLanguage() { return rt().language; }

void EwResetLanguageAndStyles()
{
    Runtime& r = rt();
    r.language = 0;
    r.requestedLanguage = -1;
    r.styles = 0;
}

void EwSetStyles(uint32_t styles) { rt().styles = styles; }

uint32_t EwGetStyles() { return rt().styles; }
