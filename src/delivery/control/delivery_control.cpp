// Delivery control: the start and resume of deliveries, the start permission,
// the preparation of a new delivery and the no-flow start quantity. The flow
// operations (pause, end, the valves) are in delivery_valves.cpp, the
// start-up recovery in register_setup.cpp.
#include "delivery/control/delivery_control.h"

#include "delivery/control/delivery_control_internal.h"
#include "delivery/control/digital_io_rules.h"
#include "delivery/control/presets_and_timers.h"
#include "delivery/control/register_state.h"
#include "delivery/field_devices/analog_inputs.h"
#include "delivery/field_devices/densitometer.h"
#include "delivery/field_devices/differential_pressure.h"
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/tank_inventory.h"
#include "delivery/logs_exports/ticket_qr_codes.h"
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"
#include "fields/access/delivery_arithmetic.h"
#include "fields/access/delivery_parameter_download.h"
#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_network_profile_accessors.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_flow_pump_valve_accessors.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "foundation/system/software_integrity.h"
#include "foundation/util/volume_and_date_texts.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_polling.h"

#include <iterator>
#include <mutex>

// Carries a delivery from the request to the run command. IOStartDelivery refreshes the service
// flags, then resumes a delivery that is active or starts a new one: permission, no-flow quantity,
// cleared quantities, calibration data, and only then the bits that mark it active. A new start
// reports a stage, from which IOStartDelivery decides what to stamp and save after a failure. The
// shared records are changed under DBmutex, which must let one thread lock it more than once,
// because the functions here call each other with it held.
uint8_t Remotecalibration = 0;
uint8_t PumpControlEnabled = kNo;
uint8_t WasteOilEnabled = kNo;
uint8_t WasteOilTankIX = 0;
bool ToggleSolenoidEnabled = false;
// Gallons, Litres, Cubic M, LBS, KGS, Barrels, Other, Imperial Gallons,
// Decalitres.
const int8_t NoFlowMinQty[9] = {1, 4, 1, 8, 4, 1, 1, 1, 1};

namespace {

constexpr uint8_t kDamagedRecord = 50;
constexpr uint8_t kNotOnLine = 82;
constexpr uint8_t kMassMeterFault = 86;
constexpr uint8_t kPrinterUnknown = 96;
constexpr uint8_t kTicketPending = 99;
constexpr uint8_t kPrinterFault = 100;
constexpr uint8_t kTemperatureFault = 68;
constexpr uint8_t kNoGrossPreset = 115;
constexpr uint8_t kNoPreset = 116;
constexpr uint8_t kDpOverrange = 48;
constexpr uint8_t kPresetTypeMultiple = 1;
constexpr uint8_t kMaxNode = 250;
constexpr uint32_t kUIBoardUpgradeNeeded = 0x10000000u;
constexpr char kBoardVersion[] = "v1.19.00";
constexpr int32_t kLastSaleNumber = 999999;
constexpr uint8_t kTankDecimals = 3;
constexpr uint32_t kAnalogPausedByPort = 0x2;
constexpr uint32_t kAnalogResumed = 0x10;
constexpr uint32_t kAnalogStandby = 0x40;

// The sensor boards' firmware check of the start permission (step 4): 0, or
// 82 when a board's node is out of range or its version cannot be read.
uint8_t CheckSensorBoards(uint8_t numSDXBoards)
{
    FieldStorage uiState{};
    // The whole word is read, gains its bit in the loop and is written back once at the end.
    uint8_t rc = GetFieldValue(QVRF_UIState, &uiState, false);
    if (rc != fieldrc::Ok)
        return rc;
    bool stopped = false;
    for (uint8_t i = 0; i < numSDXBoards && i < std::size(SystemDataWM.sdxNode); ++i) {
        const uint8_t node = SystemDataWM.sdxNode[i];
        // The node also indexes QVP02IOStatus below, so the range test has to come first.
        if (node < 1 || node > kMaxNode) {
            stopped = true;
            break;
        }
        // A board already online is passed over without asking for its version again.
        if (QVP02IOOnline(node))
            continue;
        QVP02IOStatus[node] |= QVP02IO_NODE_ONLINE;
        char version[QVP02_MAX_VALUE] = {};
        if (QVP02IOMustGetField(QVP02IOmh, node, QVRF_KD7000Revision, version) != 0) {
            stopped = true;
            break;
        }
        // Ends the text inside the buffer, so that the comparison cannot read past it.
        version[sizeof version - 1] = '\0';
        // Only an exact match passes, so a newer version is marked for upgrade too. The mark alone
        // does not refuse the start.
        if (std::string_view(version) != kBoardVersion) {
            uiState._uLong |= kUIBoardUpgradeNeeded;
            QVP02IOStatus[node] |= QVP02IO_NODE_UPGRADE;
        }
    }
    // Written even when the loop stopped early, so that upgrade marks found before the bad board
    // are kept. The 82 then takes precedence over the result of this write.
    rc = SetFieldValue(QVRF_UIState, &uiState, true, false);
    if (stopped)
        return kNotOnLine;
    return rc;
}

void log_flow_warnings_cleared()
{
    // The messages must come before the bits are cleared, since the bits decide which are logged.
    if (IOBoardDataRW.registerState & REG_LOW_FLOW_TIMEOUT)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Low flow rate warning is being cleared.");
    if (IOBoardDataRW.registerState & REG_HIGH_FLOW_TIMEOUT)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__, "High flow rate warning is being cleared.");
    IOBoardDataRW.registerState &= ~(REG_LOW_FLOW_TIMEOUT | REG_HIGH_FLOW_TIMEOUT);
}

// A pump or valve delay field (seconds) as half-second steps, when readable.
void load_timer(uint8_t& timer, uint16_t field)
{
    // A delay of 5 seconds becomes 11 steps and 0 becomes 1. The byte has room for delays up to
    // 127 seconds, which is 255 steps. An unreadable field leaves the timer as it was.
    FieldStorage delay{};
    if (GetFieldValue(field, &delay, false) == fieldrc::Ok)
        timer = static_cast<uint8_t>(delay._Byte * 2 + 1);
}

// A paused analog port of the water-sensor service resumes with the delivery.
void resume_analog_ports()
{
    // Swaps one bit for another and keeps the rest: 0x42 becomes 0x50. A port that is not paused
    // is left alone.
    auto resume = [](uint32_t& status) {
        if (status & kAnalogPausedByPort)
            status = (status & ~kAnalogPausedByPort) | kAnalogResumed;
    };
    if (IOBoardDataWM.AnalogPort.serviceIX == WaterSensorService)
        resume(IOBoardDataRW.analogPortStatus);
    for (unsigned port = 0; port < std::size(SDXDataRW.analogPortStatus); ++port)
        if (SDXDataWM.AnalogPort[port].serviceIX == WaterSensorService)
            resume(SDXDataRW.analogPortStatus[port]);
}

// A delivery that is active already goes on (steps 2.1-2.7); true when the
// run command is to be sent. rc is the opening of the valves when the resume
// opens them itself: a resume whose valves could not be opened leaves the
// delivery paused, and says so, rather than reporting a delivery that flows.
bool resume_delivery(uint8_t& rc)
{
    uint32_t& state = IOBoardDataRW.registerState;
    // With the multiple preset type a reached preset does not hold the delivery back for good: its
    // marks are dropped here. For other types they stay set.
    if ((state & REG_PRESET_REACHED) && SystemDataRW.presetType == kPresetTypeMultiple) {
        state &= ~(REG_SLOW_DOWN | REG_PRESET_REACHED | REG_GROSS_PRESET_REACHED | REG_NET_PRESET_REACHED);
        IOBoardDataRW.featureState &= ~FEAT_MASS_PRESET_REACHED;
    }
    log_flow_warnings_cleared();
    IOBoardDataRW.featureState &= ~(FEAT_HOST_TIMEOUT | FEAT_END_PROMPTS_PENDING | FEAT_END_PROMPTS_DONE);

    bool sendRun = false;
    // With pump control on, neither the valves nor the run command are handled here; the timers
    // loaded at the end take their place. A smart pump shutdown also blocks both, unless
    // RegisterCommand is set.
    if ((RegisterCommand || IOBoardDataRW.smartPumpState != SMART_PUMP_SHUTDOWN) && PumpControlEnabled == kNo) {
        rc = IOHighFlowDelivery();
        sendRun = true;
    }
    resume_analog_ports();
    ToggleSolenoidEnabled = ServiceActivated(LPGPressureReliefService) == kYes;
    // RegisterCommand turns a shutdown into an override, which is logged, and a resume state into
    // the active one. Without it the smart pump state is not touched and hose stuffing is cleared
    // instead.
    if (RegisterCommand) {
        if (IOBoardDataRW.smartPumpState == SMART_PUMP_SHUTDOWN) {
            IOBoardDataRW.smartPumpState = SMART_PUMP_OVERRIDE;
            message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Smart Pump shutdown override.");
            smart_log_add_printf("Smart Pump Creep shutdown override.");
        } else if (IOBoardDataRW.smartPumpState == SMART_PUMP_RESUME) {
            IOBoardDataRW.smartPumpState = SMART_PUMP_ACTIVE;
        }
    } else {
        (void)ClearHoseStuffing();
    }
    // Clearing the stop timer drops a pump stop that is still counting down.
    if (PumpControlEnabled == kYes) {
        load_timer(ValveDelayTimer, QVRF_ValveResumeDelay);
        load_timer(PumpStartTimer, QVRF_PumpResumeDelay);
        PumpStopTimer = 0;
    }
    return sendRun;
}

// The delivery averages of a new delivery (step 3.8).
void reset_averages()
{
    IOBoardDataRW.timeWithNoFlow = 0;
    // Makes the first pass with an unchanged quantity in UpdateNoFlowTime stamp a fresh start
    // time.
    IOBoardDataRW.startNoFlowTimer = 1;
    IOBoardDataRW.avgCount = 0;
    IOBoardDataRW.avgFlowRate = 0;
    // With a last quantity of 0 the old average has no weight, so the first sample at a quantity
    // above 0 becomes the average.
    IOBoardDataRW.lastAvgVolume = 0;
    IOBoardDataRW.avgDensity = 0;
    IOBoardDataRW.avgAnalogPortValue = 0;
    IOBoardDataRW.analogPortStatus = 0;
    IOBoardDataRW.highAnalogPortValue = 0;
    IOBoardDataRW.startResetPulseTime = 0;
    FieldStorage value{};
    // The low mark starts at the live reading, because from 0 no positive reading could lower it;
    // the high mark can start at 0 and climb. An unreadable input keeps its old low mark.
    if (GetFieldValue(QVRF_AnalogPortValueLive, &value, false) == fieldrc::Ok)
        IOBoardDataRW.lowAnalogPortValue = value._fFloat;
    const bool standby = SystemDataWM.useStandbyMode == kYes;
    if (standby && IOBoardDataWM.AnalogPort.serviceIX == WaterSensorService)
        IOBoardDataRW.analogPortStatus |= kAnalogStandby;

    // Each port is read through the selector field, so the selection found here is restored after
    // the loop.
    FieldStorage selected{};
    const bool haveSelection = GetFieldValue(QVRF_SDXAnalogPortIX, &selected, false) == fieldrc::Ok;
    for (uint8_t port = 0; port < std::size(SDXDataRW.analogPortStatus); ++port) {
        SDXDataRW.analogPortStatus[port] = 0;
        SDXDataRW.avgAnalogPortValue[port] = 0;
        SDXDataRW.highAnalogPortValue[port] = 0;
        // Must follow the clearing of the status word above, which would otherwise wipe the
        // standby bit.
        if (standby && SDXDataWM.AnalogPort[port].serviceIX == WaterSensorService)
            SDXDataRW.analogPortStatus[port] |= kAnalogStandby;
        FieldStorage ix{};
        ix._Byte = port;
        if (SetFieldValue(QVRF_SDXAnalogPortIX, &ix, false, false) == fieldrc::Ok
            && GetFieldValue(QVRF_SDXAnalogPortValueLive, &value, false) == fieldrc::Ok)
            SDXDataRW.lowAnalogPortValue[port] = value._fFloat;
    }
    if (haveSelection)
        (void)SetFieldValue(QVRF_SDXAnalogPortIX, &selected, false, false);

    IOBoardDataRW.lowFlowTimerActive = 0;
    IOBoardDataRW.highFlowTimerActive = 0;
    IOBoardDataRW.avgTemperature = GetFieldValue(QVRF_Temperature, &value, false) == fieldrc::Ok ? value._fFloat : 0.0;
}

// Outside calibration mode the sale number runs 1-999999, 999999 followed by
// 1.
uint8_t advance_sale_number()
{
    FieldStorage sale{};
    uint8_t rc = GetFieldValue(QVRF_SaleNumber, &sale, false);
    if (rc != fieldrc::Ok)
        return rc;
    // The limit goes through 0 before the step, so 999999 is stored as 1 and 41 as 42. Any number
    // above the limit also restarts at 1.
    if (sale._sLong >= kLastSaleNumber)
        sale._sLong = 0;
    sale._sLong += 1;
    return SetFieldValue(QVRF_SaleNumber, &sale, true, false);
}

// The tanks and the smart pump at a new delivery (steps 3.11 and 3.12).
void start_tanks_and_smart_pump()
{
    NewGaulixDelivery(SystemDataRW.deliveryTank);
    if (WasteOilEnabled == kYes) {
        // Start and end inventory begin equal, so a tank shows no change until its end value
        // moves.
        for (auto& tank : SystemDataRW.Tank) {
            const int32_t inventory = QVP02VolumeToVolume(kTankDecimals, tank.inventory, SystemDataRW.inventoryDecimals,
                                                          SystemDataWM.residual);
            tank.startInventory = inventory;
            tank.endInventory = inventory;
        }
    }
    ToggleSolenoidEnabled = ServiceActivated(LPGPressureReliefService) == kYes;
    if (ServiceActivated(SmartPumpService) == kYes) {
        // A creep test that was asked for keeps its state; every other state becomes the active
        // one.
        if (IOBoardDataRW.smartPumpState == SMART_PUMP_START) {
            message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Smart Pump Creep test started.");
            smart_log_add_printf("Smart Pump Creep test started.");
        } else {
            IOBoardDataRW.smartPumpState = SMART_PUMP_ACTIVE;
        }
    }
}

// Steps 3.1-3.15 of a new delivery. stage tells how far it got: 0 refused
// before anything changed, 1 past step 3.2, 2 past step 3.5 (also when that
// step or a later one failed). True when the run command is to be sent.
bool start_new_delivery(uint8_t calibration, uint8_t& rc, int& stage)
{
    stage = 0;
    // Both calls come ahead of the clearing below, so a refusal leaves the quantities of the last
    // delivery in place.
    rc = CheckDeliveryStart();
    if (rc == fieldrc::Ok)
        rc = SetNoFlowStartQty();
    if (rc != fieldrc::Ok)
        return false;
    // Set ahead of the test to serve its return; when the test passes, the next call overwrites
    // it. A mass meter error refuses the start only when the K factor is 0.
    rc = kMassMeterFault;
    if (CalibrationDataWM.kFactor == 0.0 && (IOBoardDataRW.featureState & FEAT_MASS_METER_ERROR))
        return false;
    // Raised before the call, so that a clearing that fails part way is still followed by a save
    // of the records.
    stage = 1;
    rc = ClearAllDeliveryQuantities();
    if (rc != fieldrc::Ok)
        return false;
    IOBoardDataRW.massPresetTarget = IOBoardDataRW.massPresetRemaining = CalibrationDataRW.massPreset;
    IOBoardDataRW.grossPresetTarget = IOBoardDataRW.grossPresetRemaining = CalibrationDataRW.grossPreset;
    IOBoardDataRW.netPresetTarget = IOBoardDataRW.netPresetRemaining = CalibrationDataRW.netPreset;
    // Has to run before REG_DELIVERY_ACTIVE is set below: it returns at once for an active
    // delivery, and its masking of registerState could drop bits set earlier.
    rc = IOSetCalibrationData(calibration);
    stage = 2;
    if (rc != fieldrc::Ok)
        return false;
    const bool calibrationMode = (IOBoardDataRW.registerState & REG_CALIBRATION_MODE) != 0;
    if (!calibrationMode) {
        // The number is taken before the delivery is marked active, so a failure here leaves no
        // running delivery behind.
        rc = advance_sale_number();
        if (rc != fieldrc::Ok)
            return false;
    }

    NewTransducerDelivery = true;
    NewDensitometerDelivery = true;
    if (MassMeterConnected)
        NewMassMeterDelivery = true;
    LinearProverQtyEntered = false;
    MeterQtyEntered = false;
    reset_averages();

    message_log_add_meter("Delivery is beginning.");
    log_flow_warnings_cleared();
    IOBoardDataRW.registerState &= ~REG_DELIVERY_FINISHED;
    IOBoardDataRW.featureState &=
        ~(FEAT_END_PROMPTS_PENDING | FEAT_END_PROMPTS_DONE | FEAT_DP_OVERRANGE | FEAT_DP_TRANSDUCER_ERROR);
    // The delivery begins both active and paused. CheckNoFlowEnd drops the hose-stuffing bit once
    // the quantity reaches noFlowStartQty.
    IOBoardDataRW.registerState |=
        REG_NEW_DELIVERY | REG_DELIVERY_ACTIVE | REG_PAUSED | REG_HOSE_STUFFING | REG_STATUS_UNREAD;
    // While this bit is set and tickets are required, CheckDeliveryStart refuses the next delivery
    // with 99.
    if ((PrinterConnected || QVRKxNetPrinter) && !calibrationMode)
        IOBoardDataRW.registerState |= REG_TICKET_PENDING;

    start_tanks_and_smart_pump();
    // A choice of additive holds for one delivery: it counts only if UseAdditiveSet was raised
    // since the last start, and the flag is used up here.
    if (!CheckProfileSetupField(QVRF_UseAdditive) || !UseAdditiveSet)
        IOBoardDataRW.useAdditive = kNo;
    UseAdditiveSet = false;
    if (!calibrationMode)
        DeleteDTQRCodeFiles();
    if (PumpControlEnabled == kYes) {
        load_timer(PumpStartTimer, QVRF_PumpStartDelay);
        PumpStopTimer = 0;
    }
    return true;
}

}  // namespace

// Selects the service through QVRF_ServiceIX, reads its flag and puts the old selection back if it
// differed. A service that cannot be selected gives kServiceNotSelectable, while one that is
// selected but unreadable counts as kNo; IOStartDelivery relies on the difference.
uint8_t ServiceActivated(uint16_t service)
{
    FieldStorage previous{};
    const bool restore = GetFieldValue(QVRF_ServiceIX, &previous, false) == fieldrc::Ok;
    FieldStorage ix{};
    ix._uInteger = service;
    uint8_t activated = kServiceNotSelectable;
    if (SetFieldValue(QVRF_ServiceIX, &ix, false, false) == fieldrc::Ok) {
        FieldStorage value{};
        activated = GetFieldValue(QVRF_ServiceActivated, &value, false) == fieldrc::Ok ? value._List : kNo;
    }
    if (restore && previous._uInteger != service)
        (void)SetFieldValue(QVRF_ServiceIX, &previous, false, false);
    return activated;
}

// Tests run in a fixed order and the first that fails gives the code, so moving one changes what
// the operator is told when several apply.
uint8_t CheckDeliveryStart()
{
    if (!SoftwareIntegrityPassed || LiveParameterBlockCRCErrors())
        return kDamagedRecord;
    FieldStorage node{}, boards{};
    uint8_t rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
    if (rc == fieldrc::Ok)
        rc = GetFieldValue(QVRF_NumSDXBoards, &boards, false);
    if (rc != fieldrc::Ok)
        return rc;
    // The range is tested before the node is passed on to QVP02IOOnline.
    if (node._Byte < 1 || node._Byte > kMaxNode || !QVP02IOOnline(node._Byte))
        return kNotOnLine;
    if (boards._Byte != 0) {
        rc = CheckSensorBoards(boards._Byte);
        if (rc != fieldrc::Ok)
            return rc;
    }
    if (WasteOilEnabled == kYes) {
        rc = CheckWasteOilInterlock(boards._Byte);
        if (rc != fieldrc::Ok)
            return rc;
    }
    FieldStorage kFactor{};
    rc = GetFieldValue(QVRF_kFactor, &kFactor, false);
    if (rc != fieldrc::Ok)
        return rc;
    // A K factor of 0 is accepted only with a mass meter present or the recovery service on.
    if (kFactor._fFloat == 0.0 && !MassMeterPresent && WasteOilEnabled != kYes)
        return fieldrc::OutOfRange;

    FieldStorage ticketRequired{}, printerIcon{};
    rc = GetFieldValue(QVRF_TicketRequired, &ticketRequired, false);
    if (rc == fieldrc::Ok)
        rc = GetFieldValue(QVRF_DisplayPrinterIcon, &printerIcon, false);
    if (rc != fieldrc::Ok)
        return rc;
    const bool calibrationMode = (IOBoardDataRW.registerState & REG_CALIBRATION_MODE) != 0;
    // The status is read in calibration mode as well, and a negative one refuses the start there
    // too.
    const int printer =
        ReadPrinterStatus(!calibrationMode && (printerIcon._List == kNo || ticketRequired._List == kYes), false);
    if (printer < 0)
        return kPrinterUnknown;
    // The tests below, for temperature, presets, ticket and dP overrange, do not apply in
    // calibration mode.
    if (calibrationMode)
        return fieldrc::Ok;

    FieldStorage compensation{};
    rc = GetFieldValue(QVRF_CompensationType, &compensation, false);
    if (rc != fieldrc::Ok)
        return rc;
    const bool compensated = compensation._List != 0;
    if (compensated && (IOBoardDataRW.status & IOB_TEMPERATURE_FAULTS))
        return kTemperatureFault;

    FieldStorage presetRequired{};
    rc = GetFieldValue(QVRF_PresetRequired, &presetRequired, false);
    if (rc != fieldrc::Ok)
        return rc;
    if (presetRequired._List == kYes) {
        // Both start at 0, so a preset that cannot be read counts as not set.
        FieldStorage gross{}, net{};
        (void)GetFieldValue(QVRF_GrossPreset, &gross, false);
        // Without compensation only a gross preset will do; with it, either gross or net is
        // enough.
        if (!compensated && gross._Volume == 0)
            return kNoGrossPreset;
        if (compensated) {
            (void)GetFieldValue(QVRF_NetPreset, &net, false);
            if (gross._Volume == 0 && net._Volume == 0)
                return kNoPreset;
        }
    }
    if (ticketRequired._List == kYes) {
        if (IOBoardDataRW.registerState & REG_TICKET_PENDING)
            return kTicketPending;
        // Bit 0x08 alone is tolerated: a status of 0x08 passes, while 0x09 still has a bit left
        // after the mask and gives 100.
        if (printer & ~0x08)
            return kPrinterFault;
    }
    // A start with RegisterCommand set goes past the overrange, whose bit start_new_delivery then
    // clears.
    if (!RegisterCommand && (IOBoardDataRW.featureState & FEAT_DP_OVERRANGE))
        return kDpOverrange;
    return fieldrc::Ok;
}

// Returns the code of the resume or the start. The records are saved on every resume, even one
// whose valves did not open, and on a new start from stage 1 on, even if a later step failed.
uint8_t IOStartDelivery(uint8_t calibration)
{
    std::lock_guard lock(DBmutex);
    // The service flags, as they are now; a service that cannot be selected
    // leaves its flag as it was.
    if (const uint8_t pump = ServiceActivated(PumpControlService); pump != kServiceNotSelectable)
        PumpControlEnabled = pump;
    if (const uint8_t recovery = ServiceActivated(RecoveryService); recovery != kServiceNotSelectable) {
        WasteOilEnabled = recovery;
        // The tank is noted at each start or resume, so a changed deliveryTank is taken up on a
        // resume as well.
        if (WasteOilEnabled == kYes)
            WasteOilTankIX = SystemDataRW.deliveryTank;
    }

    uint8_t rc = fieldrc::Ok;
    bool sendRun = false;
    bool commit = false;
    if (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) {
        sendRun = resume_delivery(rc);
        commit = true;
    } else {
        int stage = 0;
        sendRun = start_new_delivery(calibration, rc, stage);
        const unsigned now = qv_ticks_get_ticks();
        // The valve test times restart from stage 2, which includes a start whose calibration data
        // could not be set.
        if (stage >= 2 && IOBoardDataWM.DigitalValve.valveTestEnable == kYes) {
            ValveStartTime = now;
            ValveOpenTime = 0;
            ValveCloseTime = 0;
        }
        if (stage >= 1) {
            // One tick value serves all the stamps, so every input's error and trigger interval
            // starts at the same moment.
            LastErrorTicks = LastTriggerTicks = now;
            for (unsigned i = 0; i < std::size(SDXLastErrorTicks); ++i)
                SDXLastErrorTicks[i] = SDXLastTriggerTicks[i] = now;
            LastLogTicks = now;
            commit = true;
        }
    }
    // The run command's result is not used: the polling reports the board's
    // state.
    if (sendRun && QVP02IOInstalled)
        (void)QVP02IOIssueCommand(QVP02IOmh, SystemDataWM.ioNode, 0);
    if (commit) {
        (void)UpdateSystemDataRW();
        (void)UpdateIOBoardDataRW();
    }
    return rc;
}

// Starts nothing itself: it keeps the calibration argument and raises the prompt bit.
// IOStartDeliveryComplete later uses the kept value, so a second call in between replaces it.
uint8_t IOStartDeliveryWithPrompts(uint8_t calibration)
{
    std::lock_guard lock(DBmutex);
    Remotecalibration = calibration;
    IOBoardDataRW.registerState |= REG_START_PROMPTS;
    return fieldrc::Ok;
}

uint8_t IOStartDeliveryComplete()
{
    std::lock_guard lock(DBmutex);
    return IOStartDelivery(Remotecalibration);
}

uint8_t IOSetCalibrationData(uint8_t)
{
    if (!QVP02IOInstalled)
        return kNoBoardLink;
    if (LiveParameterBlockCRCErrors())
        return kDamagedRecord;
    std::lock_guard lock(DBmutex);
    // An active delivery keeps its start quantities and presets; the call reports success without
    // changing anything.
    if (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE)
        return fieldrc::Ok;

    // Pairs a state word with a bit and its message. The word is held by pointer, and the loop
    // must run before the masks below erase the bits it reports.
    struct Cleared {
        const uint32_t* word;
        uint32_t bit;
        const char* text;
    };
    const uint32_t& rs = IOBoardDataRW.registerState;
    const uint32_t& fs = IOBoardDataRW.featureState;
    for (const Cleared& c :
         {Cleared{&fs, FEAT_DP_OVERRANGE, "dP overrange error is being cleared."},
          Cleared{&fs, FEAT_DP_TRANSDUCER_ERROR, "dP transducer hardware reading error is being cleared."},
          Cleared{&rs, REG_PULSER_REVERSAL_SHUTDOWN, "Pulser reversal error is being cleared."},
          Cleared{&rs, REG_TEMPERATURE_SHUTDOWN, "Temperature error is being cleared."},
          Cleared{&fs, FEAT_DENSITY_ERROR, "Density range error is being cleared."},
          Cleared{&fs, FEAT_MASS_METER_ERROR, "Mass Meter error is being cleared."}})
        if (*c.word & c.bit)
            message_log_add_error_printf(__FILE__, __LINE__, __func__, "%s", c.text);
    // The two masks work in opposite ways: a register bit is lost unless REG_NEW_DELIVERY_KEEP
    // names it, while a feature bit survives unless FEAT_NEW_DELIVERY_CLEAR names it. A new bit
    // has to be placed with that in mind.
    IOBoardDataRW.registerState &= REG_NEW_DELIVERY_KEEP;
    IOBoardDataRW.featureState &= ~FEAT_NEW_DELIVERY_CLEAR;

    IOBoardDataRW.massPresetRemaining = CalibrationDataRW.massPreset;
    // The active bits are set after the masking, and only for a preset above 0.
    if (CalibrationDataRW.massPreset > 0)
        IOBoardDataRW.featureState |= FEAT_MASS_PRESET_ACTIVE;
    IOBoardDataRW.grossPresetRemaining = CalibrationDataRW.grossPreset;
    if (CalibrationDataRW.grossPreset > 0)
        IOBoardDataRW.registerState |= REG_GROSS_PRESET_ACTIVE;
    IOBoardDataRW.netPresetRemaining = CalibrationDataRW.netPreset;
    if (CalibrationDataRW.netPreset > 0)
        IOBoardDataRW.registerState |= REG_NET_PRESET_ACTIVE;
    IOBoardDataRW.auxiliaryQty = 0;

    // Notes where the running totals stand, so that this delivery can be told apart from what was
    // counted before.
    CalibrationDataRO.grossStartQty = CalibrationDataRO.grossTotal;
    CalibrationDataRO.netStartQty = CalibrationDataRO.netTotal;
    uint8_t rc = fieldrc::Ok;
    if ((IOBoardDataRW.registerState & REG_CALIBRATION_MODE) == 0)
        rc = GetDateTime(CalibrationDataRO.deliveryStart);
    // Both records are written even when the date could not be read. The first failure is
    // reported, in the order date, read-only record, read-write record, and the board gets its
    // parameters only when all three went well.
    const uint8_t roRc = UpdateCalibrationDataRO();
    const uint8_t rwRc = UpdateIOBoardDataRW();
    if (rc == fieldrc::Ok)
        rc = roRc != fieldrc::Ok ? roRc : rwRc;
    if (rc == fieldrc::Ok)
        rc = SetDeliveryParameters(SystemDataWM.ioNode);
    return rc;
}

uint8_t SetNoFlowStartQty()
{
    // Cleared first, so a failure below leaves 0 rather than the threshold of an earlier unit.
    IOBoardDataRW.noFlowStartQty = 0;
    FieldStorage unit{}, decimals{};
    uint8_t rc = GetFieldValue(QVRF_VolumeUOM, &unit, false);
    if (rc == fieldrc::Ok)
        rc = GetFieldValue(QVRF_DecimalDigits, &decimals, false);
    if (rc != fieldrc::Ok)
        return rc;
    // The unit indexes the table below, which has nine entries, so 0 to 8 are accepted.
    if (unit._List >= std::size(NoFlowMinQty))
        return fieldrc::OutOfRange;
    // Disarmed here; CheckNoFlowEnd arms it again once the new threshold is reached.
    IOBoardDataRW.noFlowTimerActive = 0;
    // Scales the whole-unit minimum to the stored decimals: for litres the table gives 4, and a
    // divisor of 10 makes the threshold 40. The product is formed in 64 bits before it is
    // narrowed.
    IOBoardDataRW.noFlowStartQty =
        static_cast<int32_t>(NoFlowMinQty[unit._List] * static_cast<int64_t>(GetVolumeDivisor(decimals._Byte)));
    return fieldrc::Ok;
}
