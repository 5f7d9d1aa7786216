// The supervision of an active delivery, one step of each register-state pass:
// tank deduction, pulser reversals, temperature faults, the flow-rate
// time-outs, the smart pump's creep test, the valve test, the averages and
// the no-flow time, the LPG relief, the end of flow with the shift totals,
// the pause and end requests, and once the end prompts are done the end
// bookkeeping, which also ends a strapping-table learning run. Runs on the
// main thread with DBmutex held.
//
// The flow-rate time-outs pause; every fault cause ends. A request set during
// a pass (by a rule above, a host thread or a screen) is carried out in the
// same pass or the next.
#include "delivery/control/delivery_averages.h"
#include "delivery/control/delivery_control.h"
#include "delivery/control/delivery_control_internal.h"
#include "delivery/control/presets_and_timers.h"
#include "delivery/control/register_state_internal.h"
#include "delivery/field_devices/differential_pressure.h"
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/tank_inventory.h"
#include "delivery/logs_exports/transaction_log_writer.h"
#include "delivery/logs_exports/transaction_record.h"
#include "delivery/tickets/stored_tickets.h"
#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_network_profile_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/util/volume_and_date_texts.h"
#include "link/protocol/board_link_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint8_t kRecirculationNo = 1;
constexpr uint8_t kLastTank = 11;
constexpr uint8_t kInputManual = 1;
constexpr uint8_t kInputLevelSensor = 2;
constexpr uint8_t kTankDecimals = 3;
constexpr double kReversalShare = 0.001;
constexpr double kMinReversalUnits = 5.0;
constexpr int16_t kNoFlowSeconds = 1;
constexpr int16_t kNoFlowSecondsMassMeter = 2;
constexpr int32_t kMaxShiftDeliveries = 0x7FFFFFFD;
constexpr int32_t kMaxQty = 999999999;
constexpr uint8_t kEndCommand = 2;
constexpr uint8_t kRecoveryLog = 2;
constexpr uint8_t kDeliveryLog = 0;
constexpr uint32_t kUIStateDeliveryBits = 0x60000000u;
constexpr uint8_t kPromptCount = 6;
constexpr uint8_t kEndPromptCount = 4;
constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;

bool calibration_mode() { return (IOBoardDataRW.registerState & REG_CALIBRATION_MODE) != 0; }

// The delivery tank's inventory follows the meter's total, and a learning run
// takes the level sensor's points.
void deduct_from_tank()
{
    const uint8_t tankIX = SystemDataRW.deliveryTank;
    if (SystemDataRW.recirculation != kRecirculationNo || tankIX > kLastTank)
        return;
    TankDefinitionStructure& tank = SystemDataRW.Tank[tankIX];
    if (UpdateStrapTable && calibration_mode() && !SystemDataRW.manualInventory
        && tank.inputMethod == kInputLevelSensor) {
        FieldStorage saved{}, ix{};
        ix._Byte = tankIX;
        double mA = 0;
        if (GetFieldValue(QVRF_TankIndex, &saved, false) == fieldrc::Ok
            && SetFieldValue(QVRF_TankIndex, &ix, false, false) == fieldrc::Ok) {
            if (TankSensorCurrent(mA) && WasteOilEnabled == kNo)
                UpdateGaulixStrapTable(tankIX, mA);
            (void)SetFieldValue(QVRF_TankIndex, &saved, false, false);
        }
    } else if (!UpdateStrapTable && !calibration_mode()) {
        const int32_t q = QVP02VolumeToVolume(IOBoardDataWM.decimals, CalibrationDataRO.grossTotal, kTankDecimals,
                                              SystemDataWM.residual);
        if (SystemDataRW.manualInventory && (tank.inputMethod == kInputManual || tank.inputMethod == kInputLevelSensor)
            && tank.inventory > 0)
            tank.inventory -= std::min(q - SystemDataRW.lastInventoryQty, tank.inventory);
        SystemDataRW.lastInventoryQty = q;
    }
}

// Too many pulser reversals, or the board's pulser fault, end the delivery:
// the reversals allowed are the pulses of 0.1 % of the delivered volume, never
// fewer than those of 5 units of the last decimal.
void check_pulser()
{
    double p = std::abs(CalibrationDataRO.grossQty) * kReversalShare;
    p = std::max(p, kMinReversalUnits);
    p /= GetVolumeDivisor(IOBoardDataWM.decimals);
    const auto limit = static_cast<int32_t>(p * CalibrationDataWM.kFactor);
    if ((IOBoardDataRW.status & IOB_PULSER_FAULT) || IOBoardDataRW.pulserReversals > limit)
        IOBoardDataRW.registerState |= REG_PULSER_REVERSAL_SHUTDOWN | REG_END_REQUEST;
}

// A flow below the minimum or above the maximum for its time pauses the
// delivery.
void check_flow_rate(int32_t flow, unsigned now)
{
    IOBoardDataRWStructure& io = IOBoardDataRW;
    const IOBoardDataWMStructure& wm = IOBoardDataWM;
    auto seconds_since = [now](uint32_t start) { return static_cast<int32_t>((now - start) * 10 / 1000); };
    if (wm.Qmin > 0) {
        if (flow == 0 || flow >= wm.Qmin || (io.registerState & REG_LOW_FLOW)) {
            io.lowFlowTimerActive = 0;
        } else {
            if (!io.lowFlowTimerActive) {
                io.startLowFlowTime = now;
                io.lowFlowTimerActive = 1;
            }
            if (seconds_since(io.startLowFlowTime) >= wm.lowFlowTimer)
                io.registerState |= REG_LOW_FLOW_TIMEOUT | REG_PAUSE_REQUEST;
        }
    }
    if (wm.Qmax > 0) {
        if (flow > wm.Qmax) {
            if (!io.highFlowTimerActive) {
                io.startHighFlowTime = now;
                io.highFlowTimerActive = 1;
            }
            if (seconds_since(io.startHighFlowTime) >= wm.highFlowTimer)
                io.registerState |= REG_HIGH_FLOW_TIMEOUT | REG_PAUSE_REQUEST;
        } else {
            io.highFlowTimerActive = 0;
        }
    }
}

// A shift total plus the delivery, unless it would pass the largest quantity;
// the delivered quantity is kept as the last one.
void add_to_shift(int32_t shift, int32_t qty, int32_t& last, uint8_t (*update)(const void*, bool, bool))
{
    last = qty;
    if (last <= kMaxQty - 1 && shift < kMaxQty - last) {
        FieldStorage total{};
        total._Volume = shift + last;
        (void)update(&total, true, false);
    }
}

// The flow has stopped after the end: the shift totals, the shift's delivery
// count and the finish time are recorded (not in calibration mode, where the
// end prompts count as done at once).
void record_end_of_flow(bool compensated)
{
    if (calibration_mode()) {
        IOBoardDataRW.featureState |= FEAT_END_PROMPTS_DONE;
    } else {
        FieldStorage deliveries{};
        if (GetFieldValue(QVRF_ShiftDeliveries, &deliveries, false) == fieldrc::Ok
            && deliveries._sLong <= kMaxShiftDeliveries) {
            deliveries._sLong += 1;
            (void)UpdateDelsThisShift(&deliveries, true, false);
        }
        CalibrationDataROStructure& ro = CalibrationDataRO;
        add_to_shift(ro.grossShift, ro.grossQty, ro.lastGrossQty, UpdateGrossShift);
        ro.lastDeliveryQty = ro.lastGrossQty;
        add_to_shift(ro.netShift, ro.netQty, ro.lastNetQty, UpdateNetShift);
        if (compensated)
            ro.lastDeliveryQty = ro.lastNetQty;
        (void)GetDateTime(ro.deliveryFinish);
        IOBoardDataRW.registerState |= REG_DELIVERY_FINISHED;
    }
    ToggleS1Solenoid = 0;
}

void execute_pause_request()
{
    uint32_t& state = IOBoardDataRW.registerState;
    if ((state & REG_PAUSE_REQUEST) == 0)
        return;
    if ((state & REG_PAUSED) == 0)
        message_log_add_meter("Delivery is pausing.");
    (void)IOPauseDelivery();
    if (state & REG_LOW_FLOW_TIMEOUT)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Delivery paused due to low flow rate.");
    if (state & REG_HIGH_FLOW_TIMEOUT)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Delivery paused due to high flow rate.");
    state &= ~REG_PAUSE_REQUEST;
}

void execute_end_request()
{
    uint32_t& state = IOBoardDataRW.registerState;
    if ((state & REG_END_REQUEST) == 0 || (state & REG_DELIVERY_ENDING) != 0)
        return;
    (void)IOEndDelivery();
    message_log_add_meter("Delivery is ending.");
    const uint32_t features = IOBoardDataRW.featureState;
    if (state & REG_PULSER_REVERSAL_SHUTDOWN)
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "Pulser Reversal Shutdown! reversals = %ld",
                                     static_cast<long>(IOBoardDataRW.pulserReversals));
    if (state & REG_TEMPERATURE_SHUTDOWN)
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "Temperature Error Shutdown!");
    if (features & FEAT_DP_OVERRANGE) {
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "dP Overrange Shutdown!");
        dp_log_add_printf("dP Overrange Shutdown!");
    }
    if (features & FEAT_DP_TRANSDUCER_ERROR) {
        message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                     "dP Transducer Hardware Error Shutdown!, Exception %d, Status %02x",
                                     LiveTransducerException, LiveTransducerStatus);
        dp_log_add_printf("dP Transducer Hardware Error Shutdown!, Exception %d, Status %02x", LiveTransducerException,
                          LiveTransducerStatus);
    }
    if (features & FEAT_DENSITY_ERROR)
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "Density range error Shutdown!");
    if (features & FEAT_MASS_METER_ERROR)
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "Mass Meter error Shutdown!");
    state = (state | REG_DELIVERY_ENDING) & ~REG_END_REQUEST;
}

// The delivery prompts (six at the start, four at the end) emptied for the
// next delivery; whether the last write succeeded.
bool clear_prompts()
{
    uint8_t rc = fieldrc::Ok;
    auto clear = [&](uint8_t count, uint16_t field) {
        for (uint8_t i = 0; i < count; ++i) {
            FieldStorage ix{}, empty{};
            ix._Byte = i;
            rc = SetFieldValue(QVRF_DeliveryPromptIX, &ix, true, false);
            if (rc == fieldrc::Ok)
                rc = SetFieldValue(field, &empty, true, false);
        }
    };
    clear(kPromptCount, QVRF_DeliveryPrompt);
    clear(kEndPromptCount, QVRF_EndDeliveryPrompt);
    return rc == fieldrc::Ok;
}

// The end-of-delivery bookkeeping, once the end prompts are done: outside
// calibration mode the ticket, the logs and the records of the delivery; in
// every mode the presets cleared, the board's end command and the record
// image saved to the RAM disk and to flash.
void end_bookkeeping(uint8_t ioNode)
{
    if (!calibration_mode()) {
        const bool recovery = WasteOilEnabled == kYes;
        if (recovery)
            CalculateWasteOilTotal();
        (void)PrintDeliveryTicket();
        WriteTransactionLog(recovery ? kRecoveryLog : kDeliveryLog);
        (void)CreateTransLogRecord();
        WritedPLog(false);
        WriteSmartPumpLog();
        WriteWaterLog();
        FieldStorage empty{};
        (void)SetFieldValue(QVRF_CustomerID, &empty, true, false);
        if (CheckProfileSetupField(QVRF_UseAdditive)) {
            FieldStorage no{};
            no._List = kNo;
            (void)SetFieldValue(QVRF_UseAdditive, &no, true, false);
        }
        SystemDataRW.uiState &= ~kUIStateDeliveryBits;
        if (!recovery)
            UpdateGaulixMaxCapacity(SystemDataRW.deliveryTank);
        IOBoardDataRW.multipleSiteDelivery = kNo;
        SystemDataRW.recirculation = kRecirculationNo;
        IOBoardDataRW.smartPumpState = SMART_PUMP_IDLE;
    }
    // With the pump still running the delivery stays open until the
    // pump-stop timer closes it.
    const bool pumpStopped = PumpControlEnabled == kNo || RunPumpOn == kNo;
    IOBoardDataRW.registerState &= ~(pumpStopped ? REG_END_MASK : REG_END_MASK_KEEP_ACTIVE);
    message_log_add_meter("Delivery has ended.");
    // A strapping-table learning run ends with its delivery, however it was
    // ended (the run's end key, the host, a fault): left armed, the flag
    // would let the next calibration delivery rewrite the table.
    UpdateStrapTable = false;
    IOBoardDataRW.featureState &= ~FEAT_HOST_TIMEOUT;
    (void)ClearPresetValues(true, false, true);
    (void)QVP02IOIssueCommand(QVP02IOmh, ioNode, kEndCommand);
    IOBoardDataRW.status &= ~(IOB_PRESET_STAGE | IOB_PRESET_ACKS);
    (void)UpdateCalibrationDataRO();
    message_log_add_meter("Writing calibration data to ramdisk.");
    WriteCalibrationData(kRamDisk);
    message_log_add_meter("Writing calibration data to backup in flash.");
    WriteCalibrationData(kFlash);
    const bool promptsCleared = clear_prompts();
    IOBoardDataRW.featureState &= ~(FEAT_END_PROMPTS_PENDING | FEAT_END_PROMPTS_DONE);
    if (promptsCleared)
        (void)UpdateSystemDataRW();
}

}  // namespace

void SuperviseDelivery(uint8_t ioNode, unsigned halfSeconds, unsigned now)
{
    IOBoardDataRWStructure& io = IOBoardDataRW;
    deduct_from_tank();
    FieldStorage value{};
    const bool compensated = CompensatedDelivery();
    const int32_t qty = DeliveryQty();

    check_pulser();
    // The flow rate, as the board reports it; one that cannot be read counts
    // as too high.
    const int32_t flow =
        GetFieldValue(QVRF_FlowRate, &value, false) == fieldrc::Ok ? std::abs(value._Volume) : IOBoardDataWM.Qmax + 1;
    if (!calibration_mode()) {
        if (compensated && (io.status & IOB_TEMPERATURE_FAULTS) && (io.registerState & REG_DELIVERY_ENDING) == 0)
            io.registerState |= REG_TEMPERATURE_SHUTDOWN | REG_END_REQUEST;
        check_flow_rate(flow, now);
    }
    PerformCreepTest(flow, now);
    CheckDigitalValveTest(now);
    if (halfSeconds > 0 && (FlowRate != 0 || WasteOilEnabled == kYes))
        UpdateDeliveryAverages(halfSeconds, qty);
    UpdateNoFlowTime(qty, now);
    CountLPGReliefFlow(halfSeconds);

    const int16_t stopSeconds = MassMeterConnected ? kNoFlowSecondsMassMeter : kNoFlowSeconds;
    if ((io.registerState & (REG_DELIVERY_ENDING | REG_DELIVERY_FINISHED)) == REG_DELIVERY_ENDING
        && (io.timeWithNoFlow >= stopSeconds || WasteOilEnabled == kYes))
        record_end_of_flow(compensated);

    if ((io.featureState & (FEAT_END_PROMPTS_DONE | FEAT_END_PROMPTS_PENDING)) == FEAT_END_PROMPTS_DONE) {
        end_bookkeeping(ioNode);
    } else {
        UpdatePresetState();
        execute_pause_request();
        execute_end_request();
        CheckNoFlowEnd(qty);
    }
    if ((io.registerState & REG_STATUS_UNREAD) == 0)
        io.registerState &= ~REG_NEW_DELIVERY;
}
