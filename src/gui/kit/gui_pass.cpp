// One GUI pass.
#include "gui/kit/gui_pass.h"

#include "gui/kit/core_timer.h"
#include "gui/kit/signals.h"

namespace Core {

// Lets each step feed a later one within the same pass: mailbox reports become events before
// EwProcessSignals runs, and the screen is updated only after them.
PassReport RunGuiPass(Root& root, Graphics::Display& display, PassInput& input)
{
    PassReport report;
    report.Data = input.ProcessData();
    bool down = false;
    if (const int32_t code = input.ReadKey(&down); code != CoreKeyCodeNoKey)
        report.KeyHandled = root.DriveKeyboardHitting(code, 0, down);
    input.ProcessMailboxes();
    report.Timers = EwProcessTimers();
    report.Signals = EwProcessSignals();
    // Mailbox reports have no flag of their own; they count through the events they queue.
    if (!report.Busy())
        return report;
    if (root.DoesNeedUpdate()) {
        const XRect area = root.Update(display.BackBuffer());
        display.Present(area);
        report.Drew = !area.IsEmpty();
    }
    (void)EwReclaimMemory();
    return report;
}

}  // namespace Core
