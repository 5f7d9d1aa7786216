// The metering of a simulated board: a pulser feeding the board while the
// delivery runs, turned into quantities with the k-factor and decimals of
// the last whole parameter record the register sent.
//
// States (deliveryFlowState): 0 idle, 1 running, 2 paused, 3 ended. Run,
// pause and end come from command 0x24 (0, 1, 2) or the control socket.
// Pulses are metered only while running and not stopped by a preset.
//
// Quantities: each parameter record sets the gross and net quantities and
// totals (the register owns them, per product); metered pulses add
//   gross = pulses x 10^decimals / kFactor,  net = gross x VCF
// to both quantity and total. A k-factor of 0 meters nothing.
//
// Presets: with a gross target, the slow-down bit 0x10000000 is set once the
// gross quantity has reached target - s1Close (s1Close > 0); at the target
// the slow-down bit gives way to 0x40000000 (reached) and the flow stops.
// The overshoot past the target and the flow rate at that moment go into
// the presets record (0x36). The net preset works the same on the net
// quantity with 0x20000000 and 0x80000000. A new parameter record clears the
// preset bits and the stop.
//
// Valves: with valves fitted (board_sim --valves, or the control command
// "valves on"), the liquid flows only through the flow valves, on the outputs
// the last parameter record names as solenoid 1 and solenoid 2 (before any
// record, the register's own S1 0x10000 and S2 0x20000); a valve is open
// while all of its outputs are on. Solenoid 1 open gives the pulse rate set
// (high flow), solenoid 2 open alone the low rate (a quarter of it unless
// set), and once both close the flow runs on at its last rate for the
// run-down time (200 ms unless set) and then stops. Without valves the pulse
// rate flows whenever the delivery runs.
#pragma once

#include "sim/board/wire_records.h"

#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>

namespace sim {

class FlowModel {
public:
    using Clock = std::chrono::steady_clock;

    explicit FlowModel(const Layout& params);
    // A whole parameter record (QVRDeliveryParams or QVRSondrixParams).
    void take(const Record& params);
    void command(uint8_t command);
    // Meters the pulses of the time passed since the last call.
    void advance(Clock::time_point now = Clock::now());
    void add_pulses(double n);

    void set_pulse_rate(double pulsesPerSecond) { pulseRate_ = pulsesPerSecond; }
    // The valves of the class comment: fitted or not, the low rate (negative:
    // a quarter of the pulse rate) and the run-down time.
    void set_valves(bool fitted);
    void set_low_rate(double pulsesPerSecond) { lowRate_ = pulsesPerSecond; }
    void set_run_down(double seconds) { runDown_ = seconds; }
    void set_vcf(double vcf) { vcf_ = vcf; }
    // unit -1: the unit of the last parameter record.
    void set_temperature(double value, int unit)
    {
        temp_ = value;
        tempUnit_ = unit;
    }
    void set_status(uint32_t bits) { status_ = bits; }
    void set_inputs(uint32_t bits) { inputs_ = bits; }
    bool set_adc(unsigned index, double value);
    // The 4-20 mA reading of an input (0-5; 0 for another index).
    double adc(unsigned index) const { return index < std::size(adc_) ? adc_[index] : 0.0; }
    void set_outputs(uint32_t mask, uint32_t setting);
    void set_valid(bool valid) { valid_ = valid; }
    void set_presets(const Record& presets) { presets_ = presets; }

    // The polled values (QVRDeliveryValues or QVRSondrixValues).
    void fill(Record& values) const;
    const Record& presets() const { return presets_; }
    const Record& params() const { return params_; }
    uint32_t outputs() const { return outputs_; }
    double vcf() const { return vcf_; }
    // The model's state for the control socket, as one JSON object.
    std::string to_json() const;

private:
    bool flowing() const { return state_ == 1 && !presetStop_; }
    // The outputs of the two flow solenoids, and whether a valve is open.
    uint32_t s1() const;
    uint32_t s2() const;
    bool open(uint32_t valve) const;
    // The pulse rate the valves let through now, and the seconds of the
    // interval from the last advance to now in which it flowed.
    double valve_rate(Clock::time_point now) const;
    double open_seconds(Clock::time_point now) const;
    int32_t gross_qty() const;
    int32_t net_qty() const;
    int32_t flow_rate() const;
    uint32_t status() const { return status_ | presetBits_; }
    void check_preset(int32_t qty, const char* target, uint32_t slowBit, uint32_t reachedBit, const char* osQty,
                      const char* osRate);

    Record params_;
    Record presets_;
    bool valid_ = false;
    uint8_t state_ = 0;
    bool presetStop_ = false;
    uint32_t presetBits_ = 0;
    double pulseRate_ = 0;
    bool valves_ = false;
    double lowRate_ = -1;
    double runDown_ = 0.2;
    double closingRate_ = 0;  // the rate at the moment both valves closed
    Clock::time_point closedAt_{};
    double pulseCarry_ = 0;
    double pulses_ = 0;      // metered since the last parameter record
    double grossUnits_ = 0;  // in steps of the decimals, since the last record
    double netUnits_ = 0;
    double vcf_ = 1.0;
    double temp_ = 15.0;
    int tempUnit_ = -1;
    uint32_t status_ = 0;
    uint32_t inputs_ = 0;
    uint32_t outputs_ = 0;
    double adc_[6] = {};
    Clock::time_point last_ = Clock::now();
};

}  // namespace sim
