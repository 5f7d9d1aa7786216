// Two steps of the register-state pass: the weights-and-measures seal switch
// followed into and out of calibration mode, and the remote print, start and
// stop inputs served, one a pass. Both run with DBmutex held.
//
// Calibration mode changes only between deliveries and prints: while a
// delivery is open or a print of this register runs, the switch's change asks
// the delivery to end and waits. Every change (except one found by the very
// first pass after start-up) prints the calibration ticket; every entry
// advances the calibration number.
#include "delivery/control/delivery_control.h"
#include "delivery/control/register_state_internal.h"
#include "delivery/tickets/calibration_tickets.h"
#include "delivery/tickets/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/register_product_accessors.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"

namespace {

// Calibration number ceiling: 999999998 still advances to 999999999, which then stays as it is on
// later entries.
constexpr uint32_t kLastCalibrationNumber = 999999999;
// Targets for WriteCalibrationData; register_state.cpp defines the same two values for itself, so
// the pairs must stay equal.
constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;

void set_calibration_mode(bool on)
{
    if (on)
        IOBoardDataRW.registerState |= REG_CALIBRATION_MODE;
    else
        IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;
}

}  // namespace

// Compares the seal bit of the board status with the mode bit instead of remembering an edge, so a
// change that has to wait is found again on each later pass until the two agree.
void FollowSealSwitch()
{
    uint32_t& state = IOBoardDataRW.registerState;
    const bool sealOpen = (IOBoardDataRW.status & IOB_WM_SEAL_OPEN) != 0;
    if (sealOpen == ((state & REG_CALIBRATION_MODE) != 0))
        return;
    // Nothing is switched here while either bit is set. If the switch goes back before the
    // delivery ends, the mismatch is gone, but an end request already made is not withdrawn here.
    if (state & (REG_DELIVERY_ACTIVE | REG_PRINTING)) {
        state |= REG_END_REQUEST;
    } else {
        state &= ~(REG_CONFIG_EVENT_COUNTED | REG_CALIB_EVENT_COUNTED);
        if (sealOpen) {
            set_calibration_mode(true);
            message_log_add_calibration("Entering calibration mode.");
            // At the ceiling neither the increment nor the record update runs, yet calibration
            // mode is entered all the same.
            if (SystemDataFactory.calibrationNumber < kLastCalibrationNumber) {
                ++SystemDataFactory.calibrationNumber;
                (void)UpdateSystemDataFactory();
            }
        } else {
            set_calibration_mode(false);
            // A key match does not outlast calibration mode; it is dropped before the record
            // images are written.
            FactoryKeyMatched = false;
            message_log_add_calibration("Writing calibration data to ramdisk.");
            WriteCalibrationData(kRamDisk);
            message_log_add_calibration("Writing calibration data to backup in flash.");
            WriteCalibrationData(kFlash);
            message_log_add_calibration("Exiting calibration mode.");
        }
        (void)GetDateTime(SystemDataWM.calibrationDate);
        (void)UpdateSystemDataWM();
        // The pass sets this flag only after it has called this function, which is why a mismatch
        // found on the first pass sees it still false.
        if (PrintDiagnosticTicket) {
            RegisterCommand = false;
            (void)PrintCalibrationTicket();
        }
        // The status is read again rather than reusing sealOpen, so the mode ends up matching the
        // bit as it stands after the ticket call.
        set_calibration_mode((IOBoardDataRW.status & IOB_WM_SEAL_OPEN) != 0);
    }
    (void)UpdateIOBoardDataRW();
}

// Print goes before start and start before stop: with all three bits set, it takes three passes to
// reach the stop. The bit handled is cleared whatever the outcome, so a failed request is logged
// but not retried.
void ServeRemoteRequests()
{
    uint32_t& features = IOBoardDataRW.featureState;
    if ((features & (FEAT_REMOTE_PRINT | FEAT_REMOTE_START | FEAT_REMOTE_STOP)) == 0)
        return;
    uint32_t& state = IOBoardDataRW.registerState;
    const bool active = (state & REG_DELIVERY_ACTIVE) != 0;
    if (features & FEAT_REMOTE_PRINT) {
        message_log_add_meter("Remote Print request received.");
        if (active) {
            // The delivery supervision of this pass has already run, so the request is seen by the
            // next pass at the earliest.
            state |= REG_END_REQUEST;
            message_log_add_meter("Remote Print - Delivery end request.");
        } else if ((state & REG_DELIVERY_ENDING) == 0) {
            // Reached only with no delivery active and none ending; while one is ending without
            // being active, the request is used up without a ticket.
            const uint8_t rc = PrintLastDeliveryTicket();
            if (rc != 0)
                message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                             "Remote Print - couldn't reprint duplicate ticket. rc = %u", unsigned(rc));
            else
                message_log_add_meter("Remote Print - Print duplicate ticket.");
        }
        features &= ~FEAT_REMOTE_PRINT;
    } else if (features & FEAT_REMOTE_START) {
        message_log_add_meter("Remote Start request received");
        FieldStorage product{};
        const uint8_t readRc = GetFieldValue(QVRF_DefaultProduct, &product, false);
        if (readRc != fieldrc::Ok)
            message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                         "Remote Start - couldn't read calibration number. rc = %u", unsigned(readRc));
        const uint8_t rc = IOStartDelivery(product._List);
        if (rc != 0)
            message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                         "Remote Start - couldn't start new delivery. rc = %u", unsigned(rc));
        else
            message_log_add_meter("Remote Start - Start delivery");
        features &= ~FEAT_REMOTE_START;
    } else {
        message_log_add_meter("Remote Stop request received");
        // Without an active delivery a stop leaves only its log line and is not kept for a later
        // delivery.
        if (active) {
            state |= REG_PAUSE_REQUEST;
            message_log_add_meter("Remote Stop - Pause delivery");
        }
        features &= ~FEAT_REMOTE_STOP;
    }
    (void)UpdateIOBoardDataRW();
}
