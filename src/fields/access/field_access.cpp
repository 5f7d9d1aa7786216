// The field access core: number checks, the dispatch of reads to the
// per-field getter under DBmutex, the field names and the catalogue queries.
// It calls nothing above it: the text forms (field_text.cpp) and the write
// with its change log (field_write.cpp) are built on these reads, never the
// other way round.
//
// Reads are the hot path: the GUI re-reads every shown field every 10-30 ms
// and the host links read fields for every request. A read is therefore one
// table index, one lock and the accessor's copy; nothing is allocated and
// nothing is searched.
#include "fields/access/field_access.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "fields/access/field_catalogue.h"
#include "fields/access/field_limits.h"
#include "foundation/util/string_helpers.h"

volatile bool QVPFieldChanged = false;

namespace {

// Copies one catalogue value (default, minimum or maximum) into value in the
// representation of the field's type. With copyText the value of a text, date
// or time field is its text (cut to the field size); without it, a 16-bit
// character count.
void GetQVRFieldMetadata(const FieldCatalogueEntry& entry, const CatalogueValue& source, void* value, bool copyText)
{
    const TypeFamily family = FamilyOf(entry.type);
    auto copyNumber = [&](std::size_t width) {
        if (source.member != nullptr && source.memberSize == width) {
            std::memcpy(value, source.member, width);
            return;
        }
        if (source.member != nullptr) {
            // A member narrower than its field (the port's retry count is a
            // byte behind a 16-bit field) is widened by value, never read
            // past its end.
            uint32_t narrow = 0;
            std::memcpy(&narrow, source.member, std::min<std::size_t>(source.memberSize, sizeof narrow));
            std::memcpy(value, &narrow, width);
            return;
        }
        // Numbers of every integer width are held as doubles in the table;
        // the bit pattern of the field's width is what the caller reads
        // (65535 in a 16-bit field reads as -1 in its signed form).
        const auto whole = static_cast<int64_t>(source.number);
        if (width == 1) {
            const auto v = static_cast<uint8_t>(whole);
            std::memcpy(value, &v, 1);
        } else if (width == 2) {
            const auto v = static_cast<uint16_t>(whole);
            std::memcpy(value, &v, 2);
        } else {
            const auto v = static_cast<uint32_t>(whole);
            std::memcpy(value, &v, 4);
        }
    };
    switch (family) {
    case TypeFamily::Text:
    case TypeFamily::Date:
    case TypeFamily::Time:
        if (copyText) {
            const char* text = source.member != nullptr ? static_cast<const char*>(source.member) : source.text;
            const std::size_t capacity =
                source.member != nullptr ? std::min<std::size_t>(entry.size, source.memberSize) : entry.size;
            strncpy0(static_cast<char*>(value), text != nullptr ? text : "", capacity);
        } else {
            copyNumber(2);
        }
        break;
    case TypeFamily::SInteger: copyNumber(2); break;
    case TypeFamily::SLong:
    case TypeFamily::Volume: copyNumber(4); break;
    case TypeFamily::Real:
    case TypeFamily::Real80:
    case TypeFamily::Real90:
        if (source.member != nullptr)
            std::memcpy(value, source.member, sizeof(double));
        else
            std::memcpy(value, &source.number, sizeof(double));
        break;
    case TypeFamily::Byte:
    case TypeFamily::List: copyNumber(1); break;
    case TypeFamily::None: break;
    }
}

}  // namespace

const FieldCatalogueEntry* FindCatalogueEntry(uint16_t fieldNum)
{
    if (fieldNum < QVRF_NumFields)
        return &QVRFieldCatalogue[fieldNum];
    if (fieldNum >= QVRF_BasePsuedoFields && fieldNum < QVRF_BasePsuedoFields + QVRF_NumPsuedoFields)
        return &QVRPsuedoFieldCatalogue[fieldNum - QVRF_BasePsuedoFields];
    return nullptr;
}

uint8_t AccessDBInit()
{
    qv_mutex_init(&DBmutex);
    return fieldrc::Ok;
}

uint8_t AccessDB()
{
    qv_mutex_lock(&DBmutex);
    return fieldrc::Ok;
}

uint8_t ReleaseDB()
{
    qv_mutex_unlock(&DBmutex);
    return fieldrc::Ok;
}

uint8_t GetFieldNotUsed(void*, bool) { return fieldrc::NotUsed; }
uint8_t SetFieldNotUsed(const void*, bool, bool) { return fieldrc::NotUsed; }
uint8_t SetNotAllowed(const void*, bool, bool) { return fieldrc::NotWritable; }

uint8_t ValidateFieldNumber(uint16_t fieldNum)
{
    return FindCatalogueEntry(fieldNum) != nullptr ? fieldrc::Ok : fieldrc::NotInCatalogue;
}

uint8_t GetFieldValue(uint16_t fieldNum, void* value, bool sdk)
{
    uint8_t rc = fieldrc::Ok;
    const FieldCatalogueEntry* entry = LookupCatalogueEntry(fieldNum, true, &rc);
    if (entry == nullptr)
        return rc;
    if (value == nullptr)
        return fieldrc::NullPointer;
    if (entry->get == nullptr)
        return fieldrc::NotUsed;  // no getter entered yet
    {
        std::lock_guard lock(DBmutex);
        rc = entry->get(value, sdk);
    }
    if (rc == fieldrc::DamagedRecord) {
        // A damaged record reads as its defaults, in the form the caller asked
        // for: the host form of a real is a 4-byte float, not the double the
        // catalogue holds.
        (void)GetDefaultFieldValue(fieldNum, value);
        const TypeFamily family = FamilyOf(entry->type);
        if (sdk && (family == TypeFamily::Real || family == TypeFamily::Real80 || family == TypeFamily::Real90)) {
            double wide = 0;
            std::memcpy(&wide, value, sizeof wide);
            const auto narrow = static_cast<float>(wide);
            std::memcpy(value, &narrow, sizeof narrow);
        }
    }
    return rc;
}

uint8_t GetFieldName(uint16_t fieldNum, char* text, uint16_t size)
{
    uint8_t rc = fieldrc::Ok;
    const FieldCatalogueEntry* entry = LookupCatalogueEntry(fieldNum, true, &rc);
    if (entry == nullptr)
        return rc;
    if (text == nullptr)
        return fieldrc::NullPointer;
    strncpy0(text, entry->name, size);
    return fieldrc::Ok;
}

namespace {

// The common frame of the catalogue queries: an unknown number gives the
// look-up's result, a null output 208; otherwise fill() answers from the entry.
template <typename Out, typename Fill>
uint8_t QueryCatalogue(uint16_t fieldNum, Out* out, Fill fill)
{
    uint8_t rc = fieldrc::Ok;
    const FieldCatalogueEntry* entry = LookupCatalogueEntry(fieldNum, false, &rc);
    if (entry == nullptr)
        return rc;
    if (out == nullptr)
        return fieldrc::NullPointer;
    fill(*entry, out);
    return fieldrc::Ok;
}

}  // namespace

uint8_t GetFieldSize(uint16_t fieldNum, uint8_t* size)
{
    return QueryCatalogue(fieldNum, size, [](const FieldCatalogueEntry& e, uint8_t* out) { *out = e.size; });
}

uint8_t GetFieldType(uint16_t fieldNum, uint8_t* type)
{
    return QueryCatalogue(fieldNum, type, [](const FieldCatalogueEntry& e, uint8_t* out) { *out = e.type; });
}

uint8_t GetFieldSecurity(uint16_t fieldNum, int8_t* security)
{
    return QueryCatalogue(fieldNum, security, [](const FieldCatalogueEntry& e, int8_t* out) { *out = e.security; });
}

uint8_t GetFieldLog(uint16_t fieldNum, bool* log)
{
    return QueryCatalogue(fieldNum, log, [](const FieldCatalogueEntry& e, bool* out) { *out = e.log; });
}

uint8_t GetDefaultFieldValue(uint16_t fieldNum, void* value)
{
    return QueryCatalogue(fieldNum, value, [](const FieldCatalogueEntry& e, void* out) {
        GetQVRFieldMetadata(e, e.defaultValue, out, true);
    });
}

uint8_t GetMinimumFieldValue(uint16_t fieldNum, void* value)
{
    return QueryCatalogue(fieldNum, value, [fieldNum](const FieldCatalogueEntry& e, void* out) {
        GetQVRFieldMetadata(e, e.minimum, out, false);
        ApplyDynamicMinimum(fieldNum, out);
    });
}

uint8_t GetMaximumFieldValue(uint16_t fieldNum, void* value)
{
    return QueryCatalogue(fieldNum, value, [fieldNum](const FieldCatalogueEntry& e, void* out) {
        GetQVRFieldMetadata(e, e.maximum, out, false);
        ApplyDynamicMaximum(fieldNum, out);
    });
}
