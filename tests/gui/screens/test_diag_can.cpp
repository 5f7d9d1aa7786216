// The diagnostics CAN monitor pages (63, 64) on the rig over the real field
// layer and the CAN manager's real diagnostic tables, written as the CAN
// manager writes them: the column headings, a frame stored in a table row
// shown on list row r + 1 within a second (the received DLC "8", the sent
// "08"), the count going up with each frame, the rows the tables never fill
// left empty; one table row read per 100 ms expiry and only while the page
// has the focus (not under a cover or the error list, not after it closed),
// the reader's position kept across a cover; F2 only with an error active;
// Ok, F4 and F5 without effect; the monitor opened from the services page
// with the CAN service off; a delivery returning home even over the active
// delivery.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "connectivity/can/can_diagnostic_tables.h"
#include "connectivity/can/can_manager.h"
#include "connectivity/can/can_message.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/diagnostics/can_monitors.h"
#include "gui/screens/diagnostics/diag_ring.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using Screens::Diagnostics::CanMonitorPage;
namespace No = Application::ScreenNo;
namespace D = Screens::Diagnostics;

constexpr int kF2 = 1, kF4 = 3, kF5 = 4;
constexpr uint16_t kAnError = 251;
// The kit clock moves 50 ms a pass: one expiry of the 100 ms timer every
// two passes, a full pass over the ten table rows in twenty.
constexpr int kPassesPerSecond = 20;

using Columns = std::array<std::string, 7>;
const Columns kEmpty{};

CpCanMsg_ts Frame(uint16_t id, uint8_t dlc, std::initializer_list<uint8_t> data)
{
    CpCanMsg_ts frame;
    CpMsgClear(&frame);
    CpMsgSetStdId(&frame, id);
    CpMsgSetDlc(&frame, dlc);
    uint8_t at = 0;
    for (uint8_t byte : data)
        CpMsgSetData(&frame, at++, byte);
    return frame;
}

// A reader over the real tables that keeps the rows it answered with, so
// that a case sees each read the page makes.
std::vector<int32_t> reads;
int32_t ReadReceived(char* texts)
{
    const int32_t next = EWGetRxData(texts);
    reads.push_back(next);
    return next;
}

// The received-message monitor over that reader.
class WatchedMonitor : public CanMonitorPage {
public:
    WatchedMonitor()
        : CanMonitorPage(Screens::CanReceiveDefinition(), D::kCanReceive, QVRStringsRxCANMessages, ReadReceived)
    { }
};

class CanMonitorRig : public PageRig {
protected:
    bool canService = true;

    void PrepareRecords() override
    {
        ReadyRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, std::to_string(CANService)), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceActivated, canService ? "0" : "1"), 0);
        ASSERT_EQ(SetRecord(QVRF_ServiceIX, "0"), 0);
    }
    void SetUp() override
    {
        PageRig::SetUp();
        if (HasFatalFailure())
            return;
        reads.clear();
        BootReadyOnTop();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        global->RemoveFromCurrentErrors(kAnError);
        PageRig::TearDown();
    }

    static Columns Shown(Frame::Pages::Page& page, int32_t item)
    {
        Widgets::LRListItem& row = RowView(page, item);
        return {Utf8(row.Column1.OnGetString()), Utf8(row.Column2.OnGetString()), Utf8(row.Column3.OnGetString()),
                Utf8(row.Column4.OnGetString()), Utf8(row.Column5.OnGetString()), Utf8(row.Column6.OnGetString()),
                Utf8(row.Column7.OnGetString())};
    }
    // The rows the list has views for (those its 340 px show).
    static std::vector<Columns> AllRows(Frame::Pages::Page& page)
    {
        std::vector<Columns> rows;
        for (int32_t item = 0; page.LR.VerticalList.GetViewForItem(item); ++item)
            rows.push_back(Shown(page, item));
        return rows;
    }
    // Passes until a list row shows this identifier and data, at most a
    // second and a pass of the kit clock: how many passes it took.
    int PassesUntilShown(Frame::Pages::Page& page, int32_t item, const std::string& id, const std::string& data)
    {
        for (int pass = 0; pass <= kPassesPerSecond + 1; ++pass) {
            const Columns c = Shown(page, item);
            if (c[0] == id && c[6] == data)
                return pass;
            harness->RunPasses(1);
        }
        return -1;
    }
    // An error active, so that F2 is offered.
    void AnError()
    {
        global->AddToCurrentErrors(kAnError);
        harness->RunPasses(3);
    }
};

bool IsTimeStamp(const std::string& text)
{
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || text.size() - dot != 4)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != dot && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// ---- The rows ----

struct TableCase {
    const char* name;
    int16_t screen;
    int32_t (*store)(int32_t row, CpCanMsg_ts frame);
    const XStringConstant& subHeading;
    const char* heading;
    // The frame's row in its table and what it shows.
    int32_t row;
    uint16_t id;
    const char* idText;
    const char* dlcText;
};

// Each page shows its headings, its sub-heading and the frames of its own
// table: a frame stored in row r shows on list row r + 1 within a second of
// the focus, with the status the CAN controller had as it was stored, a
// time stamp, the count of the frames before it in that row (one more with
// the next frame) and the table's form of the DLC. The list's first row and
// the rows past the table stay empty.
TEST_F(CanMonitorRig, EachPageShowsTheFramesOfItsTableOnRowRPlusOne)
{
    const TableCase cases[] = {
        {"received", No::DiagScreen8, SetRxData, QVRStringsRxCANMessages, "Diagnostics 7/8", 2, 0x1B1, "1B1", "8"},
        {"sent", No::DiagScreen9, SetTxData, QVRStringsTxCANMessages, "Diagnostics 8/8", 4, 0x1B3, "1B3", "08"},
    };
    for (const TableCase& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string status = CosMgrGetStatus();
        (void)k.store(k.row, Frame(k.id, 8, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}));
        auto& page = OpenPage<CanMonitorPage>(k.screen);
        EXPECT_EQ(Heading(page), k.heading);
        EXPECT_EQ(Utf8(page.Text3.OnGetString()), Text(k.subHeading));

        Widgets::LRListItem& header = RowView(page, 0);
        EXPECT_EQ(Shown(page, 0), (Columns{"ID", "Type", "Status", "Time", "Count", "DLC", "Data bytes"}));
        EXPECT_TRUE(header.IsLabelItem);
        EXPECT_EQ(header.FieldNum, -1);
        EXPECT_EQ(header.Column4.OnGetFont(), &QVRResources::FontSemiBoldM());
        for (int32_t item = 1; page.LR.VerticalList.GetViewForItem(item); ++item)
            EXPECT_EQ(RowView(page, item).FieldNum, GUIF_PsuedoCANMessage) << item;

        const std::string data = "01 02 03 04 05 06 07 08";
        const int32_t item = k.row + 1;
        ASSERT_GE(PassesUntilShown(page, item, k.idText, data), 0) << "not shown within a second";
        const Columns shown = Shown(page, item);
        EXPECT_EQ(shown[1], "11-Bit");
        EXPECT_EQ(shown[2], status);
        EXPECT_TRUE(IsTimeStamp(shown[3])) << shown[3];
        EXPECT_EQ(shown[5], k.dlcText);
        const int count = std::stoi(shown[4]);

        // The next frame of that kind: the count one more, the new data.
        (void)k.store(k.row, Frame(k.id, 8, {0xA0, 0, 0, 0, 0, 0, 0, 0xFF}));
        ASSERT_GE(PassesUntilShown(page, item, k.idText, "A0 00 00 00 00 00 00 FF"), 0);
        EXPECT_EQ(Shown(page, item)[4], std::to_string(count + 1));

        harness->RunPasses(2 * kPassesPerSecond);
        const std::vector<Columns> rows = AllRows(page);
        ASSERT_GE(rows.size(), 14u);
        for (size_t empty = 12; empty < rows.size(); ++empty)
            EXPECT_EQ(rows[empty], kEmpty) << "list row " << empty;
        EXPECT_EQ(rows[1], kEmpty) << "list row 1";
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

// The reader names the row after the one it copied: row 10 is shown on list
// row 11 and row 1 on list row 2, whichever the reader's position; an answer
// outside the table's rows shows nothing.
TEST_F(CanMonitorRig, TheRowCopiedIsTheOneBeforeTheRowTheReaderNamesNext)
{
    const struct {
        int32_t next;
        int32_t item;
    } answers[] = {{1, 11}, {2, 2}, {10, 10}, {0, -1}, {11, -1}, {-1, -1}};
    for (const auto& a : answers)
        EXPECT_EQ(D::CanMonitorListRow(a.next), a.item) << a.next;

    (void)SetRxData(1, Frame(0x1B0, 8, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
    (void)SetRxData(10, Frame(0x7AB, 2, {0xAB, 0xCD}));
    auto& page = OpenPage<CanMonitorPage>(No::DiagScreen8);
    EXPECT_GE(PassesUntilShown(page, 2, "1B0", "10 11 12 13 14 15 16 17"), 0);
    EXPECT_GE(PassesUntilShown(page, 11, "7AB", "AB CD 00 00 00 00 00 00"), 0);
    EXPECT_EQ(Shown(page, 11)[5], "2");
}

// ---- The refresh ----

// One table row a 100 ms expiry while the page has the focus: ten reads a
// second, in the table's order; a focus reported again does not restart the
// timer. Covered, the page reads nothing and its timer is off; uncovered, it
// goes on with the row after the last one read. Closed, it reads no more.
TEST_F(CanMonitorRig, TheTableIsReadOnceAnExpiryAndOnlyWithTheFocus)
{
    XPtr<WatchedMonitor> monitor = EwNewObject<WatchedMonitor>();
    EXPECT_FALSE(monitor->UpdateTimer.OnGetEnabled()) << "off until the page has the focus";
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), monitor.get()));
    harness->RunPasses(4);
    ASSERT_EQ(Top(), monitor.get());
    EXPECT_TRUE(monitor->UpdateTimer.OnGetEnabled());
    reads.clear();
    for (int pass = 0; pass < kPassesPerSecond; ++pass) {
        // The focus reported anew in every pass keeps the timer's rhythm.
        monitor->InvalidateViewState();
        harness->RunPasses(1);
    }
    ASSERT_EQ(reads.size(), 10u) << "one read an expiry";
    for (size_t i = 1; i < reads.size(); ++i)
        EXPECT_EQ(reads[i], reads[i - 1] % 10 + 1) << "the rows in turn";

    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0x000000));
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(1);
    const int32_t last = reads.back();
    reads.clear();
    harness->RunPasses(2 * kPassesPerSecond);
    EXPECT_TRUE(reads.empty()) << "read under a cover";
    EXPECT_FALSE(monitor->UpdateTimer.OnGetEnabled());

    // Again ten reads within a second and a pass of the focus.
    global->CloseModalScreen(cover.get());
    ASSERT_TRUE(RunUntil([&] { return reads.size() == 10; }, kPassesPerSecond + 2)) << reads.size();
    ASSERT_EQ(Top(), monitor.get());
    EXPECT_EQ(reads.front(), last % 10 + 1) << "the row after the last one read before the cover";

    global->CloseModalScreen(monitor.get());
    harness->RunPasses(1);
    reads.clear();
    harness->RunPasses(kPassesPerSecond);
    EXPECT_TRUE(reads.empty()) << "read after the page closed";
}

// F2 is offered only with an error active (the rows' field, polled while
// the page has the focus, raises none). The error list opened with F2
// freezes the rows, though the table changes under it; closed, the refresh
// goes on with the next table row and brings the new frames one row an
// expiry.
TEST_F(CanMonitorRig, TheErrorListFreezesTheRowsAndTheRefreshGoesOnWithTheNextRow)
{
    // With the board on line no field of the ready screen fails.
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] {
        Poll();
        return !device->FieldErrorStatus;
    }));
    for (int32_t row = 1; row <= 10; ++row)
        (void)SetRxData(row, Frame(uint16_t(0x100 + row), 8, {uint8_t(row)}));
    XPtr<WatchedMonitor> monitor = EwNewObject<WatchedMonitor>();
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), monitor.get()));
    for (int pass = 0; pass < kPassesPerSecond + 4; ++pass) {
        Poll();
        harness->RunPasses(1);
    }
    EXPECT_FALSE(KeyShown(*monitor, kF2)) << "no error, and yet F2";
    AnError();
    ASSERT_TRUE(KeyShown(*monitor, kF2));
    Press("F2");
    ASSERT_EQ(TopName(), "AllErrorsScreen");
    const std::vector<Columns> frozen = AllRows(*monitor);
    EXPECT_EQ(frozen[2][0], "101");
    const int32_t last = reads.back();
    reads.clear();

    for (int32_t row = 1; row <= 10; ++row)
        (void)SetRxData(row, Frame(uint16_t(0x200 + row), 8, {0xEE}));
    harness->RunPasses(2 * kPassesPerSecond);
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(AllRows(*monitor), frozen) << "the rows moved under the error list";

    global->CloseModalScreen(Top());
    ASSERT_TRUE(RunUntil([&] { return !reads.empty(); }, kPassesPerSecond));
    ASSERT_EQ(Top(), monitor.get());
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], last % 10 + 1) << "not the next table row";
    // The row read shows its new frame; every other row is as it was.
    const int32_t copied = reads[0] == 1 ? 10 : reads[0] - 1;
    std::vector<Columns> expected = frozen;
    expected[size_t(copied + 1)] = Shown(*monitor, copied + 1);
    char id[8];
    std::snprintf(id, sizeof id, "%03X", 0x200 + copied);
    EXPECT_EQ(expected[size_t(copied + 1)][0], id);
    EXPECT_EQ(AllRows(*monitor), expected);
}

// ---- The keys ----

// Ok, F4 and F5 do nothing (no editor, no screen, no page change), and the
// page shows no F4 or F5.
TEST_F(CanMonitorRig, OkF4AndF5DoNothing)
{
    auto& page = OpenPage<CanMonitorPage>(No::DiagScreen8);
    const std::vector<std::string> stack = Stack();
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_FALSE(KeyShown(page, kF5));
    for (int32_t item : {0, 1, 5}) {
        page.LR.VerticalList.OnSetSelectedItem(item);
        for (const char* key : {"Ok", "F4", "F5"}) {
            Press(key);
            EXPECT_EQ(Stack(), stack) << key << " on row " << item;
            EXPECT_EQ(EditorOnTop(), -1) << key;
        }
    }
}

// Opened by the services page's F4 on the CAN row while the service is off,
// the receive monitor counts the two CAN pages in its heading, Right opens
// the transmit monitor, and F3 there returns to the services page.
class CanMonitorOffRig : public CanMonitorRig {
protected:
    CanMonitorOffRig() { canService = false; }
    // The seal open at level 3, where the services page's rows take the
    // selection.
    void PrepareRecords() override
    {
        calibrationMode = true;
        CanMonitorRig::PrepareRecords();
        RigRecords::securityLevel = 3;
    }
};

TEST_F(CanMonitorOffRig, FromTheServicesPageWithTheServiceOffTheMonitorsPageAndReturn)
{
    auto& servicesPage = OpenPage(No::ServicesScreen0);
    constexpr int32_t kCANRow = 12;
    for (int i = 0; i < 16 && Selected(servicesPage) != kCANRow; ++i)
        Press("Down");
    ASSERT_EQ(Selected(servicesPage), kCANRow);
    ASSERT_TRUE(KeyShown(servicesPage, kF4));
    Press("F4");
    ASSERT_EQ(TopName(), "DiagScreen8");
    EXPECT_EQ(Heading(TopPage()), "Diagnostics 7/8");
    Press("Right");
    ASSERT_EQ(TopName(), "DiagScreen9");
    EXPECT_EQ(Heading(TopPage()), "Diagnostics 8/8");
    Press("F3");
    EXPECT_EQ(Top(), &servicesPage);
}

// ---- A delivery ----

bool NoDiagnostics(const std::vector<std::string>& stack)
{
    for (const std::string& screen : stack)
        if (screen.find("DiagScreen") != std::string::npos)
            return false;
    return true;
}

// A delivery that starts while a monitor is shown returns home. Opened over
// the running delivery (the diagnostics entered from the delivery screen,
// the device's KnownActiveDelivery set), the monitor does not stay as the
// other diagnostics pages do: the device's first poll after its focus
// reports the delivery, and the monitor returns home.
TEST_F(CanMonitorRig, ADeliveryReturnsHomeEvenOverTheActiveDelivery)
{
    OpenPage<CanMonitorPage>(No::DiagScreen9);
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    EXPECT_TRUE(NoDiagnostics(Stack())) << ::testing::PrintToString(Stack());

    // The delivery's screens settled; the detailed one uncovered, whose
    // diagnostics key opens the pages over it.
    ASSERT_TRUE(RunUntil([&] { return TopName() == "FullDelivery"; })) << TopName();
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(TopName(), "DetailedPumpAndPrintDelivery");
    device->OnSetKnownActiveDelivery(true);
    OpenScreen(No::DiagScreen8);
    EXPECT_TRUE(RunUntil([&] { return NoDiagnostics(Stack()); }, kPassesPerSecond))
        << ::testing::PrintToString(Stack());
    device->OnSetKnownActiveDelivery(false);
}

}  // namespace
}  // namespace guitest
