// Stands in for the GUI main loop's glue (gui/bridge/gui_main_loop.h): the
// boot texts are traced with their line ends written as "\n", the GUI passes
// are only counted.
#include "gui/bridge/gui_main_loop.h"

#include "foundation/stand_ins/stand_in_support.h"

#include <atomic>
#include <string>

namespace {
std::atomic<unsigned long> guiPasses{0};
}

int EwInit()
{
    stand_in_trace("EwInit");
    return 1;
}

int EwProcess()
{
    guiPasses.fetch_add(1, std::memory_order_relaxed);
    return 1;
}

int ew_show(const char* text)
{
    std::string escaped;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            escaped += "\\n";
        else
            escaped += *p;
    }
    stand_in_trace("ew_show %s", escaped.c_str());
    return 0;
}

int ew_hide()
{
    stand_in_trace("ew_hide");
    return 0;
}
