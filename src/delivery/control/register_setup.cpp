// The set-up of the register at start-up and after the records were replaced:
// a delivery that a power loss cut goes on paused when the register was off
// for at most 15 s (judged by the time stamp every register-state pass
// writes into the system record), and ends otherwise.
#include "delivery/control/delivery_control.h"

#include "delivery/control/delivery_control_internal.h"
#include "fields/access/delivery_parameter_download.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_polling.h"
#include "platform/wall_clock.h"

#include <mutex>

namespace {

constexpr time_t kLongestPowerLoss = 15;
constexpr uint8_t kPauseCommand = 1;
constexpr uint8_t kEndCommand = 2;

bool power_off_too_long()
{
    const time_t now = wall_clock_now();
    const int32_t last = SystemDataRW.lastTime;
    return last == -1 || now == -1 || now - last > kLongestPowerLoss;
}

}  // namespace

void SetupRegister()
{
    {
        std::lock_guard lock(DBmutex);
        uint32_t& state = IOBoardDataRW.registerState;
        const bool tooLong = power_off_too_long();
        bool mustEnd = LiveParameterBlockCRCErrors();
        if (!mustEnd) {
            const bool active = (state & REG_DELIVERY_ACTIVE) != 0;
            const uint8_t command = active ? kPauseCommand : kEndCommand;
            uint8_t rc = fieldrc::Ok;
            if (!active) {
                state &= ~REG_END_MASK;
            } else {
                mustEnd = tooLong;
                // The no-flow end stays armed from the quantity delivered so
                // far, and the no-flow time starts again.
                if (SetNoFlowStartQty() == fieldrc::Ok && DeliveryQty() < IOBoardDataRW.noFlowStartQty)
                    IOBoardDataRW.noFlowStartQty = DeliveryQty();
                IOBoardDataRW.timeWithNoFlow = 0;
                IOBoardDataRW.startNoFlowTimer = 1;
                IOBoardDataRW.lowFlowTimerActive = 0;
                IOBoardDataRW.highFlowTimerActive = 0;
                rc = UpdateIOBoardDataRW();
            }
            if (rc == fieldrc::Ok) {
                if (!QVP02IOInstalled) {
                    (void)StartPollIOBoardsThread();
                } else {
                    (void)SetDeliveryParameters(SystemDataWM.ioNode);
                    (void)QVP02IOIssueCommand(QVP02IOmh, SystemDataWM.ioNode, command);
                }
            }
            if (active) {
                if (!mustEnd) {
                    (void)IOPauseDelivery();
                } else {
                    state |= REG_POWER_LOSS_END;
                    message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                                   "Previous delivery ended due to power loss.");
                }
            }
        }
        if (mustEnd) {
            // The end is requested even when the board could not take the
            // close now: the register-state pass executes it, and the valves
            // are closed again as soon as the board answers.
            if (IOEndDelivery() != fieldrc::Ok && (state & REG_DELIVERY_ACTIVE))
                state = (state & ~(REG_LOW_FLOW | REG_PAUSED)) | REG_END_REQUEST;
            if (state & REG_PAUSED) {
                state &= ~REG_PAUSED;
                message_log_add_error_printf(__FILE__, __LINE__, __func__, "The Puase flag is set incorrectly.");
            }
            (void)UpdateIOBoardDataRW();
        }
    }
    std::lock_guard lock(DBmutex);
    LineFlushingState = ServiceActivated(LineFlushingService) == kYes ? 1 : 0;
}
