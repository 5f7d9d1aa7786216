// Selection of the active instances: the product whose calibration records
// are live, the profile, the sensor board; and the list of calibrated
// products. The live records of the instance being left need no saving
// here: every change was committed when it was made.
#include "fields/access/record_selection.h"

#include <cstring>

#include "fields/access/field_access.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "fields/records/record_types.h"
#include "link/protocol/board_link_requests.h"

namespace {

constexpr uint8_t RESULT_BOARD_OFFLINE = 210;
// The two outputs number their usages differently: following the product is 2 on aux 1 but 3 on
// aux 2, so the two constants are not interchangeable.
constexpr uint8_t AUX1_USAGE_PRODUCT = 2;
constexpr uint8_t AUX2_USAGE_PRODUCT = 3;
constexpr uint8_t BOARD_ONLINE = 0x01;
// A mass meter, when one is connected, calibrates products by name alone.
constexpr uint16_t SERVICE_MASS_METER = 10;

// The last auxiliary output word sent to the I/O board.
uint32_t lastAuxOutputs = 0;

// Makes one stored instance live by way of the type's shadow, so shadow and live record end up
// with the same bytes. The callers hold DBmutex across it and have already checked the instance
// number.
void load_instance(RecordKind kind, unsigned instance)
{
    const RecordType& type = record_type(kind);
    // The whole stride is cleared although only size bytes are copied, so nothing of the previous
    // instance stays in the tail of the shadow.
    std::memset(type.shadow, 0, type.stride);
    CopyParameterBlock(type.shadow, type.instance(instance), type.size);
    std::memcpy(type.live, type.shadow, type.size);
}

// A damaged system record counts as no meter, since its port table cannot be relied on.
bool mass_meter_connected()
{
    if (SystemDataRW.Header.crcError == 1)
        return false;
    for (const auto& port : SystemDataRW.Port)
        if (port.serviceIX == SERVICE_MASS_METER)
            return true;
    return false;
}

}  // namespace

uint8_t CheckProductSelection()
{
    int8_t security = 1;
    // When the field's class cannot be read, class 1 applies: level 0 is refused, level 1 and
    // above pass.
    if (GetFieldSecurity(QVRF_ProductNumber, &security) != 0)
        security = 1;
    return int(upper_layer::GetSecurityLevel()) < security ? fieldrc::SecurityTooLow : fieldrc::Ok;
}

uint8_t UseProductNumber(uint8_t product, bool updateIOBoard)
{
    if (product >= NUM_PRODUCTS)
        return fieldrc::OutOfRange;
    if (const uint8_t rc = CheckProductSelection(); rc != fieldrc::Ok)
        return rc;
    if (IOBoardDataRW.Header.crcError == 1)
        return fieldrc::DamagedRecord;

    std::lock_guard lock(DBmutex);
    // Choosing the product that is already active ends here: nothing is reloaded, committed or
    // sent to the board.
    if (product == IOBoardDataRW.activeCalibration)
        return 0;
    // The three calibration records go live before the board is told, because the auxiliary usages
    // sent below are read from the new product's live record.
    load_instance(RecordKind::CalibrationDataROType, product);
    load_instance(RecordKind::CalibrationDataWMType, product);
    load_instance(RecordKind::CalibrationDataRWType, product);
    IOBoardDataRW.activeCalibration = product;
    uint8_t rc = UpdateIOBoardDataRW();
    if (rc != 0 || !updateIOBoard)
        return rc;

    const uint8_t node = SystemDataWM.ioNode;
    if (!(QVP02IOStatus[node] & BOARD_ONLINE))
        return RESULT_BOARD_OFFLINE;
    uint8_t aux2Usage = CalibrationDataRW.aux2Usage;
    rc = QVP02IOMustSetField(QVP02IOmh, node, QVRF_Aux2Out, &aux2Usage);
    if (rc == 0) {
        // The mask names both outputs while the setting holds only those that follow the product.
        // With aux1 = 0x1, aux2 = 0x2 and only aux 1 following it, the mask is 0x3 and the setting
        // 0x1.
        const uint32_t mask = IOBoardDataWM.aux1 | IOBoardDataWM.aux2;
        uint32_t setting = 0;
        if (CalibrationDataRW.aux1Usage == AUX1_USAGE_PRODUCT)
            setting |= IOBoardDataWM.aux1;
        if (CalibrationDataRW.aux2Usage == AUX2_USAGE_PRODUCT)
            setting |= IOBoardDataWM.aux2;
        rc = QVP02IOMustSetDigitalOutputs(QVP02IOmh, node, mask, setting, &lastAuxOutputs);
    }
    return rc;
}

uint8_t UseDefaultProduct()
{
    // Field 88 reads IOBoardDataRW.defaultCalibration, or its default (0)
    // with 50 when the record is damaged.
    uint8_t product = 0;
    {
        // The lock covers only this read; UseProductNumber takes it again for the switch.
        std::lock_guard lock(DBmutex);
        if (IOBoardDataRW.Header.crcError == 1)
            return fieldrc::DamagedRecord;
        product = IOBoardDataRW.defaultCalibration;
    }
    return UseProductNumber(product, true);
}

// Unlike the product and sensor board selections, choosing the current profile again is no
// shortcut: its live record is reloaded from the image.
uint8_t UseProfileIX(uint16_t ix)
{
    if (ix >= NUM_PROFILES)
        return fieldrc::OutOfRange;
    std::lock_guard lock(DBmutex);
    // Checked in the image before ProfileIX moves, so a refusal leaves the previous profile
    // selected and live.
    if (NVSRAM.Profile[ix].record.Header.crcError == 1)
        return fieldrc::DamagedRecord;
    ProfileIX = ix;
    load_instance(RecordKind::ProfileType, ix);
    return 0;
}

uint8_t UseDefaultProfileIX()
{
    uint16_t ix = 0;
    {
        std::lock_guard lock(DBmutex);
        const auto& wm = NVSRAM.SystemDataWM.record;
        if (wm.Header.crcError == 1)
            return fieldrc::DamagedRecord;
        ix = wm.profileIX;
    }
    // The stored index gets its range check there, so one beyond the profiles yields OutOfRange.
    return UseProfileIX(ix);
}

uint8_t UseActiveSDXBoard(uint8_t ix)
{
    if (ix >= NUM_SDX_BOARDS)
        return fieldrc::OutOfRange;
    std::lock_guard lock(DBmutex);
    if (ix == ActiveSDXix)
        return 0;
    if (NVSRAM.SDXDataRW[ix].record.Header.crcError == 1)
        return fieldrc::DamagedRecord;
    ActiveSDXix = ix;
    load_instance(RecordKind::SDXDataFactoryType, ix);
    load_instance(RecordKind::SDXDataWMType, ix);
    load_instance(RecordKind::SDXDataRWType, ix);
    return 0;
}

uint8_t BuildCalibratedProductList(uint8_t* count, uint8_t* table)
{
    if (!count)
        return fieldrc::NullPointer;
    *count = 0;
    if (!table)
        return 0;
    std::lock_guard lock(DBmutex);
    const bool massMeter = mass_meter_connected();
    // Scans the image rather than the live records, so the active product stays as it is and the
    // list comes out in ascending order.
    for (uint8_t product = 0; product < NUM_PRODUCTS; ++product) {
        const auto& wm = NVSRAM.CalibrationDataWM[product].record;
        const auto& rw = NVSRAM.CalibrationDataRW[product].record;
        const bool calibrated = wm.Header.crcError != 1 && wm.kFactor != 0.0;
        const bool named = massMeter && rw.Header.crcError != 1 && rw.name[0] != '\0';
        // With products 0, 3 and 5 accepted, table starts 0, 3, 5 and count ends at 3.
        if (calibrated || named)
            table[(*count)++] = product;
    }
    return 0;
}
