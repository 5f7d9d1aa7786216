// Stand-in for the GUI bridge: the boot texts are traced with their line
// ends written as "\n", the GUI passes are only counted.
#include "register/stubs/gui_bridge_stub.h"

#include "register/stubs/stub_trace.h"

#include <atomic>
#include <string>

namespace {
std::atomic<unsigned long> guiPasses{0};
}

int EwInit()
{
    stub_trace("EwInit");
    return 1;
}

void ew_show(const char* text)
{
    std::string escaped;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            escaped += "\\n";
        else
            escaped += *p;
    }
    stub_trace("ew_show %s", escaped.c_str());
}

void ew_hide()
{
    stub_trace("ew_hide");
}

void EwProcess()
{
    guiPasses.fetch_add(1, std::memory_order_relaxed);
}
