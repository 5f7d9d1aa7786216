// One GUI pass: the step the program's main loop runs once per loop pass and
// the headless harness runs in tests, so that both see the same order.
//
// A pass, in this order:
//   1. device data from outside the kit (PassInput::ProcessData);
//   2. at most one key, handed to the root (PassInput::ReadKey);
//   3. news from other threads, which become queued system events
//      (PassInput::ProcessMailboxes);
//   4. the expired timers and running effects;
//   5. the posted signals and queued system events, in their order;
//   6. when any of 1, 2, 4 or 5 did something: a screen update when the root
//      has something to draw, then the freeing of unreferenced objects.
// A pass that did nothing draws nothing and frees nothing; the program then
// sleeps briefly (RunGuiPass does not sleep).
#pragma once

#include <cstdint>

#include "gui/kit/core_root.h"
#include "gui/kit/graphics_display.h"

namespace Core {

// What a pass takes from outside the kit. The program's bridge gives the
// keypad, the remote key and its mailboxes; the harness gives its scripted
// keys and whatever the bridge hands it.
class PassInput {
public:
    virtual ~PassInput() = default;
    // Device data fed into the GUI; true when some came.
    virtual bool ProcessData() { return false; }
    // The key of this pass: a kit key code (0 for none) and in *down whether
    // it was pressed (true) or released.
    virtual int32_t ReadKey(bool* down)
    {
        (void)down;
        return CoreKeyCodeNoKey;
    }
    // Reports of other threads, turned into system events for the signal
    // step of this pass.
    virtual void ProcessMailboxes() { }
};

struct PassReport {
    bool Data = false;        // step 1 brought something
    bool KeyHandled = false;  // a handler took the key
    bool Timers = false;      // a timer or effect fired
    bool Signals = false;     // a signal or system event ran
    bool Drew = false;        // the screen was updated

    bool Busy() const { return Data || KeyHandled || Timers || Signals; }
};

PassReport RunGuiPass(Root& root, Graphics::Display& display, PassInput& input);

}  // namespace Core
