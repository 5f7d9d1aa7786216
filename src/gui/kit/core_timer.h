// The kit clock, timers and system events.
//
// One clock drives every timer and effect. The program reads the monotonic
// clock; tests switch to a stepped clock and move it by hand.
//
// Timer schedule (Core::Timer):
// - Enabling (or changing Period or Begin while enabled) restarts the
//   schedule: the first expiry is Begin ms after it, or Period ms when Begin
//   is 0. A timer with Period 0 fires once, at Begin.
// - Each expiry triggers once per pass; periods missed while the program was
//   busy are not made up: the next expiry is one period after the one that
//   was due, or one period after now when that has passed too.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/kit/object_runtime.h"
#include "gui/kit/signals.h"

// Milliseconds of the kit clock.
int64_t EwGetTicks();
// Switches to a stepped clock that stands at `start` ms until stepped.
void EwUseSteppedClock(int64_t start);
void EwStepClock(int64_t ms);
// Back to the monotonic clock.
void EwUseSystemClock();

// Runs the expired timers and the running effects. True when one fired.
bool EwProcessTimers();

namespace Core {

class Timer : public XObject {
public:
    Timer();
    ~Timer() override;

    void OnSetPeriod(int32_t ms);
    int32_t OnGetPeriod() const { return period_; }
    void OnSetBegin(int32_t ms);
    int32_t OnGetBegin() const { return begin_; }
    void OnSetEnabled(bool enabled);
    bool OnGetEnabled() const { return enabled_; }

    XSlot OnTrigger;

    // Called at each expiry; signals OnTrigger. Classes built on a timer
    // (effects, the key repeat) override it.
    virtual void Trigger();

    // Kit-internal: the due time, and the step EwProcessTimers takes.
    bool Expire(int64_t now);

private:
    void restart();
    int32_t period_ = 1000;
    int32_t begin_ = 0;
    bool enabled_ = false;
    int64_t due_ = 0;
};

// A queued event with a context object. Trigger queues it; its handlers run
// in the signal phase of a later pass, in trigger order, never inside the
// call that triggered. Each handler sees the context in its Context member
// while its OnEvent slot runs.
class SystemEventHandler;

class SystemEvent : public XObject {
public:
    void Trigger(XObject* context);
    // Kit-internal: runs the handlers (EwProcessSignals calls it).
    void Deliver(XObject* context);

private:
    friend class SystemEventHandler;
    std::vector<XWeak<SystemEventHandler>> handlers_;
};

class SystemEventHandler : public XObject {
public:
    ~SystemEventHandler() override;
    void OnSetEvent(SystemEvent* event);
    SystemEvent* OnGetEvent() const { return event_.get(); }

    XSlot OnEvent;
    XObject* Context = nullptr;

private:
    XWeak<SystemEvent> event_;
};

}  // namespace Core
