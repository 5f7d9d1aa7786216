// Effects on the kit clock.
#include "gui/kit/effects.h"

#include <cmath>

namespace Effects {

// Turns clock time into a progress from 0 to 1 and passes it to Animate, where each kind of effect
// computes its value and writes it to the outlet. Enabling notes the start time and takes the
// first step at once; the ticker drives the later ones. Each step is computed from the start time,
// so late passes add no drift.
Effect::Effect()
{
    // Steps are taken once per pass: the ticker fires whenever the clock has
    // moved by at least a millisecond since the last step.
    ticker_.OnSetPeriod(1);
}

Effect::~Effect() = default;

void Effect::OnSetEnabled(bool enabled)
{
    // Enabling a running effect does not restart it.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    ticker_.OnSetEnabled(enabled);
    if (!enabled)
        return;
    start_ = EwGetTicks();
    Step(start_);
}

double Effect::curve(double p) const
{
    switch (timing_) {
    case Timing::EaseIn: return p * p;
    case Timing::EaseOut: return 1.0 - (1.0 - p) * (1.0 - p);
    case Timing::EaseInOut: return p < 0.5 ? 2 * p * p : 1.0 - 2 * (1.0 - p) * (1.0 - p);
    case Timing::Linear: break;
    }
    return p;
}

void Effect::Step(int64_t now)
{
    if (!enabled_)
        return;
    const int64_t run = symmetric_ ? 2 * int64_t(cycleDuration_) : cycleDuration_;
    // At least 1, because the setters keep the duration positive and the delay non-negative, so
    // the division below is defined.
    const int64_t period = run + interCycleDelay_;
    int64_t t = now - start_ - initialDelay_;
    if (t < 0)
        t = 0;
    const int64_t cycle = t / period;
    if (noOfCycles_ > 0 && cycle >= noOfCycles_) {
        // The end: the value the last cycle ends on, then OnFinished.
        double last = symmetric_ ? 0.0 : 1.0;
        // Disabled before the signals go out, so a handler can enable the effect again for a new
        // run.
        enabled_ = false;
        ticker_.OnSetEnabled(false);
        Animate(reversed_ ? 1.0 - last : last, false);
        EwSignal(OnAnimate, this);
        EwSignal(OnFinished, this);
        return;
    }
    const int64_t within = t - cycle * period;
    bool pause = within >= run;
    double p;
    if (pause) {
        p = symmetric_ ? 0.0 : 1.0;
    } else if (symmetric_) {
        // With a duration of 1000, 1500 ms into the cycle is on the way back: (2000 - 1500) / 1000
        // = 0.5.
        p = within < cycleDuration_ ? double(within) / cycleDuration_ : double(run - within) / cycleDuration_;
    } else {
        p = double(within) / cycleDuration_;
    }
    p = curve(p);
    Animate(reversed_ ? 1.0 - p : p, pause);
    EwSignal(OnAnimate, this);
}

void Int32Effect::Animate(double progress, bool)
{
    Value = int32_t(std::lround(Value1 + (double(Value2) - Value1) * progress));
    EwOnSet<int32_t>(Outlet, Value);
}

void PointEffect::Animate(double progress, bool)
{
    Value = {int32_t(std::lround(Value1.X + (double(Value2.X) - Value1.X) * progress)),
             int32_t(std::lround(Value1.Y + (double(Value2.Y) - Value1.Y) * progress))};
    EwOnSet<XPoint>(Outlet, Value);
}

void BoolEffect::Animate(double, bool pause)
{
    Value = pause ? Value2 : Value1;
    EwOnSet<bool>(Outlet, Value);
}

}  // namespace Effects
