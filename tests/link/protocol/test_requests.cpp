// The request library against the board simulator on a pseudo-terminal in a
// sandbox root: open by node scan and baud search, the field tables, field
// reads and writes, status and commands, every fault the simulator can
// inject, and recovery once the fault ends. The simulator's request log is
// read with jq.
#include "link/protocol/request_library.h"
#include "tests/link/protocol/board_sim_fixture.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

using qvtest::kBaud115200;
using qvtest::kHost;
using qvtest::kIO;
using qvtest::kSensor;

class LinkRequests : public qvtest::BoardSimTest {
protected:
    std::string read_text(uint16_t field)
    {
        char value[64] = {};
        uint8_t devStatus = 0;
        const uint8_t rc = QVP02GetField(ix, kIO, field, value, &devStatus, 1);
        return rc == 0 ? std::string(value) : "rc " + std::to_string(rc);
    }
};

TEST_F(LinkRequests, OpenFindsTheBoardLoadsItsTablesReadsAndWritesFields)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    uint16_t numFields = 0;
    ASSERT_EQ(QVP02GetNumFields(ix, &numFields), 0);
    EXPECT_EQ(numFields, 362);
    uint8_t type = 9, width = 0;
    int8_t security = 0;
    EXPECT_EQ(QVP02GetFieldType(ix, 60, &type), 0);
    EXPECT_EQ(QVP02GetFieldWidth(ix, 60, &width), 0);
    EXPECT_EQ(QVP02GetFieldSecurity(ix, 4, &security), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(security, 9);
    EXPECT_EQ(QVP02FieldSize(ix, 60), 11) << "a text of width 10 and its zero";
    EXPECT_EQ(QVP02FieldSize(ix, 61), 9) << "a date";
    EXPECT_EQ(QVP02FieldSize(ix, 362), 0);
    EXPECT_EQ(QVP02GetFieldType(ix, 362, &type), QVP02_RC_BAD_FIELD);

    char version[16] = {};
    uint8_t devStatus = 0xFF;
    ASSERT_EQ(QVP02MustGetField(ix, kIO, 60, version, &devStatus, nullptr, nullptr), 0);
    EXPECT_STREQ(version, "v1.19.00");
    EXPECT_EQ(devStatus, 0);

    const int32_t total = -123456;  // field 2 is a signed 32-bit field
    ASSERT_EQ(QVP02MustSetField(ix, kIO, 2, &total, &devStatus, nullptr, nullptr), 0);
    EXPECT_EQ(sim->command("get 2"), "ok -123456");
    ASSERT_EQ(QVP02SetField(ix, kIO, 259, "hello", &devStatus, 1), 0);  // a text above 255
    EXPECT_EQ(sim->command("get 259"), "ok \"hello\"");
    EXPECT_EQ(read_text(259), "hello");
    const float real = 2.5f;  // field 4 is a real
    ASSERT_EQ(QVP02SetField(ix, kIO, 4, &real, &devStatus, 1), 0);
    float back = 0;
    ASSERT_EQ(QVP02GetField(ix, kIO, 4, &back, &devStatus, 1), 0);
    EXPECT_EQ(back, 2.5f);

    // Every request is in the log, decoded.
    const auto info = requests("product_info");
    ASSERT_EQ(info.size(), 1U);
    EXPECT_EQ(qvtest::jq(info[0], "[.to,.from,.status,.data]"), "[250,251,2,\"00\"]");
    const auto tables = requests("field_parameters");
    ASSERT_EQ(tables.size(), 9U) << "three tables of two blocks and an end each";
    // The simulator's field types repeat 0, 1, 4, 5, 6, 7, 100 by field
    // number, except where the register addresses the field (there the
    // register's own catalogue types), so the type table's second block,
    // fields 253-361, is known here; the answer is result 0 and status 0 in
    // front of it.
    const uint8_t pattern[] = {0, 1, 4, 5, 6, 7, 100};
    const std::map<uint16_t, uint8_t> catalogue = {{257, 0},  {260, 100}, {265, 101}, {271, 104}, {283, 0},
                                                   {306, 55}, {308, 7},   {309, 92},  {326, 0},   {329, 114},
                                                   {331, 7},  {332, 92},  {356, 1},   {358, 123}, {361, 0}};
    std::string block1 = "0000";
    for (uint16_t field = 253; field < 362; ++field) {
        const uint8_t expected = catalogue.contains(field) ? catalogue.at(field) : pattern[field % 7];
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", expected);
        block1 += byte;
        ASSERT_EQ(QVP02GetFieldType(ix, field, &type), 0);
        EXPECT_EQ(type, expected) << "field " << field;
    }
    EXPECT_EQ(qvtest::jq(tables[1], "[.table,.block,.reply]"), "[0,1,\"" + block1 + "\"]");
    EXPECT_EQ(qvtest::jq(tables[2], ".reply"), "\"2b\"") << "result 43 ends a table";
    const auto gets = requests("get_field");
    ASSERT_GE(gets.size(), 1U);
    EXPECT_EQ(qvtest::jq(gets[0], "[.field,.value,.data]"), "[60,\"v1.19.00\",\"203c\"]");
    const auto sets = requests("set_field");
    ASSERT_EQ(sets.size(), 3U);
    EXPECT_EQ(qvtest::jq(sets[0], "[.field,.value,.data]"), "[2,-123456,\"2102fffe1dc0\"]") << "big-endian";
    EXPECT_EQ(qvtest::jq(sets[1], "[.field,.data]"), "[259,\"41010368656c6c6f00\"]") << "0x41, 2-byte number";
}

TEST_F(LinkRequests, StatusCommandsAndArgumentChecks)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    QVRStatus status{};
    uint8_t devStatus = 0;
    ASSERT_EQ(QVP02GetStatus(ix, kIO, &status, &devStatus, 1), 0);
    EXPECT_EQ(status.DeliveryStatus, 0x1234);
    EXPECT_EQ(status.DeliveryCode, 7);
    QVRStatus delivery{};
    delivery.PrinterStatus = 0x55;
    ASSERT_EQ(QVP02GetDeliveryStatus(ix, kIO, &delivery, &devStatus, 1), 0);
    EXPECT_EQ(delivery.DeliveryStatus, 0x1234);
    EXPECT_EQ(delivery.PrinterStatus, 0x55) << "left unchanged";
    uint16_t version = 0;
    ASSERT_EQ(QVP02GetVersion(ix, kIO, &version, 1), 0);
    EXPECT_EQ(version, 0x0119);
    ASSERT_EQ(QVP02GetVersion(ix, 0, &version, 1), 0);
    EXPECT_EQ(version, 0x0100);
    char level = 0;
    ASSERT_EQ(QVP02GetSecurityLevel(ix, kIO, &level, 1), 0);
    EXPECT_EQ(level, '1');
    EXPECT_EQ(QVP02IssueCommand(ix, kIO, 2, 1), 0);
    EXPECT_EQ(QVP02ActivatePumpAndPrint(ix, kIO, 1), 0);
    const std::string text37(37, 'p');
    EXPECT_EQ(QVP02Print(ix, kIO, text37.c_str(), 37, 1), 0);
    EXPECT_EQ(qvtest::jq(requests("command").at(0), ".command"), "2");
    EXPECT_EQ(qvtest::jq(requests("print").at(0), ".data | length"), "76") << "38 bytes of data";
    const size_t before = sim->log().size();

    const std::string text36(36, 'x');
    const std::string text11(11, 'x');
    char buffer[64];
    struct Case {
        const char* what;
        uint8_t rc;
        uint8_t expect;
    };
    const Case cases[] = {
        {"device 0", QVP02GetField(ix, 0, 60, buffer, &devStatus, 1), QVP02_RC_BAD_DEVICE},
        {"device 251", QVP02GetStatus(ix, 251, &status, &devStatus, 1), QVP02_RC_BAD_DEVICE},
        {"field past the table", QVP02GetField(ix, kIO, 362, buffer, &devStatus, 1), QVP02_RC_BAD_FIELD},
        {"text longer than the field", QVP02SetField(ix, kIO, 60, text11.c_str(), &devStatus, 1),
         QVP02_RC_BAD_ARGUMENT},
        {"36 characters for any width", QVP02SetField(ix, kIO, 63, text36.c_str(), &devStatus, 1),
         QVP02_RC_BAD_ARGUMENT},
        {"print of 38 bytes", QVP02Print(ix, kIO, text36.c_str(), 38, 1), QVP02_RC_BAD_ARGUMENT},
        {"command 7", QVP02IssueCommand(ix, kIO, 7, 1), QVP02_RC_BAD_COMMAND},
        {"new address 0", QVP02SetDeviceAddr(ix, kIO, 0, 1), QVP02_RC_BAD_DEVICE},
        {"null output", QVP02GetField(ix, kIO, 60, nullptr, &devStatus, 1), QVP_RC_NULL_POINTER},
        {"no handle", QVP02GetField(4, kIO, 60, buffer, &devStatus, 1), QVP_RC_NO_HANDLE},
        {"nothing pending", QVP02CheckRequest(ix, kIO), QVP02_RC_NOTHING_PENDING},
        {"nothing to abort", QVP02AbortRequest(ix, kIO), QVP02_RC_NOTHING_PENDING},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rc, c.expect) << c.what;
    EXPECT_EQ(sim->log().size(), before) << "refused requests send nothing";
    const std::string text35(35, 'y');
    EXPECT_EQ(QVP02SetField(ix, kIO, 63, text35.c_str(), &devStatus, 1), 0) << "35 characters and the zero";
}

TEST_F(LinkRequests, OpenScansNodesSearchesTheRateAndFails)
{
    start({"--sensor", "--baud", "57600"});
    EXPECT_EQ(open_board(kIO, kIO), QVP02_RC_NO_DEVICE) << "the board listens at another rate";
    ASSERT_EQ(open_board(kSensor, kIO, true), 0);
    const auto change = requests("change_baud");
    ASSERT_EQ(change.size(), 1U) << "the first board found is told the configured rate; the line follows";
    EXPECT_EQ(qvtest::jq(change[0], "[.to,.baud]"), "[249,115200]");
    uint16_t numFields = 0;
    ASSERT_EQ(QVP02GetNumFields(ix, &numFields), 0);
    EXPECT_EQ(numFields, 362) << "the last board found gives the tables";
    EXPECT_EQ(read_text(60), "v1.19.00") << "the port ended at the configured rate";
    EXPECT_EQ(QVP02Open(kHost, 0, kBaud115200, 0, 100, 0, false, nullptr, kIO, kIO, &ix), QVP_RC_PORT_IN_USE);
    EXPECT_EQ(QVP02Open(kHost, 5, kBaud115200, 0, 100, 0, false, nullptr, kIO, kIO, &ix), QVP_RC_BAD_PORT);
    EXPECT_EQ(QVP02Open(kHost, 1, 7, 0, 100, 0, false, nullptr, kIO, kIO, &ix), QVP_RC_BAD_BAUD);
    EXPECT_EQ(QVP02Open(kHost, 1, 0, 0, 100, 0, false, nullptr, 0, kIO, &ix), QVP02_RC_BAD_DEVICE);
    EXPECT_EQ(QVP02Open(kHost, 1, 0, 0, 99, 0, false, nullptr, kIO, kIO, &ix), QVP_RC_BAD_TIMEOUT);
}

TEST_F(LinkRequests, SensorBoardTablesComeThroughTheFallbackCode)
{
    start({"--sensor"});
    ASSERT_EQ(open_board(kSensor, kSensor), 0);
    uint16_t numFields = 0;
    ASSERT_EQ(QVP02GetNumFields(ix, &numFields), 0);
    EXPECT_EQ(numFields, 445);
    const auto tables = requests("field_parameters");
    ASSERT_GE(tables.size(), 2U);
    EXPECT_EQ(qvtest::jq(tables[0], "[.code,.reply_status]"), "[122,193]") << "0x7A not served (0x40)";
    EXPECT_EQ(qvtest::jq(tables[1], ".code"), "123");
}

TEST_F(LinkRequests, InjectedFaultsGiveTheirResultsAndTheLinkRecovers)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    uint8_t devStatus = 0;
    int16_t value = 0;  // field 1 is a signed 16-bit field
    struct Case {
        const char* fault;
        uint8_t expect;
    };
    const Case cases[] = {
        {"fault silent 1", QVP_RC_NO_ANSWER},
        {"fault badcrc 1", QVP_RC_NO_ANSWER},
        {"fault wronglen 1", QVP02_RC_BAD_ANSWER},
        {"fault status 1 0x40", QVP_RC_NOT_SERVED},
        {"fault status 1 0x20", QVP_RC_DEVICE_STATUS},
        {"fault status 1 0x10", QVP_RC_NOT_QUEUED},
        {"fault status 1 0x08", QVP_RC_ABORTED},
        {"fault status 1 0x04", QVP_RC_QUEUED},
        {"fault result 1 33", 33},
        {"fault late 1", QVP_RC_NO_ANSWER},  // held back until the recovery's request is in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(sim->command(c.fault), "ok");
        EXPECT_EQ(QVP02GetField(ix, kIO, 1, &value, &devStatus, 1), c.expect);
        ASSERT_EQ(sim->command("set 1 -2"), "ok");
        value = 0;
        EXPECT_EQ(QVP02GetField(ix, kIO, 1, &value, &devStatus, 1), 0) << "the link recovers";
        EXPECT_EQ(value, -2) << "and the answer is this request's";
        ASSERT_EQ(sim->command("set 1 1"), "ok");
    }
    ASSERT_EQ(sim->command("fault result 1 113"), "ok");
    const int16_t v = 5;
    EXPECT_EQ(QVP02SetField(ix, kIO, 1, &v, &devStatus, 1), 113);
}

// A request that got no answer is followed by a resync; when that resync
// gets no answer in time either, the next one carries the other sequence bit.
// The board sends the resync's answer late, 50 ms ahead of the answer to the
// next request, so it reaches the register while it waits: it is dropped.
TEST_F(LinkRequests, LateAnswerToAResyncIsNotTakenForTheNextRequest)
{
    start();
    // The late answer never comes in time, so a long time-out costs nothing
    // there and leaves room for the lead on a busy machine.
    ASSERT_EQ(open_board(kIO, kIO, false, 0, 500), 0);
    uint8_t devStatus = 0;
    int16_t value = 0;  // field 1 is a signed 16-bit field, 1 at start
    ASSERT_EQ(sim->command("fault silent 1"), "ok");
    EXPECT_EQ(QVP02GetField(ix, kIO, 1, &value, &devStatus, 1), QVP_RC_NO_ANSWER);
    ASSERT_EQ(sim->command("fault late 1 50"), "ok");
    EXPECT_EQ(QVP02GetField(ix, kIO, 1, &value, &devStatus, 1), QVP_RC_NO_ANSWER);
    ASSERT_EQ(sim->command("set 1 -2"), "ok");
    ASSERT_EQ(QVP02GetField(ix, kIO, 1, &value, &devStatus, 1), 0);
    EXPECT_EQ(value, -2) << "the answer to this request, not the late one";

    // On the wire, in the board's order: the lost request, the resync whose
    // answer was held, that answer (value 1, the resync's bits) sent when the
    // next request came in, and the next request with the other sequence bit
    // answered with value -2.
    const auto wire = sim->select("select(.request == \"get_field\" or .event == \"late_answer\") | "
                                  "[.event,.status,.reply_status,.reply,.answer]");
    ASSERT_GE(wire.size(), 4U);
    const std::vector<std::string> tail(wire.end() - 4, wire.end());
    EXPECT_EQ(tail[0], "[null,0,null,null,\"silent\"]");
    EXPECT_EQ(tail[1], "[null,2,130,\"00000001\",\"late\"]");
    EXPECT_EQ(tail[2], "[\"late_answer\",null,130,\"00000001\",null]");
    EXPECT_EQ(tail[3], "[null,3,131,\"0000fffe\",null]");
}

TEST_F(LinkRequests, QueuedAnswersAreWaitedForCheckedOrAborted)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    uint8_t devStatus = 0;
    char text[16] = {};

    ASSERT_EQ(sim->command("fault queued 1 2"), "ok");
    EXPECT_EQ(QVP02GetField(ix, kIO, 60, text, &devStatus, 1), 0) << "mode 1 waits";
    EXPECT_STREQ(text, "v1.19.00");
    EXPECT_EQ(requests("check").size(), 3U) << "two checks answered queued, the third final";

    std::memset(text, 0, sizeof text);
    ASSERT_EQ(sim->command("fault queued 1 0"), "ok");
    EXPECT_EQ(QVP02GetField(ix, kIO, 60, text, &devStatus, 0), QVP02_RC_QUEUED) << "mode 0 leaves it pending";
    QVRStatus status{};
    EXPECT_EQ(QVP02GetStatus(ix, kIO, &status, &devStatus, 1), QVP02_RC_PENDING) << "the device is still pending";
    EXPECT_EQ(QVP02CheckRequest(ix, kIO), 0);
    EXPECT_STREQ(text, "v1.19.00") << "the check parsed into the recorded buffer";
    EXPECT_EQ(QVP02CheckRequest(ix, kIO), QVP02_RC_NOTHING_PENDING);

    ASSERT_EQ(sim->command("fault queued 1 5"), "ok");
    EXPECT_EQ(QVP02GetField(ix, kIO, 60, text, &devStatus, 2), 39) << "mode 2 aborts; the board ends it with 39";
    EXPECT_EQ(QVP02GetField(ix, kIO, 60, text, &devStatus, 1), 0) << "the slot is free again";

    static int entries = 0, exits = 0;
    ASSERT_EQ(sim->command("fault queued 1 1"), "ok");
    EXPECT_EQ(QVP02MustGetField(
                  ix, kIO, 60, text, &devStatus, [] { ++entries; }, [] { ++exits; }),
              0);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 1);

    ASSERT_EQ(sim->command("fault silent 1"), "ok");
    EXPECT_EQ(QVP02MustGetField(ix, kIO, 60, text, &devStatus, nullptr, nullptr), 0) << "one lost request is repeated";
    ASSERT_EQ(sim->command("fault silent 2"), "ok");
    EXPECT_EQ(QVP02MustGetField(ix, kIO, 60, text, &devStatus, nullptr, nullptr), QVP_RC_NO_ANSWER);
    ASSERT_EQ(sim->command("fault status 1 0x20"), "ok");
    EXPECT_EQ(QVP02MustGetField(ix, kIO, 60, text, &devStatus, nullptr, nullptr), QVP_RC_DEVICE_STATUS);
    EXPECT_EQ(QVP02MustGetField(ix, kIO, 60, text, &devStatus, nullptr, nullptr), 0);
}

// The wait for a queued answer checks once more after a check that got no
// answer, for the same request; a second check without answer in a row ends
// the wait with 210 and frees the device for new requests.
TEST_F(LinkRequests, WaitForAQueuedAnswerChecksOnceMoreAfterNoAnswer)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    struct Case {
        int lost;  // checks the board leaves without answer
        uint8_t rc;
        size_t checks;
    };
    const Case cases[] = {{0, 0, 1}, {1, 0, 2}, {2, QVP_RC_NO_ANSWER, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lost) + " checks lost");
        char text[16] = {};
        uint8_t devStatus = 0xFF;
        ASSERT_EQ(sim->command("fault queued 1 0"), "ok");
        ASSERT_EQ(QVP02GetField(ix, kIO, 60, text, &devStatus, 0), QVP02_RC_QUEUED);
        const size_t before = requests("check").size();
        if (c.lost > 0) {
            ASSERT_EQ(sim->command("fault silent " + std::to_string(c.lost)), "ok");
        }
        EXPECT_EQ(QVPWaitForQueuedRequest(ix, kIO), c.rc);
        const auto checks = requests("check");
        ASSERT_EQ(checks.size() - before, c.checks);
        for (size_t i = before; i < before + c.lost; ++i)
            EXPECT_EQ(qvtest::jq(checks[i], ".answer"), "\"silent\"");
        if (c.rc == 0) {
            EXPECT_EQ(qvtest::jq(checks.back(), ".reply"), "\"000076312e31392e303000\"") << "v1.19.00 on the wire";
            EXPECT_STREQ(text, "v1.19.00") << "the final answer lands in the request's buffer";
            EXPECT_EQ(devStatus, 0);
        }
        EXPECT_EQ(QVP02CheckRequest(ix, kIO), QVP02_RC_NOTHING_PENDING) << "nothing is left pending";
    }
    char text[16] = {};
    uint8_t devStatus = 0;
    EXPECT_EQ(QVP02GetField(ix, kIO, 60, text, &devStatus, 1), 0) << "the board takes new requests";
}

// The close of a handle while another thread's wrapper waits for a queued
// answer on it, started from the wrapper's entry delay (port lock held).
std::atomic<int> closeRc{-1};
std::thread closer;
uint16_t closeIx = 0;

void start_close_and_let_it_block()
{
    std::atomic<pid_t> tid{0};
    closer = std::thread([&tid] {
        tid = qvtest::current_tid();
        closeRc = QVP02Close(closeIx);
    });
    while (tid.load() == 0)
        std::this_thread::yield();
    // The close has taken the library lock and waits for the port lock.
    (void)qvtest::await_thread_blocked(tid.load());
}

TEST_F(LinkRequests, CloseWaitsForAWrapperThatIsCheckingAQueuedAnswer)
{
    start();
    ASSERT_EQ(open_board(kIO, kIO), 0);
    // The wrapper holds the port lock throughout and goes through the library
    // again for every check, while the close holds the library lock and
    // waits for the port lock.
    ASSERT_EQ(sim->command("fault queued 1 3"), "ok");
    char text[16] = {};
    uint8_t devStatus = 0;
    std::atomic<int> mustRc{-1};
    closeIx = ix;
    std::thread wrapper(
        [&] { mustRc = QVP02MustGetField(ix, kIO, 60, text, &devStatus, start_close_and_let_it_block, nullptr); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((mustRc == -1 || closeRc == -1) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (mustRc == -1 || closeRc == -1) {
        // The two threads wait for each other's lock; they cannot be joined.
        std::fprintf(stderr, "wrapper and close deadlocked (wrapper %d, close %d)\n", mustRc.load(), closeRc.load());
        std::abort();
    }
    wrapper.join();
    ASSERT_TRUE(closer.joinable()) << "the board's queued answer must have started the close";
    closer.join();
    open = false;
    EXPECT_EQ(mustRc, 0) << "the wrapper ends its exchange before the port goes";
    EXPECT_STREQ(text, "v1.19.00");
    EXPECT_EQ(closeRc, 0);
    EXPECT_EQ(QVP02GetField(ix, kIO, 60, text, &devStatus, 1), QVP_RC_NO_HANDLE);
}

}  // namespace
