// The four calibration pages on the rig over the real field layer: the
// screen table and definitions, the rows of each page by the part of their
// field's class (page 3's transmitter type shown), the seal closed and open
// (lock, Home, Run, the class-3 rows' edit rights), the ring of pages, Run
// refused at once (one dialog, no observer left behind) and the start's
// result after an accepted request, the run's hand-over and its way back to
// a new page 1 with the prover quantity selected, and page 4's cell cursor,
// Ok on the cells and the rows, its unit heading and the seal closing on
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/calibration_screens.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;

// A run's end is played in these tests by going from kRunning to kSealOpen: the delivery bit drops
// while the calibration bit stays, so the seal is still open when the run is over.
constexpr uint32_t kSealOpen = REG_CALIBRATION_MODE;
constexpr uint32_t kRunning = REG_DELIVERY_ACTIVE | REG_CALIBRATION_MODE;
const XColor kStartColour = XColor::Rgb(0xFFFF00);
const XColor kKeyColour = XColor::Rgb(0x323232);
// Screen numbers in page order: page n is entry n - 1. Open and TopPageNo both rely on this order,
// and the numbers are not consecutive, so a page cannot be computed from the first one.
const int16_t kNumbers[] = {38, 40, 41, 42};

// Fixture for the page tests. Test bodies name a page by its place in the ring, 1 to 4, and the
// helpers translate that to screen numbers, key indexes and stack entries.
class CalibPagesRig : public PageRig {
protected:
    void TearDown() override
    {
        // The prover sequence flag is set by Ok on page 4's prover quantity and may still be on
        // when a test ends. It and the board's register state are cleared while the rig still
        // stands, before the base teardown.
        device->EditLinearizationProverQty = false;
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }
    // Boots with the seal open or closed; the open seal's main menu stays
    // over the ready screen, as the setup tree is opened from it.
    void BootSeal(bool open)
    {
        // Set before the records are prepared and the rig boots, so that both already find the
        // wanted seal state.
        calibrationMode = open;
        ReadyRig::PrepareRecords();
        BootReady();
        harness->RunPasses(3);
    }
    // Page n (1-4) opened through the screen table over what is on top.
    Page& Open(int n) { return OpenPage(kNumbers[n - 1]); }
    // The cast is unchecked, so page 4 must be on top when this is called; CalibrationScreen3 adds
    // the cell cursor ListItem that the plain Page does not offer.
    Screens::CalibrationScreen3& Table() { return static_cast<Screens::CalibrationScreen3&>(TopPage()); }
    // The page number (1-4) of the page on top, 0 for none.
    int TopPageNo()
    {
        // An editor, a dialog or a menu on top fails this cast and gives 0, so a test can tell "no
        // page" from a wrong page.
        auto* page = EwCastObject<Page>(Top());
        if (!page)
            return 0;
        const auto at = std::find(std::begin(kNumbers), std::end(kNumbers), page->Def().number);
        // Turns the array position back into the page number: screen 41 is found at index 2 and
        // gives 3. A page that is not one of the four gives 0.
        return at == std::end(kNumbers) ? 0 : int(at - std::begin(kNumbers)) + 1;
    }
    static bool HomeShown(Page& page) { return KeyShown(page, 0); }
    // Run counts as shown when both the key's caption and its bar are there, so a half-hidden key
    // reads as not shown. Key index 4 is F5, as index 0 is F1.
    static bool RunShown(Page& page) { return KeyShown(page, 4) && BarShown(page, 4); }
    // The count covers whoever observes the start result, not just the page under test, so the
    // tests compare it before and after instead of expecting a fixed number.
    int32_t StartObservers() { return EwCountRefObservers(Frame::BlackWhiteDelivStatusRef()); }
    int32_t ErrorDialogs()
    {
        const std::vector<std::string> s = Stack();
        // Counts through the whole stack, so a second dialog hidden beneath the first is found
        // too.
        return int32_t(std::count(s.begin(), s.end(), "ErrorScreen"));
    }
};

// ---- The screen table and the definitions ----

TEST_F(CalibPagesRig, TheFourPagesAreInTheScreenTableWithTheirDefinitionsRegistered)
{
    Boot();
    const char* classes[] = {"CalibrationScreen0", "CalibrationScreen1", "CalibrationScreen2", "CalibrationScreen3"};
    for (int n = 0; n < 4; ++n) {
        // Built straight from the table and held by this pointer alone; the page is not opened on
        // the screen stack.
        XPtr<Core::Group> page = Application::ScreenTable::New(kNumbers[n]);
        ASSERT_NE(page, nullptr) << kNumbers[n];
        EXPECT_EQ(ClassName(page.get()), classes[n]);
        EXPECT_EQ(Application::ScreenTable::NumberOf(page.get()), kNumbers[n]);
        const Definition* def = &Screens::CalibrationDefinition(n);
        // Compares addresses: the registered definition must be the very object that
        // CalibrationDefinition returns, not an equal copy.
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end()) << n;
        EXPECT_EQ(def->rows.size(), 16u) << n;
        EXPECT_EQ(def->number, kNumbers[n]);
    }
}

// ---- Rows ----

TEST_F(CalibPagesRig, PageOneShowsTheMetersSettingsAndTheDeliverysQuantities)
{
    BootSeal(false);
    Page& page = Open(1);
    EXPECT_EQ(Heading(page), Text(QVRStringsCalibration1of4Heading));
    // The unit is read from the running field layer, so the K-factor label expected below follows
    // whatever volume unit the records hold.
    const std::string unit = OptionNow(QVRF_VolumeUOM);
    ASSERT_FALSE(unit.empty());
    struct Case {
        int32_t item, field;
        std::string label;
        int32_t unitField;
    };
    // A field of -1 with an empty label is a blank spacer row. A unitField of -1 means the unit is
    // not checked for that row, not that the row must have none.
    const std::vector<Case> cases = {
        {0, QVRF_BoardName, Text(QVRStringsIOBoardName) + ":", -1},
        {1, QVRF_ProductNumber, EditLabel(QVRF_ProductNumber) + Text(QVRStringsProductRowLabelSuffix) + ":", -1},
        {2, QVRF_ProductType, EditLabel(QVRF_ProductType) + ":", -1},
        {3, -1, "", -1},
        {4, QVRF_kFactor, "Pulses per " + unit + ":", -1},
        {5, QVRF_GrossCalibQty, EditLabel(QVRF_GrossCalibQty) + ":", QVRF_VolumeUOM},
        {6, QVRF_LinearizationMode, EditLabel(QVRF_LinearizationMode) + ":", -1},
        {7, -1, "", -1},
        {8, QVRF_CompensationType, EditLabel(QVRF_CompensationType) + ":", -1},
        {9, QVRF_CompensationParam, EditLabel(QVRF_CompensationParam) + ":", -1},
        {10, -1, "", -1},
        {11, QVRF_BaseTemperature, EditLabel(QVRF_BaseTemperature) + ":", -1},
        {12, QVRF_Temperature, EditLabel(QVRF_Temperature) + ":", QVRF_TemperatureUOM},
        {13, -1, "", -1},
        {14, QVRF_NetQty, EditLabel(QVRF_NetQty) + ":", QVRF_VolumeUOM},
        {15, QVRF_GrossQty, EditLabel(QVRF_GrossQty) + ":", QVRF_VolumeUOM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowView(page, c.item).FieldNum, c.field) << c.item;
        EXPECT_EQ(Label(page, c.item), c.label) << c.item;
        if (c.unitField >= 0) {
            EXPECT_EQ(RowView(page, c.item).UnitOfMeasureField, c.unitField) << c.item;
        }
    }
    EXPECT_EQ(Shown(page, 2), OptionNow(QVRF_ProductType));
    EXPECT_EQ(Shown(page, 6), OptionNow(QVRF_LinearizationMode));
    // Row 1 gains the product type at the posted run of the lock observer.
    EXPECT_EQ(Shown(page, 1),
              OptionNow(QVRF_ProductNumber) + Text(QVRStringsProductTypeJoin) + OptionNow(QVRF_ProductType));
}

// Page 3 is reached from page 2 by the Right key, so this also covers the turn. The turn closes
// page 2, which is why everything about `two` is checked before it.
TEST_F(CalibPagesRig, PagesTwoAndThreeShowTheirRowsAndPageThreeItsTransmitterType)
{
    BootSeal(false);
    Page& two = Open(2);
    const std::vector<std::pair<int32_t, int32_t>> rows2 = {
        {0, QVRF_BoardName},
        {1, QVRF_ProductNumber},
        {2, QVRF_ProductCode},
        {3, QVRF_ProductName},
        {4, -1},
        {5, QVRF_S1Close},
        {6, QVRF_PulseOutputFrequency},
        {7, QVRF_PulseOutputEdge},
        {8, -1},
        {9, QVRF_Aux1Out},
        {10, QVRF_Aux1FlowRateToggle},
        {11, QVRF_Aux2Out},
        {12, QVRF_Aux2FlowRateToggle},
        {13, -1},
        {14, QVRF_NetTotalizer},
        {15, QVRF_GrossTotalizer},
    };
    for (const auto& [item, field] : rows2)
        EXPECT_EQ(RowView(two, item).FieldNum, field) << item;
    EXPECT_EQ(RowView(two, 14).UnitOfMeasureField, QVRF_VolumeUOM);
    EXPECT_EQ(Shown(two, 1),
              OptionNow(QVRF_ProductNumber) + Text(QVRStringsProductTypeJoin) + OptionNow(QVRF_ProductType));
    Press("Right");
    ASSERT_EQ(TopPageNo(), 3);
    Page& three = TopPage();
    // Rows 0, 1, 7, 8 and 14 are left out of this list and so are not checked here.
    const std::vector<std::pair<int32_t, int32_t>> rows3 = {
        {2, -1},
        {3, QVRF_SecondaryUOM},
        {4, QVRF_SecondaryUnitMultiplier},
        {5, QVRF_AuxQty},
        {6, -1},
        {9, -1},
        {10, QVRF_TransmitterType},
        {11, -1},
        {12, QVRF_NetForReferenceOnly},
        {13, -1},
        {15, -1},
    };
    for (const auto& [item, field] : rows3)
        EXPECT_EQ(RowView(three, item).FieldNum, field) << item;
    EXPECT_EQ(RowView(three, 5).UnitOfMeasureField, QVRF_SecondaryUOM);
    EXPECT_FALSE(Shown(three, 10).empty()) << "the transmitter type is shown whatever its class";
    EXPECT_EQ(Shown(three, 10), OptionNow(QVRF_TransmitterType));
    EXPECT_EQ(Shown(three, 12), OptionNow(QVRF_NetForReferenceOnly));
}

// Row 1 normally joins the product number with the product type. Here the type's read is made to
// fail before the page opens, and the row must then show the product number by itself, without the
// joining text.
TEST_F(CalibPagesRig, ATypeThatCannotBeReadLeavesTheProductNameAlone)
{
    BootSeal(false);
    MarkDamaged(CalibrationDataWM.Header, true);
    uint16_t rc = 0;
    (void)Read(QVRF_ProductType, &rc);
    // Confirms that damaging this record header really reaches the product type; the rest of the
    // test depends on it.
    ASSERT_NE(rc, 0) << "the read fails";
    Page& page = Open(2);
    harness->RunPasses(3);
    // Captured while the record is still damaged. The header is mended before the comparison, so
    // the expected text comes from a readable record.
    const std::string shown = Shown(page, 1);
    MarkDamaged(CalibrationDataWM.Header, false);
    EXPECT_EQ(shown, OptionNow(QVRF_ProductNumber));
}

// ---- The seal ----

TEST_F(CalibPagesRig, SealClosedShowsTheLockAndHomeWithoutRunAndNoClassThreeRowOpens)
{
    BootSeal(false);
    Page& page = Open(1);
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::Lock());
    EXPECT_TRUE(HomeShown(page));
    EXPECT_FALSE(RunShown(page));
    EXPECT_EQ(page.LR.KeyBackgrounds[4].OnGetColor(), kKeyColour);
    // The locked rows of page 1. A closed seal must refuse them although they hold real fields,
    // unlike the blank rows 3, 7, 10 and 13.
    for (int32_t item : {2, 4, 5, 6, 8, 9, 11})
        EXPECT_FALSE(global->IsListItemEditable(item, &page.LR.VerticalList)) << item;
    // Ok on the K-factor opens nothing; F5 does nothing either.
    page.LR.VerticalList.OnSetSelectedItem(4);
    // Stacks are compared by their screen names, so an editor or a dialog opened by either key
    // would show up as an extra entry.
    const std::vector<std::string> before = Stack();
    Press("Ok");
    Press("F5");
    EXPECT_EQ(Stack(), before);
    // Down from the board's name passes over every locked row and the
    // blank ones.
    page.LR.VerticalList.OnSetSelectedItem(1);
    Press("Down");
    EXPECT_EQ(Selected(page), 1) << "no row below is editable: the selection comes round";
}

// The counterpart of the closed-seal test: the same row positions become editable, Home gives way
// to Run, and the change back is made while the page stays open.
TEST_F(CalibPagesRig, SealOpenHidesHomeShowsRunAndOkOpensTheRowsEditorWithItsUnit)
{
    BootSeal(true);
    Page& page = Open(1);
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::UnLock());
    EXPECT_FALSE(HomeShown(page));
    EXPECT_TRUE(RunShown(page));
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), Text(QVRStringsRunCalibrationButton));
    EXPECT_EQ(page.LR.KeyBackgrounds[4].OnGetColor(), kStartColour);
    EXPECT_EQ(page.LR.Buttons[4].OnGetColor(), XColor::Rgb(0x000000));
    page.LR.VerticalList.OnSetSelectedItem(4);
    // The step from row 4 lands on row 5 because an open seal makes that row editable; with the
    // seal closed the cursor passes over it.
    Press("Down");
    EXPECT_EQ(Selected(page), 5);
    Press("Ok");
    EXPECT_EQ(EditorField(), QVRF_GrossCalibQty);
    EXPECT_EQ(EditorUnit(), QVRF_VolumeUOM);
    // The editor is closed without an entry, which puts the page back on top so that the F1 press
    // below reaches the page.
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    // F1 is hidden: nothing.
    const std::vector<std::string> before = Stack();
    Press("F1");
    EXPECT_EQ(Stack(), before);
    // The seal closes while the page is shown: Home back, Run gone.
    SetDeliveryStatus(0);
    // The page opened at the start is checked again without being reopened, so the lock state must
    // reach a page already on display.
    EXPECT_TRUE(HomeShown(page));
    EXPECT_FALSE(RunShown(page));
    EXPECT_EQ(page.LR.KeyBackgrounds[4].OnGetColor(), kKeyColour);
}

// ---- Paging ----

TEST_F(CalibPagesRig, PagesTurnInARingAndF3ReturnsToTheScreenBelow)
{
    BootSeal(false);
    // Taken before the first page opens; F3 has to bring back exactly this stack after six turns.
    const std::vector<std::string> below = Stack();
    Open(1);
    std::vector<int> seen;
    // Four turns cover the whole ring including the wrap from 4 to 1. The stack stays one entry
    // above the start, which shows that pages replace one another instead of piling up.
    for (int k = 0; k < 4; ++k) {
        Press("Right");
        seen.push_back(TopPageNo());
        EXPECT_EQ(Stack().size(), below.size() + 1) << "each turn closes the page it leaves";
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1}));
    Press("Left");
    EXPECT_EQ(TopPageNo(), 4);
    Press("Left");
    EXPECT_EQ(TopPageNo(), 3);
    Press("F3");
    EXPECT_EQ(Stack(), below);
}

// ---- The run ----

// Without a board the register refuses the start itself: its one dialog,
// and no start-result observer stays behind to report a later start.
TEST_F(CalibPagesRig, ARefusedRunShowsOneDialogAndALaterStartsResultShowsNone)
{
    BootSeal(true);
    Open(2);
    // Counted with the page already open, so observers that the page itself holds are part of the
    // baseline.
    const int32_t observers = StartObservers();
    Press("F5");
    EXPECT_EQ(ErrorDialogs(), 1);
    EXPECT_EQ(StartObservers(), observers) << "no observer after a refused start";
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    ASSERT_EQ(TopPageNo(), 2);
    // A host's start refused in its second stage.
    device->OnSetBlackWhiteDelivStatus(71);
    harness->RunPasses(3);
    // An observer left behind by the refused F5 would report this code 71 as a dialog over page 2.
    EXPECT_EQ(ErrorDialogs(), 0);
    EXPECT_EQ(TopPageNo(), 2);
}

// An accepted start's result: a refusal shows one dialog with the page's
// title and its code, once; an accepted one shows nothing.
TEST_F(CalibPagesRig, TheStartResultObserverReportsOnceWithThePagesTitle)
{
    BootSeal(true);
    struct Case {
        int page;
        uint16_t rc;
        const XStringConstant* title;
    };
    // Page 1 uses the ordinary delivery title, pages 2 and 4 the calibration one. The last case is
    // an accepted start: rc 0 has no title, and the null pointer is not read because the title is
    // looked up only when rc is not 0.
    for (const Case& c : {Case{1, 35, &QVRStringsDeliveryStartError}, Case{2, 36, &QVRStringsCalibDeliveryStartError},
                          Case{4, 37, &QVRStringsCalibDeliveryStartError}, Case{1, 0, nullptr}}) {
        auto& page = static_cast<Screens::CalibrationPage&>(Open(c.page));
        // As Run does after an accepted request.
        EwAttachRefObserver(EwNewSlot(&page, &Screens::CalibrationPage::OnStartDeliveryError),
                            Frame::BlackWhiteDelivStatusRef());
        page.SetAwaitingStartResult(true);
        // Taken after the attachment, so a drop of one proves that the observer removed itself
        // when the result came, for an accepted start as well as for a refused one.
        const int32_t observers = StartObservers();
        device->OnSetBlackWhiteDelivStatus(c.rc);
        harness->RunPasses(3);
        EXPECT_EQ(StartObservers(), observers - 1) << c.page;
        EXPECT_EQ(ErrorDialogs(), c.rc != 0 ? 1 : 0) << c.page;
        if (c.rc != 0) {
            // The dialog is recognised by its title text in the dumped screen tree, so the right
            // code under the wrong title would fail.
            const std::string tree = harness->DumpTree();
            EXPECT_NE(tree.find(Text(*c.title)), std::string::npos) << c.page;
            global->CloseModalScreen(Top());
            harness->RunPasses(2);
        }
        // A second result, changed and not 0 in every case (35 becomes 135, 0 becomes 100), would
        // raise a dialog if the observer were still attached.
        device->OnSetBlackWhiteDelivStatus(uint16_t(c.rc + 100));
        harness->RunPasses(3);
        EXPECT_EQ(ErrorDialogs(), 0) << "once per attachment";
        // Closes the page so that the next case opens its own over the same stack.
        global->CloseModalScreen(&page);
        harness->RunPasses(2);
    }
}

// A run started on page 2: the calibration delivery screen over it, and
// after the run a new page 1 with the prover quantity selected, page 2 gone.
TEST_F(CalibPagesRig, ARunFromPageTwoEndsOnANewPageOneWithTheProverQuantitySelected)
{
    BootSeal(true);
    const std::vector<std::string> below = Stack();
    Open(2);
    // The status word alone starts the run here: no key is pressed and no board is attached, so
    // the hand-over must follow from the reported state.
    SetDeliveryStatus(kRunning);
    ASSERT_TRUE(RunUntil([&] { return TopName() == "CalibrationDelivery"; })) << TopName();
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsCalibDelivActiveStatus));
    SetDeliveryStatus(kSealOpen);
    ASSERT_TRUE(RunUntil([&] { return TopPageNo() == 1; })) << TopName();
    harness->RunPasses(5);
    // The expected stack is the one from before page 2 plus a single page 1. Were page 2 merely
    // covered, it would remain as an extra entry.
    std::vector<std::string> expected = below;
    expected.push_back("CalibrationScreen0");
    EXPECT_EQ(Stack(), expected) << "page 2 went from beneath";
    EXPECT_EQ(Selected(TopPage()), Screens::Calibration::kProverRow);
    // The calibration delivery screen sets this flag at the run's end. It must be spent by now, or
    // a later return to a page would be taken for the end of another run.
    EXPECT_FALSE(device->CalibDelivJustEnded);
    Press("F3");
    EXPECT_EQ(Stack(), below);
}

// Page 1 moves its selection to the prover quantity after a run. This is the opposite case: focus
// lost and regained with no run between, twice, must leave row 6 selected.
TEST_F(CalibPagesRig, PageOneRegainingTheFocusWithoutARunKeepsItsSelection)
{
    BootSeal(true);
    Page& page = Open(1);
    page.LR.VerticalList.OnSetSelectedItem(6);
    Press("F2");
    // Whether or not F2 puts another screen on top, page 1 is brought back before the next step.
    if (TopPageNo() != 1) {
        global->CloseModalScreen(Top());
        harness->RunPasses(3);
    }
    // A second page 1 over the first takes the focus, and closing it gives the focus back; `page`
    // still names the first one.
    Open(1);
    global->CloseModalScreen(Top());
    harness->RunPasses(4);
    EXPECT_EQ(Selected(page), 6);
}

// Page 4 has a prover quantity of its own, so a run started there returns to page 4 and not to a
// new page 1.
TEST_F(CalibPagesRig, ARunFromPageFourComesBackToItsProverQuantity)
{
    BootSeal(true);
    Open(4);
    SetDeliveryStatus(kRunning);
    ASSERT_TRUE(RunUntil([&] { return TopName() == "CalibrationDelivery"; })) << TopName();
    SetDeliveryStatus(kSealOpen);
    ASSERT_TRUE(RunUntil([&] { return TopPageNo() == 4; })) << TopName();
    harness->RunPasses(3);
    EXPECT_EQ(Selected(TopPage()), Screens::Calibration::kLinearProverRow);
    // Page 4 keeps a cell cursor beside the list's selection, and both must have moved; a stale
    // cursor would send the next key to another row.
    EXPECT_EQ(Table().ListItem, Screens::Calibration::kLinearProverRow);
    EXPECT_FALSE(device->CalibDelivJustEnded);
}

// ---- The linearisation page ----

struct CellCase {
    const char* name;
    bool sealOpen;
    // Cells 0-15 are the list's rows. Cells 16-23 are the right halves of rows 8-15, so points 1-8
    // lie in cells 8-15 and points 9-16 in cells 16-23.
    int32_t from;  // the cursor's cell
    const char* key;
    int32_t cell, row;
    bool right;  // the row's right half marked
};

// googletest finds this by argument lookup and prints the case's name in a failure message,
// instead of the bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the same fixture, so these cases boot and open pages with the helpers the
// plain tests use.
class CellMoves : public CalibPagesRig, public ::testing::WithParamInterface<CellCase> { };

TEST_P(CellMoves, UpAndDownRunOverTheCells)
{
    const CellCase& c = GetParam();
    BootSeal(c.sealOpen);
    Open(4);
    Screens::CalibrationScreen3& page = Table();
    page.OnSetListItem(c.from);
    // The cursor and the list's selection are set to agree before the key, as they do in use: cell
    // 23 is the right half of row 23 - 8 = 15.
    page.LR.VerticalList.OnSetSelectedItem(c.from < 16 ? c.from : c.from - 8);
    Press(c.key);
    EXPECT_EQ(page.ListItem, c.cell);
    EXPECT_EQ(Selected(page), c.row);
    // Rows from 8 on are split, and exactly one half may be marked: cell 16 marks the right of row
    // 8 and leaves its left unmarked. Rows above have no halves to check.
    if (c.cell >= 8) {
        EXPECT_EQ(RowView(page, c.row).IsRightSplitItemSelected, c.right);
        EXPECT_EQ(RowView(page, c.row).IsLeftSplitItemSelected, !c.right);
    }
}

// The seal open: every cell, the board's name, the product and rows 3-5
// may be edited; the blank row and the headings never.
INSTANTIATE_TEST_SUITE_P(Table, CellMoves,
                         ::testing::Values(CellCase{"UpOnCellZeroToPointSixteen", true, 0, "Up", 23, 15, true},
                                           CellCase{"DownOnPointEightToPointNine", true, 15, "Down", 16, 8, true},
                                           CellCase{"UpOnPointNineToPointEight", true, 16, "Up", 15, 15, false},
                                           CellCase{"DownOnPointSixteenToCellZero", true, 23, "Down", 0, 0, false},
                                           CellCase{"DownFromRowFivePastTheHeadings", true, 5, "Down", 8, 8, false},
                                           CellCase{"UpFromPointOnePastTheHeadings", true, 8, "Up", 5, 5, false},
                                           CellCase{"UpFromRowThreePastTheBlankRow", true, 3, "Up", 1, 1, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// A closed seal leaves nothing from row 2 down to edit, so Down from row 1 may stay or come round
// to row 0 but must not stop in the table.
TEST_F(CalibPagesRig, WithTheSealClosedTheCursorSkipsTheWholeTable)
{
    BootSeal(false);
    Open(4);
    Screens::CalibrationScreen3& page = Table();
    ASSERT_FALSE(global->IsFieldEditable(QVRF_LinearizationFlowRate));
    page.OnSetListItem(1);
    Press("Down");
    for (int32_t item = 2; item < 16; ++item)
        EXPECT_FALSE(global->IsListItemEditable(item, &page.LR.VerticalList)) << item;
    EXPECT_TRUE(page.ListItem <= 1) << page.ListItem << ": nothing in the table or above it may be edited";
}

TEST_F(CalibPagesRig, TheTableShowsItsHeadingsAndTheSixteenPoints)
{
    BootSeal(true);
    Page& page = Open(4);
    EXPECT_EQ(Heading(page), Text(QVRStringsCalibration4of4Heading));
    EXPECT_EQ(RowView(page, 3).FieldNum, QVRF_LinearizationMode);
    EXPECT_EQ(RowView(page, 4).FieldNum, QVRF_LinearProverQty);
    EXPECT_EQ(RowView(page, 4).UnitOfMeasureField, QVRF_VolumeUOM);
    EXPECT_EQ(RowView(page, 5).FieldNum, QVRF_MaxDeltaLinearError);
    Widgets::LRListItem& heading = RowView(page, 6);
    EXPECT_TRUE(heading.IsLabelItem);
    EXPECT_EQ(heading.FieldNum, -1);
    EXPECT_EQ(Utf8(heading.LeftLabel), Text(QVRStringsLinearPoint));
    EXPECT_EQ(Utf8(heading.RightHeader), Text(QVRStringsFlowRate));
    EXPECT_EQ(Utf8(heading.RightValue), Text(QVRStringsPercentError));
    // In the headings' bold face, or its narrower step where the heading
    // would not fit its 130 px, and whole.
    Resources::Font* headingFont = heading.LeftLabelText.OnGetFont();
    EXPECT_TRUE(headingFont == &QVRResources::FontSemiBoldM()
                || headingFont == &QVRResources::FontSemiBoldCondensedXS());
    EXPECT_LE(headingFont->TextWidth(heading.LeftLabel), heading.LeftLabelText.OnGetBounds().W());
    // Line k of the table is list row 7 + k and holds two points, the eighth-next one on the
    // right: k = 1 is row 8 with point indexes 0 and 8.
    for (int32_t k = 1; k <= 8; ++k) {
        Widgets::LRListItem& row = RowView(page, 7 + k);
        EXPECT_TRUE(row.IsSplitItem) << k;
        EXPECT_EQ(row.FieldNum, QVRF_LinearizationFlowRate) << k;
        EXPECT_EQ(Utf8(row.LeftLabel).substr(1), std::to_string(k)) << "the point's digit second";
        // Each cell shows its point as the register reads it.
        for (int32_t point : {k - 1, k + 7}) {
            // The point is passed as a zero-based index. This fetches the rate independently of
            // the row, so the comparison would catch cells that show another point's value.
            const std::string rate =
                Utf8(global->GetLinearField(EwNewStringInt(point), QVRF_LinearizationFlowRate)->FieldValue);
            const XString& shown = point < 8 ? row.LeftHeader : row.RightHeader;
            EXPECT_EQ(Utf8(shown), rate) << point;
        }
    }
}

// Normally both halves of heading row 7 carry the unit. The test then forces a unit value beyond
// its option list, where the left half goes empty and the right keeps its text.
TEST_F(CalibPagesRig, TheUnitHeadingShowsOnTheRightOnlyWhenAUnitLiesOutsideItsList)
{
    BootSeal(true);
    Page& page = Open(4);
    const std::string both = Utf8(RowView(page, 7).RightHeader);
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(Utf8(RowView(page, 7).LeftHeader), both);
    EXPECT_EQ(both.front(), '(');
    QVRFields::QVRField* base = global->GetQVRField(QVRF_FlowRateBase);
    const int32_t size = base->ActiveListSize;
    // Sets the list size equal to the current value, which puts that value one past the last
    // entry: with a size of 2 the valid values are 0 and 1, so 2 lies outside.
    base->ActiveListSize = global->StringToInt32(base->FieldValue);
    // The row has already been drawn, so it must be invalidated before the passes below load it
    // again with the shortened list.
    page.LR.VerticalList.InvalidateItems(7, 7);
    harness->RunPasses(3);
    EXPECT_EQ(Utf8(RowView(page, 7).LeftHeader), "");
    EXPECT_EQ(Utf8(RowView(page, 7).RightHeader), both);
    base->ActiveListSize = size;
}

TEST_F(CalibPagesRig, OkOnACellSelectsThePointEvenWhenItsFlowRateMayNotBeEdited)
{
    BootSeal(false);
    Open(4);
    Screens::CalibrationScreen3& page = Table();
    const std::vector<std::string> before = Stack();
    page.OnSetListItem(19);  // point 12
    Press("Ok");
    // The register's selection is zero-based: cell 19 gives 19 - 8 = 11, which is the twelfth
    // point. It moves although no editor may open.
    EXPECT_EQ(Read(QVRF_LinearPoint), "11");
    EXPECT_EQ(device->EditLinearizationPt, 11);
    EXPECT_EQ(Stack(), before) << "no editor with the seal closed";
    // Ok on the prover quantity leaves the sequence off when it may not be
    // edited.
    page.OnSetListItem(4);
    Press("Ok");
    // Turning this on without an editor would leave the device in a prover sequence that nobody
    // can finish.
    EXPECT_FALSE(device->EditLinearizationProverQty);
    EXPECT_EQ(Stack(), before);
}

// Three kinds of row answer Ok differently on page 4: a cell first selects its point and then
// opens the flow rate, a heading does nothing, and the prover quantity starts its sequence.
TEST_F(CalibPagesRig, OkOnACellOpensThePointsFlowRateAndOnTheProverQuantityTheSequence)
{
    BootSeal(true);
    Open(4);
    Screens::CalibrationScreen3& page = Table();
    page.OnSetListItem(16);  // point 9
    Press("Ok");
    EXPECT_EQ(EditorField(), QVRF_LinearizationFlowRate);
    EXPECT_EQ(Read(QVRF_LinearPoint), "8");
    EXPECT_EQ(device->EditLinearizationPt, 8);
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    // The headings take no Ok.
    const std::vector<std::string> before = Stack();
    page.OnSetListItem(6);
    Press("Ok");
    EXPECT_EQ(Stack(), before);
    page.OnSetListItem(4);
    Press("Ok");
    EXPECT_EQ(EditorField(), QVRF_LinearProverQty);
    EXPECT_EQ(EditorUnit(), QVRF_VolumeUOM);
    // Set together with the opening of the editor. The test ends with it on, and TearDown clears
    // it.
    EXPECT_TRUE(device->EditLinearizationProverQty);
}

TEST_F(CalibPagesRig, ClosingTheSealOnPageFourHidesRunShowsHomeAndRewritesThePoint)
{
    BootSeal(true);
    Page& page = Open(4);
    ASSERT_TRUE(RunShown(page));
    ASSERT_EQ(Write(QVRF_LinearPoint, "6"), 0);
    // Watching starts after the write above, so notifications caused by that write cannot pass for
    // those of the closing seal.
    Watch({QVRF_LinearizationFlowRate});
    SetDeliveryStatus(0);
    EXPECT_FALSE(RunShown(page));
    EXPECT_TRUE(HomeShown(page));
    EXPECT_FALSE(notified.empty()) << "the point rows are told to read again";
    // The point rows' reads give the register its selection back, so the
    // point selected before (6) is the one written back as it stands.
    EXPECT_EQ(Read(QVRF_LinearPoint), "6");
}

// Walks the direct edit of one point to its end: flow rate, then error, each stored in the
// selected point, and the linearisation mode falling back from applied to setup.
TEST_F(CalibPagesRig, APointEditedDirectlyStoresItsFlowRateThenItsErrorAndSetsTheModeToSetup)
{
    BootSeal(true);
    Open(4);
    Screens::CalibrationScreen3& page = Table();
    // A table that may be applied (point 1 in use), then applied.
    ASSERT_EQ(Write(QVRF_LinearPoint, "0"), 0);
    ASSERT_EQ(Write(QVRF_LinearizationFlowRate, "100"), 0);
    ASSERT_EQ(Write(QVRF_LinearizationMode, "0"), 0);
    // The mode has to stand at 0 here, or the final check for 1 would prove nothing about the
    // edit.
    ASSERT_EQ(Read(QVRF_LinearizationMode), "0");
    page.OnSetListItem(16);  // point 9
    Press("Ok");
    ASSERT_EQ(EditorField(), QVRF_LinearizationFlowRate);
    for (const char* k : {"2", "5", "0", "Ok"})
        Press(k);
    ASSERT_EQ(EditorField(), QVRF_LinearizationError) << "the error follows the flow rate";
    for (const char* k : {"1", "Ok"})
        Press(k);
    EXPECT_EQ(TopPageNo(), 4);
    // The flow rate and error fields address whichever point is selected, so index 8, the ninth
    // point, is selected again before reading them back.
    ASSERT_EQ(Write(QVRF_LinearPoint, "8"), 0);
    EXPECT_EQ(std::stod(Read(QVRF_LinearizationFlowRate)), 250.0);
    EXPECT_EQ(std::stod(Read(QVRF_LinearizationError)), 1.0);
    EXPECT_EQ(Read(QVRF_LinearizationMode), "1");
    // The row is given some passes to catch up with the register; option 1 of the mode's list is
    // the text it must reach.
    ASSERT_TRUE(
        RunUntil([&] { return Shown(page, 3) == Utf8(global->GetQVRField(QVRF_LinearizationMode)->ListItems[1]); }, 40))
        << "row 3 shows the mode: " << Shown(page, 3);
}

// Two ways the flow rate editor can end without the error editor following: a value out of range
// keeps the flow rate editor open, and a rate below 1 stores an error of 0 by itself.
TEST_F(CalibPagesRig, ARefusedFlowRateKeepsItsEditorAndAFlowBelowOneWritesErrorZeroWithoutItsEditor)
{
    BootSeal(true);
    Open(4);
    Screens::CalibrationScreen3& page = Table();
    page.OnSetListItem(17);  // point 10
    Press("Ok");
    ASSERT_EQ(EditorField(), QVRF_LinearizationFlowRate);
    for (const char* k : {"9", "9", "9", "9", "9", "Ok"})
        Press(k);
    EXPECT_EQ(EditorField(), QVRF_LinearizationFlowRate) << "99999 is past the flow rates' range";
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(Write(QVRF_LinearPoint, "9"), 0);
    // Gives index 9, the point of cell 17, an error other than 0, so that the zero read at the end
    // must have been written by the edit.
    ASSERT_EQ(Write(QVRF_LinearizationError, "1.5"), 0);
    page.OnSetListItem(17);
    Press("Ok");
    ASSERT_EQ(EditorField(), QVRF_LinearizationFlowRate);
    for (const char* k : {"0", "Ok"})
        Press(k);
    EXPECT_EQ(TopPageNo(), 4) << "no error editor after a flow rate below 1";
    ASSERT_EQ(Write(QVRF_LinearPoint, "9"), 0);
    EXPECT_EQ(std::stod(Read(QVRF_LinearizationError)), 0.0);
}

// A failed read must not blank a cell or put a wrong figure in it. Index 3 is shown in the left
// half of row 3 + 8 = 11.
TEST_F(CalibPagesRig, APointThatCannotBeReadKeepsItsCells)
{
    BootSeal(true);
    Page& page = Open(4);
    ASSERT_EQ(Write(QVRF_LinearPoint, "3"), 0);
    ASSERT_EQ(Write(QVRF_LinearizationFlowRate, "321"), 0);
    // Makes the point rows read again, so that 321 is on display before the record is damaged.
    EwNotifyObjObservers(device, QVRF_LinearizationFlowRate);
    harness->RunPasses(3);
    const std::string shown = Utf8(RowView(page, 11).LeftHeader);
    ASSERT_EQ(std::stod(shown), 321.0);
    MarkDamaged(CalibrationDataWM.Header, true);
    uint16_t rc = 0;
    (void)global->GetLinearField(u"3", QVRF_LinearizationFlowRate);
    (void)Read(QVRF_LinearizationFlowRate, &rc);
    EXPECT_NE(rc, 0) << "the read fails";
    // The same notification as before, now with a failing read: the row tries to refresh and has
    // to keep what it showed.
    EwNotifyObjObservers(device, QVRF_LinearizationFlowRate);
    harness->RunPasses(3);
    const std::string after = Utf8(RowView(page, 11).LeftHeader);
    MarkDamaged(CalibrationDataWM.Header, false);
    EXPECT_EQ(after, shown);
}

// Row 6 words its value from an option list. A value of 300 must leave the previous text standing
// rather than blank or replace it.
TEST_F(CalibPagesRig, AnOptionValueOf300OrMoreLeavesTheRowsValue)
{
    BootSeal(false);
    Page& page = Open(1);
    const std::string before = Utf8(RowView(page, 6).Value);
    ASSERT_FALSE(before.empty());
    QVRFields::QVRField* mode = global->GetQVRField(QVRF_LinearizationMode);
    // A copy of the value, since the field is shared and is overwritten with 300 in the next step;
    // the last line puts it back.
    const XString kept = mode->FieldValue;
    EXPECT_EQ(RowValueWith(page, 6, *mode, u"300"), before);
    mode->OnSetFieldValue(kept);
}

// The prover quantity is checked by its editor against the last run's
// metered quantity: an error past 3 % is refused there and nothing is
// stored.
TEST_F(CalibPagesRig, AProverQuantityGivingAnErrorPastThreePercentIsRefusedByItsEditor)
{
    BootSeal(true);
    Open(4);
    Screens::CalibrationScreen3& page = Table();
    {
        // The record is shared data guarded by DBmutex, so the metered quantity is set under the
        // lock and released before the field calls below.
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.meterQty = 99.875;
    }
    ASSERT_EQ(Write(QVRF_LinearPoint, "2"), 0);
    // Kept from before the attempt, to show afterwards that the refusal stored no error for this
    // point.
    const std::string error = Read(QVRF_LinearizationError);
    page.OnSetListItem(4);
    Press("Ok");
    ASSERT_EQ(EditorField(), QVRF_LinearProverQty);
    // Types 90 against a metered 99.875: (90 - 99.875) / 90 is about -0.1097, hence -10.97 %, far
    // past the 3 % limit.
    for (const char* k : {"9", "0", "Ok"})
        Press(k);
    EXPECT_EQ(EditorField(), QVRF_LinearProverQty) << "-10.97 % is refused";
    EXPECT_NE(harness->DumpTree().find(Text(QVRStringsLinearProverQtyErr)), std::string::npos);
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    // The editor was closed with its sequence unfinished, so the flag is cleared by hand before
    // the fields are read back.
    device->EditLinearizationProverQty = false;
    ASSERT_EQ(Write(QVRF_LinearPoint, "2"), 0);
    EXPECT_EQ(Read(QVRF_LinearizationError), error);
    // With no prover quantity stored, the field reads as the metered quantity; 90 here would mean
    // the refused entry had been kept.
    EXPECT_EQ(std::stod(Read(QVRF_LinearProverQty)), 99.875) << "no prover quantity kept";
}

}  // namespace
}  // namespace guitest
