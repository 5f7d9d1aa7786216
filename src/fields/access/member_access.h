// The accessors that hand out or store one record member.
//
// Reading: the CRC-error check of the record that holds the member, then the
// member's bytes, a text cut to the field's size, or a real in the caller's
// form.
//
// Writing: 50 on a damaged record, 113 for a value outside the accepted range
// (a NaN real included), then the value is stored in the live record; with
// the write flag the record is committed and that result returned, and after
// a successful commit the event counter of the field, if any, advances. A
// commit that is refused puts the live record back as it was last loaded or
// committed: a write reported as failed takes no effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fields/access/field_access.h"
#include "fields/records/record_layouts.h"
#include "foundation/util/string_helpers.h"

inline bool Damaged(const RecordHeaderStructure& header) { return header.crcError != 0; }

inline uint8_t ReadMember(const RecordHeaderStructure& header, const void* member, std::size_t size, void* value)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    std::memcpy(value, member, size);
    return fieldrc::Ok;
}

inline uint8_t ReadText(const RecordHeaderStructure& header, const char* member, std::size_t fieldSize, void* value)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    strncpy0(static_cast<char*>(value), member, fieldSize);
    return fieldrc::Ok;
}

// A real as the host reads it (a 4-byte float) or as the register keeps it.
inline void PutReal(double real, void* value, bool sdk)
{
    if (sdk) {
        const auto narrow = static_cast<float>(real);
        std::memcpy(value, &narrow, sizeof narrow);
    } else {
        std::memcpy(value, &real, sizeof real);
    }
}

inline uint8_t ReadReal(const RecordHeaderStructure& header, double member, void* value, bool sdk)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    PutReal(member, value, sdk);
    return fieldrc::Ok;
}

// --- Writing -----------------------------------------------------------------

using RecordCommit = uint8_t (*)();

// The event counter a successful commit of a field advances.
enum class EventCounter { None, Configuration, Calibration };

// A real as the caller hands it over: a 4-byte float in host form, widened.
inline double TakeReal(const void* value, bool sdk)
{
    if (sdk) {
        float narrow = 0;
        std::memcpy(&narrow, value, sizeof narrow);
        return narrow;
    }
    double real = 0;
    std::memcpy(&real, value, sizeof real);
    return real;
}

template <typename T>
T Take(const void* value)
{
    T v{};
    std::memcpy(&v, value, sizeof v);
    return v;
}

// Commits when asked; the counter advances only after a successful commit.
// A commit of one of the persistent records that is refused (the record of
// the product index damaged, an instance beyond the image) puts that live
// record back from its shadow, which holds it as last loaded or committed.
uint8_t FinishStore(bool writeToDB, RecordCommit commit, EventCounter counter);

// A byte or 16/32-bit integer member accepted within [low, high].
template <typename T>
uint8_t StoreInteger(const RecordHeaderStructure& header, void* member, const void* value, int64_t low, int64_t high,
                     bool writeToDB, RecordCommit commit, EventCounter counter)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    const T v = Take<T>(value);
    if (static_cast<int64_t>(v) < low || static_cast<int64_t>(v) > high)
        return fieldrc::OutOfRange;
    std::memcpy(member, &v, sizeof v);
    return FinishStore(writeToDB, commit, counter);
}

// A text member of at most maxLength characters (and at least minLength).
uint8_t StoreText(const RecordHeaderStructure& header, char* member, std::size_t memberSize, const void* value,
                  std::size_t minLength, std::size_t maxLength, bool writeToDB, RecordCommit commit,
                  EventCounter counter = EventCounter::None);

// A real member accepted within [low, high]; a NaN is refused.
uint8_t StoreReal(const RecordHeaderStructure& header, double& member, const void* value, bool sdk, double low,
                  double high, bool writeToDB, RecordCommit commit, EventCounter counter);

// --- Selections ----------------------------------------------------------------

// A selection variable (RAM only) that indexes `count` elements: read, 113
// when it lies beyond them; chosen, 113 and unchanged for a value beyond them.
inline uint8_t ReadSelection(uint8_t selection, uint8_t count, void* value)
{
    if (selection >= count)
        return fieldrc::OutOfRange;
    *static_cast<uint8_t*>(value) = selection;
    return fieldrc::Ok;
}

inline uint8_t ChooseSelection(uint8_t& selection, uint8_t count, const void* value)
{
    const auto chosen = Take<uint8_t>(value);
    if (chosen >= count)
        return fieldrc::OutOfRange;
    selection = chosen;
    return fieldrc::Ok;
}

// --- The I/O board -----------------------------------------------------------

// Sends a stored value to the I/O board at SystemDataWM.ioNode as field
// `field` when SystemDataWM and SystemDataRW are sound and the board is on
// line; the board's answer is the caller's to use or to ignore. 210 when the
// board is off line, 50 when a record is damaged, else the request's result.
uint8_t PushToIOBoard(uint16_t field, void* value);
// The same for a value of the active product. The board works with one
// product's calibration, the default product's: the value is sent only while
// that product is the active one, and another product's stays here (0).
uint8_t PushProductValueToIOBoard(uint16_t field, void* value);
