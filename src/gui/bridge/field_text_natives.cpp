// Field text natives: the screens' reads and writes of fields as text, over
// the field layer's conversions with the screens' rules (ScreenText): an
// option is its index, a home field its number, a typed date is checked in
// the register's format, a real with fixed decimals takes no more than
// those. The K-factor checks and the prover-quantity check of the
// calibration screens sit beside them.
#include "gui/bridge/field_text_natives.h"

#include <algorithm>
#include <cstdlib>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/volume_and_date_texts.h"

namespace {

// Set by the K-factor check when the last K-factor entered lies in
// [10^d, 2 * 10^d); read by the pulse-output-frequency check. GUI thread only.
bool KfactorLessThanTwo = false;

}  // namespace

void GetRawQVRField(uint8_t kind, uint16_t fieldNum, const void* rawValue, char* text, uint16_t textLen)
{
    if (text == nullptr)
        return;
    textLen = std::min(textLen, FieldTextLength);
    char value[FieldTextLength + 1];
    // A value that cannot be shown (a number outside the catalogue, a volume
    // without its decimals) is an empty text.
    (void)FieldValueToText(fieldNum, kind, rawValue, textLen, ScreenText, value);
    strncpy0(text, value, static_cast<std::size_t>(textLen) + 1);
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

uint8_t ValidateQVRField(uint16_t fieldNum, const char* text, FieldStorage* storage)
{
    return FieldTextToValue(fieldNum, text, ScreenText, storage);
}

uint8_t EWSetQVRFieldValue(uint16_t fieldNum, const char* text)
{
    // The seal guards the legally relevant classes here as it does for a
    // host: a class-3 or class-4 field needs that level, whatever a screen
    // offered. An open delivery's bit does not count.
    int8_t security = 0;
    uint8_t rc = GetFieldSecurity(fieldNum, &security);
    if (rc != 0)
        return rc;
    if ((security == 3 || security == 4) && (upper_layer::GetSecurityLevel() & 0x7F) < security)
        return fieldrc::SecurityTooLow;
    FieldStorage storage{};
    rc = ValidateQVRField(fieldNum, text, &storage);
    if (rc == 0)
        rc = SetFieldValue(fieldNum, &storage, true, false);
    return rc;
}

uint8_t EWCheckQVRFieldValue(uint16_t, const char* text)
{
    const double value = text != nullptr ? std::strtod(text, nullptr) : 0.0;
    KfactorLessThanTwo = false;
    FieldStorage decimals{};
    const uint8_t rc = GetFieldValue(QVRF_DecimalDigits, &decimals, false);
    if (rc != 0)
        return rc;
    if (decimals._Byte > 3)
        return 0;
    const double divisor = GetVolumeDivisor(decimals._Byte);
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
    const uint8_t rc = GetFieldType(QVRF_LinearProverQty, &type);
    if (rc != 0)
        return rc;
    double value = 0;
    if (!QVP02IsPrecisionFloat(text, type - fieldtype::Real90, &value))
        return fieldrc::OutOfRange;
    return ValidateLinearProverQty(value);
}
