// The SDO server of node 2 on the frame broker: each request goes on the bus
// from another node, and the test judges the answer frame that node takes
// from the bus (0x582), byte for byte.
#include "connectivity/can/can_driver.h"
#include "connectivity/can/object_dictionary.h"
#include "tests/connectivity/can/can_bus.h"
#include "tests/connectivity/can/can_stack_harness.h"
#include "tests/connectivity/can/slave_on_bus.h"
#include "tests/support/sandbox_root.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kZeros64(64, '0');

class SdoServer : public qvtest::SlaveOnBus {
protected:
    // Reads an object by a segmented upload: its bytes, or "<failed>" when
    // the server did not answer as a segmented upload does.
    std::string upload_segmented(uint16_t index, uint8_t sub = 0)
    {
        char request[32];
        std::snprintf(request, sizeof request, "602#40%02X%02X%02X00000000", index & 0xFF, index >> 8, sub);
        client.send(request);
        const auto answer = client.receive();
        if (!answer || answer->data[0] != 0x41)
            return "<failed>";
        const uint32_t size = answer->data[4] | answer->data[5] << 8;
        std::string bytes;
        uint8_t toggle = 0;
        for (;;) {
            can_frame segment = qvtest::frame_of("602#6000000000000000");
            segment.data[0] = static_cast<uint8_t>(0x60 | toggle);
            client.send(segment);
            const auto reply = client.receive();
            if (!reply || (reply->data[0] & 0xE0) != 0 || (reply->data[0] & 0x10) != toggle)
                return "<failed>";
            const unsigned unused = (reply->data[0] & 1) ? (reply->data[0] >> 1 & 7) : 0;
            bytes.append(reinterpret_cast<const char*>(&reply->data[1]), 7 - unused);
            toggle ^= 0x10;
            if (reply->data[0] & 1)
                break;
        }
        return bytes.size() == size ? bytes : "<failed>";
    }
    // Writes bytes by a segmented download announcing `size` bytes (the
    // bytes' own count unless given); the answers, joined by blanks.
    std::string download_segmented(uint16_t index, const std::string& bytes, long size = -1)
    {
        const auto announced = static_cast<unsigned long>(size < 0 ? static_cast<long>(bytes.size()) : size);
        char request[32];
        std::snprintf(request, sizeof request, "602#21%02X%02X00%02lX%02lX%02lX%02lX", index & 0xFF, index >> 8,
                      announced & 0xFF, announced >> 8 & 0xFF, announced >> 16 & 0xFF, announced >> 24 & 0xFF);
        std::string answers = ask(request);
        if (answers.rfind("582#60", 0) != 0)
            return answers;
        uint8_t toggle = 0;
        for (size_t at = 0; at < bytes.size(); at += 7) {
            const size_t n = std::min<size_t>(7, bytes.size() - at);
            can_frame segment = qvtest::frame_of("602#0000000000000000");
            segment.data[0] = static_cast<uint8_t>(toggle | (7 - n) << 1 | (at + n == bytes.size() ? 1 : 0));
            std::memcpy(&segment.data[1], bytes.data() + at, n);
            client.send(segment);
            answers += " " + client.receive_text();
            toggle ^= 0x10;
        }
        return answers;
    }
};

TEST_F(SdoServer, ExpeditedRequestsAndTheirAborts)
{
    struct Case {
        const char* what;
        const char* request;
        const char* answer;
    };
    const Case cases[] = {
        {"0x1009 is \"3.00\", expedited", "602#4009100000000000", "582#42091000332E3030"},
        {"0x2001 reads 220", "602#4001200000000000", "582#4B012000DC000000"},
        {"0x2001 takes 0x0102 with 0x2B", "602#2B01200002010000", "582#6001200000000000"},
        {"and then reads 258", "602#4001200000000000", "582#4B01200002010000"},
        {"0x23 to the UNSIGNED16 0x2000", "602#2300200001000000", "582#8000200010000706"},
        {"0x2000 sub-index 1", "602#4000200100000000", "582#8000200111000906"},
        {"0x1004 does not exist", "602#4004100000000000", "582#8004100000000206"},
        {"0x1000 has no sub-index 1", "602#4000100100000000", "582#8000100111000906"},
        {"nor has 0x1001 a sub-index 5 to write", "602#2F01100505000000", "582#8001100511000906"},
        {"0x1004 is no object to write either", "602#2F04100000000000", "582#8004100000000206"},
        {"0x1000 reads 0", "602#4000100000000000", "582#4300100000000000"},
        {"0x1001 UNSIGNED8 with 0x2F", "602#2F01100007000000", "582#6001100000000000"},
        {"0x1001 reads it", "602#4001100000000000", "582#4F01100007000000"},
        {"0x1001 with 0x23", "602#2301100001000000", "582#8001100010000706"},
        {"0x1002 UNSIGNED32 with 0x22", "602#2202100078563412", "582#6002100000000000"},
        {"0x1002 reads it", "602#4002100000000000", "582#4302100078563412"},
        {"0x2012 INTEGER32 with 0x2B", "602#2B122000FFFF0000", "582#8012200010000706"},
        {"0x2020 INTEGER16 reads 0", "602#4020200000000000", "582#4B20200000000000"},
        {"0x1016 is reached at sub-index 4", "602#4016100400000000", "582#4316100400000000"},
        {"0x1010 sub-index 1", "602#4010100100000000", "582#4310100103000000"},
        {"an unknown command", "602#E000100000000000", "582#8000100001000405"},
        {"a string, expedited", "602#2B09100033000000", "582#8009100000000106"},
        {"a 64-bit value, expedited", "602#2310200001000000", "582#8010200000000106"},
        {"a segment with no transfer", "602#0000000000000000", "582#8000000001000405"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.request), c.answer) << c.what;
}

TEST_F(SdoServer, BooleansAreOneByteZeroOrOne)
{
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {"602#4016200000000000", "582#4F16200000000000"},
        {"602#2F16200001000000", "582#6016200000000000"},
        {"602#4016200000000000", "582#4F16200001000000"},
        {"602#2F16200002000000", "582#8016200030000906"},  // 0x06090030, value unchanged
        {"602#2316200000000000", "582#8016200010000706"},  // 4 bytes to a BOOLEAN
        {"602#4016200000000000", "582#4F16200001000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.request), c.answer) << c.request;
    EXPECT_EQ(CO_OD_RAM.weightsAndMeasures, 1);
}

TEST_F(SdoServer, ARequestOfSevenBytesIsAbortedWithThePreviousMultiplexer)
{
    ASSERT_EQ(ask("602#4009100000000000"), "582#42091000332E3030");
    EXPECT_EQ(ask("602#40011000000000"), "582#8009100000000008");
    // A length code above 8 is a full frame of 8.
    can_frame longer = qvtest::frame_of("602#4009100000000000");
    longer.len = 12;
    client.send(longer);
    EXPECT_EQ(client.receive_text(), "582#42091000332E3030");
}

TEST_F(SdoServer, AnElevenCharacterNameUploadsInTwoSegments)
{
    EXPECT_EQ(ask("602#4008100000000000"), "582#410810000B000000");
    EXPECT_EQ(ask("602#6000000000000000"), "582#005156524B784B44");  // "QVRKxKD"
    EXPECT_EQ(ask("602#7000000000000000"), "582#1737303030000000");  // "7000", last, 3 bytes unused
    // The next upload starts with toggle 0 again.
    EXPECT_EQ(ask("602#4008100000000000"), "582#410810000B000000");
    EXPECT_EQ(ask("602#6000000000000000"), "582#005156524B784B44");
}

TEST_F(SdoServer, AWrongToggleIsAbortedAndTheUploadStartsAgainAtToggleZero)
{
    ASSERT_EQ(ask("602#4008100000000000"), "582#410810000B000000");
    EXPECT_EQ(ask("602#7000000000000000"), "582#8008100000000305") << "0x05030000, naming the transfer's object";
    EXPECT_EQ(ask("602#6000000000000000"), "582#005156524B784B44");
    EXPECT_EQ(ask("602#6000000000000000"), "582#8008100000000305");
    EXPECT_EQ(ask("602#6000000000000000"), "582#0737303030000000") << "toggle 0 again after the abort";
}

// An upload segment while no upload runs is aborted 0x05040001 (command not
// valid), never answered as an empty last segment: a client whose upload was
// replaced by another request half-way would take the bytes it has for the
// whole value.
TEST_F(SdoServer, AnUploadSegmentWithoutARunningUploadIsAborted)
{
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> exchange;
    } cases[] = {
        {"no upload was started", {{"602#6000000000000000", "582#8000000001000405"}}},
        {"replaced by an expedited upload",
         {{"602#4008100000000000", "582#410810000B000000"},
          {"602#6000000000000000", "582#005156524B784B44"},
          {"602#4009100000000000", "582#42091000332E3030"},
          {"602#6000000000000000", "582#8009100001000405"}}},
        {"replaced by an expedited download",
         {{"602#4008100000000000", "582#410810000B000000"},
          {"602#6000000000000000", "582#005156524B784B44"},
          {"602#2F01100007000000", "582#6001100000000000"},
          {"602#7000000000000000", "582#8000000001000405"}}},
        {"after its last segment",
         {{"602#4008100000000000", "582#410810000B000000"},
          {"602#6000000000000000", "582#005156524B784B44"},
          {"602#7000000000000000", "582#1737303030000000"},
          {"602#6000000000000000", "582#8008100001000405"}}},
        {"after an abort of the client",
         {{"602#4010200000000000", "582#4110200008000000"},
          {"602#8010200000000405", nullptr},
          {"602#6000000000000000", "582#8000000001000405"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [request, answer] : c.exchange) {
            if (answer == nullptr)
                client.send(request);
            else
                EXPECT_EQ(ask(request), answer) << request;
        }
        // The next upload runs whole from toggle 0.
        EXPECT_EQ(upload_segmented(0x1008), "QVRKxKD7000");
    }
}

TEST_F(SdoServer, ATextLongerThanItsObjectIsRefusedBeforeAnythingIsWritten)
{
    EXPECT_EQ(download_segmented(0x1021, std::string(65, 'A')), "582#8021100012000706") << "0x06070012";
    EXPECT_EQ(upload_segmented(0x1021), kZeros64) << "the text is unchanged";
    EXPECT_EQ(std::string(CO_OD_RAM.communication_csCommand), kZeros64);
    EXPECT_EQ(CO_OD_RAM.I32uSeparator1, 0u);

    std::string text;
    for (int i = 0; i < 64; ++i)
        text += static_cast<char>('A' + i % 26);
    std::string expected = "582#6021100000000000";
    for (int segment = 0; segment < 10; ++segment)
        expected += segment % 2 ? " 582#3000000000000000" : " 582#2000000000000000";
    EXPECT_EQ(download_segmented(0x1021, text), expected);
    EXPECT_EQ(upload_segmented(0x1021), text);
    EXPECT_EQ(CO_OD_RAM.I32uSeparator1, 0u);

    // A shorter text ends after its bytes.
    EXPECT_EQ(download_segmented(0x1021, "short"), "582#6021100000000000 582#2000000000000000");
    EXPECT_EQ(upload_segmented(0x1021), "short");
    // The date's object holds 10 characters.
    EXPECT_EQ(download_segmented(0x102A, "12/31/2026"),
              "582#602A100000000000 582#2000000000000000 582#3000000000000000");
    EXPECT_EQ(download_segmented(0x102A, "12/31/20261"), "582#802A100012000706");
    // Up to 4 characters come back expedited, the rest of the answer zero.
    EXPECT_EQ(download_segmented(0x102B, "abc"), "582#602B100000000000 582#2000000000000000");
    EXPECT_EQ(ask("602#402B100000000000"), "582#422B100061626300");
    EXPECT_EQ(upload_segmented(0x102A), "12/31/2026");
    EXPECT_EQ(CO_OD_RAM.FirstWord, COS_OD_GUARD_WORD);
    EXPECT_EQ(CO_OD_RAM.LastWord, COS_OD_GUARD_WORD);
}

TEST_F(SdoServer, AnAbandonedOrAbortedDownloadLeavesTheObjectAsItWas)
{
    // Two of three segments, then the client gives up.
    ASSERT_EQ(ask("602#212A10000A000000"), "582#602A100000000000");
    ASSERT_EQ(ask("602#0031322F33312F32"), "582#2000000000000000");
    client.send("602#802A100000000405");  // the client's abort: no answer
    EXPECT_EQ(ask("602#4009100000000000"), "582#42091000332E3030") << "the first answer after the abort";
    EXPECT_EQ(upload_segmented(0x102A), "MM/DD/YYYY");
    // A segment after the abort is no longer taken for data.
    EXPECT_EQ(ask("602#1330323600000000").substr(12), "01000405");
    EXPECT_EQ(upload_segmented(0x102A), "MM/DD/YYYY");

    // A download replaced by a new request leaves its object alone too.
    ASSERT_EQ(ask("602#212A10000A000000"), "582#602A100000000000");
    ASSERT_EQ(ask("602#0031322F33312F32"), "582#2000000000000000");
    EXPECT_EQ(upload_segmented(0x102A), "MM/DD/YYYY");
}

TEST_F(SdoServer, AfterARefusedDownloadNoFrameIsTakenForItsData)
{
    // An upload leaves its transfer pointing at the device name; a download
    // refused at its initiate must not make the next frames its segments.
    ASSERT_EQ(ask("602#4008100000000000"), "582#410810000B000000");
    ASSERT_EQ(ask("602#2121100041000000"), "582#8021100012000706");
    EXPECT_EQ(ask("602#0041414141414141").substr(12), "01000405") << "no transfer runs";
    EXPECT_EQ(upload_segmented(0x1008), "QVRKxKD7000");
    EXPECT_EQ(upload_segmented(0x1021), kZeros64);
}

TEST_F(SdoServer, NumbersAreDownloadedWhole)
{
    EXPECT_EQ(download_segmented(0x2004, std::string("\x01\x02\x03\x04", 4)),
              "582#6004200000000000 582#2000000000000000");
    EXPECT_EQ(ask("602#4004200000000000"), "582#4304200001020304");
    EXPECT_EQ(download_segmented(0x2004, std::string("\x05\x06", 2)), "582#8004200013000706") << "0x06070013";
    EXPECT_EQ(download_segmented(0x2004, std::string("\x05\x06\x07\x08\x09", 5)), "582#8004200012000706");
    EXPECT_EQ(ask("602#4004200000000000"), "582#4304200001020304");
    EXPECT_EQ(download_segmented(0x2016, std::string("\x02", 1)), "582#6016200000000000 582#8016200030000906")
        << "a BOOLEAN is 0 or 1";
    EXPECT_EQ(ask("602#4016200000000000"), "582#4F16200000000000");
}

TEST_F(SdoServer, SixtyFourBitValuesGoInSegments)
{
    EXPECT_EQ(ask("602#4010200000000000"), "582#4110200008000000");
    EXPECT_EQ(ask("602#6000000000000000"), "582#0000000000000000");
    EXPECT_EQ(ask("602#7000000000000000"), "582#1D00000000000000");
    const std::string value("\x11\x22\x33\x44\x55\x66\x77\x88", 8);
    EXPECT_EQ(download_segmented(0x2011, value), "582#6011200000000000 582#2000000000000000 582#3000000000000000");
    EXPECT_EQ(upload_segmented(0x2011), value);
    EXPECT_EQ(CO_OD_RAM.productCode, 0x8877665544332211u);
}

TEST_F(SdoServer, RecordObjectsAreServedPerSubIndex)
{
    const struct {
        const char* request;
        const char* answer;
    } cases[] = {
        {"602#4018100000000000", "582#4F18100004000000"},  // identity: 4 sub-entries
        {"602#4018100100000000", "582#4318100100000000"},  // vendor id
        {"602#4018100500000000", "582#8018100511000906"},  // no sub-index 5
        {"602#2318100478563412", "582#6018100400000000"},  // serial number
        {"602#4018100400000000", "582#4318100478563412"},
        {"602#2F18100401000000", "582#8018100410000706"},  // one byte to a 4-byte entry
        {"602#4000120100000000", "582#4300120100060000"},  // SDO server: 0x600
        {"602#4000120200000000", "582#4300120280050000"},  // 0x580
        {"602#4080120300000000", "582#4F80120300000000"},  // SDO client: server node id
        {"602#4000140100000000", "582#4300140100020000"},  // RPDO: 0x200
        {"602#4001140100000000", "582#4301140100020000"},  // 0x1401 is served by 0x1400
        {"602#4000180300000000", "582#4B00180364000000"},  // TPDO inhibit time 100
        {"602#40001A0000000000", "582#4F001A0002000000"},  // TPDO mapping: 2 objects
        {"602#40001A0900000000", "582#80001A0911000906"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ask(c.request), c.answer) << c.request;
    EXPECT_EQ(CO_OD_ROM.identity.serialNumber, 0x12345678u);
}

TEST_F(SdoServer, ACompletedDownloadIsWrittenOnce)
{
    ASSERT_EQ(download_segmented(0x1021, "first"), "582#6021100000000000 582#2000000000000000");
    // A segment after the last one is answered, and writes nothing.
    EXPECT_EQ(ask("602#1061626364656667"), "582#3000000000000000");
    EXPECT_EQ(upload_segmented(0x1021), "first");
}

}  // namespace
