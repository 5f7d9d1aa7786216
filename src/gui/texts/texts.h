// The GUI's text constants (QVRStrings...), one table per language keyed by
// the constant's name: texts_en.inc holds every constant's English text,
// texts_es.inc, texts_fr.inc, texts_pt.inc and texts_de.inc the Spanish,
// French, Portuguese and German texts of the constants that have one per
// language.
// A language without a text of its own shows the English one.
//
// Kit languages: 0 English, 1 Chinese, 2 Spanish, 3 French, 4 Portuguese,
// 5 German, 6 Hebrew, 7 the fifteenth register language.
#pragma once

#include "gui/kit/kit_string.h"

#define QVR_TEXT(name, text) extern const XStringConstant QVRStrings##name;
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT

namespace QVRStrings {

// Number of constants, and of those with a text of the kit language's own
// (tests).
int32_t ConstantCount();
int32_t LanguageTextCount(int32_t language);

}  // namespace QVRStrings

namespace Application {

// The kit language of a value of the language field (its low byte).
int32_t KitLanguageOf(int32_t languageFieldValue);

}  // namespace Application
