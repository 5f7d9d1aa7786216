// The rules every language's texts keep, whatever their wording: marks the
// text views read, characters the screens' fonts can draw, and the words the
// GUI looks for inside other texts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gui/kit/resources.h"
#include "gui/texts/texts.h"
#include "platform/font_location.h"

namespace {

const char* const kLanguageNames[8] = {"English",    "Chinese", "Spanish", "French",
                                       "Portuguese", "German",  "Hebrew",  "master"};

struct Named {
    const char* name;
    const XStringConstant* constant;
};

const std::vector<Named>& multilingual()
{
    static const std::vector<Named> all = {
#define QVR_MULTILINGUAL(name) {#name, &QVRStrings##name},
#include "gui/texts/multilingual.inc"
#undef QVR_MULTILINGUAL
    };
    return all;
}

std::u16string_view text(const XStringConstant& c, int32_t language)
{
    return c.Texts[language] ? c.Texts[language] : c.Texts[0];
}

// The '%' escapes of a text: a view shows the character after a '%' as it
// is, so a text keeps the English's.
std::u16string escapes(std::u16string_view s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == u'%') {
            out += i + 1 < s.size() ? s[i + 1] : u'$';
            ++i;
        }
    return out;
}

TEST(TextRules, MarksAndCharactersTheScreensCanDraw)
{
    // The screens' faces (the bold and condensed ones too); the Chinese face
    // stands behind each.
    Resources::Font faces[] = {{"sans", font_path("DejaVuSans.ttf"), 20},
                               {"bold", font_path("DejaVuSans-Bold.ttf"), 20},
                               {"condensed", font_path("DejaVuSansCondensed-Bold.ttf"), 22}};
    for (int32_t language = 1; language < 8; ++language)
        for (const Named& n : multilingual()) {
            const std::u16string_view t = text(*n.constant, language);
            EXPECT_EQ(escapes(t), escapes(n.constant->Texts[0])) << kLanguageNames[language] << " " << n.name;
            for (char16_t c : t) {
                if (c == u'\n' || c == 0x00AD)
                    continue;
                ASSERT_FALSE(c >= 0xD800 && c < 0xE000) << kLanguageNames[language] << " " << n.name;
                for (Resources::Font& f : faces)
                    EXPECT_TRUE(f.HasGlyph(c)) << kLanguageNames[language] << " " << n.name << ": U+" << std::hex
                                               << int(c) << " in " << f.Name();
            }
        }
}

// The GUI writes the Error word before a field value that failed to read and
// tells a failed value from the Errors heading by prefix; it finds an error
// status by the Error word inside it. So in each language the two words
// differ, a failed value never begins with the heading, and a status holds
// the Error word only where the English one does.
TEST(TextRules, TheErrorWordsKeepTheirUses)
{
    for (int32_t language = 0; language < 8; ++language) {
        SCOPED_TRACE(kLanguageNames[language]);
        const std::u16string error(text(QVRStringsError, language));
        const std::u16string errors(text(QVRStringsErrors, language));
        EXPECT_NE(error, errors);
        EXPECT_NE((error + u" 112").rfind(errors, 0), 0u);
        for (const Named& n : multilingual()) {
            if (std::string_view(n.name).rfind("Status", 0) != 0)
                continue;
            const bool english = std::u16string_view(n.constant->Texts[0]).find(u"Error") != std::u16string_view::npos;
            const bool here = text(*n.constant, language).find(error) != std::u16string_view::npos;
            EXPECT_EQ(here, english) << n.name;
        }
    }
}

}  // namespace
