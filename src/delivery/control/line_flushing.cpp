// Line flushing: clearing the hose into the flush tank and charging it again,
// between deliveries, driven by the flushing state (its diagram in
// digital_io_rules.h) and the flush inputs Interlock, Tank Empty and Tank Full.
// The flushing outputs of a state persist from pass to pass; "S1" in a state
// puts solenoid 1 under this rule's control for that pass (it then opens only
// where the state's outputs name it).
#include "delivery/control/digital_io_rules.h"

#include "delivery/control/delivery_control_internal.h"
#include "delivery/control/digital_io_walk.h"
#include "delivery/logs_exports/transaction_log_writer.h"
#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/ticks.h"

namespace {

// Input uses on the I/O board and on a sensor board, whose list has one entry
// fewer before them.
enum : uint8_t { kIOInterlock = 11, kIOTankEmpty = 12, kIOTankFull = 13 };
enum : uint8_t { kSDXInterlock = 10, kSDXTankEmpty = 11, kSDXTankFull = 12 };
constexpr unsigned kLineTicks = 6000;         // 60 s
constexpr unsigned kChargeStartTicks = 3000;  // 30 s
constexpr int32_t kLastFlushNumber = 99998;
constexpr uint8_t kFlushLog = 1;

unsigned LineFlushTimer = 0;
uint32_t dOutSetting = 0;
uint32_t dSDXOutSetting = 0;

struct FlushInputs {
    bool interlock = false;
    bool tankEmpty = false;
    bool tankFull = false;
};

void read_inputs(const BoardUses& board, uint32_t inputs, uint8_t interlock, uint8_t empty, uint8_t full,
                 FlushInputs& in)
{
    uint8_t uses[kIOOutputCount] = {};
    const unsigned read = ReadUses(board, uses, WalkFailure::SkipsOne);
    for (unsigned i = 0; i < read; ++i) {
        const bool on = (inputs & (1u << i)) != 0;
        if (uses[i] == interlock)
            in.interlock = in.interlock || on;
        else if (uses[i] == empty)
            in.tankEmpty = in.tankEmpty || on;
        else if (uses[i] == full)
            in.tankFull = in.tankFull || on;
    }
}

void outputs(uint32_t io, uint32_t sdx)
{
    dOutSetting = io;
    dSDXOutSetting = sdx;
}

// The flush is over: its finish stamped, its number advanced and its
// transaction log written.
void book_flush()
{
    (void)GetDateTime(CalibrationDataRO.deliveryFinish);
    FieldStorage number{};
    if (GetFieldValue(QVRF_FlushNumber, &number, false) == fieldrc::Ok) {
        number._sLong = number._sLong > kLastFlushNumber ? 1 : number._sLong + 1;
        (void)SetFieldValue(QVRF_FlushNumber, &number, true, false);
    }
    WriteTransactionLog(kFlushLog);
}

}  // namespace

void ProcessLineFlushing(uint8_t, uint8_t, uint8_t numSDXBoards, uint32_t* ioDOutMask, uint32_t* ioDOutSetting,
                         uint32_t* sdxDOutSetting)
{
    if (ServiceActivated(LineFlushingService) != kYes) {
        LineFlushingState = 0;
        outputs(0, 0);
        return;
    }
    if (IOBoardDataRW.registerState & REG_CALIBRATION_MODE)
        return;
    FlushInputs in;
    read_inputs(kIOInputUses, IOBoardDataRW.digitalIn, kIOInterlock, kIOTankEmpty, kIOTankFull, in);
    if (numSDXBoards != 0)
        read_inputs(kSDXInputUses, SDXDataRW.digitalIn, kSDXInterlock, kSDXTankEmpty, kSDXTankFull, in);

    const IOBoardDataWMStructure& io = IOBoardDataWM;
    const SDXDataWMStructure& sdx = SDXDataWM;
    const unsigned now = qv_ticks_get_ticks();
    const unsigned elapsed = now - LineFlushTimer;
    bool s1 = false;
    uint8_t& state = LineFlushingState;
    switch (state) {
    case 1: outputs(0, 0); break;
    case 2:
        if (in.interlock)
            state = 3;
        break;
    case 4: outputs(io.flushValve, sdx.flushValve); break;
    case 5:
        s1 = true;
        outputs(io.flushClearance | io.flushValve | io.solenoid1, sdx.flushClearance | sdx.flushValve);
        LineFlushTimer = now;
        state = 6;
        break;
    case 6:
        if (!in.tankEmpty) {
            LineFlushTimer = now;
            state = 8;
        } else if (elapsed > kLineTicks) {
            LineFlushTimer = 0;
            s1 = true;
            outputs(io.flushValve, sdx.flushValve);
            state = 7;
        }
        break;
    case 8:
        if (in.tankEmpty) {
            LineFlushTimer = now;
            state = 6;
        } else if (elapsed > kLineTicks) {
            s1 = true;
            outputs(io.flushValve, sdx.flushValve);
            state = 9;
        }
        break;
    case 9:
    case 15:
        s1 = true;
        outputs(io.flushValve, sdx.flushValve);
        break;
    case 11:
        s1 = true;
        outputs(io.flushCharge | io.flushValve | io.solenoid1, sdx.flushCharge | sdx.flushValve);
        LineFlushTimer = now;
        state = 14;
        break;
    case 12:
        if (in.tankFull) {
            LineFlushTimer = 0;
            s1 = true;
            outputs(0, 0);
            state = 13;
        } else if (elapsed > kLineTicks) {
            state = 15;
        }
        break;
    case 13:
        // The interlock opening after a full charge completes the flush.
        if (!in.interlock) {
            state = 16;
            book_flush();
        }
        break;
    case 14:
        if (!in.tankEmpty) {
            LineFlushTimer = now;
            state = 12;
        } else if (elapsed > kChargeStartTicks) {
            state = 15;
        }
        break;
    case 16:
    case 17:
    case 18:
        s1 = true;
        outputs(0, 0);
        break;
    default: break;  // 0, 3, 7, 10: nothing
    }
    // The interlock opening in the middle of a flush aborts it with every
    // flushing output off.
    if (state >= 3 && state <= 14 && state != 13 && !in.interlock) {
        s1 = true;
        outputs(0, 0);
        state = 17;
    }
    if (s1)
        *ioDOutMask |= io.solenoid1;
    *ioDOutSetting |= dOutSetting;
    *sdxDOutSetting |= dSDXOutSetting;
}
