// The delivery command, the register-state read with its read-once bit, the
// single-bit setters and the status getters of the screens.
#include "gui/bridge/delivery_natives.h"

#include "delivery/control/delivery_control.h"
#include "delivery/control/presets_and_timers.h"
#include "delivery/tickets/calibration_tickets.h"
#include "delivery/tickets/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/services/host_link.h"

#include <iterator>
#include <mutex>

namespace {

constexpr uint8_t kRefused = 215;
constexpr uint16_t kHostMode = 0x1;
// PumpControlEnabled holds the Pump Control service's activation: 1 (No)
// opens the valves at once.
constexpr uint8_t kValvesAtOnce = 1;
// The values run against the usual sense of a flag: 0 enables the test and 1 disables it.
constexpr uint8_t kValveTestYes = 0;
constexpr uint8_t kValveTestNo = 1;
// The analog trigger bits of an analog status word.
constexpr uint32_t kAnalogTriggerBits = 0xF00C;

// Set by the end command: from then until the delivery is closed every read
// of the register-state word is logged. The GUI thread alone touches it.
bool LoggingStatus = false;

}  // namespace

// RegisterCommand is set whatever code the called function returns. Two paths leave it alone: the
// host-mode start that does nothing, and a refused code such as 3 or 4.
uint8_t EWSendCommand(uint8_t, uint8_t calibration, uint8_t command)
{
    switch (command) {
    case QVRC_START_DELIVERY: {
        {
            // The inner braces release DBmutex before IOStartDelivery is called; the lock covers
            // only the look at the two words.
            std::lock_guard lock(DBmutex);
            // Either bit alone lets the start go on in host mode: an open delivery can be resumed,
            // and calibration mode can start one.
            if ((QVPFlags & kHostMode) != 0
                && (IOBoardDataRW.registerState & (REG_DELIVERY_ACTIVE | REG_CALIBRATION_MODE)) == 0)
                return 0;
        }
        RegisterCommand = true;
        return IOStartDelivery(calibration);
    }
    case QVRC_PAUSE_DELIVERY: {
        const uint8_t rc = IOPauseDelivery();
        RegisterCommand = true;
        return rc;
    }
    case QVRC_END_DELIVERY:
        message_log_add_debug_printf("EWFields", __LINE__, "EWSendCommand", "EWSendCommand: QVRC_END_DELIVERY");
        // Set before IOEndDelivery, so the reads that follow are logged even if ending takes
        // several passes or returns an error.
        LoggingStatus = true;
        RegisterCommand = true;
        return IOEndDelivery();
    case QVRC_PRINT_CALIBRATION_TICKET: RegisterCommand = true; return PrintCalibrationTicket();
    case QVRC_PRINT_LAST_TICKET: {
        const uint8_t rc = PrintLastDeliveryTicket();
        RegisterCommand = true;
        return rc;
    }
    default: return kRefused;
    }
}

uint8_t EWRemoteBeginDelivery() { return IOStartDeliveryComplete(); }

uint8_t EWStartHighFlowDelivery(uint8_t)
{
    std::lock_guard lock(DBmutex);
    if (PumpControlEnabled == kValvesAtOnce)
        return IOHighFlowDelivery();
    FieldStorage delay{};
    const uint8_t rc = GetFieldValue(QVRF_ValveStartDelay, &delay, false);
    // The timer gets twice the delay plus one: 3 gives 7, and 0 gives 1, so it is never set to
    // zero for a delay of none. The byte holds delays up to 127, which gives 255. A failed read
    // leaves the timer as it was.
    if (rc == fieldrc::Ok)
        ValveDelayTimer = static_cast<uint8_t>(delay._Byte * 2 + 1);
    return rc;
}

uint8_t EWHoseReset() { return ClearHoseStuffing(); }

uint32_t EWGetDeliveryStatus()
{
    std::lock_guard lock(DBmutex);
    // The copy is taken before the unread bit is cleared, so this caller still sees the bit and
    // the next one does not. Both steps stay under one lock, or a bit set by another thread
    // between them would be lost unseen.
    const uint32_t state = IOBoardDataRW.registerState;
    IOBoardDataRW.registerState &= ~REG_STATUS_UNREAD;
    if (LoggingStatus)
        message_log_add_debug_printf("EWFields", __LINE__, "EWGetDeliveryStatus", "EWGetDeliveryStatus: %lx",
                                     static_cast<unsigned long>(state));
    // Tested after the logging, so the first read that shows the delivery closed is still logged,
    // as the last one.
    if ((IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) == 0)
        LoggingStatus = false;
    return state;
}

void EWEndPromptsComplete()
{
    std::lock_guard lock(DBmutex);
    // Both bits change in one assignment, and the record is saved under the same lock, so no other
    // holder of DBmutex sees the prompts as neither pending nor done.
    IOBoardDataRW.featureState = (IOBoardDataRW.featureState & ~FEAT_END_PROMPTS_PENDING) | FEAT_END_PROMPTS_DONE;
    (void)UpdateIOBoardDataRW();
}

void EWClearStartDeliveryPromptsFlag()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState &= ~REG_START_PROMPTS;
    (void)UpdateIOBoardDataRW();
}

void EWCleardPErrors()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.featureState &= ~FEAT_DP_OVERRANGE;
    (void)UpdateIOBoardDataRW();
}

void EWClearAnalogTrigger()
{
    std::lock_guard lock(DBmutex);
    // Only the trigger bits go, the rest of the word stays: 0x1234 becomes 0x0230.
    IOBoardDataRW.analogPortStatus &= ~kAnalogTriggerBits;
    (void)UpdateIOBoardDataRW();
    // The loop variable must be a reference; with a copy the record's words would keep their bits.
    for (uint32_t& word : SDXDataRW.analogPortStatus)
        word &= ~kAnalogTriggerBits;
    (void)UpdateSDXDataRW();
}

void EWBeginCreepTest()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.smartPumpState = SMART_PUMP_START;
}

void EWBeginDigitalValveTest()
{
    // This flag lies in IOBoardDataWM, not in the IOBoardDataRW record that the status getters
    // read.
    std::lock_guard lock(DBmutex);
    IOBoardDataWM.DigitalValve.valveTestEnable = kValveTestYes;
}

void EWCancelDigitalValveTest()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataWM.DigitalValve.valveTestEnable = kValveTestNo;
}

namespace {

// The word is taken by reference so that it is read after the lock is held; a by-value parameter
// would be copied before it. The returned copy is made before the lock is released.
template <typename T>
T read_word(const T& word)
{
    std::lock_guard lock(DBmutex);
    return word;
}

}  // namespace

uint32_t EWGetDeliveryStatusBits() { return read_word(IOBoardDataRW.status); }
uint32_t EWGetFeatureStatusBits() { return read_word(IOBoardDataRW.featureState); }
uint32_t EWGetIOInputStatusBits() { return read_word(IOBoardDataRW.digitalIn); }
uint32_t EWGetIOOutputStatusBits() { return read_word(IOBoardDataRW.digitalOut); }
uint32_t EWGetAnalogStatusBits() { return read_word(IOBoardDataRW.analogPortStatus); }
uint8_t EWGetSmartPumpState() { return read_word(IOBoardDataRW.smartPumpState); }
bool EW_IsWithAdditiveSet() { return (EWGetFeatureStatusBits() & FEAT_USE_ADDITIVE) != 0; }

uint32_t EWGetSondrixAnalogStatusBits(uint16_t ix)
{
    // Only the six words exist; another index reads as no bit set.
    if (ix >= std::size(SDXDataRW.analogPortStatus))
        return 0;
    // The index has been checked above, because forming the reference to a seventh word would
    // already be out of bounds.
    return read_word(SDXDataRW.analogPortStatus[ix]);
}
