// The sensor-board count (32704) and the boards' code-space CRCs (32702,
// 32703) with the real board link thread against the board simulator and its
// sensor board: which boards a count takes on line, the version read from the
// board (in the simulator's request log) and the upgrade it asks for in
// UIState.
#include <gtest/gtest.h>

#include <sched.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

namespace {

constexpr uint8_t kIO = 250;
constexpr uint8_t kSensor = 249;
constexpr uint8_t kBaud115200 = 5;
constexpr uint32_t kUpgrade = 0x10000000u;

class SensorBoardCount : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link's queue name is fixed: each case (its own process) takes
        // an IPC namespace of its own, with queues of 16 messages.
        ASSERT_EQ(unshare(CLONE_NEWIPC), 0) << "the tests need to be root";
        std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
        SetUpperLayerCalls({});
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        // A sensor board at node 249 that the records do not count yet.
        SystemDataWM.numSDXBoards = 0;
        SystemDataWM.sdxNode[0] = kSensor;
        ASSERT_EQ(UpdateSystemDataWM(), 0);
        SetupQVP02IO();
        ASSERT_NE(QVP02IOmh, nullptr);
        sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttyUSB0", std::vector<std::string>{"--sensor"});
        ASSERT_EQ(
            QVP02IOOpen(QVP02IOmh, QVP02HostNode, 0, kBaud115200, QVP02TxEnable, 250, 1, false, nullptr, kIO, kIO), 0);
        ASSERT_TRUE(QVP02IOOnline(kIO));
        ASSERT_FALSE(QVP02IOOnline(kSensor)) << "not counted, not taken on line";
    }
    void TearDown() override
    {
        (void)QVP02IOClose(QVP02IOmh);
        (void)ShutdownQVP02IOThread();
    }

    static uint8_t Count(uint8_t boards, bool writeToDB = true)
    {
        return SetFieldValue(QVRF_NumSDXBoards, &boards, writeToDB, false);
    }
    static uint32_t UIState()
    {
        uint32_t state = 0;
        EXPECT_EQ(GetFieldValue(QVRF_UIState, &state, false), 0);
        return state;
    }
    static void SetUIState(uint32_t state) { ASSERT_EQ(SetFieldValue(QVRF_UIState, &state, true, false), 0); }
    // The field reads the simulator logged since it held `before` lines, as
    // "node:field".
    std::vector<std::string> reads_since(size_t before)
    {
        std::vector<std::string> reads;
        const auto lines = sim->select(R"jq(select(.request == "get_field") | "\(.to):\(.field)")jq");
        for (const std::string& line : lines)
            reads.push_back(line.substr(1, line.size() - 2));
        return std::vector<std::string>(reads.begin() + static_cast<long>(std::min(before, reads.size())), reads.end());
    }
    size_t reads() { return reads_since(0).size(); }

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::BoardSim> sim;
};

TEST_F(SensorBoardCount, CountingTheBoardTakesItOnLineAndReadsItsVersion)
{
    SetUIState(0);
    const size_t before = reads();
    ASSERT_EQ(Count(1), 0);
    EXPECT_EQ(reads_since(before), std::vector<std::string>{"249:60"});
    EXPECT_EQ(QVP02IOStatus[kSensor].load(), QVP02IO_NODE_ONLINE) << "the register's own version";
    EXPECT_EQ(UIState() & kUpgrade, 0u);

    // The board runs another firmware: it is marked, and so is UIState.
    ASSERT_EQ(sim->command("set 60 v1.18.02 node=249"), "ok");
    SetUIState(0x5);
    ASSERT_EQ(Count(1), 0);
    EXPECT_EQ(QVP02IOStatus[kSensor].load(), QVP02IO_NODE_ONLINE | QVP02IO_NODE_UPGRADE);
    EXPECT_EQ(UIState(), 0x5 | kUpgrade) << "the bit added to the others";
    EXPECT_EQ(QVP02IOStatus[kIO].load(), QVP02IO_NODE_ONLINE) << "the I/O board is not touched";

    // No longer counted: off line, and not asked.
    const size_t counted = reads();
    ASSERT_EQ(Count(0), 0);
    EXPECT_EQ(QVP02IOStatus[kSensor].load(), 0);
    EXPECT_EQ(reads(), counted);
    EXPECT_EQ(SystemDataWM.numSDXBoards, 0);
}

TEST_F(SensorBoardCount, NothingChangesForACountAboveOneOrADamagedRecord)
{
    const size_t before = reads();
    EXPECT_EQ(Count(2), 113);
    EXPECT_EQ(SystemDataWM.numSDXBoards, 0);
    SystemDataWM.Header.crcError = 1;
    EXPECT_EQ(Count(1), 50);
    EXPECT_EQ(SystemDataWM.numSDXBoards, 0);
    EXPECT_FALSE(QVP02IOOnline(kSensor));
    EXPECT_EQ(reads(), before);
}

TEST_F(SensorBoardCount, WhileABoardImageIsLoadedTheBoardsAreLeftAlone)
{
    KD7011LoadState = 1;
    const size_t before = reads();
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(SystemDataWM.numSDXBoards, 1) << "the count is stored";
    EXPECT_FALSE(QVP02IOOnline(kSensor));
    EXPECT_EQ(reads(), before);
    KD7011LoadState = 0;
}

TEST_F(SensorBoardCount, AnOffLineBoardsCodeSpaceCRCIsNotAsked)
{
    ASSERT_EQ(Count(1), 0);
    QVP02IOStatus[kIO] = 0;
    QVP02IOStatus[kSensor] = 0;
    const size_t before = reads();
    for (uint16_t field : {QVRF_IOCodeSpaceCRC, QVRF_SDXCodeSpaceCRC}) {
        FieldStorage value{};
        EXPECT_EQ(GetFieldValue(field, &value, false), 210) << field;
    }
    EXPECT_EQ(reads(), before);
}

// The boards' code-space CRCs come from the boards at each read. The board
// must answer field 361 as a text; until the simulator does, the on-line
// read cannot be judged.
TEST_F(SensorBoardCount, EachBoardsCodeSpaceCRCIsReadFromTheBoard)
{
    ASSERT_EQ(Count(1), 0);
    for (const auto& [field, node] : {std::pair{QVRF_IOCodeSpaceCRC, kIO}, std::pair{QVRF_SDXCodeSpaceCRC, kSensor}}) {
        const std::string answer = sim->command("get 361 node=" + std::to_string(node));
        if (answer.rfind("ok \"", 0) != 0)
            GTEST_SKIP() << "the simulator does not answer field 361 as a text: " << answer;
        const size_t before = reads();
        FieldStorage value{};
        ASSERT_EQ(GetFieldValue(field, &value, false), 0) << field;
        EXPECT_EQ(reads_since(before), std::vector<std::string>{std::to_string(node) + ":361"});
        EXPECT_EQ("ok \"" + std::string(value._Text) + "\"", answer) << field;
    }
}

}  // namespace
