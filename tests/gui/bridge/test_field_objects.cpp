// The field object and its option lists: which table, how many entries, which
// are offered and in what order, by field number; the setters that store only
// a change; the file-name list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/field_catalogue.h"
#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/kit/kit.h"
#include "gui/screens/gui_modules.h"
#include "gui/texts/texts.h"

namespace {

using QVRFields::QVRField;

std::vector<std::string> listOf(const QVRFields::OptionTexts& texts, int32_t count)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back(EwStringToUtf8(texts[i]));
    return out;
}

std::vector<std::string> items(const QVRField& f) { return listOf(f.ListItems, f.ListSize); }
std::vector<std::string> active(const QVRField& f) { return listOf(f.ActiveListItems, f.ActiveListSize); }

template <size_t N>
std::vector<std::string> tableOf(const std::array<XString, N>& table, size_t count = N)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(EwStringToUtf8(table[i]));
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> texts)
{
    // The kit's comparison is by 16-bit code unit; for these texts that is
    // the order of their UTF-16 forms.
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return EwCompString(EwNewStringUtf8(a), EwNewStringUtf8(b)) < 0;
    });
    return texts;
}

class FieldObjectTest : public ::testing::Test {
protected:
    void SetUp() override { Gui::InstallModules(); }
    Application::LRGlobal& tables() { return *EwGetAutoObject<Application::LRGlobal>(); }
    void TearDown() override { EwReleaseAutoObjects(); }
};

TEST_F(FieldObjectTest, NewObjectHoldsPlaceholderLabelsAndNoList)
{
    QVRField f;
    EXPECT_EQ(f.FieldLabel, EwLoadString(QVRStringsFieldPlaceholder));
    EXPECT_EQ(f.FieldDescription, EwLoadString(QVRStringsFieldPlaceholder));
    EXPECT_TRUE(f.FieldValue.empty());
    EXPECT_EQ(f.FieldNum, 0);
    EXPECT_EQ(f.ListSize, 0);
    EXPECT_FALSE(f.ListItems.IsAllocated());
    // Reading any entry of a list never written is an empty text.
    EXPECT_TRUE(f.ListItems[0].empty());
    EXPECT_TRUE(f.ActiveListItems[299].empty());
    EXPECT_TRUE(f.ListItems[300].empty());
    EXPECT_TRUE(f.ListItems[-1].empty());
}

// One row per rule kind the option rules know.
struct RuleCase {
    int32_t number;
    int32_t listSize;
    int32_t activeSize;
    bool sortedActive;
};

TEST_F(FieldObjectTest, RuleTableGivesSizesAndOrder)
{
    const RuleCase cases[] = {
        {19, 3, 3, true},                            // date formats, sorted
        {86, 10, 9, true},                           // Aux 1 without Comptran, sorted
        {87, 11, 9, true},                           // Aux 2 without on-density and Comptran
        {27, 5, 3, true},                            // preset types without inventory and required
        {QVRF_Language, 15, 8, false},               // the languages that have a kit language, in table order
        {GUIF_PsuedoServices, 17, 16, false},        // services without entry 1, in table order
        {0, 16, 16, false},                          // product numbers keep their order
        {16, 2, 2, true},                            // a Yes/No list
        {392, 252, 252, true},                       // the largest table
        {QVRF_IODeadmanExpiredSetting, 3, 3, true},  // the deadman range 32677-32688
        {QVRF_SDXDeadmanWarningTime, 3, 3, true},
        {GUIF_WaterLevelSensorSelection, 1, 1, false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.number);
        QVRField f;
        f.OnSetFieldNum(c.number);
        EXPECT_EQ(f.FieldNum, c.number);
        EXPECT_EQ(f.ListSize, c.listSize);
        EXPECT_EQ(f.ActiveListSize, c.activeSize);
        if (c.sortedActive) {
            EXPECT_EQ(active(f), sorted(active(f)));
        }
        // Every offered text stands in the full list.
        for (const std::string& text : active(f))
            EXPECT_NE(std::find(items(f).begin(), items(f).end(), text), items(f).end()) << text;
    }
}

TEST_F(FieldObjectTest, DateFormatsInTableOrderAndSortedOffer)
{
    QVRField f;
    f.OnSetFieldNum(QVRF_DateFormat);
    EXPECT_EQ(items(f), tableOf(tables().DateFormatListItems));
    EXPECT_EQ(active(f), (std::vector<std::string>{"DD/MM/YY", "MM/DD/YY", "YY/MM/DD"}));
}

TEST_F(FieldObjectTest, Aux1OffersAllButComptran)
{
    QVRField f;
    f.OnSetFieldNum(QVRF_Aux1Out);
    const std::string comptran = EwStringToUtf8(tables().Aux1OutputListItems[6]);
    EXPECT_EQ(EwStringToUtf8(f.ListItems[6]), comptran);
    const auto offered = active(f);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), comptran), 0);
    EXPECT_EQ(offered, sorted(offered));
}

// The stored value of a list field is the register's option index: the
// auxiliary outputs' options, worded as the register words them, stand at
// the register's values.
TEST_F(FieldObjectTest, AuxiliaryOutputsShowTheRegistersOptionForEachValue)
{
    for (const uint16_t number : {uint16_t(86), uint16_t(87)}) {
        SCOPED_TRACE(number);
        uint8_t type = 0;
        ASSERT_EQ(GetFieldType(number, &type), 0);
        const auto options = OptionTexts(type);
        QVRField f;
        f.OnSetFieldNum(number);
        ASSERT_EQ(size_t(f.ListSize), options.size());
        for (size_t v = 0; v < options.size(); ++v)
            EXPECT_EQ(EwStringToUtf8(f.ListItems[v]), options[v]) << "value " << v;
    }
}

TEST_F(FieldObjectTest, LanguagesOfferedInTableOrder)
{
    QVRField f;
    f.OnSetFieldNum(QVRF_Language);
    const auto& table = tables().LanguageSelectionListItems;
    std::vector<std::string> expected;
    for (int i : {0, 1, 3, 4, 5, 9, 13, 14})
        expected.push_back(EwStringToUtf8(table[size_t(i)]));
    EXPECT_EQ(active(f), expected);
    EXPECT_EQ(items(f), tableOf(table));
}

TEST_F(FieldObjectTest, ConfigFileNameEmptiesTheLists)
{
    QVRField f;
    f.OnSetFieldNum(QVRF_DateFormat);
    f.OnSetFieldNum(GUIF_SrcConfigFileName);
    EXPECT_EQ(f.ListSize, 0);
    EXPECT_EQ(f.ActiveListSize, 0);
}

TEST_F(FieldObjectTest, NumberWithoutRuleKeepsTheListAndSortsIt)
{
    QVRField f;
    f.OnSetFieldNum(0);  // product numbers "1".."16", in table order
    ASSERT_EQ(f.ActiveListSize, 16);
    EXPECT_EQ(EwStringToUtf8(f.ActiveListItems[1]), "2");

    f.OnSetFieldNum(QVRF_Date);  // the date has no rule: the list stays, now sorted
    EXPECT_EQ(f.FieldNum, 20);
    EXPECT_EQ(f.ListSize, 16);
    EXPECT_EQ(f.ActiveListSize, 16);
    EXPECT_EQ(EwStringToUtf8(f.ActiveListItems[1]), "10");
    EXPECT_EQ(active(f), sorted(active(f)));

    QVRField fresh;
    fresh.OnSetFieldNum(QVRF_SplitScreenDataDisplay);  // next to the deadman range, but no list
    EXPECT_EQ(fresh.ListSize, 0);
    EXPECT_EQ(fresh.ActiveListSize, 0);
}

TEST_F(FieldObjectTest, TextSetterKeepsAnEqualText)
{
    QVRField f;
    f.OnSetFieldValue(u"12.5");
    const char16_t* stored = f.FieldValue.data();
    f.OnSetFieldValue(u"12.5");
    EXPECT_EQ(f.FieldValue.data(), stored);
    f.OnSetFieldValue(u"13");
    EXPECT_EQ(f.FieldValue, u"13");
}

TEST_F(FieldObjectTest, ValueChangeNotifiesNobody)
{
    // Widgets observe the device object by field number; the setter alone
    // posts nothing.
    QVRField f;
    f.OnSetFieldValue(u"1");
    f.OnSetIsActive(true);
    EXPECT_FALSE(EwAnySignalsPending());
}

TEST_F(FieldObjectTest, FileRecordsListKeepsOrderAndBounds)
{
    XPtr<QVRFields::FileRecordsList> list = EwNewObject<QVRFields::FileRecordsList>();
    EXPECT_EQ(list->NoOfItems, 0);
    EXPECT_EQ(list->GetRecord(0), nullptr);
    for (const char16_t* name : {u"a.tgz", u"b.tgz", u"a.tgz"})
        list->AddRecord(name);
    ASSERT_EQ(list->NoOfItems, 3);
    ASSERT_NE(list->GetRecord(2), nullptr);
    EXPECT_EQ(list->GetRecord(2)->FileName, u"a.tgz");
    EXPECT_EQ(list->GetRecord(1)->FileName, u"b.tgz");
    EXPECT_EQ(list->GetRecord(3), nullptr);
    EXPECT_EQ(list->GetRecord(-1), nullptr);
    // A count set apart from the chain never walks past its end.
    list->OnSetNoOfItems(5);
    EXPECT_EQ(list->GetRecord(4), nullptr);
    list->ClearList();
    EXPECT_EQ(list->NoOfItems, 0);
    EXPECT_EQ(list->GetRecord(0), nullptr);
}

}  // namespace
