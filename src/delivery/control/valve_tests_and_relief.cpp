// The digital valve test, the LPG pressure-relief pulse of solenoid 1, the
// reset of hose stuffing by hand and the clearing of a sensor-board output's
// blink.
//
// The valve test measures, during the next delivery after the screens enable
// it, how long solenoid 1 stays open and how long the flow then takes to stop;
// once both are known the delivery ends and the test is done.
//
// LPG pressure relief: after at least 4 s of flow (8 half-second steps) a stop
// of the quantity for a second starts a pulse of solenoid 1: 15 half-second
// steps, closed while bit 0x2 of the steps left is set (off, off, on, on, ...,
// ending open), which relieves the pressure trapped in the hose.
#include "delivery/control/presets_and_timers.h"

#include "delivery/control/delivery_control.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"

#include <mutex>

unsigned ValveStartTime = 0;
uint8_t FlowTime = 0;
uint8_t ToggleS1Solenoid = 0;
uint32_t AISDXDOutSetting = 0;

namespace {

constexpr uint8_t kTestRunning = 0;
constexpr uint8_t kTestDone = 1;
constexpr double kTicksPerSecond = 100.0;
constexpr uint8_t kLPG = 5;
constexpr uint8_t kUnknownProduct = 7;
constexpr uint8_t kFlowSteps = 7;
constexpr uint8_t kPulseSteps = 15;
constexpr uint8_t kNothingDone = 35;
constexpr uint8_t kNoSuchOutput = 51;
constexpr uint8_t kSensorOutputs = 4;

bool solenoid1_open()
{
    const uint32_t s1 = IOBoardDataWM.solenoid1;
    return (IOBoardDataRW.digitalOut & s1) == s1;
}

}  // namespace

void CheckDigitalValveTest(unsigned tick)
{
    auto& enable = IOBoardDataWM.DigitalValve.valveTestEnable;
    if (enable != kTestRunning)
        return;
    const double seconds = (tick - ValveStartTime) / kTicksPerSecond;
    if (solenoid1_open()) {
        ValveOpenTime = seconds;
    } else if (FlowRate != 0) {
        ValveCloseTime = seconds - ValveOpenTime;
    } else if (ValveOpenTime > 0 && ValveCloseTime > 0) {
        IOBoardDataRW.registerState |= REG_END_REQUEST;
        enable = kTestDone;
        (void)UpdateIOBoardDataWM();
    }
}

void CountLPGReliefFlow(unsigned halfSeconds)
{
    const uint32_t state = IOBoardDataRW.registerState;
    if (!ToggleSolenoidEnabled || (state & (REG_HOSE_STUFFING | REG_PAUSE_REQUEST | REG_PAUSED | REG_CALIBRATION_MODE))
        || !solenoid1_open())
        return;
    if (IOBoardDataRW.timeWithNoFlow > 0) {
        FieldStorage product{};
        const uint8_t type =
            GetFieldValue(QVRF_ProductType, &product, false) == fieldrc::Ok ? product._List : kUnknownProduct;
        if (type == kLPG && FlowTime > kFlowSteps)
            ToggleS1Solenoid = kPulseSteps;
        FlowTime = 0;
    } else if (halfSeconds > 0 && FlowTime <= kFlowSteps) {
        ++FlowTime;
    }
}

void ProcessLPGReliefPulse(unsigned halfSeconds, uint32_t* ioDOutMask, uint32_t* ioDOutSetting)
{
    if (!ToggleSolenoidEnabled) {
        ToggleS1Solenoid = 0;
        return;
    }
    if (halfSeconds == 0 || ToggleS1Solenoid == 0)
        return;
    const uint32_t s1 = IOBoardDataWM.solenoid1;
    *ioDOutMask |= s1;
    const uint8_t k = ToggleS1Solenoid--;
    if (k & 0x2)
        *ioDOutSetting &= ~s1;
    else
        *ioDOutSetting |= s1;
}

uint8_t ClearHoseStuffing()
{
    std::lock_guard lock(DBmutex);
    const uint32_t state = IOBoardDataRW.registerState;
    if ((state & REG_DELIVERY_ACTIVE) == 0 || (state & REG_HOSE_STUFFING) == 0 || FlowRate != 0)
        return kNothingDone;
    FieldStorage node{};
    uint8_t rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
    if (rc == fieldrc::Ok) {
        CalibrationDataRO.meterQty = 0.0;
        CalibrationDataRO.grossQty = 0;
        CalibrationDataRO.netQty = 0;
        (void)UpdateCalibrationDataRO();
        float meterQty = 0.0f;
        int32_t zero = 0;
        rc = QVP02IOMustSetField(QVP02IOmh, node._Byte, QVRF_GrossCalibQty, &meterQty);
        if (rc == 0)
            rc = QVP02IOMustSetField(QVP02IOmh, node._Byte, QVRF_GrossQty, &zero);
        if (rc == 0) {
            zero = 0;
            rc = QVP02IOMustSetField(QVP02IOmh, node._Byte, QVRF_NetQty, &zero);
        }
    }
    IOBoardDataRW.registerState &= ~REG_HOSE_STUFFING;
    (void)UpdateIOBoardDataRW();
    return rc;
}

uint8_t ClearSDXAnalogDOUTBlinking(uint8_t output)
{
    if (output >= kSensorOutputs)
        return kNoSuchOutput;
    std::lock_guard lock(DBmutex);
    AISDXDOutSetting &= ~(1u << output);
    return 0;
}
