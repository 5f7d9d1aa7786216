// The wireless connection accessors on the rig (gui_rig.h): connections read
// into their records from the wireless module's table as the fake Nimbrel's
// Bluetooth scan filled it (sim/nimbrel, started by the wireless module in
// the case's root), the status texts by status bits, and the texts the table
// cannot give: the address and IP-address natives fail on request here
// (linked in their place with --wrap), everything else is the register's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "connectivity/connection_table.h"
#include "connectivity/wireless_monitor.h"
#include "connectivity/wireless_operations.h"
#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/qvr_field.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/support/sandbox_root.h"

namespace {

// The entry whose text read fails, -1 for none.
int32_t failAddressOf = -1;
int32_t failIPAddressOf = -1;

}  // namespace

extern "C" {

uint8_t __real__Z22EWGetConnectionAddressiPc(int32_t index, char* text);
uint8_t __real__Z24EWGetConnectionIPAddressiPc(int32_t index, char* text);

// uint8_t EWGetConnectionAddress(int32_t index, char* text)
uint8_t __wrap__Z22EWGetConnectionAddressiPc(int32_t index, char* text)
{
    if (index == failAddressOf) {
        text[0] = '\0';
        return 1;
    }
    return __real__Z22EWGetConnectionAddressiPc(index, text);
}

// uint8_t EWGetConnectionIPAddress(int32_t index, char* text)
uint8_t __wrap__Z24EWGetConnectionIPAddressiPc(int32_t index, char* text)
{
    if (index == failIPAddressOf) {
        text[0] = '\0';
        return 1;
    }
    return __real__Z24EWGetConnectionIPAddressiPc(index, text);
}

}  // extern "C"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }

class Wireless : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        failAddressOf = failIPAddressOf = -1;
        std::memset(ConnectionsTable, 0, sizeof ConnectionsTable);
        EndBootDisplay();
    }
    void TearDown() override
    {
        if (started_)
            ShutdownWireless();
        failAddressOf = failIPAddressOf = -1;
        GuiRig::TearDown();
    }

    // Nimbrel's Bluetooth scan: a handheld paired and trusted, a printer
    // secured and connected (entry 0 takes it, the phone its place), a
    // phone, a pad secured.
    // The handheld's pairing text was entered before.
    void Scan()
    {
        struct stat st { };
        ASSERT_EQ(::lstat(records->at("/root/Nimbrel").c_str(), &st), 0) << "the fake Nimbrel is not installed";
        qvtest::write_file(
            records->at("/var/lib/nimbrel/scenario.json"),
            R"({"answers":[{"command":"bl scan_results 0","reply":{"OK":0,"OU":{"scan_results":[)"
            R"({"bssid":"AA:00:00:00:00:01","ssid":"Handheld","flags":"[PAIRED][TRUSTED]","sig":-50},)"
            R"({"bssid":"AA:00:00:00:00:02","ssid":"Printer","flags":"[SEC][CONNECTED][PRN]","sig":-40},)"
            R"({"bssid":"AA:00:00:00:00:03","ssid":"Phone","flags":"[DISCONNECTED]","sig":-75.5},)"
            R"({"bssid":"AA:00:00:00:00:04","ssid":"Pad","flags":"[SEC]","sig":-61}]}}}]})");
        (void)SetConnectionPassword(1, "1234");
        SetupWireless();
        started_ = true;
        uint8_t rc = 255;
        ASSERT_TRUE(qvtest::wait_until([&] { return (rc = EWBLScanResults()) != 255; })) << "Nimbrel never answered";
        ASSERT_EQ(rc, 0);
    }

    XPtr<QVRFields::WirelessNetwork> Network(uint32_t index) { return global->GetWirelessNetwork(index); }

private:
    bool started_ = false;
};

TEST_F(Wireless, EachConnectionOfTheScanInItsRecord)
{
    Scan();
    if (HasFatalFailure())
        return;
    struct Row {
        uint32_t index;
        const char* address;
        const char* name;
        const char* password;
        uint32_t type;
        uint32_t status;
        float rssi;
        const char* statusText;
    };
    const Row rows[] = {
        {0, "AA:00:00:00:00:02", "Printer", "", 0x102, 0xC, -40.0f, "Connected"},
        {1, "AA:00:00:00:00:01", "Handheld", "1234", 0x202, 0x3, -50.0f, "Paired"},
        {2, "AA:00:00:00:00:03", "Phone", "", 0x202, 0x0, -75.5f, "Unknown"},
        {3, "AA:00:00:00:00:04", "Pad", "", 0x202, 0x8, -61.0f, "Secure"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("entry " + std::to_string(row.index));
        XPtr<QVRFields::WirelessNetwork> n = Network(row.index);
        EXPECT_EQ(n->Index, row.index);
        EXPECT_EQ(n->rc, 0);
        EXPECT_EQ(Utf8(n->Address), row.address);
        EXPECT_EQ(Utf8(n->Name), row.name);
        EXPECT_EQ(Utf8(n->Port), "");
        EXPECT_EQ(Utf8(n->Password), row.password);
        EXPECT_EQ(Utf8(n->IPAddress), "0.0.0.0") << "scanned entries carry no address";
        EXPECT_EQ(n->Type, row.type);
        EXPECT_EQ(n->Status, row.status);
        EXPECT_EQ(n->RSSI, row.rssi);
        EXPECT_EQ(Utf8(global->GetWirelessStatusText(n->Status)), row.statusText);
    }
    // After the list: an empty entry, read as it is.
    XPtr<QVRFields::WirelessNetwork> after = Network(4);
    EXPECT_EQ(after->rc, 0);
    EXPECT_EQ(after->Type, 0u);
    EXPECT_EQ(Utf8(after->Name), "");
}

TEST_F(Wireless, AnIndexOutsideTheTableGivesOnlyItsIndexAndTheCode)
{
    Scan();
    if (HasFatalFailure())
        return;
    for (uint32_t index : {512u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        XPtr<QVRFields::WirelessNetwork> n = Network(index);
        EXPECT_EQ(n->Index, index);
        EXPECT_NE(n->rc, 0);
        EXPECT_EQ(n->Type, 0u);
        EXPECT_EQ(n->Status, 0u);
        EXPECT_EQ(n->RSSI, 0.0f);
        for (const XString* text : {&n->Address, &n->Name, &n->Port, &n->Password, &n->IPAddress})
            EXPECT_EQ(Utf8(*text), "");
    }
}

TEST_F(Wireless, ATextThatCannotBeReadStaysEmptyAndKeepsItsCode)
{
    Scan();
    if (HasFatalFailure())
        return;
    // The IP address, the last text read.
    failIPAddressOf = 1;
    XPtr<QVRFields::WirelessNetwork> n = Network(1);
    EXPECT_NE(n->rc, 0);
    EXPECT_EQ(Utf8(n->IPAddress), "");
    EXPECT_EQ(Utf8(n->Address), "AA:00:00:00:00:01");
    EXPECT_EQ(Utf8(n->Name), "Handheld");
    EXPECT_EQ(Utf8(n->Password), "1234");
    EXPECT_EQ(n->Status, 0x3u);
    EXPECT_EQ(n->Type, 0x202u);
    // The address, the first: the texts read after it do not hide it.
    failIPAddressOf = -1;
    failAddressOf = 3;
    n = Network(3);
    EXPECT_NE(n->rc, 0);
    EXPECT_EQ(Utf8(n->Address), "");
    EXPECT_EQ(Utf8(n->Name), "Pad");
    EXPECT_EQ(Utf8(n->IPAddress), "0.0.0.0");
    // The others read as before.
    EXPECT_EQ(Network(1)->rc, 0);
}

TEST_F(Wireless, StatusTexts)
{
    struct Case {
        uint32_t status;
        const char* text;
    };
    // 0 is unknown; connected comes before paired, trusted and secured; 16
    // names an entry without a text, 32 none.
    const Case cases[] = {
        {0, "Unknown"},   {3, "Paired"},       {5, "Connected"}, {16, ""},         {32, ""},
        {1, "Paired"},    {2, "Trusted"},      {4, "Connected"}, {8, "Secure"},    {0xA, "Trusted"},
        {0x18, "Secure"}, {0x1F, "Connected"}, {0x30, ""},       {0x40000000, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(global->GetWirelessStatusText(c.status)), c.text) << "status " << c.status;
}

}  // namespace
}  // namespace guitest
