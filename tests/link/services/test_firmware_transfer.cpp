// The boards' firmware loads as the register runs them: the load decision on
// the caller's thread, the transfer of the image built into the program on
// the board link thread, and the board polling that sends the board its
// parameters again and reports the end. The boards are the simulator,
// unpaced, on the board link's port (/dev/ttyUSB0 here, which has no RS-485
// turn-around). What the board took is judged by the simulator: its digest
// of the image (libgcrypt) beside sha256sum's of the build's image file, the
// blocks in its request log, its image report; failures by the message log.
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "link/services/firmware_transfer.h"
#include "platform/root_prefix.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t kIO = 250;
constexpr uint8_t kSensor = 249;
constexpr unsigned kDone = 102;
constexpr unsigned kNotYet = 101;
constexpr unsigned kKD7010Blocks = 1488;  // 374884 bytes in blocks of 252

size_t count_of(unsigned value)
{
    const auto p = qvtest::recorded_progress();
    return static_cast<size_t>(std::count(p.begin(), p.end(), value));
}

bool done() { return count_of(kDone) > 0; }

// The I/O board's load state as the callback found it when told 102: a
// caller told the board is done may start the next load from the callback.
std::atomic<int> LoadStateAtDone{-1};
void record_progress_and_state(uint8_t percent)
{
    if (percent == kDone)
        LoadStateAtDone = KD7010LoadState.load();
    qvtest::record_progress(percent);
}

// The CPU time of the polling thread over a window of wall time, as a share
// of it (the first number of a thread's schedstat is its time on a CPU).
double polling_cpu_share(std::chrono::steady_clock::duration window)
{
    const auto cpu = [] {
        double ns = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            double taskNs = 0;
            if (name == "PollIOBoards" && (std::ifstream(task.path() / "schedstat") >> taskNs))
                ns += taskNs;
        }
        return ns;
    };
    const double before = cpu();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    const double wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return (cpu() - before) / wallNs;
}

std::string image_file(const char* name) { return qvtest::binary_dir() + "/src/link/services/" + name; }

std::string sha256sum(const std::string& file)
{
    return qvtest::run_capture("sha256sum " + file + " | cut -c1-64 | tr -d '\\n'");
}

class FirmwareLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue name is fixed: each case (its own process) takes an IPC
        // namespace of its own.
        ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the tests need to be root";
        message_log_startup();
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        SystemDataWM.numSDXBoards = 1;
        SystemDataWM.sdxNode[0] = kSensor;
        // The boards' port at full speed, on a line without the RS-485
        // port's turn-around. Its time-out gives the simulator the time a
        // busy machine takes to answer: at a real board's 200 ms a block
        // answered late ended the image with the link's time-out halfway,
        // and 101 came before the whole image had gone.
        for (auto& port : SystemDataRW.Port) {
            if (port.serviceIX == 1) {
                port.number = 0;
                port.baud = 0;
                port.timeout = 2000;
                port.retries = 1;
            }
        }
        ResetPorts = false;
        qvtest::clear_progress();
        SetupQVP02IO();
        ASSERT_NE(QVP02IOmh, nullptr);
        sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttyUSB0", std::vector<std::string>{"--sensor"});
    }
    void TearDown() override { (void)ShutdownQVP02IOThread(); }

    // Opens the link with the polling, and waits until both boards had their
    // start-up exchange and are polled.
    void start_link()
    {
        ASSERT_EQ(StartPollIOBoardsThread(), 0);
        ASSERT_TRUE(qvtest::wait_until([&] {
            return !sim->select("select(.request == \"get_delivery_values\")").empty()
                && !sim->select("select(.request == \"get_sondrix_values\")").empty();
        }));
    }
    size_t last_n()
    {
        const auto n = sim->select("select(.n) | .n");
        return n.empty() ? 0 : std::stoul(n.back());
    }
    // The requests after request number `after` that a jq filter keeps.
    std::vector<std::string> since(size_t after, const std::string& filter)
    {
        return sim->select("select(.n > " + std::to_string(after) + ") | " + filter);
    }
    std::string image_report(uint8_t node, const std::string& filter)
    {
        const std::string reply = sim->command("image node=" + std::to_string(node));
        EXPECT_EQ(reply.substr(0, 3), "ok ") << reply;
        return qvtest::jq(reply.substr(3), filter);
    }
    bool logged(const std::string& text)
    {
        return qvtest::read_file(qv_path("/root/Message_Log/Message_Log.log")).find(text) != std::string::npos;
    }

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::BoardSim> sim;
};

// A board behind the register's version gets the placeholder image whole:
// the simulator's digest is sha256sum's of the build's file, the blocks come
// numbered 1-1488 with nothing else between start and end, the last carrying
// 160 bytes; the progress runs from 0 to 100, and 102 follows the parameter
// download. The board then reports the register's version.
TEST_F(FirmwareLoad, APlaceholderReachesTheBoardWhole)
{
    start_link();
    const std::string file = image_file("KD7010.bin");
    ASSERT_EQ(std::filesystem::file_size(file), 374884u);
    ASSERT_EQ(sim->command("image expect " + sha256sum(file)), "ok");
    ASSERT_EQ(sim->command("set 283 v1.18.00"), "ok");
    QVP02IOStatus[kIO] |= QVP02IO_NODE_UPGRADE;
    const size_t before = last_n();

    ASSERT_EQ(LoadKD7010FactoryImage(false, qvtest::record_progress), 0);
    ASSERT_TRUE(qvtest::wait_until(done));
    EXPECT_EQ(KD7010LoadState, 0);
    EXPECT_EQ(QVP02IOStatus[kIO] & QVP02IO_NODE_UPGRADE, 0) << "the board is up to date";
    EXPECT_EQ(image_report(kIO, "[.state, .id, .size, .blocks, .last_block, .sha256]"),
              "[\"taken\",1,374884," + std::to_string(kKD7010Blocks) + ",160,\"" + sha256sum(file) + "\"]");

    const std::vector<unsigned> p = qvtest::recorded_progress();
    ASSERT_EQ(p.size(), 1 + kKD7010Blocks + 1);
    EXPECT_EQ(p.front(), 0u) << "posted";
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end() - 1));
    EXPECT_EQ(p[kKD7010Blocks], 100u) << "the last block";
    EXPECT_EQ(p.back(), kDone);

    // On the wire: the header and the version looked at, then the image and
    // nothing else until its end, then the board's start-up exchange.
    const auto requests = since(before, ".request + \" \" + (.to | tostring)");
    const auto at = [&](const std::string& r) {
        return static_cast<size_t>(std::find(requests.begin(), requests.end(), r) - requests.begin());
    };
    const size_t start = at("\"image_start 250\"");
    const size_t end = at("\"image_end 250\"");
    ASSERT_LT(end, requests.size());
    EXPECT_LT(at("\"spi_read 250\""), start);
    EXPECT_LT(at("\"get_field 250\""), start);
    EXPECT_EQ(end - start, kKD7010Blocks + 1) << "only blocks between start and end";
    EXPECT_EQ(std::count(requests.begin() + static_cast<long>(start), requests.begin() + static_cast<long>(end),
                         "\"image_block 250\""),
              kKD7010Blocks);
    ASSERT_LT(end + 2, requests.size());
    EXPECT_EQ(requests[end + 1], "\"product_info 250\"");
    EXPECT_EQ(requests[end + 2], "\"set_delivery_params 250\"");
    EXPECT_EQ(since(before, "select(.request == \"spi_read\") | [.spi_device, .address, .count]"),
              std::vector<std::string>{"[0,0,16]"});
    const auto blocks = sim->select("select(.request == \"image_block\") | .block");
    ASSERT_EQ(blocks.size(), kKD7010Blocks);
    for (unsigned b = 1; b <= kKD7010Blocks; ++b)
        ASSERT_EQ(blocks[b - 1], std::to_string(b));

    EXPECT_EQ(sim->command("get 283"), std::string("ok \"") + QVP02IOBoardVersion + "\"");
    EXPECT_EQ(CheckKD7010Upgrade(), 0);
}

// What decides a load: an erased header loads the image as identifier 0
// even over a current version; a current board with a written header gets
// none, and the callback sees 100 alone; a load the caller insists on looks
// at nothing first.
TEST_F(FirmwareLoad, TheHeaderAndTheVersionDecideALoad)
{
    start_link();
    struct Case {
        const char* name;
        bool erased;
        bool mustLoad;
        int imageID;  // -1: no transfer
        size_t headerReads;
        size_t versionReads;
    };
    const Case cases[] = {
        {"current", false, false, -1, 1, 1},
        {"erased header", true, false, 0, 1, 0},
        {"must load", false, true, 1, 0, 0},
    };
    ASSERT_EQ(sim->command("set 283 v1.19.00"), "ok");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.erased) {
            ASSERT_EQ(sim->command("flash erase"), "ok");
        }
        qvtest::clear_progress();
        const size_t before = last_n();
        ASSERT_EQ(LoadKD7010FactoryImage(c.mustLoad, qvtest::record_progress), 0);
        if (c.imageID < 0) {
            EXPECT_EQ(qvtest::recorded_progress(), std::vector<unsigned>{100});
            EXPECT_EQ(KD7010LoadState, 0);
        } else {
            ASSERT_TRUE(qvtest::wait_until(done));
            EXPECT_EQ(since(before, "select(.request == \"image_start\") | .image_id"),
                      std::vector<std::string>{std::to_string(c.imageID)});
            EXPECT_EQ(image_report(kIO, ".header[0:10]"), "\"64b8050000\"") << "374884 bytes, whole";
        }
        EXPECT_EQ(since(before, "select(.request == \"spi_read\")").size(), c.headerReads);
        EXPECT_EQ(since(before, "select(.request == \"get_field\" and .field == 283)").size(), c.versionReads);
    }
    EXPECT_EQ(sim->select("select(.request == \"image_start\")").size(), 2u);
}

// The sensor board's image (KD7011) by its own codes, or by the I/O board's
// when its start answers "not served"; 102 follows its parameters.
TEST_F(FirmwareLoad, TheSensorBoardsImageGoesByTheCodesItKnows)
{
    start_link();
    const std::string file = image_file("KD7011.bin");
    ASSERT_EQ(std::filesystem::file_size(file), 376332u);
    ASSERT_EQ(sim->command("image expect " + sha256sum(file) + " node=249"), "ok");
    struct Case {
        const char* boardCodes;
        std::vector<std::string> first;  // the first codes on the wire
        std::string block, end;
    };
    const Case cases[] = {
        {"c3", {"\"c3\"", "\"c4\""}, "\"c4\"", "\"c5\""},
        {"38", {"\"c3\"", "\"38\"", "\"39\""}, "\"39\"", "\"3a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boardCodes);
        ASSERT_EQ(sim->command(std::string("image codes ") + c.boardCodes + " node=249"), "ok");
        qvtest::clear_progress();
        const size_t before = last_n();
        ASSERT_EQ(LoadKD7011FactoryImage(0, true, qvtest::record_progress), 0);
        ASSERT_TRUE(qvtest::wait_until(done));
        EXPECT_EQ(KD7011LoadState, 0);
        const auto codes = since(before, "select(.to == 249 and (.request | startswith(\"image\"))) | .data[0:2]");
        ASSERT_GT(codes.size(), c.first.size());
        EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + static_cast<long>(c.first.size())), c.first);
        EXPECT_EQ(codes[codes.size() - 2], c.block);
        EXPECT_EQ(codes.back(), c.end);
        EXPECT_EQ(image_report(kSensor, "[.state, .blocks, .last_block, .sha256]"),
                  "[\"taken\",1494,96,\"" + sha256sum(file) + "\"]");
        EXPECT_FALSE(since(before, "select(.request == \"set_sondrix_params\")").empty());
        EXPECT_EQ(qvtest::recorded_progress().back(), kDone);
        EXPECT_EQ(count_of(kNotYet), 0u);
    }
    FieldStorage active{};
    EXPECT_EQ(GetFieldValue(QVRF_ActiveSDXBoard, &active, false), 0);
    EXPECT_EQ(active._Byte, 0) << "the sensor board selected before";
}

// A block echoed with another number ends the transfer with 43, which is
// logged; the board, which still runs and takes its parameters, is reported
// done all the same.
TEST_F(FirmwareLoad, AWrongBlockEchoEndsTheTransfer)
{
    start_link();
    ASSERT_EQ(sim->command("fault echo 1 after=99"), "ok");
    ASSERT_EQ(LoadKD7010FactoryImage(true, qvtest::record_progress), 0);
    ASSERT_TRUE(qvtest::wait_until(done));
    EXPECT_TRUE(logged("QVP02SendKD7010Image error; rc = 43"));
    EXPECT_EQ(image_report(kIO, "[.state, .blocks]"), "[\"receiving\",100]");
    EXPECT_TRUE(sim->select("select(.request == \"image_end\")").empty());
    EXPECT_EQ(qvtest::recorded_progress().size(), 1 + 99 + 1u) << "0, a share after each of blocks 1-99, 102";
    EXPECT_EQ(KD7010LoadState, 0);
}

// While the board refuses its parameters after the image, every polling pass
// reports 101; once it takes them, 102 once, with the load over.
TEST_F(FirmwareLoad, EachPassReports101WhileTheBoardRefusesItsParameters)
{
    start_link();
    ASSERT_EQ(sim->command("fault result -1 33 code=0x31"), "ok");
    ASSERT_EQ(LoadKD7010FactoryImage(true, record_progress_and_state), 0);
    ASSERT_TRUE(qvtest::wait_until([] { return count_of(kNotYet) >= 3; }));
    ASSERT_EQ(sim->command("clear"), "ok");
    ASSERT_TRUE(qvtest::wait_until(done));
    EXPECT_EQ(LoadStateAtDone, 0) << "102 came before the load was over";
    EXPECT_EQ(KD7010LoadState, 0);

    const std::vector<unsigned> p = qvtest::recorded_progress();
    const auto firstNotYet = std::find(p.begin(), p.end(), kNotYet);
    EXPECT_EQ(*(firstNotYet - 1), 100u) << "after the whole image";
    EXPECT_EQ(std::count(firstNotYet, p.end() - 1, kNotYet), p.end() - 1 - firstNotYet) << "then only 101";
    EXPECT_EQ(count_of(kDone), 1u);
    // One 101 for each pass whose parameters the board refused.
    const auto refused = sim->select("select(.request == \"set_delivery_params\" and .reply == \"21\")");
    EXPECT_EQ(count_of(kNotYet), refused.size());
}

// A board that falls silent in the middle of the image: the transfer ends
// with the link's time-out (logged), the board is asked again about once a
// second with 101 each time, and it is done once it answers again.
TEST_F(FirmwareLoad, ABoardSilentMidTransferTimesOutAndIsTakenBackWhenItAnswers)
{
    start_link();
    ASSERT_EQ(LoadKD7010FactoryImage(true, qvtest::record_progress), 0);
    ASSERT_TRUE(qvtest::wait_until([] { return qvtest::recorded_progress().size() > 20; }));
    ASSERT_EQ(sim->command("silent on"), "ok");
    ASSERT_TRUE(qvtest::wait_until([] { return KD7010LoadState == 2; }));
    ASSERT_TRUE(qvtest::wait_until([] { return count_of(kNotYet) >= 2; }));
    EXPECT_FALSE(QVP02IOOnline(kIO));
    // The passes that can make no request while the board is silent rest
    // between them rather than spin. A spinning thread takes about half a
    // core here and still a third of one with three runnable threads to each
    // core; a resting one takes a few hundredths at most, even on a machine
    // so busy that its wake-ups cost more than they should.
    EXPECT_LT(polling_cpu_share(std::chrono::seconds(1)), 0.25);
    EXPECT_TRUE(logged("QVP02SendKD7010Image error; rc = 210"));
    ASSERT_EQ(sim->command("silent off"), "ok");
    ASSERT_TRUE(qvtest::wait_until(done));
    EXPECT_EQ(KD7010LoadState, 0);
    EXPECT_TRUE(QVP02IOOnline(kIO));
    EXPECT_NE(image_report(kIO, ".state"), "\"taken\"");
    // Polling goes on.
    const size_t after = last_n();
    EXPECT_TRUE(qvtest::wait_until(
        [&] { return since(after, "select(.request == \"get_delivery_values\" and .to == 250)").size() >= 3; }));
}

// While a load is under way another is refused, and a load whose board
// cannot be found or asked is logged and sends nothing.
TEST_F(FirmwareLoad, ALoadUnderWayOrWithoutABoardSendsNothing)
{
    // Before the polling runs, which would end a load state of 2.
    KD7011LoadState = 2;
    EXPECT_EQ(LoadKD7010FactoryImage(true, qvtest::record_progress), 210);
    EXPECT_EQ(LoadKD7011FactoryImage(0, true, qvtest::record_progress), 210);
    KD7011LoadState = 0;
    KD7010LoadState = 2;
    EXPECT_EQ(LoadKD7010FactoryImage(true, qvtest::record_progress), 210);
    KD7010LoadState = 0;
    // Sensor board 1 does not exist: its selection fails and nothing goes.
    EXPECT_NE(LoadKD7011FactoryImage(1, true, qvtest::record_progress), 0);
    EXPECT_NE(CheckKD7011Upgrade(1), 0);
    // A board whose version cannot be read is not reported up to date.
    start_link();
    ASSERT_EQ(sim->command("fault result -1 33 code=0x40"), "ok");
    EXPECT_EQ(LoadKD7010FactoryImage(false, qvtest::record_progress), 33);
    EXPECT_TRUE(logged("GetIOBoardVersion error; rc = 33"));
    EXPECT_TRUE(qvtest::recorded_progress().empty());
    EXPECT_TRUE(sim->select("select(.request == \"image_start\")").empty());
    EXPECT_EQ(KD7010LoadState, 0);
    EXPECT_EQ(KD7011LoadState, 0);
}

}  // namespace
