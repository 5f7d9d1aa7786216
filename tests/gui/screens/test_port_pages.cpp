// The serial ports page (67) and the network ports page (68) on the rig over
// the real field layer: the port rows with the columns each service uses,
// the rows the network modes ask for, Ok on a port by the row's own port at
// each level, the service editor's chain and its cancel, the ports restarted
// only on Home and Close, the WiFi mode put back when the page is left
// unapplied, F4's wireless page and F5's apply, and a port the register
// cannot select.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_list_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/io_setup/port_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "link/services/upper_service_calls.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;
namespace No = Application::ScreenNo;

constexpr int kDensity = 5;

using Columns = std::array<std::string, 6>;

// How often the port services were started again (each restart starts the
// densitometer's service, assigned or not).
int restarts = 0;

class PortsRig : public PageRig {
protected:
    // The densitometer's service switched on, so that the serial ports'
    // editor offers it; the seal open (level 3).
    void PrepareRecords() override
    {
        services = {std::to_string(kDensity)};
        calibrationMode = true;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = 3;
        restarts = 0;
        UpperServiceCalls calls{};
        calls.SetupDensity = [] { ++restarts; };
        SetUpperServiceCalls(calls);
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) {
            w.registerState = 0;
            w.status = 0;
        });
        SetUpperServiceCalls(UpperServiceCalls{});
        PageRig::TearDown();
    }

    // A port's service as the register holds it.
    static std::string ServiceOf(int port)
    {
        EXPECT_EQ(SetRecord(QVRF_PortNumber, std::to_string(port)), 0) << port;
        return Record(QVRF_Service);
    }

    // The six column texts of a row.
    static Columns ColumnsOf(Page& page, int32_t item)
    {
        Widgets::LRListItem& r = RowView(page, item);
        return {Utf8(r.LeftLabelText.OnGetString()),   Utf8(r.LeftHeaderText.OnGetString()),
                Utf8(r.LeftValueText.OnGetString()),   Utf8(r.RightLabelText.OnGetString()),
                Utf8(r.RightHeaderText.OnGetString()), Utf8(r.RightValueText.OnGetString())};
    }

    // Whether the global object's row rules let Ok edit a row of the page.
    bool Editable(Page& page, int32_t item) { return global->IsListItemEditable(item, &page.LR.VerticalList); }
};

// ---- The serial ports page ----

TEST_F(PortsRig, TheSerialPageShowsEachPortWithTheColumnsItsServiceUses)
{
    BootReadyOnTop();
    for (const auto& [number, name] : {std::pair{No::IOScreen0, "IOScreen0"}, std::pair{No::IOScreen1, "IOScreen1"}}) {
        XPtr<Core::Group> screen = Application::ScreenTable::New(number);
        ASSERT_NE(screen, nullptr) << number;
        EXPECT_EQ(ClassName(screen.get()), name);
        EXPECT_EQ(Application::ScreenTable::NumberOf(screen.get()), number);
    }
    for (const Definition* def : {&Screens::SerialPortsDefinition(), &Screens::NetworkPortsDefinition()}) {
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end());
        EXPECT_EQ(def->rows.size(), 16u);
    }

    Page& page = OpenPage(No::IOScreen0);
    EXPECT_EQ(Heading(page), "I/O setup 1 of 4");
    EXPECT_FALSE(KeyShown(page, 3)) << "no F4";
    EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsSetupMenu));
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), "Services");
    EXPECT_TRUE(RowView(page, 0).IsLabelItem);
    EXPECT_EQ(ColumnsOf(page, 0), (Columns{"Serial", "Service", "Type", "Baud", "Time-out", "Retries"}));
    EXPECT_EQ(RowView(page, 0).RightValueText.OnGetFont(), &QVRResources::FontSemiBoldM());

    // The ports as the cleared records assign them: each shows the settings
    // its service uses and no others.
    const Columns ports[] = {
        {"COM0:", "Printer", "RS232", "9600", "", ""},
        {"COM1:", "QVP", "RS485", "19200", "500", "1"},
        {"COM2:", "Not Used", "RS485", "", "", ""},
        {"COM3:", "Not Used", "RS485", "", "", ""},
        {"COM4:", "I/O Boards", "RS485", "115200", "200", "1"},
    };
    for (int32_t port = 0; port < 5; ++port) {
        const int32_t item = port + 1;
        Widgets::LRListItem& row = RowView(page, item);
        EXPECT_EQ(ColumnsOf(page, item), ports[port]) << "COM" << port;
        EXPECT_EQ(row.FieldNum, GUIF_PsuedoServices);
        EXPECT_EQ(page.RowAt(item)->index, port);
        // The digit the row widget reads back.
        EXPECT_EQ(Utf8(row.LeftLabelText.OnGetString()).substr(3, 1), std::to_string(port));
        EXPECT_EQ(row.LeftLabelText.OnGetFont(), &QVRResources::FontListData());
        EXPECT_EQ(row.LeftLabelText.OnGetAlignment() & ViewsTextAlignmentAlignHorzLeft,
                  ViewsTextAlignmentAlignHorzLeft);
        EXPECT_EQ(row.RightValueText.OnGetAlignment() & ViewsTextAlignmentAlignHorzRight,
                  ViewsTextAlignmentAlignHorzRight);
        EXPECT_EQ(row.LeftHeaderText.OnGetBounds().Point1.X, 111) << "the service column widened";
    }
    const struct {
        int32_t item, field;
    } fieldRows[] = {{7, QVRF_QVPNodeAddress}, {8, QVRF_AffectOfQVRHost}, {10, QVRF_NumSDXBoards}};
    for (const auto& r : fieldRows) {
        EXPECT_EQ(RowView(page, r.item).FieldNum, r.field);
        EXPECT_EQ(Label(page, r.item), FieldLabel(r.field) + ":");
    }
    EXPECT_EQ(Shown(page, 8), OptionNow(QVRF_AffectOfQVRHost));

    // A port changed behind the page's back shows at the next focus gain.
    PortService(3, 3);
    Refocus();
    EXPECT_EQ(ColumnsOf(page, 4), (Columns{"COM3:", "QVP", "RS485", "19200", "500", "1"}));

    // The sensor boards are counted at each focus gain, for the whole ring.
    const struct {
        const char* boards;
        bool present;
        const char* heading;
        int16_t left;
    } counts[] = {{"1", true, "I/O setup 1 of 7", No::IOScreen6}, {"0", false, "I/O setup 1 of 4", No::IOScreen3}};
    for (const auto& c : counts) {
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, c.boards), 0);
        Refocus();
        EXPECT_EQ(device->SondrixBoardsPresent, c.present) << c.boards;
        EXPECT_EQ(Heading(page), c.heading);
        EXPECT_EQ(Application::ScreenTable::NumberOf(page.Def().left(page).get()), c.left) << c.boards;
    }
    EXPECT_EQ(Application::ScreenTable::NumberOf(page.Def().right(page).get()), No::IOScreen1);

    Press("F5");
    EXPECT_EQ(TopName(), "ServicesScreen0");
    EXPECT_EQ(Stack()[Stack().size() - 2], "IOScreen0") << "the page stays below the services page";
}

// The ring as the operator walks it: four pages without a sensor board and
// seven with one, each headed with its place in it; Right from the first
// page comes round to it again, and Left walks the same ring backwards.
TEST_F(PortsRig, TheRingHasFourPagesWithoutASensorBoardAndSevenWithOne)
{
    BootReadyOnTop();
    const struct {
        const char* boards;
        std::vector<std::string> ring;
    } rings[] = {
        {"0", {"IOScreen0", "IOScreen1", "IOScreen2", "IOScreen3"}},
        {"1", {"IOScreen0", "IOScreen1", "IOScreen2", "IOScreen3", "IOScreen4", "IOScreen5", "IOScreen6"}},
    };
    for (const auto& r : rings) {
        SCOPED_TRACE(std::string("sensor boards: ") + r.boards);
        ASSERT_EQ(SetRecord(QVRF_NumSDXBoards, r.boards), 0);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        OpenPage(No::IOScreen0);
        const size_t n = r.ring.size();
        auto place = [&](size_t k) {
            return r.ring[k % n] + " I/O setup " + std::to_string(k % n + 1) + " of " + std::to_string(n);
        };
        auto here = [&] { return TopName() + " " + Heading(TopPage()); };
        std::vector<std::string> right{here()}, expectedRight{place(0)};
        for (size_t k = 1; k <= n; ++k) {
            Press("Right");
            right.push_back(here());
            expectedRight.push_back(place(k));
        }
        EXPECT_EQ(right, expectedRight);
        std::vector<std::string> left, expectedLeft;
        for (size_t k = 1; k <= n; ++k) {
            Press("Left");
            left.push_back(here());
            expectedLeft.push_back(place(n - k));
        }
        EXPECT_EQ(left, expectedLeft);
    }
}

// ---- Ok on a port ----

struct PortRow {
    int16_t page;
    int32_t item;
    int32_t port;
    // The editor Ok opens at level 3.
    int32_t editor;
};

TEST_F(PortsRig, OkTakesTheRowsPortAtAnyLevelAndOpensItsEditorAtLevelThreeOnly)
{
    BootReadyOnTop();
    const PortRow rows[] = {
        {No::IOScreen0, 1, 0, GUIF_PsuedoServices},
        {No::IOScreen0, 2, 1, GUIF_PsuedoServices},
        {No::IOScreen0, 3, 2, GUIF_PsuedoServices},
        {No::IOScreen0, 4, 3, GUIF_PsuedoServices},
        {No::IOScreen0, 5, 4, QVRF_Baud},
        {No::IOScreen1, 1, 5, GUIF_PsuedoBluetoothServices},
        {No::IOScreen1, 3, 6, GUIF_PsuedoWifiServices},
        {No::IOScreen1, 4, 7, GUIF_PsuedoWifiServices},
        {No::IOScreen1, 6, 8, GUIF_PsuedoEthernetServices},
        {No::IOScreen1, 7, 9, GUIF_PsuedoEthernetServices},
    };
    // The services of the cleared records' ports, which Ok backs up.
    const char* assigned[] = {"2", "3", "0", "0", "1", "0", "0", "6", "0", "0"};
    for (int level : {3, 1, 4}) {
        SecurityLevel(level, level >= 3);
        for (const PortRow& r : rows) {
            SCOPED_TRACE("level " + std::to_string(level) + ", port " + std::to_string(r.port));
            Page& page = OpenPage(r.page);
            // The row acts on its own port, whatever its label reads.
            RowView(page, r.item).OnSetLeftLabel(u"COM9:");
            device->Backup_QVRF_IOPortService = u"none";
            EXPECT_EQ(OkOn(page, r.item), level == 3 ? r.editor : -1);
            EXPECT_EQ(Utf8(device->CurrentPortNumber), std::to_string(r.port));
            EXPECT_EQ(Utf8(device->Backup_QVRF_IOPortService), assigned[r.port]);
            (void)global->PopAllModalDialogs();
            harness->RunPasses(3);
        }
    }
}

// ---- The service editor's chain ----

TEST_F(PortsRig, TheServiceChainShowsTheNewServicesColumnsAndACancelPutsThePortBack)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::IOScreen0);
    const Columns unused = {"COM2:", "Not Used", "RS485", "", "", ""};
    ASSERT_EQ(ColumnsOf(page, 3), unused);

    // Cancelled at the baud rate: the port as it was.
    ASSERT_EQ(OkOn(page, 3), GUIF_PsuedoServices);
    Highlight("Density");
    ListKeys("Ok wait:300");
    ASSERT_EQ(EditorOnTop(), QVRF_Baud) << "the densitometer's service uses a baud rate";
    ListKeys("F5 wait:300");
    ASSERT_EQ(Top(), &page) << TopScreen();
    EXPECT_EQ(ColumnsOf(page, 3), unused);
    EXPECT_EQ(ServiceOf(2), "0");

    // Through to the end: exactly the columns the service uses.
    ASSERT_EQ(OkOn(page, 3), GUIF_PsuedoServices);
    Highlight("Density");
    ListKeys("Ok wait:300");
    ASSERT_EQ(EditorOnTop(), QVRF_Baud);
    Highlight("9600");
    ListKeys("Ok wait:300");
    ASSERT_EQ(Top(), &page) << "the chain ends after the baud rate: " << TopScreen();
    const Columns density = {"COM2:", "Density", "RS485", "9600", "", ""};
    EXPECT_EQ(ColumnsOf(page, 3), density);
    EXPECT_EQ(ServiceOf(2), std::to_string(kDensity));

    // A service with every setting: a time-out the register refuses is
    // shown in its editor, which stays; cancelling it puts the port back.
    ASSERT_EQ(OkOn(page, 3), GUIF_PsuedoServices);
    Highlight("QVP");
    ListKeys("Ok wait:300");
    ASSERT_EQ(EditorOnTop(), QVRF_Baud);
    ListKeys("Ok wait:300");
    ASSERT_EQ(EditorOnTop(), QVRF_Timeout);
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(TopScreenGroup());
    ASSERT_NE(editor, nullptr);
    editor->FieldValue.OnSetString(u"1");
    ListKeys("Ok wait:300");
    EXPECT_EQ(EditorOnTop(), QVRF_Timeout) << "a refused time-out keeps its editor";
    Core::View* error = GuiTest::FindView(*Top(), "ErrorMessage");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(GuiTest::InspectView(*error).text, "") << "the refusal is shown";
    ListKeys("F5 wait:300");
    ASSERT_EQ(Top(), &page) << TopScreen();
    EXPECT_EQ(ColumnsOf(page, 3), density);
    EXPECT_EQ(ServiceOf(2), std::to_string(kDensity));
}

// ---- Leaving ----

TEST_F(PortsRig, OnlyHomeAndCloseRestartThePortServicesAndPagingKeepsWhatLiesBelow)
{
    BootReadyOnTop();
    // Home is offered with the seal closed only.
    SecurityLevel(1);
    // The setup menu on top of the ready screen, as the pages are opened.
    auto setup_menu = [&] {
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        OpenScreen(No::SetupScreen);
        return Stack();
    };
    const std::vector<std::string> below = setup_menu();
    OpenPage(No::IOScreen0);
    Press("Right");
    ASSERT_EQ(TopName(), "IOScreen1");
    Press("Left");
    ASSERT_EQ(TopName(), "IOScreen0");
    std::vector<std::string> paged = below;
    paged.push_back("IOScreen0");
    EXPECT_EQ(Stack(), paged) << "paging pushes the new page before it closes the old";
    EXPECT_EQ(restarts, 0) << "paging restarts nothing";

    const struct {
        int16_t page;
        const char* key;
        bool home;
    } leaves[] = {{No::IOScreen0, "F3", false},
                  {No::IOScreen1, "F3", false},
                  {No::IOScreen0, "F1", true},
                  {No::IOScreen1, "F1", true}};
    int expected = 0;
    for (const auto& l : leaves) {
        SCOPED_TRACE(std::string(l.key) + " on " + std::to_string(l.page));
        const std::vector<std::string> under = setup_menu();
        OpenPage(l.page);
        Press(l.key);
        EXPECT_EQ(Stack(), l.home ? StackWith({}) : under);
        EXPECT_EQ(restarts, ++expected) << "once";
    }
}

// ---- The network ports page ----

struct ModeCase {
    const char* name;
    const char* wifiMode;
    const char* ethernetMode;
    // A service on a WiFi port (WF0), on an Ethernet port (ETH1).
    bool wifiPort;
    bool ethernetPort;
    // Rows 12, 13 and 15: their field (-1 blank) and whether Ok edits it.
    int32_t row12;
    bool row12Edits;
    int32_t row13;
    int32_t row15;
    bool row15Edits;
    // The addresses read again while the page has the focus.
    bool refresh;
};

TEST_F(PortsRig, TheNetworkPageShowsItsPortsAndTheRowsTheModesAskFor)
{
    BootReadyOnTop();
    Page& page = OpenPage(No::IOScreen1);
    EXPECT_EQ(Heading(page), "I/O setup 2 of 4");
    EXPECT_EQ(Utf8(page.LR.Buttons[3].OnGetString()), "Wireless");
    EXPECT_EQ(Utf8(page.LR.Buttons[4].OnGetString()), "Apply");
    EXPECT_EQ(ColumnsOf(page, 0), (Columns{"Bluetooth", "Service", "", "", "Time-out", "Retries"}));
    EXPECT_EQ(ColumnsOf(page, 2), (Columns{"WiFi", "Service", "Port", "", "Time-out", "Retries"}));
    EXPECT_EQ(ColumnsOf(page, 5), (Columns{"Ethernet", "Service", "Port", "", "Time-out", "Retries"}));
    // The cleared records' ports: the file transfer on WF1, with its port.
    const struct {
        int32_t item, field, port;
        Columns columns;
        // Where the row widget reads the port's digit, and what it adds.
        size_t digitAt;
        int32_t first;
    } ports[] = {
        {1, GUIF_PsuedoBluetoothServices, 5, {"BT0:", "Not Used", "", "", "", ""}, 2, 5},
        {3, GUIF_PsuedoWifiServices, 6, {"WF0:", "Not Used", "", "", "", ""}, 2, 6},
        {4, GUIF_PsuedoWifiServices, 7, {"WF1:", "FTP", "8080", "", "", ""}, 2, 6},
        {6, GUIF_PsuedoEthernetServices, 8, {"ETH0:", "Not Used", "", "", "", ""}, 3, 8},
        {7, GUIF_PsuedoEthernetServices, 9, {"ETH1:", "Not Used", "", "", "", ""}, 3, 8},
    };
    for (const auto& p : ports) {
        EXPECT_EQ(ColumnsOf(page, p.item), p.columns) << p.port;
        EXPECT_EQ(RowView(page, p.item).FieldNum, p.field) << p.port;
        EXPECT_EQ(page.RowAt(p.item)->index, p.port);
        EXPECT_EQ(std::stoi(p.columns[0].substr(p.digitAt, 1)) + p.first, p.port);
    }
    for (const auto& [item, field] :
         {std::pair{9, int(QVRF_BTOperationMode)}, std::pair{10, int(QVRF_NetworkOperationMode)},
          std::pair{11, int(QVRF_NetworkName)}, std::pair{14, int(QVRF_EthernetOperationMode)}}) {
        EXPECT_EQ(RowView(page, item).FieldNum, field);
        EXPECT_EQ(Label(page, item), FieldLabel(field) + ":");
    }

    const ModeCase modes[] = {
        {"WiFi Direct", "1", "1", false, false, QVRF_NetworkPassword, true, QVRF_NetworkIPAddress,
         QVRF_EthernetIPAddress, true, false},
        {"station, no WiFi port", "0", "1", false, false, -1, false, -1, QVRF_EthernetIPAddress, true, true},
        {"station with a WiFi port", "0", "1", true, false, QVRF_NetworkIPAddress, false, -1, QVRF_EthernetIPAddress,
         true, true},
        {"static address", "2", "1", false, false, QVRF_NetworkIPAddress, true, -1, QVRF_EthernetIPAddress, true,
         false},
        {"Ethernet's address from the network", "2", "0", false, false, QVRF_NetworkIPAddress, true, -1, -1, false,
         true},
        {"Ethernet's address from the network, a port", "2", "0", false, true, QVRF_NetworkIPAddress, true, -1,
         QVRF_EthernetIPAddress, false, true},
    };
    // WF1's file transfer first goes: the cases say which ports are used.
    PortService(7, 0);
    for (const ModeCase& c : modes) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, c.wifiMode), 0);
        ASSERT_EQ(SetRecord(QVRF_EthernetOperationMode, c.ethernetMode), 0);
        PortService(6, c.wifiPort ? 3 : 0);
        PortService(9, c.ethernetPort ? 7 : 0);
        Refocus();
        const struct {
            int32_t item, field;
            bool edits;
        } rows[] = {{12, c.row12, c.row12Edits}, {13, c.row13, false}, {15, c.row15, c.row15Edits}};
        for (const auto& r : rows) {
            Widgets::LRListItem& row = RowView(page, r.item);
            EXPECT_EQ(row.FieldNum, r.field) << "row " << r.item;
            EXPECT_EQ(Editable(page, r.item), r.edits) << "row " << r.item;
            if (r.field < 0) {
                EXPECT_EQ(Utf8(row.LabelText.OnGetString()), "") << "row " << r.item;
                EXPECT_EQ(Utf8(row.ValueText.OnGetString()), "") << "row " << r.item;
            } else {
                EXPECT_EQ(Label(page, r.item), FieldLabel(r.field) + ":") << "row " << r.item;
            }
        }
        EXPECT_EQ(device->UpdateWiFiIPAddress, c.refresh);
        EXPECT_EQ(device->UpdateEthernetIPAddress, std::string(c.ethernetMode) == "0");
        // A shown address is read again, but a static one, which only its
        // editor changes.
        if (c.row12 == QVRF_NetworkIPAddress || c.row13 == QVRF_NetworkIPAddress) {
            EXPECT_EQ(device->QVRF_NetworkIPAddress_EW.IsActive, std::string(c.wifiMode) != "2");
        }
        if (c.row15 == QVRF_EthernetIPAddress) {
            EXPECT_EQ(device->QVRF_EthernetIPAddress_EW.IsActive, std::string(c.ethernetMode) != "1");
        }
        // No refresh while another screen is above the page.
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0x000000));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        EXPECT_FALSE(device->UpdateWiFiIPAddress);
        EXPECT_FALSE(device->UpdateEthernetIPAddress);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(3);
    }

    device->OnSetSondrixBoardsPresent(true);
    Refocus();
    EXPECT_EQ(Heading(page), "I/O setup 2 of 7");
}

// ---- The WiFi mode when the page is left ----

TEST_F(PortsRig, TheWiFiModeGoesBackWhenThePageIsLeftUnappliedAndStaysAfterF5)
{
    BootReadyOnTop();
    // The mode chosen on row 10, as its editor writes it.
    auto choose = [&](const char* mode) {
        ASSERT_EQ(global->SetQVRFieldValue(QVRF_NetworkOperationMode, EwNewStringUtf8(mode)), 0);
        harness->RunPasses(2);
    };
    auto back_home = [&] {
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    };
    auto left_by = [&](const char* key) {
        SCOPED_TRACE(key);
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, "1"), 0);
        auto& page = OpenPage<Screens::IOScreen1>(No::IOScreen1);
        EXPECT_EQ(page.WiFiMode, 1);
        choose("2");
        Press(key);
        EXPECT_EQ(Record(QVRF_NetworkOperationMode), "1");
        EXPECT_FALSE(device->UpdateWiFiIPAddress) << "no refresh once the page is left";
        back_home();
    };
    for (const char* key : {"Left", "Right", "F3"})
        left_by(key);

    // Applied with F5 first: the mode stays.
    ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, "1"), 0);
    auto& page = OpenPage<Screens::IOScreen1>(No::IOScreen1);
    choose("2");
    Press("F5");
    auto* loading = EwCastObject<Application::LoadingScreen>(Top());
    ASSERT_NE(loading, nullptr) << TopName();
    EXPECT_EQ(Utf8(loading->Info.OnGetString()), Text(QVRStringsApplyWirelessWait));
    EXPECT_EQ(page.WiFiMode, 2);
    global->CloseModalScreen(loading);
    harness->RunPasses(3);
    Press("Left");
    EXPECT_EQ(Record(QVRF_NetworkOperationMode), "2");
    back_home();

    // A failed apply (two network ports with one service) keeps the mode to
    // put back.
    PortService(6, 6);
    ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, "1"), 0);
    auto& refused = OpenPage<Screens::IOScreen1>(No::IOScreen1);
    choose("0");
    Press("F5");
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 36");
    EXPECT_EQ(refused.WiFiMode, 1);
    CloseAbove(refused);
    Press("F3");
    EXPECT_EQ(Record(QVRF_NetworkOperationMode), "1");
    back_home();
    PortService(6, 0);

    // A mode that could not be read is never written.
    ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, "1"), 0);
    MarkDamaged(SystemDataRW.Header, true);
    auto& unknown = OpenPage<Screens::IOScreen1>(No::IOScreen1);
    MarkDamaged(SystemDataRW.Header, false);
    EXPECT_EQ(unknown.WiFiMode, -1);
    choose("2");
    Press("F3");
    EXPECT_EQ(Record(QVRF_NetworkOperationMode), "2");
    back_home();

    // Home is offered with the seal closed.
    SecurityLevel(1);
    left_by("F1");
}

// ---- F4 ----

struct WirelessCase {
    const char* name;
    // The services of BT0, WF0 and ETH0, and the WiFi mode.
    int bluetooth, wifi, ethernet;
    const char* mode;
    const char* top;
    int16_t number;
};

TEST_F(PortsRig, F4OpensTheWirelessPageThePortsServicesAskFor)
{
    BootReadyOnTop();
    const WirelessCase cases[] = {
        {"Bluetooth before WiFi", 2, 3, 0, "0", "WirelessScreen1", 111},
        {"WiFi, station", 0, 3, 0, "0", "WirelessScreen4", -1},
        {"WiFi, static address", 0, 3, 0, "2", "WirelessScreen4", -1},
        {"WiFi Direct", 0, 3, 0, "1", "WirelessScreen2", 112},
        {"file transfer on Ethernet", 0, 0, 6, "0", "WirelessScreen3", 113},
        {"nothing", 0, 0, 0, "0", "ConfirmationScreen 45", 6},
    };
    PortService(7, 0);
    for (const WirelessCase& c : cases) {
        SCOPED_TRACE(c.name);
        PortService(5, c.bluetooth);
        PortService(6, c.wifi);
        PortService(8, c.ethernet);
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, c.mode), 0);
        Page& page = OpenPage(No::IOScreen1);
        Press("F4");
        EXPECT_EQ(TopScreen(), c.top);
        EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), c.number);
        EXPECT_EQ(Stack()[Stack().size() - 2], "IOScreen1") << "opened above the page";
        CloseAbove(page);
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

// ---- A port the register cannot select ----

TEST_F(PortsRig, APortThatCannotBeSelectedKeepsItsRowAndOpensNoEditor)
{
    BootReadyOnTop();
    for (int16_t number : {No::IOScreen0, No::IOScreen1}) {
        SCOPED_TRACE(number);
        Page& page = OpenPage(number);
        std::vector<Columns> before;
        for (int32_t item = 0; item < 8; ++item)
            before.push_back(ColumnsOf(page, item));
        // The port table unreadable: no port can be selected.
        MarkDamaged(SystemDataRW.Header, true);
        Refocus();
        for (int32_t item = 0; item < 8; ++item)
            EXPECT_EQ(ColumnsOf(page, item), before[size_t(item)]) << "row " << item;
        device->Backup_QVRF_IOPortService = u"none";
        EXPECT_EQ(OkOn(page, 3), -1) << "no editor for a port that cannot be selected";
        EXPECT_EQ(Utf8(device->Backup_QVRF_IOPortService), "none") << "nothing backed up";
        MarkDamaged(SystemDataRW.Header, false);
        CloseAbove(page);
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
    }
}

}  // namespace
}  // namespace guitest
