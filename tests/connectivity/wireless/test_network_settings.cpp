// The network settings against the operating system's side in a sandbox
// root: the configuration files the register writes, the calls of the
// ifconfig and wifi-start stand-ins in fakebin.log, the requests the fake
// Nimbrel received, and the interface addresses of a network namespace of
// the case's own with a dummy eth0 (wlan0 is absent).
#include "tests/connectivity/wireless/nimbrel_fixture.h"

#include <optional>
#include <sched.h>
#include <sys/stat.h>

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

namespace {

using nimbreltest::NimbrelTest;
using qvtest::read_file;
using qvtest::write_file;

// Services of the ports WF0, WF1, ETH0 and ETH1.
struct NetworkPorts {
    // The order is that of Port[6] to Port[9] in the system record, so a case can be written as
    // {0, 6, 0, 0} for service 6 on WF1. A 0 leaves the port without a service.
    uint16_t wf0, wf1, eth0, eth1;
};

class NetworkSettings : public NimbrelTest {
protected:
    void SetUp() override
    {
        // A new namespace has neither eth0 nor wlan0, so the machine's own interfaces are out of
        // reach and an eth0 of an earlier test is gone. It comes first because only threads and
        // child processes started afterwards inherit it.
        ASSERT_EQ(unshare(CLONE_NEWNET), 0) << "the tests need to be root";
        NimbrelTest::SetUp();
        (void)AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
    }

    static void Ports(NetworkPorts ports, uint8_t networkMode = 0, uint8_t ethernetMode = 0, uint8_t btMode = 0)
    {
        // The lock is held until the record has been updated, so a thread that takes it never
        // finds new ports together with old modes.
        std::lock_guard lock(DBmutex);
        SystemDataRW.Port[6].serviceIX = ports.wf0;
        SystemDataRW.Port[7].serviceIX = ports.wf1;
        SystemDataRW.Port[8].serviceIX = ports.eth0;
        SystemDataRW.Port[9].serviceIX = ports.eth1;
        SystemDataRW.networkOperationMode = networkMode;
        SystemDataRW.ethernetOperationMode = ethernetMode;
        SystemDataRW.btOperationMode = btMode;
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }

    static void SetText(uint16_t field, const std::string& text)
    {
        // The storage starts zeroed and its last byte is never copied to, so the text is
        // terminated even when it had to be cut.
        FieldStorage value{};
        std::strncpy(value._Text, text.c_str(), sizeof value._Text - 1);
        // A failed assertion leaves only this helper. The test is marked as failed but continues
        // with the field unset.
        ASSERT_EQ(SetFieldValue(field, &value, true, false), 0) << field << " " << text;
    }

    static std::string GetText(uint16_t field)
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        FieldStorage value{};
        EXPECT_EQ(GetFieldValue(field, &value, false), 0);
        return value._Text;
    }

    std::optional<std::string> File(const std::string& logical) const
    {
        // Looking for the file first keeps a missing one, nullopt, apart from an empty one, "".
        // Several tests depend on the difference to show that nothing was written.
        struct stat st { };
        if (::stat(root.at(logical).c_str(), &st) != 0)
            return std::nullopt;
        return read_file(root.at(logical));
    }

    std::vector<std::string> FakebinCalls() const
    {
        std::vector<std::string> calls;
        std::istringstream in(read_file(root.at("/var/log/fakebin.log")));
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }

    // The arguments wifi-start was given, taken back out of its log line.
    std::vector<std::string> WiFiStartArguments() const
    {
        // The log quotes the arguments for the shell, so bash itself undoes the quoting: eval sets
        // them as positional parameters and printf puts a NUL behind each. The path of the log
        // arrives as $0. Splitting at spaces would break arguments that contain spaces or quotes.
        const std::string text = qvtest::run_capture(
            "bash -c 'line=$(grep \"^wifi-start\" \"$0\") || exit 1; eval \"set -- ${line#wifi-start}\"; "
            "printf \"%s\\0\" \"$@\"' "
            + root.at("/var/log/fakebin.log"));
        std::vector<std::string> arguments;
        // Each argument ends with a NUL, so an empty one still gives an entry, and start reaches
        // the size of the text after the last.
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\0', start);
            arguments.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }

    static void AddEth0(const char* address)
    {
        // A kernel without the dummy type gets one end of a veth pair instead. The braces make the
        // rest of the command run after either way.
        std::string command = "{ ip link add eth0 type dummy 2>/dev/null"
                              " || ip link add eth0 type veth peer name eth0peer; } && ip link set eth0 up";
        // With a null address the interface is up but has none.
        if (address)
            command += std::string(" && ip addr add ") + address + "/24 dev eth0";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

TEST_F(NetworkSettings, ApplyingTheSettingsFollowsThePortsAndModes)
{
    // Each row gives ports and modes and everything that must follow from them, so one run checks
    // files, commands and requests against each other.
    struct Case {
        const char* name;
        NetworkPorts ports;
        uint8_t networkMode, ethernetMode, btMode;
        const char* networkWord;
        std::optional<std::string> ethernetFile;
        const char* btWord;
        const char* address;  // the network address wifi-start is given
        bool wifiStarted, ethernetUp;
    };
    const Case cases[] = {
        {"WiFi in station mode", {0, 6, 0, 0}, 0, 0, 0, "WIFI_STA", std::nullopt, "BL_MAN", "0.0.0.0", true, false},
        {"WiFi Direct", {0, 6, 0, 0}, 1, 0, 1, "WIFI_P2P", std::nullopt, "BL_ACN", "192.168.7.1", false, false},
        {"WiFi with a static address",
         {3, 0, 0, 0},
         2,
         0,
         0,
         "WIFI_STA",
         std::nullopt,
         "BL_MAN",
         "192.168.7.1",
         true,
         false},
        {"Ethernet with a static address",
         {0, 0, 0, 6},
         1,
         1,
         0,
         "ETH_DYN",
         "10.1.2.3\n",
         "BL_MAN",
         "192.168.7.1",
         false,
         true},
        {"Ethernet dynamic", {0, 0, 6, 0}, 1, 0, 0, "ETH_DYN", "0.0.0.0\n", "BL_MAN", "192.168.7.1", false, true},
        {"both, WiFi Direct",
         {6, 0, 3, 0},
         1,
         1,
         0,
         "WIFI_ETH_P2P",
         "10.1.2.3\n",
         "BL_MAN",
         "192.168.7.1",
         false,
         true},
        {"both, station mode", {0, 6, 0, 3}, 0, 1, 1, "WIFI_ETH_STA", "10.1.2.3\n", "BL_ACN", "0.0.0.0", true, true},
        {"no network port", {0, 0, 0, 0}, 0, 0, 0, "NET_OFF", std::nullopt, "BL_MAN", "0.0.0.0", false, false},
    };
    SetupWireless();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the row before could pass for one written now, and a row that expects no
        // file would fail.
        for (const char* file :
             {"/etc/qvrkx.conf", "/etc/qvrkxipeth.conf", "/etc/qvrkxbl.conf", "/var/log/fakebin.log"})
            (void)std::remove(root.at(file).c_str());
        // The fake keeps the requests of all rows, as the wireless side is set up only once, so
        // each row compares just the lines added since this count.
        const size_t linesBefore = Lines().size();
        Ports(c.ports, c.networkMode, c.ethernetMode, c.btMode);
        SetText(QVRF_NetworkName, "Truck17");
        SetText(QVRF_NetworkPassword, "passphrase");
        SetText(QVRF_NetworkIPAddress, "192.168.7.1");
        SetText(QVRF_EthernetIPAddress, "10.1.2.3");

        // eth0 goes down before wifi-start is called and comes up afterwards only if an Ethernet
        // port has a service.
        EXPECT_EQ(UpdateSSIDandWiFi(), 0);
        EXPECT_EQ(File("/etc/qvrkx.conf"), c.networkWord);
        EXPECT_EQ(File("/etc/qvrkxipeth.conf"), c.ethernetFile);
        EXPECT_EQ(File("/etc/qvrkxbl.conf"), c.btWord);
        std::vector<std::string> calls = {"ifconfig eth0 down",
                                          std::string("wifi-start Truck17 passphrase ") + c.address};
        if (c.ethernetUp)
            calls.push_back("ifconfig eth0 up");
        EXPECT_EQ(FakebinCalls(), calls);
        // The shutdown is requested in every row, even without a network port. The start follows
        // only if a WiFi port has a service and the mode is not WiFi Direct.
        std::vector<std::string> lines = {"wifi shutdown 0"};
        if (c.wifiStarted)
            lines.push_back("wifi start 0");
        const auto sent = Lines();
        EXPECT_EQ(std::vector<std::string>(sent.begin() + linesBefore, sent.end()), lines);
    }
}

TEST_F(NetworkSettings, TheStartScriptGetsThreeArgumentsAndNoShell)
{
    Ports({0, 6, 0, 0}, 2);
    // The name would close a single or a double quote and then create a file in the sandbox. It
    // contains the path of the root, so the length is checked below against the field's 32
    // characters.
    const std::string name = "a'b\";touch " + root.path() + "/n";
    const std::string pass = "`touch x` $(touch y) $HOME";
    const std::string address = "1.2.3.4;:|&";
    ASSERT_LE(name.size(), 32u);
    SetText(QVRF_NetworkName, name);
    SetText(QVRF_NetworkPassword, pass);
    SetText(QVRF_NetworkIPAddress, address);
    SetupWireless();
    EXPECT_EQ(UpdateSSIDandWiFi(), 0);
    EXPECT_EQ(WiFiStartArguments(), (std::vector<std::string>{name, pass, address}));
    struct stat st { };
    EXPECT_NE(::stat(root.at("/n").c_str(), &st), 0) << "nothing of the texts ran";
    // The substitutions in the pass phrase name relative paths, so their files would appear in the
    // working directory.
    EXPECT_NE(::stat("x", &st), 0);
    EXPECT_NE(::stat("y", &st), 0);
}

TEST_F(NetworkSettings, OneServiceOnTwoNetworkPortsWritesNothingButRestartsTheInterfaces)
{
    // Service 6 stands on both WF0 and ETH0.
    Ports({6, 0, 6, 0});
    SetupWireless();
    EXPECT_EQ(UpdateSSIDandWiFi(), 1);
    EXPECT_EQ(File("/etc/qvrkx.conf"), std::nullopt);
    EXPECT_EQ(File("/etc/qvrkxipeth.conf"), std::nullopt);
    EXPECT_EQ(File("/etc/qvrkxbl.conf"), std::nullopt);
    // There is no wifi-start call, yet both interfaces come back up: a refused configuration must
    // not leave the device without its network.
    EXPECT_EQ(FakebinCalls(), (std::vector<std::string>{"ifconfig eth0 down", "ifconfig eth0 up"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"wifi shutdown 0", "wifi start 0"}));
}

TEST_F(NetworkSettings, AFailedEthernetAddressFileEndsTheConfiguration)
{
    Ports({0, 6, 3, 0});
    // A directory in the place of the temporary file makes writing fail even for root, whom file
    // permissions would not stop.
    ASSERT_EQ(::mkdir(root.at("/etc/qvrkxipeth.conf.new").c_str(), 0755), 0);
    SetupWireless();
    EXPECT_EQ(UpdateSSIDandWiFi(), 1);
    EXPECT_EQ(File("/etc/qvrkx.conf"), std::nullopt) << "the WiFi step does not overwrite the failure";
    EXPECT_EQ(File("/etc/qvrkxbl.conf"), std::nullopt);
    EXPECT_EQ(FakebinCalls(), (std::vector<std::string>{"ifconfig eth0 down", "ifconfig eth0 up"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"wifi shutdown 0", "wifi start 0"}));
}

TEST_F(NetworkSettings, ConfigurationWordsAreWrittenAndReadBack)
{
    // The values are 16 for WIFI_AP, 32 for WIFI_STA and 64 for WIFI_P2P. 48 would be two of them
    // at once and is refused.
    EXPECT_EQ(WiFiConfigure(16), 0);
    EXPECT_EQ(File("/etc/qvrkx.conf"), "WIFI_AP");
    EXPECT_EQ(WiFiConfigure(0), 0);
    EXPECT_EQ(File("/etc/qvrkx.conf"), "WIFI_AP") << "no WiFi writes nothing";
    EXPECT_EQ(WiFiConfigure(48), 1);
    EXPECT_EQ(EthConfigure(1), 0);
    // WiFi and Ethernet words go to the same file, so the last call replaces what the others
    // wrote.
    EXPECT_EQ(File("/etc/qvrkx.conf"), "ETH_STAT");
    EXPECT_EQ(EthConfigure(2), 1);
    EXPECT_EQ(SetNetworkConfigEthWifi(), 0);
    EXPECT_EQ(File("/etc/qvrkx.conf"), "WIFI_ETH_STA");
    EXPECT_EQ(NetworkConfigure(1), 1);
    EXPECT_EQ(NetworkConfigure(0), 0);
    EXPECT_EQ(File("/etc/qvrkx.conf"), "NET_OFF");
    EXPECT_EQ(BLConfigure(32), 0);
    EXPECT_EQ(File("/etc/qvrkxbl.conf"), "BL_ACN");
    EXPECT_EQ(BLConfigure(0), 1);

    // Both tables below use this type, so wifi holds the expected Bluetooth value in the second
    // one.
    struct Case {
        std::optional<std::string> file;
        uint8_t rc;
        uint16_t wifi;
    };
    // A missing file counts as WIFI_P2P, 64, and is no error. An empty file or a word that is not
    // a plain WiFi one returns 1 and sets the result to 0; a line end behind the word does no
    // harm.
    const Case wifiCases[] = {{std::nullopt, 0, 64}, {"WIFI_AP", 0, 16},     {"WIFI_STA\n", 0, 32},
                              {"WIFI_P2P", 0, 64},   {"WIFI_ETH_STA", 1, 0}, {"", 1, 0}};
    for (const auto& c : wifiCases) {
        SCOPED_TRACE(c.file.value_or("<none>"));
        (void)std::remove(root.at("/etc/qvrkx.conf").c_str());
        if (c.file)
            write_file(root.at("/etc/qvrkx.conf"), *c.file);
        // The start value 99 is no valid answer, so the check also shows that a failed read sets
        // the result to 0.
        uint16_t configuration = 99;
        EXPECT_EQ(WiFiGetConfiguration(&configuration), c.rc);
        EXPECT_EQ(configuration, c.wifi);
    }
    // Without a file the answer is that of BL_MAN, 16. Only the first line counts, and the
    // beginning of a word, "BL", is not enough.
    const Case btCases[] = {{std::nullopt, 0, 16}, {"BL_MAN", 0, 16}, {"BL_ACN\nmore", 0, 32}, {"BL", 1, 0}};
    for (const auto& c : btCases) {
        SCOPED_TRACE(c.file.value_or("<none>"));
        (void)std::remove(root.at("/etc/qvrkxbl.conf").c_str());
        if (c.file)
            write_file(root.at("/etc/qvrkxbl.conf"), *c.file);
        uint16_t configuration = 99;
        EXPECT_EQ(BLGetConfiguration(&configuration), c.rc);
        EXPECT_EQ(configuration, c.wifi);
    }
}

TEST_F(NetworkSettings, EthernetIsSwitchedWithIfconfig)
{
    uint32_t status = 0;
    EXPECT_EQ(EthStart(), 0);
    EXPECT_EQ(EthGetStatus(&status), 0);
    // The status follows the last switch: 0x2000000 after the start and 0x1000000 after the
    // shutdown.
    EXPECT_EQ(status, 0x2000000u);
    EXPECT_EQ(EthShutdown(), 0);
    EXPECT_EQ(EthGetStatus(&status), 0);
    EXPECT_EQ(status, 0x1000000u);
    EXPECT_EQ(FakebinCalls(), (std::vector<std::string>{"ifconfig eth0 up", "ifconfig eth0 down"}));
    // Scanning and connecting are refused for Ethernet.
    EXPECT_EQ(EthScan(true), 1);
    EXPECT_EQ(EthConnect(300), 1);
}

TEST_F(NetworkSettings, TheOperatingSystemsSettingsReachTheFields)
{
    // Both modes are 0, so the addresses are taken from the interfaces and not from what was
    // stored.
    Ports({6, 0, 3, 0});
    AddEth0("10.20.30.40");
    write_file(root.at("/etc/hostname"), "Truck-17\n");
    write_file(root.at("/etc/wpa_supplicant.conf"),
               "ctrl_interface=/var/run/wpa_supplicant\nnetwork={\n ssid=\"Depot\"\n psk=\"secret phrase\"\n}\n");
    EXPECT_EQ(InitializeSSIDandWiFi(), 0);
    EXPECT_EQ(GetText(QVRF_NetworkName), "Truck-17");
    EXPECT_EQ(GetText(QVRF_NetworkPassword), "secret phrase");
    EXPECT_EQ(GetText(QVRF_EthernetIPAddress), "10.20.30.40");
    EXPECT_EQ(GetText(QVRF_NetworkIPAddress), "0.0.0.0") << "there is no wlan0";

    // What cannot be read, or a pass phrase too long for the field, leaves
    // the field as it is.
    struct Case {
        const char* name;
        std::optional<std::string> hostname, supplicant;
    };
    // These rows run after a successful read, so "Truck-17" and "secret phrase" are the values
    // that must survive. In the third row 250 characters and a line end put psk at offset 251,
    // behind the part that is read.
    const Case cases[] = {
        {"no files", std::nullopt, std::nullopt},
        {"a pass phrase of 33", "Truck-17", "psk=\"" + std::string(33, 'p') + "\"\n"},
        {"a pass phrase beyond the first 249 bytes", "Truck-17", std::string(250, '#') + "\npsk=\"late phrase\"\n"},
        {"an unended pass phrase", "Truck-17", "psk=\"unended\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)std::remove(root.at("/etc/hostname").c_str());
        (void)std::remove(root.at("/etc/wpa_supplicant.conf").c_str());
        if (c.hostname)
            write_file(root.at("/etc/hostname"), *c.hostname);
        if (c.supplicant)
            write_file(root.at("/etc/wpa_supplicant.conf"), *c.supplicant);
        EXPECT_EQ(InitializeSSIDandWiFi(), 0);
        EXPECT_EQ(GetText(QVRF_NetworkName), "Truck-17");
        EXPECT_EQ(GetText(QVRF_NetworkPassword), "secret phrase");
    }
    // A name of 32 characters ends its file without a line end.
    write_file(root.at("/etc/hostname"), std::string(32, 'N') + "\n");
    EXPECT_EQ(InitializeSSIDandWiFi(), 0);
    EXPECT_EQ(GetText(QVRF_NetworkName), std::string(32, 'N'));
}

TEST_F(NetworkSettings, RefreshedAddressesFollowTheModes)
{
    AddEth0("10.20.30.40");
    // In Ethernet mode 0 the field takes the address that eth0 has.
    Ports({0, 0, 3, 0}, 0, 0);
    EXPECT_EQ(UpdateIPAddr(), 0);
    EXPECT_EQ(GetText(QVRF_EthernetIPAddress), "10.20.30.40");

    Ports({0, 0, 3, 0}, 0, 1);
    SetText(QVRF_EthernetIPAddress, "10.9.9.9");
    EXPECT_EQ(UpdateIPAddr(), 0);
    EXPECT_EQ(GetText(QVRF_EthernetIPAddress), "10.9.9.9") << "a static address is the operator's";

    // In network mode 2 the stored address is kept when wlan0 fails, while the live address field
    // shows 0.0.0.0.
    Ports({6, 0, 0, 0}, 2, 1);
    SetText(QVRF_NetworkIPAddress, "192.168.7.1");
    EXPECT_EQ(UpdateIPAddr(), 50) << "wlan0 does not answer";
    EXPECT_EQ(GetText(QVRF_NetworkIPAddress), "192.168.7.1");
    EXPECT_EQ(GetText(QVRF_LiveNetworkIPAddress), "0.0.0.0");
    Ports({6, 0, 0, 0}, 0, 1);
    EXPECT_EQ(UpdateIPAddr(), 50);
    EXPECT_EQ(GetText(QVRF_NetworkIPAddress), "0.0.0.0") << "station mode shows the interface's address";

    ASSERT_EQ(std::system("ip addr flush dev eth0"), 0);
    // WF0 still has a service and wlan0 is still absent, yet the result is 0, so with a service on
    // ETH0 as well the answer of eth0 decides it. An interface without an address is a valid
    // answer and clears the field.
    Ports({6, 0, 3, 0}, 0, 0);
    EXPECT_EQ(UpdateIPAddr(), 0) << "eth0 answered that it has no address";
    EXPECT_EQ(GetText(QVRF_EthernetIPAddress), "0.0.0.0");
}

TEST_F(NetworkSettings, ADamagedSystemRecordChangesNothing)
{
    write_file(root.at("/etc/hostname"), "Other\n");
    {
        // The inner block releases the mutex before the calls below, because one that takes it
        // would otherwise wait for this thread.
        std::lock_guard lock(DBmutex);
        SystemDataRW.Header.crcError = 1;
    }
    // Both calls report the record's error mark as 50, and the host name from the file must not
    // reach the record.
    EXPECT_EQ(InitializeSSIDandWiFi(), 50);
    EXPECT_EQ(UpdateIPAddr(), 50);
    std::lock_guard lock(DBmutex);
    EXPECT_STRNE(SystemDataRW.networkName, "Other");
}

}  // namespace
