// The texts of the error screen, the print-progress dialog, the all-errors
// list, the dP shutdown screen and the configuration-load error list, in
// every kit language: each exists, and the words the dialogs take apart
// keep the shape they rely on.
#include <gtest/gtest.h>

#include <string>

#include "gui/texts/texts.h"

namespace {

// The text a constant shows in a language: its own, or the English one.
std::u16string in_language(const XStringConstant& c, int language)
{
    const char16_t* text = c.Texts[language] ? c.Texts[language] : c.Texts[0];
    return text ? std::u16string(text) : std::u16string();
}

struct Named {
    const char* name;
    const XStringConstant* constant;
};

#define NAMED(n)           \
    {                      \
#n, &QVRStrings##n \
    }
const Named kDialogTexts[] = {
    NAMED(ErrorAlert),
    NAMED(KFactorErrDesc),
    NAMED(DeliveryStartError),
    NAMED(CRCDeliveryError),
    NAMED(SmartPumpShutdown),
    NAMED(VaporDetected),
    NAMED(LostHostConnection),
    NAMED(LostHostConnectionHelp),
    NAMED(OKButton),
    NAMED(PleaseWait),
    NAMED(AbortPrintButton),
    NAMED(PrintInProgress),
    NAMED(PrinterErrCodeStr),
    NAMED(CheckPrinterOK),
    NAMED(PrintInProgressOK),
    NAMED(ErrorHelp),
    NAMED(MemoryCorruptInfo),
    NAMED(Diagnostics),
    NAMED(ClearButton),
    NAMED(ERROR),
    NAMED(dPShutdownDetected),
    NAMED(EnterMaintenanceKey),
    NAMED(dpAtShutDown),
    NAMED(FlowRateAtShutDown),
    NAMED(MaxdPAllowed),
    NAMED(Security),
    NAMED(ConfigLoadFailed),
    NAMED(ConfigLoadNoErrorText),
    NAMED(dPUnit),
    NAMED(FieldPlaceholder),
    NAMED(AlarmTitleSuffix),
    NAMED(AlarmTextSuffix),
    NAMED(PrinterErrSuffix),
    NAMED(ErrorHelpSeparator),
    NAMED(ErrorEntryEnd),
    NAMED(FieldErrorPrefix),
    NAMED(FieldErrorNumberOpen),
    NAMED(FieldErrorNumberClose),
    NAMED(FieldErrorJoin),
};
#undef NAMED

TEST(ErrorDialogTexts, EveryTextExistsInEveryLanguage)
{
    for (int language = 0; language < 8; ++language)
        for (const Named& t : kDialogTexts)
            EXPECT_FALSE(in_language(*t.constant, language).empty()) << t.name << " in language " << language;
}

TEST(ErrorDialogTexts, TheWordsTakenApartKeepTheirShape)
{
    for (int language = 0; language < 8; ++language) {
        SCOPED_TRACE(language);
        // A field in error begins with the singular word, and a text that
        // begins with the plural is not one (in English the plural begins
        // with the singular; in Hebrew it does not). So the two differ, and a
        // value in error never begins with the plural.
        const std::u16string one = in_language(QVRStringsError, language);
        const std::u16string many = in_language(QVRStringsErrors, language);
        ASSERT_FALSE(one.empty());
        EXPECT_NE(many, one);
        const std::u16string inError = one + in_language(QVRStringsLabelSeparator, language) + u"112";
        EXPECT_NE(inError.compare(0, many.size(), many), 0);
        // The error screen drops one final mark of a message.
        EXPECT_EQ(in_language(QVRStringsPeriod, language).size(), 1u);
        // The code of a field in error follows the word and the separator.
        EXPECT_FALSE(in_language(QVRStringsLabelSeparator, language).empty());
        // The alarm titles are found again by their upper-case text: they
        // must differ, and neither may contain the other.
        const std::u16string pump = in_language(QVRStringsSmartPumpShutdown, language);
        const std::u16string host = in_language(QVRStringsLostHostConnection, language);
        EXPECT_EQ(pump.find(host), std::u16string::npos);
        EXPECT_EQ(host.find(pump), std::u16string::npos);
    }
}

}  // namespace
