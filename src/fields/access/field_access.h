// The field layer: the one gateway through which the rest of the register
// reads, validates, writes and describes a field.
//
// A field is addressed by an unsigned 16-bit number: 0-444 are the register's
// fields (the numbers the host protocol uses), 32661-32766 the pseudo fields
// local to the register, 65535 means "no field". Every other number is not a
// field. Each number has a catalogue row (name, type, size, security class,
// log flag, default, minimum, maximum) and a getter and setter; the functions
// below check the number, dispatch to the accessor under DBmutex, convert
// values to and from text and log changes.
//
// The layer has no thread of its own. DBmutex is recursive: an accessor may
// call back into the field functions and the record commit while it holds it,
// and code that works on the records directly takes it with AccessDB() around
// its whole sequence.
#pragma once

#include <cstdint>

#include "fields/field_numbers.h"
#include "foundation/os/recursive_mutex.h"

// Result codes of the field layer (one unsigned byte, 0 = success).
namespace fieldrc {
inline constexpr uint8_t Ok = 0;
inline constexpr uint8_t NotInCatalogue = 33;  // not 0-444 nor 32661-32766
inline constexpr uint8_t SecurityTooLow = 35;  // returned by callers that check the class
inline constexpr uint8_t DamagedRecord = 50;   // the record's CRC-error flag is set
inline constexpr uint8_t BadInstance = 53;     // instance index out of range, bad commit arguments
inline constexpr uint8_t ZeroBuffer = 83;      // GetFieldString given a buffer of size 0
inline constexpr uint8_t NoSuchEntry = 112;    // the addressed table entry does not exist
inline constexpr uint8_t OutOfRange = 113;     // value or text not valid for the field
inline constexpr uint8_t NotWritable = 117;    // SetNotAllowed
inline constexpr uint8_t NotUsed = 118;        // 65535, or a number without a field
inline constexpr uint8_t NullPointer = 208;
}  // namespace fieldrc

// The first pseudo field; its row in the pseudo tables is number - 32661.
inline constexpr uint16_t QVRF_BasePsuedoFields = 32661;
inline constexpr uint16_t QVRF_NumFields = 445;
inline constexpr uint16_t QVRF_NumPsuedoFields = 106;

// Field type codes (see the catalogue for which field has which).
namespace fieldtype {
inline constexpr uint8_t Text = 0;
inline constexpr uint8_t SInteger = 1;
inline constexpr uint8_t Date = 2;
inline constexpr uint8_t Time = 3;
inline constexpr uint8_t SLong = 4;
inline constexpr uint8_t Volume = 5;
inline constexpr uint8_t Real = 6;
inline constexpr uint8_t Byte = 7;
inline constexpr uint8_t NotUsed = 9;
inline constexpr uint8_t FirstQVRList = 50;     // 50-78: QVRListGroupText[code - 50]
inline constexpr uint8_t Real80 = 80;           // 80-89: real with code - 80 decimals
inline constexpr uint8_t Real90 = 90;           // 90-99: real with code - 90 decimals
inline constexpr uint8_t FirstQVRKxList = 100;  // 100-160: QVRKxListGroupText[code - 100]
}  // namespace fieldtype

// The value holder of the text functions: every form a field value takes in
// memory, followed by the type it was filled for. A buffer handed to
// GetFieldValue must hold the largest form of its field (65 bytes for texts,
// 8 for reals); a FieldStorage always does.
struct FieldStorage {
    union {
        double _fFloat;
        double _sFloat;
        double _uFloat;
        uint8_t _Byte;
        uint8_t _List;
        char _Text[65];
        int32_t _Volume;
        int32_t _sLong;
        uint32_t _uLong;
        uint16_t _uInteger;
        int16_t _sInteger;
        char _Date[9];
        char _Time[9];
        unsigned char _raw[72];
    };
    uint8_t type;
};
static_assert(sizeof(FieldStorage::_raw) == 72);

// Accessor shapes. sdk selects the host form (reals as 4-byte floats, the
// decimal-digit fields in the host's coding, instance fields indexed by the
// host's own selections).
using QVRFieldGetter = uint8_t (*)(void* value, bool sdk);
using QVRFieldSetter = uint8_t (*)(const void* value, bool writeToDB, bool sdk);

// The one recursive mutex that guards the records and the field dispatch.
extern qv_mutex DBmutex;

// Set by the host link when a host wrote a field; the screens re-read their
// fields when they see it.
extern volatile bool QVPFieldChanged;

// Creates DBmutex; called once at start-up before the records are read.
uint8_t AccessDBInit();
// Lock and unlock DBmutex; nestable in one thread.
uint8_t AccessDB();
uint8_t ReleaseDB();

// The reads and the catalogue queries (field_access.cpp) call nothing above
// them; the texts (field_text.cpp) and the write with its change log
// (field_write.cpp) are built on them.
uint8_t GetFieldValue(uint16_t fieldNum, void* value, bool sdk);
uint8_t SetFieldValue(uint16_t fieldNum, void* value, bool writeToDB, bool sdk);
uint8_t GetFieldName(uint16_t fieldNum, char* text, uint16_t size);
uint8_t GetFieldString(uint16_t fieldNum, char* text, uint16_t size);
uint8_t ValidateFieldString(uint16_t fieldNum, const char* text, FieldStorage* out);
uint8_t ValidateFieldNumber(uint16_t fieldNum);
uint8_t GetFieldSize(uint16_t fieldNum, uint8_t* size);
uint8_t GetFieldType(uint16_t fieldNum, uint8_t* type);
uint8_t GetFieldSecurity(uint16_t fieldNum, int8_t* security);
uint8_t GetFieldLog(uint16_t fieldNum, bool* log);
uint8_t GetDefaultFieldValue(uint16_t fieldNum, void* value);
uint8_t GetMinimumFieldValue(uint16_t fieldNum, void* value);
uint8_t GetMaximumFieldValue(uint16_t fieldNum, void* value);

// The shared accessors of rows that hold no value: numbers without a field
// (118) and read-only fields (117). They touch nothing.
uint8_t GetFieldNotUsed(void* value, bool sdk);
uint8_t SetFieldNotUsed(const void* value, bool writeToDB, bool sdk);
uint8_t SetNotAllowed(const void* value, bool writeToDB, bool sdk);
