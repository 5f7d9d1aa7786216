// The long-list editor (29) and the product-list editor (31) on the rig
// (tests/gui/global/gui_rig.h), over their stand-in drop-down pages: editors
// opened by the global object's edit dialog over the register's own field
// layer, keys as harness key words in 50 ms passes, what the editor and its
// open list show (views by name), and what the keys leave in the records
// (read back through the field layer), in the message log's parameter
// changes and on the screen stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/field_long_list_screen.h"
#include "gui/editors/field_medium_list_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

using Widgets::DDItemList;
using Widgets::FieldLongListScreen;
using Widgets::FieldMediumListScreen;
using Widgets::ListEditorFrame;

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }
std::string Utf8(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }

// Services of the register's catalogue that an analog port may take.
constexpr int kWaterSensorService = 8;
constexpr int kTankInventoryService = 11;

class ListEditing : public BootedRig {
protected:
    void SetUp() override
    {
        BootedRig::SetUp();
        if (HasFatalFailure())
            return;
        home = Top();
    }

    // The editor of a field as a list row opens it, shown, with its list
    // opened by the first focus.
    ListEditorFrame* Open(int32_t field)
    {
        EXPECT_TRUE(global->OpenEditDialog(global->GetRootScreen(), field, -1, XString()));
        auto* editor = EwCastObject<ListEditorFrame>(Top());
        EXPECT_NE(editor, nullptr) << "no list editor on top for " << field << " but " << ClassName(Top());
        editor_ = XWeak<ListEditorFrame>(editor);
        harness->RunPasses(2);
        // The list slides open and takes keys 250 ms after it was built.
        EXPECT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 20));
        return editor;
    }
    ListEditorFrame* Editor() { return editor_.get(); }

    // What a view of the editor shows.
    GuiTest::ViewFacts Shows(const std::string& name)
    {
        Core::View* view = Editor() ? GuiTest::FindView(*Editor(), name) : nullptr;
        EXPECT_NE(view, nullptr) << name;
        return view ? GuiTest::InspectView(*view) : GuiTest::ViewFacts{};
    }
    bool Visible(const std::string& name) { return Shows(name).visible; }
    bool ArrowDown() { return Editor() && Editor()->Arrow.OnGetBitmap() == &QVRResources::ArrowDownDay(); }

    // The open list: in the top modal layer while it is open (not while it
    // slides shut).
    DDItemList* List()
    {
        DDItemList* list = ListOnTop(harness->Root());
        return list && list->OnGetEnabled() ? list : nullptr;
    }
    int32_t Highlighted() { return List() ? List()->OnGetSelectedItem() : -1; }
    // What a row shows: its text, or its three columns joined by " | ".
    static std::string RowText(Core::View* view)
    {
        auto* row = EwCastObject<Widgets::DDItem>(view);
        if (!row)
            return std::string();
        if (row->CaptionText1.empty() && row->CaptionText2.empty() && row->CaptionText3.empty())
            return Utf8(row->CaptionText);
        return Utf8(row->CaptionText1) + " | " + Utf8(row->CaptionText2) + " | " + Utf8(row->CaptionText3);
    }
    // The texts of the list's rows on the screen, top to bottom.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        if (DDItemList* list = List())
            for (int32_t i = 0; i < list->VerticalList.CountViews(); ++i)
                rows.push_back(RowText(list->VerticalList.GetViewAtIndex(i)));
        return rows;
    }
    // The text of the highlighted row.
    std::string HighlightedText()
    {
        return List() ? RowText(List()->VerticalList.GetViewForItem(Highlighted())) : std::string();
    }
    // The editor's drop-down head: the confirmed entry.
    std::string Head() { return Shows("ListText").text; }

    // True once the editor has left the screen stack (closes come 250 ms
    // after the key).
    bool Closed()
    {
        // What the ready screen then opens over itself (the main menu in
        // calibration mode, the delivery screens of an open delivery) is its
        // own.
        return RunUntil(
            [&] {
                const std::vector<std::string> stack = Stack();
                return (!Editor() || !Editor()->OnGetOwner())
                    && std::find(stack.begin(), stack.end(), "EventCatcher") == stack.end();
            },
            40);
    }
    bool StillOpen()
    {
        (void)harness->RunKeyScript("wait:400");
        return Editor() && Editor()->OnGetOwner() != nullptr;
    }

    // The parameter changes the message log holds for a field, by its name
    // in the catalogue, in order ("<old> -> <new>").
    std::vector<std::string> Changes(const std::string& name)
    {
        const std::string log = qvtest::run_capture("cat " + records->at("/root/Message_Log") + "/* 2>/dev/null");
        std::vector<std::string> found;
        const std::string key = " " + name + ", ";
        for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
            const size_t end = log.find('\n', at);
            std::string line = log.substr(at + key.size(), end - at - key.size());
            const size_t comma = line.find(", ");
            found.push_back(line.substr(0, comma) + " -> " + line.substr(comma + 2));
        }
        return found;
    }
    // The order of two fields' last changes in the message log.
    bool ChangedBefore(const std::string& first, const std::string& second)
    {
        const std::string log = qvtest::run_capture("cat " + records->at("/root/Message_Log") + "/* 2>/dev/null");
        const size_t a = log.rfind(" " + first + ", ");
        const size_t b = log.rfind(" " + second + ", ");
        return a != std::string::npos && b != std::string::npos && a < b;
    }

    // A service of the catalogue activated (0 Yes) or not (1 No).
    static void Activate(int service, bool on = true)
    {
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(service)), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, on ? "0" : "1"), 0);
    }
    // The value a field object holds for the GUI, as the poller left it.
    void Copy(int32_t field, const std::string& text)
    {
        global->GetQVRField(field)->OnSetFieldValue(EwNewStringUtf8(text));
    }

    Core::Group* home = nullptr;

private:
    XWeak<ListEditorFrame> editor_;
};

// ---- The long-list editor: binding ----

struct BindingCase {
    const char* name;
    int32_t field;
    const char* value;  // the field object's copy
    const char* title;
    const char* currentValue;  // what the value line shows after its label
    const char* preselected;   // the row's text
};

class LongListBinding : public ListEditing, public ::testing::WithParamInterface<BindingCase> { };

TEST_P(LongListBinding, TitleValueLinesAndTheRowPreselected)
{
    const BindingCase& c = GetParam();
    Copy(c.field, c.value);
    Open(c.field);
    EXPECT_EQ(Shows("FieldLabel").text, c.title);
    const std::string lines = Shows("FieldValueDescription").text;
    EXPECT_EQ(lines.substr(0, lines.find('\n')), std::string("{c1}{f1}Current value") + c.currentValue);
    EXPECT_NE(lines.find("Default value: {c0}{f0}"), std::string::npos) << lines;
    // The list opens by itself on the preselected row, which the head shows.
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(HighlightedText(), c.preselected);
    EXPECT_EQ(Head(), c.preselected);
    EXPECT_TRUE(ArrowDown());
    EXPECT_TRUE(Visible("FieldLabel1") && Visible("FieldLabel2") && Visible("Image1") && Visible("Image2"));
    EXPECT_FALSE(Visible("FieldDescription") || Visible("FieldValueDescription") || Visible("ScrollBar"));
}

// The offered options are sorted by their texts: the rows of the host's
// effect are options 2, 1 and 0.
const BindingCase kBindings[] = {
    {"HostEffect", QVRF_AffectOfQVRHost, "1", "Select Effect of the host:", ": {c0}{f0}Pump and Print Allowed",
     "Pump and Print Allowed"},
    {"HostEffectFirstOption", QVRF_AffectOfQVRHost, "0",
     "Select Effect of the host:", ": {c0}{f0}Pump and Print Disabled", "Pump and Print Disabled"},
    {"Profile", QVRF_Profile, "2", "Select Profile index:", ": {c0}{f0}Aviation", "Aviation"},
    // A value with no option: the line without a value, the first row.
    {"NoOption", QVRF_AffectOfQVRHost, "300", "Select Effect of the host:", ":{c0}{f0}", "Host Required"},
};
INSTANTIATE_TEST_SUITE_P(LongList, LongListBinding, ::testing::ValuesIn(kBindings),
                         [](const ::testing::TestParamInfo<BindingCase>& i) { return std::string(i.param.name); });

TEST_F(ListEditing, TheAnalogServicePickersOfferTheActivatedAnalogServices)
{
    Activate(kWaterSensorService);
    Activate(kTankInventoryService);
    struct Case {
        const char* stored;
        int32_t preselected;
    };
    // Offered, not offered (not activated), and beyond the service names.
    for (const Case& c : {Case{"11", 2}, Case{"12", 0}, Case{"17", 0}}) {
        Copy(QVRF_AnalogPortService, c.stored);
        Open(GUIF_PsuedoAnalogServiceType);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Not Used", "Water Sensor", "Tank Inventory"})) << c.stored;
        EXPECT_EQ(Highlighted(), c.preselected) << c.stored;
        ListKeys("F5");
        ASSERT_TRUE(Closed());
    }
}

TEST_F(ListEditing, AnEmptyListClosesTheEditor)
{
    QVRFields::QVRField* field = global->GetQVRField(QVRF_AffectOfQVRHost);
    const int32_t offered = field->ActiveListSize;
    field->ActiveListSize = 0;
    global->OpenEditDialog(global->GetRootScreen(), QVRF_AffectOfQVRHost, -1, XString());
    EXPECT_TRUE(Closed());
    field->ActiveListSize = offered;
}

TEST_F(ListEditing, ARowThatNamesNoOptionWritesNothing)
{
    // The offered text of the middle row is in no option list.
    global->GetQVRField(QVRF_AffectOfQVRHost)->ActiveListItems.Set(1, u"Retired option");
    Open(QVRF_AffectOfQVRHost);
    ListKeys("Up Ok");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "0");
    EXPECT_TRUE(Changes("AffectOfQVRHost").empty());
}

// ---- The long-list editor: the two stages of Ok ----

TEST_F(ListEditing, OkWritesTheHighlightedRowOnceAsTheListClosesAndClosesLater)
{
    ASSERT_EQ(Record(QVRF_AffectOfQVRHost), "0");
    Open(QVRF_AffectOfQVRHost);
    ASSERT_TRUE(harness->RunKeyScript("Up Ok pass:2"));
    // The list slides shut at once, the editor goes 250 ms after the key.
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(TopScreenGroup(), Editor());
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "1");
    EXPECT_TRUE(Closed());
    // One write: the first stage saw the preselected row and wrote nothing.
    EXPECT_EQ(Changes("AffectOfQVRHost"), (std::vector<std::string>{"0 -> 1"}));
}

TEST_F(ListEditing, TheHighlightWrapsAroundAtBothEnds)
{
    struct Case {
        const char* keys;
        const char* written;
    };
    // From the middle row (option 1): two steps either way pass an end.
    for (const Case& c : {Case{"Up Up Ok", "0"}, Case{"Down Down Ok", "2"}}) {
        ASSERT_EQ(SetRecord(QVRF_AffectOfQVRHost, "1"), 0);
        Copy(QVRF_AffectOfQVRHost, "1");
        Open(QVRF_AffectOfQVRHost);
        ListKeys(c.keys);
        EXPECT_TRUE(Closed()) << c.keys;
        EXPECT_EQ(Record(QVRF_AffectOfQVRHost), c.written) << c.keys;
    }
}

TEST_F(ListEditing, OkOnThePreselectedRowWritesItAgain)
{
    // The register holds 2, the editor was opened on the GUI's copy 0.
    ASSERT_EQ(SetRecord(QVRF_AffectOfQVRHost, "2"), 0);
    Copy(QVRF_AffectOfQVRHost, "0");
    Open(QVRF_AffectOfQVRHost);
    ListKeys("Ok");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "0");
}

struct ClosedListCase {
    const char* keys;
    const char* written;  // the register held 2, the GUI's copy 0
};

class AfterTheListClosed : public ListEditing, public ::testing::WithParamInterface<ClosedListCase> { };

TEST_P(AfterTheListClosed, OkWritesOnlyAChangedPosition)
{
    const ClosedListCase& c = GetParam();
    ASSERT_EQ(SetRecord(QVRF_AffectOfQVRHost, "2"), 0);
    Copy(QVRF_AffectOfQVRHost, "0");
    Open(QVRF_AffectOfQVRHost);
    ListKeys(c.keys);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), c.written);
}

// The editor opens on the last row (option 0); the middle row is option 1.
const ClosedListCase kClosedLists[] = {
    // F2-F4 close the list and confirm the highlighted row: Ok then writes
    // it when it is not the preselected one.
    {"Up F2 Ok", "1"},
    {"Up F3 Ok", "1"},
    {"Down Down F4 Ok", "1"},
    {"F2 Ok", "2"},
    // Cancel writes nothing, whatever was highlighted.
    {"Up F5", "2"},
    {"Up F2 F5", "2"},
};
INSTANTIATE_TEST_SUITE_P(LongList, AfterTheListClosed, ::testing::ValuesIn(kClosedLists));

TEST_F(ListEditing, AListClosedWithF2ShowsItsRowAndOpensAgainOnAnArrow)
{
    Open(QVRF_AffectOfQVRHost);
    // The head keeps the confirmed entry while the highlight moves.
    ListKeys("Up");
    EXPECT_EQ(Head(), "Pump and Print Disabled");
    ListKeys("F2");
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(Head(), "Pump and Print Allowed");
    EXPECT_FALSE(Visible("FieldDescription"));
    ListKeys("Down");
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "0");
}

TEST_F(ListEditing, ChoosingNoServiceEmptiesThePortNameBeforeTheService)
{
    Activate(kWaterSensorService);
    ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, "1"), 0);
    struct Case {
        int32_t picker;
        uint16_t service;
        uint16_t name;
        const char* serviceName;
        const char* nameName;
    };
    for (const Case& c : {Case{GUIF_PsuedoAnalogServiceType, QVRF_AnalogPortService, QVRF_AnalogPortName,
                               "AnalogPortService", "AnalogPortName"},
                          Case{GUIF_PsuedoSDXAnalogServiceType, QVRF_SDXAnalogPortService, QVRF_SDXAnalogPortName,
                               "SDXAnalogPortService", "SDXAnalogPortName"}}) {
        ASSERT_EQ(SetRecord(c.service, "8"), 0);
        ASSERT_EQ(SetRecord(c.name, "Water"), 0);
        Copy(c.service, "8");
        Open(c.picker);
        ASSERT_EQ(Highlighted(), 1) << c.picker;
        ListKeys("Up Ok");
        EXPECT_TRUE(Closed()) << c.picker;
        EXPECT_EQ(Record(c.service), "0") << c.picker;
        EXPECT_EQ(Record(c.name), "") << c.picker;
        // The editor emptied the name itself, before the service.
        EXPECT_EQ(Changes(c.nameName).back(), "Water -> ") << c.picker;
        EXPECT_TRUE(ChangedBefore(c.nameName, c.serviceName)) << c.picker;
    }
}

TEST_F(ListEditing, AServiceChosenGoesToThePortAlsoAfterF2)
{
    Activate(kWaterSensorService);
    Activate(kTankInventoryService);
    for (const char* keys : {"Down Down Ok", "Down Down F2 Ok"}) {
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "0"), 0);
        Copy(QVRF_AnalogPortService, "0");
        Open(GUIF_PsuedoAnalogServiceType);
        ListKeys(keys);
        EXPECT_TRUE(Closed()) << keys;
        EXPECT_EQ(Record(QVRF_AnalogPortService), "11") << keys;
        EXPECT_EQ(Shown(GUIF_PsuedoAnalogServiceType), "11") << keys;
    }
}

TEST_F(ListEditing, ARefusedWriteKeepsTheEditorWithItsError)
{
    // The seal closed: the profile (class 3) may not be changed.
    SecurityLevel(1);
    const std::string refused = Utf8(QVRStringsErrorSetting);
    struct Case {
        const char* keys;
        bool hintsShown;  // a refused first stage hides them, the close does not
    };
    for (const Case& c : {Case{"Down Ok", true}, Case{"Down F2 Ok", false}}) {
        Open(QVRF_Profile);
        ListKeys(c.keys);
        EXPECT_EQ(Shows("ErrorMessage").text.rfind(refused, 0), 0u) << c.keys << ": " << Shows("ErrorMessage").text;
        EXPECT_EQ(Visible("FieldLabel1"), c.hintsShown) << c.keys;
        EXPECT_TRUE(StillOpen()) << c.keys;
        EXPECT_EQ(Record(QVRF_Profile), "0") << c.keys;
        // Cancel still closes it.
        ListKeys("F5");
        EXPECT_TRUE(Closed()) << c.keys;
    }
}

// ---- The long-list editor: the information page ----

TEST_F(ListEditing, F1ShowsTheInformationPageAndOkOrF1ReturnsToTheList)
{
    for (const char* back : {"Ok", "F1"}) {
        Open(QVRF_AffectOfQVRHost);
        ListKeys("Up F1");
        EXPECT_EQ(List(), nullptr) << back;
        EXPECT_TRUE(Visible("FieldDescription") && Visible("FieldValueDescription")) << back;
        EXPECT_FALSE(Visible("FieldLabel1") || Visible("Image2")) << back;
        EXPECT_FALSE(ArrowDown()) << back;
        EXPECT_EQ(Shows("Button1").text, Utf8(QVRStringsCloseInfoButton)) << back;
        ListKeys(back);
        ASSERT_NE(List(), nullptr) << back;
        // The row that F1 left highlighted is confirmed; nothing is written.
        EXPECT_EQ(Highlighted(), 1) << back;
        EXPECT_FALSE(Visible("FieldDescription")) << back;
        EXPECT_TRUE(ArrowDown() && Visible("FieldLabel1")) << back;
        EXPECT_EQ(Shows("Button1").text, Utf8(QVRStringsInfoButton)) << back;
        EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "0") << back;
        ListKeys("F5");
        EXPECT_TRUE(Closed()) << back;
    }
}

TEST_F(ListEditing, F5OnTheInformationPageClosesWithoutWriting)
{
    Open(QVRF_AffectOfQVRHost);
    ListKeys("Up F1 F5");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "0");
}

TEST_F(ListEditing, AShortDescriptionKeepsTheScrollBarHidden)
{
    Open(QVRF_AffectOfQVRHost);
    ListKeys("F1");
    EXPECT_FALSE(Visible("ScrollBar"));
    ListKeys("Down wait:200");
    EXPECT_EQ(Editor()->FieldDescription.OnGetScrollOffset().Y, 0);
}

TEST_F(ListEditing, ALongDescriptionScrollsUnderItsBar)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "Line " + std::to_string(i) + " of the description.\n";
    global->GetQVRField(QVRF_AffectOfQVRHost)->OnSetFieldDescription(EwNewStringUtf8(text));
    Open(QVRF_AffectOfQVRHost);
    ListKeys("F1");
    EXPECT_TRUE(Visible("ScrollBar"));
    ListKeys("Down wait:200 Down wait:200");
    EXPECT_EQ(Editor()->FieldDescription.OnGetScrollOffset().Y, -80);
    ListKeys("Up wait:200");
    EXPECT_EQ(Editor()->FieldDescription.OnGetScrollOffset().Y, -40);
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "0");
}

// ---- The long-list editor: the watches ----

struct SecurityCase {
    const char* name;
    int8_t opened;
    int8_t now;
    bool closes;
};

class LongListSecurity : public ListEditing, public ::testing::WithParamInterface<SecurityCase> { };

TEST_P(LongListSecurity, WithTheListClosedALevelChangeIntoOrOutOfThreeCloses)
{
    const SecurityCase& c = GetParam();
    SecurityLevel(c.opened);
    Open(QVRF_Profile);
    ListKeys("F1");
    SecurityLevel(c.now);
    EXPECT_EQ(Closed(), c.closes);
}

const SecurityCase kSecurity[] = {
    {"ThreeToFourKeeps", 3, 4, false},
    {"ThreeToTwoCloses", 3, 2, true},
    {"TwoToFourKeeps", 2, 4, false},
    {"TwoToThreeCloses", 2, 3, true},
};
INSTANTIATE_TEST_SUITE_P(LongList, LongListSecurity, ::testing::ValuesIn(kSecurity),
                         [](const ::testing::TestParamInfo<SecurityCase>& i) { return std::string(i.param.name); });

TEST_F(ListEditing, WithTheListOpenALevelChangeHasNoEffect)
{
    SecurityLevel(3);
    Open(QVRF_Profile);
    SecurityLevel(2);
    EXPECT_TRUE(StillOpen());
    ASSERT_NE(List(), nullptr);
    // Nor once the list has closed and the editor has the focus again.
    ListKeys("F1");
    EXPECT_TRUE(StillOpen());
}

TEST_F(ListEditing, ADeliveryStartClosesTheEditorWithTheOtherModalScreens)
{
    // With the list closed at once; with the list open once it closes.
    Open(QVRF_AffectOfQVRHost);
    ListKeys("F1");
    DeliveryOpen(true);
    EXPECT_TRUE(Closed());
    DeliveryOpen(false);

    Open(QVRF_AffectOfQVRHost);
    DeliveryOpen(true);
    EXPECT_TRUE(StillOpen());
    ListKeys("F1");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_AffectOfQVRHost), "0");
}

// ---- The product-list editor ----

class ProductList : public ListEditing {
protected:
    void SetUp() override
    {
        ListEditing::SetUp();
        if (HasFatalFailure())
            return;
        // The I/O board takes the K-factors.
        AttachBoard();
        if (HasFatalFailure())
            return;
        // Petrol is liquefied gas; the others keep the type without a name.
        ASSERT_NO_FATAL_FAILURE(ThreeProducts());
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, "5"), 0);
        Copy(QVRF_ProductNumber, "5");
    }
    // A tank's product, the tank selected through the field layer.
    static std::string TankProduct(int tank)
    {
        EXPECT_EQ(SetRecord(QVRF_TankIndex, std::to_string(tank)), 0);
        return Record(QVRF_TankProduct);
    }
};

TEST_F(ProductList, ARowPerCalibratedProductAndTheProductInUsePreselected)
{
    Open(GUIF_ProductNumType);
    // Each row: the product's number text (counted from 1), name and type.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"3 | Diesel | ", "6 | Petrol | LPG", "10 | Kerosene | "}));
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(Shows("ListDescription").text, Utf8(QVRStringsLongProdHeading));
    EXPECT_EQ(Shows("FieldLabel").text, "Select Product number:");
    ListKeys("F5");
    ASSERT_TRUE(Closed());

    // A product in use that is not calibrated: the first row.
    Copy(QVRF_ProductNumber, "7");
    Open(GUIF_ProductNumType);
    EXPECT_EQ(Highlighted(), 0);
}

TEST_F(ProductList, OkMakesTheChosenProductCurrentAndThePickerKeepsIt)
{
    Watch({QVRF_ProductNumber});
    Open(GUIF_ProductNumType);
    ListKeys("Down Ok");
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_ProductNumber), "9");
    EXPECT_EQ(Shown(GUIF_PsuedoProdNum), "9");
    EXPECT_NE(std::find(notified.begin(), notified.end(), uint32_t(QVRF_ProductNumber)), notified.end());
}

TEST_F(ProductList, OkWritesThePreselectedProductToo)
{
    // The register's current product is 2; the GUI still shows 5.
    ASSERT_EQ(SetRecord(QVRF_ProductNumber, "2"), 0);
    Open(GUIF_ProductNumType);
    ListKeys("Ok");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_ProductNumber), "5");
}

TEST_F(ProductList, TheTankProductGoesToTheTankBeingEdited)
{
    ASSERT_EQ(SetRecord(QVRF_TankIndex, "0"), 0);
    device->CurrentTankIndex = u"3";
    Copy(QVRF_TankProduct, "2");
    Open(QVRF_TankProduct);
    EXPECT_EQ(Highlighted(), 0);
    ListKeys("Down Down Ok");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(TankProduct(3), "9");
    EXPECT_EQ(TankProduct(0), "0");
}

TEST_F(ProductList, CancelWritesNothing)
{
    for (const char* keys : {"Down F5", "Down F1 F5"}) {
        Open(GUIF_ProductNumType);
        ListKeys(keys);
        EXPECT_TRUE(Closed()) << keys;
        EXPECT_EQ(Record(QVRF_ProductNumber), "5") << keys;
    }
}

TEST_F(ProductList, AListClosedWithF2ToF4OpensAgainAtOnce)
{
    Open(GUIF_ProductNumType);
    for (const char* key : {"Down F2", "F3", "F4"}) {
        ListKeys(key);
        ASSERT_NE(List(), nullptr) << key;
    }
    // The row confirmed by the close is where the list opens again.
    EXPECT_EQ(Highlighted(), 2);
    EXPECT_EQ(Record(QVRF_ProductNumber), "5");
}

TEST_F(ProductList, F1ShowsTheInformationPageAndF1ReturnsToTheList)
{
    Open(GUIF_ProductNumType);
    ListKeys("F1");
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(Visible("FieldDescription"));
    EXPECT_FALSE(ArrowDown());
    ListKeys("Ok");
    EXPECT_NE(List(), nullptr);
    EXPECT_TRUE(ArrowDown() && Visible("FieldLabel1"));
    EXPECT_EQ(Record(QVRF_ProductNumber), "5");
}

TEST_F(ProductList, ARefusedProductKeepsTheEditorAndItsList)
{
    // A tank the register does not have: the tank writer refuses to select it.
    device->CurrentTankIndex = u"12";
    Copy(QVRF_TankProduct, "2");
    Open(QVRF_TankProduct);
    ListKeys("Down Ok");
    EXPECT_EQ(Shows("ErrorMessage").text.rfind(Utf8(QVRStringsErrorSetting), 0), 0u) << Shows("ErrorMessage").text;
    EXPECT_FALSE(Visible("ListDescription") || Visible("LabelRectangle") || Visible("FieldLabel1"));
    EXPECT_TRUE(StillOpen());
    // The list stays open for another choice.
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(TankProduct(0), "0");
    ListKeys("F5");
    EXPECT_TRUE(Closed());
}

TEST_F(ProductList, ARefusedCurrentProductLeavesThePickerAsItWas)
{
    Open(GUIF_ProductNumType);
    // The register's record of the current product damaged: it refuses.
    MarkDamaged(IOBoardDataRW.Header, true);
    ListKeys("Down Ok");
    MarkDamaged(IOBoardDataRW.Header, false);
    EXPECT_TRUE(StillOpen());
    EXPECT_EQ(Record(QVRF_ProductNumber), "5");
    EXPECT_NE(Shown(GUIF_PsuedoProdNum), "9");
}

TEST_F(ProductList, WithoutCalibratedProductsTheEditorSaysSoAndWritesNothing)
{
    for (int product : {2, 5, 9}) {
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, std::to_string(product)), 0);
        ASSERT_EQ(SetRecord(QVRF_kFactor, "0"), 0);
    }
    ASSERT_EQ(SetRecord(QVRF_ProductNumber, "5"), 0);
    for (const char* key : {"Ok", "F5"}) {
        Open(GUIF_ProductNumType);
        EXPECT_EQ(List(), nullptr) << key;
        EXPECT_EQ(Shows("ErrorMessage").text, Utf8(QVRStringsNoProductsError)) << key;
        EXPECT_FALSE(Visible("FieldLabel1") || Visible("Image1") || Visible("ListDescription")) << key;
        EXPECT_FALSE(ArrowDown()) << key;
        // Arrows change nothing: there is no list to open.
        ListKeys("Down");
        EXPECT_EQ(List(), nullptr) << key;
        ListKeys(key);
        EXPECT_TRUE(Closed()) << key;
        EXPECT_EQ(Record(QVRF_ProductNumber), "5") << key;
    }
}

TEST_F(ProductList, ALevelChangeIntoOrOutOfThreeClosesTheEditor)
{
    // With the list closed, the level alone.
    SecurityLevel(3);
    Open(GUIF_ProductNumType);
    ListKeys("F1");
    SecurityLevel(2);
    EXPECT_TRUE(Closed());

    // With the list open, a level change alone leaves it open; the next
    // notice of the delivery status applies the rule. Leaving level 3 ends
    // the calibration mode, a change of the delivery status itself, so the
    // level goes from the factory key's 4 into 3 with the register's state
    // unchanged.
    SecurityLevel(3);
    FactoryKeyMatched = true;
    Poll();
    ASSERT_EQ(device->SystemSecurity, 4);
    Open(GUIF_ProductNumType);
    FactoryKeyMatched = false;
    Poll();
    ASSERT_EQ(device->SystemSecurity, 3);
    ASSERT_TRUE(StillOpen());
    ASSERT_NE(List(), nullptr);
    EwNotifyRefObservers(EwNewRef(device, &Application::DeviceClass::OnGetDeliveryStatus,
                                  &Application::DeviceClass::OnSetDeliveryStatus));
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Record(QVRF_ProductNumber), "5");
}

TEST_F(ProductList, ADeliveryStartClosesTheEditor)
{
    Open(GUIF_ProductNumType);
    ListKeys("F1");
    DeliveryOpen(true);
    EXPECT_TRUE(Closed());
}

}  // namespace
}  // namespace guitest
