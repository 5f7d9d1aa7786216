// The board information page and the diagnostics ring on the rig over the
// real field layer, with the board simulator attached where the board's
// answers matter: the ring walked with the keys for several sets of sensor
// boards, digital valve and CAN service (screen numbers and headings), a
// valve logic changed behind a shown page, reads that fail keeping the last
// page set; the entries (from the main menu, over the active delivery, with
// the seal open); the rows from the simulator and the records; F4's print
// and its refusal, F4 gone with the printer, F5's about screen; the error
// key with and without an active error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "delivery/printing/printer_driver.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/diagnostics/board_info.h"
#include "gui/texts/texts.h"
#include "link/services/board_polling.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace Rows = Screens::BoardInfoRows;
namespace No = Application::ScreenNo;

constexpr int kF1 = 0, kF2 = 1, kF3 = 2, kF4 = 3, kF5 = 4;
constexpr uint16_t kAnError = 251;
constexpr uint32_t kFlowing = REG_DELIVERY_ACTIVE;

class BoardInfoRig : public PageRig {
protected:
    void TearDown() override
    {
        {
            std::lock_guard lock(DBmutex);
            PrinterConnected = false;
        }
        PRNInstalled = false;
        SetBoardWords([](auto& w) { w.registerState = 0; });
        PageRig::TearDown();
    }
    void WithBoard()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        QVP02IOInstalled = true;
    }
    // The ring's conditions as the register holds them.
    static void Conditions(bool sensorBoards, bool valve, bool can)
    {
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, sensorBoards ? "1" : "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_ValveLogicType, valve ? "2" : "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(CANService)), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, can ? "0" : "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, "0"), 0);
    }
    int16_t TopNumber() { return Application::ScreenTable::NumberOf(Top()); }
    Screens::DiagScreen0& Board() { return TopPage<Screens::DiagScreen0>(); }
    // The printer as the poller finds it: connected (with its driver
    // running, or not) or gone; the page told by the poller.
    void Printer(bool connected, bool driver)
    {
        {
            std::lock_guard lock(DBmutex);
            PrinterConnected = connected;
        }
        PRNInstalled = driver;
        ASSERT_TRUE(RunUntil([&] {
            Poll();
            return device->PrinterConnected == connected;
        }));
        harness->RunPasses(3);
    }
    std::string Heading() { return PageRig::Heading(TopPage()); }
};

// ---- The ring ----

struct RingCase {
    const char* name;
    bool s, v, c;
    std::vector<int> walk;  // the screens met by Right from 55 back to 55
};

class DiagRing : public BoardInfoRig, public ::testing::WithParamInterface<RingCase> { };

// Right walks the ring from the first page round to it again: each page met
// is the ring's next one and is headed with its number and the page count.
TEST_P(DiagRing, RightWalksTheRingWithItsHeadings)
{
    const RingCase& k = GetParam();
    Conditions(k.s, k.v, k.c);
    BootReadyOnTop();
    OpenScreen(No::DiagScreen0);
    const std::string count = "/" + std::to_string(k.walk.size() - 1);
    std::vector<int> met{TopNumber()};
    std::vector<std::string> headings{Heading()};
    for (size_t i = 1; i < k.walk.size(); ++i) {
        Press("Right");
        met.push_back(TopNumber());
        headings.push_back(Heading());
    }
    EXPECT_EQ(met, k.walk);
    for (size_t i = 0; i + 1 < headings.size(); ++i)
        EXPECT_EQ(headings[i], "Diagnostics " + std::to_string(i + 1) + count) << met[i];
    EXPECT_EQ(headings.back(), "Diagnostics 1" + count);
    EXPECT_EQ(Stack(), StackWith({"DiagScreen0"})) << "each page closed once the next was loaded";
    Press("Left");
    EXPECT_EQ(TopNumber(), k.walk[k.walk.size() - 2]) << "Left from the first page: the last";
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, DiagRing,
    ::testing::Values(RingCase{"None", false, false, false, {55, 56, 57, 58, 59, 62, 55}},
                      RingCase{"SensorBoards", true, false, false, {55, 56, 57, 58, 59, 60, 62, 55}},
                      RingCase{"Valve", false, true, false, {55, 56, 57, 58, 59, 61, 62, 55}},
                      RingCase{"CAN", false, false, true, {55, 56, 57, 58, 59, 62, 63, 64, 55}},
                      RingCase{"All", true, true, true, {55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 55}}),
    [](const auto& param) { return std::string(param.param.name); });

// The valve logic set to the digital valve behind the shown board errors
// page: its Right opens the valve test, though its heading keeps the old
// count until the next focus gain.
TEST_F(BoardInfoRig, AValveLogicChangedBehindAShownPageLeadsItsRightButNotItsHeading)
{
    Conditions(false, false, false);
    BootReadyOnTop();
    OpenScreen(No::DiagScreen4);
    ASSERT_EQ(Heading(), "Diagnostics 5/6");
    ASSERT_EQ(Write(QVRF_ValveLogicType, "2"), 0);
    harness->RunPasses(3);
    EXPECT_EQ(Heading(), "Diagnostics 5/6") << "the heading waits for the next focus";
    Press("Right");
    EXPECT_EQ(TopNumber(), No::DiagScreen6);
    EXPECT_EQ(Heading(), "Diagnostics 6/7");
    Press("Left");
    EXPECT_EQ(TopNumber(), No::DiagScreen4);
    EXPECT_EQ(Heading(), "Diagnostics 5/7");

    // Back to none: the shown heading changes at the next focus gain only.
    ASSERT_EQ(Write(QVRF_ValveLogicType, "0"), 0);
    harness->RunPasses(3);
    EXPECT_EQ(Heading(), "Diagnostics 5/7");
    Refocus();
    EXPECT_EQ(Heading(), "Diagnostics 5/6");
    EXPECT_EQ(Stack(), StackWith({"DiagScreen4"}));
}

// Reads of the sensor boards' number and of the valve logic that fail keep
// what was read last: the ring stays as it was.
TEST_F(BoardInfoRig, FailedReadsOfTheConditionsKeepTheLastPageSet)
{
    Conditions(true, true, false);
    BootReadyOnTop();
    OpenScreen(No::DiagScreen0);
    ASSERT_EQ(Heading(), "Diagnostics 1/8");
    global->CloseModalScreen(Top());
    harness->RunPasses(3);

    // Both records now say none, and cannot be read.
    Conditions(false, false, false);
    uint16_t rc = 0;
    MarkDamaged(SystemDataWM.Header, true);
    MarkDamaged(IOBoardDataWM.Header, true);
    (void)Read(QVRF_NumSDXBoards, &rc);
    EXPECT_NE(rc, 0) << "the damaged record's field reads";
    OpenScreen(No::DiagScreen0);
    EXPECT_EQ(Heading(), "Diagnostics 1/8");
    EXPECT_TRUE(device->SondrixBoardsPresent);
    for (int no : {56, 57, 58, 59, 60}) {
        Press("Right");
        EXPECT_EQ(TopNumber(), no);
    }
    Press("Right");
    EXPECT_EQ(TopNumber(), No::DiagScreen6) << "the valve kept";
    MarkDamaged(SystemDataWM.Header, false);
    MarkDamaged(IOBoardDataWM.Header, false);

    // Readable again: the set follows the records.
    Refocus();
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    OpenScreen(No::DiagScreen0);
    EXPECT_EQ(Heading(), "Diagnostics 1/6");
    EXPECT_FALSE(device->SondrixBoardsPresent);
}

// ---- Entry ----

// From the main menu: Home goes home, and a delivery started (as the host
// or the board starts one) closes the page and the menu.
TEST_F(BoardInfoRig, FromTheMainMenuHomeGoesHomeAndADeliveryPopsEverything)
{
    BootReadyOnTop();
    Press("F3");
    ASSERT_EQ(TopName(), "MenuScreen");
    OpenScreen(No::DiagScreen0);
    ASSERT_EQ(Stack(), StackWith({"MenuScreen", "DiagScreen0"}));
    EXPECT_TRUE(KeyShown(Board(), kF1));
    EXPECT_TRUE(KeyShown(Board(), kF3));
    Press("F1");
    EXPECT_EQ(Stack(), StackWith({}));

    Press("F3");
    OpenScreen(No::DiagScreen0);
    ASSERT_EQ(TopName(), "DiagScreen0");
    SetDeliveryStatus(kFlowing);
    const std::vector<std::string> stack = Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "DiagScreen0"), 0) << ::testing::PrintToString(stack);
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "MenuScreen"), 0) << ::testing::PrintToString(stack);
}

// Over the active delivery (its diagnostics key, no maintenance key): the
// page stays while the delivery runs, F3 and F4 hide and the error key too
// while no error is active; Home returns to the delivery, which went on.
TEST_F(BoardInfoRig, OverTheActiveDeliveryThePageStaysWithoutF3AndF4AndHomeReturnsToIt)
{
    fields.insert(fields.begin(), {QVRF_ActiveDeliveryAtStart, "1"});
    PrepareRecords();
    BootReady();
    ASSERT_EQ(Record(QVRF_MaintenanceKey), "");
    SetDeliveryStatus(kFlowing);
    ASSERT_TRUE(RunUntil([&] { return TopName() == "DetailedPumpAndPrintDelivery"; })) << TopName();
    harness->RunPasses(3);
    Printer(true, true);
    Press("F2");
    ASSERT_EQ(TopName(), "DiagScreen0");
    ASSERT_TRUE(device->KnownActiveDelivery);
    Screens::DiagScreen0& page = Board();
    EXPECT_TRUE(KeyShown(page, kF1));
    EXPECT_FALSE(KeyShown(page, kF2));
    EXPECT_FALSE(KeyShown(page, kF3));
    EXPECT_FALSE(BarShown(page, kF3));
    EXPECT_FALSE(KeyShown(page, kF4)) << "the printer is there, but the delivery runs";
    EXPECT_FALSE(BarShown(page, kF4));
    EXPECT_TRUE(KeyShown(page, kF5));
    Press("F3");
    Press("F4");
    EXPECT_EQ(Top(), &page) << "hidden keys do nothing";
    EXPECT_NE(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusCalibPrintSent));

    // The delivery goes on under the page, which keeps its keys hidden.
    SetDeliveryStatus(kFlowing | REG_LOW_FLOW);
    EXPECT_EQ(Top(), &page);
    EXPECT_FALSE(KeyShown(page, kF3));
    // An error shows the error key even now.
    global->AddToCurrentErrors(kAnError);
    harness->RunPasses(3);
    EXPECT_TRUE(KeyShown(page, kF2));
    global->RemoveFromCurrentErrors(kAnError);
    harness->RunPasses(3);

    Press("F1");
    EXPECT_EQ(TopName(), "DetailedPumpAndPrintDelivery");
    EXPECT_FALSE(device->KnownActiveDelivery);
    EXPECT_NE(device->DeliveryStatus & REG_DELIVERY_ACTIVE, 0);
}

// With the seal open the lock shows unlocked and Home is neither shown nor
// taken; closed again, both come back.
TEST_F(BoardInfoRig, WithTheSealOpenTheLockUnlocksAndHomeHides)
{
    BootReadyOnTop();
    OpenScreen(No::DiagScreen0);
    Screens::DiagScreen0& page = Board();
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::Lock());
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::UnLock());
    EXPECT_FALSE(KeyShown(page, kF1));
    EXPECT_FALSE(BarShown(page, kF1));
    Press("F1");
    EXPECT_EQ(Top(), &page) << "a hidden Home does nothing";
    SetDeliveryStatus(0);
    EXPECT_EQ(page.LR.Icons.Security.OnGetBitmap(), &QVRResources::Lock());
    EXPECT_TRUE(KeyShown(page, kF1));
}

// ---- The rows ----

// The rows from the simulator's board and the records: the board's name,
// its revision letter, the counts in the volume unit, the field labels, the
// supply voltage of a revision J board or later, and the density state's
// text.
TEST_F(BoardInfoRig, TheRowsShowTheBoardsIdentityCountersAndDensityState)
{
    ASSERT_EQ(SetRecord(QVRF_BoardName, "Truck 7 board"), 0);
    SetBoardWords([](auto& w) { w.densityState = 2; });
    WithBoard();
    BootReadyOnTop();
    ASSERT_TRUE(device->IsBoardRevJOrHigher);
    OpenScreen(No::DiagScreen0);
    Screens::DiagScreen0& page = Board();
    ASSERT_TRUE(RunUntil([&] { return Shown(page, Rows::kHardwareRevision) == "L"; }))
        << Shown(page, Rows::kHardwareRevision);
    EXPECT_EQ(page.RowCount(), 16);
    EXPECT_EQ(Label(page, Rows::kBoardName), Text(QVRStringsIOBoardName) + ":");
    EXPECT_EQ(Shown(page, Rows::kBoardName), "Truck 7 board");
    EXPECT_EQ(Label(page, Rows::kHardwareRevision), Text(QVRStringsIOBoardHardwareRevision) + ":");
    EXPECT_EQ(Label(page, Rows::kGrossCount), Text(QVRStringsGrossCount) + ":");
    EXPECT_EQ(Label(page, Rows::kNetCount), Text(QVRStringsNetCount) + ":");
    struct Bound {
        int32_t item, field, unit;
    };
    for (const Bound& b :
         {Bound{2, QVRF_GrossQty, QVRF_VolumeUOM}, Bound{3, QVRF_NetQty, QVRF_VolumeUOM},
          Bound{4, QVRF_Temperature, QVRF_TemperatureUOM}, Bound{5, QVRF_FlowRate, -1},
          Bound{6, QVRF_PulserReversals, -1}, Bound{7, QVRF_CalibNumber, -1}, Bound{8, QVRF_LastCalibratedDate, -1},
          Bound{9, QVRF_CalibEvent, -1}, Bound{10, QVRF_ConfigEvent, -1}, Bound{11, QVRF_SupplyVoltage, -1},
          Bound{12, QVRF_GrossCalibQty, QVRF_VolumeUOM}, Bound{13, QVRF_DensityState, -1},
          Bound{14, QVRF_RawDensity, -1}, Bound{15, QVRF_RawDensityTemperature, QVRF_TemperatureUOM}}) {
        EXPECT_EQ(RowView(page, b.item).FieldNum, b.field) << b.item;
        EXPECT_EQ(RowView(page, b.item).UnitOfMeasureField, b.unit) << b.item;
        if (b.item >= 4) {
            EXPECT_EQ(Label(page, b.item), EditLabel(b.field) + ":") << b.item;
        }
    }
    EXPECT_NE(Shown(page, Rows::kSupplyVoltage).find("12.5"), std::string::npos) << Shown(page, Rows::kSupplyVoltage);
    EXPECT_EQ(Shown(page, Rows::kDensityState), Utf8(global->DensityStateListItems[2]));

    // The rows follow their fields: the gross count as the register holds it.
    {
        std::lock_guard lock(DBmutex);
        CalibrationDataRO.grossQty = 1234;
    }
    ASSERT_TRUE(RunUntil([&] {
        Poll();
        return Shown(page, Rows::kGrossCount).find("123.4") != std::string::npos;
    })) << Shown(page, Rows::kGrossCount);
}

// The density state's text for every state; past the texts, none.
TEST_F(BoardInfoRig, TheDensityStateShowsItsTextAndNoneBeyondTheTexts)
{
    BootReadyOnTop();
    OpenScreen(No::DiagScreen0);
    Screens::DiagScreen0& page = Board();
    for (int state = 0; state <= 6; ++state) {
        SetBoardWords([state](auto& w) { w.densityState = uint8_t(state); });
        (void)RowValueWith(page, Rows::kDensityState, *global->GetQVRField(QVRF_DensityState), EwNewStringInt(state));
        const std::string expected = state < 5 ? Utf8(global->DensityStateListItems[state]) : "";
        EXPECT_EQ(Shown(page, Rows::kDensityState), expected) << state;
        if (state < 5) {
            EXPECT_EQ(Utf8(RowView(page, Rows::kDensityState).Value), expected) << "the row's value is the text";
        }
    }
}

// A board before revision J has no supply voltage: row 11 stays empty.
TEST_F(BoardInfoRig, ABoardBeforeRevisionJShowsNoSupplyVoltage)
{
    WithBoard();
    ASSERT_EQ(board->command("set 356 72"), "ok");  // 'H'
    BootReadyOnTop();
    ASSERT_FALSE(device->IsBoardRevJOrHigher);
    OpenScreen(No::DiagScreen0);
    Screens::DiagScreen0& page = Board();
    EXPECT_EQ(RowView(page, Rows::kSupplyVoltage).FieldNum, -1);
    EXPECT_EQ(Label(page, Rows::kSupplyVoltage), "");
    EXPECT_EQ(Shown(page, Rows::kSupplyVoltage), "");
    EXPECT_EQ(RowView(page, Rows::kSupplyVoltage + 1).FieldNum, QVRF_GrossCalibQty) << "the next row as ever";
}

// ---- The keys ----

// F4 asks the register for the diagnostics ticket (the calibration
// ticket's command): refused, the error dialog of the code under the
// printer's title over the page; sent, the status says so. The rig's
// printer queue is served by no printer thread, so a connected printer
// with its driver answers "pending"; the register answers 0 without a
// printer, when F4 is hidden: the key's action is run directly then.
TEST_F(BoardInfoRig, F4PrintsTheTicketOrShowsTheRefusalUnderThePrintersTitle)
{
    BootReadyOnTop();
    Printer(true, false);
    OpenScreen(No::DiagScreen0);
    Screens::DiagScreen0& page = Board();
    EXPECT_EQ(Utf8(page.LR.Buttons[kF4].OnGetString()), Text(QVRStringsPrintDiagnosticButton));
    struct Case {
        bool driver;
        uint16_t rc;
    };
    for (const Case& c : {Case{false, 100}, Case{true, 96}}) {
        SCOPED_TRACE(c.rc);
        Printer(true, c.driver);
        ASSERT_TRUE(KeyShown(page, kF4));
        device->OnSetDeliveryStatusText(u"");
        Press("F4");
        EXPECT_EQ(Stack(), StackWith({"DiagScreen0", "ErrorScreen"}));
        auto* error = EwCastObject<Application::ErrorScreen>(Top());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->rc, c.rc);
        EXPECT_EQ(Utf8(error->Title), Text(QVRStringsPrinterErrorExclamation));
        EXPECT_NE(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusCalibPrintSent));
        global->CloseModalScreen(Top());
        harness->RunPasses(3);
        ASSERT_EQ(Top(), &page);
    }

    {
        std::lock_guard lock(DBmutex);
        PrinterConnected = false;
    }
    PRNInstalled = false;
    Screens::BoardInformationDefinition().f4.action(page);
    harness->RunPasses(3);
    EXPECT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusCalibPrintSent));
}

// The printer gone while the page is shown takes F4 away for the rest of the
// page's life; a page opened anew with a printer offers it again.
TEST_F(BoardInfoRig, F4GoesWithThePrinterUntilThePageIsOpenedAnew)
{
    BootReadyOnTop();
    Printer(true, true);
    OpenScreen(No::DiagScreen0);
    Screens::DiagScreen0& page = Board();
    ASSERT_TRUE(KeyShown(page, kF4));
    Printer(false, false);
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_FALSE(BarShown(page, kF4));
    Press("F4");
    EXPECT_EQ(Top(), &page);
    EXPECT_NE(Utf8(device->DeliveryStatusText), Text(QVRStringsStatusCalibPrintSent));
    Printer(true, true);
    Refocus();
    EXPECT_FALSE(KeyShown(page, kF4)) << "not offered again by this page";
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    EXPECT_FALSE(KeyShown(page, kF4)) << "nor by the lock observer";
    SetDeliveryStatus(0);

    global->CloseModalScreen(&page);
    harness->RunPasses(3);
    OpenScreen(No::DiagScreen0);
    EXPECT_TRUE(KeyShown(Board(), kF4));
}

// F5 opens the about screen over the page.
TEST_F(BoardInfoRig, F5OpensTheAboutScreen)
{
    BootReadyOnTop();
    OpenScreen(No::DiagScreen0);
    EXPECT_EQ(Utf8(Board().LR.Buttons[kF5].OnGetString()), Text(QVRStringsAboutButton));
    Press("F5");
    EXPECT_EQ(Stack(), StackWith({"DiagScreen0", "AboutScreen"}));
}

// The error key shows with an active error and goes without one.
TEST_F(BoardInfoRig, TheErrorKeyShowsWithAnActiveErrorOnly)
{
    WithBoard();
    BootReadyOnTop();
    ASSERT_TRUE(RunUntil([&] { return !device->FieldErrorStatus; }));
    OpenScreen(No::DiagScreen0);
    Screens::DiagScreen0& page = Board();
    EXPECT_FALSE(KeyShown(page, kF2));
    global->AddToCurrentErrors(kAnError);
    harness->RunPasses(3);
    EXPECT_TRUE(KeyShown(page, kF2));
    EXPECT_TRUE(BarShown(page, kF2));
    Press("F2");
    EXPECT_EQ(TopName(), "AllErrorsScreen");
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    global->RemoveFromCurrentErrors(kAnError);
    harness->RunPasses(3);
    EXPECT_FALSE(KeyShown(page, kF2));
}

}  // namespace
}  // namespace guitest
