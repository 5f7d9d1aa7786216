// The text constants, put together at compile time: each constant holds its
// English text and, per kit language, the text of that language's table or
// none (the kit then shows the English one). A name in a language's table
// that has no English row does not compile, so the tables cannot drift apart.
#include "gui/global/texts.h"

namespace {

// Every name, without a text: what a language's table does not define.
namespace none {
#define QVR_TEXT(name, text) constexpr const char16_t* name = nullptr;
#include "gui/global/texts_en.inc"
#undef QVR_TEXT
}  // namespace none

// Qualified lookup finds a name defined in the language's namespace before it
// looks through the using-directive, so an undefined name falls to `none`.
namespace es {
using namespace none;
#define QVR_TEXT(name, text) constexpr const char16_t* name = text;
#include "gui/global/texts_es.inc"
#undef QVR_TEXT
}  // namespace es

namespace fr {
using namespace none;
#define QVR_TEXT(name, text) constexpr const char16_t* name = text;
#include "gui/global/texts_fr.inc"
#undef QVR_TEXT
}  // namespace fr

constexpr int32_t count(std::initializer_list<const char16_t*> texts)
{
    int32_t n = 0;
    for (const char16_t* text : texts)
        n += text != nullptr;
    return n;
}

}  // namespace

#define QVR_TEXT(name, text) \
    const XStringConstant QVRStrings##name{{text, nullptr, es::name, fr::name, nullptr, nullptr, nullptr, nullptr}};
#include "gui/global/texts_en.inc"
#undef QVR_TEXT

namespace QVRStrings {

int32_t ConstantCount()
{
#define QVR_TEXT(name, text) +1
    return 0
#include "gui/global/texts_en.inc"
        ;
#undef QVR_TEXT
}

int32_t SpanishCount()
{
#define QVR_TEXT(name, text) es::name,
    return count({
#include "gui/global/texts_en.inc"
    });
#undef QVR_TEXT
}

int32_t FrenchCount()
{
#define QVR_TEXT(name, text) fr::name,
    return count({
#include "gui/global/texts_en.inc"
    });
#undef QVR_TEXT
}

}  // namespace QVRStrings
