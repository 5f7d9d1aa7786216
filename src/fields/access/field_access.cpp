// The field access core: number checks, dispatch to the per-field getter and
// setter under DBmutex, the catalogue queries, the text form of every value
// (GetFieldString) and its parser (ValidateFieldString), and the logging of
// changes.
//
// Reads are the hot path: the GUI re-reads every shown field every 10-30 ms
// and the host links read fields for every request. A read is therefore one
// table index, one lock and the accessor's copy; nothing is allocated and
// nothing is searched.
#include "fields/access/field_access.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "foundation/log/audit_log.h"
#include "foundation/log/log_record_texts.h"
#include "fields/access/field_catalogue.h"
#include "fields/access/field_limits.h"
#include "gui/bridge/field_text_natives.h"
#include "fields/access/field_utilities.h"
#include "foundation/log/message_log.h"
#include "fields/records/persistent_records.h"
#include "fields/access/pseudo_fields.h"
#include "link/protocol/request_conversions.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/text_validators.h"

volatile bool QVPFieldChanged = false;

namespace {

// Field numbers with a text form of their own.
constexpr uint16_t FieldDecimalDigits = 39;
constexpr uint16_t FieldCompensationParam = 58;
constexpr uint16_t FieldBaseTemperature = 59;
constexpr uint16_t FieldMonetaryDecimals = 266;
constexpr uint16_t FieldInventoryDecimals = 383;
constexpr uint16_t FieldNumSDXBoards = 32704;
constexpr uint16_t FieldProfile = 32746;
constexpr uint16_t FieldProfileHomeField = 32748;
constexpr uint16_t FieldProfileSetupField = 32750;
constexpr uint16_t FieldService = 32727;
constexpr uint16_t FieldWiFiPort = 32718;
constexpr uint16_t FieldSplitScreen = 32676;
constexpr uint16_t FieldUIState = 32759;
constexpr uint16_t FieldLogStartTime = 32762;
constexpr uint16_t FieldLogEndTime = 32763;

// Display precision of the compensation parameter by compensation type.
constexpr uint8_t CompPrecision[11] = {0, 4, 4, 3, 1, 1, 1, 6, 1, 1, 1};

// The text of a value is at most 64 characters; the change log renders old
// and new values at that length.
constexpr uint16_t ValueTextLength = 64;

// The type family a type code belongs to, as the text functions treat it.
enum class Family { Text, SInteger, Date, Time, SLong, Volume, Real, Byte, List, Real80, Real90, None };

Family FamilyOf(uint8_t type)
{
    switch (type) {
    case fieldtype::Text: return Family::Text;
    case fieldtype::SInteger: return Family::SInteger;
    case fieldtype::Date: return Family::Date;
    case fieldtype::Time: return Family::Time;
    case fieldtype::SLong: return Family::SLong;
    case fieldtype::Volume: return Family::Volume;
    case fieldtype::Real: return Family::Real;
    case fieldtype::Byte: return Family::Byte;
    default: break;
    }
    if (type >= 100 || (type >= 10 && type < 80))
        return Family::List;
    if (type >= 80 && type < 90)
        return Family::Real80;
    if (type >= 90 && type < 100)
        return Family::Real90;
    return Family::None;
}

bool IsVolumeOfTank(uint16_t fieldNum) { return fieldNum == 373 || fieldNum == 377 || fieldNum == 380; }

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

// Reads an unsigned byte field (decimal digits, formats, counts) in internal form.
uint8_t ReadByteField(uint16_t fieldNum, uint8_t* out)
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(fieldNum, &value, false);
    if (rc == fieldrc::Ok)
        *out = value._Byte;
    return rc;
}

// The decimals of a volume field: the inventory decimals for the tank
// quantities, the register's decimal digits for every other volume.
uint8_t VolumeDecimals(uint16_t fieldNum, uint8_t* decimals)
{
    return ReadByteField(IsVolumeOfTank(fieldNum) ? FieldInventoryDecimals : FieldDecimalDigits, decimals);
}

// The compensation type of the active product, read from its
// weights-and-measures calibration record; false when the record is damaged.
bool ActiveCompensationType(uint8_t* compType)
{
    std::lock_guard lock(DBmutex);
    if (CalibrationDataWM.Header.crcError != 0)
        return false;
    *compType = CalibrationDataWM.compType;
    return true;
}

// The number of sensor boards, or false when it cannot be read.
bool NumberOfSensorBoards(uint8_t* count) { return ReadByteField(FieldNumSDXBoards, count) == fieldrc::Ok; }

void RemoveTrailingBlanks(char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
}

// Copies one catalogue value (default, minimum or maximum) into value in the
// representation of the field's type. With copyText the value of a text, date
// or time field is its text (cut to the field size); without it, a 16-bit
// character count.
void GetQVRFieldMetadata(const FieldCatalogueEntry& entry, const CatalogueValue& source, void* value, bool copyText)
{
    const Family family = FamilyOf(entry.type);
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
    case Family::Text:
    case Family::Date:
    case Family::Time:
        if (copyText) {
            const char* text = source.member != nullptr ? static_cast<const char*>(source.member) : source.text;
            const std::size_t capacity = source.member != nullptr ? std::min<std::size_t>(entry.size, source.memberSize)
                                                                  : entry.size;
            strncpy0(static_cast<char*>(value), text != nullptr ? text : "", capacity);
        } else {
            copyNumber(2);
        }
        break;
    case Family::SInteger: copyNumber(2); break;
    case Family::SLong:
    case Family::Volume: copyNumber(4); break;
    case Family::Real:
    case Family::Real80:
    case Family::Real90:
        if (source.member != nullptr)
            std::memcpy(value, source.member, sizeof(double));
        else
            std::memcpy(value, &source.number, sizeof(double));
        break;
    case Family::Byte:
    case Family::List: copyNumber(1); break;
    case Family::None: break;
    }
}

// The text of a value for GetFieldString, by the field's type. Returns 0, or
// the code of an auxiliary read that failed.
uint8_t FormatValue(uint16_t fieldNum, uint8_t type, const FieldStorage& value, char* work, std::size_t workSize,
                    uint16_t bufferSize)
{
    switch (FamilyOf(type)) {
    case Family::Text:
        strncpy0(work, value._Text, workSize);
        return fieldrc::Ok;
    case Family::SInteger:
        if (fieldNum == FieldProfileSetupField || fieldNum == FieldProfileHomeField || fieldNum == FieldWiFiPort ||
            fieldNum == FieldSplitScreen)
            std::snprintf(work, workSize, "%u", static_cast<unsigned>(value._uInteger));
        else
            std::snprintf(work, workSize, "%d", static_cast<int>(value._sInteger));
        return fieldrc::Ok;
    case Family::Date:
    case Family::Time:
        strncpy0(work, value._Date, std::min<std::size_t>(workSize, sizeof value._Date));
        return fieldrc::Ok;
    case Family::SLong:
        if (fieldNum == FieldLogStartTime || fieldNum == FieldLogEndTime) {
            if (value._sLong == 0) {
                strncpy0(work, "0", workSize);
                return fieldrc::Ok;
            }
            char date[9];
            char time[9];
            if (GetFormattedDate(value._sLong, date) != 0 || GetFormattedTime(value._sLong, time) != 0)
                strncpy0(work, "0", workSize);
            else
                std::snprintf(work, workSize, "%s %s", date, time);
        } else if (fieldNum == FieldUIState) {
            std::snprintf(work, workSize, "%lu", static_cast<unsigned long>(value._uLong));
        } else {
            std::snprintf(work, workSize, "%ld", static_cast<long>(value._sLong));
        }
        return fieldrc::Ok;
    case Family::Volume: {
        uint8_t decimals = 0;
        const uint8_t rc = VolumeDecimals(fieldNum, &decimals);
        if (rc != fieldrc::Ok)
            return rc;  // the caller keeps its dashes: no value without its decimals
        QVP02VolumeToASCIIZ(work, workSize, decimals, value._Volume);
        return fieldrc::Ok;
    }
    case Family::Real: {
        int precision = bufferSize > 3 ? bufferSize - 3 : 0;
        uint8_t compType = 0;
        if (fieldNum == FieldCompensationParam && ActiveCompensationType(&compType) && compType < std::size(CompPrecision))
            precision = std::min<int>(precision, CompPrecision[compType]);
        std::snprintf(work, workSize, "%.*lf", precision, value._fFloat);
        return fieldrc::Ok;
    }
    case Family::Byte:
        std::snprintf(work, workSize, "%u", static_cast<unsigned>(value._Byte));
        return fieldrc::Ok;
    case Family::List: {
        const auto options = OptionTexts(type);
        uint8_t boards = 0;
        if (value._List < options.size())
            strncpy0(work, options[value._List], workSize);
        else if (type == BoardSelectionListType && value._List >= 1 && NumberOfSensorBoards(&boards) &&
                 value._List - 1 <= boards)
            std::snprintf(work, workSize, "Sondrix-%u", static_cast<unsigned>(value._List - 1));
        else
            strncpy0(work, "?", workSize);
        return fieldrc::Ok;
    }
    case Family::Real80:
        std::snprintf(work, workSize, "%.*lf", type - 80, value._fFloat);
        return fieldrc::Ok;
    case Family::Real90: {
        int decimals = type - 90;
        uint8_t monetary = 0;
        if (fieldNum == FieldBaseTemperature)
            decimals = 0;
        else if ((fieldNum == 61 || fieldNum == 62 || fieldNum == 63 || fieldNum == 390) &&
                 ReadByteField(FieldMonetaryDecimals, &monetary) == fieldrc::Ok)
            decimals = monetary;
        std::snprintf(work, workSize, "%.*lf", decimals, value._fFloat);
        return fieldrc::Ok;
    }
    case Family::None: break;
    }
    std::memset(work, '~', workSize - 1);
    work[workSize - 1] = '\0';
    return fieldrc::Ok;
}

// Finds text among the names of the fields listed in numbers[first..]; the
// field number found goes to *found. 113 when none matches, or the code of a
// name that cannot be read.
template <std::size_t N>
uint8_t MatchFieldName(const uint16_t (&numbers)[N], std::size_t first, std::size_t last, const char* text,
                       uint16_t* found)
{
    for (std::size_t i = first; i <= last && i < N; ++i) {
        char name[33];
        const uint8_t rc = GetFieldName(numbers[i], name, sizeof name);
        if (rc != fieldrc::Ok)
            return rc;
        if (std::strcmp(name, text) == 0) {
            *found = numbers[i];
            return fieldrc::Ok;
        }
    }
    return fieldrc::OutOfRange;
}

// The index of the default record whose name is text (case ignored).
template <typename Record>
uint8_t IndexOfName(const Record* records, unsigned count, const char* text, FieldStorage* value)
{
    for (unsigned i = 0; i < count; ++i) {
        if (stricmp(text, records[i].name) == 0) {
            value->_uInteger = static_cast<uint16_t>(i);
            return fieldrc::Ok;
        }
    }
    return fieldrc::OutOfRange;
}

// The 16-bit fields whose text is a name: profiles, services and the
// field-number lists of the profile and display fields.
uint8_t ParseSInteger(uint16_t fieldNum, const char* text, FieldStorage* value)
{
    uint16_t number = 0;
    uint8_t rc = fieldrc::OutOfRange;
    switch (fieldNum) {
    case FieldProfile:
        return IndexOfName(DefaultProfile, NUM_PROFILES, text, value);
    case FieldService:
        return IndexOfName(DefaultService, NUM_SERVICES, text, value);
    case FieldProfileHomeField:
        if (*text == '\0') {
            value->_uInteger = HomeFieldNumber[0];
            return fieldrc::Ok;
        }
        rc = MatchFieldName(HomeFieldNumber, 1, 54, text, &number);
        break;
    case FieldProfileSetupField:
        if (*text == '\0') {
            value->_uInteger = SetupFieldNumber[0];
            return fieldrc::Ok;
        }
        rc = MatchFieldName(SetupFieldNumber, 1, 19, text, &number);
        break;
    case FieldSplitScreen:
        if (*text == '\0' || std::strcmp(text, "None") == 0) {
            value->_uInteger = SplitScreenFieldNumber[0];
            return fieldrc::Ok;
        }
        rc = MatchFieldName(SplitScreenFieldNumber, 1, 2, text, &number);
        break;
    case FieldWiFiPort:
        if (!IsUShort(text))
            return fieldrc::OutOfRange;
        value->_uInteger = static_cast<uint16_t>(std::strtoul(text, nullptr, 10));
        return fieldrc::Ok;
    default:
        if (!IsSShort(text))
            return fieldrc::OutOfRange;
        value->_sInteger = static_cast<int16_t>(std::strtol(text, nullptr, 10));
        return fieldrc::Ok;
    }
    if (rc == fieldrc::Ok)
        value->_uInteger = number;
    return rc;
}

uint8_t ParseReal(const char* text, double* value)
{
    if (!IsFloatingPoint(text) || std::sscanf(text, "%lf", value) != 1)
        return fieldrc::OutOfRange;
    return fieldrc::Ok;
}

uint8_t ParseList(uint8_t type, const char* text, FieldStorage* value)
{
    const auto options = OptionTexts(type);
    for (std::size_t i = 0; i < options.size(); ++i)
        if (stricmp(text, options[i]) == 0) {
            value->_List = static_cast<uint8_t>(i);
            return fieldrc::Ok;
        }
    // A board selection also names a sensor board: "Sondrix-n" for n 1-9
    // while that board exists.
    constexpr char prefix[] = "Sondrix-";
    uint8_t boards = 0;
    if (type == BoardSelectionListType && std::strncmp(text, prefix, sizeof prefix - 1) == 0) {
        const char* digits = text + sizeof prefix - 1;
        if (IsUByte(digits)) {
            const unsigned long n = std::strtoul(digits, nullptr, 10);
            if (n >= 1 && n <= 9 && NumberOfSensorBoards(&boards) && n <= boards) {
                value->_List = static_cast<uint8_t>(n + 1);
                return fieldrc::Ok;
            }
        }
    }
    return fieldrc::OutOfRange;
}

// Renders the current value of a field for the change log: its text, or
// "<which> rc=<code>" when it cannot be read.
uint8_t RenderForLog(uint16_t fieldNum, const char* which, char (&text)[ValueTextLength + 1])
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(fieldNum, &value, false);
    if (rc == fieldrc::Ok)
        GetRawQVRField(0, fieldNum, &value, text, ValueTextLength);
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

} // namespace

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
        const Family family = FamilyOf(entry->type);
        if (sdk && (family == Family::Real || family == Family::Real80 || family == Family::Real90)) {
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
    const FieldCatalogueEntry* entry = Lookup(fieldNum, true, &rc);
    if (entry == nullptr)
        return rc;
    if (text == nullptr)
        return fieldrc::NullPointer;
    if (size == 0)
        return fieldrc::ZeroBuffer;
    std::memset(text, '-', size - 1);
    text[size - 1] = '\0';

    FieldStorage value{};
    rc = GetFieldValue(fieldNum, &value, false);
    uint8_t type = 0;
    if (rc == fieldrc::Ok)
        rc = GetFieldType(fieldNum, &type);
    if (rc != fieldrc::Ok)
        return rc;

    char work[ValueTextLength + 1];
    rc = FormatValue(fieldNum, type, value, work, sizeof work, size);
    if (rc != fieldrc::Ok)
        return rc;
    strncpy0(text, work, size);
    RemoveTrailingBlanks(text);
    return fieldrc::Ok;
}

uint8_t ValidateFieldString(uint16_t fieldNum, const char* text, FieldStorage* out)
{
    uint8_t type = 0;
    uint8_t rc = GetFieldType(fieldNum, &type);
    if (rc != fieldrc::Ok)
        return rc;
    if (text == nullptr)
        return fieldrc::NullPointer;

    FieldStorage value{};
    value.type = type;
    rc = fieldrc::OutOfRange;
    switch (FamilyOf(type)) {
    case Family::Text:
        if (std::strlen(text) <= ValueTextLength) {
            strncpy0(value._Text, text, sizeof value._Text);
            rc = fieldrc::Ok;
        }
        break;
    case Family::SInteger: rc = ParseSInteger(fieldNum, text, &value); break;
    case Family::Date:
    case Family::Time:
        // The setter judges the content; here only the shape.
        if (std::strlen(text) == 8) {
            strncpy0(value._Date, text, sizeof value._Date);
            rc = fieldrc::Ok;
        }
        break;
    case Family::SLong:
        if (fieldNum == FieldUIState || fieldNum == FieldLogStartTime || fieldNum == FieldLogEndTime) {
            if (IsULong(text)) {
                value._uLong = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
                rc = fieldrc::Ok;
            }
        } else if (IsSLong(text)) {
            value._sLong = static_cast<int32_t>(std::strtol(text, nullptr, 10));
            rc = fieldrc::Ok;
        }
        break;
    case Family::Volume: {
        uint8_t decimals = 0;
        rc = VolumeDecimals(fieldNum, &decimals);
        if (rc == fieldrc::Ok)
            rc = QVP02IsVolume(text, decimals, &value._Volume) ? fieldrc::Ok : fieldrc::OutOfRange;
        break;
    }
    case Family::Real:
        if (fieldNum == FieldCompensationParam && *text == '\0') {
            value._fFloat = 0.0;
            rc = fieldrc::Ok;
        } else {
            rc = ParseReal(text, &value._fFloat);
        }
        break;
    case Family::Byte:
        if (IsUByte(text)) {
            value._Byte = static_cast<uint8_t>(std::strtoul(text, nullptr, 10));
            rc = fieldrc::Ok;
        }
        break;
    case Family::List: rc = ParseList(type, text, &value); break;
    case Family::Real80: rc = ParseReal(text, &value._fFloat); break;
    case Family::Real90:
        if (fieldNum == FieldBaseTemperature && *text == '\0') {
            value._fFloat = 0.0;
            rc = fieldrc::Ok;
        } else {
            rc = ParseReal(text, &value._fFloat);
        }
        break;
    case Family::None: break;
    }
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

} // namespace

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
