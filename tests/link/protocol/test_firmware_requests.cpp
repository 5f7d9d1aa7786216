// The firmware image and SPI flash requests against the board simulator,
// with images of the test's own making: the blocks on the wire, the image as
// the board took it (its SHA-256 computed by the simulator with libgcrypt,
// beside sha256sum's here), the sensor board's codes and the fall-back to the
// I/O board's, and every fault the board can put in the middle of a
// transfer.
#include "link/protocol/firmware_requests.h"
#include "tests/link/protocol/board_sim_fixture.h"
#include "tests/link/protocol/link_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace qvtest;

constexpr uint8_t kBadAnswer = 83;
constexpr uint8_t kBadArgument = 86;
constexpr uint8_t kEchoMismatch = 43;
constexpr uint8_t kBoardRefused = 113;
constexpr uint8_t kNoAnswer = 210;

// An image as a board takes it: its name and a version first, then bytes
// that run through every value, the frame's flag and escape among them.
std::vector<uint8_t> test_image(const std::string& board, size_t size)
{
    const std::string text = board + " v1.20.00 test image";
    std::vector<uint8_t> image(text.begin(), text.end());
    image.push_back(0);
    for (size_t i = image.size(); i < size; ++i)
        image.push_back(static_cast<uint8_t>(i * 7 + i / 256));
    image.resize(size);
    return image;
}

class FirmwareRequests : public BoardSimTest {
protected:
    // sha256sum's digest of the bytes, written to a file in the root.
    std::string sha256sum(const std::vector<uint8_t>& bytes)
    {
        const std::string file = root.at("/tmp/image.bin");
        write_file(file, std::string(bytes.begin(), bytes.end()));
        return run_capture("sha256sum " + file + " | cut -c1-64 | tr -d '\\n'");
    }
    // The image report of a board: state, id, size, blocks, last block, digest, header.
    std::string image_report(uint8_t node, const std::string& filter)
    {
        const std::string reply = sim->command("image node=" + std::to_string(node));
        EXPECT_EQ(reply.substr(0, 3), "ok ") << reply;
        return jq(reply.substr(3), filter);
    }
    // The codes of the image requests the boards received, in order, as hex.
    std::vector<std::string> image_codes()
    {
        return sim->select(
            "select(.request == \"image_start\" or .request == \"image_block\" or .request == \"image_end\") | "
            ".data[0:2]");
    }
    size_t logged() { return sim->log().size(); }
};

TEST_F(FirmwareRequests, ArgumentsAreCheckedBeforeAnythingIsSent)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kIO), 0);
    const std::vector<uint8_t> image = test_image("KD7010", 600);
    uint8_t data[255] = {};
    struct Case {
        const char* call;
        uint8_t rc;
        std::function<uint8_t()> run;
    };
    const uint32_t tooManyBlocks = 65536u * QVP02ImageBlockBytes;
    const std::vector<Case> cases = {
        {"image id 2", kBadArgument, [&] { return QVP02SendKD7010Image(ix, kIO, 2, image.data(), 600, nullptr); }},
        {"sensor image id 2", kBadArgument,
         [&] { return QVP02SendKD7011Image(ix, kSensor, 2, image.data(), 600, nullptr); }},
        {"no image", QVP_RC_NULL_POINTER, [&] { return QVP02SendKD7010Image(ix, kIO, 1, nullptr, 600, nullptr); }},
        {"empty image", kBadArgument, [&] { return QVP02SendKD7010Image(ix, kIO, 1, image.data(), 0, nullptr); }},
        {"more blocks than numbers", kBadArgument,
         [&] { return QVP02SendKD7010Image(ix, kIO, 1, image.data(), tooManyBlocks, nullptr); }},
        {"node 0", QVP02_RC_BAD_DEVICE, [&] { return QVP02SendKD7010Image(ix, 0, 1, image.data(), 600, nullptr); }},
        {"node 251", QVP02_RC_BAD_DEVICE, [&] { return QVP02SendKD7011Image(ix, 251, 1, image.data(), 600, nullptr); }},
        {"no handle", QVP_RC_NO_HANDLE, [&] { return QVP02SendKD7010Image(4, kIO, 1, image.data(), 600, nullptr); }},
        {"erase device 2", kBadArgument, [&] { return QVP02EraseSPIFlash(ix, kIO, 2, 0); }},
        {"erase node 0", QVP02_RC_BAD_DEVICE, [&] { return QVP02EraseSPIFlash(ix, 0, 0, 0); }},
        {"read device 2", kBadArgument, [&] { return QVP02ReadSPIFlash(ix, kIO, 2, 0, 16, data); }},
        {"read 0 bytes", kBadArgument, [&] { return QVP02ReadSPIFlash(ix, kIO, 0, 0, 0, data); }},
        {"read 255 bytes", kBadArgument, [&] { return QVP02ReadSPIFlash(ix, kIO, 0, 0, 255, data); }},
        {"read into nothing", QVP_RC_NULL_POINTER, [&] { return QVP02ReadSPIFlash(ix, kIO, 0, 0, 16, nullptr); }},
        {"write 0 bytes", kBadArgument, [&] { return QVP02WriteSPIFlash(ix, kIO, 0, 0, 0, data); }},
        {"write 249 bytes", kBadArgument, [&] { return QVP02WriteSPIFlash(ix, kIO, 0, 0, 249, data); }},
        {"write from nothing", QVP_RC_NULL_POINTER, [&] { return QVP02WriteSPIFlash(ix, kIO, 0, 0, 8, nullptr); }},
    };
    const size_t before = logged();
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.rc) << c.call;
    EXPECT_EQ(logged(), before) << "nothing may reach the line";
    // The largest of each still goes.
    EXPECT_EQ(QVP02ReadSPIFlash(ix, kIO, 0, 0, 254, data), 0);
    EXPECT_EQ(QVP02WriteSPIFlash(ix, kIO, 0, 0x1000, 248, data), 0);
}

// Blocks numbered from 1, each the next 252 bytes and the last the rest, the
// size in the start and the end, little-endian; the board's digest of what
// it took is sha256sum's, and it reports the image's version from then on.
TEST_F(FirmwareRequests, AnImageArrivesWholeInNumberedBlocks)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    struct Case {
        uint32_t size;
        unsigned blocks;
        unsigned lastBlock;
        std::string startData;  // code, id, size
    };
    const Case cases[] = {
        {40, 1, 40, "380128000000"},
        {252, 1, 252, "3801fc000000"},
        {253, 2, 1, "3801fd000000"},
        {766, 4, 10, "3801fe020000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<uint8_t> image = test_image("KD7010", c.size);
        ASSERT_EQ(sim->command("set 60 v1.18.00"), "ok");
        ASSERT_EQ(sim->command("image expect " + sha256sum(image)), "ok");
        clear_progress();
        const size_t before = logged();
        ASSERT_EQ(QVP02SendKD7010Image(ix, kIO, 1, image.data(), c.size, record_progress), 0);

        const auto lines = sim->select("select(.n > " + std::to_string(before)
                                       + ") | [.request, .data[0:12], .block, "
                                         ".bytes, .reply]");
        ASSERT_EQ(lines.size(), c.blocks + 2);
        EXPECT_EQ(lines.front(), "[\"image_start\",\"" + c.startData + "\",null,null,\"00\"]");
        for (unsigned b = 1; b <= c.blocks; ++b) {
            const unsigned bytes = b < c.blocks ? 252 : c.lastBlock;
            char number[16];
            std::snprintf(number, sizeof number, "%02x%02x", b & 0xFF, b >> 8);
            EXPECT_EQ(jq(lines[b], "[.[0], .[1][0:6], .[2], .[3], .[4]]"),
                      "[\"image_block\",\"39" + std::string(number) + "\"," + std::to_string(b) + ","
                          + std::to_string(bytes) + ",\"00" + number + "\"]");
        }
        EXPECT_EQ(lines.back(), "[\"image_end\",\"3a" + c.startData.substr(4) + "\",null,null,\"00\"]");
        EXPECT_EQ(image_report(kIO, "[.state, .id, .size, .blocks, .last_block, .sha256]"),
                  "[\"taken\",1," + std::to_string(c.size) + "," + std::to_string(c.blocks) + ","
                      + std::to_string(c.lastBlock) + ",\"" + sha256sum(image) + "\"]");
        EXPECT_EQ(sim->command("get 60"), "ok \"v1.20.00\"") << "the board runs the new image";
        // The share sent after every block, in whole percent.
        std::vector<unsigned> expected;
        for (unsigned b = 1; b <= c.blocks; ++b)
            expected.push_back(std::min(b * 252, c.size) * 100 / c.size);
        EXPECT_EQ(recorded_progress(), expected);
    }
}

// A sensor board takes its image by its own codes; one that answers its
// start as not served gets the image by the I/O board's codes throughout.
TEST_F(FirmwareRequests, TheSensorBoardsImageGoesByTheCodesItKnows)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kIO), 0);
    struct Case {
        const char* boardCodes;
        std::vector<std::string> wire;
    };
    const Case cases[] = {
        {"c3", {"\"c3\"", "\"c4\"", "\"c4\"", "\"c5\""}},
        {"38", {"\"c3\"", "\"38\"", "\"39\"", "\"39\"", "\"3a\""}},
    };
    const std::vector<uint8_t> image = test_image("KD7011", 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boardCodes);
        ASSERT_EQ(sim->command(std::string("image codes ") + c.boardCodes + " node=249"), "ok");
        const size_t before = image_codes().size();
        EXPECT_EQ(QVP02SendKD7011Image(ix, kSensor, 0, image.data(), 300, nullptr), 0);
        const auto codes = image_codes();
        EXPECT_EQ(std::vector<std::string>(codes.begin() + static_cast<long>(before), codes.end()), c.wire);
        EXPECT_EQ(image_report(kSensor, "[.state, .id, .sha256]"), "[\"taken\",0,\"" + sha256sum(image) + "\"]");
    }
    // A sensor board that knows its own codes does not serve the I/O
    // board's: the transfer stops at the start.
    ASSERT_EQ(sim->command("image codes c3 node=249"), "ok");
    EXPECT_EQ(QVP02SendKD7010Image(ix, kSensor, 1, image.data(), 300, nullptr), QVP_RC_NOT_SERVED);
}

// Faults of the board in the middle of a transfer end it with the fault's
// result; the board is left with the blocks before it, and nothing follows.
TEST_F(FirmwareRequests, AFaultInTheMiddleEndsTheTransfer)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    const std::vector<uint8_t> image = test_image("KD7010", 5 * 252);
    struct Case {
        const char* fault;
        uint8_t rc;
        unsigned blocksTaken;
        bool endSent;
    };
    const Case cases[] = {
        {"fault echo 1 after=2", kEchoMismatch, 3, false},                  // block 3 echoed as 4
        {"fault echo 1 0xFFFF after=4", kEchoMismatch, 5, false},           // the last block echoed as 4
        {"fault result 1 113 after=1 code=0x39", kBoardRefused, 1, false},  // block 2 refused
        {"fault wronglen 1 1 after=2 code=0x39", kBadAnswer, 3, false},     // a block answer too long
        {"fault wronglen 1 -1 code=0x39", kBadAnswer, 1, false},            // too short
        {"fault wronglen 1 1 code=0x38", kBadAnswer, 0, false},             // a start answer too long
        {"fault wronglen 1 1 code=0x3A", kBadAnswer, 5, true},              // an end answer too long
        {"fault result 1 113 code=0x3A", kBoardRefused, 5, true},           // the end refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(sim->command(c.fault), "ok");
        const size_t before = logged();
        EXPECT_EQ(QVP02SendKD7010Image(ix, kIO, 1, image.data(), static_cast<uint32_t>(image.size()), nullptr), c.rc);
        ASSERT_EQ(sim->command("clear"), "ok");
        const std::string since = "select(.n > " + std::to_string(before) + ")";
        EXPECT_EQ(sim->select(since + " | select(.request == \"image_block\" and .reply != \"71\")").size(),
                  c.blocksTaken);
        EXPECT_EQ(sim->select(since + " | select(.request == \"image_end\")").size(), c.endSent ? 1u : 0u);
        if (!c.endSent) {
            EXPECT_EQ(image_report(kIO, ".state"), "\"receiving\"") << "the board waits for the rest";
        }
    }
}

// A block the board queues is awaited with checks, and the transfer goes on
// with the next block once its answer came.
TEST_F(FirmwareRequests, AQueuedBlockIsAwaitedWithChecks)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    const std::vector<uint8_t> image = test_image("KD7010", 4 * 252);
    ASSERT_EQ(sim->command("fault queued 1 2 after=1 code=0x39"), "ok");
    EXPECT_EQ(QVP02SendKD7010Image(ix, kIO, 1, image.data(), static_cast<uint32_t>(image.size()), nullptr), 0);
    EXPECT_EQ(
        sim->select("select(.request != \"product_info\" and .request != \"field_parameters\") | .request"),
        (std::vector<std::string>{"\"image_start\"", "\"image_block\"", "\"image_block\"", "\"check\"", "\"check\"",
                                  "\"check\"", "\"image_block\"", "\"image_block\"", "\"image_end\""}));
    EXPECT_EQ(image_report(kIO, ".state"), "\"taken\"");
}

// A board that falls silent in the middle of a transfer: the block's
// time-out ends it, and the call returns.
TEST_F(FirmwareRequests, ABoardSilentInTheMiddleEndsTheTransferWithATimeOut)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO, false, 1), 0);
    const std::vector<uint8_t> image = test_image("KD7010", 20 * 252);
    ASSERT_EQ(sim->command("fault silent -1 after=6"), "ok");
    EXPECT_EQ(QVP02SendKD7010Image(ix, kIO, 1, image.data(), static_cast<uint32_t>(image.size()), record_progress),
              kNoAnswer);
    EXPECT_EQ(recorded_progress().size(), 5u) << "blocks 1-5 went";
    const auto unanswered = sim->select("select(.answer == \"silent\") | .data[0:6]");
    EXPECT_EQ(unanswered, (std::vector<std::string>{"\"390600\"", "\"390600\""})) << "block 6 and its one retry";
}

// The flash of each board: its written header, an erased sector, bytes
// written back, and the answers that do not fit.
TEST_F(FirmwareRequests, TheSPIFlashReadsWritesAndErases)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kIO), 0);
    uint8_t header[16] = {};
    const auto hex = [](const uint8_t* p, size_t n) {
        std::string s;
        char b[3];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(b, sizeof b, "%02x", p[i]);
            s += b;
        }
        return s;
    };
    for (const auto& [node, device] : {std::pair<uint8_t, uint8_t>{kIO, 0}, {kSensor, 1}}) {
        SCOPED_TRACE(unsigned(node));
        ASSERT_EQ(QVP02ReadSPIFlash(ix, node, device, 0, 16, header), 0);
        EXPECT_EQ(hex(header, 16), "00b8050000ffffffffffffffffffffff") << "the header of the factory image";
        EXPECT_EQ(QVP02ReadSPIFlash(ix, node, device ^ 1, 0, 16, header), kBoardRefused) << "the other board's flash";
        ASSERT_EQ(QVP02EraseSPIFlash(ix, node, device, 8), 0);
        ASSERT_EQ(QVP02ReadSPIFlash(ix, node, device, 0, 16, header), 0);
        EXPECT_EQ(hex(header, 16), std::string(32, 'f')) << "the sector is erased";
        const uint8_t bytes[5] = {0x7E, 0x1B, 0x00, 0x5A, 0xA5};
        ASSERT_EQ(QVP02WriteSPIFlash(ix, node, device, 4094, 5, bytes), 0);
        uint8_t back[5] = {};
        ASSERT_EQ(QVP02ReadSPIFlash(ix, node, device, 4094, 5, back), 0);
        EXPECT_EQ(hex(back, 5), "7e1b005aa5");
        EXPECT_EQ(QVP02ReadSPIFlash(ix, node, device, 1024 * 1024 - 4, 5, back), kBoardRefused) << "past the end";
    }
    EXPECT_EQ(sim->select("select(.request == \"spi_write\") | [.spi_device, .address, .count]"),
              (std::vector<std::string>{"[0,4094,5]", "[1,4094,5]"}));

    // A read answer that does not carry exactly the bytes asked for copies
    // nothing: one byte more, one byte less.
    for (const char* fault : {"fault wronglen 1 1 code=0x3C", "fault wronglen 1 -1 code=0x3C"}) {
        SCOPED_TRACE(fault);
        ASSERT_EQ(sim->command(fault), "ok");
        uint8_t untouched[16];
        std::fill(std::begin(untouched), std::end(untouched), 0x55);
        EXPECT_EQ(QVP02ReadSPIFlash(ix, kIO, 0, 0, 16, untouched), kBadAnswer);
        EXPECT_EQ(hex(untouched, 16), std::string(32, '5'));
    }
    // An erase or write answered with more than the result.
    ASSERT_EQ(sim->command("fault wronglen 2 1"), "ok");
    EXPECT_EQ(QVP02EraseSPIFlash(ix, kIO, 0, 0), kBadAnswer);
    EXPECT_EQ(QVP02WriteSPIFlash(ix, kIO, 0, 0, 1, header), kBadAnswer);
}

}  // namespace
