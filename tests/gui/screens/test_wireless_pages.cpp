// The Bluetooth, WiFi Direct and WiFi pages on the rig over the register's
// own field layer, with the register's wireless module talking to the fake
// Nimbrel where a case sends requests: the first state from the register,
// the list from the connection table's half, the requests one a refresh in
// their order, the search watchdog, the PIN and pass phrase entry, the
// operations polled by their timers, the soft keys by the selection, Up and
// Down, Left and Right, and the status line's wait marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/wireless_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;
namespace W = Screens::Wireless;

// Names the page that a test case is about: the case tables below carry a Kind, OpenKind turns it
// into the open page, and KindName into the text of a failure trace. A typical test writes the
// radios' settings and the connection table first, boots, opens the page, presses keys or runs
// refreshes, and closes with Home before the next case. The settings and the table outlive a page,
// so cases in one loop set them again wherever they differ.
enum class Kind { Bluetooth, Direct, WiFi };

// The switch has no default and names the three kinds; the return after it is reached only by a
// value outside the enumerators, and then leaves the trace text empty.
const char* KindName(Kind k)
{
    switch (k) {
    case Kind::Bluetooth: return "Bluetooth";
    case Kind::Direct: return "WiFi Direct";
    case Kind::WiFi: return "WiFi";
    }
    return "";
}

// Adds to the wireless rig what the cases share: opening a page by kind, going back to the ready
// screen, and writing the radios' settings. The name Shown declared here hides a base class's
// functions of that name inside these tests, so a call of Shown takes a view and returns its
// visibility.
class WirelessPages : public WirelessRig {
protected:
    WirelessPage& OpenKind(Kind k)
    {
        // The result is a reference and so can't say "no page". A value outside the enumerators
        // therefore throws, which googletest reports as a failure of the running test.
        switch (k) {
        case Kind::Bluetooth: return OpenBluetooth();
        case Kind::Direct: return OpenDirect();
        case Kind::WiFi: return OpenWiFi();
        }
        throw std::runtime_error("no such page");
    }
    // Back to the ready screen alone.
    void Home()
    {
        (void)global->PopAllModalDialogs();
        // The passes let the closing take effect before the caller goes on: several tests read
        // device flags straight after Home and expect the closed page to have released them.
        harness->RunPasses(3);
    }
    // The radios in use (0) or not (1), and the Bluetooth operation mode.
    static void Radios(const char* bluetooth, const char* wifi, const char* btMode = "0")
    {
        // Mind the sense of the values: "0" switches a radio's setting to in use and "1" to not in
        // use. The ASSERT macros need a function that returns void, and a failed one leaves only
        // this helper, not the test that called it.
        ASSERT_EQ(SetRecord(QVRF_BluetoothInUse, bluetooth), 0);
        ASSERT_EQ(SetRecord(QVRF_WiFiInUse, wifi), 0);
        ASSERT_EQ(SetRecord(QVRF_BTOperationMode, btMode), 0);
    }
    static bool Shown(const Core::View& view) { return view.OnGetVisible(); }
};

TEST_F(WirelessPages, TheBluetoothAndWiFiDirectPagesHaveTheirNumbersAndTheWiFiPageNone)
{
    BootReadyOnTop();
    // Numbered pages are made from their own number. The WiFi page has none, so it is made from
    // the place in the screen table after which it stands, and NumberOf gives -1 for it.
    XPtr<Core::Group> bluetooth = Application::ScreenTable::New(No::WirelessScreen1);
    XPtr<Core::Group> direct = Application::ScreenTable::New(No::WirelessScreen2);
    XPtr<Core::Group> wifi = Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After);
    ASSERT_NE(EwCastObject<Screens::WirelessScreen1>(bluetooth.get()), nullptr);
    ASSERT_NE(EwCastObject<Screens::WirelessScreen2>(direct.get()), nullptr);
    ASSERT_NE(EwCastObject<Screens::WirelessScreen4>(wifi.get()), nullptr);
    EXPECT_EQ(Application::ScreenTable::NumberOf(bluetooth.get()), 111);
    EXPECT_EQ(Application::ScreenTable::NumberOf(direct.get()), 112);
    EXPECT_EQ(Application::ScreenTable::NumberOf(wifi.get()), -1);
}

// ---- The first state ----

struct InitCase {
    const char* name;
    Kind kind;
    const char* inUse;   // the radio's in-use field: 0 Yes, 1 No
    const char* btMode;  // the Bluetooth operation mode (1 locks the header row)
    bool on;             // check box, title, list and band; the hint to switch on hidden
    bool locked;         // the header row greyed
    // The selection counts list rows from 0; -1 is the header row with the radio's check box.
    int32_t selected;
    // Visibility and caption are held apart because a hidden key keeps its caption and the test
    // compares that too: with Bluetooth off, F4 is hidden and still reads "Scan".
    bool f4Shown;
    const char* f4;
    bool f5Shown;
    const char* f5;
};

TEST_F(WirelessPages, TheFirstStateIsTheRadiosAsTheRegisterHasIt)
{
    // The locked rows show how F5 follows the selection. Unlocked, the selection is on the header
    // row, and F5 offers "Off" or "On". Locked with the radio on, it starts at row 0, so F5 reads
    // "Connect"; locked with the radio off, F5 is hidden, since the switch it names can't be used.
    const InitCase cases[] = {
        {"Bluetooth on", Kind::Bluetooth, "0", "0", true, false, -1, true, "Scan", true, "Off"},
        {"Bluetooth off", Kind::Bluetooth, "1", "0", false, false, -1, false, "Scan", true, "On"},
        // Locked: the selection starts on the list, here its hint row.
        {"Bluetooth on, locked", Kind::Bluetooth, "0", "1", true, true, 0, true, "Scan", true, "Connect"},
        {"Bluetooth off, locked", Kind::Bluetooth, "1", "1", false, true, 0, false, "Scan", false, "On"},
        {"WiFi on", Kind::WiFi, "0", "0", true, false, -1, true, "Scan", true, "Off"},
        {"WiFi off", Kind::WiFi, "1", "0", false, false, -1, false, "Scan", true, "On"},
    };
    BootReadyOnTop();
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The radio that the case is not about is written as not in use, so a page that read the
        // other radio's field would show the wrong state in the "on" cases.
        Radios(c.kind == Kind::Bluetooth ? c.inUse : "1", c.kind == Kind::WiFi ? c.inUse : "1", c.btMode);
        WirelessPage& page = OpenKind(c.kind);
        EXPECT_EQ(page.CheckBox.Checked, c.on);
        EXPECT_EQ(Utf8(page.CheckBox.Caption), c.on ? "On" : "Off");
        EXPECT_EQ(Shown(page.ListTitle), c.on);
        EXPECT_EQ(Shown(page.TurnOnText), !c.on);
        EXPECT_EQ(Shown(page.VerticalList), c.on);
        EXPECT_EQ(Shown(page.ScanningRect), c.on);
        EXPECT_EQ(Shown(page.DisableHighlight), c.locked);
        // The header's highlight and the list's selection exclude each other: it is shown exactly
        // when the selection is -1.
        EXPECT_EQ(Shown(page.TopHighlight), c.selected < 0);
        EXPECT_EQ(Selected(page), c.selected);
        EXPECT_EQ(KeyShown(page, kF4), c.f4Shown);
        EXPECT_EQ(Caption(page, kF4), c.f4);
        EXPECT_EQ(KeyShown(page, kF5), c.f5Shown);
        EXPECT_EQ(Caption(page, kF5), c.f5);
        EXPECT_EQ(Record(QVRF_BTOperationMode), c.btMode) << "the page only reads the mode";
        Home();
    }
}

TEST_F(WirelessPages, TheWiFiDirectPageShowsTheAddressesAndNoSwitch)
{
    BootReadyOnTop();
    WirelessPage& page = OpenDirect();
    EXPECT_EQ(Heading(page), "WiFi Direct");
    EXPECT_EQ(View("QVRKxVersion"), &page.MACAddress);
    EXPECT_EQ(page.MACAddress.QVRField, QVRF_MACAddress);
    EXPECT_EQ(page.IPAddress.QVRField, QVRF_LiveNetworkIPAddress);
    EXPECT_EQ(Utf8(page.Title1.OnGetString()), "MAC address");
    EXPECT_EQ(Utf8(page.Title2.OnGetString()), "IP address");
    EXPECT_EQ(View("CheckBox"), nullptr) << "no header row";
    EXPECT_EQ(View("VerticalList"), &page.VerticalList) << "the page's own list is the only one";
    EXPECT_EQ(Utf8(page.ListTitle.OnGetString()), Text(QVRStringsWifiDirectNetworks));
    // No peer: the list hidden, F5 with it.
    EXPECT_FALSE(Shown(page.VerticalList));
    // F5 would act on a selected peer, so without peers it goes along with the list, while F4
    // stays to look for some.
    EXPECT_FALSE(KeyShown(page, kF5));
    EXPECT_EQ(Caption(page, kF4), "Refresh");
    // While the page has the focus the device follows the IP address.
    EXPECT_TRUE(device->UpdateWiFiIPAddress);
    // Checked in pairs around Home: opening the page makes the live address field active and sets
    // the device flag, and closing it must clear the flag again, or the device would go on
    // following the address with no page to show it.
    EXPECT_TRUE(global->GetQVRField(QVRF_LiveNetworkIPAddress)->IsActive);
    Home();
    EXPECT_FALSE(device->UpdateWiFiIPAddress);
}

// ---- The list ----

struct ListCase {
    const char* name;
    Kind kind;
    // What the connection table holds for the case. Indices below 256 are used for the Bluetooth
    // half, those from 256 on for the WiFi half.
    std::vector<Entry> entries;
    std::vector<std::string> listed;
};

// Traced for Bluetooth: 0 is listed, 1 has no name and 2 is of the other type, so both are passed
// over, 3 is listed in spite of the extra bit 0x100 in its type, 4 was never filled and ends the
// walk, so 5 is not reached. The WiFi half runs the same way from 256 to the gap at 261. WiFi
// Direct also drops "Yard", which is not connected.
TEST_F(WirelessPages, TheListTakesTheNamedEntriesOfItsHalfUpToTheFirstGap)
{
    // Either half: a named entry of the page's type, one without a name, one
    // of the other type, a second named one, a gap, and one after the gap.
    const std::vector<Entry> table = {
        {0, kBluetoothType, "Printer", "B0", kPaired},
        {1, kBluetoothType, ""},
        {2, kWiFiType, "Not Bluetooth"},
        {3, kBluetoothType | 0x100, "Scanner", "B3"},
        {5, kBluetoothType, "After the gap"},
        {256, kWiFiType | 0x10, "Depot", "W0", kConnected},
        {257, kWiFiType, "Yard", "W1"},
        {258, kWiFiType, ""},
        {259, kBluetoothType, "Not WiFi", "", kConnected},
        {260, kWiFiType, "Office", "W4", kConnected | kPaired},
        {262, kWiFiType, "After the gap", "", kConnected},
    };
    const ListCase cases[] = {
        {"Bluetooth", Kind::Bluetooth, table, {"Printer", "Scanner"}},
        {"WiFi", Kind::WiFi, table, {"Depot", "Yard", "Office"}},
        {"WiFi Direct: connected only", Kind::Direct, table, {"Depot", "Office"}},
        // The half's first entry is looked at even when it is empty.
        {"Bluetooth, first entry empty", Kind::Bluetooth, {{1, kBluetoothType, "Second"}}, {"Second"}},
        {"WiFi, first entry empty", Kind::WiFi, {{257, kWiFiType, "Second"}}, {"Second"}},
        {"Bluetooth, nothing", Kind::Bluetooth, {}, {}},
    };
    Radios("0", "0");
    BootReadyOnTop();
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fill adds to what the table already holds, as the test with a hundred peers relies on,
        // so the table is emptied first; otherwise a case would also list the entries of the one
        // before it.
        std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
        Fill(c.entries);
        WirelessPage& page = OpenKind(c.kind);
        EXPECT_EQ(Names(page), c.listed);
        // The names are read a second time through the rows, up to NumNetworks, so that the list
        // as shown is checked as well as the page's own collection. The hint row lies just past
        // that range.
        std::vector<std::string> rows;
        for (int32_t item = 0; item < page.NumNetworks; ++item)
            rows.push_back(RowName(page, item));
        EXPECT_EQ(rows, c.listed);
        // The Bluetooth page's last row is the hint.
        const int32_t hint = c.kind == Kind::Bluetooth ? 1 : 0;
        // With two named devices the Bluetooth list has 3 items, and with none it still has 1, the
        // hint. Code that takes the item count for the number of devices would be one too high
        // there.
        EXPECT_EQ(page.VerticalList.OnGetNoOfItems(), int32_t(c.listed.size()) + hint);
        if (hint) {
            // The hint sits at index NumNetworks. It uses the row's info text and leaves name and
            // image empty, which is what tells it from a device.
            EXPECT_EQ(RowInfo(page, page.NumNetworks), Text(QVRStringsBluetoothInfoText));
            EXPECT_EQ(RowName(page, page.NumNetworks), "");
            EXPECT_FALSE(WideRow(page, page.NumNetworks).Image.OnGetVisible());
        }
        Home();
    }
}

// Fills 256 to 356, one connected peer more than the page takes. "Peer 100" is dropped without a
// message, and the list ends at "Peer 99" in row 99.
TEST_F(WirelessPages, TheWiFiDirectPageListsAtMostAHundredPeers)
{
    std::vector<std::string> names;
    // The names are complete before their c_str() pointers are handed out: adding to the vector
    // later could move the strings and leave such pointers dangling.
    for (int i = 0; i < 101; ++i)
        names.push_back("Peer " + std::to_string(i));
    for (int i = 0; i < 101; ++i)
        Fill({{256 + i, kWiFiType, names[size_t(i)].c_str(), "", kConnected}});
    BootReadyOnTop();
    WirelessPage& page = OpenDirect();
    EXPECT_EQ(page.NumNetworks, 100);
    ASSERT_EQ(page.Networks.size(), 100u);
    EXPECT_EQ(Utf8(page.Networks.back()->Name), "Peer 99");
    EXPECT_EQ(page.VerticalList.OnGetNoOfItems(), 100);
    // Down to the last row stops there.
    for (int i = 0; i < 105; ++i)
        ASSERT_NO_FATAL_FAILURE(Press("Down"));
    // From row 0, 99 presses reach the last row and the other six change nothing, because the list
    // of this page does not go round.
    EXPECT_EQ(Selected(page), 99);
    EXPECT_EQ(RowName(page, 99), "Peer 99");
}

TEST_F(WirelessPages, ARowShowsItsNameStatusAndSignal)
{
    Radios("0", "0");
    // The values are chosen for the rounding and for the states: -67.9 must give -67 and -0.5 must
    // give 0, where rounding to the nearest would give -68 for the first. "Phone" is both paired
    // and connected, and the connected state is the one shown.
    Fill({{0, kBluetoothType, "Printer", "B0", kPaired, -67.9f},
          {1, kBluetoothType, "Phone", "B1", kPaired | kConnected, -0.5f},
          {256, kWiFiType, "Depot", "W0", kConnected, -45.2f},
          {257, kWiFiType, "Yard", "W1", 0, -80.0f}});
    BootReadyOnTop();
    WirelessPage& bluetooth = OpenBluetooth();
    // The strength cut towards zero.
    EXPECT_EQ(RowStatus(bluetooth, 0), "Paired (-67 dBm)");
    EXPECT_EQ(RowStatus(bluetooth, 1), "Connected (0 dBm)");
    // The icon follows the status text the row showed before its load.
    EXPECT_EQ(WideRow(bluetooth, 0).Image.OnGetBitmap(), &QVRResources::BluetoothActive());
    EXPECT_EQ(WideRow(bluetooth, 1).Image.OnGetBitmap(), &QVRResources::BluetoothConnected());
    Home();
    WirelessPage& direct = OpenDirect();
    EXPECT_EQ(RowStatus(direct, 0), "Connected (-45 dBm)");
    Home();
    WirelessPage& wifi = OpenWiFi();
    EXPECT_EQ(RowStatus(wifi, 0), "Connected") << "no strength as a number on the WiFi page";
    // A status without any of the known bits reads "Unknown"; it is an ordinary listed network,
    // not an error.
    EXPECT_EQ(RowStatus(wifi, 1), "Unknown");
    EXPECT_EQ(RowInfo(wifi, 0), "");
}

// Each threshold belongs to the stronger side: -67.01 still has the 25 icon and -67.0 the 50 icon,
// and likewise at -50 and -30. The pairs differ by 0.01, so a comparison changed from "at least"
// to "above" fails here.
TEST_F(WirelessPages, TheSignalIconTakesTheStrongerIconAtEachThreshold)
{
    struct Strength {
        float rssi;
        // A function that returns the bitmap, so the expected icon is fetched when it is compared.
        // The comparison is by address: the row must show the very same resource object.
        Resources::Bitmap& (*icon)();
    };
    const Strength strengths[] = {
        {-90.0f, QVRResources::WiFi25},        {-67.01f, QVRResources::WiFi25},       {-67.0f, QVRResources::WiFi50},
        {-50.01f, QVRResources::WiFi50},       {-50.0f, QVRResources::WiFi75},        {-30.01f, QVRResources::WiFi75},
        {-30.0f, QVRResources::WiFiConnected}, {-10.0f, QVRResources::WiFiConnected},
    };
    Radios("1", "0");
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(strengths); ++i)
        names.push_back("Net " + std::to_string(i));
    // The networks are marked connected because the WiFi Direct page lists no others, and the same
    // table serves both pages.
    for (size_t i = 0; i < std::size(strengths); ++i)
        Fill({{256 + int(i), kWiFiType, names[i].c_str(), "", kConnected, strengths[i].rssi}});
    BootReadyOnTop();
    for (Kind kind : {Kind::WiFi, Kind::Direct}) {
        SCOPED_TRACE(KindName(kind));
        WirelessPage& page = OpenKind(kind);
        ASSERT_EQ(page.NumNetworks, int32_t(std::size(strengths)));
        for (size_t i = 0; i < std::size(strengths); ++i) {
            // Brings the row into view and lets one pass run before its icon is read, as eight
            // rows need not all be on the screen at once.
            page.VerticalList.EnsureVisible(int32_t(i));
            harness->RunPasses(1);
            EXPECT_EQ(WideRow(page, int32_t(i)).Image.OnGetBitmap(), &strengths[i].icon()) << strengths[i].rssi;
        }
        Home();
    }
}

// Traced: the line break and the tab each become '_', then '%' becomes "%%", '^' becomes "%^" and
// '~' becomes "%~", so "100%^~" turns into "100%%%^%~". The escapes are for the text view; what
// the user sees is the plain character.
TEST_F(WirelessPages, ANameWithControlCharactersAndMarksShowsAsItIs)
{
    Radios("0", "1");
    Fill({{0, kBluetoothType, "Line\nbreak\t100%^~", "B0"}});
    BootReadyOnTop();
    WirelessPage& page = OpenBluetooth();
    // Control characters as '_', the text view's marks escaped so that they
    // show as they are.
    EXPECT_EQ(RowName(page, 0), "Line_break_100%%%^%~");
    // 0x7f counts as a control character and becomes '_', while the soft hyphen 0xad is kept and
    // gets a '%' before it. The literal is split because a hex escape takes as many hex digits as
    // follow, and the 'a' would be read as part of 0x7f.
    EXPECT_EQ(Utf8(W::ShownName(u"\x7f"
                                u"a\xad")),
              "_a%\xc2\xad");
    // To the natives a character above 255 is a space.
    EXPECT_EQ(W::EightBit(u"A\u20acB\u00ff"), std::string("A B\xff"));
}

// ---- Requests ----

struct RequestCase {
    const char* name;
    Kind kind;
    // Copied one by one into the page's pending flags, as if the keys had asked for these
    // requests. Setting them directly allows combinations that the keys would not produce.
    bool start, shutdown, scanOn, scanOff, results;
    std::vector<std::string> lines;  // one a refresh, in order
};

// The order is start, shutdown, search on, search off, results, with two twists that the expected
// lines show. A search switched on is followed by a request for results even when the case did not
// ask for one, and when on and off are both pending, only the on is sent.
TEST_F(WirelessPages, TheRefreshSendsOneRequestAtATimeInItsOrder)
{
    const RequestCase cases[] = {
        {"Bluetooth, all",
         Kind::Bluetooth,
         true,
         true,
         true,
         true,
         true,
         {"bl start 0", "bl shutdown 0", "bl scan_on 0", "bl scan_results 0"}},
        {"Bluetooth, stop", Kind::Bluetooth, false, false, false, true, true, {"bl scan_off 0", "bl scan_results 0"}},
        {"WiFi, start and search",
         Kind::WiFi,
         true,
         false,
         true,
         false,
         false,
         {"wifi start 0", "wifi scan_on 0", "wifi scan_results 0"}},
        {"WiFi Direct, search",
         Kind::Direct,
         false,
         false,
         true,
         false,
         false,
         {"wifi scan_on 0", "wifi scan_results 0"}},
    };
    Radios("0", "0");
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(StartWireless());
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        WirelessPage& page = OpenKind(c.kind);
        // The fake's log runs on through the cases, so the lines already there are counted and cut
        // off before the comparison.
        const size_t before = Lines().size();
        page.StartEnabled = c.start;
        page.ShutdownEnabled = c.shutdown;
        page.ScanOnEnabled = c.scanOn;
        page.ScanOffEnabled = c.scanOff;
        page.ScanResultsEnabled = c.results;
        auto sent = [&] {
            std::vector<std::string> lines = Lines();
            lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(before));
            return lines;
        };
        auto pending = [&] {
            return page.StartEnabled || page.ShutdownEnabled || page.ScanOnEnabled || page.ScanOffEnabled
                || page.ScanResultsEnabled;
        };
        // At most one line a refresh, each the next of the order (a request
        // a busy machine answers late is asked again, not sent again).
        for (size_t n = 1; n <= 60 && pending(); ++n) {
            // After n refreshes at most n lines may have gone out, and they must be the first
            // lines of the expected order. The length check has to stay before std::equal, which
            // reads as many elements of the second range as the first one has.
            Refresh(page);
            const std::vector<std::string> lines = sent();
            ASSERT_LE(lines.size(), std::min(n, c.lines.size())) << "after refresh " << n;
            EXPECT_TRUE(std::equal(lines.begin(), lines.end(), c.lines.begin())) << "after refresh " << n;
        }
        EXPECT_FALSE(pending());
        // One more refresh with nothing pending must send nothing, so the comparison after it also
        // catches a request that is repeated after its answer.
        Refresh(page);
        EXPECT_EQ(sent(), c.lines);
        Home();
    }
}

TEST_F(WirelessPages, AnUnansweredRequestIsAskedAgainUntilItsAnswerWithoutBeingSentTwice)
{
    Radios("1", "1");
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(
        StartWireless(R"({"answers":[{"command":"bl start 0","delay_ms":1500,"reply":{"OK":0,"OU":{}}}]})"));
    WirelessPage& page = OpenBluetooth();
    // Ok on the header row switches the radio on. The field is written at once, while the radio
    // itself is only asked for through StartEnabled, which the next refreshes work off.
    Press("Ok");
    EXPECT_TRUE(page.StartEnabled);
    EXPECT_EQ(StatusLine(page), "Switching Bluetooth on...");
    EXPECT_EQ(Record(QVRF_BluetoothInUse), "0");
    // The fake answers after 1500 ms, longer than the second this refresh waits, so the flag must
    // stay set. Clearing it here would lose the answer, and with it the change to "Bluetooth is
    // on".
    Refresh(page);
    EXPECT_TRUE(page.StartEnabled) << "not answered within a second";
    EXPECT_TRUE(nimbreltest::WaitFor([&] {
        Refresh(page);
        return !page.StartEnabled;
    }));
    EXPECT_EQ(StatusLine(page), "Bluetooth is on");
    EXPECT_TRUE(KeyShown(page, kF4));
    Refresh(page, 2);
    // Two more refreshes after the answer, and still one line in the log: asking again for an
    // answer must not turn into sending the command again.
    EXPECT_EQ(Sent("bl start 0"), 1u);
}

struct SwitchCase {
    Kind kind;
    const char* shutdown;
    const char* start;
    const char* switchingOff;
    const char* on;
    int32_t field;
};

// Goes once round: F5 on the header row switches off, Ok on the same row switches on again. Field
// and check box change with the key press, while the status line first says that the change is
// under way and is replaced when the radio has answered.
TEST_F(WirelessPages, TheHeaderRowSwitchesTheRadioAndItsField)
{
    const SwitchCase cases[] = {
        {Kind::Bluetooth, "bl shutdown 0", "bl start 0", "Switching Bluetooth off...", "Bluetooth is on",
         QVRF_BluetoothInUse},
        {Kind::WiFi, "wifi shutdown 0", "wifi start 0", "Switching WiFi off...", "WiFi is on", QVRF_WiFiInUse},
    };
    Radios("0", "0");
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(StartWireless());
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        WirelessPage& page = OpenKind(c.kind);
        ASSERT_EQ(Selected(page), -1);
        ASSERT_EQ(Caption(page, kF5), "Off");
        Press("F5");
        EXPECT_EQ(Record(uint16_t(c.field)), "1");
        EXPECT_TRUE(page.ShutdownEnabled);
        EXPECT_FALSE(page.CheckBox.Checked);
        EXPECT_TRUE(Shown(page.TurnOnText));
        EXPECT_EQ(StatusLine(page), c.switchingOff);
        // Pressed again before the radio answered: nothing.
        if (KeyShown(page, kF5)) {
            // The key may be hidden while the shutdown is pending, hence the condition around
            // this. If it can be pressed, it must not ask for a start, or start and shutdown would
            // be pending together.
            Press("F5");
            EXPECT_EQ(Record(uint16_t(c.field)), "1");
            EXPECT_FALSE(page.StartEnabled);
        }
        EXPECT_TRUE(RefreshUntil(page, [&] { return !page.ShutdownEnabled; }));
        EXPECT_EQ(Sent(c.shutdown), 1u);
        EXPECT_EQ(StatusLine(page), "");
        EXPECT_FALSE(Shown(page.ScanningRect));
        EXPECT_EQ(Caption(page, kF5), "On");
        ASSERT_TRUE(KeyShown(page, kF5));
        Press("Ok");
        EXPECT_EQ(Record(uint16_t(c.field)), "0");
        EXPECT_TRUE(RefreshUntil(page, [&] { return !page.StartEnabled; }));
        EXPECT_EQ(Sent(c.start), 1u);
        EXPECT_EQ(StatusLine(page), c.on);
        EXPECT_TRUE(page.CheckBox.Checked);
        EXPECT_TRUE(Shown(page.VerticalList));
        EXPECT_EQ(Caption(page, kF5), "Off");
        Home();
    }
}

// With the seal closed the register refuses the radios' in-use settings
// (weights-and-measures settings): the radio is then not switched either,
// and the refusal is said, so the setting and the radio never disagree.
TEST_F(WirelessPages, ARefusedInUseSettingLeavesTheRadioAsItIs)
{
    struct Case {
        Kind kind;
        const char* shutdown;
        int32_t field;
    };
    const Case cases[] = {
        {Kind::Bluetooth, "bl shutdown 0", QVRF_BluetoothInUse},
        {Kind::WiFi, "wifi shutdown 0", QVRF_WiFiInUse},
    };
    Radios("0", "0");
    // Lowered after Radios has written its two fields, since it is at this level that the register
    // refuses them. The pages then open with both radios on and meet the refusal at the key press.
    RigRecords::securityLevel = 1;
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(StartWireless());
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        WirelessPage& page = OpenKind(c.kind);
        ASSERT_EQ(Selected(page), -1);
        ASSERT_EQ(Caption(page, kF5), "Off");
        Press("F5");
        EXPECT_EQ(Record(uint16_t(c.field)), "0");
        // The field must be written before the shutdown is asked for, and the request dropped when
        // the write fails. With the order reversed the radio would go off while its setting still
        // said in use.
        EXPECT_FALSE(page.ShutdownEnabled);
        EXPECT_TRUE(page.CheckBox.Checked);
        EXPECT_EQ(Caption(page, kF5), "Off");
        auto* error = EwCastObject<Application::ErrorScreen>(harness->Root().GetModalGroup());
        ASSERT_NE(error, nullptr) << "the refusal is not said";
        EXPECT_EQ(error->rc, 35);
        // The error dialog is the modal group at this point, so this F5 is meant for it and not
        // for the page's "Off". The refreshes after it give a wrongly pending shutdown the chance
        // to show up in the log.
        Press("F5");
        harness->RunPasses(3);
        Refresh(page, 3);
        EXPECT_EQ(Sent(c.shutdown), 0u);
        Home();
    }
}

// ---- The search ----

TEST_F(WirelessPages, ASearchNobodyStopsEndsOnThe61stRefresh)
{
    Radios("0", "0");
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(StartWireless());
    // WiFi Direct comes last on purpose to the counts: it searches with the same wifi lines as the
    // WiFi page, whose "wifi scan_off 0" is expected once in the whole log.
    for (Kind kind : {Kind::Bluetooth, Kind::WiFi, Kind::Direct}) {
        SCOPED_TRACE(KindName(kind));
        WirelessPage& page = OpenKind(kind);
        const size_t shutdowns = Sent("wl shutdown all");
        const size_t starts = Sent("wl start all");
        // The Bluetooth and WiFi searches hold the operation flag and count refreshes from 0. A
        // WiFi Direct search does neither: its counter stays at -1 and it runs until
        // DisableScanning is called.
        const bool watched = kind != Kind::Direct;
        page.EnableScanning();
        EXPECT_EQ(device->WirelessOpInProgress, watched);
        EXPECT_EQ(page.ScanCounter, watched ? 0 : -1);
        // Sixty refreshes bring the counter from 0 to 60, which is still allowed. The single
        // refresh further down is the 61st, at which the page gives up, sets the counter to -1 and
        // releases the flag.
        Refresh(page, 60);
        EXPECT_EQ(Sent("wl shutdown all"), shutdowns);
        EXPECT_EQ(page.ScanCounter, watched ? 60 : -1);
        EXPECT_EQ(Caption(page, kF4), watched ? "Stop scan" : "Stop refresh");
        Refresh(page);
        if (watched) {
            EXPECT_EQ(page.ScanCounter, -1);
            EXPECT_FALSE(device->WirelessOpInProgress);
            // The wireless manager restarted: shut down and started again;
            // then the search's stop asked for.
            EXPECT_TRUE(nimbreltest::WaitFor(
                [&] { return Sent("wl shutdown all") == shutdowns + 1 && Sent("wl start all") == starts + 1; }));
            EXPECT_TRUE(RefreshUntil(page, [&] { return !page.ScanOffEnabled && !page.ScanResultsEnabled; }));
            EXPECT_EQ(Sent(kind == Kind::Bluetooth ? "bl scan_off 0" : "wifi scan_off 0"), 1u);
            EXPECT_EQ(Caption(page, kF4), "Scan");
            EXPECT_EQ(StatusLine(page), "");
            const std::vector<std::string> lines = Lines();
            // Searches from the back for the last restart. For a reverse iterator, base() is the
            // element after the found one in forward order, so it should be the "wl start all"
            // that follows this shutdown; the comparison with end() covers a shutdown that is the
            // last line.
            const auto restart = std::find(lines.rbegin(), lines.rend(), "wl shutdown all");
            ASSERT_NE(restart, lines.rend());
            EXPECT_EQ(restart.base() != lines.end() ? *restart.base() : "", "wl start all");
        } else {
            EXPECT_EQ(Sent("wl shutdown all"), shutdowns);
            page.DisableScanning();
            EXPECT_TRUE(RefreshUntil(page, [&] { return !page.ScanOffEnabled && !page.ScanResultsEnabled; }));
            EXPECT_EQ(Caption(page, kF4), "Refresh");
        }
        Home();
    }
}

// ---- The PIN and pass phrase entry ----

struct EntryCase {
    const char* name;
    const char* scenario;
    // Whether the editor is confirmed or cancelled. Only a confirmed entry may lead to a line in
    // the log, which the next member states.
    bool accept;
    bool sent;
    const char* status;
    const char* top;
    const char* row;  // the device's row after it ("": the error dialog over it)
};

TEST_F(WirelessPages, APairingAsksForThePINAndSendsItOnlyWhenAccepted)
{
    const EntryCase cases[] = {
        // Nimbrel's answer to a pairing marks the device paired.
        {"accepted", R"({"answers":[]})", true, true, "Pairing successful", "WirelessScreen1", "Paired (-60 dBm)"},
        {"cancelled", R"({"answers":[]})", false, false, "", "WirelessScreen1", "Secure (-60 dBm)"},
        {"refused", R"({"answers":[{"prefix":"bl pair","error":5,"message":"refused"}]})", true, true, "Pairing failed",
         "ErrorScreen", ""},
    };
    Radios("0", "1");
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(StartWireless());
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario(c.scenario);
        // Also wipes the paired state that the accepted case leaves on the device; without this
        // the next case would find "Unpair" on F4 in place of "Pair".
        std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
        // A secured device: its pairing line carries the PIN.
        Fill({{0, kBluetoothType | 0x100, "Printer\x01", "AA:BB:CC:DD:EE:01", kSecured, -60.0f}});
        // The accepted and the refused case send the same line, so the count is compared with the
        // one before the case. The address goes out with '_' for ':', and the PIN stands before
        // the '@'.
        const size_t before = Sent("bl pair bl://1234@AA_BB_CC_DD_EE_01");
        WirelessPage& page = OpenBluetooth();
        Press("Down");
        ASSERT_EQ(Caption(page, kF4), "Pair");
        Press("F4");
        ASSERT_EQ(EditorField(), GUIF_WirelessPassword);
        // The device's name ends in a control character, so the label shows that the name passes
        // through the same replacement as in the list.
        EXPECT_EQ(Utf8(device->EWF_WirelessPassword.EditLabel), "Pair with Printer_");
        EXPECT_EQ(Utf8(device->EWF_WirelessPassword.FieldDescription), Text(QVRStringsBluetoothPasswordDesc));
        // 1 while the entry is open and 0 once it has ended, cancelled or not. The operation flag
        // is already held during the entry, so the page can't start anything else behind the
        // editor.
        EXPECT_EQ(device->WirelessPasswordStatus, 1);
        EXPECT_TRUE(device->WirelessOpInProgress);
        EXPECT_EQ(StatusLine(page), "Pairing, please wait...");
        EXPECT_FALSE(KeyShown(page, kF1));
        EXPECT_FALSE(KeyShown(page, kF3));
        if (c.accept)
            AnswerEditor("1234");
        else
            CancelEditor();
        // A busy machine may leave the pairing to its timer.
        EXPECT_TRUE(RunUntil([&] { return !device->WirelessOpInProgress; }, 1200));
        EXPECT_EQ(TopName(), c.top);
        EXPECT_EQ(Sent("bl pair bl://1234@AA_BB_CC_DD_EE_01"), before + (c.sent ? 1 : 0));
        EXPECT_EQ(StatusLine(page), c.status);
        EXPECT_EQ(device->WirelessPasswordStatus, 0);
        EXPECT_FALSE(device->WirelessOpInProgress);
        if (auto* error = EwCastObject<Application::ErrorScreen>(Top())) {
            // The dialog has its own code 1, not the 5 of the fake's answer, so the reason given
            // by the radio must not be looked for in it.
            EXPECT_EQ(error->rc, 1);
        } else {
            EXPECT_EQ(RowStatus(page, 0), c.row);
        }
        Home();
    }
}

TEST_F(WirelessPages, AConnectSendsTheEnteredTextToTheNetwork)
{
    Radios("0", "0");
    Fill({{0, kBluetoothType, "Headset", "AA:BB:CC:DD:EE:02"}, {256, kWiFiType | 0x10, "Depot", "11:22:33:44:55:66"}});
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(StartWireless());
    WirelessPage& bluetooth = OpenBluetooth();
    Press("Down");
    ASSERT_EQ(Caption(bluetooth, kF5), "Connect");
    Press("F5");
    ASSERT_EQ(EditorField(), GUIF_WirelessPassword);
    EXPECT_EQ(Utf8(device->EWF_WirelessPassword.EditLabel), "Connect to Headset");
    AnswerEditor("0000");
    EXPECT_TRUE(RunUntil([&] { return !device->WirelessOpInProgress; }, 1200));
    // Unlike the pairing line of a secured device, this one carries no PIN: the device is not
    // marked secured, and the text entered does not appear in the command.
    EXPECT_EQ(Sent("bl connect bl://AA_BB_CC_DD_EE_02"), 1u);
    EXPECT_EQ(StatusLine(bluetooth), "Connection successful");
    Home();

    // The longest WPA pass phrase reaches the network whole.
    const std::string phrase(63, 'p');
    WirelessPage& wifi = OpenWiFi();
    Press("Down");
    ASSERT_EQ(Caption(wifi, kF5), "Connect");
    // On a listed device Ok does the same as F5. The Bluetooth part above uses F5, so both ways
    // into the editor are covered.
    Press("Ok");
    ASSERT_EQ(EditorField(), GUIF_WirelessPassword);
    EXPECT_EQ(Utf8(device->EWF_WirelessPassword.FieldDescription), Text(QVRStringsWifiPasswordDesc));
    AnswerEditor(phrase);
    EXPECT_TRUE(RunUntil([&] { return !device->WirelessOpInProgress; }, 1200));
    // Put together, this is the JSON object with the name and the password in quotes. Comparing
    // the complete line shows that none of the 63 characters is cut off on the way.
    EXPECT_EQ(Sent(R"(wifi connect {"name":"Depot","password":")" + phrase + R"("})"), 1u);
    EXPECT_EQ(StatusLine(wifi), "Connection successful");
}

// The pass phrase editor's field (32793) is 64 characters wide, so the
// editor takes 64: enabled once the field's width is 63 (a WPA pass phrase
// and the connection table's terminating zero).
TEST_F(WirelessPages, ThePassPhraseEditorTakesAtMost63Characters)
{
    Radios("1", "0");
    Fill({{256, kWiFiType, "Depot", "11:22:33:44:55:66"}});
    BootReadyOnTop();
    WirelessPage& wifi = OpenWiFi();
    Press("Down");
    Press("F5");
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr) << TopName();
    // For a password field the entered text is read from Password, as the length check below does.
    ASSERT_TRUE(editor->FieldValue.IsPassword);
    for (int i = 0; i < 70; ++i) {
        editor->FieldValue.onCharacter(u'x');
        harness->RunPasses(1);
    }
    harness->Step(2000);
    harness->RunPasses(3);
    // Seventy characters are typed and the last seven are refused.
    EXPECT_EQ(editor->FieldValue.Password.size(), 63u);
    (void)wifi;
}

// ---- Operations polled by their timers ----

TEST_F(WirelessPages, AnUnansweredDisconnectIsPolledOnceASecondAndSentOnce)
{
    Radios("1", "0");
    Fill({{256, kWiFiType, "Depot", "11:22:33:44:55:66", kConnected}, {257, kWiFiType, "Yard", "11:22:33:44:55:67"}});
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(
        StartWireless(R"({"answers":[{"command":"wifi disconnect 0","delay_ms":1500,"reply":{"OK":0,"OU":{}}}]})"));
    WirelessPage& page = OpenWiFi();
    Press("Down");
    ASSERT_EQ(Caption(page, kF5), "Disconnect");
    Press("F5");
    EXPECT_TRUE(device->WirelessOpInProgress);
    // The answer takes 1500 ms, so the key press itself ends without one and the timer takes over.
    // Until then the row keeps "Connected", because the state is not changed ahead of the answer.
    EXPECT_TRUE(page.DisconnectTimer.OnGetEnabled());
    EXPECT_EQ(StatusLine(page), "Disconnecting, please wait...");
    EXPECT_EQ(RowStatus(page, 0), "Connected");
    EXPECT_FALSE(KeyShown(page, kF4));
    // Left and Right wait for it.
    Ports(kPrinterService, kQVPService, kFtpService);
    // With these ports set, Right would lead to WirelessScreen3 on an idle page, so staying here
    // is due to the operation and not to a missing neighbour.
    Press("Right");
    EXPECT_EQ(TopName(), "WirelessScreen4");
    ASSERT_TRUE(RunUntil([&] { return !page.DisconnectTimer.OnGetEnabled(); }, 1200));
    EXPECT_EQ(StatusLine(page), "Disconnection successful");
    EXPECT_FALSE(device->WirelessOpInProgress);
    EXPECT_TRUE(KeyShown(page, kF4));
    // The timer is off by now. Two more seconds show that nothing is sent afterwards, and the log
    // holds the one line from the key press.
    OneSecond();
    OneSecond();
    EXPECT_EQ(Sent("wifi disconnect 0"), 1u);
}

TEST_F(WirelessPages, ThePollingKeepsTheAddressItStartedWithWhateverTheSelection)
{
    Fill({{256, kWiFiType, "Alpha", "11:22:33:44:55:66", kConnected},
          {257, kWiFiType, "Beta", "11:22:33:44:55:67", kConnected}});
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(
        StartWireless(R"({"answers":[{"command":"wifi disconnect 0","delay_ms":1500,"reply":{"OK":0,"OU":{}}}]})"));
    WirelessPage& page = OpenDirect();
    ASSERT_EQ(Selected(page), 0);
    ASSERT_TRUE(KeyShown(page, kF5));
    Press("F5");
    ASSERT_TRUE(page.DisconnectTimer.OnGetEnabled());
    // The address is copied into the page when the operation starts. The polling must use this
    // copy: if it took the selected row's address, the Down below would turn the poll for Alpha
    // into a new request for Beta.
    EXPECT_EQ(Utf8(page.ConnectionAddress), "11:22:33:44:55:66");
    Press("Down");
    EXPECT_EQ(Selected(page), 1);
    ASSERT_TRUE(RunUntil([&] { return !page.DisconnectTimer.OnGetEnabled(); }, 1200));
    EXPECT_EQ(StatusLine(page), "Disconnection successful");
    for (int i = 0; i < 3; ++i)
        OneSecond();
    // The line holds no address, so a request for Beta would look just like Alpha's. It can be
    // noticed only by the count going to 2.
    EXPECT_EQ(Sent("wifi disconnect 0"), 1u) << "Beta was never asked for";
    EXPECT_TRUE(KeyShown(page, kF4)) << "the search offered again";
}

// Nimbrel ends while it holds the request: the wireless manager keeps it
// pending for ever, and after a minute the page gives it up as failed,
// with the manager restarted so that the next request is sent.
TEST_F(WirelessPages, AnOperationWhoseAnswerIsLostEndsAsFailedAfterAMinute)
{
    Radios("1", "0");
    Fill({{256, kWiFiType, "Depot", "11:22:33:44:55:66", kConnected}});
    BootReadyOnTop();
    ASSERT_NO_FATAL_FAILURE(StartWireless(R"({"answers":[{"command":"wifi disconnect 0","exit":3}]})"));
    WirelessPage& page = OpenWiFi();
    Press("Down");
    ASSERT_EQ(Caption(page, kF5), "Disconnect");
    Press("F5");
    ASSERT_TRUE(page.DisconnectTimer.OnGetEnabled());
    // The first start and the one after the fake's exit make 2. The new process knows nothing of
    // the request, so its answer can't come any more.
    ASSERT_TRUE(nimbreltest::WaitFor([&] { return Starts() == 2; })) << "Nimbrel was not started again";
    // Still waiting just before the minute is over.
    harness->Step(58000);
    // 58 seconds and this one make 59, at which the page must still be waiting. The two seconds
    // below bring it to 61, past the minute.
    OneSecond();
    EXPECT_TRUE(page.DisconnectTimer.OnGetEnabled());
    EXPECT_EQ(StatusLine(page), "Disconnecting, please wait...");
    OneSecond();
    OneSecond();
    EXPECT_FALSE(page.DisconnectTimer.OnGetEnabled());
    EXPECT_FALSE(device->WirelessOpInProgress);
    EXPECT_EQ(StatusLine(page), "Disconnection failed");
    EXPECT_EQ(TopName(), "WirelessScreen4") << "no error dialog from the timer";
    EXPECT_TRUE(nimbreltest::WaitFor([&] { return Sent("wl start all") == 1; }));
    // The manager takes requests again.
    Scenario(R"({"answers":[]})");
    // Goes from the only network to the header row, so that F4 starts a search there. Its line in
    // the log shows that the lost request no longer blocks the manager, and the count below that
    // the disconnect was not sent again.
    Press("Up");
    Press("F4");
    EXPECT_TRUE(RefreshUntil(page, [&] { return Sent("wifi scan_on 0") == 1; }));
    EXPECT_EQ(Sent("wifi disconnect 0"), 1u);
}

// ---- Soft keys and selection ----

struct KeyStep {
    // One row of the table is the state after this key. The first step has no key and checks the
    // page as it opened.
    const char* key;  // pressed first ("" none)
    int32_t selected;
    bool f4Shown;
    const char* f4;
    bool f5Shown;
    const char* f5;
};

struct KeysCase {
    const char* name;
    Kind kind;
    std::vector<KeyStep> steps;
};

// On the Bluetooth page both keys depend on the device: a connected one hides F4, a paired one
// offers "Unpair", a new one "Pair". On the two WiFi pages F4 stays with the search in each row,
// and only F5 changes with the connection.
TEST_F(WirelessPages, TheSoftKeysFollowTheSelectedRow)
{
    const KeysCase cases[] = {
        {"Bluetooth",
         Kind::Bluetooth,
         {{"", -1, true, "Scan", true, "Off"},
          {"Down", 0, false, "Scan", true, "Disconnect"},
          {"Down", 1, true, "Unpair", true, "Connect"},
          {"Down", 2, true, "Pair", true, "Connect"},
          {"Down", -1, true, "Scan", true, "Off"}}},
        {"WiFi",
         Kind::WiFi,
         {{"", -1, true, "Scan", true, "Off"},
          {"Down", 0, true, "Scan", true, "Disconnect"},
          {"Down", 1, true, "Scan", true, "Connect"},
          {"Down", 2, true, "Scan", true, "Disconnect"},
          {"Down", -1, true, "Scan", true, "Off"}}},
        {"WiFi Direct",
         Kind::Direct,
         {{"", 0, true, "Refresh", true, "Disconnect"}, {"Down", 1, true, "Refresh", true, "Disconnect"}}},
    };
    Radios("0", "0");
    Fill({{0, kBluetoothType, "Connected", "B0", kPaired | kConnected},
          {1, kBluetoothType, "Paired", "B1", kPaired},
          {2, kBluetoothType, "New", "B2"},
          {256, kWiFiType, "Depot", "W0", kConnected},
          {257, kWiFiType, "Yard", "W1"},
          {258, kWiFiType, "Office", "W2", kConnected}});
    BootReadyOnTop();
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        WirelessPage& page = OpenKind(c.kind);
        for (const KeyStep& s : c.steps) {
            SCOPED_TRACE(s.key);
            if (*s.key)
                Press(s.key);
            // The refresh looks again and changes nothing.
            OneSecond();
            EXPECT_EQ(Selected(page), s.selected);
            EXPECT_EQ(KeyShown(page, kF4), s.f4Shown);
            // The key's own state and the bar at the bottom must agree; a key hidden in just one
            // of them would still be drawn or still act.
            EXPECT_EQ(BarShown(page, kF4), s.f4Shown);
            EXPECT_EQ(Caption(page, kF4), s.f4);
            EXPECT_EQ(KeyShown(page, kF5), s.f5Shown);
            EXPECT_EQ(Caption(page, kF5), s.f5);
            // The WiFi Direct page has no header row, so its highlight says nothing about the
            // selection.
            if (c.kind != Kind::Direct) {
                EXPECT_EQ(Shown(page.TopHighlight), s.selected < 0);
            }
        }
        Home();
    }
}

struct CycleCase {
    const char* name;
    Kind kind;
    const char* inUse;
    const char* btMode;
    std::vector<Entry> entries;
    int32_t first;
    std::vector<std::pair<const char*, int32_t>> moves;  // key, selection after it
};

// With two devices the ring on the Bluetooth page is -1, 0, 1 and back to -1; the hint at index 2
// is passed over. Locked, the header drops out and 0 and 1 alternate. WiFi Direct has no ring, so
// its ends hold. Without rows, or with the radio off, the selection stays where it began.
TEST_F(WirelessPages, UpAndDownWalkEachPagesRows)
{
    // Fills both halves, with the WiFi entries connected, so that one table gives each of the
    // three pages two rows.
    const std::vector<Entry> two = {{0, kBluetoothType, "One"},
                                    {1, kBluetoothType, "Two"},
                                    {256, kWiFiType, "One", "", kConnected},
                                    {257, kWiFiType, "Two", "", kConnected}};
    const CycleCase cases[] = {
        {"Bluetooth: the header in the ring, never the hint",
         Kind::Bluetooth,
         "0",
         "0",
         two,
         -1,
         {{"Down", 0}, {"Down", 1}, {"Down", -1}, {"Up", 1}, {"Up", 0}, {"Up", -1}}},
        {"Bluetooth locked: the devices alone",
         Kind::Bluetooth,
         "0",
         "1",
         two,
         0,
         {{"Down", 1}, {"Down", 0}, {"Up", 1}}},
        {"Bluetooth without devices", Kind::Bluetooth, "0", "0", {}, -1, {{"Down", -1}, {"Up", -1}}},
        {"Bluetooth off", Kind::Bluetooth, "1", "0", two, -1, {{"Down", -1}}},
        {"WiFi: the header in the ring",
         Kind::WiFi,
         "0",
         "0",
         two,
         -1,
         {{"Down", 0}, {"Down", 1}, {"Down", -1}, {"Up", 1}}},
        {"WiFi off", Kind::WiFi, "1", "0", two, -1, {{"Down", -1}, {"Up", -1}}},
        {"WiFi Direct: the ends stop",
         Kind::Direct,
         "0",
         "0",
         two,
         0,
         {{"Up", 0}, {"Down", 1}, {"Down", 1}, {"Up", 0}}},
        {"WiFi Direct without peers", Kind::Direct, "0", "0", {}, 0, {{"Down", 0}, {"Up", 0}}},
    };
    BootReadyOnTop();
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
        Fill(c.entries);
        Radios(c.kind == Kind::Bluetooth ? c.inUse : "1", c.kind == Kind::WiFi ? c.inUse : "1", c.btMode);
        WirelessPage& page = OpenKind(c.kind);
        EXPECT_EQ(Selected(page), c.first);
        for (const auto& [key, selected] : c.moves) {
            Press(key);
            EXPECT_EQ(Selected(page), selected) << key;
        }
        Home();
    }
}

// An operation key acts only on a listed device: not on the hint row, nor
// on a row a shorter list has left behind.
TEST_F(WirelessPages, TheOperationKeysDoNothingOffTheListedDevices)
{
    // The locked mode with an empty table puts the selection on the hint row straight away. F5
    // reads "Connect" there all the same, so the check for a listed device has to be made when the
    // key is handled.
    Radios("0", "1", "1");
    BootReadyOnTop();
    WirelessPage& empty = OpenBluetooth();
    ASSERT_EQ(Selected(empty), 0);
    ASSERT_EQ(Caption(empty, kF5), "Connect");
    Press("F5");
    EXPECT_EQ(TopName(), "WirelessScreen1");
    EXPECT_EQ(device->WirelessPasswordStatus, 0);
    EXPECT_FALSE(device->WirelessOpInProgress);
    Home();

    Radios("0", "1", "0");
    Fill({{0, kBluetoothType, "One", "B0"}, {1, kBluetoothType, "Two", "B1", kPaired}});
    WirelessPage& page = OpenBluetooth();
    Press("Down");
    Press("Down");
    ASSERT_EQ(Selected(page), 1);
    ASSERT_EQ(Caption(page, kF4), "Unpair");
    // Takes "Two" out of the table while it is selected. After the next refresh the list is "One"
    // and the hint, and the unchanged selection 1 now points at the hint, one past the last
    // device.
    ASSERT_EQ(ZeroConnection(1, true), 0);
    OneSecond();
    ASSERT_EQ(page.NumNetworks, 1);
    ASSERT_EQ(Selected(page), 1) << "left behind on the hint row";
    for (const char* key : {"F4", "F5", "Ok"}) {
        Press(key);
        EXPECT_EQ(TopName(), "WirelessScreen1") << key;
        EXPECT_FALSE(device->WirelessOpInProgress) << key;
        EXPECT_EQ(StatusLine(page), "") << key;
    }
}

// ---- Left and Right ----

TEST_F(WirelessPages, LeftAndRightWaitWhileAnOperationOrASearchRuns)
{
    Radios("0", "0");
    Ports(kPrinterService, kQVPService, kFtpService);
    BootReadyOnTop();
    struct Busy {
        const char* name;
        Kind kind;
        const char* mode;  // the network operation mode
        bool search;       // F4 pressed: the search asked for
        bool operation;    // then an operation in progress, or none
        const char* left;  // the page on top after Left and after Right
        const char* right;
    };
    // The idle rows give the neighbours: in mode "0" the WiFi page lies to the right of Bluetooth,
    // in mode "1" WiFi Direct takes the place next to it, and WirelessScreen3 lies beyond either.
    // In the busy rows both keys name the page itself.
    const Busy cases[] = {
        {"Bluetooth, idle", Kind::Bluetooth, "0", false, false, "WirelessScreen3", "WirelessScreen4"},
        {"Bluetooth, operation", Kind::Bluetooth, "0", false, true, "WirelessScreen1", "WirelessScreen1"},
        // The Bluetooth search holds the operation flag itself.
        {"Bluetooth, search", Kind::Bluetooth, "0", true, true, "WirelessScreen1", "WirelessScreen1"},
        {"WiFi Direct, idle", Kind::Direct, "1", false, false, "WirelessScreen1", "WirelessScreen3"},
        {"WiFi Direct, operation", Kind::Direct, "1", false, true, "WirelessScreen2", "WirelessScreen2"},
        {"WiFi Direct, search", Kind::Direct, "1", true, false, "WirelessScreen2", "WirelessScreen2"},
        {"WiFi, idle", Kind::WiFi, "0", false, false, "WirelessScreen1", "WirelessScreen3"},
        {"WiFi, operation", Kind::WiFi, "0", false, true, "WirelessScreen4", "WirelessScreen4"},
        // The WiFi page looks at the operation alone, not at F4.
        {"WiFi, search's label alone", Kind::WiFi, "0", true, false, "WirelessScreen1", "WirelessScreen3"},
    };
    for (const Busy& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, c.mode), 0);
        for (const char* key : {"Left", "Right"}) {
            SCOPED_TRACE(key);
            // Opened again for each key, because on an idle page the first key has already led
            // away from it.
            WirelessPage& page = OpenKind(c.kind);
            if (c.search) {
                Press("F4");
                ASSERT_EQ(page.F4Label(), page.Table().search.stopLabel);
            }
            // Sets the flag by hand after F4. For the last WiFi case this takes away the flag that
            // its search had set and leaves only the changed label, which is how the test tells
            // the two conditions apart.
            device->OnSetWirelessOpInProgress(c.operation);
            harness->RunPasses(3);
            Press(key);
            EXPECT_EQ(TopName(), std::string(key) == "Left" ? c.left : c.right);
            // The flag belongs to the device and not to the page, so it is cleared before the next
            // case opens its own.
            device->OnSetWirelessOpInProgress(false);
            Home();
        }
    }
}

// ---- The status line ----

TEST_F(WirelessPages, AWaitTextHidesTheKeysThatLeaveThePage)
{
    Radios("0", "0");
    Fill({{0, kBluetoothType, "One", "B0"}, {256, kWiFiType, "One", "W0", kConnected}});
    BootReadyOnTop();
    for (Kind kind : {Kind::Bluetooth, Kind::Direct, Kind::WiFi}) {
        SCOPED_TRACE(KindName(kind));
        WirelessPage& page = OpenKind(kind);
        // F5 has to be there beforehand, otherwise its absence below would prove nothing. This is
        // why the table holds a device for Bluetooth and a connected network for the other two
        // pages.
        ASSERT_TRUE(KeyShown(page, kF5));
        page.SetStatus(page.Table().search.running);
        EXPECT_FALSE(KeyShown(page, kF1));
        EXPECT_FALSE(KeyShown(page, kF3));
        EXPECT_FALSE(BarShown(page, kF3));
        EXPECT_EQ(KeyShown(page, kF5), kind == Kind::WiFi) << "the WiFi page keeps F5";
        // The lock observer keeps Home hidden meanwhile.
        SetDeliveryStatus(0x20);
        // Two conditions decide on Home here, the lock and the wait text. A change in the delivery
        // status makes the first be looked at again, and it must not bring the key back while the
        // wait text stands.
        EXPECT_FALSE(KeyShown(page, kF1));
        // Any text without the wait marker ends the wait, a failure included, so the keys come
        // back without a separate call.
        page.SetStatus(&QVRStringsConnectionFailed);
        EXPECT_TRUE(KeyShown(page, kF1));
        EXPECT_TRUE(KeyShown(page, kF3));
        EXPECT_TRUE(KeyShown(page, kF5));
        SetDeliveryStatus(0);
        Home();
    }
}

// The marker ties the texts to the keys: a translation of a wait text that lost it would leave the
// keys usable during an operation, and a result text that held it would keep them hidden after the
// end.
TEST_F(WirelessPages, EveryWaitTextAndNoOtherHoldsTheWaitMarkerInEveryLanguage)
{
    for (int32_t language = 0; language < 8; ++language) {
        SCOPED_TRACE(language);
        EwSetLanguage(language);
        // Fetched after the language was set and once for each language, since the marker is
        // itself a text with variants.
        const XString marker = EwGetVariantOfString(W::WaitMarker);
        for (const W::WirelessTable* t :
             {&Screens::BluetoothTable(), &Screens::WiFiDirectTable(), &Screens::WiFiTable()}) {
            std::vector<const XStringConstant*> waits = {t->search.starting, t->search.running, t->search.stopping,
                                                         t->radio.enabling, t->radio.disabling};
            std::vector<const XStringConstant*> others = {t->radio.enabled, t->radio.enableFailed};
            for (const W::Operation& o : t->ops) {
                waits.push_back(o.wait);
                others.push_back(o.success);
                others.push_back(o.failure);
            }
            for (const XStringConstant* text : waits) {
                // A table may leave out a text by a null pointer; there is nothing to check then,
                // and dereferencing it would end the test run.
                if (!text)
                    continue;
                EXPECT_TRUE(EwStringContains(EwGetVariantOfString(*text), marker)) << Text(*text);
            }
            for (const XStringConstant* text : others) {
                if (!text)
                    continue;
                EXPECT_FALSE(EwStringContains(EwGetVariantOfString(*text), marker)) << Text(*text);
            }
        }
    }
    // The language is global. Later tests in the same process compare captions with English
    // literals and would otherwise run in the last language of the loop.
    EwSetLanguage(0);
}

// ---- The end of an operation ----

// A page that ends while its search holds the operation flag (a delivery, or
// the error list's way to the diagnostics) leaves the other pages free.
TEST_F(WirelessPages, APageThatEndsMidSearchLeavesNoOperationBehind)
{
    Radios("0", "0");
    Ports(kPrinterService, kQVPService, kFtpService);
    BootReadyOnTop();
    WirelessPage& page = OpenBluetooth();
    Press("F4");
    ASSERT_EQ(Caption(page, kF4), "Stop scan");
    ASSERT_TRUE(device->WirelessOpInProgress);
    Home();
    // The page is gone without its search having been stopped, so its closing has to give the flag
    // back. Were it left set, Left and Right on the other wireless pages would wait for an
    // operation that nobody ends.
    EXPECT_FALSE(device->WirelessOpInProgress);
    WirelessPage& again = OpenBluetooth();
    Press("F4");
    EXPECT_EQ(Caption(again, kF4), "Stop scan") << "a new search starts";
}

// A network whose connection drops offers Connect again, never the key of
// the state it had.
TEST_F(WirelessPages, ANetworkThatLosesItsConnectionOffersConnectAgain)
{
    Radios("1", "0");
    Fill({{256, kWiFiType, "Depot", "W0", kConnected}});
    BootReadyOnTop();
    WirelessPage& page = OpenWiFi();
    Press("Down");
    ASSERT_EQ(Caption(page, kF5), "Disconnect");
    // Clears the status in the table but leaves the entry, so the row stays selected. The refresh
    // after the second must take both the row's text and the caption of F5 from the new status.
    ASSERT_EQ(SetConnectionStatus(256, 0), 0);
    OneSecond();
    EXPECT_TRUE(KeyShown(page, kF5));
    EXPECT_EQ(Caption(page, kF5), "Connect");
    EXPECT_EQ(RowStatus(page, 0), "Unknown");
}

}  // namespace
}  // namespace guitest
