// The writer of the mass preset entered while a mass meter delivers: the
// mass becomes a gross volume preset, and a running delivery's target on the
// I/O board moves with it. Apart from the other writers because it converts
// through the delivery arithmetic.
#include <mutex>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/member_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"

namespace {

constexpr int32_t MaxMassPreset = 10000000;

// Register-state and status bits of a delivery with a gross preset.
constexpr uint32_t RegDeliveryActive = 0x2;
constexpr uint32_t RegGrossPresetActive = 0x200;
constexpr uint32_t RegPresetPauseEndMask = 0x23A;
constexpr uint32_t StatusGrossPresetReached = 0x40000000;

uint8_t FirstFailure(uint8_t noted, uint8_t rc) { return noted != fieldrc::Ok ? noted : rc; }

}  // namespace

uint8_t UpdateMassPreset(const void* value, bool writeToDB, bool)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(CalibrationDataRW.Header) || Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    const auto mass = Take<int32_t>(value);
    if (mass < 0 || mass > MaxMassPreset)
        return fieldrc::OutOfRange;
    if (mass > 0)
        IOBoardDataRW.registerState |= RegGrossPresetActive;
    // Only a running delivery with a gross preset armed, neither paused nor
    // asked to pause or end, moves the board's target.
    if ((IOBoardDataRW.registerState & RegPresetPauseEndMask) != (RegDeliveryActive | RegGrossPresetActive))
        return fieldrc::Ok;
    int32_t gross = 0;
    uint8_t rc = MassToGross(mass, &gross);
    if (rc != fieldrc::Ok)
        return rc;
    uint8_t node = 0;
    rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
    if (rc != fieldrc::Ok)
        return rc;
    if (gross == CalibrationDataRW.grossPreset)
        return fieldrc::Ok;
    IOBoardDataRW.grossPresetTarget += gross - CalibrationDataRW.grossPreset;
    CalibrationDataRW.grossPreset = gross;
    rc = FinishStore(writeToDB, UpdateCalibrationDataRW, EventCounter::None);
    int32_t target = IOBoardDataRW.grossPresetTarget;
    const uint8_t pushRc = QVP02IOMustSetField(QVP02IOmh, node, QVRF_GrossPreset, &target);
    if (pushRc == fieldrc::Ok) {
        IOBoardDataRW.status &= ~StatusGrossPresetReached;
        return FirstFailure(rc, UpdateIOBoardDataRW());
    }
    return FirstFailure(rc, pushRc);
}
