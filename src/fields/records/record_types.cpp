// The table of record types, one row per type.
#include "fields/records/record_types.h"

#include <cstddef>

namespace {

// Gives a slot as raw bytes whatever its type, so that rows for different records can share one
// pointer type.
template <typename Slot>
uint8_t* slot_bytes(Slot& slot)
{
    return reinterpret_cast<uint8_t*>(&slot);
}

// KIND is pasted into four names: Service yields RecordKind::ServiceType, the live Service,
// NVSRAM.ShadowService and NVSRAM.Service. The stride is taken from the shadow slot, so each
// persistent slot must have the same size as the shadow; the record size is kept separately.
#define RECORD_ROW(KIND, SELECTOR, COUNT, INDEX_OFFSET, INDEX_WIDTH)                                                  \
    RecordType                                                                                                        \
    {                                                                                                                 \
        RecordKind::KIND##Type, Selector::SELECTOR, &KIND, slot_bytes(NVSRAM.Shadow##KIND),                           \
            reinterpret_cast<uint8_t*>(&NVSRAM.KIND), sizeof(NVSRAM.Shadow##KIND), sizeof(KIND), COUNT, INDEX_OFFSET, \
            INDEX_WIDTH                                                                                               \
    }

// Row order must match RecordKind, because record_type() uses the enum value as the subscript. A
// new type needs its row and its enumerator at the same position.
const RecordType kRecordTypes[] = {
    RECORD_ROW(SystemDataFactory, Single, 1, 0, 0),
    RECORD_ROW(SystemDataWM, Single, 1, 0, 0),
    RECORD_ROW(SystemDataRW, Single, 1, 0, 0),
    RECORD_ROW(IOBoardDataFactory, Single, 1, 0, 0),
    RECORD_ROW(IOBoardDataWM, Single, 1, 0, 0),
    RECORD_ROW(IOBoardDataRW, Single, 1, 0, 0),
    RECORD_ROW(CalibrationDataWM, Product, NUM_PRODUCTS, offsetof(CalibrationDataWMStructure, calibration), 1),
    RECORD_ROW(CalibrationDataRO, Product, NUM_PRODUCTS, offsetof(CalibrationDataROStructure, calibration), 1),
    RECORD_ROW(CalibrationDataRW, Product, NUM_PRODUCTS, offsetof(CalibrationDataRWStructure, calibration), 1),
    RECORD_ROW(SDXDataFactory, SensorBoard, NUM_SDX_BOARDS, offsetof(SDXDataFactoryStructure, KxIX), 1),
    RECORD_ROW(SDXDataWM, SensorBoard, NUM_SDX_BOARDS, offsetof(SDXDataWMStructure, KxIX), 1),
    RECORD_ROW(SDXDataRW, SensorBoard, NUM_SDX_BOARDS, offsetof(SDXDataRWStructure, KxIX), 1),
    RECORD_ROW(Service, ServiceIndex, NUM_SERVICES, offsetof(ServiceStructure, serviceIX), 2),
    RECORD_ROW(Profile, ProfileIndex, NUM_PROFILES, offsetof(ProfileStructure, profileIX), 2),
};

#undef RECORD_ROW

}  // namespace

// Reads the selecting global anew on each call, so the result follows a change of product, board,
// service or profile at once.
unsigned RecordType::active() const
{
    switch (selector) {
    case Selector::Product: return IOBoardDataRW.activeCalibration;
    case Selector::SensorBoard: return ActiveSDXix;
    case Selector::ServiceIndex: return ServiceIX;
    case Selector::ProfileIndex: return ProfileIX;
    case Selector::Single: break;
    }
    // Single types have one instance, so theirs is always slot 0.
    return 0;
}

// Works on raw bytes, so the record may be a live, shadow or persistent copy at any alignment.
unsigned RecordType::own_index(const uint8_t* record) const
{
    if (indexWidth == 0)
        return 0;
    if (indexWidth == 1)
        return record[indexOffset];
    // Low byte first: bytes 0x2C, 0x01 give 44 + 256 = 300.
    return unsigned(record[indexOffset]) | unsigned(record[indexOffset + 1]) << 8;
}

std::span<const RecordType> record_types() { return kRecordTypes; }

// No search and no range check: kind must be a declared enumerator.
const RecordType& record_type(RecordKind kind) { return kRecordTypes[static_cast<std::size_t>(kind)]; }
