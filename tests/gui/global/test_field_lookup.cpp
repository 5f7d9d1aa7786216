// The global object's field lookup and text utilities over the register's
// field layer (the rig): the field object of a number before and after the
// first load, the escape marks on their way to the records and back, the
// text utilities as tables, the refresh of the product's fields after a
// product change, the backlight from the day or night brightness of the
// image, and the edit rights of the rows of a legally relevant list.
#include <algorithm>
#include <initializer_list>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_views.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

// The GUI after the boot display, without the first load and its poller:
// the register ranges widened as the first load widens them.
class FieldLookup : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        EndBootDisplay();
    }
    ::QVRFields::QVRField& Field(int32_t n) { return *global->GetQVRField(n); }
};

// ---- The field object of a number ----

class FieldRanges : public GuiRig { };

TEST_F(FieldRanges, EachNumberFindsItsSlotOrTheGhostBeforeAndAfterTheFirstLoad)
{
    ::QVRFields::QVRField* const ghost = &device->QVRF_GhostField;
    struct Case {
        int32_t n;
        ::QVRFields::QVRField* before;
        ::QVRFields::QVRField* after;
    };
    // Until the first load the register ranges end at 443 and 32662; the
    // load widens them by one slot each.
    const Case cases[] = {
        {-1, ghost, ghost},
        {443, device->QVRFields[443], device->QVRFields[443]},
        {444, ghost, device->QVRFields[444]},
        {32661, ghost, device->QVRPsuedoFields[105]},
        {32662, device->QVRPsuedoFields[104], device->QVRPsuedoFields[104]},
        {32766, device->QVRPsuedoFields[0], device->QVRPsuedoFields[0]},
        {32767, ghost, ghost},
        {32768, device->EWPsuedoFields[0], device->EWPsuedoFields[0]},
        {32843, device->EWPsuedoFields[75], device->EWPsuedoFields[75]},
        {32844, ghost, ghost},
        {65535, ghost, ghost},
    };
    // The slots that must hold objects do, each of its own number.
    for (int32_t n : {32661, 32662, 32766, 32768, 32843}) {
        const Case& c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.n == n; });
        ASSERT_NE(c.after, nullptr) << n;
        EXPECT_EQ(c.after->FieldNum, n);
    }
    EXPECT_EQ(device->QVRFields[443], nullptr) << "no object for register field 443";
    for (const Case& c : cases)
        EXPECT_EQ(global->GetQVRField(c.n), c.before) << c.n << " before the first load";
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases)
        EXPECT_EQ(global->GetQVRField(c.n), c.after) << c.n << " after the first load";
    // The ghost: read only, empty, of no number.
    EXPECT_EQ(ghost->FieldNum, 65535);
    EXPECT_EQ(ghost->FieldSecurity, 9);
    EXPECT_TRUE(ghost->FieldValue.empty());
}

// ---- Escape marks ----

TEST_F(FieldLookup, MarkedTextsComeBackFromTheRecordsAsTheyWent)
{
    // What the register stores, and what a read gives the screens (each
    // mark escaped by a '%').
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"50%", "50%%"},
        {"%^", "%%%^"},
        {"a~b", "a%~b"},
        {"a\xC2\xAD"
         "b",
         "a%\xC2\xAD"
         "b"},  // soft hyphen
        {"Caf\xC3\xA9 \xE2\x82\xAC"
         "5",
         "Caf\xC3\xA9 \xE2\x82\xAC"
         "5"},
        {"5%x", "5%%x"},
    };
    ASSERT_TRUE(device->ProcessSpecialCharacters);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // An edited value comes back from the editor with its marks escaped.
        ASSERT_EQ(Write(QVRF_ProductName, c.shown), 0);
        EXPECT_EQ(Record(QVRF_ProductName), c.stored);
        uint16_t rc = 1;
        const std::string shown = Read(QVRF_ProductName, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(shown, c.shown);
        // Written back unchanged, it is stored once more as it was.
        ASSERT_EQ(Write(QVRF_ProductName, shown), 0);
        EXPECT_EQ(Record(QVRF_ProductName), c.stored);
        EXPECT_EQ(Read(QVRF_ProductName), c.shown);
    }
}

TEST_F(FieldLookup, EscapingIsATableOfItsOwn)
{
    const std::pair<const char16_t*, const char16_t*> escapes[] = {
        {u"", u""},
        {u"%", u"%%"},
        {u"50%", u"50%%"},
        {u"%x", u"%%x"},
        {u"^~\u00AD", u"%^%~%\u00AD"},
        {u"\u20ac\u00e9", u"\u20ac\u00e9"},
        {u"%%", u"%%%%"},
    };
    for (auto [plain, escaped] : escapes) {
        SCOPED_TRACE(EwStringToUtf8(plain));
        EXPECT_EQ(global->GetSpecialCharacters(plain), escaped);
        EXPECT_EQ(global->SetSpecialCharacters(escaped), plain);
    }
    // A '%' before anything else stays, in both directions; so does a last
    // '%' on its own.
    EXPECT_EQ(global->SetSpecialCharacters(u"%x%"), u"%x%");
    EXPECT_EQ(global->SetSpecialCharacters(u"%%%^"), u"%^");
}

// ---- Text utilities ----

TEST_F(FieldLookup, NumbersFromText)
{
    const std::pair<const char16_t*, uint32_t> cases[] = {
        {u"", 0},           {u"-5", 0},  {u" 5", 0},  {u"12ab", 12},
        {u"abc", 0},        {u"x12", 0}, {u"1.5", 1}, {u"4294967295", 4294967295u},
        {u"4294967296", 0}, {u"007", 7},
    };
    for (auto [text, value] : cases) {
        SCOPED_TRACE(EwStringToUtf8(text));
        EXPECT_EQ(global->StringToUInt32(text), value);
        EXPECT_EQ(global->StringToInt32(text), int32_t(value));
    }
}

TEST_F(FieldLookup, CapitalsByLanguage)
{
    // Kit languages 3, 4 and 5 change a-z and their accented letters only.
    const std::pair<const char16_t*, const char16_t*> byTable[] = {
        {u"abc xyz", u"ABC XYZ"},
        {u"\u00e7\u00f5\u00e9\u00e3\u00ed\u00fc\u00f6\u00e4\u00f3\u00e8\u00ea\u00fa\u00fb",
         u"\u00c7\u00d5\u00c9\u00c3\u00cd\u00dc\u00d6\u00c4\u00d3\u00c8\u00ca\u00da\u00db"},
        {u"\u00e0\u00e2\u00f4\u00f9\u00eb\u00ef\u00ee\u00f1\u00df",
         u"\u00e0\u00e2\u00f4\u00f9\u00eb\u00ef\u00ee\u00f1\u00df"},
        {u"D\u00e9j\u00e0 1", u"D\u00c9J\u00e0 1"},
        {u"", u""},
    };
    for (int32_t language : {3, 4, 5}) {
        EwSetLanguage(language);
        harness->RunPasses(1);
        ASSERT_EQ(EwGetLanguage(), language);
        for (auto [text, upper] : byTable) {
            SCOPED_TRACE(std::to_string(language) + " " + EwStringToUtf8(text));
            EXPECT_EQ(global->ToUpper(text), upper);
        }
    }
    // Any other language: the kit's upper-casing (à too).
    for (int32_t language : {0, 1, 2, 6}) {
        EwSetLanguage(language);
        harness->RunPasses(1);
        ASSERT_EQ(EwGetLanguage(), language);
        SCOPED_TRACE(language);
        EXPECT_EQ(global->ToUpper(u"d\u00e9j\u00e0 1"), u"D\u00c9J\u00c0 1");
        EXPECT_EQ(global->ToUpper(u"\u00e0b"), EwStringToUpper(u"\u00e0b"));
    }
}

TEST_F(FieldLookup, CuttingToAWidth)
{
    struct Case {
        const char16_t* text;
        int32_t maxLen;
        const char16_t* trail;
        const char16_t* cut;
    };
    const Case cases[] = {
        {u"123456", 4, u"..", u"1234.."},  {u"1.2", 2, u">", u"1.2"},      // the one full stop is free
        {u"1234", 4, u">", u"1234"},                                       // fits exactly
        {u"12345", 4, u">", u"1234>"},     {u"1.2.3", 3, u"*", u"1.2.*"},  // the second full stop counts
        {u"1.2.3.4", 4, u"*", u"1.2.3.*"},                                 // the third is free again
        {u"1..2", 2, u"+", u"1..+"},       {u"abc", 0, u"~", u"~"},       {u"", 3, u"~", u""},
        {u"abcdef", 2, u"", u"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EwStringToUtf8(c.text) + " " + std::to_string(c.maxLen));
        EXPECT_EQ(global->GetTrucatedString(c.text, c.maxLen, c.trail), c.cut);
    }
}

TEST_F(FieldLookup, BlankTexts)
{
    const std::pair<const char16_t*, bool> cases[] = {
        {u"", true}, {u" ", true}, {u"    ", true}, {u" \t ", false}, {u" a", false}, {u"0", false}, {u"\u00a0", false},
    };
    for (auto [text, blank] : cases) {
        SCOPED_TRACE(EwStringToUtf8(text));
        EXPECT_EQ(global->IsEmptyString(text), blank);
    }
}

// ---- The product's fields ----

const std::vector<int32_t> kProductFields = {48, 63, 61, 390, 119, 62, 120, 121, 5,  6,  296, 192, 86, 87, 28, 1,
                                             11, 15, 2,  3,   13,  17, 14,  18,  59, 58, 47,  26,  49, 57, 55, 94};

// Product 1 with a name and a K-factor of its own, product 0 current. A
// product change tells the I/O board, so the board is attached.
class ProductRefresh : public FieldLookup {
protected:
    void TwoProducts()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Second"), 0);
        ASSERT_EQ(SetRecord(QVRF_kFactor, "1234"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProductName, "First"), 0);
        ASSERT_EQ(SetRecord(QVRF_kFactor, "2000"), 0);
    }
    // Every product field's object made stale; the notifications cleared.
    void MakeStale()
    {
        for (int32_t n : kProductFields)
            Field(n).OnSetFieldValue(u"stale");
        notified.clear();
    }
    // Each product field holds what the register gives for it (or stays
    // stale when its read fails).
    void ExpectRefreshed()
    {
        for (int32_t n : kProductFields) {
            uint8_t rc = 0;
            const std::string stored = Record(uint16_t(n), &rc);
            EXPECT_EQ(Shown(n), rc == 0 ? stored : std::string("stale")) << n;
        }
    }
};

TEST_F(ProductRefresh, WritingTheProductNumberRefreshesEachProductFieldOnce)
{
    TwoProducts();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(kProductFields.size(), 32u);
    std::vector<int32_t> watched = kProductFields;
    watched.push_back(QVRF_ProductNumber);
    Watch(watched);
    std::vector<uint32_t> expected(kProductFields.begin(), kProductFields.end());
    expected.push_back(QVRF_ProductNumber);

    MakeStale();
    ASSERT_EQ(Write(QVRF_ProductNumber, "1"), 0);
    harness->RunPasses(2);
    EXPECT_EQ(notified, expected) << "each product field once, in order, then the product number";
    EXPECT_EQ(Record(QVRF_ProductNumber), "1");
    EXPECT_EQ(Shown(QVRF_ProductName), "Second");
    EXPECT_EQ(Shown(QVRF_kFactor), Record(QVRF_kFactor));
    ExpectRefreshed();

    // The same number again refreshes them all the same.
    MakeStale();
    ASSERT_EQ(Write(QVRF_ProductNumber, "1"), 0);
    harness->RunPasses(2);
    EXPECT_EQ(notified, expected);
    EXPECT_EQ(Shown(QVRF_ProductName), "Second");
    ExpectRefreshed();

    // And back to the first product.
    MakeStale();
    ASSERT_EQ(Write(QVRF_ProductNumber, "0"), 0);
    harness->RunPasses(2);
    EXPECT_EQ(notified, expected);
    EXPECT_EQ(Shown(QVRF_ProductName), "First");
    ExpectRefreshed();
}

TEST_F(ProductRefresh, ARefusedProductNumberRefreshesNothing)
{
    Watch(kProductFields);
    MakeStale();
    EXPECT_NE(Write(QVRF_ProductNumber, "999"), 0);
    harness->RunPasses(2);
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(Shown(QVRF_ProductName), "stale");
    EXPECT_EQ(Record(QVRF_ProductNumber), "0");
}

// ---- The backlight ----

// The day and night brightness and the day-or-night mode put straight into
// the image (past the field layer's limits where a case asks for it), the
// panel given 100 steps so that the backlight file shows the percentage.
struct BacklightCase {
    uint8_t day;
    uint8_t night;
    const char* mode;  // 32758: 0 night, 1 day
    const char* backlight;
};

void PrintTo(const BacklightCase& c, std::ostream* os)
{
    *os << "day " << int(c.day) << ", night " << int(c.night) << ", mode " << c.mode;
}

class BacklightFromImage : public GuiRig, public ::testing::WithParamInterface<BacklightCase> {
protected:
    void PrepareRecords() override
    {
        const BacklightCase& c = GetParam();
        ASSERT_EQ(SetRecord(32758, c.mode), 0);
        {
            std::lock_guard lock(DBmutex);
            SystemDataRW.dayBrightness = c.day;
            SystemDataRW.nightBrightness = c.night;
            ASSERT_EQ(UpdateSystemDataRW(), 0);
        }
        qvtest::write_file(records->at("/sys/class/backlight/backlight/max_brightness"), "100\n");
        qvtest::write_file(BacklightFile(), "none");
    }
    std::string BacklightFile() { return records->at("/sys/class/backlight/backlight/brightness"); }
    std::string Backlight() { return qvtest::read_file(BacklightFile()); }
};

TEST_P(BacklightFromImage, TheFirstLoadAppliesTheBrightnessOfTheStyle)
{
    const BacklightCase& c = GetParam();
    EXPECT_EQ(Record(32756), std::to_string(c.day)) << "the image holds the day brightness";
    EXPECT_EQ(Record(32757), std::to_string(c.night));
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(EwStylesContains(EwGetStyles(), 1), std::string(c.mode) == "0");
    EXPECT_EQ(Backlight(), c.backlight);
}

std::string BacklightCaseName(const ::testing::TestParamInfo<BacklightCase>& info)
{
    const BacklightCase& c = info.param;
    return std::string(std::string(c.mode) == "0" ? "Night" : "Day") + "_day" + std::to_string(c.day) + "_night"
        + std::to_string(c.night);
}

INSTANTIATE_TEST_SUITE_P(Image, BacklightFromImage,
                         ::testing::Values(BacklightCase{5, 60, "1", "15"}, BacklightCase{120, 60, "1", "100"},
                                           BacklightCase{128, 60, "1", "100"}, BacklightCase{200, 60, "1", "100"},
                                           BacklightCase{200, 32, "0", "32"}, BacklightCase{200, 5, "0", "15"},
                                           BacklightCase{5, 200, "0", "100"}),
                         BacklightCaseName);

class BacklightStyles : public BacklightFromImage { };

TEST_P(BacklightStyles, TheStyleChoosesTheFieldAndAFailedReadChangesNothing)
{
    Boot();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Backlight(), "15");  // day 5
    EwSetStyles(EwGetStyles() | 0x2u);
    global->ApplyBackLightSetting();
    EXPECT_EQ(Backlight(), "32");  // night 32
    EwSetStyles(EwGetStyles() & ~0x2u);
    global->ApplyBackLightSetting();
    EXPECT_EQ(Backlight(), "15");
    // The limits, by the day brightness stored through the field layer.
    const std::pair<const char*, const char*> limits[] = {{"0", "15"},  {"14", "15"}, {"15", "15"},
                                                          {"16", "16"}, {"99", "99"}, {"100", "100"}};
    for (auto [stored, applied] : limits) {
        SCOPED_TRACE(stored);
        ASSERT_EQ(SetRecord(32756, stored), 0);
        global->ApplyBackLightSetting();
        EXPECT_EQ(Backlight(), applied);
    }
    // A damaged record gives its code to the read; the backlight stays.
    qvtest::write_file(BacklightFile(), "kept");
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Header.crcError = 1;
    }
    uint16_t rc = 0;
    (void)Read(32756, &rc);
    EXPECT_EQ(rc, 50);
    global->ApplyBackLightSetting();
    EXPECT_EQ(Backlight(), "kept");
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Header.crcError = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Image, BacklightStyles, ::testing::Values(BacklightCase{5, 32, "1", "15"}), BacklightCaseName);

// ---- The rows of a legally relevant list ----

// A row as the list-row widget will be: a group with an item number, a
// bound field and a label; it logs the view states it is given.
class TestRow : public Core::Group, public Application::NumberedRow, public Application::LegallyRelevantRow {
public:
    int32_t ItemNumber() const override { return itemNo; }
    int32_t BoundField() const override { return field; }
    XString LabelString() const override { return label; }
    void UpdateViewState(int32_t state) override { states.push_back(state); }

    int32_t itemNo = 0;
    int32_t field = -1;
    XString label;
    std::vector<int32_t> states;
};

struct RowSetup {
    int32_t field;
    const char16_t* label;
};

// Loads the rows of a list from a table.
struct RowLoader : XObject {
    Core::VerticalList* list = nullptr;
    std::vector<RowSetup> rows;
    void Load(XObject*)
    {
        auto* row = EwCastObject<TestRow>(list->View);
        if (!row)
            return;
        const RowSetup& setup = rows.at(size_t(list->Item));
        row->itemNo = list->Item;
        row->field = setup.field;
        row->label = setup.label;
    }
};

class ListRows : public FieldLookup {
protected:
    void TearDown() override
    {
        if (list && list->OnGetOwner())
            list->OnGetOwner()->Remove(list.get());
        list = nullptr;
        loader = nullptr;
        FieldLookup::TearDown();
    }
    // A list of these rows, all visible, on the ready screen.
    Core::VerticalList* MakeList(std::vector<RowSetup> rows)
    {
        loader = EwNewObject<RowLoader>();
        list = EwNewObject<Core::VerticalList>();
        loader->list = list.get();
        loader->rows = std::move(rows);
        list->OnSetBounds({0, 0, 400, 40 * int32_t(loader->rows.size())});
        list->OnSetItemHeight(40);
        list->OnSetItemClass(EwClassOf<TestRow>());
        list->OnSetOnLoadItem(EwNewSlot(loader.get(), &RowLoader::Load));
        list->OnSetNoOfItems(int32_t(loader->rows.size()));
        Top()->Add(list.get());
        harness->RunPasses(1);
        return list.get();
    }
    TestRow* Row(int32_t item) { return EwCastObject<TestRow>(list->GetViewForItem(item)); }
    // A field the security rule lets edit (security 1) or not (security 9).
    void Editable(int32_t n, bool editable) { Field(n).OnSetFieldSecurity(int8_t(editable ? 1 : 9)); }
    void Set(int32_t n, const char16_t* value) { Field(n).OnSetFieldValue(value); }

    XPtr<Core::VerticalList> list;
    XPtr<RowLoader> loader;
};

TEST_F(ListRows, TheRowsOfTheListAreReached)
{
    MakeList({{5, u"a"}, {6, u"b"}, {-1, u"c"}});
    ASSERT_EQ(list->CountViews(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(Row(i), nullptr);
        EXPECT_EQ(global->GetCurrentListViewItem(i, list.get()), Row(i));
    }
}

TEST_F(ListRows, EditRightsOfARowByItsField)
{
    device->SystemSecurity = 4;
    MakeList({
        {-1, u"none"},        // 0
        {30, u"5:"},          // 1: header line 5
        {30, u"11:"},         // 2: header line 11
        {30, u"12:"},         // 3
        {30, u"1"},           // 4: one character: line 0
        {30, u"11:x"},        // 5: four characters: line 0
        {317, u"name"},       // 6: analog port name
        {310, u"port"},       // 7
        {309, u"port"},       // 8
        {32807, u"trigger"},  // 9
        {359, u"threshold"},  // 10
        {340, u"sdx name"},   // 11
        {335, u"sdx port"},   // 12
        {32809, u"sdx trg"},  // 13
        {367, u"sdx thr"},    // 14
        {270, u"required"},   // 15
        {32712, u"wifi ip"},  // 16
        {32662, u"eth ip"},   // 17
        {47, u"k-factor"},    // 18
        {11, u"name"},        // 19
    });
    for (int32_t n : {30, 317, 310, 309, 359, 340, 335, 367, 270, 32712, 32662, 47, 11})
        Editable(n, true);
    device->SystemSecurity = 3;  // the triggers' level

    // Nothing at an item number no row has, nor on a row without a field.
    EXPECT_FALSE(global->IsListItemEditable(99, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(0, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(1, nullptr));

    // Header lines: 11 and 12 only unlocked, whatever the field rule says;
    // the others by the field rule.
    device->DeliveryStatus = 0;
    EXPECT_TRUE(global->IsListItemEditable(1, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(2, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(3, list.get()));
    EXPECT_TRUE(global->IsListItemEditable(4, list.get()));
    EXPECT_TRUE(global->IsListItemEditable(5, list.get()));
    Editable(30, false);
    device->DeliveryStatus = REG_CALIBRATION_MODE;
    EXPECT_FALSE(global->IsListItemEditable(1, list.get()));
    EXPECT_TRUE(global->IsListItemEditable(2, list.get()));
    EXPECT_TRUE(global->IsListItemEditable(3, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(4, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(5, list.get()));
    device->DeliveryStatus = 0;

    // The analog port rows: without a service only the name; a text that is
    // no number reads as no service.
    for (const char16_t* none : {u"0", u"", u"x"}) {
        SCOPED_TRACE(EwStringToUtf8(none));
        Set(QVRF_AnalogPortService, none);
        Set(QVRF_SDXAnalogPortService, none);
        EXPECT_TRUE(global->IsListItemEditable(6, list.get()));
        for (int32_t item : {7, 8, 9, 10, 12, 13, 14})
            EXPECT_FALSE(global->IsListItemEditable(item, list.get())) << item;
        EXPECT_TRUE(global->IsListItemEditable(11, list.get()));
    }
    Set(QVRF_AnalogPortService, u"2");
    Set(QVRF_SDXAnalogPortService, u"4");
    for (int32_t item : {6, 7, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_TRUE(global->IsListItemEditable(item, list.get())) << item;
    // With a service, the field rule: the triggers at level 3 only.
    device->SystemSecurity = 4;
    EXPECT_FALSE(global->IsListItemEditable(9, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(13, list.get()));
    EXPECT_TRUE(global->IsListItemEditable(7, list.get()));
    Editable(310, false);
    Editable(335, false);
    EXPECT_FALSE(global->IsListItemEditable(7, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(12, list.get()));
    // Without a service, the name still follows the field rule.
    Set(QVRF_AnalogPortService, u"0");
    Editable(317, false);
    EXPECT_FALSE(global->IsListItemEditable(6, list.get()));

    // Presets required: not when no kind of preset is allowed.
    for (int32_t n : {298, 299, 300, 301})
        Set(n, u"1");
    EXPECT_FALSE(global->IsListItemEditable(15, list.get()));
    Set(301, u"0");
    EXPECT_TRUE(global->IsListItemEditable(15, list.get()));
    Editable(270, false);
    EXPECT_FALSE(global->IsListItemEditable(15, list.get()));

    // The addresses by their modes alone.
    Editable(32712, false);
    Editable(32662, false);
    Set(350, u"2");
    Set(434, u"1");
    EXPECT_TRUE(global->IsListItemEditable(16, list.get()));
    EXPECT_TRUE(global->IsListItemEditable(17, list.get()));
    Set(350, u"0");
    Set(434, u"0");
    EXPECT_FALSE(global->IsListItemEditable(16, list.get()));
    EXPECT_FALSE(global->IsListItemEditable(17, list.get()));

    // Any other field: the field rule.
    EXPECT_TRUE(global->IsListItemEditable(18, list.get()));
    Editable(47, false);
    EXPECT_FALSE(global->IsListItemEditable(18, list.get()));
    EXPECT_TRUE(global->IsListItemEditable(19, list.get()));
}

TEST_F(ListRows, TheFirstEditableRowIsSelected)
{
    device->SystemSecurity = 4;
    MakeList({{-1, u"title"}, {47, u"a"}, {11, u"b"}, {5, u"c"}, {6, u"d"}});
    Editable(47, false);
    Editable(11, true);
    Editable(5, true);
    list->OnSetSelectedItem(4);
    for (int32_t i = 0; i < 5; ++i)
        Row(i)->states.clear();
    EXPECT_TRUE(global->FindFirstEditableListItem(list.get()));
    EXPECT_EQ(list->OnGetSelectedItem(), 2);
    EXPECT_EQ(Row(2)->states.back(), CoreViewStateSelected);
    // Every row computes its look again.
    harness->RunPasses(1);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(Row(i)->states.empty()) << i;

    // All read only: the selection stays.
    Editable(11, false);
    Editable(5, false);
    Field(6).OnSetFieldSecurity(9);
    list->OnSetSelectedItem(3);
    EXPECT_TRUE(global->FindFirstEditableListItem(list.get()));
    EXPECT_EQ(list->OnGetSelectedItem(), 3);
    list->OnSetSelectedItem(-1);
    EXPECT_TRUE(global->FindFirstEditableListItem(list.get()));
    EXPECT_EQ(list->OnGetSelectedItem(), -1);
}

TEST_F(ListRows, TheSelectionLeavesARowThatCannotBeEdited)
{
    device->SystemSecurity = 4;
    MakeList({{-1, u"title"}, {47, u"a"}, {11, u"b"}, {5, u"c"}});
    Editable(47, true);
    Editable(11, true);
    Editable(5, true);
    list->OnSetSelectedItem(3);
    global->UpdateListScreen(list.get());
    EXPECT_EQ(list->OnGetSelectedItem(), 3) << "an editable row keeps the selection";
    // The security level drops below the selected row's class.
    Field(5).OnSetFieldSecurity(4);
    device->SystemSecurity = 2;
    global->UpdateListScreen(list.get());
    EXPECT_EQ(list->OnGetSelectedItem(), 1);
    // A selection on the row without a field, or on none, moves too.
    list->OnSetSelectedItem(0);
    global->UpdateListScreen(list.get());
    EXPECT_EQ(list->OnGetSelectedItem(), 1);
    list->OnSetSelectedItem(-1);
    global->UpdateListScreen(list.get());
    EXPECT_EQ(list->OnGetSelectedItem(), 1);
}

TEST_F(ListRows, AListScreenPollsTheFieldsOfItsRows)
{
    const std::vector<RowSetup> rows = {{5, u"a"},   {310, u"b"}, {325, u"c"}, {329, u"d"},   {348, u"e"},  {309, u"f"},
                                        {349, u"g"}, {-1, u"h"},  {443, u"i"}, {32768, u"j"}, {32662, u"k"}};
    for (const RowSetup& r : rows)
        if (r.field >= 0 && global->GetQVRField(r.field))
            global->GetQVRField(r.field)->OnSetIsActive(false);
    MakeList(rows);
    EXPECT_TRUE(global->ActivateLRListScreen(list.get()));
    std::map<int32_t, bool> active;
    for (const RowSetup& r : rows)
        if (r.field >= 0 && global->GetQVRField(r.field))
            active[r.field] = global->GetQVRField(r.field)->IsActive;
    const std::map<int32_t, bool> expected = {{5, true},   {310, false}, {325, false},  {329, false}, {348, false},
                                              {309, true}, {349, true},  {32768, true}, {32662, true}};
    EXPECT_EQ(active, expected);
}

}  // namespace
}  // namespace guitest
