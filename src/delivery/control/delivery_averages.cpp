// Delivery averages and no-flow timing (see delivery_averages.h).
#include "delivery/control/delivery_averages.h"

#include "delivery/control/delivery_control.h"
#include "delivery/control/delivery_control_internal.h"
#include "delivery/field_devices/densitometer.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

// Folds each new reading into the running averages of IOBoardDataRW and SDXDataRW, and turns an
// unchanging quantity into an end request. UpdateDeliveryAverages weights by the quantity gained
// since lastAvgVolume, which it then moves on. UpdateNoFlowTime compares the quantity with SaveQty
// and leaves its result in timeWithNoFlow; CheckNoFlowEnd reads that time and sets the end bits in
// registerState.
int32_t SaveQty = 0;
int32_t DensitySampleCount = 0;

namespace {

constexpr uint8_t kDensityNotMeasuring = 2;

// The densitometer's count of samples at a trustworthy flow.
void count_density_samples()
{
    if (!DensitometerPresent)
        return;
    FieldStorage flow{}, minimum{};
    if (GetFieldValue(QVRF_FlowRate, &flow, false) != fieldrc::Ok
        || GetFieldValue(QVRF_DensityMinFlowRate, &minimum, false) != fieldrc::Ok)
        return;
    // Without a minimum flow no sample can be judged, so the count is held at 0, which also
    // reports the density as not measuring below.
    if (minimum._Volume == 0)
        DensitySampleCount = 0;
    else if (flow._Volume >= minimum._Volume)
        ++DensitySampleCount;
    else if (flow._Volume > 0)
        --DensitySampleCount;
    // From the -10 of a new delivery, ten good samples reach 0 and still count as not measuring;
    // the eleventh gives 1. A flow of exactly 0 leaves the count alone.
    if (DensitySampleCount <= 0) {
        FieldStorage state{};
        state._Byte = kDensityNotMeasuring;
        (void)UpdateDensityState(&state, true, false);
    }
}

}  // namespace

double WeightedAverage(double average, double sample, int32_t lastQty, int32_t qty)
{
    if (qty == 0)
        return sample;
    // Equals (lastQty * average + (qty - lastQty) * sample) / qty. An average of 10 at quantity
    // 100 with a sample of 20 at 400 gives 100 * (10 - 20) / 400 + 20 = 17.5. An unchanged
    // quantity leaves the average as it was.
    return static_cast<double>(lastQty) * (average - sample) / qty + sample;
}

void UpdateDeliveryAverages(unsigned halfSeconds, int32_t qty)
{
    IOBoardDataRWStructure& io = IOBoardDataRW;
    const int32_t last = io.lastAvgVolume;
    FieldStorage value{};

    // An unreadable field is replaced by the average itself, and weighting an average with itself
    // does not move it.
    const double temperature =
        GetFieldValue(QVRF_Temperature, &value, false) == fieldrc::Ok ? value._fFloat : io.avgTemperature;
    io.avgTemperature = WeightedAverage(io.avgTemperature, temperature, last, qty);

    const double density = io.density;
    count_density_samples();
    // A density of 0 is taken as no reading once there is quantity, and the first real one
    // replaces an average of 0 outright.
    if (qty == 0)
        io.avgDensity = density;
    else if (density != 0)
        io.avgDensity = io.avgDensity == 0 ? density : WeightedAverage(io.avgDensity, density, last, qty);

    const double analog =
        GetFieldValue(QVRF_AnalogPortValueLive, &value, false) == fieldrc::Ok ? value._fFloat : io.avgAnalogPortValue;
    io.avgAnalogPortValue = WeightedAverage(io.avgAnalogPortValue, analog, last, qty);
    if (analog < io.lowAnalogPortValue)
        io.lowAnalogPortValue = analog;
    if (analog > io.highAnalogPortValue)
        io.highAnalogPortValue = analog;

    // The port fields are read through a selector field, so its present value is kept here and put
    // back after the loop.
    FieldStorage selected{};
    const bool haveSelection = GetFieldValue(QVRF_SDXAnalogPortIX, &selected, false) == fieldrc::Ok;
    for (uint8_t port = 0; port < std::size(SDXDataRW.avgAnalogPortValue); ++port) {
        FieldStorage ix{};
        ix._Byte = port;
        if (SetFieldValue(QVRF_SDXAnalogPortIX, &ix, false, false) == fieldrc::Ok
            && GetFieldValue(QVRF_SDXAnalogPortValueLive, &value, false) == fieldrc::Ok)
            SDXDataRW.avgAnalogPortValue[port] =
                WeightedAverage(SDXDataRW.avgAnalogPortValue[port], value._fFloat, last, qty);
    }
    if (haveSelection)
        (void)SetFieldValue(QVRF_SDXAnalogPortIX, &selected, false, false);

    io.lastAvgVolume = qty;
    if (WasteOilEnabled != kYes) {
        io.avgCount += halfSeconds;
        const double rate = GetFieldValue(QVRF_CompFlowRate, &value, false) == fieldrc::Ok
            ? static_cast<double>(value._Volume)
            : std::round(io.avgFlowRate);
        // avgCount already includes this step: an average of 100 over 8 counts and a rate of 200
        // for 2 more give 100 + 100 * 2 / 10 = 120.
        if (io.avgCount != 0)
            io.avgFlowRate += (rate - io.avgFlowRate) * halfSeconds / io.avgCount;
    }
}

void UpdateNoFlowTime(int32_t qty, unsigned now)
{
    IOBoardDataRWStructure& io = IOBoardDataRW;
    // Held at 0, the time can never reach a no-flow limit, so CheckNoFlowEnd does not end a
    // delivery of this service.
    if (WasteOilEnabled == kYes) {
        io.timeWithNoFlow = 0;
        return;
    }
    // The first unchanged pass only stamps the start, so it yields 0 seconds; 250 ticks later the
    // result is 250 * 10 / 1000 = 2.
    if (qty == SaveQty) {
        if (io.startNoFlowTimer) {
            io.startNoFlowTime = now;
            io.startNoFlowTimer = 0;
        }
        // Seconds, held at the largest the word keeps: a delivery left for
        // hours must not wrap round to a time that never ends it.
        const uint64_t seconds = static_cast<uint64_t>(now - io.startNoFlowTime) * 10 / 1000;
        io.timeWithNoFlow = static_cast<int16_t>(std::min<uint64_t>(seconds, INT16_MAX));
    } else {
        io.startNoFlowTimer = 1;
        io.timeWithNoFlow = 0;
        SaveQty = qty;
    }
}

void CheckNoFlowEnd(int32_t qty)
{
    IOBoardDataRWStructure& io = IOBoardDataRW;
    // Once armed, only the time is looked at; the quantity test below belongs to the phase before.
    if (io.noFlowTimerActive) {
        // A no-flow time set to 0 (no automatic end) while the end is armed
        // ends nothing.
        if ((io.registerState & REG_CALIBRATION_MODE) == 0 && SystemDataRW.noFlowTimer > 0
            && io.timeWithNoFlow >= SystemDataRW.noFlowTimer)
            io.registerState |= REG_NO_FLOW_END | REG_END_REQUEST;
        return;
    }
    if (qty < io.noFlowStartQty)
        return;
    if (io.registerState & REG_HOSE_STUFFING)
        message_log_add_meter("Flow has begun and quantity exceeds hose-stuffing threshold.");
    io.registerState &= ~REG_HOSE_STUFFING;
    // If this does not arm the timer, later passes come here again; the message above is not
    // repeated, since its bit is cleared by then.
    if (io.multipleSiteDelivery == kNo && SystemDataRW.noFlowTimer > 0) {
        io.timeWithNoFlow = 0;
        io.noFlowTimerActive = 1;
    }
}
