// The wireless monitor link and the wireless operations against the fake
// Nimbrel: the command lines as the fake received them, the replies' effect
// on the connection table and the family words, the pending request, and a
// Nimbrel that answers late, badly, too long, not at all or ends.
#include "tests/connectivity/wireless/nimbrel_fixture.h"

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using nimbreltest::NimbrelTest;
using nimbreltest::WaitFor;

// Reads a fixed-size table field as a string. The bound N keeps the read inside a field that is
// filled to its last character with no NUL, and whatever follows the first NUL is left out of the
// comparison.
template <size_t N>
std::string Text(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// The message that goes with error 2 when a reply cannot be used.
constexpr const char* kUnusable = "Error: unknown message processing error";

// A reply of exactly `length` characters that is a valid success.
std::string PaddedSuccess(size_t length)
{
    // The fixed parts take 21 and 3 characters, so a length of 8191 is padded with 8167 letters.
    // The length must be at least 24, because the unsigned subtraction below would wrap round for
    // less.
    const std::string head = R"({"OK":0,"OU":{"pad":")";
    const std::string tail = R"("}})";
    return head + std::string(length - head.size() - tail.size(), 'p') + tail;
}

// Gives the text as a JSON string with its quotes and escapes, so that a reply that is itself
// JSON, or not JSON at all, can stand as one string value inside a scenario.
std::string JsonText(const std::string& text)
{
    cJSON* item = cJSON_CreateString(text.c_str());
    char* printed = cJSON_PrintUnformatted(item);
    // The printed text belongs to the caller. It is copied before cJSON_free releases it, and the
    // item is deleted separately.
    std::string out = printed;
    cJSON_free(printed);
    cJSON_Delete(item);
    return out;
}

// A scenario answering one command with a reply given as raw text.
std::string Answering(const std::string& command, const std::string& reply, const std::string& extra = "")
{
    // The extra text lands directly behind the reply's value, so it has to begin with its own
    // comma, as in ,"delay_ms":1500.
    return R"({"answers":[{"command":)" + JsonText(command) + R"(,"reply":)" + JsonText(reply) + extra + "}]}";
}

// Adds nothing to the fixture; it gives the cases below their suite name.
class WirelessMonitor : public NimbrelTest { };

// Runs the operations one after another against a single Nimbrel. The order matters beyond the
// radio starts: BLUnpair is given no code, yet its line carries 1234, which comes from the pairing
// just before it.
TEST_F(WirelessMonitor, EveryOperationSendsItsOwnLine)
{
    (void)SetConnectionType(256, 0x11);
    (void)SetConnectionName(256, "Depot");
    (void)SetConnectionType(1, 0x202);
    (void)SetConnectionStatus(1, 8);
    (void)SetConnectionAddress(1, "AA:BB:CC:DD:EE:01");
    (void)SetConnectionType(2, 0x102);
    (void)SetConnectionAddress(2, "AA:BB:CC:DD:EE:02");
    SetupWireless();
    uint32_t word = 0;
    char configuration[] = "AP";
    // An operation and the exact line Nimbrel must receive for it, spacing included: the Bluetooth
    // disconnect has two spaces before its address. BLGetState and WirelessGetState ask with the
    // same line.
    struct Case {
        std::function<uint8_t()> operation;
        const char* line;
    };
    // The entry operations first: a start or shutdown of a radio clears its
    // entries.
    const Case cases[] = {
        {[] { return WiFiConnect(256, "pw 1"); }, R"(wifi connect {"name":"Depot","password":"pw 1"})"},
        {[] { return WiFiDisconnect(256); }, "wifi disconnect 0"},
        {[] { return BLPair(1, "1234"); }, "bl pair bl://1234@AA_BB_CC_DD_EE_01"},
        {[] { return BLUnpair(1); }, "bl unpair bl://1234@AA_BB_CC_DD_EE_01"},
        {[] { return BLConnect(2); }, "bl connect bl://AA_BB_CC_DD_EE_02"},
        {[] { return BLDisconnect(2); }, "bl disconnect  bl://AA_BB_CC_DD_EE_02"},
        {[] { return WirelessStart(); }, "wl start all"},
        {[&] { return WirelessGetState(&word); }, "wl status all"},
        {[&] { return WirelessDiagnostic(&word); }, "wl diag all"},
        {[] { return WirelessLogLevel(20); }, "wl log INFO"},
        {[] { return WirelessLogLevel(40); }, "wl log ERROR"},
        {[] { return WirelessLogLevel(25); }, "wl log CRITICAL"},
        {[&] { return WirelessConfigure(configuration); }, "wl configure all"},
        {[] { return WiFiStart(); }, "wifi start 0"},
        {[&] { return WiFiGetStatus(&word); }, "wifi status 0"},
        {[&] { return WiFiDiagnostic(&word); }, "wifi diag 0"},
        {[] { return WiFiScan(true); }, "wifi scan_on 0"},
        {[] { return WiFiScan(false); }, "wifi scan_off 0"},
        {[] { return WiFiScanResults(); }, "wifi scan_results 0"},
        {[] { return WiFiShutdown(); }, "wifi shutdown 0"},
        {[] { return BLStart(); }, "bl start 0"},
        {[&] { return BLGetState(&word); }, "wl status all"},
        {[&] { return BLGetStatus(&word); }, "bl status 0"},
        {[&] { return BLDiagnostic(&word); }, "bl diag 0"},
        {[] { return BLScan(true); }, "bl scan_on 0"},
        {[] { return BLScan(false); }, "bl scan_off 0"},
        {[] { return BLScanResults(); }, "bl scan_results 0"},
        {[] { return BLShutdown(); }, "bl shutdown 0"},
        {[] { return WirelessShutdown(); }, "wl shutdown all"},
    };
    // Grows by one line per case and is compared with the whole log each time, so an extra,
    // missing or repeated line fails at the operation that caused it and not at the end.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Answer(c.operation), 0);
        expected.push_back(c.line);
        EXPECT_EQ(Lines(), expected);
    }
    // One start for the whole table shows that the shutdown commands stop radios, not the Nimbrel
    // process.
    const auto starts = EventsOf("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].argv, (std::vector<std::string>{"", ""})) << "an empty program name and one empty argument";
}

TEST_F(WirelessMonitor, ASlowAnswerIsWaitedForWithoutResendingAndBlocksOtherRequests)
{
    // The delay of 1500 ms is long enough for the first call below to return 255, pending, before
    // the reply is there.
    Scenario(Answering("wifi status 0", R"({"OK":0,"OU":{"status":{"wpa_state":"SCANNING","ssid":"x","id":1}}})",
                       R"(,"delay_ms":1500)"));
    SetupWireless();
    uint32_t status = 0;
    EXPECT_EQ(WiFiGetStatus(&status), 255);
    // A different operation gets 255 too. It is neither sent nor queued, as the line log further
    // down shows, so its caller has to ask again once the first request is done.
    EXPECT_EQ(WiFiScan(true), 255) << "another request while one is pending";
    EXPECT_EQ(BLScanResults(), 255);
    // Asking again for the same operation takes up the pending request instead of sending a second
    // one.
    EXPECT_EQ(Answer([&] { return WiFiGetStatus(&status); }), 0);
    EXPECT_EQ(status, 0x2000000u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"wifi status 0"})) << "sent once, nothing else sent meanwhile";
    EXPECT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"wifi status 0", "wifi scan_on 0"}));
}

TEST_F(WirelessMonitor, ALateAnswerIsNotTakenForTheNextRequest)
{
    // The status reply comes after 1500 ms and is a success, the scan's after 300 ms with error 7.
    // The two outcomes differ, so a mix-up shows in WiFiError.
    Scenario(R"({"answers":[{"command":"wifi status 0","delay_ms":1500},)"
             R"({"command":"wifi scan_on 0","delay_ms":300,"error":7,"message":"scan busy"}]})");
    SetupWireless();
    uint32_t status = 0;
    EXPECT_EQ(WiFiGetStatus(&status), 255);
    // Gives up the pending status request. Without this the scan would be answered 255 and never
    // sent, while the old reply is still on its way.
    EXPECT_EQ(SendNimbrelMessage(NIMBREL_CLEAR, nullptr, 0), 0);
    EXPECT_EQ(Answer([] { return WiFiScan(true); }), 0);
    // The operation itself returned 0, which says that the request is finished, not that it
    // succeeded. The outcome has to be read from the family's error.
    EXPECT_EQ(WiFiError(), 7) << "the outcome is the scan's, not the status request's";
    EXPECT_EQ(WiFiMessage(), "\"scan busy\"");
}

TEST_F(WirelessMonitor, AWiFiScanFillsTheEntriesAndEndsTheList)
{
    // Seven old entries against a reply of three networks: 256 to 258 are overwritten, 259 is
    // cleared as the end of the list, and 260 onwards must keep their old addresses.
    for (int i = 256; i <= 262; ++i) {
        (void)SetConnectionType(i, 0x21);
        (void)SetConnectionAddress(i, ("old" + std::to_string(i)).c_str());
    }
    // The connected network was first in the last scan.
    (void)SetConnectionAddress(256, "02:00:00:00:00:02");
    (void)SetConnectionStatus(256, 4);
    (void)SetConnectionPassword(257, "kept");
    // Signal and frequency come once as strings and otherwise as numbers, and both forms have to
    // be read. The networks also differ in their flags: secured, open and ad hoc.
    Scenario(Answering(
        "wifi scan_results 0",
        R"({"OK":0,"OU":{"scan_results":[)"
        R"({"bssid":"02:00:00:00:00:01","ssid":"Depot","flags":"[WPA2-PSK-CCMP][ESS]","sig":"-45","freq":"2437"},)"
        R"({"bssid":"02:00:00:00:00:02","ssid":"Yard","flags":"[ESS]","sig":-60,"freq":5180},)"
        R"({"bssid":"02:00:00:00:00:03","ssid":"Adhoc","flags":"[IBSS]","sig":-70.5,"freq":2412}]}})"));
    SetupWireless();
    ASSERT_EQ(Answer(WiFiScanResults), 0);
    EXPECT_EQ(WiFiError(), 0);
    const auto& t = ConnectionsTable;
    EXPECT_EQ(Text(t[256].Address), "02:00:00:00:00:01");
    EXPECT_EQ(Text(t[256].Name), "Depot");
    // The type follows the flags: [ESS] gives 0x11 and [IBSS] gives 0x21. All entries began as
    // 0x21, so 0x11 here was written by the scan.
    EXPECT_EQ(t[256].Type, 0x11u);
    // Bit 8 stands for secured and bit 4 for connected. Entry 256 held the connected network
    // before, so a scan that kept the old status would leave 4 set here.
    EXPECT_EQ(t[256].Status, 8u) << "secured, and no longer marked connected";
    EXPECT_EQ(t[256].RSSI, -45.0f);
    EXPECT_EQ(t[256].Freq, 2437.0f);
    EXPECT_EQ(Text(t[257].Name), "Yard");
    EXPECT_EQ(t[257].Status, 4u) << "the connected network is marked where it is now";
    // The password stays with the entry: the scan rewrites address, name, type, status and signal
    // of 257 but leaves Pass alone.
    EXPECT_EQ(Text(t[257].Pass), "kept");
    EXPECT_EQ(t[258].Type, 0x21u);
    EXPECT_EQ(t[258].RSSI, -70.5f);
    EXPECT_EQ(t[259].Type, 0u) << "the list ends after the last one";
    EXPECT_EQ(Text(t[259].Address), "");
    EXPECT_EQ(Text(t[260].Address), "old260") << "entries after the end are left alone";
}

TEST_F(WirelessMonitor, ABluetoothScanPutsTheConnectedDeviceInEntryZero)
{
    (void)SetConnectionType(3, 0x202);
    (void)SetConnectionAddress(3, "old");
    // The connected device is second in the reply on purpose. It has to move to entry 0, and the
    // other two follow in their own order, Handheld in 1 and Phone in 2.
    Scenario(Answering(
        "bl scan_results 0",
        R"({"OK":0,"OU":{"scan_results":[)"
        R"({"bssid":"AA:00:00:00:00:01","ssid":"Handheld","flags":"[PAIRED][TRUSTED]","sig":-50},)"
        R"({"bssid":"AA:00:00:00:00:02","ssid":"Printer","flags":"[SEC][CONNECTED][PRN]","sig":"-40","freq":2402},)"
        R"({"bssid":"AA:00:00:00:00:03","ssid":"Phone","flags":"[DISCONNECTED]"}]}})"));
    SetupWireless();
    ASSERT_EQ(Answer(BLScanResults), 0);
    const auto& t = ConnectionsTable;
    EXPECT_EQ(Text(t[0].Address), "AA:00:00:00:00:02");
    // [PRN] makes the type 0x102, where a device without it gets 0x202.
    EXPECT_EQ(t[0].Type, 0x102u);
    // 0xC is 8 for [SEC] plus 4 for [CONNECTED]. The Handheld's 3 comes from [PAIRED] and
    // [TRUSTED] together.
    EXPECT_EQ(t[0].Status, 0xCu);
    EXPECT_EQ(t[0].RSSI, -40.0f);
    EXPECT_EQ(Text(t[1].Name), "Handheld");
    EXPECT_EQ(t[1].Type, 0x202u);
    EXPECT_EQ(t[1].Status, 3u);
    EXPECT_EQ(Text(t[2].Name), "Phone");
    // The word DISCONNECTED contains CONNECTED, so a search for the bare word would mark this
    // device connected and put it in entry 0.
    EXPECT_EQ(t[2].Status, 0u);
    EXPECT_EQ(t[2].RSSI, 100.0f) << "no signal given";
    // Entry 3 held an old device; clearing its type ends the list after the three results.
    EXPECT_EQ(t[3].Type, 0u);
}

TEST_F(WirelessMonitor, BluetoothStatusMarksTheConnectedDevice)
{
    // Both devices start with a port and entry 1 is marked connected, while the reply names device
    // 2. The mark must therefore move from 1 to 2, and 1 must lose its port.
    for (int i : {1, 2}) {
        (void)SetConnectionType(i, 0x202);
        (void)SetConnectionAddress(i, ("AA:00:00:00:00:0" + std::to_string(i)).c_str());
        (void)SetConnectionPort(i, "rfcomm0");
    }
    (void)SetConnectionStatus(1, 4);
    Scenario(Answering(
        "bl status 0",
        R"({"OK":0,"OU":{"status":"UP CONNECTED","devices":[)"
        R"({"bssid":"AA:00:00:00:00:02","name":"Printer","state":"connected","flags":"[PRN][CONNECTED]"}]}})"));
    SetupWireless();
    uint32_t status = 0;
    ASSERT_EQ(Answer([&] { return BLGetStatus(&status); }), 0);
    EXPECT_EQ(status, 0x4000000u);
    // Entry 0 receives a copy of the connected device, with the type 0x102 taken from its flags,
    // although entry 2 was set up as 0x202.
    EXPECT_EQ(Text(ConnectionsTable[0].Address), "AA:00:00:00:00:02");
    EXPECT_EQ(Text(ConnectionsTable[0].Name), "Printer");
    EXPECT_EQ(ConnectionsTable[0].Type, 0x102u);
    EXPECT_EQ(ConnectionsTable[2].Status, 4u);
    // A device that is no longer connected loses its status and its port together, so no stale
    // rfcomm0 remains for it.
    EXPECT_EQ(ConnectionsTable[1].Status, 0u);
    EXPECT_EQ(Text(ConnectionsTable[1].Port), "");

    // Scanning is a radio that is up; anything else without "UP" is down.
    const std::pair<const char*, uint32_t> states[] = {{"SCANNING", 0x2000000}, {"UP", 0x2000000}, {"OFF", 0x1000000}};
    for (const auto& [text, expected] : states) {
        SCOPED_TRACE(text);
        // A new scenario takes effect for the Nimbrel already running, so the module is not set up
        // again between the states.
        Scenario(Answering("bl status 0", std::string(R"({"OK":0,"OU":{"status":")") + text + R"("}})"));
        ASSERT_EQ(Answer([&] { return BLGetStatus(&status); }), 0);
        EXPECT_EQ(status, expected);
        // These replies name no device, and that is enough to take the connected mark from entry
        // 2.
        EXPECT_EQ(ConnectionsTable[2].Status, 0u);
    }
}

TEST_F(WirelessMonitor, WiFiStatusFollowsTheSupplicantState)
{
    (void)SetConnectionType(257, 0x11);
    (void)SetConnectionAddress(257, "02:00:00:00:00:07");
    // COMPLETED counts as connected, 0x4000000, when the reply also names the access point;
    // without a bssid it reads as merely up, 0x2000000. A disabled interface and an inactive
    // supplicant both read as down, 0x1000000.
    const std::tuple<const char*, const char*, uint32_t> states[] = {
        {"COMPLETED", R"(,"bssid":"02:00:00:00:00:07")", 0x4000000},
        {"COMPLETED", "", 0x2000000},
        {"ASSOCIATING", "", 0x2000000},
        {"DISCONNECTED", "", 0x2000000},
        {"INTERFACE_DISABLED", "", 0x1000000},
        {"INACTIVE", "", 0x1000000},
    };
    SetupWireless();
    for (const auto& [state, extra, expected] : states) {
        SCOPED_TRACE(state);
        Scenario(Answering("wifi status 0",
                           std::string(R"({"OK":0,"OU":{"status":{"wpa_state":")") + state
                               + R"(","ssid":"Depot","id":0)" + extra + "}}}"));
        uint32_t status = 0;
        ASSERT_EQ(Answer([&] { return WiFiGetStatus(&status); }), 0);
        EXPECT_EQ(status, expected);
    }
    // The first state named this address and set the mark. The five after it carried no bssid, and
    // a reply without one leaves the marks in the table as they are.
    EXPECT_EQ(ConnectionsTable[257].Status, 4u);
}

// A reply naming an empty address (or one whose text ends at once, as a NUL
// escape does) connects no entry: neither the one connected before nor the
// unused ones, whose addresses are empty too.
TEST_F(WirelessMonitor, AnEmptyAddressMarksNoEntryConnected)
{
    (void)SetConnectionType(257, 0x11);
    (void)SetConnectionAddress(257, "02:00:00:00:00:07");
    (void)SetConnectionStatus(257, 4);
    SetupWireless();
    // Each value brings its own JSON quotes, because it is pasted into the reply as it stands.
    for (const char* bssid : {R"("")", R"("\u0000:33:44")"}) {
        SCOPED_TRACE(bssid);
        Scenario(Answering("wifi status 0",
                           std::string(R"({"OK":0,"OU":{"status":{"wpa_state":"COMPLETED","ssid":"Depot","bssid":)")
                               + bssid + "}}}"));
        uint32_t status = 0;
        ASSERT_EQ(Answer([&] { return WiFiGetStatus(&status); }), 0);
        // 257 was connected before, 258 and 300 are unused with empty addresses. Unlike a reply
        // without any bssid, which keeps the old mark, an empty one takes it from 257.
        for (int i : {257, 258, 300})
            EXPECT_EQ(ConnectionsTable[i].Status & 4u, 0u) << "entry " << i;
    }
}

TEST_F(WirelessMonitor, AnErrorCodeIsTheFamilysWithTheFirstMemberAsItsMessage)
{
    // A good reply first, so that the status is 0x2000000 and the 0 expected after the error is a
    // change and not a leftover.
    Scenario(Answering("wifi status 0", R"({"OK":0,"OU":{"status":{"wpa_state":"SCANNING","ssid":"x","id":1}}})"));
    SetupWireless();
    uint32_t status = 0;
    ASSERT_EQ(Answer([&] { return WiFiGetStatus(&status); }), 0);
    ASSERT_EQ(status, 0x2000000u);
    Scenario(Answering("wifi status 0", R"({"ER":5,"OU":{"text":"busy"}})"));
    ASSERT_EQ(Answer([&] { return WiFiGetStatus(&status); }), 0);
    EXPECT_EQ(WiFiError(), 5);
    // The message is the member's value as JSON text, quotes included. The member's name does not
    // matter: it is "text" here and "m" in other replies.
    EXPECT_EQ(WiFiMessage(), "\"busy\"");
    EXPECT_EQ(status, 0u) << "an error report reads as no status";

    // An error without a message is still an error.
    Scenario(Answering("wifi scan_on 0", R"({"ER":9,"OU":{}})"));
    ASSERT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(WiFiError(), 9);
}

TEST_F(WirelessMonitor, UnusableRepliesGiveTheUnknownProcessingError)
{
    // Each reply breaks one rule: it must be a single JSON object with an OU object, and with
    // either OK as the number 0 or ER as a positive number. The status entries after those are
    // well formed as replies but lack a member or have one of the wrong type.
    const char* replies[] = {
        "not json",
        "[1,2]",
        R"({"OK":0})",
        R"({"OK":1,"OU":{}})",
        R"({"OK":"0","OU":{}})",
        R"({"ER":0,"OU":{"m":1}})",
        R"({"ER":-3,"OU":{"m":1}})",
        R"({"ER":"5","OU":{"m":1}})",
        R"({"OK":0,"OU":[]})",
        R"({"OK":0,"OU":{"status":{"wpa_state":"COMPLETED","bssid":"x"}}})",
        R"({"OK":0,"OU":{"status":{"wpa_state":7,"ssid":"x","id":1}}})",
        R"({"OK":0,"OU":{"status":"COMPLETED"}})",
        // One object and more after it is not a reply: the first object's
        // success must not hide what follows.
        R"({"OK":0,"OU":{"status":{"wpa_state":"SCANNING","ssid":"x","id":1}}} trailing)",
        R"({"OK":0,"OU":{"status":{"wpa_state":"SCANNING","ssid":"x","id":1}}}{"ER":5,"OU":{"m":"busy"}})",
    };
    const std::string good = R"({"OK":0,"OU":{"status":{"wpa_state":"SCANNING","ssid":"x","id":1}}})";
    SetupWireless();
    uint32_t status = 0;
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        // The good reply before each bad one resets the error to 0 and the status to 0x2000000.
        // Without it, error 2 from the previous round would let a wrongly accepted reply pass.
        Scenario(Answering("wifi status 0", good));
        ASSERT_EQ(Answer([&] { return WiFiGetStatus(&status); }), 0);
        ASSERT_EQ(WiFiError(), 0);
        Scenario(Answering("wifi status 0", reply));
        ASSERT_EQ(Answer([&] { return WiFiGetStatus(&status); }), 0);
        EXPECT_EQ(WiFiError(), 2);
        EXPECT_EQ(WiFiMessage(), kUnusable);
        EXPECT_EQ(status, 0u);
    }
    // Scans need at least one result, each with its members.
    (void)SetConnectionType(1, 0x202);
    // An empty list is refused as a whole. Taken as a list of no devices, it would clear the
    // entries.
    Scenario(Answering("bl scan_results 0", R"({"OK":0,"OU":{"scan_results":[]}})"));
    ASSERT_EQ(Answer(BLScanResults), 0);
    EXPECT_EQ(BLError(), 2);
    EXPECT_EQ(ConnectionsTable[1].Type, 0x202u) << "the table is not changed";
    Scenario(Answering("bl status 0", R"({"OK":0,"OU":{"status":"CONNECTED","devices":[{"bssid":"x","name":"y"}]}})"));
    ASSERT_EQ(Answer([&] { return BLGetStatus(&status); }), 0);
    EXPECT_EQ(BLError(), 2);
    EXPECT_EQ(Text(ConnectionsTable[0].Address), "") << "a device without its state changes nothing";
    EXPECT_EQ(Starts(), 1u) << "no bad reply restarts Nimbrel";
}

TEST_F(WirelessMonitor, TheWirelessFamilyReportsInItsOwnWord)
{
    // The reply is not JSON, which this family reports as 0x80000080 in its status word; an error
    // code from Nimbrel gives 0x80000010 instead.
    Scenario(Answering("wl start all", "nonsense"));
    SetupWireless();
    ASSERT_EQ(Answer(WirelessStart), 0);
    uint32_t status = 0;
    ASSERT_EQ(WirelessGetStatus(&status), 0);
    EXPECT_EQ(status, 0x80000080u);
    Scenario(Answering("wl start all", R"({"ER":12,"OU":{"m":"radio"}})"));
    ASSERT_EQ(Answer(WirelessStart), 0);
    // The first call above delivered a word, so the next ten return 255 and leave the variable
    // alone, although the second start has already changed the outcome. Call twelve delivers the
    // new word.
    for (int call = 2; call <= 11; ++call)
        EXPECT_EQ(WirelessGetStatus(&status), 255) << "call " << call;
    EXPECT_EQ(status, 0x80000080u) << "left unchanged by the calls between";
    ASSERT_EQ(WirelessGetStatus(&status), 0) << "the twelfth call";
    EXPECT_EQ(status, 0x80000010u);
}

TEST_F(WirelessMonitor, RepliesUpToTheLongestLineAreRead)
{
    SetupWireless();
    // 8191 and 8192 sit on either side of the limit. Both replies are valid successes, so their
    // length alone decides between error 0 and error 2.
    Scenario(Answering("wifi scan_on 0", PaddedSuccess(8191)));
    ASSERT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(WiFiError(), 0) << "8191 characters are a reply";
    Scenario(Answering("wifi scan_on 0", PaddedSuccess(8192)));
    ASSERT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(WiFiError(), 2) << "8192 characters are read to their end and not used";
    Scenario(R"({"answers":[{"command":"wifi scan_on 0","long":100000}]})");
    ASSERT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(WiFiError(), 2);
    // With no answers listed, the fake replies with a plain success. If part of the
    // 100000-character line were still unread, it would be taken for this reply and give an error.
    Scenario(R"({"answers":[]})");
    ASSERT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(WiFiError(), 0) << "the next reply is read whole, nothing of the long one left over";
    EXPECT_EQ(Starts(), 1u);
}

TEST_F(WirelessMonitor, AStrayLineIsNotTakenForTheNextAnswer)
{
    // Two lines to one command: the second is nobody's answer.
    Scenario(Answering("wifi scan_on 0", "{\"OK\":0,\"OU\":{}}\n{\"ER\":7,\"OU\":{\"m\":\"stray\"}}"));
    SetupWireless();
    ASSERT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(WiFiError(), 0);
    // The stray line carries error 7 and was written before this request. Taking the next line in
    // the pipe as the answer would make WiFiError 7 here.
    ASSERT_EQ(Answer([] { return WiFiScan(false); }), 0);
    EXPECT_EQ(WiFiError(), 0) << "the scan_off answer is its own";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"wifi scan_on 0", "wifi scan_off 0"}));
}

TEST_F(WirelessMonitor, ANimbrelThatEndsIsStartedAgainAndTheRequestStaysUnanswered)
{
    // Nimbrel ends with code 3 on receiving the status request, so that request never gets a
    // reply.
    Scenario(R"({"answers":[{"command":"wifi status 0","exit":3}]})");
    SetupWireless();
    uint32_t status = 0;
    // Each round asks again, which keeps the module looking at its Nimbrel, until the second start
    // is logged. The result has to be 255 all the while: a restart does not complete the request.
    EXPECT_TRUE(WaitFor([&] { return WiFiGetStatus(&status) == 255 && Starts() == 2; }));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"wifi status 0"})) << "the request is not sent again";
    Scenario(R"({"answers":[]})");
    EXPECT_EQ(WiFiScan(true), 255) << "still pending";
    // The restart does not free the pending request; the caller has to give it up before anything
    // else is sent.
    EXPECT_EQ(SendNimbrelMessage(NIMBREL_CLEAR, nullptr, 0), 0);
    EXPECT_EQ(Answer([] { return WiFiScan(true); }), 0);
    const auto starts = EventsOf("start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].argv, (std::vector<std::string>{"", ""}));
    const auto lines = EventsOf("line");
    ASSERT_EQ(lines.size(), 2u);
    // Of the two logged lines the first went to the process that ended. Comparing the process
    // numbers shows that the second reached its successor.
    EXPECT_EQ(lines[1].pid, starts[1].pid) << "the new Nimbrel got the new request";
}

TEST_F(WirelessMonitor, ASilentNimbrelIsStoppedAndStartedAgain)
{
    // As in the register, every thread holds the shutdown signals blocked;
    // Nimbrel must not inherit that.
    sigset_t shutdownSignals;
    // A signal mask is kept through fork and exec. A Nimbrel that inherited this one would never
    // see SIGTERM delivered, and the "term" event expected below would be missing.
    sigemptyset(&shutdownSignals);
    sigaddset(&shutdownSignals, SIGTERM);
    sigaddset(&shutdownSignals, SIGINT);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &shutdownSignals, nullptr), 0);
    // Shortens the wait for a reply to 1500 ms, so that the silent Nimbrel is given up within the
    // test's own waiting time.
    SetNimbrelReplyTimeout(1500);
    Scenario(R"({"answers":[{"command":"wifi status 0","silence":true}]})");
    SetupWireless();
    uint32_t status = 0;
    EXPECT_TRUE(WaitFor([&] { return WiFiGetStatus(&status) == 255 && Starts() == 2; }));
    const auto terms = EventsOf("term");
    ASSERT_EQ(terms.size(), 1u) << "stopped by SIGTERM";
    EXPECT_FALSE(terms[0].ignored);
    // The signal went to the first process, the one that kept silent, and not to its replacement.
    EXPECT_EQ(terms[0].pid, EventsOf("start")[0].pid);
    EXPECT_EQ(SendNimbrelMessage(NIMBREL_CLEAR, nullptr, 0), 0);
    Scenario(R"({"answers":[]})");
    EXPECT_EQ(Answer([] { return WiFiScan(true); }), 0);
    EXPECT_EQ(WiFiError(), 0);
}

TEST_F(WirelessMonitor, ANimbrelThatIgnoresSIGTERMIsKilled)
{
    SetNimbrelReplyTimeout(1500);
    // The fake logs the SIGTERM as ignored and runs on, so the second start can be reached only if
    // the module goes beyond SIGTERM.
    Scenario(R"({"ignore_sigterm":true,"answers":[{"command":"wifi status 0","silence":true}]})");
    SetupWireless();
    uint32_t status = 0;
    EXPECT_TRUE(WaitFor([&] { return WiFiGetStatus(&status) == 255 && Starts() == 2; }));
    const auto terms = EventsOf("term");
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_TRUE(terms[0].ignored);
    const int first = EventsOf("start")[0].pid;
    // Signal 0 sends nothing and just checks that the process exists. A killed child that nobody
    // has waited for still counts as existing, so ESRCH also shows that the module has collected
    // it.
    EXPECT_EQ(::kill(first, 0), -1) << "the first Nimbrel is gone";
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(WirelessMonitor, ANimbrelThatWillNotStartLeavesRequestsPending)
{
    // With the program moved away every start fails. The requests still answer 255, pending,
    // rather than an error.
    ASSERT_EQ(std::rename(root.at("/root/Nimbrel").c_str(), root.at("/root/Nimbrel.away").c_str()), 0);
    SetupWireless();
    uint32_t status = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WiFiGetStatus(&status), 255);
    EXPECT_EQ(Starts(), 0u);
    ASSERT_EQ(std::rename(root.at("/root/Nimbrel.away").c_str(), root.at("/root/Nimbrel").c_str()), 0);
    // Each request that finds no Nimbrel tries to start it again; the screens
    // give up a pending request and ask anew.
    EXPECT_TRUE(WaitFor([] {
        (void)SendNimbrelMessage(NIMBREL_CLEAR, nullptr, 0);
        // The request is cleared before every try, so the 0 has to come from the very call that
        // sends the line. The single line logged below confirms that no earlier try got through.
        return WiFiScan(true) == 0;
    }));
    EXPECT_EQ(Starts(), 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"wifi scan_on 0"}));
}

TEST_F(WirelessMonitor, TheConnectObjectIsJsonOnOneLine)
{
    // A quote, a backslash and a line break. Sent unescaped, the line break would cut the command
    // in two and the quote would end the name early.
    const std::string name = "a\"b\\c\nd";
    // A short pass phrase with a tab, and the longest a WPA network takes
    // (63 characters) with quotes and backslashes.
    const std::string longest = "\"q\\" + std::string(57, 'w') + "\\e\"";
    // 3 characters, 57 letters and 3 more make 63; the check guards the count against a change to
    // the text.
    ASSERT_EQ(longest.size(), 63u);
    const std::string passes[] = {"p\"w\\ \t1", longest};
    (void)SetConnectionType(300, 0x11);
    (void)SetConnectionName(300, name.c_str());
    SetupWireless();
    for (const std::string& pass : passes) {
        SCOPED_TRACE(pass);
        (void)SetConnectionStatus(300, 0);
        const size_t before = Lines().size();
        ASSERT_EQ(Answer([&] { return WiFiConnect(300, pass.c_str()); }), 0);
        EXPECT_EQ(WiFiError(), 0);
        // The status is set back to 0 in each round, so 4 comes from this connect and not from the
        // one before.
        EXPECT_EQ(ConnectionsTable[300].Status, 4u) << "connected";
        ASSERT_EQ(Lines().size(), before + 1) << "one line, whatever the texts hold";
        const std::string log = root.at("/var/log/nimbrel.jsonl");
        // Reads the object back with jq, a second JSON reader beside the module's own writer. The
        // slice .[13:] cuts off "wifi connect ", which is 13 characters, and tail keeps the latest
        // connect. Name and password must come out exactly as they went in.
        const std::string parsed = qvtest::run_capture(
            "jq -r 'select(.event == \"line\") | .line | select(startswith(\"wifi connect \")) | .[13:]' " + log
            + " | tail -n 1 | jq -j '.name, \"|\", .password'");
        EXPECT_EQ(parsed, name + "|" + pass);
    }
}

TEST_F(WirelessMonitor, ARequestThatWouldCarryAControlCharacterIsNotSent)
{
    (void)SetConnectionType(1, 0x202);
    (void)SetConnectionStatus(1, 8);
    (void)SetConnectionAddress(1, "AA:BB:CC:DD:EE:01");
    SetupWireless();
    // The text after the line break would reach Nimbrel as a command of its own. The request ends
    // with 0 like an answered one, and the refusal appears as error 22.
    ASSERT_EQ(Answer([] { return BLPair(1, "12\nbl unpair x"); }), 0);
    EXPECT_EQ(BLError(), 22);
    EXPECT_EQ(ConnectionsTable[1].Status, 8u) << "not paired";
    // A refused request leaves nothing pending: the next pairing goes out at once and is the one
    // line in the log.
    ASSERT_EQ(Answer([] { return BLPair(1, "1234"); }), 0);
    EXPECT_EQ(BLError(), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"bl pair bl://1234@AA_BB_CC_DD_EE_01"}));
}

TEST_F(WirelessMonitor, ABluetoothDisconnectStopsThePrinterAroundItsRequest)
{
    (void)SetConnectionType(2, 0x102);
    (void)SetConnectionStatus(2, 4);
    (void)SetConnectionAddress(2, "AA:BB:CC:DD:EE:02");
    (void)SetConnectionPort(2, "rfcomm0");
    SetupWireless();
    const std::string trace = root.at("/var/log/kd7000_stubs.log");
    ASSERT_EQ(Answer([] { return BLDisconnect(2); }), 0);
    // The printer is shut down first and set up again last, so it is not using the port while the
    // link is taken away.
    EXPECT_EQ(qvtest::read_file(trace), "ShutdownPrinter 65535\nSetupPrinter\n");
    EXPECT_EQ(ConnectionsTable[2].Status, 0u);
    EXPECT_EQ(Text(ConnectionsTable[2].Port), "");
    EXPECT_EQ(Text(ConnectionsTable[0].Address), "AA:BB:CC:DD:EE:02") << "the device is the last disconnected one";

    // Started again after a reply that cannot be used, too.
    Scenario(R"({"answers":[{"prefix":"bl disconnect","reply":"garbage"}]})");
    // The unusable reply must not skip the second half: a printer that was shut down for the
    // request is set up again whatever came back.
    ASSERT_EQ(Answer([] { return BLDisconnect(2); }), 0);
    EXPECT_EQ(qvtest::read_file(trace), "ShutdownPrinter 65535\nSetupPrinter\nShutdownPrinter 65535\nSetupPrinter\n");

    // A connect restarts the printer only when it succeeded.
    Scenario(R"({"answers":[{"prefix":"bl connect","error":4,"message":"no"}]})");
    ASSERT_EQ(Answer([] { return BLConnect(2); }), 0);
    EXPECT_EQ(BLError(), 4);
    // Unchanged from before, so the failed connect touched the printer neither before nor after
    // its request.
    EXPECT_EQ(qvtest::read_file(trace), "ShutdownPrinter 65535\nSetupPrinter\nShutdownPrinter 65535\nSetupPrinter\n");
    Scenario(R"({"answers":[]})");
    ASSERT_EQ(Answer([] { return BLConnect(2); }), 0);
    EXPECT_EQ(ConnectionsTable[2].Status, 4u);
    EXPECT_EQ(qvtest::read_file(trace),
              "ShutdownPrinter 65535\nSetupPrinter\nShutdownPrinter 65535\nSetupPrinter\nShutdownPrinter "
              "65535\nSetupPrinter\n");
}

TEST_F(WirelessMonitor, BadArgumentsAndAStoppedModuleGiveOne)
{
    int variable = 0;
    EXPECT_EQ(WiFiStart(), 1) << "not started";
    SetupWireless();
    // 255 and 512 lie just outside the Wi-Fi entries, and 256 below is just past the Bluetooth
    // ones. Entry 300 is a valid one, so there the missing password is the sole reason for the
    // refusal.
    EXPECT_EQ(WiFiConnect(255, "x"), 1);
    EXPECT_EQ(WiFiConnect(512, "x"), 1);
    EXPECT_EQ(WiFiConnect(300, nullptr), 1);
    EXPECT_EQ(WiFiDisconnect(-1), 1);
    EXPECT_EQ(BLConnect(256), 1);
    EXPECT_EQ(BLPair(-1, "1"), 1);
    EXPECT_EQ(SendNimbrelMessage(NIMBREL_BL_CONNECT, &variable, 0), 1) << "not an entry of the table";
    // One byte into entry 1: the address is inside the table but is not the start of an entry, so
    // a plain range check would let it through.
    EXPECT_EQ(SendNimbrelMessage(NIMBREL_BL_CONNECT, reinterpret_cast<char*>(&ConnectionsTable[1]) + 1, 1), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{});
    ShutdownWireless();
    EXPECT_EQ(WiFiStart(), 1);
}

TEST_F(WirelessMonitor, AStopDoesNotWaitForAReply)
{
    // An hour. A stop that waited for the reply or its timeout would hang here instead of passing
    // slowly.
    SetNimbrelReplyTimeout(3600 * 1000);
    Scenario(R"({"answers":[{"command":"wifi status 0","silence":true}]})");
    SetupWireless();
    uint32_t status = 0;
    ASSERT_EQ(WiFiGetStatus(&status), 255);
    ShutdownWireless();
    EXPECT_EQ(EventsOf("term").size(), 1u) << "Nimbrel was stopped";
    // The stop also ends the pending state: the same request now gives 1, not started, instead of
    // 255. A clear is still accepted with 0.
    EXPECT_EQ(WiFiGetStatus(&status), 1);
    EXPECT_EQ(SendNimbrelMessage(NIMBREL_CLEAR, nullptr, 0), 0);

    // Started again, the module has a Nimbrel of its own.
    Scenario(R"({"answers":[]})");
    SetupWireless();
    EXPECT_EQ(Answer([] { return WiFiScan(true); }), 0);
    // One start for each setup; the stopped Nimbrel is not used again.
    EXPECT_EQ(Starts(), 2u);
}

}  // namespace
