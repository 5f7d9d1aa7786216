// Every kit language words every multilingual constant: a constant missing in
// a language would show its English text in the middle of that language's
// screen.
#include <gtest/gtest.h>

#include <string>

#include "gui/texts/texts.h"

namespace {

const char* const kLanguageNames[8] = {"English",    "Chinese", "Spanish", "French",
                                       "Portuguese", "German",  "Hebrew",  "master"};

TEST(TextCounts, EveryLanguageWordsEveryMultilingualConstant)
{
    for (int32_t language = 0; language < 8; ++language) {
        const auto missing = QVRStrings::MissingTexts(language);
        std::string names;
        for (size_t i = 0; i < missing.size() && i < 40; ++i)
            names += " " + std::string(missing[i]);
        EXPECT_EQ(missing.size(), 0u) << kLanguageNames[language] << " has no text for" << names
                                      << (missing.size() > 40 ? " ..." : "");
    }
}

TEST(TextCounts, OnlyMultilingualConstantsHaveTextsPerLanguage)
{
    // Plain constants cannot have a row in a language's table (that does not
    // compile), so each language words exactly the multilingual ones.
    const int32_t multilingual = QVRStrings::MultilingualCount();
    EXPECT_GT(multilingual, 800);
    for (int32_t language = 1; language < 8; ++language)
        EXPECT_EQ(QVRStrings::LanguageTextCount(language), multilingual) << kLanguageNames[language];
    EXPECT_EQ(QVRStrings::LanguageTextCount(0), QVRStrings::ConstantCount());
}

}  // namespace
