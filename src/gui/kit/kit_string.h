// Kit strings: 16-bit code units (XString) with the operations the screens
// call. Comparison is by code unit; conversions to 8-bit text turn every
// character above 255 into '?' (Latin-1) or encode it (UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/kit/kit_types.h"

XString EwNewStringAnsi(std::string_view latin1);
XString EwNewStringUtf8(std::string_view utf8);
// `count` is the minimum number of digits (leading zeros), radix 2-36.
XString EwNewStringUInt(uint32_t value, int32_t count = 0, int32_t radix = 10);
XString EwNewStringInt(int32_t value, int32_t count = 0, int32_t radix = 10);
std::string EwStringToAnsi(const XString& s);
std::string EwStringToUtf8(const XString& s);

inline XString EwShareString(const XString& s) { return s; }
inline XString EwConcatString(const XString& a, const XString& b) { return a + b; }
// <0, 0, >0 like strcmp, by code unit.
int32_t EwCompString(const XString& a, const XString& b);
inline int32_t EwGetStringLength(const XString& s) { return int32_t(s.size()); }
// The character at an index; 0 outside the string.
XChar EwGetStringChar(const XString& s, int32_t index);
bool EwStringContains(const XString& s, const XString& part);
bool EwStringStartsWith(const XString& s, const XString& prefix);
// The index of the first `part` at or after `start`, or -1.
int32_t EwStringFind(const XString& s, const XString& part, int32_t start = 0);
XString EwStringMiddle(const XString& s, int32_t index, int32_t count);
XString EwStringRemove(const XString& s, int32_t index, int32_t count);
XString EwStringInsert(const XString& s, const XString& part, int32_t index);
XString EwStringToUpper(const XString& s);

// Numbers: leading blanks, an optional sign, digits (and for floats a point
// and an exponent); the rest of the text is ignored. A text without digits
// gives the default.
int32_t EwStringParseInt32(const XString& s, int32_t defaultValue, int32_t radix = 10);
uint32_t EwStringParseUInt32(const XString& s, uint32_t defaultValue, int32_t radix = 10);
float EwStringParseFloat(const XString& s, float defaultValue);

// A text constant with one text per language (0-7). Language 0 stands in for
// a language without a text of its own.
struct XStringConstant {
    const char16_t* Texts[8] = {};
};
// The constant's text in language 0 (constants with one text for all).
XString EwLoadString(const XStringConstant& c);
// The constant's text in the current language (EwSetLanguage).
XString EwGetVariantOfString(const XStringConstant& c);
// The same text without a copy, for comparing with it on a hot path.
std::u16string_view EwGetVariantOfStringView(const XStringConstant& c);
