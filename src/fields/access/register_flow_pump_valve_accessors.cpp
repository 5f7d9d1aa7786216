// Accessors of the register fields 402-415 and 418-444: the digital valve's
// staging, the prompts, the additive and printing options, the pump control's
// timing and the waste-oil settings.
//
// Getter: 50 when the record holding the member is damaged (GetFieldValue
// then hands out the default), 113 when a selection indexes past its array,
// else the member's bytes.
//
// Setter: the writing pattern of member_access.h; the settings marked with
// Counter advance the configuration event counter after a successful commit.
#include "fields/access/register_flow_pump_valve_accessors.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/member_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/volume_and_date_texts.h"

uint8_t DeliveryPromptIX = 0;
bool UseAdditiveSet = false;

// Tables: one row per line, as wide as a row needs.
// clang-format off

namespace {

constexpr EventCounter Counter = EventCounter::Configuration;
constexpr EventCounter NoCounter = EventCounter::None;
constexpr uint8_t Yes = 0;
constexpr uint8_t No = 1;
constexpr uint8_t NotUsed = 0;
constexpr int64_t MaxWholeUnits = 999999;
// A stage volume is judged at two decimals: up to 9999.99 units.
constexpr int StageVolumeDecimals = 2;
constexpr int Truncate = 1;
constexpr int64_t MaxStageVolume = 999999;
constexpr uint32_t MaxValveTime = 1000;
constexpr uint8_t MaxPumpDelay = 60;
constexpr uint8_t MaxValveDelay = 60;
constexpr int32_t MaxWasteOilThreshold = 999999999;
constexpr std::size_t NumDeliveryPrompts = 6;
constexpr std::size_t NumEndPrompts = 4;
constexpr uint8_t LastEndPrompt = 3;
// The auxiliary outputs with the additive: on during the active delivery, and
// the calibrated scaled pulse output that doses it; without: both off.
constexpr uint8_t Aux1DuringDelivery = 0;
constexpr uint8_t Aux2ScaledPulses = 9;
constexpr uint8_t Aux1Off = 1;
constexpr uint8_t Aux2Off = 2;
// The printers that print a QR code: Epson NewFontA, Blaster and Zebra.
constexpr uint8_t QRCodePrinters[] = {1, 5, 6};
constexpr uint8_t NumTanks = 12;
constexpr uint8_t WasteOilInterlockInput = 9;
constexpr uint8_t InterlockNowhere = 0;
constexpr uint8_t InterlockOnIOBoard = 1;

// --- Digital valve ----------------------------------------------------------

// A stage volume in the meter's decimals, accepted when it comes to 0-9999.99
// units; stored as entered.
uint8_t StoreStageVolume(int32_t& member, const void* v, bool w)
{
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const int32_t volume = Take<int32_t>(v);
    const int64_t atTwo = QVP02VolumeToVolume(IOBoardDataWM.decimals, volume, StageVolumeDecimals, Truncate);
    if (atTwo < 0 || atTwo > MaxStageVolume)
        return fieldrc::OutOfRange;
    member = volume;
    return FinishStore(w, UpdateIOBoardDataWM, Counter);
}

// A stage rate or dead band in the meter's decimals: up to 999999 whole units.
uint8_t StoreStageRate(int32_t& member, const void* v, bool w)
{
    return StoreInteger<int32_t>(IOBoardDataWM.Header, &member, v, 0, MaxWholeUnits * GetVolumeDivisor(IOBoardDataWM.decimals), w, UpdateIOBoardDataWM, NoCounter);
}

QVRDigitalValveParams& Valve() { return IOBoardDataWM.DigitalValve; }
PumpControlStructure& Pump() { return IOBoardDataWM.PumpControl; }

// --- Prompts -----------------------------------------------------------------

template <std::size_t N, std::size_t Size>
uint8_t ReadPrompt(const char (&prompts)[N][Size], std::size_t count, void* v)
{
    if (DeliveryPromptIX >= std::min(N, count))
        return fieldrc::OutOfRange;
    return ReadText(SystemDataRW.Header, prompts[DeliveryPromptIX], Size, v);
}

template <std::size_t N, std::size_t Size>
uint8_t StorePrompt(char (&prompts)[N][Size], std::size_t count, const void* v, bool w)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    if (DeliveryPromptIX >= std::min(N, count))
        return fieldrc::OutOfRange;
    return StoreText(SystemDataRW.Header, prompts[DeliveryPromptIX], Size, v, 0, Size - 1, w, UpdateSystemDataRW);
}

// --- Waste oil ---------------------------------------------------------------

template <std::size_t N>
bool Unassign(uint8_t (&inputs)[N], uint8_t role, std::size_t except = N)
{
    bool changed = false;
    for (std::size_t i = 0; i < N; ++i) {
        if (i != except && inputs[i] == role) {
            inputs[i] = NotUsed;
            changed = true;
        }
    }
    return changed;
}

template <std::size_t N>
bool Assign(uint8_t (&inputs)[N], std::size_t ix, uint8_t role)
{
    if (ix >= N || inputs[ix] == role)
        return false;
    inputs[ix] = role;
    return true;
}

// Which board records an interlock change touched, so that they are
// committed after SystemDataRW.
struct BoardsChanged {
    bool io = false;
    bool sdx = false;
};

bool SensorBoardConfigured() { return !Damaged(SystemDataWM.Header) && SystemDataWM.numSDXBoards > 0; }

// The waste-oil interlock input as the only input of either board assigned
// to it: input `ix` of the I/O board (board 1) or of the sensor board
// (any other board but none).
BoardsChanged PlaceInterlock(uint8_t board, uint8_t ix)
{
    BoardsChanged changed;
    const bool io = !Damaged(IOBoardDataWM.Header);
    const bool sdx = !Damaged(SDXDataWM.Header);
    if (board == InterlockOnIOBoard) {
        if (io) {
            changed.io |= Assign(IOBoardDataWM.digitalInput, ix, WasteOilInterlockInput);
            changed.io |= Unassign(IOBoardDataWM.digitalInput, WasteOilInterlockInput, ix);
        }
        if (sdx && SensorBoardConfigured())
            changed.sdx |= Unassign(SDXDataWM.digitalInput, WasteOilInterlockInput);
    } else {
        if (sdx) {
            changed.sdx |= Assign(SDXDataWM.digitalInput, ix, WasteOilInterlockInput);
            changed.sdx |= Unassign(SDXDataWM.digitalInput, WasteOilInterlockInput, ix);
        }
        if (io)
            changed.io |= Unassign(IOBoardDataWM.digitalInput, WasteOilInterlockInput);
    }
    return changed;
}

// The interlock moved nowhere: no input of either board is its input.
BoardsChanged RemoveInterlock()
{
    BoardsChanged changed;
    if (!Damaged(IOBoardDataWM.Header))
        changed.io = Unassign(IOBoardDataWM.digitalInput, WasteOilInterlockInput);
    if (!Damaged(SDXDataWM.Header))
        changed.sdx = Unassign(SDXDataWM.digitalInput, WasteOilInterlockInput);
    return changed;
}

// SystemDataRW first; the board records follow only after it, and their
// results are not the setter's.
uint8_t CommitInterlock(bool w, BoardsChanged changed)
{
    const uint8_t rc = FinishStore(w, UpdateSystemDataRW, NoCounter);
    if (!w || rc != fieldrc::Ok)
        return rc;
    if (changed.io)
        (void)UpdateIOBoardDataWM();
    if (changed.sdx)
        (void)UpdateSDXDataWM();
    return rc;
}

// The tank fields 442 and 443 address: the host's selection in host form,
// the screens' otherwise, as field 371 reports it.
uint8_t SelectedTank(bool sdk, uint8_t* tank)
{
    const uint8_t rc = GetFieldValue(QVRF_TankIndex, tank, sdk);
    if (rc != fieldrc::Ok)
        return rc;
    return *tank < NumTanks ? fieldrc::Ok : fieldrc::OutOfRange;
}

} // namespace

// --- Digital valve ----------------------------------------------------------

uint8_t GetStartFlowVolume(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().lowFlowVolume, 4, v); }
uint8_t SetStartFlowVolume(const void* v, bool w, bool) { return StoreStageVolume(Valve().lowFlowVolume, v, w); }
uint8_t GetStartFlowRate(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().lowFlowRate, 4, v); }
uint8_t SetStartFlowRate(const void* v, bool w, bool) { return StoreStageRate(Valve().lowFlowRate, v, w); }
uint8_t GetStartFlowRateDeadBand(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().lowFlowDeadBand, 4, v); }
uint8_t SetStartFlowRateDeadBand(const void* v, bool w, bool) { return StoreStageRate(Valve().lowFlowDeadBand, v, w); }
uint8_t GetDeliveryFlowRate(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().highFlowRate, 4, v); }
uint8_t SetDeliveryFlowRate(const void* v, bool w, bool) { return StoreStageRate(Valve().highFlowRate, v, w); }
uint8_t GetDeliveryFlowRateDeadBand(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().highFlowDeadBand, 4, v); }
uint8_t SetDeliveryFlowRateDeadBand(const void* v, bool w, bool) { return StoreStageRate(Valve().highFlowDeadBand, v, w); }
uint8_t GetStageOneFlowVolume(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().endFlowVolume1, 4, v); }
uint8_t SetStageOneFlowVolume(const void* v, bool w, bool) { return StoreStageVolume(Valve().endFlowVolume1, v, w); }
uint8_t GetStageOneFlowRate(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().endFlowRate1, 4, v); }
uint8_t SetStageOneFlowRate(const void* v, bool w, bool) { return StoreStageRate(Valve().endFlowRate1, v, w); }
uint8_t GetStageOneFlowRateDeadBand(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().endFlowDeadBand1, 4, v); }
uint8_t SetStageOneFlowRateDeadBand(const void* v, bool w, bool) { return StoreStageRate(Valve().endFlowDeadBand1, v, w); }
uint8_t GetStageTwoFlowVolume(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().endFlowVolume2, 4, v); }
uint8_t SetStageTwoFlowVolume(const void* v, bool w, bool) { return StoreStageVolume(Valve().endFlowVolume2, v, w); }
uint8_t GetStageTwoFlowRate(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().endFlowRate2, 4, v); }
uint8_t SetStageTwoFlowRate(const void* v, bool w, bool) { return StoreStageRate(Valve().endFlowRate2, v, w); }
uint8_t GetStageTwoFlowRateDeadBand(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().endFlowDeadBand2, 4, v); }
uint8_t SetStageTwoFlowRateDeadBand(const void* v, bool w, bool) { return StoreStageRate(Valve().endFlowDeadBand2, v, w); }
uint8_t GetFlowScanTime(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().flowScanTime, 4, v); }
uint8_t SetFlowScanTime(const void* v, bool w, bool) { return StoreInteger<uint32_t>(IOBoardDataWM.Header, &Valve().flowScanTime, v, 0, MaxValveTime, w, UpdateIOBoardDataWM, NoCounter); }
uint8_t GetValveDwellTime(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().valveDwellTime, 4, v); }
uint8_t SetValveDwellTime(const void* v, bool w, bool) { return StoreInteger<uint32_t>(IOBoardDataWM.Header, &Valve().valveDwellTime, v, 0, MaxValveTime, w, UpdateIOBoardDataWM, NoCounter); }
uint8_t GetAdaptiveValveControl(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Valve().adaptiveValveControl, 1, v); }
uint8_t SetAdaptiveValveControl(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Valve().adaptiveValveControl, v, 0, UINT8_MAX, w, UpdateIOBoardDataWM, NoCounter); }

// --- Pump control -------------------------------------------------------------

uint8_t GetPumpControlEnabled(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Pump().pumpControlEnabled, 1, v); }
uint8_t SetPumpControlEnabled(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Pump().pumpControlEnabled, v, 0, 1, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetPumpPauseRun(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Pump().pumpPauseRun, 1, v); }
uint8_t SetPumpPauseRun(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Pump().pumpPauseRun, v, 0, 1, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetPumpStartDelay(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Pump().pumpStartDelay, 1, v); }
uint8_t SetPumpStartDelay(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Pump().pumpStartDelay, v, 0, MaxPumpDelay, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetPumpResumeDelay(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Pump().pumpResumeDelay, 1, v); }
uint8_t SetPumpResumeDelay(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Pump().pumpResumeDelay, v, 0, MaxPumpDelay, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetPumpStopDelay(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Pump().pumpStopDelay, 1, v); }
uint8_t SetPumpStopDelay(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Pump().pumpStopDelay, v, 0, MaxPumpDelay, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetValveStartDelay(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Pump().valveStartDelay, 1, v); }
uint8_t SetValveStartDelay(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Pump().valveStartDelay, v, 0, MaxValveDelay, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetValveResumeDelay(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &Pump().valveResumeDelay, 1, v); }
uint8_t SetValveResumeDelay(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &Pump().valveResumeDelay, v, 0, MaxValveDelay, w, UpdateIOBoardDataWM, Counter); }

// --- Options --------------------------------------------------------------------

uint8_t GetUseStandbyMode(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.useStandbyMode, 1, v); }
uint8_t SetUseStandbyMode(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.useStandbyMode, v, 0, UINT8_MAX, w, UpdateSystemDataWM, NoCounter); }
uint8_t GetNetForReferenceOnly(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.netForReference, 1, v); }
uint8_t SetNetForReferenceOnly(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.netForReference, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetPromptsRequired(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.promptsRequired, 1, v); }
uint8_t SetPromptsRequired(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.promptsRequired, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetPrintLineFlushQty(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printLineFlushQty, 1, v); }
uint8_t SetPrintLineFlushQty(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printLineFlushQty, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetEthernetOperationMode(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.ethernetOperationMode, 1, v); }
uint8_t SetEthernetOperationMode(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.ethernetOperationMode, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetEnableLowPowerMode(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.enableLowPowerMode, 1, v); }
uint8_t SetEnableLowPowerMode(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.enableLowPowerMode, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetPrintQRcode(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printQRcode, 1, v); }
uint8_t GetUseAdditive(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.useAdditive, 1, v); }

// clang-format on

// A QR code is printed only on a printer that can print one; No is always
// accepted.
uint8_t SetPrintQRcode(const void* v, bool w, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t print = Take<uint8_t>(v);
    uint8_t printer = 0;
    if (GetFieldValue(QVRF_PrinterType, &printer, false) != fieldrc::Ok)
        return fieldrc::OutOfRange;
    const bool capable =
        std::find(std::begin(QRCodePrinters), std::end(QRCodePrinters), printer) != std::end(QRCodePrinters);
    if (print > No || (print == Yes && !capable))
        return fieldrc::OutOfRange;
    SystemDataWM.printQRcode = print;
    return FinishStore(w, UpdateSystemDataWM, Counter);
}

// The additive is dosed through the active product's auxiliary outputs: with
// it, output 1 runs during the delivery and output 2 gives the scaled pulses;
// without it both are off. The outputs are set here directly, as part of this
// one setting, not as changes of their own fields. A failing commit of either
// record is the result.
uint8_t SetUseAdditive(const void* v, bool w, bool)
{
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t use = Take<uint8_t>(v);
    if (use > No)
        return fieldrc::OutOfRange;
    IOBoardDataRW.useAdditive = use;
    UseAdditiveSet = true;
    const uint8_t rc = FinishStore(w, UpdateIOBoardDataRW, NoCounter);
    if (Damaged(CalibrationDataRW.Header))
        return rc;
    if (use == Yes) {
        CalibrationDataRW.aux1Usage = Aux1DuringDelivery;
        CalibrationDataRW.aux2Usage = Aux2ScaledPulses;
        IOBoardDataRW.featureState |= FEAT_USE_ADDITIVE;
    } else {
        CalibrationDataRW.aux1Usage = Aux1Off;
        CalibrationDataRW.aux2Usage = Aux2Off;
        IOBoardDataRW.featureState &= ~FEAT_USE_ADDITIVE;
    }
    const uint8_t auxRc = FinishStore(w, UpdateCalibrationDataRW, NoCounter);
    return rc != fieldrc::Ok ? rc : auxRc;
}

// --- Prompts -----------------------------------------------------------------

uint8_t GetDeliveryPromptIX(void* v, bool)
{
    *static_cast<uint8_t*>(v) = DeliveryPromptIX;
    return fieldrc::Ok;
}

uint8_t SetDeliveryPromptIX(const void* v, bool, bool)
{
    const uint8_t ix = Take<uint8_t>(v);
    if (ix >= NumDeliveryPrompts)
        return fieldrc::OutOfRange;
    DeliveryPromptIX = ix;
    return fieldrc::Ok;
}

uint8_t GetDeliveryPromptName(void* v, bool) { return ReadPrompt(SystemDataRW.promptName, NumDeliveryPrompts, v); }
uint8_t SetDeliveryPromptName(const void* v, bool w, bool)
{
    return StorePrompt(SystemDataRW.promptName, NumDeliveryPrompts, v, w);
}
uint8_t GetDeliveryPrompt(void* v, bool) { return ReadPrompt(SystemDataRW.deliveryPrompt, NumDeliveryPrompts, v); }
uint8_t SetDeliveryPrompt(const void* v, bool w, bool)
{
    return StorePrompt(SystemDataRW.deliveryPrompt, NumDeliveryPrompts, v, w);
}
uint8_t GetEndDeliveryPromptName(void* v, bool) { return ReadPrompt(SystemDataRW.endPromptName, NumEndPrompts, v); }
uint8_t SetEndDeliveryPromptName(const void* v, bool w, bool)
{
    return StorePrompt(SystemDataRW.endPromptName, NumEndPrompts, v, w);
}
uint8_t GetEndDeliveryPrompt(void* v, bool) { return ReadPrompt(SystemDataRW.endDeliveryPrompt, NumEndPrompts, v); }

// The last end-of-delivery prompt completes the set the delivery asks for.
// The mark lives in the I/O-board record, so that record is committed as
// well: committed with the answer alone, the mark would reach the image only
// with the I/O-board record's next change, and a power cut before that would
// ask the driver for the prompts again.
uint8_t SetEndDeliveryPrompt(const void* v, bool w, bool)
{
    uint8_t rc = StorePrompt(SystemDataRW.endDeliveryPrompt, NumEndPrompts, v, w);
    if (rc != fieldrc::Ok || DeliveryPromptIX != LastEndPrompt)
        return rc;
    IOBoardDataRW.featureState |= FEAT_END_PROMPTS_DONE;
    if (w)
        rc = UpdateIOBoardDataRW();
    return rc;
}

// --- Waste oil ---------------------------------------------------------------

uint8_t GetWasteOilThreshold(void* v, bool)
{
    return ReadMember(SystemDataRW.Header, &SystemDataRW.wasteOilThreshold, 4, v);
}
uint8_t SetWasteOilThreshold(const void* v, bool w, bool)
{
    return StoreInteger<int32_t>(SystemDataRW.Header, &SystemDataRW.wasteOilThreshold, v, 0, MaxWasteOilThreshold, w,
                                 UpdateSystemDataRW, NoCounter);
}
uint8_t GetWasteOilInterlockBoard(void* v, bool)
{
    return ReadMember(SystemDataRW.Header, &SystemDataRW.wasteOilInterlockBoard, 1, v);
}
uint8_t GetWasteOilInterlockIX(void* v, bool)
{
    return ReadMember(SystemDataRW.Header, &SystemDataRW.wasteOilInterlockIX, 1, v);
}
uint8_t GetWasteOilTotal(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.wasteOilTotal, 4, v); }

// The board of the interlock: none, the I/O board, or a configured sensor
// board. Moving the interlock to none leaves no input of either board
// assigned to it.
uint8_t SetWasteOilInterlockBoard(const void* v, bool w, bool)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t board = Take<uint8_t>(v);
    uint8_t maximum = 0;
    if (const uint8_t rc = GetMaximumFieldValue(QVRF_WasteOilInterlockBoard, &maximum); rc != fieldrc::Ok)
        return rc;
    if (board > maximum)
        return fieldrc::OutOfRange;
    const uint8_t old = SystemDataRW.wasteOilInterlockBoard;
    SystemDataRW.wasteOilInterlockBoard = board;
    BoardsChanged changed;
    if (board == InterlockNowhere && old != InterlockNowhere)
        changed = RemoveInterlock();
    return CommitInterlock(w, changed);
}

// The input of the interlock on its board: that input becomes the interlock's
// and no other input of either board stays assigned to it. With no board,
// only the number is kept.
uint8_t SetWasteOilInterlockIX(const void* v, bool w, bool)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t ix = Take<uint8_t>(v);
    uint8_t maximum = 0;
    if (const uint8_t rc = GetMaximumFieldValue(QVRF_WasteOilInterlockIX, &maximum); rc != fieldrc::Ok)
        return rc;
    if (ix > maximum)
        return fieldrc::OutOfRange;
    SystemDataRW.wasteOilInterlockIX = ix;
    BoardsChanged changed;
    uint8_t board = InterlockNowhere;
    if (GetFieldValue(QVRF_WasteOilInterlockBoard, &board, false) == fieldrc::Ok && board != InterlockNowhere)
        changed = PlaceInterlock(board, ix);
    return CommitInterlock(w, changed);
}

uint8_t GetWasteOilStart(void* v, bool sdk)
{
    uint8_t tank = 0;
    if (const uint8_t rc = SelectedTank(sdk, &tank); rc != fieldrc::Ok)
        return rc;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Tank[tank].startInventory, 4, v);
}

uint8_t GetWasteOilEnd(void* v, bool sdk)
{
    uint8_t tank = 0;
    if (const uint8_t rc = SelectedTank(sdk, &tank); rc != fieldrc::Ok)
        return rc;
    return ReadMember(SystemDataRW.Header, &SystemDataRW.Tank[tank].endInventory, 4, v);
}
