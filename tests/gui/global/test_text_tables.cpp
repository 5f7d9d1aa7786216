// The GUI's texts: every constant has an English text, the Spanish table names
// only constants that exist, and the global object's tables hold what their
// rows say, in the current language where a constant has one per language.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gui/global/lr_global.h"
#include "gui/kit/kit.h"
#include "gui/texts/text_tables.h"
#include "gui/texts/texts.h"

namespace {

using Application::LRGlobalTables;

std::string utf8(const XString& s) { return EwStringToUtf8(s); }

template <size_t N>
std::set<int> filled(const std::array<XString, N>& table)
{
    std::set<int> codes;
    for (size_t i = 0; i < N; ++i)
        if (!table[i].empty())
            codes.insert(int(i));
    return codes;
}

class TextTablesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EwSetLanguage(0);
        EwReleaseAutoObjects();
    }
};

TEST_F(TextTablesTest, EveryConstantHasAnEnglishText)
{
#define QVR_TEXT(name, text) EXPECT_FALSE(EwLoadString(QVRStrings##name).empty()) << #name;
#include "gui/texts/texts_en.inc"
#undef QVR_TEXT
    EXPECT_GT(QVRStrings::ConstantCount(), 1500);
    // English is every constant's text; the master language (kit language 7)
    // shows the English text of every multilingual constant.
    EXPECT_EQ(QVRStrings::LanguageTextCount(0), QVRStrings::ConstantCount());
    EXPECT_EQ(QVRStrings::LanguageTextCount(7), QVRStrings::MultilingualCount());
    EXPECT_TRUE(QVRStrings::IsMultilingual(QVRStringsYes));
    EXPECT_FALSE(QVRStrings::IsMultilingual(QVRStringsPrinterNotReadyHelp));
}

TEST_F(TextTablesTest, MessageTablesFillTheirCodesOnly)
{
    XPtr<LRGlobalTables> t = EwNewObject<LRGlobalTables>();
    const std::set<int> messages = filled(t->ErrorStrings);
    EXPECT_EQ(messages.size(), 129u);
    for (int code : {1, 32, 33, 35, 100, 112, 118, 124, 200, 223, 234, 260, 284, 299})
        EXPECT_TRUE(messages.count(code)) << code;
    for (int code : {0, 2, 45, 63, 101, 128, 199, 224, 233, 261, 283})
        EXPECT_FALSE(messages.count(code)) << code;

    // Every message has help, except the status codes that explain themselves.
    std::set<int> withoutHelp;
    for (int code : messages)
        if (t->ErrorStringsHelp[size_t(code)].empty())
            withoutHelp.insert(code);
    EXPECT_EQ(withoutHelp, (std::set<int>{250, 252, 253, 254, 255, 256, 257, 258, 259, 260, 292, 294, 295}));
    EXPECT_EQ(t->ErrorStringsHelp[299], EwLoadString(QVRStringsKFactorErrDesc));

    // The native file codes of a configuration load.
    EXPECT_EQ(filled(t->FileSystemErrors), (std::set<int>{242, 243, 244, 246, 247, 248, 254}));
    EXPECT_EQ(t->FileSystemErrors[246], EwLoadString(QVRStringsFileReadError));
    EXPECT_EQ(t->FileSystemErrors[248], EwLoadString(QVRStringsFileSeekError));
}

TEST_F(TextTablesTest, EntriesThatStayEmpty)
{
    XPtr<LRGlobalTables> t = EwNewObject<LRGlobalTables>();
    EXPECT_EQ(filled(t->ProdTypeListItems).size(), 7u);
    EXPECT_TRUE(t->ProdTypeListItems[7].empty());
    EXPECT_TRUE(t->CompensationTempListItems[0].empty());
    EXPECT_TRUE(t->CompensationUnitOfMeasure[0].empty());
    EXPECT_EQ(filled(t->CompensationTempListItems).size(), 10u);
    EXPECT_EQ(filled(t->ProfileListItems), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(filled(t->WirelessStatusArray), (std::set<int>{0, 1, 2, 4, 8}));
    EXPECT_TRUE(filled(t->ActiveServiceListItems).empty());
    EXPECT_EQ(filled(t->SelectableBoardListItems), (std::set<int>{0, 1, 2, 3}));
    // Lists filled whole.
    EXPECT_EQ(filled(t->LanguageSelectionListItems).size(), 15u);
    EXPECT_EQ(filled(t->ServiceNameListItems).size(), 17u);
    EXPECT_EQ(filled(t->DeliveryTicketListItems).size(), 13u);
    EXPECT_EQ(filled(t->LinearErrorListItems).size(), 16u);
    EXPECT_EQ(utf8(t->TankNameListItems[11]), "TANK12");
    EXPECT_EQ(t->IOWaterSensorListItems[0], t->ANAListItems[0]);
    EXPECT_EQ(t->SXBWaterSensorListItems[5], t->ANAListItems[6]);
    // The monetary precisions: the common "0", then the first four product
    // numbers.
    EXPECT_EQ(t->MonetaryPrecListItems[0], EwLoadString(QVRStringsZero));
    EXPECT_EQ(t->MonetaryPrecListItems[4], t->ProdNumListItems[3]);
}

// Counts the hook the global object uses to reload the fields.
class CountingTables : public LRGlobalTables {
public:
    void ReInit() override { ++reInits; }
    int reInits = 0;
};

TEST_F(TextTablesTest, LanguageChangeReloadsOnlyPerLanguageEntries)
{
    XPtr<CountingTables> t = EwNewObject<CountingTables>();
    const XString english100 = t->ErrorStrings[100];
    const XString englishBarrel = t->AbbrvUnitOfMeasureListItems[5];
    t->ErrorStrings[33] = u"changed";  // a plain entry is never loaded again

    EwSetLanguage(2);
    EXPECT_EQ(t->reInits, 1);
    EXPECT_EQ(utf8(t->YesNoListItems[0]), "Sí");
    EXPECT_EQ(utf8(t->YesNoListItems[1]), "No");
    EXPECT_EQ(utf8(t->ErrorStrings[100]), "Impresora no lista");
    EXPECT_EQ(utf8(t->UnitOfMeasureListItems[0]), "Galón");
    EXPECT_EQ(utf8(t->ProdTypeListItems[3]), "Gasolina");
    EXPECT_EQ(utf8(t->DeadmanSettingListItems[0]), "Inactivo");
    EXPECT_EQ(utf8(t->ErrorStrings[33]), "changed");
    EXPECT_EQ(t->AbbrvUnitOfMeasureListItems[5], englishBarrel);
    // Help texts have one text for all languages.
    EXPECT_EQ(t->ErrorStringsHelp[100], EwLoadString(QVRStringsPrinterNotReadyHelp));

    EwSetLanguage(3);  // French
    EXPECT_EQ(utf8(t->YesNoListItems[0]), "Oui");
    EXPECT_EQ(utf8(t->UnitOfMeasureListItems[2]), "Mètre cube");

    // The master language shows the English texts; a constant with one text
    // for all languages shows it in every language, read by variant too.
    EwSetLanguage(7);
    EXPECT_EQ(t->ErrorStrings[100], english100);
    EXPECT_EQ(utf8(t->YesNoListItems[0]), "Yes");
    EwSetLanguage(6);
    EXPECT_EQ(EwGetVariantOfString(QVRStringsPrinterNotReadyHelp), EwLoadString(QVRStringsPrinterNotReadyHelp));
    EXPECT_EQ(t->reInits, 4);
}

}  // namespace
