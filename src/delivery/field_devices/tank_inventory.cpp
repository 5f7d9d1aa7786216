// Tank strapping and inventory.
//
// A sensor tank's strapping table starts as a straight line through the
// quantities at the two ends of its sensor's reading range. During a
// recirculating calibration delivery the table learns its true shape: each
// time the sensor's current falls below the lowest current of the delivery,
// the quantity metered since that lowest current is spread over the points
// between the two currents, each point weighted by how much of it has been
// learned already (avgCount, up to about four passes through a segment).
// The parts of the table outside what was learned are then extended so that
// the table still ends at the tank's capacity. A reshape stretches the whole
// table onto the tank's fixed capacity.
//
// The learning state (the lowest current of the delivery and the gross total
// when it was taken) lives for one delivery; the tables, levels and
// capacities live in SystemDataRW.
#include "delivery/field_devices/tank_inventory.h"

#include "delivery/control/delivery_control.h"
#include "delivery/field_devices/field_values.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/fixed_point.h"
#include "foundation/util/volume_and_date_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

// Armed by the analog input setups' calibration run once its delivery has
// begun; the run's end key and the end of every delivery clear it, so it
// never outlives the delivery it was armed for. Not persisted.
bool UpdateStrapTable = false;

namespace {

using field_device::read_field;

constexpr uint8_t kOk = 0;
constexpr uint8_t kDamaged = 50;
constexpr uint8_t kOutOfRange = 113;

constexpr uint8_t kTanks = 12;
constexpr uint8_t kTriggers = 4;
constexpr int kLastPoint = 160;
constexpr double kLowestReading = 4.0;
constexpr double kHighestReading = 20.0;
constexpr double kSegment = 0.1;  // mA between two points
constexpr double kLearnedEnough = 4.0;
constexpr uint8_t kStoredDecimals = 3;
constexpr int kTruncate = 1;  // residual mode of the rescaling
constexpr uint8_t kYes = 0;
constexpr uint8_t kInvertedBase = 24;  // an inverted sensor reads 24 - mA

enum InputMethod : uint8_t { kNone = 0, kManual = 1, kActiveSensor = 2, kGauge = 3 };
enum TriggerActivate : uint8_t { kBelow = 1, kAbove = 2 };
enum TriggerAction : uint8_t { kNoAction = 0, kPause = 1, kEnd = 2 };
enum TriggerStatus : uint8_t { kPauseRequested = 0x01, kEndRequested = 0x02 };
enum Board : uint8_t { kIOBoard = 1, kFirstSensorBoard = 2 };
constexpr uint8_t kSensorBoardPorts = 6;

using Tank = TankDefinitionStructure;

// The learning state of the current delivery.
double mAl = kHighestReading;  // the lowest sensor current seen
int32_t Ql = 0;                // the gross total (3 decimals) when it was seen
bool QlSet = false;

bool damaged(const RecordHeaderStructure& header) { return header.crcError != 0; }

int clamped(int index) { return std::clamp(index, 0, kLastPoint); }

// The point a current falls on.
int point_of(double mA) { return clamped(static_cast<int>(std::trunc(mA * 10)) - 40); }

// The indexes the record keeps, held to the table.
int min_point(const Tank& t) { return clamped(t.minSTix); }
int max_point(const Tank& t) { return clamped(t.maxSTix); }

int32_t stored_volume(double quantity) { return fpToXP(quantity, kStoredDecimals).x; }

// The gross total at three decimals.
int32_t gross_total()
{
    return QVP02VolumeToVolume(IOBoardDataWM.decimals, CalibrationDataRO.grossTotal, kStoredDecimals, kTruncate);
}

bool delivery_active() { return (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0; }

double quantity(int32_t stored) { return stored / 1000.0; }

// The extension of a learned stretch L..H of the table towards its minimum
// and maximum points, once the learned part has been placed.
void extend_learned(Tank& t)
{
    auto& table = t.StrapTable;
    const double T = quantity(t.maxCapacity);
    const int lo = min_point(t);
    const int hi = max_point(t);
    const int L = clamped(t.stIXLow);
    const int H = clamped(t.stIXHigh);

    // Learned past the capacity: the excess comes off the learned stretch,
    // as far as the quantity below it allows.
    if (table[H].qty > T && lo < L && table[L].qty > table[lo].qty) {
        const double S = std::min(table[H].qty - T, table[L - 1].qty);
        for (int k = L - 1; k <= H; ++k)
            table[k].qty = table[k].qty > S ? table[k].qty - S : table[lo].qty;
    }
    if (table[H].qty >= T) {
        if (lo + 1 < L)
            for (int k = lo + 1; k <= L - 2; ++k)
                table[k].qty = table[lo].qty;
        for (int k = H + 1; k <= hi; ++k)
            table[k].qty = table[H].qty;
        return;
    }
    const bool upper = H < hi;
    const bool lower = lo + 1 < L;
    if (!upper && !lower)
        return;
    double m = 0;
    if (upper && lower)
        m = ((table[L - 1].qty - table[lo].qty) + (table[hi].qty - table[H].qty)) / ((hi + 1 - H) + (L - 1 - lo));
    else if (upper)
        m = (table[hi].qty - table[H].qty) / (hi + 1 - H);
    else
        m = (table[L - 1].qty - table[lo].qty) / (L - 1 - lo);
    const double S = lower ? (L - 1) * m - table[L - 1].qty : 0.0;
    for (int k = lo; k <= L - 1; ++k)
        table[k].qty = k * m;
    for (int k = L; k <= H; ++k)
        table[k].qty += S;
    if (table[hi].qty < table[H].qty)
        table[hi].qty = table[H].qty;
    for (int k = hi - 1; k > H; --k)
        table[k].qty = table[k + 1].qty - m;
}

// The learned quantity at the maximum reading becomes the scaling of the
// analog port that feeds the tank (the records are committed by whoever
// commits them next).
void copy_to_port(const Tank& t)
{
    const double top = t.StrapTable[max_point(t)].qty;
    AnalogPortDefinitionStructure* port = nullptr;
    if (t.analogPortBoard == kIOBoard)
        port = &IOBoardDataWM.AnalogPort;
    else if (t.analogPortBoard >= kFirstSensorBoard && t.analogIX < kSensorBoardPorts)
        port = &SDXDataWM.AnalogPort[t.analogIX];
    if (port == nullptr)
        return;
    if (t.invertLevelSensor != 0)
        port->valueAt4mA = top;
    else
        port->valueAt20mA = top;
}

bool select_field(uint16_t field, uint8_t index)
{
    FieldStorage value{};
    value._Byte = index;
    return SetFieldValue(field, &value, false, false) == kOk;
}

// One trigger of the selected tank; false when a field access failed. A
// request made or forgotten marks statusChanged, so the record is committed
// and a delivery resumed after a power loss is not paused again.
bool process_trigger(Tank& tank, uint8_t triggerIX, uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting,
                     bool& statusChanged)
{
    if (!select_field(QVRF_InventoryTriggerIX, triggerIX))
        return false;
    uint8_t activate = 0;
    if (!read_field(QVRF_InventoryTriggerActivate, activate))
        return false;
    if (activate == 0)
        return true;
    double threshold = 0;
    int32_t shown = 0;
    uint8_t decimals = 0;
    if (!read_field(QVRF_InventoryTriggerThreshold, threshold) || !read_field(QVRF_TankInventory, shown)
        || !read_field(QVRF_InventoryDecimals, decimals))
        return false;
    const double inventory = shown / std::pow(10.0, decimals);
    const bool holds = (activate == kBelow && inventory <= threshold) || (activate == kAbove && inventory >= threshold);
    if (!holds)
        return true;
    uint8_t action = 0;
    if (!read_field(QVRF_InventoryTriggerAction, action))
        return false;
    TriggerDefinitionStructure& trigger = tank.Trigger[triggerIX];
    const uint8_t statusBefore = trigger.status;
    if (!delivery_active()) {
        trigger.status = 0;
    } else if (action == kPause && (trigger.status & kPauseRequested) == 0) {
        IOBoardDataRW.registerState |= REG_PAUSE_REQUEST;
        trigger.status |= kPauseRequested;
    } else if (action == kEnd && (trigger.status & kEndRequested) == 0) {
        IOBoardDataRW.registerState |= REG_END_REQUEST;
        trigger.status |= kEndRequested;
    }
    if (trigger.status != statusBefore)
        statusChanged = true;
    if (action == kNoAction)
        return true;
    uint8_t board = 0;
    uint8_t output = 0;
    if (!read_field(QVRF_InventoryTriggerDOUTBoard, board) || board == 0)
        return true;
    if (!read_field(QVRF_InventoryTriggerDOUT, output))
        return true;
    const uint32_t bit = output < 32 ? 1u << output : 0u;
    if (board == kIOBoard)
        *ioDOutSetting |= bit;
    else
        *sdxDOutSetting |= bit;
    return true;
}

}  // namespace

void InitializeGaulixLevels(uint8_t tank, double valueAtMinReading, double valueAtMaxReading)
{
    std::lock_guard lock(DBmutex);
    if (tank >= kTanks || damaged(SystemDataRW.Header))
        return;
    Tank& t = SystemDataRW.Tank[tank];
    t.lowLevelInventory = stored_volume(std::min(valueAtMinReading, valueAtMaxReading));
    t.highLevelInventory = stored_volume(std::max(valueAtMinReading, valueAtMaxReading));
    t.invertLevelSensor = valueAtMinReading >= valueAtMaxReading ? 1 : 0;
}

uint8_t InitializeGaulixStrapTable(uint8_t tank, double minReading, double maxReading, double valueAtMinReading,
                                   double valueAtMaxReading)
{
    std::lock_guard lock(DBmutex);
    if (tank >= kTanks || damaged(SystemDataRW.Header))
        return kOk;
    // Written so that a NaN fails.
    if (!(minReading >= kLowestReading && maxReading <= kHighestReading))
        return kOutOfRange;
    const int lo_point = point_of(minReading);
    const int hi_point = point_of(maxReading);
    // A range on one point would divide by zero; one upside down has no line.
    if (hi_point <= lo_point || !std::isfinite(valueAtMinReading) || !std::isfinite(valueAtMaxReading))
        return kOutOfRange;

    InitializeGaulixLevels(tank, valueAtMinReading, valueAtMaxReading);
    Tank& t = SystemDataRW.Tank[tank];
    const double lo = std::min(valueAtMinReading, valueAtMaxReading);
    const double hi = std::max(valueAtMinReading, valueAtMaxReading);
    const double increment = (hi - lo) / (hi_point - lo_point);
    for (int i = 0; i <= kLastPoint; ++i) {
        t.StrapTable[i].avgCount = 0;
        t.StrapTable[i].qty = i < lo_point ? i * lo / lo_point : lo + (i - lo_point) * increment;
    }
    t.minReading = minReading;
    t.maxReading = maxReading;
    t.minSTix = static_cast<uint8_t>(lo_point);
    t.maxSTix = static_cast<uint8_t>(hi_point);
    t.stIXLow = kLastPoint + 1;
    t.stIXHigh = 0;
    ValidateGaulixMaxCapacity(tank);
    (void)UpdateSystemDataRW();
    return kOk;
}

uint8_t UpdateGaulixMaxCapacity(uint8_t tank)
{
    if (tank >= kTanks)
        return kOutOfRange;
    std::lock_guard lock(DBmutex);
    if (damaged(SystemDataRW.Header))
        return kDamaged;
    Tank& t = SystemDataRW.Tank[tank];
    if (t.inputMethod != kActiveSensor)
        return kOk;
    t.maxCapacity = stored_volume(t.StrapTable[max_point(t)].qty);
    if (t.fixedCapacity == 0)
        t.fixedCapacity = t.maxCapacity;
    return UpdateSystemDataRW();
}

void ValidateGaulixMaxCapacity(uint8_t tank)
{
    std::lock_guard lock(DBmutex);
    if (tank >= kTanks || damaged(SystemDataRW.Header))
        return;
    Tank& t = SystemDataRW.Tank[tank];
    if (t.inputMethod == kActiveSensor && t.maxCapacity < t.highLevelInventory)
        t.maxCapacity = t.highLevelInventory;
    if (t.inventory > t.maxCapacity)
        t.inventory = t.maxCapacity;
}

void NewGaulixDelivery(uint8_t tank)
{
    std::lock_guard lock(DBmutex);
    mAl = kHighestReading;
    Ql = 0;
    QlSet = false;
    SystemDataRW.lastInventoryQty = gross_total();
    const bool measured = tank < kTanks && SystemDataRW.Tank[tank].inputMethod != kManual;
    SystemDataRW.manualInventory = measured ? 0 : 1;
    if (WasteOilEnabled == kYes)
        ValidateGaulixMaxCapacity(tank);
    (void)UpdateSystemDataRW();
}

void CalculateWasteOilTotal()
{
    std::lock_guard lock(DBmutex);
    if (damaged(SystemDataRW.Header))
        return;
    int64_t total = 0;
    const int64_t threshold = SystemDataRW.wasteOilThreshold;
    for (const Tank& t : SystemDataRW.Tank) {
        const int64_t change = int64_t{t.endInventory} - t.startInventory;
        if (std::llabs(change) > threshold)
            total += change;
    }
    SystemDataRW.wasteOilTotal = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    (void)UpdateSystemDataRW();
}

void UpdateGaulixInventory(uint8_t tank, double mA)
{
    if (tank >= kTanks || !std::isfinite(mA))
        return;
    std::lock_guard lock(DBmutex);
    Tank& t = SystemDataRW.Tank[tank];
    int32_t inventory = 0;
    if (!damaged(SystemDataRW.Header)) {
        const double c = t.invertLevelSensor != 0 ? kInvertedBase - mA : mA;
        if (c >= t.maxReading) {
            inventory = t.highLevelInventory;
        } else if (c > t.minReading) {
            const double tenths = c * 10;
            // Below the last point, so the next point is always there.
            const int i = std::min(clamped(static_cast<int>(std::trunc(tenths)) - 40), kLastPoint - 1);
            const double f = tenths - std::trunc(tenths);
            const auto& table = t.StrapTable;
            inventory = stored_volume(table[i].qty + (table[i + 1].qty - table[i].qty) * f);
        } else {
            inventory = std::min(t.inventory, t.lowLevelInventory);
            // An empty tank on a recirculating delivery: the register goes on
            // from the metered quantity.
            if (tank == SystemDataRW.deliveryTank && delivery_active() && SystemDataRW.recirculation == 1
                && SystemDataWM.reshapeStrapTable == 0) {
                SystemDataRW.lastInventoryQty = gross_total();
                SystemDataRW.manualInventory = 1;
            }
        }
    }
    t.inventory = inventory;
    if (WasteOilEnabled == kYes)
        t.endInventory = QVP02VolumeToVolume(kStoredDecimals, inventory, SystemDataRW.inventoryDecimals, kTruncate);
}

void UpdateGaulixStrapTable(uint8_t tank, double mA)
{
    if (tank >= kTanks)
        return;
    std::lock_guard lock(DBmutex);
    if (damaged(SystemDataRW.Header) || damaged(IOBoardDataWM.Header) || damaged(CalibrationDataRO.Header))
        return;
    Tank& t = SystemDataRW.Tank[tank];
    if (!(t.minReading < mA && mA < t.maxReading))
        return;
    const double c = t.invertLevelSensor != 0 ? kInvertedBase - mA : mA;
    if (!(c < mAl))
        return;
    const int32_t Qc = gross_total();
    if (QlSet && Ql < Qc) {
        auto& table = t.StrapTable;
        const int s = point_of(c);
        // The point above the last one learned must exist.
        const int l = std::min(point_of(mAl), kLastPoint - 1);
        const double mAd = mAl - c;
        const double Qm = quantity(Qc - Ql);
        double Qa = 0;
        double b = c;
        bool learned = false;
        t.stIXLow = static_cast<uint8_t>(std::min(clamped(t.stIXLow), s));
        t.stIXHigh = static_cast<uint8_t>(std::max(clamped(t.stIXHigh), l));
        for (int k = s; k <= l; ++k) {
            const int u = k + 1;
            table[u].qty += Qa;
            const double h = k == l ? mAl : u / 10.0 + kLowestReading;
            if (table[u].avgCount < kLearnedEnough && h > b) {
                const double Qs = (h - b) / mAd * Qm;
                const double w = (h - b) / kSegment;
                const double before = table[u].qty;
                table[u].qty =
                    table[k].qty + ((table[u].qty - table[k].qty) * table[u].avgCount + Qs) / (table[u].avgCount + w);
                table[u].avgCount += w;
                Qa += table[u].qty - before;
                learned = true;
            }
            b = h;
        }
        if (learned) {
            for (int k = l + 2; k <= clamped(t.stIXHigh); ++k)
                table[k].qty += Qa;
            extend_learned(t);
            copy_to_port(t);
        }
    }
    if (!QlSet || Ql < Qc) {
        mAl = c;
        Ql = Qc;
        QlSet = true;
    }
}

uint8_t ReshapeStrapTable(uint8_t tank)
{
    std::lock_guard lock(DBmutex);
    if (tank >= kTanks || damaged(SystemDataRW.Header))
        return kOk;
    Tank& t = SystemDataRW.Tank[tank];
    auto& table = t.StrapTable;
    const int lo = min_point(t);
    const int hi = max_point(t);
    const double q0 = table[lo].qty;
    const double span = table[hi].qty - q0;
    // Without a span the stretch would divide by zero.
    if (hi <= lo || !(std::isfinite(span) && span != 0))
        return kOutOfRange;
    const double C = quantity(t.fixedCapacity);
    for (int k = lo + 1; k < hi; ++k)
        table[k].qty = q0 + (table[k].qty - q0) * (C - q0) / span;
    for (int k = 0; k <= lo; ++k)
        table[k].qty = q0;
    for (int k = hi; k <= kLastPoint; ++k)
        table[k].qty = C;
    t.maxCapacity = t.fixedCapacity;
    (void)UpdateSystemDataRW();
    return kOk;
}

void ProcessInventoryTriggers(uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting)
{
    if (ioDOutSetting == nullptr || sdxDOutSetting == nullptr)
        return;
    std::lock_guard lock(DBmutex);
    uint8_t tanks = 0;
    if (!read_field(QVRF_NumberOfTanks, tanks) || tanks == 0)
        return;
    uint8_t savedTank = 0;
    uint8_t savedTrigger = 0;
    if (!read_field(QVRF_TankIndex, savedTank) || !read_field(QVRF_InventoryTriggerIX, savedTrigger))
        return;
    const uint8_t count = std::min(tanks, kTanks);
    bool statusChanged = false;
    for (uint8_t ix = 0; ix < count; ++ix) {
        uint8_t method = kNone;
        if (!select_field(QVRF_TankIndex, ix) || !read_field(QVRF_TankInputMethod, method))
            break;
        if (method == kNone)
            continue;
        for (uint8_t trigger = 0; trigger < kTriggers; ++trigger)
            if (!process_trigger(SystemDataRW.Tank[ix], trigger, ioDOutSetting, sdxDOutSetting, statusChanged))
                break;
    }
    (void)select_field(QVRF_InventoryTriggerIX, savedTrigger);
    (void)select_field(QVRF_TankIndex, savedTank);
    if (statusChanged)
        (void)UpdateSystemDataRW();
}
