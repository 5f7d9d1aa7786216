// The pump and valve timers of the Pump Control service. Delivery control
// loads them (delays in seconds become delay x 2 + 1 half-second steps):
//
//   event                      PumpStartTimer   ValveDelayTimer   PumpStopTimer   RunPumpOn
//   new delivery start         field 428        -                 0               -
//   screens open the valves    -                field 431         -               -
//   resume                     field 429        field 432         0               -
//   pause                      0                0                 0               field 427
//   end                        0                0                 field 430       -
//
// Here they count down, one step per half-second step of the pass: the pump
// starts, the valves open with the board's run command, and after the end
// the pump stops and the delivery the end bookkeeping left open closes.
#include "delivery/control/presets_and_timers.h"

#include "delivery/control/delivery_control.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"

uint8_t PumpStartTimer = 0;
uint8_t ValveDelayTimer = 0;
uint8_t PumpStopTimer = 0;
uint8_t RunPumpOn = 1;

namespace {
constexpr uint8_t kPumpRuns = 0;
constexpr uint8_t kPumpStopped = 1;
constexpr uint8_t kRunCommand = 0;
}  // namespace

void SetPumpAndValveState()
{
    uint32_t& state = IOBoardDataRW.registerState;
    if ((state & REG_DELIVERY_ACTIVE) == 0)
        return;
    if (PumpStartTimer > 0 && --PumpStartTimer == 0)
        RunPumpOn = kPumpRuns;
    if (ValveDelayTimer > 0 && --ValveDelayTimer == 0) {
        (void)IOHighFlowDelivery();
        (void)QVP02IOIssueCommand(QVP02IOmh, SystemDataWM.ioNode, kRunCommand);
    }
    if (PumpStopTimer > 0 && --PumpStopTimer == 0) {
        RunPumpOn = kPumpStopped;
        if ((state & (REG_DELIVERY_ENDING | REG_END_REQUEST)) == 0)
            state &= ~REG_END_MASK;
    }
}
