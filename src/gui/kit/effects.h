// Effects: values that change over time on the kit clock and are written to
// an outlet (a property reference) or read in OnAnimate.
//
// One run of an effect: InitialDelay, then NoOfCycles cycles (0 = endless),
// each CycleDuration long (twice that when Symmetric: there and back), with
// InterCycleDelay between cycles. Reversed runs each cycle from Value2 to
// Value1. When the last cycle ends the effect writes its final value,
// disables itself and signals OnFinished. Enabling starts a new run at once
// with the start value; disabling stops where it is. A step is taken in
// every GUI pass in which the clock has moved.
#pragma once

#include <cstdint>

#include "gui/kit/core_timer.h"
#include "gui/kit/kit_types.h"

namespace Effects {

enum class Timing { Linear, EaseIn, EaseOut, EaseInOut };

class Effect : public XObject {
public:
    Effect();
    ~Effect() override;

    void OnSetEnabled(bool enabled);
    bool OnGetEnabled() const { return enabled_; }
    void OnSetCycleDuration(int32_t ms) { cycleDuration_ = ms < 1 ? 1 : ms; }
    int32_t OnGetCycleDuration() const { return cycleDuration_; }
    void OnSetInitialDelay(int32_t ms) { initialDelay_ = ms < 0 ? 0 : ms; }
    void OnSetInterCycleDelay(int32_t ms) { interCycleDelay_ = ms < 0 ? 0 : ms; }
    void OnSetNoOfCycles(int32_t n) { noOfCycles_ = n < 0 ? 0 : n; }
    void OnSetSymmetric(bool v) { symmetric_ = v; }
    void OnSetReversed(bool v) { reversed_ = v; }
    void OnSetTiming(Timing t) { timing_ = t; }

    XSlot OnAnimate;
    XSlot OnFinished;

    // Kit-internal: one step at the given time.
    void Step(int64_t now);

protected:
    // The effect's value at a point of its cycle (0..1, timing applied);
    // `pause` is true during InterCycleDelay.
    virtual void Animate(double progress, bool pause) = 0;

private:
    class Ticker : public Core::Timer {
    public:
        explicit Ticker(Effect& effect)
            : effect_(effect)
        { }
        void Trigger() override { effect_.Step(EwGetTicks()); }

    private:
        Effect& effect_;
    };

    double curve(double p) const;
    Ticker ticker_{*this};
    bool enabled_ = false;
    int64_t start_ = 0;
    int32_t cycleDuration_ = 1000;
    int32_t initialDelay_ = 0;
    int32_t interCycleDelay_ = 0;
    int32_t noOfCycles_ = 1;
    bool symmetric_ = false;
    bool reversed_ = false;
    Timing timing_ = Timing::Linear;
};

class Int32Effect : public Effect {
public:
    int32_t Value1 = 0;
    int32_t Value2 = 255;
    int32_t Value = 0;
    XRef Outlet;

protected:
    void Animate(double progress, bool pause) override;
};

class PointEffect : public Effect {
public:
    XPoint Value1;
    XPoint Value2;
    XPoint Value;
    XRef Outlet;

protected:
    void Animate(double progress, bool pause) override;
};

// A switch: Value1 while a cycle runs, Value2 during the pause between
// cycles (the caret blink: shown 500 ms, hidden 500 ms, endless).
class BoolEffect : public Effect {
public:
    bool Value1 = true;
    bool Value2 = false;
    bool Value = false;
    XRef Outlet;

protected:
    void Animate(double progress, bool pause) override;
};

}  // namespace Effects
