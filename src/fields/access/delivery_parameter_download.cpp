// The delivery parameter download. The blocks are built from the records
// under the field mutex, which stays held while the board link sends them:
// the link thread never takes that mutex, so the wait cannot deadlock, and no
// field changes between the build and the board's answer.
//
// A damaged record is never sent: the whole block then comes from the
// default records, and the hidden presets are the largest quantity of the
// default volume unit.
#include "fields/access/delivery_parameter_download.h"

#include <iterator>
#include <mutex>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"

uint8_t IOBoardCalibration = 0;

namespace {

constexpr uint8_t kNoPriceRoom = 113;
// Valve logic type 2 drives the valve without the board's digital control.
constexpr uint8_t kValveLogicWithoutControl = 2;

// The product, system and I/O-board records a block is built from, live or
// default, and the hidden presets that go with them.
struct Sources {
    const CalibrationDataWMStructure* calWM;
    const CalibrationDataROStructure* calRO;
    const CalibrationDataRWStructure* calRW;
    const IOBoardDataWMStructure* ioWM;
    const IOBoardDataRWStructure* ioRW;
    const SystemDataWMStructure* sysWM;
    int32_t hPreset;
    int32_t hPPreset;
};

uint8_t gather(Sources& s)
{
    const bool damaged = Damaged(CalibrationDataWM.Header) || Damaged(CalibrationDataRO.Header)
        || Damaged(CalibrationDataRW.Header) || Damaged(IOBoardDataWM.Header) || Damaged(IOBoardDataRW.Header)
        || Damaged(SystemDataWM.Header);
    if (damaged) {
        s = {&DefaultCalibrationDataWM,
             &DefaultCalibrationDataRO,
             &DefaultCalibrationDataRW,
             &DefaultIOBoardDataWM,
             &DefaultIOBoardDataRW,
             &DefaultSystemDataWM,
             0,
             0};
        const uint8_t unit = DefaultSystemDataWM.volumeUOM < std::size(MaxQty) ? DefaultSystemDataWM.volumeUOM : 0;
        s.hPreset = s.hPPreset = MaxQty[unit];
        return fieldrc::Ok;
    }
    s = {&CalibrationDataWM,
         &CalibrationDataRO,
         &CalibrationDataRW,
         &IOBoardDataWM,
         &IOBoardDataRW,
         &SystemDataWM,
         0,
         0};
    return CalculateHiddenPreset(&s.hPreset, &s.hPPreset);
}

// The members both boards' blocks take from the product, system and I/O-board
// records.
template <typename Block>
void fill_common(Block& b, const Sources& s)
{
    b.kFactor = s.calWM->kFactor;
    b.baseTemp = s.calWM->baseTemp;
    b.compParam = s.calWM->compParam;
    b.deadmanToggleTime = s.sysWM->deadmanToggleTime;
    b.maxDeltaLinearError = s.calWM->maxDeltaLinearError;
    b.meterQty = s.calRO->meterQty;
    for (unsigned i = 0; i < std::size(b.linearError); ++i) {
        b.linearError[i] = s.calWM->Linear[i].error;
        b.linearFlowRate[i] = s.calWM->Linear[i].flowRate;
    }
    b.pulseOutputFreq = s.calRW->pulseOutputFreq;
    b.registerState = s.ioRW->registerState;
    b.grossOSFlowRate = s.calRO->grossOSFlowRate;
    b.netOSFlowRate = s.calRO->netOSFlowRate;
    b.grossOSQty = s.calRO->grossOSQty;
    b.netOSQty = s.calRO->netOSQty;
    b.grossTotal = s.calRO->grossTotal;
    b.netTotal = s.calRO->netTotal;
    b.grossQty = s.calRO->grossQty;
    b.netQty = s.calRO->netQty;
    b.s1Close = s.calWM->s1Close;
    b.hPreset = s.hPreset;
    b.hPPreset = s.hPPreset;
    b.deadmanTotalTimeout = s.sysWM->deadmanTotalTimeout;
    b.deadmanWarningTimeout = s.sysWM->deadmanWarningTimeout;
    b.aux1Usage = s.calRW->aux1Usage;
    b.aux2Usage = s.calRW->aux2Usage;
    b.compType = s.calWM->compType;
    b.decimals = s.ioWM->decimals;
    b.flowRateUOM = s.sysWM->flowRateUOM;
    b.linearize = s.calWM->linearize;
    b.netForReference = s.sysWM->netForReference;
    b.pulseOutputEdge = s.calRW->pulseOutputEdge;
    b.residual = s.sysWM->residual;
    b.tempUOM = s.sysWM->tempUOM;
}

// The members each board takes from its own records (the I/O board's or the
// sensor board's, which name them alike).
template <typename Block, typename BoardWM, typename BoardRW>
void fill_board(Block& b, const BoardWM& wm, const BoardRW& rw)
{
    b.tempOffset = wm.temperatureOffset;
    b.aux1 = wm.aux1;
    b.aux2 = wm.aux2;
    b.deadmanInputs = wm.deadmanInputs;
    b.pulseOutput = wm.pulseOutput;
    b.reverseFlow = wm.reverseFlow;
    b.smartPumpInput = wm.smartPumpInput;
    b.solenoid1 = wm.solenoid1;
    b.solenoid2 = wm.solenoid2;
    b.xlDisplayA = wm.xlDisplayA;
    b.xlDisplayB = wm.xlDisplayB;
    b.flowDir = wm.flowDirection;
    b.pulserBehavior = wm.pulserBehavior;
    b.pulserType = wm.pulserType;
    b.hepcvInUse = wm.hepcvInUse;
    b.grossPresetTarget = rw.grossPresetTarget;
    b.netPresetTarget = rw.netPresetTarget;
    b.remoteDisplayValue = rw.remoteDisplayValue;
}

QVRDigitalValveParams valve_block(const Sources& s)
{
    QVRDigitalValveParams v = s.ioWM->DigitalValve;
    v.digitalValveControl = s.ioWM->valveLogicType == kValveLogicWithoutControl ? 0 : 1;
    return v;
}

}  // namespace

uint8_t SetIODeliveryParameters(uint8_t node)
{
    std::lock_guard lock(DBmutex);
    Sources s{};
    uint8_t rc = gather(s);
    if (rc != fieldrc::Ok)
        return rc;
    QVRDeliveryParams block{};
    fill_common(block, s);
    fill_board(block, *s.ioWM, *s.ioRW);
    block.pulserChA = s.ioWM->pulserChA;
    block.pulserChB = s.ioWM->pulserChB;
    block.pulserChC = s.ioWM->pulserChC;

    rc = QVP02IOMustSetDeliveryParams(QVP02IOmh, node, &block);
    if (rc != fieldrc::Ok)
        return rc;
    // The board holds the product's parameters now: a Clear All that waited
    // for them is complete.
    ClearAllInProgress = false;
    IOBoardCalibration = s.calRO->calibration;
    // The record keeps the hidden presets the board now holds, defaults
    // included; only a damaged record is not written back, as committing it
    // would seal its damaged contents with a good CRC.
    if (!Damaged(IOBoardDataRW.Header)) {
        IOBoardDataRW.hPreset = s.hPreset;
        IOBoardDataRW.hPPreset = s.hPPreset;
        (void)UpdateIOBoardDataRW();
    }
    const QVRDigitalValveParams valve = valve_block(s);
    rc = QVP02IOMustSetValveCtrlParams(QVP02IOmh, node, &valve);
    if (rc == fieldrc::Ok && s.hPPreset == 0)
        return kNoPriceRoom;
    return rc;
}

uint8_t SetSDXDeliveryParameters()
{
    std::lock_guard lock(DBmutex);
    FieldStorage count{};
    if (GetFieldValue(QVRF_NumSDXBoards, &count, false) != fieldrc::Ok || count._Byte == 0)
        return fieldrc::Ok;
    Sources s{};
    uint8_t rc = gather(s);
    if (rc != fieldrc::Ok)
        return rc;
    const bool sdxDamaged = Damaged(SDXDataWM.Header) || Damaged(SDXDataRW.Header);
    const SDXDataWMStructure& wm = sdxDamaged ? DefaultSDXDataWM : SDXDataWM;
    const SDXDataRWStructure& rw = sdxDamaged ? DefaultSDXDataRW : SDXDataRW;
    // One sensor-board record set serves every board: all get the same block.
    QVRSondrixParams block{};
    fill_common(block, s);
    fill_board(block, wm, rw);
    for (unsigned i = 0; i < count._Byte && i < std::size(s.sysWM->sdxNode); ++i) {
        rc = QVP02IOMustSetSondrixParams(QVP02IOmh, s.sysWM->sdxNode[i], &block);
        if (rc != fieldrc::Ok)
            return rc;
    }
    return fieldrc::Ok;
}

uint8_t SetDeliveryParameters(uint8_t node)
{
    std::lock_guard lock(DBmutex);
    const uint8_t rc = SetIODeliveryParameters(node);
    if (rc != fieldrc::Ok)
        return rc;
    return SetSDXDeliveryParameters();
}
