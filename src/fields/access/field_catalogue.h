// The field catalogue: one constant row per field number, and the option
// texts of the list types.
//
// The register's table (QVRFieldCatalogue, numbers 0-444) and its pseudo twin
// (QVRPsuedoFieldCatalogue, numbers 32661-32766 at row number - 32661) hold,
// per row, the columns QVRFieldName, QVRFieldType, QVRFieldSize,
// QVRFieldSecurity, QVRFieldLog, GetQVRFieldValue, SetQVRFieldValue and the
// default, minimum and maximum values. A row is the unit of review: its number
// leads, and the tests check that every row sits at its own index.
//
// Defaults of fields stored in a record point at that member of the record's
// constant default record, so the catalogue and a rebuilt record can never
// disagree. Limits of text, date and time fields are character counts.
//
// An accessor column left empty (nullptr) is a field whose getter or setter
// has not been entered yet: GetFieldValue/SetFieldValue answer it with 118,
// as for a number without a field, while every catalogue query answers in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fields/access/field_access.h"

// A default, minimum or maximum: a member of a default record (member is not
// null, memberSize its width), a text (text is not null) or a number that is
// converted to the field's own type when it is copied out.
struct CatalogueValue {
    const void* member;
    uint16_t memberSize;
    const char* text;
    double number;
};

constexpr CatalogueValue Num(double v) { return {nullptr, 0, nullptr, v}; }
constexpr CatalogueValue Text(const char* t) { return {nullptr, 0, t, 0}; }
inline CatalogueValue Rec(const void* member, std::size_t size)
{
    return {member, static_cast<uint16_t>(size), nullptr, 0};
}
// The default of a field that a record holds: that member of the record's
// constant default record (element 0 of an array member).
#define REC(member) Rec(&(member), sizeof(member))

struct FieldCatalogueEntry {
    uint16_t number;
    const char* name;  // at most 32 characters; empty for a number not in use
    uint8_t type;
    uint8_t size;  // bytes in host form; texts: capacity with the terminator
    int8_t security;
    bool log;
    QVRFieldGetter get;
    QVRFieldSetter set;
    CatalogueValue defaultValue;
    CatalogueValue minimum;
    CatalogueValue maximum;
};

extern const FieldCatalogueEntry QVRFieldCatalogue[QVRF_NumFields];
extern const FieldCatalogueEntry QVRPsuedoFieldCatalogue[QVRF_NumPsuedoFields];

// The row of a field number, or nullptr for a number outside both tables
// (65535 included).
const FieldCatalogueEntry* FindCatalogueEntry(uint16_t fieldNum);

// The number check every field operation shares: the row of a field number,
// or nullptr with *rc set for a number outside both tables: 33, or 118 for
// 65535 where noFieldIs118 (the reads that name it so: GetFieldValue,
// GetFieldString, GetFieldName).
inline const FieldCatalogueEntry* LookupCatalogueEntry(uint16_t fieldNum, bool noFieldIs118, uint8_t* rc)
{
    const FieldCatalogueEntry* entry = FindCatalogueEntry(fieldNum);
    if (entry == nullptr)
        *rc = (fieldNum == QVRF_NoField && noFieldIs118) ? fieldrc::NotUsed : fieldrc::NotInCatalogue;
    return entry;
}

// The family a type code belongs to: the form its value takes and how its
// text is made. Option codes 10-79 and from 100 are lists; 8, 9 and any code
// without a family hold no value.
enum class TypeFamily { Text, SInteger, Date, Time, SLong, Volume, Real, Byte, List, Real80, Real90, None };

constexpr TypeFamily FamilyOf(uint8_t type)
{
    switch (type) {
    case fieldtype::Text: return TypeFamily::Text;
    case fieldtype::SInteger: return TypeFamily::SInteger;
    case fieldtype::Date: return TypeFamily::Date;
    case fieldtype::Time: return TypeFamily::Time;
    case fieldtype::SLong: return TypeFamily::SLong;
    case fieldtype::Volume: return TypeFamily::Volume;
    case fieldtype::Real: return TypeFamily::Real;
    case fieldtype::Byte: return TypeFamily::Byte;
    default: break;
    }
    if (type >= fieldtype::FirstQVRKxList || (type >= 10 && type < fieldtype::Real80))
        return TypeFamily::List;
    if (type >= fieldtype::Real80 && type < fieldtype::Real90)
        return TypeFamily::Real80;
    if (type >= fieldtype::Real90 && type < fieldtype::FirstQVRKxList)
        return TypeFamily::Real90;
    return TypeFamily::None;
}

// Option groups: QVRListGroupText[code - 50] for list types 50-78,
// QVRKxListGroupText[code - 100] for list types 100-160.
inline constexpr unsigned NumQVRListGroups = 29;
inline constexpr unsigned NumQVRKxListGroups = 61;
extern const char* const* const QVRListGroupText[NumQVRListGroups];
extern const uint8_t NumQVRListGroupEntries[NumQVRListGroups];
extern const char* const* const QVRKxListGroupText[NumQVRKxListGroups];
extern const uint8_t NumQVRKxListGroupEntries[NumQVRKxListGroups];

// The option texts of a list type code (50-78 or 100-160); empty for any
// other code.
std::span<const char* const> OptionTexts(uint8_t type);

// Group 29 of QVRKxListGroupText (type 129) selects a board: past its options,
// value v names sensor board v - 1.
inline constexpr uint8_t BoardSelectionListType = 129;
