// Stands in for the GUI main loop's glue (gui/bridge/gui_main_loop.h): the
// boot texts are traced with their line ends written as "\n", the GUI passes
// are counted, and once the boot text is hidden each pass plays the least
// part of the screens in a delivery, through the delivery natives as the
// screens call them:
// - it reads the register-state word, as the screens' device object does on
//   its timer (which marks a new delivery's state read);
// - a start a host asked for with prompts (REG_START_PROMPTS) is begun as the
//   screens begin it after their start prompts, and its valves are opened;
// - once the flow has stopped after an end (REG_DELIVERY_FINISHED), the end
//   prompts are reported done.
#include "gui/bridge/gui_main_loop.h"

#include "fields/records/delivery_state_words.h"
#include "foundation/stand_ins/stand_in_support.h"
#include "gui/bridge/delivery_natives.h"

#include <atomic>
#include <string>

namespace {

std::atomic<unsigned long> guiPasses{0};
std::atomic<bool> screensShown{false};

void play_the_screens()
{
    const uint32_t state = EWGetDeliveryStatus();
    if (state & REG_START_PROMPTS) {
        EWClearStartDeliveryPromptsFlag();
        if (EWRemoteBeginDelivery() == 0)
            (void)EWStartHighFlowDelivery(0);
    }
    if ((state & (REG_DELIVERY_ACTIVE | REG_DELIVERY_FINISHED)) == (REG_DELIVERY_ACTIVE | REG_DELIVERY_FINISHED)
        && (EWGetFeatureStatusBits() & FEAT_END_PROMPTS_DONE) == 0)
        EWEndPromptsComplete();
}

}  // namespace

int EwInit()
{
    stand_in_trace("EwInit");
    return 1;
}

int EwProcess()
{
    guiPasses.fetch_add(1, std::memory_order_relaxed);
    if (screensShown)
        play_the_screens();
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
    screensShown = true;
    return 0;
}
