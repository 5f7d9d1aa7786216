/*
 * Meters a delivery from elapsed time. advance turns the time since last_ into whole pulses at the
 * rate the valves allow, add_pulses turns pulses into gross and net amounts and checks the
 * presets, and fill writes the result into a values record. Amounts are counted in steps of the
 * last decimal on top of the quantities the parameter record brought. The rate and valves in force
 * are applied to the whole interval since last_, so advance must run before any of them changes.
 */
#include "sim/board/flow_model.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Preset bits kept in presetBits_: a slow-down and a reached bit each for gross and net.
constexpr uint32_t kGrossSlowDown = 0x10000000;
constexpr uint32_t kNetSlowDown = 0x20000000;
constexpr uint32_t kGrossReached = 0x40000000;
constexpr uint32_t kNetReached = 0x80000000;
// The register's own outputs of the flow solenoids, which the board takes
// until a parameter record names them.
constexpr uint32_t kDefaultS1 = 0x10000;
constexpr uint32_t kDefaultS2 = 0x20000;

// These numbers go out as deliveryFlowState, so they cannot be renumbered freely.
enum : uint8_t { kIdle = 0, kRunning = 1, kPaused = 2, kEnded = 3 };

// Whole steps of the decimals in a metered amount; a hair of tolerance keeps
// 0.1 + 0.2 from falling short of 0.3.
int64_t steps(double units) { return static_cast<int64_t>(std::floor(units + 1e-9)); }

// A register quantity plus metered steps; the sum wraps as the board's
// 32-bit counters do.
int32_t plus(double base, double units) { return static_cast<int32_t>(static_cast<int64_t>(base) + steps(units)); }

// Seconds in the rate's time unit: 0 is per second, 2 per hour, anything else per minute.
double seconds_per_rate_unit(int flowRateUOM)
{
    switch (flowRateUOM) {
    case 0: return 1;
    case 2: return 3600;
    default: return 60;
    }
}

}  // namespace

FlowModel::FlowModel(const Layout& params)
    : params_(params)
    , presets_(kDeliveryPresets)
{
    params_.set("solenoid1", kDefaultS1);
    params_.set("solenoid2", kDefaultS2);
}

uint32_t FlowModel::s1() const { return static_cast<uint32_t>(params_.get("solenoid1")); }
uint32_t FlowModel::s2() const { return static_cast<uint32_t>(params_.get("solenoid2")); }

// Every bit of the valve must be on. The test for 0 matters, since an unassigned valve would
// otherwise always count as open.
bool FlowModel::open(uint32_t valve) const { return valve != 0 && (outputs_ & valve) == valve; }

void FlowModel::take(const Record& params)
{
    // Moves last_ to now, so time before the record is not metered into the new one.
    advance();
    params_ = params;
    // The new record brings its own starting quantities, so what was metered on top of the old
    // ones is dropped. state_ is left as it is.
    pulses_ = grossUnits_ = netUnits_ = 0;
    presetBits_ = 0;
    presetStop_ = false;
    valid_ = true;
}

void FlowModel::command(uint8_t command)
{
    advance();
    switch (command) {
    case 0: state_ = kRunning; break;
    // Pausing works only from running, so an ended delivery stays ended.
    case 1:
        if (state_ == kRunning)
            state_ = kPaused;
        break;
    case 2: state_ = kEnded; break;
    default: break;
    }
}

void FlowModel::advance(Clock::time_point now)
{
    // Both values are measured from last_, so they must be taken before it moves.
    const double dt = open_seconds(now);
    const double rate = valve_rate(last_);
    last_ = now;
    if (!flowing() || rate <= 0 || dt <= 0) {
        // A leftover fraction of a pulse must not count towards a later flow.
        pulseCarry_ = 0;
        return;
    }
    const double total = rate * dt + pulseCarry_;
    const double whole = std::floor(total);
    pulseCarry_ = total - whole;
    add_pulses(whole);
}

void FlowModel::add_pulses(double n)
{
    // Pulses per unit. The negated test below also refuses a NaN and keeps the divisions from
    // dividing by 0.
    const double kFactor = params_.get("kFactor");
    if (!flowing() || n <= 0 || !(kFactor > 0))
        return;
    pulses_ += n;
    // 100 pulses at a kFactor of 50 with 1 decimal are 100 x 10 / 50 = 20 steps, or 2.0 units.
    const double gross = n * std::pow(10.0, params_.get("decimals")) / kFactor;
    grossUnits_ += gross;
    // The factor applies pulse by pulse, so a new one leaves the net already metered alone.
    netUnits_ += gross * vcf_;
    check_preset(gross_qty(), "grossPresetTarget", kGrossSlowDown, kGrossReached, "grossOSQty", "grossOSFlowRate");
    check_preset(net_qty(), "netPresetTarget", kNetSlowDown, kNetReached, "netOSQty", "netOSFlowRate");
}

// With a target of 1000 and s1Close 50 the slow-down bit comes on at 950; a quantity of 1003 sets
// the reached bit and records an overshoot of 3. One large batch of pulses can pass both marks at
// once, and then only the reached bit is set.
void FlowModel::check_preset(int32_t qty, const char* target, uint32_t slowBit, uint32_t reachedBit, const char* osQty,
                             const char* osRate)
{
    const auto goal = static_cast<int32_t>(params_.get(target));
    // A target of 0 or less means no preset. Once reached, it is not checked again, so the
    // overshoot stays as first recorded.
    if (goal <= 0 || (presetBits_ & reachedBit))
        return;
    const auto s1Close = static_cast<int32_t>(params_.get("s1Close"));
    if (qty >= goal) {
        presets_.set(osQty, qty - goal);
        presets_.set(osRate, flow_rate());
        presetBits_ = (presetBits_ & ~slowBit) | reachedBit;
        presetStop_ = true;
    } else if (s1Close > 0 && qty >= (goal > s1Close ? goal - s1Close : 0)) {
        // When s1Close is at least the target, the threshold is 0 instead of negative.
        presetBits_ |= slowBit;
    }
}

void FlowModel::set_valves(bool fitted)
{
    advance();
    valves_ = fitted;
    // Forgets any earlier closing, so valves fitted while both outputs are off pass nothing.
    closingRate_ = 0;
}

// Does not advance by itself: the caller must have done so, because last_ is taken as the moment
// of the change.
void FlowModel::set_outputs(uint32_t mask, uint32_t setting)
{
    // State and rate before the change; the rate is what runs on if this closes the last valve.
    const bool wasOpen = open(s1()) || open(s2());
    const double rate = valve_rate(last_);
    // Bits outside the mask keep their state: outputs 0x30000 with mask 0x10000 and setting 0
    // become 0x20000.
    outputs_ = (outputs_ & ~mask) | (setting & mask);
    // Only the step from open to closed starts the run-down, so a repeated close does not prolong
    // it.
    if (wasOpen && !open(s1()) && !open(s2())) {
        closingRate_ = rate;
        closedAt_ = last_;
    }
}

double FlowModel::valve_rate(Clock::time_point at) const
{
    if (!valves_ || open(s1()))
        return pulseRate_;
    // Solenoid 2 alone; a negative low rate means a quarter of the high one, such as 25 for 100.
    if (open(s2()))
        return lowRate_ >= 0 ? lowRate_ : pulseRate_ / 4;
    return at < closedAt_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(runDown_))
        ? closingRate_
        : 0;
}

// Cuts the interval where the run-down ends. Closed at 10.0 s with a run-down of 0.2 s, last_ at
// 10.15 and now at 10.5: 0.05 s is left of the 0.35 s.
double FlowModel::open_seconds(Clock::time_point now) const
{
    double dt = std::chrono::duration<double>(now - last_).count();
    if (valves_ && !open(s1()) && !open(s2())) {
        const double left = std::chrono::duration<double>(closedAt_ - last_).count() + runDown_;
        dt = std::clamp(left, 0.0, dt);
    }
    return dt;
}

bool FlowModel::set_adc(unsigned index, double value)
{
    if (index >= std::size(adc_))
        return false;
    adc_[index] = value;
    return true;
}

int32_t FlowModel::gross_qty() const { return plus(params_.get("grossQty"), grossUnits_); }
int32_t FlowModel::net_qty() const { return plus(params_.get("netQty"), netUnits_); }

// 50 pulses a second at a kFactor of 100, per minute and with 1 decimal, give 0.5 x 60 x 10 = 300.
int32_t FlowModel::flow_rate() const
{
    const double kFactor = params_.get("kFactor");
    if (!flowing() || !(kFactor > 0))
        return 0;
    const double perUnit =
        valve_rate(last_) / kFactor * seconds_per_rate_unit(static_cast<int>(params_.get("flowRateUOM")));
    return static_cast<int32_t>(std::lround(perUnit * std::pow(10.0, params_.get("decimals"))));
}

// Reads the state as of last_; the caller advances first to get present values.
void FlowModel::fill(Record& values) const
{
    const double kFactor = params_.get("kFactor");
    values.set("status", status());
    values.set("digitalIn", inputs_);
    values.set("digitalOut", outputs_);
    for (unsigned i = 0; i < std::size(adc_); ++i)
        values.set("adc420mA", adc_[i], i);
    // In units, not in steps of the decimals as the gross and net amounts are.
    values.set("meterQty", params_.get("meterQty") + (kFactor > 0 ? pulses_ / kFactor : 0));
    values.set("temp", temp_);
    values.set("tempUOM", tempUnit_ >= 0 ? tempUnit_ : params_.get("tempUOM"));
    values.set("VCF", vcf_);
    // Totals and quantities grow by the same steps, each from its own starting value.
    values.set("grossTotal", plus(params_.get("grossTotal"), grossUnits_));
    values.set("netTotal", plus(params_.get("netTotal"), netUnits_));
    values.set("grossQty", gross_qty());
    values.set("netQty", net_qty());
    values.set("flowRate", flow_rate());
    values.set("decimals", params_.get("decimals"));
    values.set("deliveryFlowState", state_);
    values.set("dvStatus", valid_ ? 1 : 0);
}

std::string FlowModel::to_json() const
{
    // The model keeps no board type, so the layout's size tells the boards apart; this holds only
    // while the two parameter layouts differ in size.
    Record values(params_.layout().size == kSondrixParams.size ? kSondrixValues : kDeliveryValues);
    fill(values);
    std::string json = "{\"flowing\":" + std::string(flowing() ? "true" : "false");
    json += ",\"pulses\":" + json_number(pulses_) + ",\"pulse_rate\":" + json_number(pulseRate_);
    json += ",\"kFactor\":" + json_number(params_.get("kFactor"));
    json += ",\"valves\":" + std::string(valves_ ? "true" : "false");
    return json + "," + values.members_json(0, values.layout().size) + "}";
}

}  // namespace sim
