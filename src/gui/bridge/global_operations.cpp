/*
 * Stores one fetch function and calls it on every access, so the object's pointer is never cached
 * here.
 */
#include "gui/bridge/global_operations.h"

#include <cstdio>
#include <cstdlib>

namespace Application {

namespace {
GlobalOperations* (*fetch_global)() = nullptr;
}

void SetGlobalObject(GlobalOperations* (*fetch)()) { fetch_global = fetch; }

GlobalOperations& GlobalObject()
{
    GlobalOperations* global = fetch_global ? fetch_global() : nullptr;
    // Catches both a missing fetch function and one that returned null, so callers need no check.
    if (!global) {
        std::fputs("the GUI's global object was not handed to the bridge at start-up\n", stderr);
        std::abort();
    }
    return *global;
}

}  // namespace Application
