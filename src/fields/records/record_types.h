// The table of record types that the commit, the start-up load and Clear
// All walk: where each type's live record, shadow and persistent copies
// are, and how its active instance is chosen. Internal to the field layer:
// the records use it, and so do Clear All and the instance selection, which
// sit with the field access.
#pragma once

#include <cstdint>
#include <span>

#include "fields/records/persistent_records.h"

enum class RecordKind : uint8_t {
    SystemDataFactoryType,
    SystemDataWMType,
    SystemDataRWType,
    IOBoardDataFactoryType,
    IOBoardDataWMType,
    IOBoardDataRWType,
    CalibrationDataWMType,
    CalibrationDataROType,
    CalibrationDataRWType,
    SDXDataFactoryType,
    SDXDataWMType,
    SDXDataRWType,
    ServiceType,
    ProfileType,
};

// How the active instance of a type is chosen.
enum class Selector : uint8_t { Single, Product, SensorBoard, ServiceIndex, ProfileIndex };

struct RecordType {
    RecordKind kind;
    Selector selector;
    void* live;
    uint8_t* shadow;
    uint8_t* first;        // the slot of instance 0 in NVSRAM
    uint32_t stride;       // slot size
    uint32_t size;         // record size
    unsigned count;        // instances in the image
    uint16_t indexOffset;  // the member naming the instance (0: none)
    uint8_t indexWidth;    // 1 or 2 bytes

    uint8_t* instance(unsigned i) const { return first + std::size_t(i) * stride; }
    // The active instance (the product from the live IOBoardDataRW).
    unsigned active() const;
    // The instance a record names in its own index member.
    unsigned own_index(const uint8_t* record) const;
    bool is_calibration() const { return selector == Selector::Product; }
};

// In the order the live records are loaded: system, I/O board, calibration
// (after IOBoardDataRW, which names the product), sensor board, service,
// profile.
std::span<const RecordType> record_types();
const RecordType& record_type(RecordKind kind);
