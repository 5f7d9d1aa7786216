// The CAN test frame and the wireless natives' own rules: the connection
// table read through them, the address look-up, requests for an address
// that is not in the table or while the module is not running, the status
// getters, and the MAC-address check.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "connectivity/connection_table.h"
#include "gui/bridge/can_wireless_natives.h"
#include "tests/gui/bridge/test_frame_row.h"
#include "tests/support/sandbox_root.h"

namespace {

class WirelessNatives : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < kConnections; ++i)
            (void)ZeroConnection(i, true);
    }
    qvtest::SandboxRoot root;
};

}  // namespace

TEST(MACAddress, SixHexPairsJoinedByColonsOrHyphens)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"00:1A:2b:3C:4d:5E", true},   {"00-1a-2b-3c-4d-5e", true},
        {"00:1a-2b:3c-4d:5e", true},   {"00:1a:2b:3c:4d", false},
        {"00:1a:2b:3c:4d:5e:", false}, {"00:1a:2b:3c:4d:5e:6f", false},
        {"00:1a:2b:3c:4d:5", false},   {"0:1a:2b:3c:4d:5e", false},
        {" 00:1a:2b:3c:4d:5e", false}, {"00:1a:2b:3c:4d:5e ", false},
        {"00 1a 2b 3c 4d 5e", false},  {"00:1a:2b:3c:4d:5g", false},
        {"001a2b3c4d5e", false},       {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EWIsValidMACAddress(c.text), c.valid) << "'" << c.text << "'";
    EXPECT_FALSE(EWIsValidMACAddress(nullptr));
    EXPECT_EQ(match("abc", "("), 0) << "an expression that does not compile matches nothing";
    EXPECT_EQ(match("abc", "^a.c$"), 1);
    EXPECT_TRUE(EWIsKD7011Board());
}

TEST_F(WirelessNatives, TheTableIsReadThroughTheNatives)
{
    ASSERT_EQ(SetConnectionAddress(300, "00:11:22:33:44:55"), 0);
    ASSERT_EQ(SetConnectionName(300, "Truck WiFi"), 0);
    ASSERT_EQ(SetConnectionType(300, CONNECTION_WIFI), 0);
    ASSERT_EQ(SetConnectionIP(300, inet_addr("192.168.4.7")), 0);
    // A text that fills its field has no terminator in the table.
    ASSERT_EQ(SetConnectionPort(300, std::string(40, 'p').c_str()), 0);

    char text[kConnectionTextSize + 4];
    std::memset(text, 'z', sizeof text);
    EXPECT_EQ(EWGetConnectionName(300, text), 0);
    EXPECT_STREQ(text, "Truck WiFi");
    EXPECT_EQ(EWGetConnectionPort(300, text), 0);
    EXPECT_EQ(std::strlen(text), size_t(kConnectionTextSize - 1));
    EXPECT_EQ(text[kConnectionTextSize], 'z') << "nothing past the buffer";
    // The pass text is longer: a WPA pass phrase of 63 characters comes whole.
    const std::string phrase(63, 'w');
    ASSERT_EQ(SetConnectionPassword(300, phrase.c_str()), 0);
    char pass[kConnectionPassSize + 4];
    std::memset(pass, 'z', sizeof pass);
    EXPECT_EQ(EWGetConnectionPassword(300, pass), 0);
    EXPECT_EQ(std::string(pass), phrase);
    EXPECT_EQ(pass[kConnectionPassSize], 'z') << "nothing past the buffer";
    EXPECT_EQ(EWGetConnectionIPAddress(300, text), 0);
    EXPECT_STREQ(text, "192.168.4.7");
    EXPECT_EQ(EWGetConnectionIPAddress(301, text), 0);
    EXPECT_STREQ(text, "0.0.0.0") << "an entry without an address";
    for (const int32_t bad : {-1, 512, 100000}) {
        text[0] = 'x';
        EXPECT_EQ(EWGetConnectionAddress(bad, text), 1) << bad;
        EXPECT_STREQ(text, "");
        EXPECT_EQ(EWGetConnectionIPAddress(bad, text), 1) << bad;
        uint32_t value = 0;
        EXPECT_EQ(EWGetConnectionType(bad, &value), 1);
    }
    uint32_t type = 0;
    EXPECT_EQ(EWGetConnectionType(300, &type), 0);
    EXPECT_EQ(type, CONNECTION_WIFI);

    EXPECT_EQ(EWGetConnectionIndex("00:11:22:33:44:55"), 300);
    EXPECT_EQ(EWGetConnectionIndex("00:11:22:33:44"), -1) << "whole texts are compared";
    EXPECT_EQ(EWGetConnectionIndex(""), -1);
    EXPECT_EQ(EWGetMaxWirelessConnections(), 512u);
}

TEST_F(WirelessNatives, RequestsForAnUnknownAddressOrWithoutTheModuleFail)
{
    ASSERT_EQ(SetConnectionAddress(260, "aa:bb:cc:dd:ee:ff"), 0);
    ASSERT_EQ(SetConnectionPassword(260, "old pass"), 0);
    EXPECT_EQ(EWWiFiConnect("00:00:00:00:00:01", "new pass"), 1);
    char pass[kConnectionPassSize];
    EXPECT_EQ(EWGetConnectionPassword(260, pass), 0);
    EXPECT_STREQ(pass, "old pass") << "an unknown address touches no entry";
    EXPECT_EQ(EWBLPair("", "1234"), 1);
    // The wireless module was never started: a request for a known entry
    // fails too, and is not reported as done.
    EXPECT_EQ(EWWiFiConnect("aa:bb:cc:dd:ee:ff", "new pass"), 1);
    EXPECT_EQ(EWWiFiDisconnect("aa:bb:cc:dd:ee:ff"), 1);
    EXPECT_EQ(EWWiFiScan(true), 1);
    int32_t status = 12345;
    EXPECT_EQ(EWWiFiGetStatus(&status), 1);
    EXPECT_EQ(status, 12345) << "written only with 0";
}

TEST_F(WirelessNatives, TheWirelessStatusAnswersOnceInElevenCalls)
{
    int answered = 0, pending = 0;
    int32_t status = -1;
    for (int i = 0; i < 22; ++i) {
        const uint8_t rc = EWGetWirelessStatus(&status);
        answered += rc == 0;
        pending += rc == 255;
    }
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(pending, 20);
    EXPECT_NE(status, -1);
}

// The test frame goes out through the CAN manager, which records it in row 1
// of the transmit table even with no bus to send it on.
TEST_F(WirelessNatives, TheCanTestFrameCarriesTheLowByteOrTheEightBytes)
{
    // The reads of both tables start at row 1.
    char texts[7 * 40];
    EXPECT_EQ(EWGetRxData(texts), 2);
    EXPECT_EQ(EWGetTxData(texts), 2);

    EW_TestSignal(0x1234);
    qvtest::TestFrameRow row = qvtest::test_frame_row();
    EXPECT_EQ(row.count, 1);
    EXPECT_EQ(row.id, "735");
    EXPECT_EQ(row.dlc, "08");
    EXPECT_EQ(row.data, "34 00 00 00 00 00 00 00");

    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 0xFF};
    EW_TestSignalBytes(bytes);
    EW_TestSignalBytes(nullptr);
    row = qvtest::test_frame_row();
    EXPECT_EQ(row.count, 2) << "no frame without bytes";
    EXPECT_EQ(row.data, "01 02 03 04 05 06 07 FF");
}
