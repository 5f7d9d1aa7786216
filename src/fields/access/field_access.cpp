// The field access core: number checks, dispatch to the per-field getter and
// setter under DBmutex, the catalogue queries, the text form of every value
// (GetFieldString) and its parser (ValidateFieldString), both made by the
// conversions of field_text.cpp, and the logging of changes.
//
// Reads are the hot path: the GUI re-reads every shown field every 10-30 ms
// and the host links read fields for every request. A read is therefore one
// table index, one lock and the accessor's copy; nothing is allocated and
// nothing is searched.
#include "fields/access/field_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "fields/access/field_catalogue.h"
#include "fields/access/field_limits.h"
#include "fields/access/field_text.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/util/string_helpers.h"

volatile bool QVPFieldChanged = false;

namespace {

// The change log renders old and new values at the longest text of a value.
constexpr uint16_t ValueTextLength = FieldTextLength;

// Number check shared by every operation. A number outside both tables is 33;
// 65535 is 118 for the reads that name it so (GetFieldValue, GetFieldString,
// GetFieldName) and 33 for everything else.
const FieldCatalogueEntry* Lookup(uint16_t fieldNum, bool noFieldIs118, uint8_t* rc)
{
    const FieldCatalogueEntry* entry = FindCatalogueEntry(fieldNum);
    if (entry == nullptr)
        *rc = (fieldNum == QVRF_NoField && noFieldIs118) ? fieldrc::NotUsed : fieldrc::NotInCatalogue;
    return entry;
}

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

// Renders the current value of a field for the change log: its text, or
// "<which> rc=<code>" when it cannot be read.
uint8_t RenderForLog(uint16_t fieldNum, const char* which, char (&text)[ValueTextLength + 1])
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(fieldNum, &value, false);
    if (rc == fieldrc::Ok)
        (void)FieldValueToText(fieldNum, RawValueCurrent, &value, ValueTextLength, ScreenText, text);
    else
        std::snprintf(text, sizeof text, "%s rc=%u", which, static_cast<unsigned>(rc));
    return rc;
}

bool InCalibrationMode()
{
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.registerState & REG_CALIBRATION_MODE) != 0;
}

void LogChange(uint16_t fieldNum, const FieldCatalogueEntry& entry, const char* oldText, const char* newText)
{
    char name[128];
    const uint8_t rc = GetFieldName(fieldNum, name, sizeof name);
    if (rc != fieldrc::Ok)
        std::snprintf(name, sizeof name, "%hu rc=%u", fieldNum, static_cast<unsigned>(rc));
    message_log_add_param_printf("%s, %s, %s", name, oldText, newText);
    CreateMsgLogRecordText(5, "%s, %s, %s", name, oldText, newText);
    if (entry.security == 3 && InCalibrationMode()) {
        (void)audit_log_add_string(name, oldText, newText);
        CreateAuditLogRecordText("%s: %s => %s", name, oldText, newText);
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
    const FieldCatalogueEntry* entry = Lookup(fieldNum, true, &rc);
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

uint8_t SetFieldValue(uint16_t fieldNum, void* value, bool writeToDB, bool sdk)
{
    uint8_t rc = fieldrc::Ok;
    const FieldCatalogueEntry* entry = Lookup(fieldNum, false, &rc);
    if (entry == nullptr)
        return rc;
    if (value == nullptr)
        return fieldrc::NullPointer;

    bool logged = false;
    if (GetFieldLog(fieldNum, &logged) != fieldrc::Ok)
        logged = false;
    char oldText[ValueTextLength + 1] = "";
    uint8_t oldRc = fieldrc::Ok;
    if (logged)
        oldRc = RenderForLog(fieldNum, "old", oldText);

    if (entry->set == nullptr) {
        rc = fieldrc::NotUsed;  // no setter entered yet
    } else {
        std::lock_guard lock(DBmutex);
        rc = entry->set(value, writeToDB, sdk);
    }

    if (logged) {
        char newText[ValueTextLength + 1] = "";
        const uint8_t newRc = RenderForLog(fieldNum, "new", newText);
        // A field that could not be read before nor after (a damaged record)
        // has not changed, although "old rc=50" and "new rc=50" differ.
        const bool unreadable = oldRc != fieldrc::Ok && oldRc == newRc;
        if (!unreadable && std::strcmp(oldText, newText) != 0)
            LogChange(fieldNum, *entry, oldText, newText);
    }
    return rc;
}

uint8_t GetFieldName(uint16_t fieldNum, char* text, uint16_t size)
{
    uint8_t rc = fieldrc::Ok;
    const FieldCatalogueEntry* entry = Lookup(fieldNum, true, &rc);
    if (entry == nullptr)
        return rc;
    if (text == nullptr)
        return fieldrc::NullPointer;
    strncpy0(text, entry->name, size);
    return fieldrc::Ok;
}

uint8_t GetFieldString(uint16_t fieldNum, char* text, uint16_t size)
{
    uint8_t rc = fieldrc::Ok;
    if (Lookup(fieldNum, true, &rc) == nullptr)
        return rc;
    if (text == nullptr)
        return fieldrc::NullPointer;
    if (size == 0)
        return fieldrc::ZeroBuffer;
    // A reader that only wants a display text shows the dashes when the value
    // cannot be read.
    std::memset(text, '-', size - 1);
    text[size - 1] = '\0';

    FieldStorage value{};
    rc = GetFieldValue(fieldNum, &value, false);
    if (rc != fieldrc::Ok)
        return rc;
    char work[FieldTextLength + 1];
    rc = FieldValueToText(fieldNum, RawValueCurrent, &value, static_cast<uint16_t>(size - 1), ConfigurationText, work);
    if (rc != fieldrc::Ok)
        return rc;
    strncpy0(text, work, size);
    return fieldrc::Ok;
}

uint8_t ValidateFieldString(uint16_t fieldNum, const char* text, FieldStorage* out)
{
    // The caller's value changes only when the whole text is good.
    FieldStorage value{};
    const uint8_t rc = FieldTextToValue(fieldNum, text, ConfigurationText, &value);
    if (rc == fieldrc::Ok && out != nullptr)
        *out = value;
    return rc;
}

namespace {

// The common frame of the catalogue queries: an unknown number gives the
// look-up's result, a null output 208; otherwise fill() answers from the entry.
template <typename Out, typename Fill>
uint8_t QueryCatalogue(uint16_t fieldNum, Out* out, Fill fill)
{
    uint8_t rc = fieldrc::Ok;
    const FieldCatalogueEntry* entry = Lookup(fieldNum, false, &rc);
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
