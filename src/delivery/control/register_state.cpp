// The register-state pass: once per main-loop pass, on the main thread.
//
//  1. the shutdown handshake (CheckForShutdown);
//  2. the watchdog credit raised to 5000 ms;
//  3. nothing more while a firmware image goes to a board;
//  4. the host watchdog; 5. the port assignments again when a port changed;
//  6. the half-second clock: n whole half-seconds since the last step gate
//     the slow work;
//  7. unless a live record is damaged, under DBmutex: the board link kept
//     open, the I/O rules and the output words, the remote inputs, the
//     supervision of the delivery, the tank levels, the seal switch, the time
//     stamp of the record image and the remote requests;
//  8. the record image to the RAM disk when a record changed; 9. the switch
//     position for a host; 10. on half-second steps the Ethernet probe.
//
// Shutdown handshake (WaitForNoFlow): 0 not started --(shutdown requested:
// the flow valves closed)--> 1 --(quantity unchanged for a second)--> 2; with
// no delivery, or a close that failed, straight to 2. In 2 the record image
// goes to flash, the main loop reports itself safe, waits for the shutdown
// thread, stops its database connection and from then on only keeps the
// watchdog credit up.
#include "delivery/control/register_state.h"

#include "delivery/control/delivery_control.h"
#include "delivery/control/delivery_control_internal.h"
#include "delivery/control/digital_io_rules.h"
#include "delivery/control/digital_io_walk.h"
#include "delivery/control/presets_and_timers.h"
#include "delivery/control/register_state_internal.h"
#include "delivery/field_devices/analog_inputs.h"
#include "delivery/field_devices/differential_pressure.h"
#include "delivery/field_devices/tank_inventory.h"
#include "delivery/logs_exports/transaction_log_writer.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_ticket_and_board_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/os/debug_output.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"
#include "foundation/system/start_shutdown_event.h"
#include "foundation/util/volume_and_date_texts.h"
#include "link/protocol/board_link_requests.h"
#include "link/protocol/link_port.h"
#include "link/services/board_polling.h"
#include "link/services/host_link.h"
#include "link/services/port_services.h"
#include "platform/wall_clock.h"

#include <cstdio>
#include <mutex>

unsigned LastLogTicks = 0;
bool PrintDiagnosticTicket = false;

namespace {

constexpr uint32_t kRunningCreditMs = 5000;
constexpr unsigned kHalfSecondTicks = 50;
constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;
constexpr unsigned kSafeLoopMs = 1000;
constexpr unsigned kTicksPerSecond = 100;
constexpr uint8_t kTankCount = 12;
constexpr uint8_t kInputLevelSensor = 2;
constexpr uint8_t kInputRecovery = 3;
constexpr uint8_t kTankDecimals = 3;
constexpr uint8_t kTankBoardIO = 1;
constexpr uint8_t kTankBoardSDX = 2;
constexpr uint8_t kSDXSensors = 6;
constexpr unsigned kLinkOpenRetryTicks = 500;  // 5 s

enum : uint8_t { kNotStarted = 0, kWaitingForNoFlow = 1, kFlowStopped = 2 };

unsigned LastTickCount = 0;
uint8_t EthernetCount = 0;
bool EthernetCableAttached = true;
uint8_t WaitForNoFlow = kNotStarted;
bool LinkOpenTried = false;
unsigned LastLinkOpenTicks = 0;

bool records_changed()
{
    std::lock_guard lock(DBmutex);
    return SaveDatabase;
}

// The main loop's side of the shutdown handshake.
void CheckForShutdown()
{
    if (!(qv_event_peek(&KD7000StateEvent) & KD7000_SHUTDOWN_REQUESTED))
        return;
    {
        std::lock_guard lock(DBmutex);
        if ((IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) == 0) {
            WaitForNoFlow = kFlowStopped;
        } else if (WaitForNoFlow == kNotStarted) {
            WaitForNoFlow = IOCloseSolenoids() == 0 ? kWaitingForNoFlow : kFlowStopped;
        } else if (WaitForNoFlow == kWaitingForNoFlow && IOBoardDataRW.timeWithNoFlow > 0) {
            WaitForNoFlow = kFlowStopped;
            (void)debug_printf("KD7000 Shutdown Wait For No Flow complete.\n");
        }
    }
    if (WaitForNoFlow != kFlowStopped)
        return;
    // The image goes to flash before the safe point is announced: from then
    // on the shutdown thread stops the logs that would report a failed save,
    // and the process may end within a few seconds.
    // A save that failed is told as such (the records' warning names why): the
    // image in flash is then the one of the last good save.
    const bool saved = WriteCalibrationData(kFlash);
    qv_event_setbits(&KD7000StateEvent, KD7000_MAIN_LOOP_SAFE);
    if (saved)
        std::printf("QVR data saved successfully by main thread.\n");
    else
        std::printf("%s%sQVR data not saved by main thread.%s\n", "\x1b[31m", "\x1b[47m", "\x1b[0m");
    (void)qv_event_wait(&KD7000StateEvent, KD7000_SHUTDOWN_THREAD_DONE, QV_EVENT_WAIT_ANY);
    const uint8_t rc = StopDatabase();
    if (rc != 0)
        std::printf("%s%sStopDatabase error; rc = %u.%s\n", "\x1b[31m", "\x1b[47m", unsigned(rc), "\x1b[0m");
    qv_event_setbits(&KD7000StateEvent, KD7000_DATABASE_STOPPED);
    for (;;) {
        (void)WDTkick(kRunningCreditMs);
        qv_ticks_delay_msec(kSafeLoopMs);
    }
}

// The port assignments applied again after a port setting changed, and the
// sensor boards set up again through their count.
void reset_ports()
{
    {
        std::lock_guard lock(DBmutex);
        if (!ResetPorts)
            return;
    }
    (void)ResetPortAssignments();
    std::lock_guard lock(DBmutex);
    ResetPorts = false;
    FieldStorage count{};
    if (GetFieldValue(QVRF_NumSDXBoards, &count, false) == fieldrc::Ok)
        (void)SetNumSDXBoards(&count, true, false);
}

// The periodic data-log lines of a delivery.
void write_data_logs(unsigned now)
{
    const uint32_t frequency = SystemDataRW.featuresLogFrequency;
    const uint32_t state = IOBoardDataRW.registerState;
    if (frequency == 0 || (state & REG_DELIVERY_ACTIVE) == 0 || (state & REG_CALIBRATION_MODE) != 0) {
        LastLogTicks = now;
        return;
    }
    if (now - LastLogTicks > kTicksPerSecond * frequency) {
        WritedPLog(true);
        WriteWaterLog();
        LastLogTicks = now;
    }
}

// The tanks' levels from their level sensors, and the recovery tanks' end
// inventories; the tank selection is put back as it was.
void update_tank_levels()
{
    FieldStorage saved{};
    if (GetFieldValue(QVRF_TankIndex, &saved, false) != fieldrc::Ok)
        return;
    for (uint8_t tank = 0; tank < kTankCount; ++tank) {
        FieldStorage ix{};
        ix._Byte = tank;
        FieldStorage method{};
        if (SetFieldValue(QVRF_TankIndex, &ix, false, false) != fieldrc::Ok
            || GetFieldValue(QVRF_TankInputMethod, &method, false) != fieldrc::Ok)
            break;
        if (method._List == kInputLevelSensor) {
            double mA = 0;
            if (TankSensorCurrent(mA))
                UpdateGaulixInventory(tank, mA);
        } else if (method._List == kInputRecovery && WasteOilEnabled == kYes) {
            TankDefinitionStructure& t = SystemDataRW.Tank[tank];
            t.endInventory =
                QVP02VolumeToVolume(kTankDecimals, t.inventory, SystemDataRW.inventoryDecimals, SystemDataWM.residual);
        }
    }
    (void)SetFieldValue(QVRF_TankIndex, &saved, false, false);
}

// The board link opened when it is not: an open that finds no board answering
// waits out the boards' time-outs, about a second, so while the link stays
// shut it is tried again only every few seconds, not on every pass, which
// would hold the main loop (and the screens) for good.
void keep_board_link_open(unsigned now)
{
    if (QVP02IOInstalled)
        return;
    if (LinkOpenTried && now - LastLinkOpenTicks < kLinkOpenRetryTicks)
        return;
    LinkOpenTried = true;
    LastLinkOpenTicks = now;
    (void)StartPollIOBoardsThread();
}

// Step 7 of the pass, under DBmutex.
void supervise(unsigned n, unsigned now, uint8_t affectOfHost)
{
    FieldStorage ioNode{};
    if (GetFieldValue(QVRF_IOBoardNode, &ioNode, false) == fieldrc::Ok) {
        keep_board_link_open(now);
        FieldStorage value{};
        uint8_t numSDX = GetFieldValue(QVRF_NumSDXBoards, &value, false) == fieldrc::Ok ? value._Byte : 0;
        uint8_t sdxNode = 0;
        if (numSDX != 0) {
            if (GetFieldValue(QVRF_SDXBoardNode, &value, false) == fieldrc::Ok)
                sdxNode = value._Byte;
            else
                numSDX = 0;
        }

        uint32_t ioDOutMask = kIOOutputs;
        uint32_t ioDOutSetting = 0;
        uint32_t sdxDOutMask = kSDXOutputs;
        uint32_t sdxDOutSetting = 0;
        // While a delivery ends, and while none is open, the flow valves are
        // kept closed on every pass (unless a rule such as line flushing
        // drives them), so a close the board did not take is sent again.
        const uint32_t state = IOBoardDataRW.registerState;
        if ((state & REG_DELIVERY_ACTIVE) == 0 || (state & REG_DELIVERY_ENDING) != 0)
            ioDOutMask |= IOBoardDataWM.solenoid1 | IOBoardDataWM.solenoid2;

        ProcessAuxDigitalOutputs(&ioDOutSetting, &sdxDOutSetting);
        ProcessAnalogInputs(ioNode._Byte, sdxNode, numSDX, &ioDOutSetting, &sdxDOutSetting);
        write_data_logs(now);
        ProcessAirEliminator(&ioDOutMask, &ioDOutSetting);
        CheckSmartPump(now);
        ProcessDeadman(ioNode._Byte, sdxNode, numSDX, &ioDOutMask, &ioDOutSetting, &sdxDOutSetting);
        ProcessInventoryTriggers(&ioDOutSetting, &sdxDOutSetting);
        ProcessLineFlushing(ioNode._Byte, sdxNode, numSDX, &ioDOutMask, &ioDOutSetting, &sdxDOutSetting);
        ProcessLPGReliefPulse(n, &ioDOutMask, &ioDOutSetting);
        if (PumpControlEnabled == kYes && n > 0)
            SetPumpAndValveState();
        (void)QVP02IOMustSetDigitalOutputs(QVP02IOmh, ioNode._Byte, ioDOutMask, ioDOutSetting, &LastIOdOutSetting);
        if (numSDX != 0)
            (void)QVP02IOMustSetDigitalOutputs(QVP02IOmh, sdxNode, sdxDOutMask, sdxDOutSetting, &LastSDXdOutSetting);
        ProcessRemoteStart(numSDX, affectOfHost);
        if (dPAnalog && n > 0)
            dPAnalogInput();

        if (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE)
            SuperviseDelivery(ioNode._Byte, n, now);
        else if ((IOBoardDataRW.registerState & (REG_POWER_LOSS_END | REG_DELIVERY_ENDING)) == REG_POWER_LOSS_END)
            IOBoardDataRW.featureState |= FEAT_END_PROMPTS_DONE;
        update_tank_levels();
        FollowSealSwitch();

        PrintDiagnosticTicket = true;
        SystemDataRW.lastTime = static_cast<int32_t>(wall_clock_now());
        (void)UpdateSystemDataRW();
    }
    ServeRemoteRequests();
}

// The Ethernet cable's state, passed to the link layer, which closes or opens
// its Ethernet port accordingly.
void probe_ethernet(unsigned n)
{
    EthernetCount = static_cast<uint8_t>(EthernetCount + n);
    if (EthernetCount == 0)
        return;
    EthernetCableAttached = ExecSysCommand("grep \"\" /sys/class/net/eth0/carrier 2>&1", "1", nullptr, 0) == 0
        && ExecSysCommand("grep \"\" /sys/class/net/eth0/operstate 2>&1", "up", nullptr, 0) == 0;
    (void)QVPSetParameter(0, &EthernetCableAttached);
    EthernetCount = 0;
}

}  // namespace

bool TankSensorCurrent(double& mA)
{
    FieldStorage board{};
    if (GetFieldValue(QVRF_TankAnalogPortBoard, &board, false) != fieldrc::Ok)
        return false;
    if (board._List == kTankBoardIO) {
        mA = IOadc420mAValue;
        return true;
    }
    FieldStorage sensor{};
    if (board._List >= kTankBoardSDX && GetFieldValue(QVRF_TankLevelSensor, &sensor, false) == fieldrc::Ok
        && sensor._List < kSDXSensors) {
        mA = SDXadc420mAValue[sensor._List];
        return true;
    }
    return false;
}

void RegisterStateProcess()
{
    CheckForShutdown();
    (void)WDTkick(kRunningCreditMs);
    if (KD7010LoadState != 0 || KD7011LoadState != 0)
        return;
    const uint8_t affectOfHost = CheckSlaveTimer();
    reset_ports();

    const unsigned now = qv_ticks_get_ticks();
    if (LastTickCount == 0)
        LastTickCount = now;
    const unsigned n = (now - LastTickCount) / kHalfSecondTicks;
    if (n > 0)
        LastTickCount += kHalfSecondTicks * n;

    if (!LiveParameterBlockCRCErrors()) {
        std::lock_guard lock(DBmutex);
        supervise(n, now, affectOfHost);
    }
    // A failed write keeps the flag, so the next pass tries again.
    if (records_changed())
        WriteCalibrationData(kRamDisk);
    EmulateRedSwitch();
    if (n > 0)
        probe_ethernet(n);
}
