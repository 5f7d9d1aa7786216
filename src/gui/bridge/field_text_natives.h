// Field text natives of the GUI bridge. The screens handle every field value
// as text; these read a field's value (current, default, minimum or maximum)
// as text, write fields from text, and forward the catalogue queries. The
// conversions themselves are the field layer's (fields/access/field_text.h),
// made here with the screens' rules; its value kinds and ConvertDateAndTime
// come with this header. Texts are at most 64 characters; an output buffer of
// length textLen holds textLen + 1 bytes.
#pragma once

#include <cstdint>

#include "fields/access/field_text.h"

// The text of a raw value; an empty text for a number outside the catalogue.
void GetRawQVRField(uint8_t kind, uint16_t fieldNum, const void* rawValue, char* text, uint16_t textLen);
uint8_t EWGetQVRFieldValue(uint16_t fieldNum, char* text, uint16_t textLen);
uint8_t EWGetTypeQVRFieldValue(uint8_t kind, uint16_t fieldNum, char* text, uint16_t textLen);
uint8_t ValidateQVRField(uint16_t fieldNum, const char* text, FieldStorage* storage);
uint8_t EWSetQVRFieldValue(uint16_t fieldNum, const char* text);
// The K-factor plausibility checks made around GUI writes of fields 47 and 119.
uint8_t EWCheckQVRFieldValue(uint16_t fieldNum, const char* text);
uint8_t EWCheckOutputFrequencyKFactor(uint16_t fieldNum, const char* text);
uint8_t EWGetFieldSecurity(uint16_t fieldNum, int8_t* security);
uint8_t EWGetFieldSize(uint16_t fieldNum, uint8_t* size);
uint8_t EWGetFieldType(uint16_t fieldNum, uint8_t* type);
// The host-change flag: true once after a host wrote a field.
bool EWHasQVPFieldChanged();
uint8_t EWValidateLinearProverQty(const char* text);
