// The texts of the loading and about screens in every language: each
// constant the two screens name has a text, and the twelve wait texts that
// select the loading screen's job differ and none contains another (the
// screen finds a sensor board's text by containment).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/kit/kit.h"
#include "gui/texts/texts.h"

namespace {

const XStringConstant* const kWaitTexts[] = {
    &QVRStringsFlashingKD7010Wait,  &QVRStringsFlashingKD7011WaitPart1,
    &QVRStringsClearAllWait,        &QVRStringsFirmwareWait,
    &QVRStringsUSBMountWait,        &QVRStringsSDCardMountWait,
    &QVRStringsUSBExportWait,       &QVRStringsSDCardExportWait,
    &QVRStringsDeleteLogsWait,      &QVRStringsLoadingConfiguration,
    &QVRStringsSavingConfiguration, &QVRStringsApplyWirelessWait,
};

const XStringConstant* const kNamed[] = {
    // The loading screen.
    &QVRStringsVerifyingKD7010Wait,
    &QVRStringsFlashingKD7011WaitPart2,
    &QVRStringsVerifyingKD7011WaitPart1,
    &QVRStringsVerifyingKD7011WaitPart2,
    &QVRStringsLoadingSeparator,
    &QVRStringsPercentSign,
    &QVRStringsLoadingPercentStart,
    // The about screen.
    &QVRStringsAboutQVRKx,
    &QVRStringsHomeButton,
    &QVRStringsCloseButton,
    &QVRStringsErrorHelp,
    &QVRStringsQVRKxPartRev,
    &QVRStringsIOBoardRev,
    &QVRStringsSondrixBoardRev,
    &QVRStringsFCC1,
    &QVRStringsFCC2,
    &QVRStringsFCC3,
};

// Kit languages 0-7.
constexpr int32_t kLanguages = 8;

class LoadingAboutTexts : public ::testing::Test {
protected:
    void TearDown() override { EwSetLanguage(0); }
};

TEST_F(LoadingAboutTexts, EveryNamedConstantHasATextInEveryLanguage)
{
    for (int32_t language = 0; language < kLanguages; ++language) {
        EwSetLanguage(language);
        for (const XStringConstant* c : kWaitTexts)
            EXPECT_FALSE(EwGetVariantOfString(*c).empty()) << "language " << language;
        for (const XStringConstant* c : kNamed)
            EXPECT_FALSE(EwGetVariantOfString(*c).empty()) << "language " << language;
    }
}

TEST_F(LoadingAboutTexts, WaitTextsDifferAndNoneContainsAnother)
{
    for (int32_t language = 0; language < kLanguages; ++language) {
        EwSetLanguage(language);
        std::vector<XString> texts;
        for (const XStringConstant* c : kWaitTexts)
            texts.push_back(EwGetVariantOfString(*c));
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = 0; j < texts.size(); ++j) {
                if (i == j)
                    continue;
                EXPECT_FALSE(EwStringContains(texts[i], texts[j]))
                    << "language " << language << ": \"" << EwStringToUtf8(texts[i]) << "\" holds \""
                    << EwStringToUtf8(texts[j]) << "\"";
            }
    }
}

// The percentage is the number and the percent sign, escaped for the text
// view; the separator joins a board number to the rest of its text.
TEST_F(LoadingAboutTexts, SignsAreOneCharacterShown)
{
    for (int32_t language = 0; language < kLanguages; ++language) {
        EwSetLanguage(language);
        EXPECT_EQ(EwStringToUtf8(EwGetVariantOfString(QVRStringsPercentSign)), "%%");
        EXPECT_EQ(EwGetVariantOfString(QVRStringsLoadingSeparator).size(), 1u);
    }
}

}  // namespace
