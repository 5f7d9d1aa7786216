// Stands in for the GUI bridge's delivery natives (gui/bridge/delivery_natives.h)
// until the bridge's screens module is built: they do what the screens rely
// on, over delivery control and the delivery-state words.
#include "gui/bridge/delivery_natives.h"

#include "delivery/calibration_tickets.h"
#include "delivery/delivery_control.h"
#include "delivery/presets_and_timers.h"
#include "delivery/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "link/services/host_link.h"

#include <mutex>

namespace {
constexpr uint8_t kRefused = 215;
constexpr uint16_t kHostMode = 0x1;
constexpr uint8_t kPumpControlNo = 1;
// Zero is the enabling value here, so the test is switched on by writing 0 to valveTestEnable.
constexpr uint8_t kTestEnabled = 0;
}  // namespace

uint8_t EWSendCommand(uint8_t, uint8_t calibration, uint8_t command)
{
    RegisterCommand = true;
    switch (command) {
    case QVRC_START_DELIVERY: {
        {
            std::lock_guard lock(DBmutex);
            // In host mode with neither a delivery active nor calibration mode set, the start
            // returns 0 though nothing was started, so a 0 does not prove that a delivery began.
            // The inner block releases DBmutex before IOStartDelivery is called.
            if ((QVPFlags & kHostMode)
                && (IOBoardDataRW.registerState & (REG_DELIVERY_ACTIVE | REG_CALIBRATION_MODE)) == 0)
                return 0;
        }
        return IOStartDelivery(calibration);
    }
    case QVRC_PAUSE_DELIVERY: return IOPauseDelivery();
    case QVRC_END_DELIVERY: return IOEndDelivery();
    case QVRC_PRINT_CALIBRATION_TICKET: return PrintCalibrationTicket();
    case QVRC_PRINT_LAST_TICKET: return PrintLastDeliveryTicket();
    default: return kRefused;
    }
}

uint8_t EWRemoteBeginDelivery() { return IOStartDeliveryComplete(); }

// The GUI loop calls this only after EWRemoteBeginDelivery has returned 0. With pump control off
// the high flow starts at once, under DBmutex; otherwise only a countdown is armed here.
uint8_t EWStartHighFlowDelivery(uint8_t)
{
    std::lock_guard lock(DBmutex);
    if (PumpControlEnabled == kPumpControlNo)
        return IOHighFlowDelivery();
    FieldStorage delay{};
    const uint8_t rc = GetFieldValue(QVRF_ValveStartDelay, &delay, false);
    // A delay of 3 gives 7 and a delay of 0 gives 1, so a zero setting still arms the timer. A
    // failed read leaves the timer as it was and its code is returned.
    if (rc == fieldrc::Ok)
        ValveDelayTimer = static_cast<uint8_t>(delay._Byte * 2 + 1);
    return rc;
}

uint8_t EWHoseReset() { return ClearHoseStuffing(); }

void EWBeginCreepTest()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.smartPumpState = SMART_PUMP_START;
}

void EWBeginDigitalValveTest()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataWM.DigitalValve.valveTestEnable = kTestEnabled;
}

uint32_t EWGetDeliveryStatus()
{
    std::lock_guard lock(DBmutex);
    // The copy is taken before the unread bit is cleared, under one lock: the caller that gets the
    // bit is the only one to see it until it is set again.
    const uint32_t state = IOBoardDataRW.registerState;
    IOBoardDataRW.registerState &= ~REG_STATUS_UNREAD;
    return state;
}

uint32_t EWGetDeliveryStatusBits()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.status;
}

uint32_t EWGetFeatureStatusBits()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.featureState;
}

bool EW_IsWithAdditiveSet()
{
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.featureState & FEAT_USE_ADDITIVE) != 0;
}

void EWEndPromptsComplete()
{
    std::lock_guard lock(DBmutex);
    // Pending and done change in one assignment, leaving the other feature bits alone. The GUI
    // loop tests the done bit so as not to report the prompts again on each pass.
    IOBoardDataRW.featureState = (IOBoardDataRW.featureState & ~FEAT_END_PROMPTS_PENDING) | FEAT_END_PROMPTS_DONE;
    (void)UpdateIOBoardDataRW();
}

void EWClearStartDeliveryPromptsFlag()
{
    std::lock_guard lock(DBmutex);
    // The GUI loop clears this before it begins the delivery, so its next pass does not begin the
    // same one again.
    IOBoardDataRW.registerState &= ~REG_START_PROMPTS;
    (void)UpdateIOBoardDataRW();
}

void EWCleardPErrors()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.featureState &= ~FEAT_DP_OVERRANGE;
    (void)UpdateIOBoardDataRW();
}
