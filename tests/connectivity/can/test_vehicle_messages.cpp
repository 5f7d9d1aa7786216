// The codec of the vehicle message set against frames worked out by hand.
#include "connectivity/can/vehicle_messages.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

using Bytes = std::array<uint8_t, 8>;

// Reads exactly eight bytes whatever the DLC, so the buffer passed in must hold a whole frame.
std::string hex(const uint8_t* data)
{
    std::string out;
    // Room for the separating space, two hex digits and the terminating NUL.
    char byte[4];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", data[i]);
        out += byte;
    }
    return out;
}

TEST(VehicleMessages, TheSetHoldsNinetySixMessagesOfSevenNodes)
{
    struct Message {
        std::string name;
        uint32_t id;
    };
    std::vector<Message> messages;
// The list macro applies this to each message. The kind goes unused, and #name turns the message's
// token into the text whose prefix is counted below.
#define QV_TEST_MESSAGE(kind, name, id) messages.push_back({#name, id});
    CAN_TESSAN_KOLVEX_MESSAGES(QV_TEST_MESSAGE)
#undef QV_TEST_MESSAGE
    ASSERT_EQ(messages.size(), CAN_TESSAN_KOLVEX_MESSAGE_COUNT);
    std::map<std::string, int> perNode;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) {
            // Strictly less, so a duplicate identifier fails here as well as one out of order.
            EXPECT_LT(messages[i - 1].id, messages[i].id) << "ascending identifiers: " << messages[i].name;
        }
        // 0x7FF is the largest 11-bit standard CAN identifier.
        EXPECT_LE(messages[i].id, 0x7FFu);
        // The node is the text before the first underscore: QVR1_SysSta1 counts towards QVR1.
        ++perNode[messages[i].name.substr(0, messages[i].name.find('_'))];
    }
    EXPECT_EQ(perNode,
              (std::map<std::string, int>{
                  {"TCU1", 12}, {"EPC1", 30}, {"EPC2", 27}, {"ADI1", 18}, {"QVR1", 5}, {"ODX", 3}, {"SDA", 1}}));
}

TEST(VehicleMessages, PackingTheRegistersMessages)
{
    uint8_t data[8];
    uint8_t dlc = 0;
    // Starts at a value Pack must overwrite, so that the check for 0 proves it was written.
    uint8_t ide = 9;

    const QVR1_SysSta1_t sys{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The filler would show through in any byte Pack failed to clear, such as byte 3 of the
    // expected frame.
    std::memset(data, 0xEE, sizeof data);
    EXPECT_EQ(Pack_QVR1_SysSta1_CAN_Tessan_Kolvex(&sys, data, &dlc, &ide), 0x1B0u);
    EXPECT_EQ(hex(data), "A1 4C 09 00 0A 00 00 00") << "each member keeps the bits that fit its signal";
    EXPECT_EQ(dlc, 8);
    EXPECT_EQ(ide, 0);

    // The sixth and seventh values, 5 and 1, meet in byte 4: 5 | 1 is 5, where a sum would give 6.
    // The 2 does not fit its one-bit signal and leaves byte 0 at 01.
    QVR1_GuiCli1_t gui{1, 2, 1, 2, 3, 5, 1, 5, 6, 7};
    EXPECT_EQ(Pack_QVR1_GuiCli1_CAN_Tessan_Kolvex(&gui, data, &dlc, &ide), 0x1B3u);
    EXPECT_EQ(hex(data), "01 01 02 03 05 05 06 07") << "the raw value is ORed over the parameters";

    QVR1_DelCtl1_t del{};
    del.QVR1_QvrSta_Delvry_HasFlw = 4;
    EXPECT_EQ(Pack_QVR1_DelCtl1_CAN_Tessan_Kolvex(&del, data, &dlc, &ide), 0x1B1u);
    EXPECT_EQ(hex(data), "00 00 00 00 00 00 00 00") << "4 has no bit 0: frame bit 10 stays clear";
    // Each member at its signal's maximum: widths of 5, 2, 1 and 2 bits and six single bits fill
    // frame bits 0-15 exactly.
    del = {31, 3, 1, 3, 1, 1, 1, 1, 1, 1};
    (void)Pack_QVR1_DelCtl1_CAN_Tessan_Kolvex(&del, data, &dlc, &ide);
    EXPECT_EQ(hex(data), "FF FF 00 00 00 00 00 00");
    del = {};
    del.QVR1_QvrSta_Delvry_DoStrt = 1;
    del.QVR1_QvrSta_Delvry_HasFlw = 1;
    del.QVR1_QvrSta_Delvry_IsActv = 1;
    del.QVR1_QvrSta_Ticket_Pendin = 1;
    // 2 is a single set bit too, so the five members give five separate bits: 0x82 holds frame
    // bits 1 and 7, 0x2C holds 10, 11 and 13.
    del.QVR1_QvrSta_Delvry_ProTyp = 2;
    (void)Pack_QVR1_DelCtl1_CAN_Tessan_Kolvex(&del, data, &dlc, &ide);
    EXPECT_EQ(hex(data), "82 2C 00 00 00 00 00 00");

    // A negative value has all its upper bits set; without the mask they would spill into the
    // neighbouring signals.
    QVR1_DelCtl2_t flow{-1, 0, 0};
    EXPECT_EQ(Pack_QVR1_DelCtl2_CAN_Tessan_Kolvex(&flow, data, &dlc, &ide), 0x1B2u);
    EXPECT_EQ(hex(data), "FF FF 03 00 00 00 00 00") << "frame bits 0-17 only";
    flow = {0, -1, 0};
    (void)Pack_QVR1_DelCtl2_CAN_Tessan_Kolvex(&flow, data, &dlc, &ide);
    EXPECT_EQ(hex(data), "00 00 FC FF FF 00 00 00") << "frame bits 18-39";
    // Byte 2 is shared: bits 16-17 of 0x12345 give 0x01, the low six bits of 0x2ABCDE (0x1E)
    // shifted up by two give 0x78, together 0x79.
    flow = {0x12345, 0x2ABCDE, 0x1FFFFF};
    (void)Pack_QVR1_DelCtl2_CAN_Tessan_Kolvex(&flow, data, &dlc, &ide);
    // 0x12345 | 0x2ABCDE << 18 | 0x1FFFFF << 40
    EXPECT_EQ(hex(data), "45 23 79 F3 AA FF FF 1F");
}

TEST(VehicleMessages, UnpackingGivesTheBitsBack)
{
    // The frame packed from 1 to 10 in the test above. Values wider than their signals do not
    // survive: 3, 5, 6, 7 and 8 come back as their lowest bit, 1, 1, 0, 1 and 0.
    const Bytes sys = {0xA1, 0x4C, 0x09, 0x00, 0x0A, 0x00, 0x00, 0x00};
    QVR1_SysSta1_t s{};
    EXPECT_EQ(Unpack_QVR1_SysSta1_CAN_Tessan_Kolvex(&s, sys.data(), 8), 0x1B0u);
    EXPECT_EQ(s.QVR1_GuiCli_TskDat_WrkSta, 1);
    EXPECT_EQ(s.QVR1_CanMgr_TskDat_WrkSta, 2);
    EXPECT_EQ(s.QVR1_EcuMgr_EepRea_EmbWdb, 1);
    EXPECT_EQ(s.QVR1_EcuMgr_TskDat_WrkSta, 4);
    EXPECT_EQ(s.QVR1_EcuMgr_WrkCmd_CanMgr, 1);
    EXPECT_EQ(s.QVR1_EcuMgr_EepRea_ErrMem, 0);
    EXPECT_EQ(s.QVR1_CanMgr_CanTessan_RcvOff, 1);
    EXPECT_EQ(s.EPC1_EcuMgr_System_EcuCom, 0);
    EXPECT_EQ(s.QVR1_EcuMgr_EmStop_DTCode, 9);
    EXPECT_EQ(s.QVR1_EcuMgr_EcuDat_SysLoa, 10);

    const Bytes flow = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    QVR1_DelCtl2_t d{};
    (void)Unpack_QVR1_DelCtl2_CAN_Tessan_Kolvex(&d, flow.data(), 8);
    // A packed -1 therefore comes back as 262143; the sign is lost on the round trip.
    EXPECT_EQ(d.QVR1_QvrDat_Delvry_FueFlw, 0x3FFFF) << "zero-extended, not negative";
    EXPECT_EQ(d.QVR1_QvrDat_Delvry_FueSum, 0x3FFFFF);
    EXPECT_EQ(d.QVR1_QvrDat_PreSet_FueSum, 0x1FFFFFu);

    const Bytes gui = {0x81, 1, 2, 3, 0x44, 0x55, 0x66, 0x77};
    QVR1_GuiCli1_t g{};
    (void)Unpack_QVR1_GuiCli1_CAN_Tessan_Kolvex(&g, gui.data(), 0);
    EXPECT_EQ(g.QVR1_GuiCli_CliSnd_CmdVal, 1);
    EXPECT_EQ(g.QVR1_GuiCli_CliSnd_MsgTyp, 1);
    EXPECT_EQ(g.QVR1_GuiCli_CliSnd_Para04, 0x44);
    EXPECT_EQ(g.QVR1_GuiCli_CliSnd_RawVal, 0x77665544u) << "both from the same bits";
    EXPECT_EQ(g.QVR1_GuiCli_CliSnd_Para07, 0x77);

    // Every laid-out message comes back as it was packed.
    QVR1_DelCtl1_t del{17, 2, 1, 3, 0, 1, 0, 1, 0, 1};
    uint8_t data[8];
    uint8_t dlc, ide;
    (void)Pack_QVR1_DelCtl1_CAN_Tessan_Kolvex(&del, data, &dlc, &ide);
    QVR1_DelCtl1_t back{};
    (void)Unpack_QVR1_DelCtl1_CAN_Tessan_Kolvex(&back, data, dlc);
    // Equality holds only because each value chosen fits its signal, 17 in five bits for instance.
    // The comparison covers the whole struct, any padding included.
    EXPECT_EQ(std::memcmp(&back, &del, sizeof del), 0);
}

TEST(VehicleMessages, TheReceiveDispatchRecognisesTheSetsIdentifiers)
{
    static CAN_Tessan_Kolvex_rx_t record;
    // The comparison with the empty record below is bytewise, so padding has to start at zero too.
    std::memset(&record, 0, sizeof record);
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    // 0x80001B0 has the low 11 bits of 0x1B0, so the dispatch must compare the whole identifier
    // and not a masked one. A return of 0 means not recognised.
    for (const uint32_t other : {0x1B5u, 0x735u, 0x7C4u, 0x000u, 0x107u, 0x80001B0u})
        EXPECT_EQ(CAN_Tessan_Kolvex_Receive(&record, data.data(), other, 8), 0u) << std::hex << other;
    static const CAN_Tessan_Kolvex_rx_t empty{};
    EXPECT_EQ(std::memcmp(&record, &empty, sizeof record), 0) << "other identifiers change nothing";

    EXPECT_EQ(CAN_Tessan_Kolvex_Receive(&record, data.data(), 0x103, 0), 0x103u) << "DLC 0 still decodes 8 bytes";
    EXPECT_EQ(hex(record.TCU1_Output1.data), "01 02 03 04 05 06 07 08");
    EXPECT_EQ(CAN_Tessan_Kolvex_Receive(&record, data.data(), 0x1B0, 8), 0x1B0u);
    EXPECT_EQ(record.QVR1_SysSta1.QVR1_GuiCli_TskDat_WrkSta, 1);
    // Bytes 2 and 3 hold 3 and 4, low byte first: 3 | 4 << 8 is 0x0403.
    EXPECT_EQ(record.QVR1_SysSta1.QVR1_EcuMgr_EmStop_DTCode, 0x0403);

    // Every identifier of the set is recognised.
    std::set<uint32_t> seen;
// A set counts an identifier once, so the size matches only if the whole list is recognised under
// distinct identifiers.
#define QV_TEST_RECEIVE(kind, name, id)                               \
    if (CAN_Tessan_Kolvex_Receive(&record, data.data(), id, 8) == id) \
        seen.insert(id);
    CAN_TESSAN_KOLVEX_MESSAGES(QV_TEST_RECEIVE)
#undef QV_TEST_RECEIVE
    EXPECT_EQ(seen.size(), CAN_TESSAN_KOLVEX_MESSAGE_COUNT);
    EXPECT_EQ(hex(record.EPC1_GuiMgr1.data), "01 02 03 04 05 06 07 08");
    EXPECT_EQ(hex(record.SDA_SdaMgr1.data), "01 02 03 04 05 06 07 08");
}

TEST(VehicleMessages, AReceivedOnlyMessagePacksItsBytesBack)
{
    EPC1_QvrCmd1_t cmd{};
    const Bytes in = {9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(Unpack_EPC1_QvrCmd1_CAN_Tessan_Kolvex(&cmd, in.data(), 8), 0x135u);
    uint8_t out[8];
    // Both start at values other than those expected, so the checks below show that Pack sets
    // them.
    uint8_t dlc = 0, ide = 1;
    EXPECT_EQ(Pack_EPC1_QvrCmd1_CAN_Tessan_Kolvex(&cmd, out, &dlc, &ide), 0x135u);
    EXPECT_EQ(hex(out), "09 08 07 06 05 04 03 02");
    EXPECT_EQ(dlc, 8);
    EXPECT_EQ(ide, 0);
}

}  // namespace
