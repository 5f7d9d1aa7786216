// Kit clock, timers and system events.
#include "gui/kit/core_timer.h"

#include <algorithm>

#include "foundation/os/ticks.h"

namespace {

// The time kept here counts only while stepped is true; otherwise EwGetTicks passes it over and
// reads the monotonic clock.
struct Clock {
    bool stepped = false;
    int64_t now = 0;
};

Clock& clock()
{
    static Clock c;
    return c;
}

// Enabled timers, in the order they were enabled.
std::vector<XWeak<Core::Timer>>& activeTimers()
{
    // The vector is never deleted, so code that runs during static destruction can still reach it.
    static auto* timers = new std::vector<XWeak<Core::Timer>>;
    return *timers;
}

}  // namespace

int64_t EwGetTicks()
{
    if (clock().stepped)
        return clock().now;
    long long seconds = 0;
    long nanoseconds = 0;
    qv_ticks_monotonic_now(&seconds, &nanoseconds);
    // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
    return int64_t(seconds) * 1000 + nanoseconds / 1000000;
}

void EwUseSteppedClock(int64_t start)
{
    clock().stepped = true;
    clock().now = start;
}

void EwStepClock(int64_t ms)
{
    if (ms > 0)
        clock().now += ms;
}

void EwUseSystemClock() { clock().stepped = false; }

bool EwProcessTimers()
{
    auto& timers = activeTimers();
    if (timers.empty())
        return false;
    // Read once, so that all timers of a pass are judged against the same instant.
    const int64_t now = EwGetTicks();
    bool fired = false;
    // A trigger may enable or disable timers; work on a copy of the list.
    std::vector<XWeak<Core::Timer>> snapshot = timers;
    for (const auto& weak : snapshot)
        if (Core::Timer* t = weak.get(); t && t->Expire(now))
            fired = true;
    // Runs on the live list after the triggers: timers enabled by a trigger are in it already and
    // get their turn in the next pass.
    std::erase_if(timers, [](const XWeak<Core::Timer>& w) {
        Core::Timer* t = w.get();
        return !t || !t->OnGetEnabled();
    });
    return fired;
}

namespace Core {

Timer::Timer() = default;

Timer::~Timer()
{
    // The weak entry in the active list resolves to null from now on and is
    // dropped at the next EwProcessTimers.
}

void Timer::OnSetPeriod(int32_t ms)
{
    ms = std::max(ms, 0);
    if (ms == period_)
        return;
    period_ = ms;
    if (enabled_)
        restart();
}

void Timer::OnSetBegin(int32_t ms)
{
    ms = std::max(ms, 0);
    if (ms == begin_)
        return;
    begin_ = ms;
    if (enabled_)
        restart();
}

void Timer::OnSetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled)
        return;
    auto& timers = activeTimers();
    XWeak<Timer> self(this);
    // A timer disabled since the last pass is still listed, so look before adding it a second
    // time.
    if (std::find(timers.begin(), timers.end(), self) == timers.end())
        timers.push_back(self);
    restart();
}

void Timer::restart() { due_ = EwGetTicks() + (begin_ > 0 ? begin_ : period_); }

bool Timer::Expire(int64_t now)
{
    if (!enabled_ || now < due_)
        return false;
    // The schedule moves on before Trigger runs, so a slot that disables, re-enables or retimes
    // this timer has the last word.
    if (period_ == 0) {
        enabled_ = false;
    } else {
        due_ += period_;
        // Due at 1000 with period 100: at 1050 the next expiry is 1100; at 1250 that has passed
        // too, so it becomes 1350.
        if (due_ <= now)
            due_ = now + period_;
    }
    Trigger();
    return true;
}

void Timer::Trigger() { EwSignal(OnTrigger, this); }

void SystemEvent::Trigger(XObject* context) { EwPostSystemEvent(this, XPtr<XObject>(context)); }

void SystemEvent::Deliver(XObject* context)
{
    std::erase_if(handlers_, [](const XWeak<SystemEventHandler>& h) { return !h; });
    // A slot may attach or detach handlers, which changes handlers_, so the loop walks a copy.
    std::vector<XWeak<SystemEventHandler>> handlers = handlers_;
    for (const auto& weak : handlers) {
        SystemEventHandler* h = weak.get();
        if (!h)
            continue;
        h->Context = context;
        EwSignal(h->OnEvent, h);
        // Looked up again because the slot may have destroyed its own handler.
        if ((h = weak.get()))
            h->Context = nullptr;
    }
}

SystemEventHandler::~SystemEventHandler() { OnSetEvent(nullptr); }

void SystemEventHandler::OnSetEvent(SystemEvent* event)
{
    if (event == event_.get())
        return;
    if (SystemEvent* old = event_.get())
        std::erase(old->handlers_, XWeak<SystemEventHandler>(this));
    event_ = XWeak<SystemEvent>(event);
    if (event)
        event->handlers_.push_back(XWeak<SystemEventHandler>(this));
}

}  // namespace Core
