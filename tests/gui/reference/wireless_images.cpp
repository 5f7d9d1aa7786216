// The Bluetooth, WiFi Direct and WiFi pages as drawn, against their
// reference images. The pages read the wireless manager's connection table
// through the GUI bridge; the cases fill the table directly before the page
// opens (no wireless module runs, and no request is made, as no key asks
// for one). The address band of the WiFi pages shows eth0's hardware address
// and wlan0's address, which are the machine's: each case runs in a network
// namespace of its own, with a dummy eth0 and wlan0 of fixed addresses.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "connectivity/connection_table.h"
#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/screens/logs_wireless/wireless_page.h"
#include "gui/texts/texts.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;
using Screens::Wireless::WirelessPage;

// The register's own interfaces in the case's namespace.
constexpr const char* kMACAddress = "02:1A:2B:3C:4D:5E";

// One entry of the connection table.
struct Entry {
    int index;
    uint32_t type;
    uint32_t status;
    const char* name;
    const char* address;
    float rssi;
};

class WirelessImages : public ReferenceImages {
protected:
    void SetUp() override
    {
        ReferenceImages::SetUp();
        if (HasFatalFailure())
            return;
        ClearTable();
        home_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(home_, 0);
        ASSERT_EQ(::unshare(CLONE_NEWNET), 0) << "the reference images of the wireless pages need to be root";
        // eth0 with its hardware address (the MAC shown on the WiFi pages);
        // a veth pair where the dummy driver is missing.
        const std::string eth0 = std::string("{ ip link add eth0 address ") + kMACAddress + " type dummy 2>/dev/null"
            + " || ip link add eth0 address " + kMACAddress + " type veth peer name eth0peer; }"
            + " && ip link set eth0 up";
        ASSERT_EQ(std::system(eth0.c_str()), 0);
    }

    void TearDown() override
    {
        ReferenceImages::TearDown();
        ClearTable();
        if (home_ >= 0) {
            (void)::setns(home_, CLONE_NEWNET);
            ::close(home_);
        }
    }

    // wlan0 up with `address`: the register's WiFi address.
    static void AddWlan0(const char* address)
    {
        const std::string command = std::string("{ ip link add wlan0 type dummy 2>/dev/null")
            + " || ip link add wlan0 type veth peer name wlan0peer; } && ip addr add " + address
            + "/24 dev wlan0 && ip link set wlan0 up";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    static void ClearTable()
    {
        (void)BLZeroConnections(true);
        (void)WiFiZeroConnections(true);
    }

    static void Fill(std::initializer_list<Entry> entries)
    {
        for (const Entry& e : entries) {
            ASSERT_EQ(SetConnectionType(e.index, e.type), 0) << e.index;
            ASSERT_EQ(SetConnectionStatus(e.index, e.status), 0) << e.index;
            ASSERT_EQ(SetConnectionName(e.index, e.name), 0) << e.index;
            ASSERT_EQ(SetConnectionAddress(e.index, e.address), 0) << e.index;
            ASSERT_EQ(SetConnectionRSSI(e.index, e.rssi), 0) << e.index;
        }
    }

    // The register up with the board answering (no error to offer help
    // for), the ready screen on top.
    void Start()
    {
        AttachBoard();
        ASSERT_FALSE(HasFatalFailure());
        Boot();
        harness->RunPasses(3);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }

    // The page loaded over the ready screen and given two refreshes (the
    // page refreshes once a second while it has the focus).
    WirelessPage* Open(XPtr<Core::Group> screen)
    {
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        EXPECT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        EXPECT_TRUE(RunUntil([&] { return Top() == screen.get(); }));
        harness->RunPasses(45);
        auto* page = EwCastObject<WirelessPage>(screen.get());
        EXPECT_NE(page, nullptr);
        return page;
    }

    // A key, and the passes until the page has drawn it.
    void Press(const char* key) { ASSERT_TRUE(harness->RunKeyScript(std::string(key) + " pass:4")) << key; }

    // The labels F4 and F5 show; null: the key is hidden.
    static void ExpectKeys(const WirelessPage& page, const XStringConstant* f4, const XStringConstant* f5)
    {
        auto label = [](bool shown, const XStringConstant* text) {
            return shown && text ? Utf8(*text) : std::string("(hidden)");
        };
        EXPECT_EQ(label(page.F4Shown(), page.F4Label()), label(f4 != nullptr, f4)) << "F4";
        EXPECT_EQ(label(page.F5Shown(), page.F5Label()), label(f5 != nullptr, f5)) << "F5";
    }

private:
    int home_ = -1;
};

// ---- The Bluetooth page ----

// Bluetooth in use, switching allowed.
class WirelessImagesBluetooth : public WirelessImages {
protected:
    void PrepareRecords() override
    {
        WirelessImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_BluetoothInUse, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_BTOperationMode, "0"), 0);
    }

    // A printer connected (entry 0, the connected device), a handheld
    // paired, a phone neither.
    static void Devices()
    {
        Fill({
            {0, CONNECTION_BLUETOOTH | CONNECTION_BL_PRINTER, CONNECTION_PAIRED | CONNECTION_CONNECTED, "TP-58 Printer",
             "00:1B:35:0C:7A:21", -54.6f},
            {1, CONNECTION_BLUETOOTH | CONNECTION_BL_OTHER, CONNECTION_PAIRED, "Handheld HT-400", "5C:F3:70:8E:11:04",
             -71.2f},
            {2, CONNECTION_BLUETOOTH | CONNECTION_BL_OTHER, 0, "Galaxy A52", "A4:6C:F1:22:93:5B", -83.9f},
        });
    }

    WirelessPage* OpenBluetooth() { return Open(Application::ScreenTable::New(No::WirelessScreen1)); }
};

// The paired handheld selected: F4 unpairs it, F5 connects it; the hint row
// under the three devices.
TEST_F(WirelessImagesBluetooth, DevicesWithAPairedOneSelected)
{
    Devices();
    Start();
    WirelessPage* page = OpenBluetooth();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->NumNetworks, 3);
    ASSERT_EQ(page->VerticalList.OnGetSelectedItem(), -1) << "the header row first";
    Press("Down");
    Press("Down");
    ASSERT_EQ(page->VerticalList.OnGetSelectedItem(), 1);
    harness->RunPasses(25);
    ExpectKeys(*page, &QVRStringsUnpair, &QVRStringsConnect);
    ExpectScreen("wireless_bluetooth_devices");
}

// The header row selected, as the page opens: F5 switches Bluetooth off, F4
// starts a search.
TEST_F(WirelessImagesBluetooth, TheHeaderRowSelected)
{
    Devices();
    Start();
    WirelessPage* page = OpenBluetooth();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->VerticalList.OnGetSelectedItem(), -1);
    ASSERT_TRUE(page->TopHighlight.OnGetVisible());
    ExpectKeys(*page, &QVRStringsScan, &QVRStringsOff);
    ExpectScreen("wireless_bluetooth_header");
}

// Bluetooth not in use: the hint to switch it on instead of the list.
class WirelessImagesBluetoothOff : public WirelessImagesBluetooth {
protected:
    void PrepareRecords() override
    {
        WirelessImagesBluetooth::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_BluetoothInUse, "1"), 0);
    }
};

TEST_F(WirelessImagesBluetoothOff, TheTurnOnHint)
{
    Devices();
    Start();
    WirelessPage* page = OpenBluetooth();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->VerticalList.OnGetVisible());
    ASSERT_TRUE(page->TurnOnText.OnGetVisible());
    ExpectKeys(*page, nullptr, &QVRStringsOn);
    ExpectScreen("wireless_bluetooth_off");
}

// The Bluetooth operation mode in which the operator may not switch
// Bluetooth: the header row greyed, the selection on the first device.
class WirelessImagesBluetoothLocked : public WirelessImagesBluetooth {
protected:
    void PrepareRecords() override
    {
        WirelessImagesBluetooth::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_BTOperationMode, "1"), 0);
    }
};

TEST_F(WirelessImagesBluetoothLocked, TheHeaderRowGreyed)
{
    Devices();
    Start();
    WirelessPage* page = OpenBluetooth();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->DisableHighlight.OnGetVisible());
    ASSERT_EQ(page->VerticalList.OnGetSelectedItem(), 0);
    ExpectKeys(*page, nullptr, &QVRStringsDisconnect);
    ExpectScreen("wireless_bluetooth_locked");
}

// ---- The WiFi pages ----

// WiFi on port WF0 (the host service), so that the register reads wlan0's
// address for the address band.
class WirelessImagesWiFiPorts : public WirelessImages {
protected:
    void PrepareRecords() override
    {
        WirelessImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_PortNumber, "6"), 0);
        ASSERT_EQ(SetRecord(QVRF_Service, "3"), 0);
    }
};

// The network operation mode WiFi Direct.
class WirelessImagesWiFiDirect : public WirelessImagesWiFiPorts {
protected:
    void PrepareRecords() override
    {
        WirelessImagesWiFiPorts::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, "1"), 0);
    }
};

// Four peers connected, one at each step of the signal icon (-68 below
// -67, then exactly -67, -50 and -30); a peer in the table between them that
// is not connected is not listed.
TEST_F(WirelessImagesWiFiDirect, FourConnectedPeers)
{
    AddWlan0("192.168.49.1");
    ASSERT_FALSE(HasFatalFailure());
    Fill({
        {256, CONNECTION_WIFI, CONNECTION_CONNECTED, "Tablet-Cab", "7E:4F:1A:90:2C:01", -68.0f},
        {257, CONNECTION_WIFI, CONNECTION_CONNECTED, "Driver Phone", "9A:12:C4:5E:77:02", -67.0f},
        {258, CONNECTION_WIFI, 0, "Office Laptop", "3C:A0:67:11:8B:03", -45.0f},
        {259, CONNECTION_WIFI, CONNECTION_CONNECTED, "Yard Terminal", "E2:58:0D:B3:46:04", -50.0f},
        {260, CONNECTION_WIFI, CONNECTION_CONNECTED, "Service Laptop", "5A:9E:21:C7:30:05", -30.0f},
    });
    Start();
    WirelessPage* page = Open(Application::ScreenTable::New(No::WirelessScreen2));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->NumNetworks, 4);
    ASSERT_EQ(Shown(QVRF_MACAddress), kMACAddress);
    ASSERT_EQ(Shown(QVRF_LiveNetworkIPAddress), "192.168.49.1");
    ASSERT_EQ(page->VerticalList.OnGetSelectedItem(), 0);
    ExpectKeys(*page, &QVRStringsRefresh, &QVRStringsDisconnect);
    ExpectScreen("wireless_wifi_direct");
}

// WiFi in use in station mode.
class WirelessImagesWiFi : public WirelessImagesWiFiPorts {
protected:
    void PrepareRecords() override
    {
        WirelessImagesWiFiPorts::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_NetworkOperationMode, "0"), 0);
        ASSERT_EQ(SetRecord(QVRF_WiFiInUse, "0"), 0);
    }
};

// The networks of the last search, the one the register has just connected
// to selected (F5 disconnects it), the outcome in the status line.
TEST_F(WirelessImagesWiFi, NetworksWithTheConnectedOneSelected)
{
    AddWlan0("192.168.1.57");
    ASSERT_FALSE(HasFatalFailure());
    Fill({
        {256, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE, CONNECTION_SECURED, "Depot-Office", "A0:63:91:4C:12:E8",
         -48.0f},
        {257, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE, CONNECTION_CONNECTED | CONNECTION_SECURED, "Fleet-Yard",
         "C4:E9:84:2A:77:10", -57.0f},
        {258, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE, 0, "Guest", "F8:1A:67:3D:05:9C", -74.0f},
        {259, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE, CONNECTION_SECURED, "Workshop-5G", "00:25:9C:D1:4E:33",
         -81.0f},
    });
    Start();
    WirelessPage* page = Open(Application::ScreenTable::NewUnnumbered(No::WirelessScreen4After));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->NumNetworks, 4);
    ASSERT_EQ(page->VerticalList.OnGetSelectedItem(), -1) << "the header row first";
    Press("Down");
    Press("Down");
    ASSERT_EQ(page->VerticalList.OnGetSelectedItem(), 1);
    // What the page shows once a connection was answered with success.
    page->SetStatus(&QVRStringsConnectionSuccessful);
    harness->RunPasses(25);
    ASSERT_EQ(Shown(QVRF_MACAddress), kMACAddress);
    ASSERT_EQ(Shown(QVRF_LiveNetworkIPAddress), "192.168.1.57");
    ExpectKeys(*page, &QVRStringsScan, &QVRStringsDisconnect);
    ExpectScreen("wireless_wifi_networks");
}

}  // namespace
}  // namespace guitest
