// The live records, the two-phase commit and the start-up load.
//
// Commit states of a record header (RECORD_STATUS_*):
//
//   187 stable --UpdateParameterBlock--> live and shadow 188 (being written)
//       --> shadow 189 (shadow complete) --> persistent copy 188 while it is
//       copied --> copy, shadow and live 187.
//
// A power loss while the shadow is filled leaves the persistent copy
// untouched (and the shadow below 189); a loss while the copy is written
// leaves the shadow at 189, and the next start-up finishes the copy from it.
// Every persistent copy whose CRC does not match is then marked damaged
// (crcError 1): its fields read as defaults with 50 until Clear All or
// Rebuild replaces it.
//
// The shadow of an indexed record (product, sensor board, service, profile)
// names its instance in its own index member. An interrupted commit is
// finished into that instance, never into whichever instance happens to be
// selected at the next start: the start-up load changes the active product
// to the default product before it looks at the records.
#include "fields/records/persistent_records.h"

#include <cstring>

#include "fields/records/record_types.h"
#include "foundation/util/record_crc.h"

qv_mutex DBmutex = {{}, PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

void HoldRecords(bool hold)
{
    if (hold)
        DBmutex.lock();
    else
        DBmutex.unlock();
}

RecordImageStructure NVSRAM;

CalibrationDataROStructure CalibrationDataRO;
CalibrationDataWMStructure CalibrationDataWM;
CalibrationDataRWStructure CalibrationDataRW;
SystemDataWMStructure SystemDataWM;
SystemDataRWStructure SystemDataRW;
SystemDataFactoryStructure SystemDataFactory;
IOBoardDataFactoryStructure IOBoardDataFactory;
IOBoardDataRWStructure IOBoardDataRW;
IOBoardDataWMStructure IOBoardDataWM;
SDXDataFactoryStructure SDXDataFactory;
SDXDataRWStructure SDXDataRW;
SDXDataWMStructure SDXDataWM;
ServiceStructure Service;
ProfileStructure Profile;

bool SaveDatabase = false;
bool ResetPorts = false;
uint8_t ActiveSDXix = 0;
uint16_t ServiceIX = 0;
uint16_t ProfileIX = 0;

namespace {

constexpr uint8_t RESULT_DAMAGED = 50;
constexpr uint8_t RESULT_BAD_INSTANCE = 53;
constexpr uint32_t HEADER_SIZE = sizeof(RecordHeaderStructure);

RecordHeaderStructure& header(void* record) { return *static_cast<RecordHeaderStructure*>(record); }

const RecordHeaderStructure& header(const void* record) { return *static_cast<const RecordHeaderStructure*>(record); }

bool is_damaged(const void* record) { return header(record).crcError == 1; }

// Loads a live record from a persistent copy through the shadow, so that
// the shadow always mirrors what the live record was loaded from.
void load_through_shadow(void* live, uint8_t* shadow, const uint8_t* copy, uint32_t size, uint32_t slotSize)
{
    std::memset(shadow, 0, slotSize);
    CopyParameterBlock(shadow, copy, size);
    std::memcpy(live, shadow, size);
}

// Commits the live record of a type into its shadow and the persistent copy
// of the given instance.
uint8_t commit(const RecordType& type, unsigned instance)
{
    if (is_damaged(type.live))
        return RESULT_DAMAGED;
    if (instance >= type.count)
        return RESULT_BAD_INSTANCE;
    return UpdateParameterBlock(type.live, type.shadow, type.instance(instance), type.size);
}

}  // namespace

uint32_t CalculateStructCRC(const void* record, uint32_t size)
{
    uint32_t crc;
    CortexCrcInit(crc);
    if (record && size > HEADER_SIZE)
        CortexCrcUpdate(crc, static_cast<const uint8_t*>(record) + HEADER_SIZE, size - HEADER_SIZE);
    return crc;
}

void CopyParameterBlock(void* destination, const void* source, uint32_t size)
{
    if (!destination || !source || size <= HEADER_SIZE)
        return;
    auto& dst = header(destination);
    const auto& src = header(source);
    dst.crc = src.crc;
    dst.crcError = src.crcError;
    dst.status = RECORD_STATUS_WRITING;
    std::memcpy(static_cast<uint8_t*>(destination) + HEADER_SIZE, static_cast<const uint8_t*>(source) + HEADER_SIZE,
                size - HEADER_SIZE);
    dst.status = RECORD_STATUS_STABLE;
}

uint8_t UpdateParameterBlock(void* live, void* shadow, void* copy, uint32_t size)
{
    if (!live || !shadow || !copy || size <= HEADER_SIZE)
        return RESULT_BAD_INSTANCE;
    auto& l = header(live);
    auto& s = header(shadow);
    const uint32_t oldCrc = l.crc;

    l.crc = CalculateStructCRC(live, size);
    l.crcError = 0;
    l.status = RECORD_STATUS_WRITING;

    s.status = RECORD_STATUS_WRITING;
    std::memcpy(shadow, live, size);
    s.crcError = 0;
    s.status = RECORD_STATUS_SHADOW_COMPLETE;

    CopyParameterBlock(copy, shadow, size);
    header(copy).crcError = 0;

    s.status = RECORD_STATUS_STABLE;
    l.status = RECORD_STATUS_STABLE;
    if (l.crc != oldCrc)
        SaveDatabase = true;
    return 0;
}

void ValidateParameterBlock(void* copy, void* shadow, uint32_t size)
{
    if (!copy || !shadow || size <= HEADER_SIZE)
        return;
    auto& c = header(copy);
    auto& s = header(shadow);
    if (s.status == RECORD_STATUS_SHADOW_COMPLETE) {
        CopyParameterBlock(copy, shadow, size);
        s.status = RECORD_STATUS_STABLE;
    }
    if (c.status == RECORD_STATUS_STABLE)
        c.crcError = CalculateStructCRC(copy, size) != c.crc ? 1 : 0;
    else
        c.crcError = 1;
}

uint8_t UpdateSystemDataFactory() { return commit(record_type(RecordKind::SystemDataFactoryType), 0); }
uint8_t UpdateSystemDataWM() { return commit(record_type(RecordKind::SystemDataWMType), 0); }
uint8_t UpdateSystemDataRW() { return commit(record_type(RecordKind::SystemDataRWType), 0); }
uint8_t UpdateIOBoardDataFactory() { return commit(record_type(RecordKind::IOBoardDataFactoryType), 0); }
uint8_t UpdateIOBoardDataWM() { return commit(record_type(RecordKind::IOBoardDataWMType), 0); }
uint8_t UpdateIOBoardDataRW() { return commit(record_type(RecordKind::IOBoardDataRWType), 0); }

// The calibration records belong to the product that IOBoardDataRW names;
// when that record is damaged the product is unknown and nothing is written.
static uint8_t commit_calibration(RecordKind kind)
{
    if (is_damaged(&IOBoardDataRW))
        return RESULT_DAMAGED;
    return commit(record_type(kind), IOBoardDataRW.activeCalibration);
}

uint8_t UpdateCalibrationDataRO() { return commit_calibration(RecordKind::CalibrationDataROType); }
uint8_t UpdateCalibrationDataWM() { return commit_calibration(RecordKind::CalibrationDataWMType); }
uint8_t UpdateCalibrationDataRW() { return commit_calibration(RecordKind::CalibrationDataRWType); }
uint8_t UpdateSDXDataFactory() { return commit(record_type(RecordKind::SDXDataFactoryType), ActiveSDXix); }
uint8_t UpdateSDXDataWM() { return commit(record_type(RecordKind::SDXDataWMType), ActiveSDXix); }
uint8_t UpdateSDXDataRW() { return commit(record_type(RecordKind::SDXDataRWType), ActiveSDXix); }
uint8_t UpdateService() { return commit(record_type(RecordKind::ServiceType), ServiceIX); }
uint8_t UpdateProfile() { return commit(record_type(RecordKind::ProfileType), ProfileIX); }

void ReadNVRAMStructures()
{
    std::lock_guard lock(DBmutex);
    for (const RecordType& type : record_types()) {
        // The product index comes from the IOBoardDataRW just loaded, which
        // precedes the calibration records in the table.
        const unsigned instance = type.active();
        if (instance < type.count) {
            load_through_shadow(type.live, type.shadow, type.instance(instance), type.size, type.stride);
        } else {
            // An index that names no instance loads nothing: the record
            // reads as damaged rather than from outside the image.
            std::memset(type.live, 0, type.size);
            header(type.live).crcError = 1;
        }
    }
}

void ValidateAllStructures()
{
    std::lock_guard lock(DBmutex);
    for (const RecordType& type : record_types()) {
        for (unsigned i = 0; i < type.count; ++i) {
            uint8_t* copy = type.instance(i);
            header(copy).crcError = CalculateStructCRC(copy, type.size) != header(copy).crc ? 1 : 0;
        }
    }
}

bool LiveParameterBlockCRCErrors()
{
    bool damaged = false;
    for (const RecordType& type : record_types())
        if (type.kind != RecordKind::SystemDataFactoryType)
            damaged |= is_damaged(type.live);
    return damaged;
}

bool ParameterBlockCRCErrors()
{
    std::lock_guard lock(DBmutex);
    bool damaged = false;
    for (const RecordType& type : record_types()) {
        if (type.kind == RecordKind::SystemDataFactoryType)
            continue;
        damaged |= is_damaged(type.shadow);
        for (unsigned i = 0; i < type.count; ++i)
            damaged |= is_damaged(type.instance(i));
    }
    return damaged || LiveParameterBlockCRCErrors();
}

bool ReadActiveDataStructures(uint8_t drive)
{
    ReadCalibrationData(drive);

    std::lock_guard lock(DBmutex);

    // Finish every commit that a power loss cut short, into the instance
    // the shadow itself names; a shadow naming no instance is dropped.
    for (const RecordType& type : record_types()) {
        auto& s = header(type.shadow);
        if (s.status != RECORD_STATUS_SHADOW_COMPLETE)
            continue;
        const unsigned instance = type.own_index(type.shadow);
        if (instance < type.count)
            CopyParameterBlock(type.instance(instance), type.shadow, type.size);
        s.status = RECORD_STATUS_STABLE;
    }

    // The register starts with the default product active. The flag stored
    // in the image only says what the last start found; the record is judged
    // by its own status and CRC before its CRC is made to cover the new
    // product index. Recomputing it over a record that a bad sector or a
    // blank image left behind would make that record pass every later check,
    // and Rebuild would then keep it.
    auto& io = NVSRAM.IOBoardDataRW.record;
    const bool ioIntact = io.Header.crcError == 0 && io.Header.status == RECORD_STATUS_STABLE
        && CalculateStructCRC(&io, sizeof io) == io.Header.crc;
    if (ioIntact && io.defaultCalibration < NUM_PRODUCTS)
        io.activeCalibration = io.defaultCalibration;
    else
        io.activeCalibration = 0;
    if (ioIntact)
        io.Header.crc = CalculateStructCRC(&io, sizeof io);

    const auto& wm = NVSRAM.SystemDataWM.record;
    ProfileIX = (wm.Header.crcError == 0 && wm.profileIX < NUM_PROFILES) ? wm.profileIX : DefaultSystemDataWM.profileIX;

    for (const RecordType& type : record_types()) {
        // Calibration records are checked for the product just made active.
        const unsigned instance = type.is_calibration() ? io.activeCalibration : type.active();
        if (instance < type.count)
            ValidateParameterBlock(type.instance(instance), type.shadow, type.size);
    }

    ReadNVRAMStructures();
    ValidateAllStructures();

    const bool damaged = LiveParameterBlockCRCErrors();
    if (damaged)
        IOBoardDataRW.registerState = REG_CALIBRATION_MODE;
    return damaged;
}
