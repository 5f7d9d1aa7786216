// The tank-inventory fields.
//
// Every tank field lives in SystemDataRW: a damaged SystemDataRW answers 50,
// a tank selection beyond the twelve tanks (or a trigger selection beyond
// the four triggers) 113. The setters that walk over several tanks or other
// fields hold DBmutex for the whole walk, also when they are called by name
// rather than through SetFieldValue.
#include "fields/access/register_tank_accessors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "fields/access/field_access.h"
#include "fields/access/field_limits.h"
#include "fields/access/member_access.h"
#include "fields/access/register_analog_port_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/volume_and_date_texts.h"

uint8_t TankIX = 0;
uint8_t SDKTankIX = 0;
uint8_t InventoryTriggerIX = 0;

namespace {

using Tank = TankDefinitionStructure;
using Trigger = TriggerDefinitionStructure;

constexpr uint8_t kTanks = 12;
constexpr uint8_t kTriggers = 4;
constexpr uint8_t kIOBoard = 1;
constexpr uint8_t kNotInList = 86;
constexpr int32_t kMaxVolume = 999999999;
constexpr double kMaxThreshold = 999999.999;

// Tank volumes are kept with three decimals; shown with fewer, the digits
// dropped are cut (QVP02VolumeToVolume's residual mode 1), never rounded.
constexpr int kStoredDecimals = 3;
constexpr int kTruncate = 1;

// Input methods (option list 126).
constexpr uint8_t kActiveSensor = 2;
constexpr uint8_t kTankGauge = 3;  // "TitanLogix Finch-II": one gauge reads every tank
constexpr uint8_t kGaugedTanks = 6;

// Inventory decimals: the host numbers 0 and 2 the other way round (its 0
// means two decimals); 1 and 3 are the same on both sides.
constexpr uint8_t kHostDecimalsMax = 3;
constexpr uint8_t kLocalDecimalsMax = 9;
constexpr uint8_t kDecimalsOfHost[] = {2, 1, 0, 3};
constexpr uint8_t kMeterDecimalsUnknown = 3;

constexpr EventCounter NoCounter = EventCounter::None;

uint8_t& Selection(bool sdk) { return sdk ? SDKTankIX : TankIX; }

// The selected tank: 50 for a damaged SystemDataRW, 113 beyond the tanks.
uint8_t ReachTank(bool sdk, Tank*& tank)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t ix = Selection(sdk);
    if (ix >= kTanks)
        return fieldrc::OutOfRange;
    tank = &SystemDataRW.Tank[ix];
    return fieldrc::Ok;
}

uint8_t ReachTrigger(bool sdk, Trigger*& trigger)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    if (InventoryTriggerIX >= kTriggers)
        return fieldrc::OutOfRange;
    trigger = &tank->Trigger[InventoryTriggerIX];
    return fieldrc::Ok;
}

template <typename T>
uint8_t GetTankMember(bool sdk, T Tank::*member, void* v)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    std::memcpy(v, &(tank->*member), sizeof(T));
    return fieldrc::Ok;
}

uint8_t SetTankByte(bool sdk, uint8_t Tank::*member, const void* v, int64_t high, bool w)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    return StoreInteger<uint8_t>(SystemDataRW.Header, &(tank->*member), v, 0, high, w, UpdateSystemDataRW, NoCounter);
}

uint8_t GetTriggerByte(bool sdk, uint8_t Trigger::*member, void* v)
{
    Trigger* trigger = nullptr;
    if (const uint8_t rc = ReachTrigger(sdk, trigger); rc != fieldrc::Ok)
        return rc;
    *static_cast<uint8_t*>(v) = trigger->*member;
    return fieldrc::Ok;
}

uint8_t SetTriggerByte(bool sdk, uint8_t Trigger::*member, const void* v, int64_t high, bool w)
{
    Trigger* trigger = nullptr;
    if (const uint8_t rc = ReachTrigger(sdk, trigger); rc != fieldrc::Ok)
        return rc;
    return StoreInteger<uint8_t>(SystemDataRW.Header, &(trigger->*member), v, 0, high, w, UpdateSystemDataRW,
                                 NoCounter);
}

// --- Volumes ------------------------------------------------------------------------

int32_t Shown(int32_t stored)
{
    return QVP02VolumeToVolume(kStoredDecimals, stored, SystemDataRW.inventoryDecimals, kTruncate);
}

// A volume entered with the inventory's decimals, at three decimals; a
// volume too large for them is held at INT32_MAX.
int32_t Stored(int32_t shown)
{
    return QVP02VolumeToVolume(SystemDataRW.inventoryDecimals, shown, kStoredDecimals, kTruncate);
}

uint8_t GetVolume(bool sdk, int32_t Tank::*member, void* v)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    const int32_t shown = Shown(tank->*member);
    std::memcpy(v, &shown, sizeof shown);
    return fieldrc::Ok;
}

// A volume changed: delivery processing's tank gauging brings the tank's
// capacity and inventory back into line before the record is committed.
uint8_t FinishVolumeStore(bool sdk, bool w)
{
    upper_layer::ValidateGaulixMaxCapacity(Selection(sdk));
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

// a / b rounded half away from zero; b is not 0.
int64_t RoundedQuotient(int64_t a, int64_t b)
{
    const int64_t magnitude = (std::llabs(a) * 2 + std::llabs(b)) / (std::llabs(b) * 2);
    return (a < 0) != (b < 0) ? -magnitude : magnitude;
}

// --- Input method -------------------------------------------------------------------

// A tank that no longer reads its level from an analog port leaves that
// port: the port's service becomes 0 (Not Used), which resets the port. A
// sensor-board port is reached through the port selection, which is given
// back afterwards; a port the tank names beyond the six is left alone.
void ReleaseAnalogPort(const Tank& tank)
{
    int16_t notUsed = 0;
    if (tank.analogPortBoard == kIOBoard) {
        (void)SetFieldValue(QVRF_AnalogPortService, &notUsed, true, false);
        return;
    }
    if (tank.analogPortBoard < kIOBoard)
        return;
    const uint8_t selected = SDXAnalogPortIX;
    uint8_t port = tank.analogIX;
    if (SetFieldValue(QVRF_SDXAnalogPortIX, &port, false, false) == fieldrc::Ok)
        (void)SetFieldValue(QVRF_SDXAnalogPortService, &notUsed, true, false);
    SDXAnalogPortIX = selected;
}

void UseInputMethod(Tank& tank, uint8_t method)
{
    tank.inputMethod = method;
    if (method == kActiveSensor)
        return;
    ReleaseAnalogPort(tank);
    tank.analogPortBoard = 0;
}

}  // namespace

// Tables: one row per line, as wide as a row needs.
// clang-format off

uint8_t GetTankIndex(void* v, bool sdk) { return ReadSelection(Selection(sdk), kTanks, v); }
uint8_t SetTankIndex(const void* v, bool, bool sdk) { return ChooseSelection(Selection(sdk), kTanks, v); }
uint8_t GetInventoryTriggerIX(void* v, bool) { return ReadSelection(InventoryTriggerIX, kTriggers, v); }
uint8_t SetInventoryTriggerIX(const void* v, bool, bool) { return ChooseSelection(InventoryTriggerIX, kTriggers, v); }

uint8_t GetNumberOfTanks(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.numTanks, 1, v); }
uint8_t GetTankDataPresentation(void* v, bool sdk) { return GetTankMember(sdk, &Tank::dataPresentation, v); }
uint8_t SetTankDataPresentation(const void* v, bool w, bool sdk) { return SetTankByte(sdk, &Tank::dataPresentation, v, 1, w); }
uint8_t GetTankInputMethod(void* v, bool sdk) { return GetTankMember(sdk, &Tank::inputMethod, v); }
uint8_t GetTankLevelSensor(void* v, bool sdk) { return GetTankMember(sdk, &Tank::analogIX, v); }
uint8_t SetTankLevelSensor(const void* v, bool w, bool sdk) { return SetTankByte(sdk, &Tank::analogIX, v, 5, w); }
uint8_t GetTankProduct(void* v, bool sdk) { return GetTankMember(sdk, &Tank::calibration, v); }
uint8_t SetTankProduct(const void* v, bool w, bool sdk) { return SetTankByte(sdk, &Tank::calibration, v, 16, w); }
uint8_t GetTankStatus(void* v, bool sdk) { return GetTankMember(sdk, &Tank::status, v); }
uint8_t GetTankAnalogPortBoard(void* v, bool sdk) { return GetTankMember(sdk, &Tank::analogPortBoard, v); }
uint8_t GetTankCapacity(void* v, bool sdk) { return GetVolume(sdk, &Tank::fixedCapacity, v); }
uint8_t GetTankInventory(void* v, bool sdk) { return GetVolume(sdk, &Tank::inventory, v); }
uint8_t GetTankHighLevelQty(void* v, bool sdk) { return GetVolume(sdk, &Tank::highLevelQty, v); }

uint8_t GetDeliveryTank(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.deliveryTank, 1, v); }
uint8_t SetDeliveryTank(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.deliveryTank, v, 0, kTanks, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetTankLowLevelShutdown(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.lowLevelShutdown, 1, v); }
uint8_t SetTankLowLevelShutdown(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.lowLevelShutdown, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetRecirculationDelivery(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.recirculation, 1, v); }
uint8_t SetRecirculationDelivery(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.recirculation, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetReshapeStrappingTable(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.reshapeStrapTable, 1, v); }

uint8_t GetInventoryTriggerActivate(void* v, bool sdk) { return GetTriggerByte(sdk, &Trigger::activate, v); }
uint8_t GetInventoryTriggerAction(void* v, bool sdk) { return GetTriggerByte(sdk, &Trigger::action, v); }
uint8_t SetInventoryTriggerAction(const void* v, bool w, bool sdk) { return SetTriggerByte(sdk, &Trigger::action, v, 3, w); }
uint8_t GetInventoryTriggerDOUTBoard(void* v, bool sdk) { return GetTriggerByte(sdk, &Trigger::dOUTBoard, v); }
uint8_t GetInventoryTriggerDOUT(void* v, bool sdk) { return GetTriggerByte(sdk, &Trigger::digitalOutput, v); }

// clang-format on

uint8_t GetTankName(void* v, bool sdk)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    return ReadText(SystemDataRW.Header, tank->name, sizeof tank->name, v);
}

uint8_t SetTankName(const void* v, bool w, bool sdk)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    return StoreText(SystemDataRW.Header, tank->name, sizeof tank->name, v, 0, sizeof tank->name - 1, w,
                     UpdateSystemDataRW);
}

// --- The number of tanks ------------------------------------------------------------------

// Tanks beyond the count, and tanks without a name, are called by their
// number ("Tank 3"); the selections stay within the tanks left.
uint8_t SetNumberOfTanks(const void* v, bool w, bool)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const auto count = Take<uint8_t>(v);
    if (count > kTanks || (count > kGaugedTanks && SystemDataRW.Tank[0].inputMethod == kTankGauge))
        return fieldrc::OutOfRange;
    SystemDataRW.numTanks = count;
    for (uint8_t ix = 0; ix < kTanks; ++ix) {
        Tank& tank = SystemDataRW.Tank[ix];
        if (ix >= count || tank.name[0] == '\0')
            std::snprintf(tank.name, sizeof tank.name, "Tank %u", unsigned(ix) + 1);
    }
    const uint8_t last = count > 0 ? static_cast<uint8_t>(count - 1) : 0;
    TankIX = std::min(TankIX, last);
    SDKTankIX = std::min(SDKTankIX, last);
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

// --- Capacity, inventory and levels ---------------------------------------------------------

uint8_t SetTankCapacity(const void* v, bool w, bool sdk)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    const int32_t capacity = Stored(Take<int32_t>(v));
    if (capacity < 0 || capacity > kMaxVolume)
        return fieldrc::OutOfRange;
    tank->fixedCapacity = capacity;
    tank->maxCapacity = capacity;
    return FinishVolumeStore(sdk, w);
}

uint8_t SetTankInventory(const void* v, bool w, bool sdk)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    const int32_t inventory = Stored(Take<int32_t>(v));
    if (inventory < 0 || inventory > tank->maxCapacity)
        return fieldrc::OutOfRange;
    tank->inventory = inventory;
    return FinishVolumeStore(sdk, w);
}

// A tank without a capacity reads as empty.
uint8_t GetTankPercentFull(void* v, bool sdk)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    const int64_t percent =
        tank->maxCapacity > 0 ? RoundedQuotient(int64_t{tank->inventory} * 100, tank->maxCapacity) : 0;
    *static_cast<uint8_t*>(v) = static_cast<uint8_t>(std::clamp<int64_t>(percent, 0, UINT8_MAX));
    return fieldrc::Ok;
}

uint8_t SetTankPercentFull(const void* v, bool w, bool sdk)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    const auto percent = Take<uint8_t>(v);
    if (percent > 100)
        return fieldrc::OutOfRange;
    tank->inventory = static_cast<int32_t>(RoundedQuotient(int64_t{tank->maxCapacity} * percent, 100));
    return FinishVolumeStore(sdk, w);
}

// The level is checked as entered; one that has no room at three decimals
// (a large entry with fewer inventory decimals) is refused rather than kept
// cut to the 32-bit limit.
uint8_t SetTankHighLevelQty(const void* v, bool w, bool sdk)
{
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    const auto entered = Take<int32_t>(v);
    if (entered < 0 || entered > kMaxVolume)
        return fieldrc::OutOfRange;
    const int32_t level = Stored(entered);
    if (level == INT32_MAX)
        return fieldrc::OutOfRange;
    tank->highLevelQty = level;
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

// --- Input method and analog port -------------------------------------------------------------

// The tank gauge (3) reads every tank, at most six of them; the other methods
// are the selected tank's own. Any method but an active sensor frees the
// analog port the tank used.
uint8_t SetTankInputMethod(const void* v, bool w, bool sdk)
{
    std::lock_guard lock(DBmutex);
    Tank* tank = nullptr;
    if (const uint8_t rc = ReachTank(sdk, tank); rc != fieldrc::Ok)
        return rc;
    const auto method = Take<uint8_t>(v);
    if (method > kTankGauge)
        return fieldrc::OutOfRange;
    if (method != kTankGauge) {
        UseInputMethod(*tank, method);
        return FinishStore(w, UpdateSystemDataRW, NoCounter);
    }
    if (SystemDataRW.numTanks > kGaugedTanks) {
        SystemDataRW.numTanks = kGaugedTanks;
        TankIX = std::min<uint8_t>(TankIX, kGaugedTanks - 1);
        SDKTankIX = std::min<uint8_t>(SDKTankIX, kGaugedTanks - 1);
    }
    const uint8_t count = std::min(SystemDataRW.numTanks, kTanks);
    for (uint8_t ix = 0; ix < count; ++ix)
        UseInputMethod(SystemDataRW.Tank[ix], kTankGauge);
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

// Choosing the board assigns no service to its port: the input method and the
// port settings do.
uint8_t SetTankAnalogPortBoard(const void* v, bool w, bool sdk)
{
    std::lock_guard lock(DBmutex);
    uint8_t highest = 0;
    if (const uint8_t rc = GetMaximumFieldValue(QVRF_TankAnalogPortBoard, &highest); rc != fieldrc::Ok)
        return rc;
    return SetTankByte(sdk, &Tank::analogPortBoard, v, highest, w);
}

// --- Inventory decimals ------------------------------------------------------------------------

// In host form the value comes in the host's coding and may not show more
// decimals than the meter counts (decimal digits, field 39; 3 when the meter's
// record is damaged); it is compared and stored in the register's coding.
uint8_t SetInventoryDecimals(const void* v, bool w, bool sdk)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    auto decimals = Take<uint8_t>(v);
    if (sdk) {
        if (decimals > kHostDecimalsMax)
            return fieldrc::OutOfRange;
        decimals = kDecimalsOfHost[decimals];
        const uint8_t meter = Damaged(IOBoardDataWM.Header) ? kMeterDecimalsUnknown : IOBoardDataWM.decimals;
        if (decimals > meter)
            return fieldrc::OutOfRange;
    } else if (decimals > kLocalDecimalsMax) {
        return fieldrc::OutOfRange;
    }
    SystemDataRW.inventoryDecimals = decimals;
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

uint8_t GetInventoryDecimals(void* v, bool sdk)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t stored = SystemDataRW.inventoryDecimals;
    if (stored > (sdk ? kHostDecimalsMax : kLocalDecimalsMax))
        return kNotInList;
    // The coding is its own inverse: the register's 2 is the host's 0.
    *static_cast<uint8_t*>(v) = sdk ? kDecimalsOfHost[stored] : stored;
    return fieldrc::Ok;
}

// --- Inventory triggers --------------------------------------------------------------------------

// Activation 0 (None) takes the trigger off its output (an output it made
// blink stops first) and off its board; its action and threshold stay for a
// later activation.
uint8_t SetInventoryTriggerActivate(const void* v, bool w, bool sdk)
{
    Trigger* trigger = nullptr;
    if (const uint8_t rc = ReachTrigger(sdk, trigger); rc != fieldrc::Ok)
        return rc;
    const auto activate = Take<uint8_t>(v);
    if (activate > 3)
        return fieldrc::OutOfRange;
    if (activate == 0) {
        (void)upper_layer::ClearSDXAnalogDOUTBlinking(trigger->digitalOutput);
        trigger->digitalOutput = 0;
        trigger->dOUTBoard = 0;
    }
    trigger->activate = activate;
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

uint8_t GetInventoryTriggerThreshold(void* v, bool sdk)
{
    Trigger* trigger = nullptr;
    if (const uint8_t rc = ReachTrigger(sdk, trigger); rc != fieldrc::Ok)
        return rc;
    PutReal(trigger->threshold, v, sdk);
    return fieldrc::Ok;
}

uint8_t SetInventoryTriggerThreshold(const void* v, bool w, bool sdk)
{
    Trigger* trigger = nullptr;
    if (const uint8_t rc = ReachTrigger(sdk, trigger); rc != fieldrc::Ok)
        return rc;
    const double threshold = TakeReal(v, sdk);
    if (!(threshold >= 0.0 && threshold <= kMaxThreshold))
        return fieldrc::OutOfRange;
    // The packed record holds its reals unaligned: assigned, never bound to a
    // reference.
    trigger->threshold = threshold;
    return FinishStore(w, UpdateSystemDataRW, NoCounter);
}

uint8_t SetInventoryTriggerDOUTBoard(const void* v, bool w, bool sdk)
{
    std::lock_guard lock(DBmutex);
    uint8_t highest = 0;
    if (const uint8_t rc = GetMaximumFieldValue(QVRF_InventoryTriggerDOUTBoard, &highest); rc != fieldrc::Ok)
        return rc;
    return SetTriggerByte(sdk, &Trigger::dOUTBoard, v, highest, w);
}

// The output is taken from whatever function it had on the trigger's board.
// The trigger addressed decides the outputs there are: in host form that is
// the host's own tank, which the catalogue's maximum (read through the
// screens' selection) may not be.
uint8_t SetInventoryTriggerDOUT(const void* v, bool w, bool sdk)
{
    std::lock_guard lock(DBmutex);
    Trigger* trigger = nullptr;
    if (const uint8_t rc = ReachTrigger(sdk, trigger); rc != fieldrc::Ok)
        return rc;
    uint8_t highest = 0;
    if (const uint8_t rc = GetMaximumFieldValue(QVRF_InventoryTriggerDOUT, &highest); rc != fieldrc::Ok)
        return rc;
    (void)HighestDigitalOutput(trigger->dOUTBoard, &highest);
    const auto output = Take<uint8_t>(v);
    if (output > highest)
        return fieldrc::OutOfRange;
    trigger->digitalOutput = output;
    return FinishOutputStore(w, UpdateSystemDataRW, ReleaseDigitalOutput(trigger->dOUTBoard, output));
}

// --- Strapping table --------------------------------------------------------------------------------

// Yes (0) reshapes the delivery tank's table to its fixed capacity at once.
uint8_t SetReshapeStrappingTable(const void* v, bool w, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const auto reshape = Take<uint8_t>(v);
    if (reshape > 1)
        return fieldrc::OutOfRange;
    // A table without a span cannot be stretched: the setting stays as it was.
    if (reshape == 0 && SystemDataRW.deliveryTank < kTanks
        && upper_layer::ReshapeStrapTable(SystemDataRW.deliveryTank) != fieldrc::Ok)
        return fieldrc::OutOfRange;
    SystemDataWM.reshapeStrapTable = reshape;
    return FinishStore(w, UpdateSystemDataWM, EventCounter::Configuration);
}
