// The text form of field values, both ways, and GetFieldString and
// ValidateFieldString (the configuration export and import), which use it
// with the configuration's rules; the GUI bridge's natives and the change log
// of SetFieldValue use it with the screens' rules (field_text.h). The texts
// are made from the reads of field_access.cpp, which never call back here.
//
// The text of a value depends on the field's type: texts, dates and times as
// stored; integers in decimal; volumes with the register's decimal digits
// (the tank quantities with the inventory decimals); reals with the decimals
// of their type code (prices with the monetary decimals, the base
// temperature whole). The conversions run on any thread and keep no state.
#include "fields/access/field_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <type_traits>

#include "fields/access/field_catalogue.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/text_validators.h"
#include "foundation/util/volume_and_date_texts.h"
#include "platform/wall_clock.h"

namespace {

// Display precision of the compensation parameter by compensation type.
constexpr uint8_t CompPrecision[11] = {0, 4, 4, 3, 1, 1, 1, 6, 1, 1, 1};

// A date or a time is 8 characters.
constexpr std::size_t DateTextLength = 8;

// The 16-bit fields that hold an unsigned value: the field numbers of the
// profile home and setup fields and of the split screen, and the WiFi port.
bool IsUnsignedShortField(uint16_t fieldNum)
{
    return fieldNum == QVRF_ProfileHomeField || fieldNum == QVRF_ProfileSetupField || fieldNum == QVRF_WiFiPort
        || fieldNum == QVRF_SplitScreenDataDisplay;
}

bool IsPriceField(uint16_t fieldNum)
{
    return fieldNum == QVRF_PricePerUnit || fieldNum == QVRF_TaxPerUnit || fieldNum == QVRF_PercentTax
        || fieldNum == QVRF_PriceIncludingTaxes;
}

bool IsTankVolume(uint16_t fieldNum)
{
    return fieldNum == QVRF_TankCapacity || fieldNum == QVRF_TankInventory || fieldNum == QVRF_TankHighLevelQty;
}

bool IsLogTime(uint16_t fieldNum) { return fieldNum == QVRF_LogStartTime || fieldNum == QVRF_LogEndTime; }

// One value of the raw form, read without assuming its alignment.
template <typename T>
T Read(const void* raw)
{
    T value{};
    std::memcpy(&value, raw, sizeof value);
    return value;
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
    return ReadByteField(IsTankVolume(fieldNum) ? QVRF_InventoryDecimals : QVRF_DecimalDigits, decimals);
}

// The decimals of a real of type 80-99: those of its type code, the monetary
// decimals for the prices when they can be read.
int FixedDecimals(uint16_t fieldNum, uint8_t type, TypeFamily family)
{
    if (family == TypeFamily::Real80)
        return type - fieldtype::Real80;
    int decimals = type - fieldtype::Real90;
    uint8_t monetary = 0;
    if (IsPriceField(fieldNum) && ReadByteField(QVRF_MonetaryDecimals, &monetary) == fieldrc::Ok)
        decimals = monetary;
    return decimals;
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
bool NumberOfSensorBoards(uint8_t* count) { return ReadByteField(QVRF_NumSDXBoards, count) == fieldrc::Ok; }

// A limit shown with d decimals is cut toward zero, never rounded beyond the
// value the field accepts. A product that lies within a hair of a whole count
// is that count: 0.29 x 100 is 28.999999999999996 in binary, and cutting that
// would show a maximum of 0.28.
double TruncateTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const double nearest = std::round(scaled);
    const double whole = std::fabs(scaled - nearest) < 1e-6 ? nearest : std::trunc(scaled);
    return whole / scale;
}

void RemoveTrailingBlanks(char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = '\0';
}

// Leading decimal digits of a text, 0 when there are none.
unsigned long LeadingNumber(const char* text)
{
    unsigned long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<unsigned long>(*text - '0');
    return value;
}

// A decimal number that its validator accepts, stored in the value's form.
template <typename T>
uint8_t TakeNumber(int (*valid)(const char*), const char* text, T* out)
{
    if (!valid(text))
        return fieldrc::OutOfRange;
    if constexpr (std::is_signed_v<T>)
        *out = static_cast<T>(std::strtol(text, nullptr, 10));
    else
        *out = static_cast<T>(std::strtoul(text, nullptr, 10));
    return fieldrc::Ok;
}

// Copies a stored text of at most limit characters; it may end before its
// terminator when the raw value is shorter than a text buffer.
void CopyStoredText(const void* raw, std::size_t limit, char (&text)[FieldTextLength + 1])
{
    const std::size_t length = strnlen(static_cast<const char*>(raw), std::min(limit, sizeof text - 1));
    std::memcpy(text, raw, length);
    text[length] = '\0';
}

void OptionText(uint8_t type, uint8_t index, char (&text)[FieldTextLength + 1])
{
    const auto options = OptionTexts(type);
    uint8_t boards = 0;
    if (index < options.size())
        strncpy0(text, options[index], sizeof text);
    else if (type == BoardSelectionListType && index >= 1 && NumberOfSensorBoards(&boards) && index - 1 <= boards)
        std::snprintf(text, sizeof text, "Sondrix-%u", static_cast<unsigned>(index - 1));
    else
        strncpy0(text, "?", sizeof text);
}

// "date time" of a log time stamp in the register's formats; "0" for 0.
void LogTimeText(int32_t stamp, char (&text)[FieldTextLength + 1])
{
    char date[9];
    char time[9];
    if (stamp == 0 || GetFormattedDate(stamp, date) != 0 || GetFormattedTime(stamp, time) != 0)
        strncpy0(text, "0", sizeof text);
    else
        std::snprintf(text, sizeof text, "%s %s", date, time);
}

// The text of a value by its family, before it is cut to its length.
uint8_t Render(uint16_t fieldNum, uint8_t type, TypeFamily family, bool limit, const void* raw, uint16_t maxLength,
               const FieldTextRules& rules, char (&text)[FieldTextLength + 1])
{
    switch (family) {
    case TypeFamily::Text: CopyStoredText(raw, maxLength, text); break;
    case TypeFamily::Date:
    case TypeFamily::Time: CopyStoredText(raw, std::min<std::size_t>(maxLength, DateTextLength), text); break;
    case TypeFamily::SInteger:
        if (rules.nodeAddressAsByte && fieldNum == QVRF_QVPNodeAddress)
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Read<uint8_t>(raw)));
        else if (IsUnsignedShortField(fieldNum))
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Read<uint16_t>(raw)));
        else
            std::snprintf(text, sizeof text, "%d", static_cast<int>(Read<int16_t>(raw)));
        break;
    case TypeFamily::SLong:
        if (IsLogTime(fieldNum))
            LogTimeText(Read<int32_t>(raw), text);
        else if (fieldNum == QVRF_UIState)
            std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(Read<uint32_t>(raw)));
        else
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(Read<int32_t>(raw)));
        break;
    case TypeFamily::Volume: {
        uint8_t decimals = 0;
        const uint8_t rc = VolumeDecimals(fieldNum, &decimals);
        if (rc != fieldrc::Ok)
            return rc;  // no value without its decimals
        QVP02VolumeToASCIIZ(text, sizeof text, decimals, Read<int32_t>(raw));
        break;
    }
    case TypeFamily::Real: {
        int precision = maxLength >= 2 ? maxLength - 2 : 0;
        uint8_t compType = 0;
        if (fieldNum == QVRF_CompensationParam && ActiveCompensationType(&compType)
            && compType < std::size(CompPrecision))
            precision = std::min<int>(precision, CompPrecision[compType]);
        std::snprintf(text, sizeof text, "%.*lf", precision, Read<double>(raw));
        break;
    }
    case TypeFamily::Byte: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Read<uint8_t>(raw))); break;
    case TypeFamily::List:
        if (rules.optionsAsTexts)
            OptionText(type, Read<uint8_t>(raw), text);
        else
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Read<uint8_t>(raw)));
        break;
    case TypeFamily::Real80:
    case TypeFamily::Real90: {
        // The base temperature is shown whole whatever its type says.
        const int decimals = fieldNum == QVRF_BaseTemperature ? 0 : FixedDecimals(fieldNum, type, family);
        double value = Read<double>(raw);
        if (limit)
            value = TruncateTo(value, decimals);
        std::snprintf(text, sizeof text, "%.*lf", decimals, value);
        break;
    }
    case TypeFamily::None:
        std::memset(text, '~', sizeof text - 1);
        text[sizeof text - 1] = '\0';
        break;
    }
    return fieldrc::Ok;
}

// Finds text among the names of the fields listed in numbers[1..last]; an
// empty text is numbers[0] (none). 113 when none matches, or the code of a
// name that cannot be read.
template <std::size_t N>
uint8_t FieldOfName(const uint16_t (&numbers)[N], std::size_t last, const char* text, FieldStorage* value)
{
    if (*text == '\0') {
        value->_uInteger = numbers[0];
        return fieldrc::Ok;
    }
    for (std::size_t i = 1; i <= last && i < N; ++i) {
        char name[33];
        const uint8_t rc = GetFieldName(numbers[i], name, sizeof name);
        if (rc != fieldrc::Ok)
            return rc;
        if (std::strcmp(name, text) == 0) {
            value->_uInteger = numbers[i];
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

uint8_t ParseShort(uint16_t fieldNum, const char* text, const FieldTextRules& rules, FieldStorage* value)
{
    if (rules.selectionsByName) {
        switch (fieldNum) {
        case QVRF_Profile: return IndexOfName(DefaultProfile, NUM_PROFILES, text, value);
        case QVRF_Service: return IndexOfName(DefaultService, NUM_SERVICES, text, value);
        case QVRF_ProfileHomeField: return FieldOfName(HomeFieldNumber, 54, text, value);
        case QVRF_ProfileSetupField: return FieldOfName(SetupFieldNumber, 19, text, value);
        case QVRF_SplitScreenDataDisplay:
            return FieldOfName(SplitScreenFieldNumber, 2, std::strcmp(text, "None") == 0 ? "" : text, value);
        case QVRF_WiFiPort: return TakeNumber(IsUShort, text, &value->_uInteger);
        default: break;
        }
    } else if (IsUnsignedShortField(fieldNum)) {
        value->_uInteger = static_cast<uint16_t>(LeadingNumber(text));
        return fieldrc::Ok;
    }
    return TakeNumber(IsSShort, text, &value->_sInteger);
}

uint8_t ParseLong(uint16_t fieldNum, const char* text, const FieldTextRules& rules, FieldStorage* value)
{
    if (rules.logTimesAsDates && IsLogTime(fieldNum)) {
        value->_sLong = ConvertDateAndTime(text);
        return fieldrc::Ok;
    }
    if (rules.wordsUnsigned && (fieldNum == QVRF_UIState || IsLogTime(fieldNum)))
        return TakeNumber(IsULong, text, &value->_uLong);
    return TakeNumber(IsSLong, text, &value->_sLong);
}

// A date or a time. Checked: '.' and '-' become the separator and the result
// must be valid in the register's format. Unchecked: any 8 characters.
uint8_t ParseDateOrTime(bool isDate, const char* text, const FieldTextRules& rules, FieldStorage* value)
{
    if (!rules.datesChecked) {
        if (std::strlen(text) != DateTextLength)
            return fieldrc::OutOfRange;
        strncpy0(value->_Date, text, sizeof value->_Date);
        return fieldrc::Ok;
    }
    uint8_t format = 0;
    const uint8_t rc = ReadByteField(isDate ? QVRF_DateFormat : QVRF_TimeFormat, &format);
    if (rc != fieldrc::Ok)
        return rc;
    strncpy0(value->_Text, text, sizeof value->_Text);
    for (char* c = value->_Text; *c != '\0'; ++c)
        if (*c == '.' || *c == '-')
            *c = isDate ? '/' : ':';
    const bool valid = isDate ? IsDate(format, value->_Text) : IsTime(format, value->_Text);
    return valid ? fieldrc::Ok : fieldrc::OutOfRange;
}

uint8_t ParseReal(const char* text, double* value)
{
    if (!IsFloatingPoint(text))
        return fieldrc::OutOfRange;
    *value = std::strtod(text, nullptr);
    return fieldrc::Ok;
}

// A real of type 80-99. The base temperature is entered with its type's
// decimals although it is shown whole.
uint8_t ParseFixedReal(uint16_t fieldNum, uint8_t type, TypeFamily family, const char* text,
                       const FieldTextRules& rules, double* value)
{
    if (!rules.fractionDigitsChecked)
        return ParseReal(text, value);
    return QVP02IsPrecisionFloat(text, FixedDecimals(fieldNum, type, family), value) ? fieldrc::Ok
                                                                                     : fieldrc::OutOfRange;
}

uint8_t ParseOption(uint8_t type, const char* text, const FieldTextRules& rules, FieldStorage* value)
{
    if (!rules.optionsAsTexts) {
        value->_List = static_cast<uint8_t>(LeadingNumber(text));
        return fieldrc::Ok;
    }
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

// The type byte of a parsed value under the screens' rules: the family of
// the type code (100 for the option groups from 100, 10 for those below).
uint8_t FamilyCode(uint8_t type)
{
    if (type >= fieldtype::FirstQVRKxList)
        return fieldtype::FirstQVRKxList;
    if (type >= 10)
        return type >= fieldtype::Real80 ? static_cast<uint8_t>(type / 10 * 10) : 10;
    return type;
}

}  // namespace

uint8_t FieldValueToText(uint16_t fieldNum, uint8_t kind, const void* raw, uint16_t maxLength,
                         const FieldTextRules& rules, char (&text)[FieldTextLength + 1])
{
    text[0] = '\0';
    uint8_t type = 0;
    uint8_t rc = GetFieldType(fieldNum, &type);
    if (rc != fieldrc::Ok)
        return rc;
    if (raw == nullptr)
        return fieldrc::NullPointer;

    TypeFamily family = FamilyOf(type);
    const bool limit = kind == RawValueMinimum || kind == RawValueMaximum;
    if (limit && (family == TypeFamily::Text || family == TypeFamily::Date || family == TypeFamily::Time))
        family = TypeFamily::SInteger;  // text limits are character counts

    rc = Render(fieldNum, type, family, limit, raw, maxLength, rules, text);
    if (rc != fieldrc::Ok) {
        text[0] = '\0';
        return rc;
    }
    if (maxLength < FieldTextLength)
        text[maxLength] = '\0';
    RemoveTrailingBlanks(text);
    return fieldrc::Ok;
}

uint8_t FieldTextToValue(uint16_t fieldNum, const char* text, const FieldTextRules& rules, FieldStorage* value)
{
    uint8_t type = 0;
    uint8_t rc = GetFieldType(fieldNum, &type);
    if (rc != fieldrc::Ok)
        return rc;
    if (text == nullptr || value == nullptr)
        return fieldrc::NullPointer;

    const TypeFamily family = FamilyOf(type);
    value->type = rules.familyAsType ? FamilyCode(type) : type;
    rc = fieldrc::OutOfRange;
    switch (family) {
    case TypeFamily::Text:
        if (!rules.longTextsRefused || std::strlen(text) <= FieldTextLength) {
            strncpy0(value->_Text, text, sizeof value->_Text);
            rc = fieldrc::Ok;
        }
        break;
    case TypeFamily::SInteger: rc = ParseShort(fieldNum, text, rules, value); break;
    case TypeFamily::Date: rc = ParseDateOrTime(true, text, rules, value); break;
    case TypeFamily::Time: rc = ParseDateOrTime(false, text, rules, value); break;
    case TypeFamily::SLong: rc = ParseLong(fieldNum, text, rules, value); break;
    case TypeFamily::Volume: {
        uint8_t decimals = 0;
        rc = VolumeDecimals(fieldNum, &decimals);
        if (rc == fieldrc::Ok)
            rc = QVP02IsVolume(text, decimals, &value->_Volume) ? fieldrc::Ok : fieldrc::OutOfRange;
        break;
    }
    case TypeFamily::Real:
        if (rules.emptyIsZero && fieldNum == QVRF_CompensationParam && *text == '\0') {
            value->_fFloat = 0.0;
            rc = fieldrc::Ok;
        } else {
            rc = ParseReal(text, &value->_fFloat);
        }
        break;
    case TypeFamily::Byte: rc = TakeNumber(IsUByte, text, &value->_Byte); break;
    case TypeFamily::List: rc = ParseOption(type, text, rules, value); break;
    case TypeFamily::Real80:
    case TypeFamily::Real90:
        if (rules.emptyIsZero && fieldNum == QVRF_BaseTemperature && *text == '\0') {
            value->_fFloat = 0.0;
            rc = fieldrc::Ok;
        } else {
            rc = ParseFixedReal(fieldNum, type, family, text, rules, &value->_fFloat);
        }
        break;
    case TypeFamily::None: break;
    }
    return rc;
}

int32_t ConvertDateAndTime(const char* text)
{
    if (text == nullptr || std::strcmp(text, "0") == 0 || std::strcmp(text, " ") == 0)
        return 0;
    char dateText[9] = "";
    char timeText[9] = "";
    const char* space = text[0] != '\0' ? std::strchr(text + 1, ' ') : nullptr;
    if (space != nullptr) {
        strncpy0(dateText, text, std::min<std::size_t>(sizeof dateText, static_cast<std::size_t>(space - text) + 1));
        strncpy0(timeText, space + 1, sizeof timeText);
    } else {
        strncpy0(dateText, text, sizeof dateText);
    }

    const time_t now = wall_clock_now();
    struct tm local { };
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return -1;
    uint8_t format = 0;
    Date date{};
    if (ReadByteField(QVRF_DateFormat, &format) == fieldrc::Ok && IsDate(format, dateText, &date)) {
        local.tm_year = date.year - 1900;
        local.tm_mon = date.month - 1;
        local.tm_mday = date.day;
    }
    Time clock{};
    if (ReadByteField(QVRF_TimeFormat, &format) == fieldrc::Ok && IsTime(format, timeText, &clock)) {
        local.tm_hour = clock.hour;
        local.tm_min = clock.minute;
        local.tm_sec = clock.second;
    }
    local.tm_isdst = -1;
    return static_cast<int32_t>(mktime(&local));
}

uint8_t GetFieldString(uint16_t fieldNum, char* text, uint16_t size)
{
    uint8_t rc = fieldrc::Ok;
    if (LookupCatalogueEntry(fieldNum, true, &rc) == nullptr)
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
