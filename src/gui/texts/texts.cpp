// The text constants, put together at compile time: each constant holds its
// English text and, per kit language, the text of that language's table or
// none (the kit then shows the English one). A name in a language's table
// that has no English row does not compile, so the tables cannot drift apart.
#include "gui/texts/texts.h"

namespace {

// Every name, without a text: what a language's table does not define.
namespace none {
#define QVR_TEXT(name, text) constexpr const char16_t* name = nullptr;
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT
}  // namespace none

// Qualified lookup finds a name defined in the language's namespace before it
// looks through the using-directive, so an undefined name falls to `none`.
#define QVR_TEXT(name, text) constexpr const char16_t* name = text;
namespace es {
using namespace none;
#include "gui/texts/texts_es.inc"
}  // namespace es
namespace fr {
using namespace none;
#include "gui/texts/texts_fr.inc"
}  // namespace fr
namespace pt {
using namespace none;
#include "gui/texts/texts_pt.inc"
}  // namespace pt
namespace de {
using namespace none;
#include "gui/texts/texts_de.inc"
}  // namespace de
#undef QVR_TEXT

}  // namespace

// By kit language: 0 English, 1 Chinese, 2 Spanish, 3 French, 4 Portuguese,
// 5 German, 6 Hebrew, 7 the fifteenth register language.
#define QVR_TEXT(name, text) \
    const XStringConstant QVRStrings##name{{text, nullptr, es::name, fr::name, pt::name, de::name, nullptr, nullptr}};
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT

namespace QVRStrings {

int32_t ConstantCount()
{
#define QVR_TEXT(name, text) +1
    return 0
#include "gui/texts/texts_en.inc"
        ;
#undef QVR_TEXT
}

int32_t LanguageTextCount(int32_t language)
{
    if (language < 0 || language >= 8)
        return 0;
    int32_t count = 0;
#define QVR_TEXT(name, text) count += QVRStrings##name.Texts[language] != nullptr;
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT
    return count;
}

}  // namespace QVRStrings

namespace Application {

int32_t KitLanguageOf(int32_t languageFieldValue)
{
    switch (uint8_t(languageFieldValue)) {
    case 1: return 2;
    case 3: return 3;
    case 4: return 5;
    case 5: return 4;
    case 9: return 1;
    case 13: return 6;
    case 14: return 7;
    default: return 0;
    }
}

}  // namespace Application
