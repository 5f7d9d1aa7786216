// Tank inventory, product and profile selection, Clear All, the port
// services, the calibrated products, the backlight and the register's state
// as the screens ask for it.
#include "gui/bridge/delivery_natives.h"

#include "delivery/control/digital_io_rules.h"
#include "fields/access/field_access.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_tank_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "gui/bridge/field_text_natives.h"
#include "link/services/host_link.h"
#include "link/services/port_services.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

constexpr uint16_t kHostMode = 0x1;
constexpr uint8_t kHostRequired = 2;
constexpr uint8_t kClamped = 32;
constexpr const char* kVersion = "v1.19.00";
constexpr uint8_t kMaxProducts = 16;

uint8_t KFactorProducts[kMaxProducts];
uint8_t NumKFactorProducts = 0;

// A byte field's value, else its default, else 0.
uint8_t byte_or_default(uint16_t field)
{
    FieldStorage value{};
    if (GetFieldValue(field, &value, false) == fieldrc::Ok)
        return value._Byte;
    FieldStorage fallback{};
    if (GetDefaultFieldValue(field, &fallback) == fieldrc::Ok)
        return fallback._Byte;
    return 0;
}

uint8_t select_tank(uint8_t tankIX) { return SetTankIndex(&tankIX, false, false); }

// The selected tank's inventory and capacity.
uint8_t read_tank(int32_t* inventory, int32_t* capacity)
{
    uint8_t rc = GetTankInventory(inventory, false);
    if (rc == fieldrc::Ok && capacity)
        rc = GetTankCapacity(capacity, false);
    return rc;
}

uint8_t store_inventory(int32_t inventory) { return SetTankInventory(&inventory, true, false); }

}  // namespace

int8_t EWGetSecurityLevel() { return GetSecurityLevel(); }

bool EWParameterBlockCRCErrors() { return ParameterBlockCRCErrors(); }

const char* EWGetCurrentVersion() { return kVersion; }

bool EWIsPumpAndPrintActive()
{
    const uint8_t effectOfHost = byte_or_default(QVRF_AffectOfQVRHost);
    const uint8_t numSDXBoards = byte_or_default(QVRF_NumSDXBoards);
    return (QVPFlags & kHostMode) == 0 && effectOfHost != kHostRequired && CheckWasteOilInterlock(numSDXBoards) == 0;
}

uint8_t EWAddToCurrentInventoryLevel(const char* text)
{
    FieldStorage volume{};
    if (const uint8_t rc = ValidateQVRField(QVRF_TankInventory, text, &volume); rc != 0)
        return rc;
    std::lock_guard lock(DBmutex);
    int32_t inventory = 0, capacity = 0;
    if (const uint8_t rc = read_tank(&inventory, &capacity); rc != fieldrc::Ok)
        return rc;
    const int64_t sum = std::min<int64_t>(int64_t{inventory} + volume._Volume, capacity);
    return store_inventory(static_cast<int32_t>(sum));
}

uint8_t EWTransferInventory(uint8_t fromTankIX, uint8_t toTankIX, const char* text)
{
    // A transfer moves inventory, it never makes or loses any: what leaves
    // the source is what the destination takes, at most the quantity, what
    // the source holds and the room left in the destination. Less than the
    // quantity moved is reported (32); the two inventories keep their sum.
    FieldStorage volume{};
    uint8_t rc = ValidateQVRField(QVRF_TankInventory, text, &volume);
    if (rc != 0)
        return rc;
    if (volume._Volume < 0 || fromTankIX == toTankIX)
        return fieldrc::OutOfRange;
    std::lock_guard lock(DBmutex);
    const uint8_t selected = TankIX;
    // Both tanks are selected and read before either changes.
    int32_t sourceBefore = 0, destinationBefore = 0, destinationCapacity = 0;
    if ((rc = select_tank(fromTankIX)) == fieldrc::Ok)
        rc = read_tank(&sourceBefore, nullptr);
    if (rc == fieldrc::Ok && (rc = select_tank(toTankIX)) == fieldrc::Ok)
        rc = read_tank(&destinationBefore, &destinationCapacity);
    if (rc != fieldrc::Ok) {
        (void)select_tank(selected);
        return rc;
    }

    const int64_t room = std::max<int64_t>(int64_t{destinationCapacity} - destinationBefore, 0);
    const int32_t moved =
        static_cast<int32_t>(std::min({int64_t{volume._Volume}, int64_t{std::max(sourceBefore, 0)}, room}));
    const uint8_t outcome = moved < volume._Volume ? kClamped : fieldrc::Ok;
    if (moved == 0)
        return outcome;

    // The destination (selected now) first, then the source; a store that
    // fails puts back what was stored before it, so nothing is half done.
    if (const uint8_t stored = store_inventory(destinationBefore + moved); stored != fieldrc::Ok) {
        (void)select_tank(selected);
        return stored;
    }
    uint8_t stored = select_tank(fromTankIX);
    if (stored == fieldrc::Ok)
        stored = store_inventory(sourceBefore - moved);
    (void)select_tank(toTankIX);
    if (stored != fieldrc::Ok) {
        (void)store_inventory(destinationBefore);
        return stored;
    }
    // The destination stays selected, as after its inventory was shown.
    return outcome;
}

uint8_t EWSetCurrentProduct(uint8_t prodNum) { return UseProductNumber(prodNum, true); }

uint8_t EWSetDefaultProduct() { return UseDefaultProduct(); }

uint8_t EWGetProductFieldValue(uint8_t prodNum, uint16_t fieldNum, char* text, uint16_t textLen)
{
    std::lock_guard lock(DBmutex);
    const uint8_t live = IOBoardDataRW.activeCalibration;
    uint8_t rc = UseProductNumber(prodNum, false);
    if (rc == 0)
        rc = EWGetQVRFieldValue(fieldNum, text, textLen);
    if (IOBoardDataRW.activeCalibration != live)
        (void)UseProductNumber(live, false);
    return rc;
}

uint8_t EWUseProfileIX(uint16_t ix) { return UseProfileIX(ix); }

uint8_t EWUseDefaultProfileIX() { return UseDefaultProfileIX(); }

uint8_t EWPerformClearAll() { return EWSetQVRFieldValue(QVRF_QVRReset, "0"); }

void EWResetPortAssignments() { (void)ResetPortAssignments(); }

uint8_t EWBuildCalibratedProductList()
{
    uint8_t count = 0;
    if (BuildCalibratedProductList(&count, KFactorProducts) != 0)
        count = 0;
    NumKFactorProducts = std::min(count, kMaxProducts);
    return NumKFactorProducts;
}

uint8_t EWGetCalibratedProduct(uint32_t productIndex)
{
    return productIndex < NumKFactorProducts ? KFactorProducts[productIndex] : 0;
}

void EWSetBacklight(uint8_t percent) { lcd_backlight_brightness(percent); }
