// The GUI's text constants (QVRStrings...), one table per language keyed by
// the constant's name: texts_en.inc holds every constant's English text;
// multilingual.inc names the constants that have a text per language, and
// texts_<language>.inc with texts_<language>_screens.inc give those texts in
// Chinese (zh), Spanish (es), French (fr), Portuguese (pt), German (de) and
// Hebrew (he). Every other constant shows its one text in every language.
//
// Kit languages: 0 English, 1 Chinese, 2 Spanish, 3 French, 4 Portuguese,
// 5 German, 6 Hebrew, 7 the register's master language (its language value
// 14), which shows the English texts.
#pragma once

#include "gui/kit/kit_string.h"

#include <string_view>
#include <vector>

#define QVR_TEXT(name, text) extern const XStringConstant QVRStrings##name;
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT

namespace QVRStrings {

// Number of constants, and of those with a text of the kit language's own
// (tests).
int32_t ConstantCount();
int32_t LanguageTextCount(int32_t language);

// Whether the constant has a text per language, and how many do.
bool IsMultilingual(const XStringConstant& constant);
int32_t MultilingualCount();

// The names of the multilingual constants with no text, or an empty one, in
// the kit language (tests: every language words them all).
std::vector<std::string_view> MissingTexts(int32_t language);

// The constant's text in the current language when the register's field
// texts can hold every character of it (they keep 8 bits of each), else its
// English text: for words the GUI writes into the register's fields, such as
// a sensor port's name, which would come back garbled otherwise.
XString StorableText(const XStringConstant& constant);

}  // namespace QVRStrings

namespace Application {

// The kit language of a value of the language field (its low byte).
int32_t KitLanguageOf(int32_t languageFieldValue);
// The first value of the language field that selects the kit language (0
// for English).
int32_t LanguageFieldValueOf(int32_t kitLanguage);

}  // namespace Application
