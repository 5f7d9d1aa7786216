// The page engine on the rig over the real field layer: every registered
// definition against the field catalogue, rows drawn by the part of their
// field's class, the label suffix, the selection's wrap and skip, paging, Ok,
// the soft keys and the six status observers with their icons, the
// observers let go while the page is covered, and the hooks of a page that
// fills rows itself, holds fields read-only while it lives and acts on how it
// was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/screens/demo_page.h"
#include "tests/gui/screens/ready_rig.h"
#include "tests/gui/screens/status_icons_apart.h"

namespace guitest {
namespace {

using namespace Frame::Pages;

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

// A page whose rows cross their parts: an LR row of a field that is not
// legally relevant, an NLR row of one that is, and the same field marked as
// one of the GUI's own rows. Never registered: the catalogue check would
// refuse it, rightly.
const Definition& CrossedDefinition()
{
    static const Definition d = [] {
        Definition def;
        def.heading = &DemoPages::DemoHeading;
        def.rows = {LRRow(QVRF_UnitID), NLRRow(QVRF_MeterID), GuiOwnRow(QVRF_MeterID), LRRow(QVRF_MeterID)};
        return def;
    }();
    return d;
}

class CrossedPage : public Page {
public:
    CrossedPage()
        : Page(CrossedDefinition())
    { }
};

// Rows the seal leaves editable: the selection's wrap at the ends.
const Definition& EditableDefinition()
{
    static const Definition d = [] {
        Definition def;
        def.heading = &DemoPages::DemoHeading;
        def.rows = {NLRRow(QVRF_NoFlowTimer), NLRRow(QVRF_PresetType, ValueFrom::OptionText),
                    NLRRow(QVRF_ClearShift, ValueFrom::OptionText)};
        return def;
    }();
    return d;
}

class EditablePage : public Page {
public:
    EditablePage()
        : Page(EditableDefinition())
    { }
};

// A page with the engine's hooks: a row it fills itself and a label by the
// row's index, a field held read-only while it lives, and a record of the
// keys it was left by and of the presses that landed on an editable row.
struct HookRecord {
    std::vector<std::string> events;
    int landed = 0;
};
HookRecord hooks;

const XStringConstant OwnPrefix{{u"Own "}};

void fill_own(Page&, Widgets::LRListItem& row, const Row& def)
{
    row.OnSetFieldNum(def.field);
    row.OnSetLabel(EwGetVariantOfString(OwnPrefix) + EwNewStringInt(def.index));
}

XString indexed_label(int32_t index) { return u"Input " + EwNewStringInt(index); }

const Definition& HookedDefinition()
{
    static const Definition d = [] {
        Definition def;
        def.heading = &DemoPages::DemoHeading;
        Row indexed = NLRRow(QVRF_PresetType, ValueFrom::OptionText);
        indexed.label = LabelFrom::Indexed;
        indexed.labelOf = indexed_label;
        indexed.index = 4;
        def.rows = {OwnRow(QVRF_ClearShift, 7, fill_own, DrawnBy::NLR), indexed, NLRRow(QVRF_NoFlowTimer)};
        def.closeLabel = &QVRStringsCloseButton;
        def.readOnlyWhileOpen = {QVRF_NoFlowTimer};
        def.right = [](Page&) -> XPtr<Core::Group> { return EwNewObject<DemoPages::DemoTwoPage>(); };
        def.onLeave = [](Page&, Leave how) {
            hooks.events.push_back(how == Leave::Home ? "home" : how == Leave::Close ? "close" : "paged");
        };
        def.beforeSoftKey = [](Page&, int32_t code) { hooks.events.push_back("key " + std::to_string(code)); };
        def.onLanded = [](Page&) { ++hooks.landed; };
        return def;
    }();
    return d;
}

class HookedPage : public Page {
public:
    HookedPage()
        : Page(HookedDefinition())
    { }
};

class PageRig : public ReadyRig {
protected:
    void SetUp() override
    {
        ReadyRig::SetUp();
        DemoPages::RegisterAll();
        DemoPages::f4Runs = 0;
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }
    template <class P>
    P& Open()
    {
        XPtr<P> page = EwNewObject<P>();
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), page.get()));
        harness->RunPasses(4);
        EXPECT_EQ(Top(), page.get()) << TopName();
        return *page;
    }
    static Widgets::LRListItem& RowView(Page& page, int32_t item)
    {
        auto* row = EwCastObject<Widgets::LRListItem>(page.LR.VerticalList.GetViewForItem(item));
        EXPECT_NE(row, nullptr) << item;
        static Widgets::LRListItem none;
        return row ? *row : none;
    }
    std::string EditLabel(int32_t field) { return Utf8(global->GetQVRField(field)->EditLabel); }
    int32_t Selected(Page& page) { return page.LR.VerticalList.OnGetSelectedItem(); }
    void Notify(const XRef& ref)
    {
        EwNotifyRefObservers(ref);
        harness->RunPasses(2);
    }
};

// ---- Definitions against the catalogue ----

TEST_F(PageRig, EveryDefinitionDrawsLegallyRelevantFieldsInItsLRPartOnly)
{
    Boot();
    ASSERT_FALSE(Definitions().empty());
    auto lr_class = [](int32_t security) { return security == 3 || security == 4 || security == 9; };
    for (const Definition* def : Definitions()) {
        for (size_t i = 0; i < def->rows.size(); ++i) {
            const Row& row = def->rows[i];
            SCOPED_TRACE(Utf8(def->heading ? EwGetVariantOfString(*def->heading) : XString()) + " row "
                         + std::to_string(i));
            if (row.field < 0) {
                EXPECT_NE(row.kind, RowKind::Field) << "a field row names its field";
                continue;
            }
            QVRFields::QVRField* field = global->GetQVRField(row.field);
            ASSERT_NE(field, nullptr) << row.field << " is in the catalogue";
            if (row.part == DrawnBy::LR) {
                EXPECT_TRUE(lr_class(field->FieldSecurity)) << row.field << " class " << int(field->FieldSecurity);
            } else if (row.part == DrawnBy::NLR && !row.guiOwn) {
                EXPECT_FALSE(lr_class(field->FieldSecurity)) << row.field << " class " << int(field->FieldSecurity);
            }
        }
    }
}

// ---- Rows ----

TEST_F(PageRig, EachRowIsDrawnByThePartOfItsFieldsClassWithTheLabelSuffix)
{
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    ASSERT_EQ(page.LR.VerticalList.OnGetNoOfItems(), DemoPages::kDemoRows);
    struct Case {
        int32_t item, field;
    };
    for (const Case& c : {Case{DemoPages::kMeterRow, QVRF_MeterID}, Case{DemoPages::kUnitRow, QVRF_UnitID},
                          Case{DemoPages::kVolumeRow, QVRF_VolumeUOM}, Case{DemoPages::kTimerRow, QVRF_NoFlowTimer},
                          Case{DemoPages::kSaleRow, QVRF_SaleNumber}, Case{DemoPages::kDateRow, QVRF_DateFormat}}) {
        Widgets::LRListItem& row = RowView(page, c.item);
        EXPECT_EQ(row.FieldNum, c.field) << c.item;
        EXPECT_EQ(Utf8(row.Label), EditLabel(c.field) + ":") << c.item;
    }
    // A list row shows its option text (the field's value is an index).
    QVRFields::QVRField* volume = global->GetQVRField(QVRF_VolumeUOM);
    EXPECT_EQ(Utf8(RowView(page, DemoPages::kVolumeRow).Value),
              Utf8(volume->ListItems[global->StringToInt32(volume->FieldValue)]));
    // A label holding '?' gets no suffix; a header is a label row.
    EXPECT_EQ(Utf8(RowView(page, DemoPages::kQuestionRow).Label), Text(DemoPages::DemoQuestionText));
    EXPECT_TRUE(RowView(page, DemoPages::kHeaderRow).IsLabelItem);
    EXPECT_EQ(RowView(page, DemoPages::kHeaderRow).FieldNum, -1);
    // Rows past the definition are blank; shading alternates.
    for (int32_t item = DemoPages::kSaleRow + 1; item < DemoPages::kDemoRows; ++item) {
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
        EXPECT_TRUE(RowView(page, item).Label.empty()) << item;
    }
    EXPECT_TRUE(RowView(page, 0).LightGreyRectangle.OnGetVisible());
    EXPECT_TRUE(RowView(page, 1).DarkGreyRectangle.OnGetVisible());
    EXPECT_EQ(RowView(page, 1).OnGetBounds().W(), 780);
    EXPECT_EQ(RowView(page, 1).OnGetBounds().H(), 24);
}

// A language change while a page is on top: its keys and its rows' labels
// take the new language's texts (the labels as the fields give them once
// they are read again).
TEST_F(PageRig, ALanguageChangeRewordsThePageOnTop)
{
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    const std::string englishLabel = Utf8(RowView(page, DemoPages::kMeterRow).Label);
    // The register's language field: 3 French, 0 English.
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"3"), 0);
    ASSERT_TRUE(RunUntil([&] { return Utf8(RowView(page, DemoPages::kMeterRow).Label) != englishLabel; }, 20));
    const std::string label = Utf8(RowView(page, DemoPages::kMeterRow).Label);
    const std::string close = Utf8(page.LR.Buttons[2].OnGetString());
    const std::string french = EditLabel(QVRF_MeterID) + ":";
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"0"), 0);
    ASSERT_TRUE(RunUntil([&] { return Utf8(RowView(page, DemoPages::kMeterRow).Label) == englishLabel; }, 20));
    EXPECT_EQ(label, french);
    EXPECT_EQ(close, "Réglages");
}

TEST_F(PageRig, ARowInThePartNotOfItsFieldsClassStaysUndrawnUnlessMarkedAsTheGuisOwn)
{
    BootReady();
    Page& page = Open<CrossedPage>();
    EXPECT_EQ(RowView(page, 0).FieldNum, -1) << "the LR part never draws a field of another class";
    EXPECT_TRUE(RowView(page, 0).Label.empty());
    EXPECT_EQ(RowView(page, 1).FieldNum, -1) << "the NLR part never draws a legally relevant field";
    EXPECT_EQ(RowView(page, 2).FieldNum, QVRF_MeterID) << "marked: the NLR part draws it";
    EXPECT_EQ(RowView(page, 3).FieldNum, QVRF_MeterID);
}

// ---- Selection ----

TEST_F(PageRig, UpOnTheFirstRowSelectsTheLastAndDownOnTheLastTheFirst)
{
    BootReady();
    Page& page = Open<EditablePage>();
    for (int32_t item = 0; item < 3; ++item)
        ASSERT_TRUE(global->IsListItemEditable(item, &page.LR.VerticalList)) << item;
    ASSERT_EQ(Selected(page), 0);
    Press("Up");
    EXPECT_EQ(Selected(page), 2);
    Press("Down");
    EXPECT_EQ(Selected(page), 0);
    Press("Down");
    EXPECT_EQ(Selected(page), 1);
}

TEST_F(PageRig, WithNoEditableRowOneDownWalksTheOffersAndOnSixteenRowsEndsWhereItBegan)
{
    BootReady();
    struct Case {
        bool long_;
        int32_t from, to;
    };
    for (const Case& c : {Case{false, 0, 0}, Case{false, 5, 5}, Case{true, 0, 16}, Case{true, 10, 6}}) {
        SCOPED_TRACE(std::to_string(c.long_) + " from " + std::to_string(c.from));
        Page& page =
            c.long_ ? static_cast<Page&>(Open<DemoPages::LongReadOnlyPage>()) : Open<DemoPages::ReadOnlyPage>();
        for (int32_t item = 0; item < page.RowCount(); ++item)
            ASSERT_FALSE(global->IsListItemEditable(item, &page.LR.VerticalList)) << item;
        page.LR.VerticalList.OnSetSelectedItem(c.from);
        Press("Down");
        EXPECT_EQ(Selected(page), c.to);
        global->CloseModalScreen(&page);
        harness->RunPasses(2);
    }
}

TEST_F(PageRig, DownPassesOverRowsThatCannotBeEditedToTheNextThatCan)
{
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    std::vector<int32_t> editable;
    for (int32_t item = 0; item < page.RowCount(); ++item)
        if (global->IsListItemEditable(item, &page.LR.VerticalList))
            editable.push_back(item);
    ASSERT_GE(editable.size(), 2u);
    page.LR.VerticalList.OnSetSelectedItem(editable[0]);
    Press("Down");
    EXPECT_EQ(Selected(page), editable[1]);
    // From the last editable row Down wraps to the first.
    page.LR.VerticalList.OnSetSelectedItem(editable.back());
    Press("Down");
    EXPECT_EQ(Selected(page), editable.front());
}

// ---- Ok and paging ----

TEST_F(PageRig, OkOpensTheEditorOfAnEditableRowAndNothingOnAReadOnlyOne)
{
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    int32_t editable = -1, readOnly = -1;
    for (int32_t item = 0; item <= DemoPages::kSaleRow; ++item) {
        const int32_t field = RowView(page, item).FieldNum;
        if (field < 0)
            continue;
        int32_t& found = global->IsFieldEditable(field) ? editable : readOnly;
        if (found < 0)
            found = item;
    }
    ASSERT_GE(editable, 0);
    ASSERT_GE(readOnly, 0);
    page.LR.VerticalList.OnSetSelectedItem(readOnly);
    Press("Ok");
    EXPECT_EQ(Top(), &page) << TopName();
    page.LR.VerticalList.OnSetSelectedItem(editable);
    Press("Ok");
    EXPECT_EQ(EditorField(), RowView(page, editable).FieldNum) << TopName();
}

TEST_F(PageRig, LeftAndRightReplaceThePageByItsNeighboursInARing)
{
    BootReady();
    const std::vector<std::string> below = Stack();
    (void)Open<DemoPages::DemoPage>();
    std::vector<std::string> one = below, two = below;
    one.push_back("DemoPage");
    two.push_back("DemoTwoPage");
    ASSERT_EQ(Stack(), one);
    Press("Right");
    EXPECT_EQ(Stack(), two);
    Press("Right");
    EXPECT_EQ(Stack(), one);
    Press("Left");
    EXPECT_EQ(Stack(), two);
    // F3 closes the page: the screen below is back.
    Press("F3");
    EXPECT_EQ(Stack(), below);
}

// ---- Soft keys and status ----

TEST_F(PageRig, ErrorHelpShowsOnlyWithErrorsAndOpensTheErrorList)
{
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    const std::string label = Text(QVRStringsErrorHelp);
    EXPECT_EQ(Utf8(page.LR.Buttons[1].OnGetString()), label);
    struct Case {
        int32_t errors;
        bool fieldError, shown;
    };
    // The handler is run at once: the rig's poller sets its own field-error
    // flag on its next pass (a field of the cleared records fails to read).
    for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{0, true, true}, Case{0, false, false}}) {
        device->OnSetNumActiveErrors(c.errors);
        device->FieldErrorStatus = c.fieldError;
        page.OnDeliveryStatusUpdate(nullptr);
        EXPECT_EQ(page.LR.Buttons[1].OnGetVisible(), c.shown) << c.errors << c.fieldError;
        EXPECT_EQ(page.LR.Lines[1].OnGetVisible(), c.shown);
    }
    // The key as the screen hands it on, before the poller's next pass.
    (void)page.LR.onKeyPress(27);
    EXPECT_EQ(page.LR.Buttons[1].OnGetBounds().Point1.X, 160) << "no pressed look";
    page.LR.onKeyRelease(27);
    harness->RunPasses(2);
    EXPECT_EQ(Top(), &page) << "a hidden key does nothing";
    device->OnSetNumActiveErrors(1);
    TellDeliveryStatusText();
    ASSERT_TRUE(page.LR.Buttons[1].OnGetVisible()) << "told by the device";
    Press("F2");
    EXPECT_EQ(TopName(), "AllErrorsScreen");
}

TEST_F(PageRig, TheOpenSealShowsTheOpenLockAndHidesHomeAndItsPageKey)
{
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::Lock());
    EXPECT_TRUE(page.LR.Buttons[0].OnGetVisible());
    EXPECT_FALSE(page.LR.Buttons[3].OnGetVisible()) << "the demo's F4 shows in calibration mode only";
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::UnLock());
    EXPECT_FALSE(page.LR.Buttons[0].OnGetVisible());
    EXPECT_FALSE(page.LR.Lines[0].OnGetVisible());
    EXPECT_TRUE(page.LR.Buttons[3].OnGetVisible());
    Press("F1");
    EXPECT_EQ(Top(), &page) << "Home does nothing while hidden";
    Press("F4");
    EXPECT_EQ(DemoPages::f4Runs, 1);
    // Closing the seal brings Home back without reopening the page.
    SetDeliveryStatus(0);
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::Lock());
    EXPECT_TRUE(page.LR.Buttons[0].OnGetVisible());
    Press("F4");
    EXPECT_EQ(DemoPages::f4Runs, 1) << "a hidden page key does nothing";
    Press("F1");
    EXPECT_EQ(TopName(), "DetailedPumpAndPrint");
}

TEST_F(PageRig, WithoutAPrinterTheLockAndTankIconsMoveIntoItsPlace)
{
    services = {"11"};
    ReadyRig::PrepareRecords();
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    ASSERT_TRUE(page.LR.Icons.TankGauge.OnGetVisible()) << "the tank inventory service is activated";
    struct Case {
        bool printer;
        XRect lock, tank;
    };
    for (const Case& c :
         {Case{true, {85, 1, 133, 49}, {123, 0, 171, 48}}, Case{false, {40, 0, 89, 50}, {85, 1, 133, 49}},
          Case{true, {85, 1, 133, 49}, {123, 0, 171, 48}}}) {
        // The handler at once: the rig's poller keeps its own printer state.
        device->PrinterConnected = c.printer;
        ASSERT_EQ(Write(QVRF_DisplayPrinterIcon, "0"), 0);
        page.OnPrinterStatusUpdate(nullptr);
        EXPECT_EQ(page.LR.Icons.Printer.OnGetVisible(), c.printer);
        EXPECT_EQ(page.LR.Icons.Security.OnGetBounds(), c.lock) << c.printer;
        EXPECT_EQ(page.LR.Icons.TankGauge.OnGetBounds(), c.tank) << c.printer;
    }
}

TEST_F(PageRig, TheNetworkIconsSitAtTheirPlacesAndCloseUpToTheRight)
{
    BootReady();
    ASSERT_EQ(SetRecord(QVRF_PortNumber, "8"), 0);
    ASSERT_EQ(SetRecord(QVRF_Service, "2"), 0);
    ASSERT_TRUE(global->IsEthernetSetup());
    Page& page = Open<DemoPages::DemoPage>();
    Application::ScreenParts::StatusIcons& icons = page.LR.Icons;
    struct Case {
        const char* mode;
        const char* wifi;
        const char* bluetooth;
        int32_t bits;
        int32_t ethernetX, wifiX, bluetoothX;  // -1: hidden
    };
    for (const Case& c : {Case{"0", "0", "0", 0, 753, 716, 679}, Case{"0", "1", "0", 0, 753, -1, 716},
                          Case{"1", "1", "0", 0, -1, 753, 716}, Case{"0", "1", "1", 0, 753, -1, -1},
                          Case{"0", "0", "0", 0x1000000, -1, -1, -1}}) {
        SCOPED_TRACE(std::string(c.mode) + c.wifi + c.bluetooth + std::to_string(c.bits));
        ASSERT_EQ(Write(QVRF_NetworkOperationMode, c.mode), 0);
        ASSERT_EQ(Write(QVRF_WiFiInUse, c.wifi), 0);
        ASSERT_EQ(Write(QVRF_BluetoothInUse, c.bluetooth), 0);
        device->OnSetWirelessStatusBits(c.bits);
        Notify(Frame::WirelessStatusBitsRef());
        auto expect = [](Views::Image& icon, int32_t x, const char* name) {
            EXPECT_EQ(icon.OnGetVisible(), x >= 0) << name;
            if (x >= 0) {
                EXPECT_EQ(icon.OnGetBounds(), (XRect{x, 0, x + 50, 50})) << name;
            }
        };
        expect(icons.Ethernet, c.ethernetX, "Ethernet");
        expect(icons.Wifi, c.wifiX, "WiFi");
        expect(icons.Bluetooth, c.bluetoothX, "Bluetooth");
    }
}

TEST_F(PageRig, TheStatusIconsStandApartInEachOfTheirPlaces)
{
    // Every icon shown: the printer (or not), the padlock closed and open,
    // the tank gauge, Ethernet, WiFi and Bluetooth.
    BootWithEveryStatusIcon();
    ASSERT_FALSE(HasFatalFailure());
    Page& page = Open<DemoPages::DemoPage>();
    ShowEveryStatusIcon();
    ASSERT_FALSE(HasFatalFailure());
    for (uint32_t seal : {0u, uint32_t(REG_CALIBRATION_MODE)}) {
        SetDeliveryStatus(seal);
        for (bool printer : {true, false}) {
            SCOPED_TRACE(std::string(seal ? "seal open" : "sealed") + (printer ? ", a printer" : ", no printer"));
            device->PrinterConnected = printer;
            page.OnPrinterStatusUpdate(nullptr);
            ASSERT_EQ(page.LR.Icons.Security.OnGetBitmap(), seal ? &QVRResources::UnLock() : &QVRResources::Lock());
            ASSERT_TRUE(page.LR.Icons.TankGauge.OnGetVisible());
            ExpectStatusIconsDrawnApart(*harness, page.LR.Icons, printer ? 6 : 5);
        }
    }
}

// ---- Focus ----

TEST_F(PageRig, ACoveredPageLetsGoOfItsObserversAndCatchesUpOnTheFocus)
{
    BootReady();
    Page& page = Open<DemoPages::DemoPage>();
    const XRef text = Frame::DeliveryStatusTextRef();
    const int32_t focused = EwCountRefObservers(text);
    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    EXPECT_EQ(EwCountRefObservers(text), focused - 1);
    EXPECT_EQ(EwCountRefObservers(Frame::WirelessStatusBitsRef()), 0);
    ASSERT_FALSE(page.LR.Icons.Bluetooth.OnGetVisible());
    ASSERT_EQ(Write(QVRF_BluetoothInUse, "0"), 0);
    Notify(Frame::WirelessStatusBitsRef());
    EXPECT_FALSE(page.LR.Icons.Bluetooth.OnGetVisible()) << "covered: not told";
    global->CloseModalScreen(cover.get());
    harness->RunPasses(3);
    EXPECT_EQ(EwCountRefObservers(text), focused) << "one attachment again";
    EXPECT_TRUE(page.LR.Icons.Bluetooth.OnGetVisible()) << "the posted run at the focus";
}

// The page's own rows, its read-only hold from the focus to the page's end
// (by a key or by a delivery, which runs no leaving step), the leaving steps
// after the key's own work and the landings of the presses.
TEST_F(PageRig, AHookedPageFillsItsOwnRowsHoldsItsFieldWhileItLivesAndActsOnHowItWasLeft)
{
    BootReady();
    hooks = {};
    ASSERT_TRUE(global->IsFieldEditable(QVRF_NoFlowTimer));
    Page& page = Open<HookedPage>();
    EXPECT_EQ(Utf8(RowView(page, 0).Label), "Own 7:");
    EXPECT_EQ(RowView(page, 0).FieldNum, QVRF_ClearShift);
    EXPECT_EQ(Utf8(RowView(page, 1).Label), "Input 4:");
    EXPECT_FALSE(global->IsFieldEditable(QVRF_NoFlowTimer)) << "held while the page lives";
    EXPECT_FALSE(global->IsFieldLegallyRelevant(QVRF_NoFlowTimer)) << "its class untouched";
    page.LR.VerticalList.OnSetSelectedItem(2);
    Press("Ok");
    EXPECT_EQ(Top(), &page) << "no editor for a held field: " << TopName();
    Press("Down");
    EXPECT_EQ(Selected(page), 0) << "past the held row to the next editable one";
    EXPECT_EQ(hooks.landed, 1);
    Press("Right");
    ASSERT_TRUE(RunUntil([&] { return TopName() == "DemoTwoPage"; })) << TopName();
    EXPECT_TRUE(RunUntil([&] { return global->IsFieldEditable(QVRF_NoFlowTimer); })) << "given back with the page";
    EXPECT_EQ(hooks.events, std::vector<std::string>{"paged"});
    Press("F3");

    hooks = {};
    (void)Open<HookedPage>();
    Press("F3");
    EXPECT_EQ(hooks.events, (std::vector<std::string>{"key 28", "close"}));
    EXPECT_TRUE(RunUntil([&] { return global->IsFieldEditable(QVRF_NoFlowTimer); }));

    // Two pages hold the field; a delivery ends both, and both holds.
    hooks = {};
    (void)Open<HookedPage>();
    (void)Open<HookedPage>();
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    ASSERT_TRUE(RunUntil([&] { return TopName() != "HookedPage"; })) << TopName();
    EXPECT_TRUE(RunUntil([&] { return !global->IsHeldReadOnly(QVRF_NoFlowTimer); })) << "a delivery ended both";
    EXPECT_TRUE(hooks.events.empty()) << "no leaving step on a delivery";
}

TEST_F(PageRig, ADeliveryOpeningReturnsHome)
{
    BootReady();
    (void)Open<DemoPages::DemoPage>();
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    auto open = [&] {
        const std::vector<std::string> s = Stack();
        return std::find(s.begin(), s.end(), "DemoPage") != s.end();
    };
    EXPECT_TRUE(RunUntil([&] { return !open(); })) << TopName();
}

}  // namespace
}  // namespace guitest
