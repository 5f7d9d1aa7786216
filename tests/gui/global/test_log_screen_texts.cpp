// The texts of the log and transaction screens: every one exists in every
// language, and the texts that tell things apart on the screens differ (the
// six log titles, the soft-key labels, the column headings).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/kit/kit.h"
#include "gui/texts/texts.h"

namespace {

// Builds one Named from a constant's short name: TEXT(DataLog) becomes {"DataLog",
// &QVRStringsDataLog}. The name in a failure message and the constant under test therefore come
// from one word.
#define TEXT(name)               \
    {                            \
#name, &QVRStrings##name \
    }

struct Named {
    const char* name;
    const XStringConstant* text;
};

const std::vector<Named> kLogTitles = {TEXT(DataLog),          TEXT(TransLog),     TEXT(AuditTrail),
                                       TEXT(WaterDetectorLog), TEXT(SmartPumpLog), TEXT(dPGaugeLog)};
const std::vector<Named> kSoftKeys = {TEXT(HomeButton), TEXT(ErrorHelp), TEXT(CloseButton), TEXT(PrintButton),
                                      TEXT(MainMenu)};
const std::vector<Named> kHeadings = {TEXT(DATE), TEXT(TIME), TEXT(SALENUMBER)};
// These texts are checked for existence only. TheTextsOfAListDiffer leaves this group out, so a
// repeat among them fails nothing.
const std::vector<Named> kMessages = {TEXT(NoLogs), TEXT(NoTrans), TEXT(TransactionsHeading)};

#undef TEXT

class LogScreenTexts : public ::testing::Test {
protected:
    // The kit's language outlives a test, so it goes back to 0 even when an assertion ended the
    // test in another language.
    void TearDown() override { EwSetLanguage(0); }
};

TEST_F(LogScreenTexts, EveryTextExistsInEveryLanguage)
{
    for (int32_t language = 0; language <= 7; ++language) {
        EwSetLanguage(language);
        for (const auto* group : {&kLogTitles, &kSoftKeys, &kHeadings, &kMessages})
            for (const Named& n : *group)
                EXPECT_FALSE(EwGetVariantOfString(*n.text).empty()) << n.name << " in language " << language;
    }
}

TEST_F(LogScreenTexts, TheTextsOfAListDiffer)
{
    for (int32_t language = 0; language <= 7; ++language) {
        EwSetLanguage(language);
        for (const auto* group : {&kLogTitles, &kSoftKeys, &kHeadings}) {
            // The set starts empty for each list and language, so a text may recur in another list
            // but not in its own. insert().second is false when the text was already there.
            std::set<std::string> seen;
            for (const Named& n : *group)
                EXPECT_TRUE(seen.insert(EwStringToUtf8(EwGetVariantOfString(*n.text))).second)
                    << n.name << " repeats a text of its list in language " << language;
        }
    }
}

}  // namespace
