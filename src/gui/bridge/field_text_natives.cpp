// Field text natives: raw field values to screen texts and back.
//
// The text of a value depends on the field's type family: texts, dates and
// times as stored; integers in decimal; volumes with the register's decimal
// digits (the tank quantities with the inventory decimals); reals with the
// decimals of their type code (prices with the monetary decimals, the base
// temperature whole); list indexes as their number. The field layer's change
// log uses GetRawQVRField too, so it runs on any thread and keeps no state.
#include "gui/bridge/field_text_natives.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/delivery_arithmetic.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/request_conversions.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/text_validators.h"

namespace {

constexpr uint16_t FieldDateFormat = 19;
constexpr uint16_t FieldDecimalDigits = 39;
constexpr uint16_t FieldLinearProverQty = 54;
constexpr uint16_t FieldCompensationParam = 58;
constexpr uint16_t FieldBaseTemperature = 59;
constexpr uint16_t FieldQVPNodeAddress = 102;
constexpr uint16_t FieldTimeFormat = 265;
constexpr uint16_t FieldMonetaryDecimals = 266;
constexpr uint16_t FieldInventoryDecimals = 383;
constexpr uint16_t FieldUIState = 32759;
constexpr uint16_t FieldLogStartTime = 32762;
constexpr uint16_t FieldLogEndTime = 32763;

constexpr uint16_t MaxTextLength = 64;

constexpr uint8_t CompPrecision[11] = {0, 4, 4, 3, 1, 1, 1, 6, 1, 1, 1};

// Set by the K-factor check when the last K-factor entered lies in
// [10^d, 2 * 10^d); read by the pulse-output-frequency check. GUI thread only.
bool KfactorLessThanTwo = false;

// Type families; list codes reduce to 10 (50-78) or 100 (100 and above).
constexpr uint8_t FamilyList10 = 10;
constexpr uint8_t FamilyList100 = 100;

bool IsUnsignedShortField(uint16_t fieldNum)
{
    return fieldNum == 32748 || fieldNum == 32750 || fieldNum == 32718 || fieldNum == 32676;
}

bool IsMonetaryField(uint16_t fieldNum)
{
    return fieldNum == 61 || fieldNum == 62 || fieldNum == 63 || fieldNum == 390;
}

bool IsTankVolume(uint16_t fieldNum) { return fieldNum == 373 || fieldNum == 377 || fieldNum == 380; }

// The family of a type code for the conversion to text.
uint8_t TextFamily(uint8_t type)
{
    if (type > 99)
        return FamilyList100;
    if (type >= 10) {
        const uint8_t tens = static_cast<uint8_t>(type / 10 * 10);
        return tens < 80 ? FamilyList10 : tens;
    }
    return type;
}

uint8_t ReadByte(uint16_t fieldNum, uint8_t* out)
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(fieldNum, &value, false);
    if (rc == 0)
        *out = value._Byte;
    return rc;
}

// The decimals of a real with code-based decimals, the exceptions applied.
int RealDecimals(uint16_t fieldNum, uint8_t family, uint8_t type, bool baseTemperatureWhole)
{
    int decimals = type - family;
    uint8_t monetary = 0;
    if (family == 90 && IsMonetaryField(fieldNum) && ReadByte(FieldMonetaryDecimals, &monetary) == 0)
        decimals = monetary;
    if (family == 90 && baseTemperatureWhole && fieldNum == FieldBaseTemperature)
        decimals = 0;
    return decimals;
}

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

void RemoveTrailingSpaces(char* text)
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

} // namespace

void GetRawQVRField(uint8_t kind, uint16_t fieldNum, const void* rawValue, char* text, uint16_t textLen)
{
    if (text == nullptr)
        return;
    if (textLen > MaxTextLength)
        textLen = MaxTextLength;
    text[0] = '\0';
    text[textLen] = '\0';
    uint8_t type = 0;
    if (GetFieldType(fieldNum, &type) != 0 || rawValue == nullptr)
        return;

    uint8_t family = TextFamily(type);
    const bool limit = kind == RawValueMinimum || kind == RawValueMaximum;
    if (limit && (family == fieldtype::Text || family == fieldtype::Date || family == fieldtype::Time))
        family = fieldtype::SInteger;  // text limits are character counts

    std::memset(text, 0, textLen);
    char work[MaxTextLength + 1] = {};
    const auto* raw = static_cast<const unsigned char*>(rawValue);
    auto read = [raw](auto sample) {
        std::memcpy(&sample, raw, sizeof sample);
        return sample;
    };

    switch (family) {
    case fieldtype::Text:
    case fieldtype::Date:
    case fieldtype::Time:
        // Stop at the stored text's terminator: the raw value may be shorter
        // than the text buffer.
        std::memcpy(text, raw, strnlen(reinterpret_cast<const char*>(raw), textLen));
        break;
    case fieldtype::SInteger:
        if (fieldNum == FieldQVPNodeAddress)
            std::snprintf(work, sizeof work, "%u", static_cast<unsigned>(raw[0]));
        else if (IsUnsignedShortField(fieldNum))
            std::snprintf(work, sizeof work, "%d", static_cast<int>(read(uint16_t{})));
        else
            std::snprintf(work, sizeof work, "%d", static_cast<int>(read(int16_t{})));
        break;
    case fieldtype::SLong:
        if (fieldNum == FieldLogStartTime || fieldNum == FieldLogEndTime) {
            const int32_t stamp = read(int32_t{});
            if (stamp == 0) {
                std::snprintf(work, sizeof work, "0");
            } else {
                char date[9];
                char time[9];
                (void)GetFormattedDate(stamp, date);
                (void)GetFormattedTime(stamp, time);
                std::snprintf(work, sizeof work, "%s %s", date, time);
            }
        } else if (fieldNum == FieldUIState) {
            std::snprintf(work, sizeof work, "%lu", static_cast<unsigned long>(read(uint32_t{})));
        } else {
            std::snprintf(work, sizeof work, "%ld", static_cast<long>(read(int32_t{})));
        }
        break;
    case fieldtype::Volume: {
        uint8_t decimals = 0;
        if (ReadByte(IsTankVolume(fieldNum) ? FieldInventoryDecimals : FieldDecimalDigits, &decimals) != 0)
            return;
        QVP02VolumeToASCIIZ(work, sizeof work, decimals, read(int32_t{}));
        break;
    }
    case fieldtype::Real: {
        int precision = textLen >= 2 ? textLen - 2 : 0;
        if (fieldNum == FieldCompensationParam) {
            std::lock_guard lock(DBmutex);
            const uint8_t compType = CalibrationDataWM.compType;
            if (CalibrationDataWM.Header.crcError == 0 && compType < std::size(CompPrecision))
                precision = std::min<int>(precision, CompPrecision[compType]);
        }
        std::snprintf(work, sizeof work, "%.*lf", precision, read(double{}));
        break;
    }
    case fieldtype::Byte:
    case FamilyList10:
    case FamilyList100:
        std::snprintf(work, sizeof work, "%u", static_cast<unsigned>(raw[0]));
        break;
    case 80:
    case 90: {
        const int decimals = RealDecimals(fieldNum, family, type, true);
        double value = read(double{});
        if (limit)
            value = TruncateTo(value, decimals);
        std::snprintf(work, sizeof work, "%.*lf", decimals, value);
        break;
    }
    default:
        std::memset(text, '~', textLen);
        break;
    }
    if (work[0] != '\0')
        strncpy0(text, work, static_cast<std::size_t>(textLen) + 1);
    RemoveTrailingSpaces(text);
}

uint8_t EWGetQVRFieldValue(uint16_t fieldNum, char* text, uint16_t textLen)
{
    FieldStorage storage{};
    const uint8_t rc = GetFieldValue(fieldNum, &storage, false);
    if (rc == 0)
        GetRawQVRField(RawValueCurrent, fieldNum, &storage, text, textLen);
    return rc;
}

uint8_t EWGetTypeQVRFieldValue(uint8_t kind, uint16_t fieldNum, char* text, uint16_t textLen)
{
    FieldStorage storage{};
    uint8_t rc;
    switch (kind) {
    case RawValueDefault: rc = GetDefaultFieldValue(fieldNum, &storage); break;
    case RawValueMinimum: rc = GetMinimumFieldValue(fieldNum, &storage); break;
    case RawValueMaximum: rc = GetMaximumFieldValue(fieldNum, &storage); break;
    default: return fieldrc::NullPointer;
    }
    if (rc == 0)
        GetRawQVRField(kind, fieldNum, &storage, text, textLen);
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

    const time_t now = time(nullptr);
    struct tm local {};
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return -1;
    uint8_t format = 0;
    Date date{};
    if (ReadByte(FieldDateFormat, &format) == 0 && IsDate(format, dateText, &date)) {
        local.tm_year = date.year - 1900;
        local.tm_mon = date.month - 1;
        local.tm_mday = date.day;
    }
    Time clock{};
    if (ReadByte(FieldTimeFormat, &format) == 0 && IsTime(format, timeText, &clock)) {
        local.tm_hour = clock.hour;
        local.tm_min = clock.minute;
        local.tm_sec = clock.second;
    }
    local.tm_isdst = -1;
    return static_cast<int32_t>(mktime(&local));
}

uint8_t ValidateQVRField(uint16_t fieldNum, const char* text, FieldStorage* storage)
{
    uint8_t type = 0;
    uint8_t rc = GetFieldType(fieldNum, &type);
    if (rc != 0)
        return rc;
    if (text == nullptr || storage == nullptr)
        return fieldrc::NullPointer;

    const uint8_t family = TextFamily(type);
    storage->type = family == FamilyList100 ? FamilyList100 : family;
    rc = fieldrc::OutOfRange;
    switch (family) {
    case fieldtype::Text:
        strncpy0(storage->_Text, text, sizeof storage->_Text);
        rc = 0;
        break;
    case fieldtype::Byte:
        if (IsUByte(text)) {
            storage->_Byte = static_cast<uint8_t>(std::strtoul(text, nullptr, 10));
            rc = 0;
        }
        break;
    case fieldtype::SInteger:
        if (IsUnsignedShortField(fieldNum)) {
            storage->_uInteger = static_cast<uint16_t>(LeadingNumber(text));
            rc = 0;
        } else if (IsSShort(text)) {
            storage->_sInteger = static_cast<int16_t>(std::strtol(text, nullptr, 10));
            rc = 0;
        }
        break;
    case fieldtype::Date:
    case fieldtype::Time: {
        const bool isDate = family == fieldtype::Date;
        uint8_t format = 0;
        rc = ReadByte(isDate ? FieldDateFormat : FieldTimeFormat, &format);
        if (rc != 0)
            break;
        strncpy0(storage->_Text, text, sizeof storage->_Text);
        for (char* c = storage->_Text; *c != '\0'; ++c)
            if (*c == '.' || *c == '-')
                *c = isDate ? '/' : ':';
        const bool valid = isDate ? IsDate(format, storage->_Text) : IsTime(format, storage->_Text);
        rc = valid ? 0 : fieldrc::OutOfRange;
        break;
    }
    case FamilyList10:
    case FamilyList100:
        storage->_List = static_cast<uint8_t>(LeadingNumber(text));
        rc = 0;
        break;
    case fieldtype::SLong:
        if (fieldNum == FieldLogStartTime || fieldNum == FieldLogEndTime) {
            storage->_sLong = ConvertDateAndTime(text);
            rc = 0;
        } else if (IsSLong(text)) {
            storage->_sLong = static_cast<int32_t>(std::strtol(text, nullptr, 10));
            rc = 0;
        }
        break;
    case fieldtype::Volume: {
        uint8_t decimals = 0;
        rc = ReadByte(IsTankVolume(fieldNum) ? FieldInventoryDecimals : FieldDecimalDigits, &decimals);
        if (rc == 0)
            rc = QVP02IsVolume(text, decimals, &storage->_Volume) ? 0 : fieldrc::OutOfRange;
        break;
    }
    case fieldtype::Real:
        if (IsFloatingPoint(text)) {
            storage->_fFloat = std::strtod(text, nullptr);
            rc = 0;
        }
        break;
    case 80:
    case 90:
        rc = QVP02IsPrecisionFloat(text, RealDecimals(fieldNum, family, type, false), &storage->_fFloat)
                 ? 0
                 : fieldrc::OutOfRange;
        break;
    default: break;
    }
    return rc;
}

uint8_t EWSetQVRFieldValue(uint16_t fieldNum, const char* text)
{
    FieldStorage storage{};
    uint8_t rc = ValidateQVRField(fieldNum, text, &storage);
    if (rc == 0)
        rc = SetFieldValue(fieldNum, &storage, true, false);
    return rc;
}

uint8_t EWCheckQVRFieldValue(uint16_t, const char* text)
{
    const double value = text != nullptr ? std::strtod(text, nullptr) : 0.0;
    KfactorLessThanTwo = false;
    uint8_t decimals = 0;
    const uint8_t rc = ReadByte(FieldDecimalDigits, &decimals);
    if (rc != 0)
        return rc;
    if (decimals > 3)
        return 0;
    const double divisor = GetVolumeDivisor(decimals);
    if (divisor <= value && value < 2 * divisor) {
        KfactorLessThanTwo = true;
        return fieldrc::OutOfRange;
    }
    return 0;
}

uint8_t EWCheckOutputFrequencyKFactor(uint16_t, const char* text)
{
    const double value = text != nullptr ? std::strtod(text, nullptr) : 0.0;
    return KfactorLessThanTwo && value > 0 ? fieldrc::OutOfRange : 0;
}

uint8_t EWGetFieldSecurity(uint16_t fieldNum, int8_t* security) { return GetFieldSecurity(fieldNum, security); }
uint8_t EWGetFieldSize(uint16_t fieldNum, uint8_t* size) { return GetFieldSize(fieldNum, size); }
uint8_t EWGetFieldType(uint16_t fieldNum, uint8_t* type) { return GetFieldType(fieldNum, type); }

bool EWHasQVPFieldChanged()
{
    if (!QVPFieldChanged)
        return false;
    QVPFieldChanged = false;
    return true;
}

uint8_t EWValidateLinearProverQty(const char* text)
{
    uint8_t type = 0;
    const uint8_t rc = GetFieldType(FieldLinearProverQty, &type);
    if (rc != 0)
        return rc;
    double value = 0;
    if (!QVP02IsPrecisionFloat(text, type - 90, &value))
        return fieldrc::OutOfRange;
    return ValidateLinearProverQty(value);
}
