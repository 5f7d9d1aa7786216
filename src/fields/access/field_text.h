// The text form of field values: the one conversion from a value to its text
// and the one parse of a text into a value.
//
// Three callers use them, and they do not all speak alike. The configuration
// export and import (GetFieldString and ValidateFieldString) speak in names:
// an option is its text, a profile or a home field is its name. The screens
// (the GUI bridge's natives) speak in numbers: an option is its index, a home
// field its field number, and a typed date is checked against the register's
// date format. The change log of SetFieldValue shows values as the screens
// do. Each difference is one member of FieldTextRules below; the two sets in
// use are ConfigurationText and ScreenText. Every other rule is common.
#pragma once

#include <cstdint>

#include "fields/access/field_access.h"

// Which value of a field a text shows. The limits of a text, date or time
// field are character counts and show as numbers; the limits of a real with
// fixed decimals are cut toward zero to those decimals, never rounded past
// what the field accepts.
inline constexpr uint8_t RawValueCurrent = 0;
inline constexpr uint8_t RawValueDefault = 1;
inline constexpr uint8_t RawValueMinimum = 2;
inline constexpr uint8_t RawValueMaximum = 3;

// The longest text of a value, without its terminator.
inline constexpr uint16_t FieldTextLength = 64;

struct FieldTextRules {
    // An option index is its option text ("?" past the group's options,
    // "Sondrix-n" for a sensor board of a board selection), and a text is
    // taken only when it names an option. Otherwise the index shows as its
    // number, and the leading digits of a text are the index, unchecked.
    bool optionsAsTexts;
    // The QVP node address (field 102) shows as its low byte.
    bool nodeAddressAsByte;
    // Profiles and services are entered by name, the profile home and setup
    // fields and the split-screen field by the name of the field they hold,
    // the WiFi port as an unsigned 16-bit number. Otherwise profiles and
    // services are signed numbers, and the four others take the leading
    // digits of the text, unchecked.
    bool selectionsByName;
    // A text longer than FieldTextLength is refused; otherwise it is cut.
    bool longTextsRefused;
    // A date or time may use '.' or '-' as separator and must be valid in the
    // register's date or time format (fields 19 and 265); otherwise any text
    // of exactly 8 characters is taken and the setter judges it.
    bool datesChecked;
    // The log start and end times (32762, 32763) are entered as a "date time"
    // text (ConvertDateAndTime), unchecked.
    bool logTimesAsDates;
    // UIState (32759) and the log times are entered as unsigned 32-bit
    // numbers; otherwise UIState is a signed one.
    bool wordsUnsigned;
    // An empty text enters 0.0 into the compensation parameter (58) and the
    // base temperature (59).
    bool emptyIsZero;
    // A real with fixed decimals (types 80-99) takes at most that many
    // fraction digits (the monetary decimals, field 266, for the prices 61,
    // 62, 63 and 390); otherwise any decimal number.
    bool fractionDigitsChecked;
    // The parsed value's type byte holds the family of the field's type (1,
    // 10 or 100 for an option, 80, 90); otherwise the type code itself.
    bool familyAsType;
};

// GetFieldString and ValidateFieldString: the configuration file's texts.
inline constexpr FieldTextRules ConfigurationText{
    .optionsAsTexts = true,
    .nodeAddressAsByte = false,
    .selectionsByName = true,
    .longTextsRefused = true,
    .datesChecked = false,
    .logTimesAsDates = false,
    .wordsUnsigned = true,
    .emptyIsZero = true,
    .fractionDigitsChecked = false,
    .familyAsType = false,
};

// The GUI bridge's natives and the change log: the screens' texts.
inline constexpr FieldTextRules ScreenText{
    .optionsAsTexts = false,
    .nodeAddressAsByte = true,
    .selectionsByName = false,
    .longTextsRefused = false,
    .datesChecked = true,
    .logTimesAsDates = true,
    .wordsUnsigned = false,
    .emptyIsZero = false,
    .fractionDigitsChecked = true,
    .familyAsType = true,
};

// The text of one value of a field. raw holds the value in its internal form
// (a FieldStorage, or as much of one as the field's form needs); kind says
// which value it is. The text is cut to maxLength characters (at most
// FieldTextLength) and loses its trailing blanks; a real of type 6 shows
// maxLength - 2 decimals. Returns 0; the type query's code (33 for a number
// outside the catalogue), 208 for a null raw value, or the code of a setting
// the text depends on that cannot be read (a volume's decimals): the text is
// then empty.
uint8_t FieldValueToText(uint16_t fieldNum, uint8_t kind, const void* raw, uint16_t maxLength,
                         const FieldTextRules& rules, char (&text)[FieldTextLength + 1]);

// Parses a text for a field into value (its type byte and the form of the
// field's type). Returns 0; the type query's code; 208 for a null text or
// value; 113 when the text does not fit the field; or the code of a setting
// the parse depends on that cannot be read (decimals, date or time format).
// A refused text may leave value partly written.
uint8_t FieldTextToValue(uint16_t fieldNum, const char* text, const FieldTextRules& rules, FieldStorage* value);

// A "date time" text in the register's formats to a local time stamp; 0 for
// "0" or " ", -1 when the clock cannot be read. A part that is not valid
// keeps today's date or the current time of day.
int32_t ConvertDateAndTime(const char* text);
