// The text constants, put together at compile time: each constant holds its
// English text and, per kit language, the text of that language's table or
// none (the kit then shows the English one). A name in a language's table
// that has no English row does not compile, so the tables cannot drift apart.
#include "gui/texts/texts.h"

#include <string_view>
#include <vector>

namespace {

// Every name, without a text: what a language's table does not define.
namespace none {
#define QVR_TEXT(name, text) constexpr const char16_t* name = nullptr;
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT
}  // namespace none

// Whether a constant has a text per language (multilingual.inc); the same
// lookup as below gives `false` to every name the list does not hold.
namespace plain {
#define QVR_TEXT(name, text) constexpr bool name = false;
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT
}  // namespace plain
namespace multilingual {
using namespace plain;
#define QVR_MULTILINGUAL(name) constexpr bool name = true;
#include "gui/texts/multilingual.inc"
#undef QVR_MULTILINGUAL
}  // namespace multilingual

// Qualified lookup finds a name defined in the language's namespace before it
// looks through the using-directive, so an undefined name falls to `none`. A
// language's table may word only multilingual constants: a text for any
// other would be shown in lists and labels that keep one text for all
// languages, so it does not compile.
#define QVR_TEXT(name, text)                                                                    \
    static_assert(multilingual::name, #name " has one text for all languages and no row here"); \
    constexpr const char16_t* name = text;
namespace zh {
using namespace none;
#include "gui/texts/texts_zh.inc"
#include "gui/texts/texts_zh_screens.inc"
}  // namespace zh
namespace es {
using namespace none;
#include "gui/texts/texts_es.inc"
#include "gui/texts/texts_es_screens.inc"
}  // namespace es
namespace fr {
using namespace none;
#include "gui/texts/texts_fr.inc"
#include "gui/texts/texts_fr_screens.inc"
}  // namespace fr
namespace pt {
using namespace none;
#include "gui/texts/texts_pt.inc"
#include "gui/texts/texts_pt_screens.inc"
}  // namespace pt
namespace de {
using namespace none;
#include "gui/texts/texts_de.inc"
#include "gui/texts/texts_de_screens.inc"
}  // namespace de
namespace he {
using namespace none;
#include "gui/texts/texts_he.inc"
#include "gui/texts/texts_he_screens.inc"
}  // namespace he
#undef QVR_TEXT

}  // namespace

// By kit language: 0 English, 1 Chinese, 2 Spanish, 3 French, 4 Portuguese,
// 5 German, 6 Hebrew, 7 the register's master language, whose texts are the
// English ones.
#define QVR_TEXT(name, text)                \
    const XStringConstant QVRStrings##name{ \
        {text, zh::name, es::name, fr::name, pt::name, de::name, he::name, multilingual::name ? text : nullptr}};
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

bool IsMultilingual(const XStringConstant& constant)
{
#define QVR_MULTILINGUAL(name)          \
    if (&constant == &QVRStrings##name) \
        return true;
#include "gui/texts/multilingual.inc"
#undef QVR_MULTILINGUAL
    return false;
}

int32_t MultilingualCount()
{
#define QVR_MULTILINGUAL(name) +1
    return 0
#include "gui/texts/multilingual.inc"
        ;
#undef QVR_MULTILINGUAL
}

std::vector<std::string_view> MissingTexts(int32_t language)
{
    std::vector<std::string_view> missing;
    if (language < 0 || language >= 8)
        return missing;
#define QVR_MULTILINGUAL(name)                                                                     \
    if (QVRStrings##name.Texts[language] == nullptr || *QVRStrings##name.Texts[language] == u'\0') \
        missing.push_back(#name);
#include "gui/texts/multilingual.inc"
#undef QVR_MULTILINGUAL
    return missing;
}

XString StorableText(const XStringConstant& constant)
{
    XString text = EwGetVariantOfString(constant);
    for (XChar c : text)
        if (c > 0xFF)
            return EwLoadString(constant);
    return text;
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

int32_t LanguageFieldValueOf(int32_t kitLanguage)
{
    for (int32_t value = 0; value < 256; ++value)
        if (KitLanguageOf(value) == kitLanguage)
            return value;
    return 0;
}

}  // namespace Application
