// Preset supervision: the gross, net, mass, staged and price presets of the
// running delivery. Before the preset the delivery slows down to low flow at
// the slow-down point (s1Close before the target); when the board reports the
// preset reached the delivery ends, or with presets of type "Multiple" pauses
// with the preset armed again, and the board's overshoot figures are kept for
// the ticket.
#include "delivery/control/presets_and_timers.h"

#include "delivery/control/delivery_control.h"
#include "delivery/control/delivery_control_internal.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"

#include <cstdlib>

namespace {

constexpr uint8_t kPresetTypeMultiple = 1;
constexpr unsigned kPresetStageShift = 26;
constexpr uint32_t kStageRunning = 1;
constexpr uint32_t kStageStop = 2;

// What tells the gross preset from the net one.
struct QuantityPreset {
    uint32_t activeBit;
    uint32_t reachedBit;
    uint32_t slowDownAck;  // the board's slow-down point bit
    uint32_t reachedAck;   // the board's preset-reached bit
    int32_t IOBoardDataRWStructure::*target;
    int32_t IOBoardDataRWStructure::*remaining;
    int32_t CalibrationDataROStructure::*qty;
    uint16_t field;
};

constexpr QuantityPreset kGross{REG_GROSS_PRESET_ACTIVE,
                                REG_GROSS_PRESET_REACHED,
                                IOB_GROSS_SLOW_DOWN,
                                IOB_GROSS_PRESET_REACHED,
                                &IOBoardDataRWStructure::grossPresetTarget,
                                &IOBoardDataRWStructure::grossPresetRemaining,
                                &CalibrationDataROStructure::grossQty,
                                QVRF_GrossPreset};
constexpr QuantityPreset kNet{REG_NET_PRESET_ACTIVE,
                              REG_NET_PRESET_REACHED,
                              IOB_NET_SLOW_DOWN,
                              IOB_NET_PRESET_REACHED,
                              &IOBoardDataRWStructure::netPresetTarget,
                              &IOBoardDataRWStructure::netPresetRemaining,
                              &CalibrationDataROStructure::netQty,
                              QVRF_NetPreset};

// The slow-down point of a target: s1Close before it, 0 for a target not
// larger than s1Close.
int32_t slow_down_point(int32_t target, int32_t s1Close) { return target > s1Close ? target - s1Close : 0; }

// Writes a preset field with the value it holds: the field layer sends it to
// the board again, which clears the board's preset bits, and the preset
// stays armed.
void rearm(uint16_t field)
{
    FieldStorage value{};
    if (GetFieldValue(field, &value, false) == fieldrc::Ok)
        (void)SetFieldValue(field, &value, true, false);
}

// One quantity preset; true when the board reports it reached.
bool supervise(const QuantityPreset& p)
{
    uint32_t& state = IOBoardDataRW.registerState;
    if ((state & p.activeBit) == 0 || (state & REG_NEW_DELIVERY) != 0)
        return false;
    const int32_t target = IOBoardDataRW.*p.target;
    const int32_t qty = CalibrationDataRO.*p.qty;
    IOBoardDataRW.*p.remaining = target - qty;
    const int32_t s1Close = CalibrationDataWM.s1Close;
    if (s1Close > 0 && (state & REG_SLOW_DOWN) == 0 && qty >= slow_down_point(target, s1Close)) {
        const uint32_t status = IOBoardDataRW.status;
        if ((state & REG_PAUSED) == 0 && (status & p.slowDownAck) && (status & p.reachedAck) == 0)
            (void)IOLowFlowDelivery();
        state |= REG_SLOW_DOWN;
    }
    // The board reports the preset reached until the end bookkeeping clears
    // its bits; the register takes the reach once.
    const uint32_t status = IOBoardDataRW.status;
    if ((status & p.reachedAck) == 0 || (status & p.slowDownAck) != 0 || (state & p.reachedBit) != 0)
        return false;
    if (SystemDataRW.presetType == kPresetTypeMultiple) {
        state |= REG_PAUSE_REQUEST | REG_PRESET_REACHED | p.reachedBit;
        rearm(p.field);
    } else {
        state |= REG_END_REQUEST | REG_PRESET_REACHED | p.reachedBit;
    }
    return true;
}

// The board's overshoot figures of the presets reached in this call.
void take_overshoot(bool gross, bool net)
{
    FieldStorage node{};
    QVRDeliveryPresets presets{};
    if (GetFieldValue(QVRF_IOBoardNode, &node, false) != fieldrc::Ok
        || QVP02IOMustGetDeliveryPresets(QVP02IOmh, node._Byte, &presets) != 0)
        return;
    if (gross) {
        IOBoardDataRW.registerState |= REG_GROSS_PRESET_REACHED;
        CalibrationDataRO.grossOSQty = presets.grossOSQty >= 0 ? presets.grossOSQty : 0;
        CalibrationDataRO.grossOSFlowRate = std::abs(presets.grossOSFlowRate);
    }
    if (net) {
        IOBoardDataRW.registerState |= REG_NET_PRESET_REACHED;
        CalibrationDataRO.netOSQty = presets.netOSQty >= 0 ? presets.netOSQty : 0;
        CalibrationDataRO.netOSFlowRate = std::abs(presets.netOSFlowRate);
    }
}

// The board's staged preset (hPPreset): stage 2 ends the delivery, stage 1
// slows it down s1Close before it.
void supervise_staged_preset()
{
    uint32_t& state = IOBoardDataRW.registerState;
    const uint32_t stage = (IOBoardDataRW.status & IOB_PRESET_STAGE) >> kPresetStageShift;
    if (stage == kStageStop) {
        state |= REG_END_REQUEST;
        return;
    }
    const int32_t s1Close = CalibrationDataWM.s1Close;
    if (stage != kStageRunning || s1Close <= 0 || (state & REG_SLOW_DOWN) != 0)
        return;
    if (DeliveryQty() >= slow_down_point(IOBoardDataRW.hPPreset, s1Close)) {
        if ((state & REG_PAUSED) == 0)
            (void)IOLowFlowDelivery();
        state |= REG_SLOW_DOWN;
    }
}

}  // namespace

void UpdatePresetState()
{
    const bool grossReached = supervise(kGross);
    const bool netReached = supervise(kNet);
    if (IOBoardDataRW.featureState & FEAT_MASS_PRESET_ACTIVE) {
        FieldStorage mass{};
        if (GetFieldValue(QVRF_Mass, &mass, false) == fieldrc::Ok)
            IOBoardDataRW.massPresetRemaining = IOBoardDataRW.massPresetTarget - mass._Volume;
        if (grossReached || netReached) {
            if (SystemDataRW.presetType == kPresetTypeMultiple)
                rearm(QVRF_MassPreset);
            IOBoardDataRW.featureState |= FEAT_MASS_PRESET_REACHED;
        }
    }
    if (grossReached || netReached)
        take_overshoot(grossReached, netReached);
    supervise_staged_preset();

    if (CalibrationDataRW.pricePreset != 0.0) {
        FieldStorage total{};
        if (GetFieldValue(QVRF_TotalPrice, &total, false) == fieldrc::Ok) {
            CalibrationDataRW.pricePresetRemaining = CalibrationDataRW.pricePreset - total._fFloat;
            (void)UpdateCalibrationDataRW();
        }
    }
}
