// The register's CAN application on the frame broker: the CAN communication
// set up as the port assignments do (can0 up through the sandbox's ip, the
// manager opened and started as node 2, the thread "CANCom"), another node on
// the bus, the records of a freshly cleared register, and the host link's
// status words given by the test. What the register does is judged by the
// frames on the bus and by the diagnostic tables read through their API.
#include "connectivity/can/can_diagnostic_tables.h"
#include "connectivity/can/can_driver.h"
#include "connectivity/can/can_manager.h"
#include "connectivity/can/canopen_slave.h"
#include "connectivity/can/object_dictionary.h"
#include "connectivity/can_communication.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "tests/connectivity/can/can_bus.h"
#include "tests/connectivity/can/fake_host_status.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QV_LEAK_CHECK_AT_END 1
#endif

namespace {

using qvtest::eventually;

// The cyclic frames of one pass with the status words at 0 and product 0 on
// a cleared register.
constexpr const char* kSysSta1 = "1B0#A14C09000A000000";
constexpr const char* kGuiCli1 = "1B3#0101020305050607";

// The thread "CANCom" runs for the life of the process and goes on after a
// shutdown, its passes reading the fields and the status words; the register
// ends its process with _exit for that reason. This program ends the same way
// once its tests are done: an ordinary exit would destroy the static objects
// a pass still uses (the fake status words' list of reads among them) under
// that pass.
class EndLikeTheRegister : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        (void)std::fflush(nullptr);
#ifdef QV_LEAK_CHECK_AT_END
        // The leak check an ordinary exit would have run.
        __lsan_do_leak_check();
#endif
        _exit(unit.Passed() ? 0 : 1);
    }
};

[[maybe_unused]] const bool endsLikeTheRegister = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndLikeTheRegister);
    return true;
}();

// The number of threads of this process with the name.
int threads_named(const char* name)
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    while (dir != nullptr) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr)
            break;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    if (dir != nullptr)
        closedir(dir);
    return count;
}

// The times the thread "CANCom" went to sleep; before a peer each pass
// sleeps once and takes no lock anyone else holds.
long cancom_sleeps()
{
    const pid_t tid = qvtest::find_thread("CANCom");
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("voluntary_ctxt_switches:"))
            return std::atol(line.c_str() + line.find(':') + 1);
    return -1;
}

// One read of a diagnostic table: the seven texts and what the read returned.
struct RowRead {
    std::vector<std::string> texts;
    int32_t next = 0;
};

RowRead read_table(int32_t (*get)(char*))
{
    char texts[CAN_TABLE_ROW_TEXTS][CAN_TABLE_TEXT_SIZE];
    std::memset(texts, '#', sizeof texts);
    RowRead read;
    read.next = get(texts[0]);
    for (const auto& text : texts)
        read.texts.emplace_back(text, strnlen(text, CAN_TABLE_TEXT_SIZE));
    return read;
}

// Reads on until row `row` was read (the reads go 1, 2, ... 10, 1 ...).
std::vector<std::string> table_row(int32_t (*get)(char*), int32_t row)
{
    for (int i = 0; i < CAN_TABLE_ROWS; ++i) {
        const RowRead read = read_table(get);
        if ((read.next == 1 ? CAN_TABLE_ROWS - 1 : read.next - 1) == row)
            return read.texts;
    }
    return {};
}

class CanApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH");
        ASSERT_EQ(setenv("PATH", path.c_str(), 1), 0);
        message_log_startup();
        (void)AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        SetupCANCommunication();
        ASSERT_TRUE(broker.await_clients(2));
    }
    void TearDown() override { ShutdownCANCommunication(); }

    // Sends a frame, then one that is echoed behind it; the frames the
    // register put on the bus before that echo.
    std::vector<std::string> sent_before_echo(const std::string& frame)
    {
        client.send(frame);
        client.send("555#5A");
        std::vector<std::string> seen;
        for (;;) {
            const std::string next = client.receive_text();
            if (next.empty() || next == "556#5A00000000000000")
                return seen;
            seen.push_back(next);
        }
    }

    // A peer is heard: the frame 0x135; then the first frame the register
    // sends is the first of a pass.
    void peer_heard()
    {
        client.send("135#0000000000000000");
        ASSERT_EQ(client.receive_text(), kSysSta1);
        for (const char* id : {"1B1#", "1B2#", "1B3#", "1B4#", "1B5#"})
            ASSERT_TRUE(client.receive_text().starts_with(id));
    }

    // The next six frames: a pass, when the frames before were whole passes.
    std::vector<std::string> pass()
    {
        std::vector<std::string> frames;
        for (int i = 0; i < 6; ++i)
            frames.push_back(client.receive_text());
        return frames;
    }
    // The six frames from the next 0x1B0 on, when an answer may have come in
    // the middle of a pass.
    std::vector<std::string> next_pass()
    {
        std::vector<std::string> frames{client.receive_text()};
        while (!frames[0].empty() && frames[0] != kSysSta1)
            frames[0] = client.receive_text();
        for (int i = 1; i < 6; ++i)
            frames.push_back(client.receive_text());
        return frames;
    }

    // The answer to an SDO request: the next SDO answer on the bus, past the
    // request's echo before a peer and the cyclic frames after one; "" when
    // none came.
    std::string sdo_answer(const std::string& request)
    {
        client.send(request);
        for (int i = 0; i < 100; ++i) {
            const std::string frame = client.receive_text();
            if (frame.empty() || frame.starts_with("582#"))
                return frame;
        }
        return "";
    }

    qvtest::SandboxRoot root;
    qvtest::CanBroker broker{root.path()};
    qvtest::BusNode client{broker};
};

TEST_F(CanApplication, BeforeAPeerEveryStandardFrameIsEchoedAndNoCyclicFrameGoesOut)
{
    const long sleeps = cancom_sleeps();
    ASSERT_TRUE(eventually([&] { return cancom_sleeps() >= sleeps + 5; })) << "the thread CANCom does not run";
    const struct {
        const char* frame;
        std::vector<std::string> sent;
    } cases[] = {
        // The eight data bytes come back, those beyond the DLC as they came.
        {"100#010203", {"101#0102030000000000"}},
        {"7FE#0102030405060708", {"7FF#0102030405060708"}},
        {"000#0103", {"001#0103000000000000"}},
        // 0x7FF + 1 has no 11-bit identifier; an extended frame has none to
        // answer with; a remote frame is no data frame.
        {"7FF#01", {}},
        {"12345678#0102", {}},
        {"00000100#01", {}},
        {"123#R", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sent_before_echo(c.frame), c.sent) << c.frame;
}

TEST_F(CanApplication, TheTestFrameSetsTheSwitchesAndTheRemoteKey)
{
    const struct {
        const char* frame;
        uint8_t weightsAndMeasures, din3, din4;
        int16_t key;
    } cases[] = {
        {"735#050000", 1, 0, 1, 0},
        {"735#02000000", 0, 1, 0, 0},
        {"735#00000390", 0, 1, 0, 144},
        // Byte 2 neither 0 nor 3: nothing changes.
        {"735#0700050A", 0, 1, 0, 144},
        {"735#000003FF", 0, 1, 0, 255},
        {"735#07", 1, 1, 1, 255},
    };
    for (const auto& c : cases) {
        // Echoed as 0x736 once it was handled.
        const auto sent = sent_before_echo(c.frame);
        ASSERT_EQ(sent.size(), 1u) << c.frame;
        EXPECT_TRUE(sent[0].starts_with("736#")) << c.frame;
        EXPECT_EQ(CO_OD_RAM.weightsAndMeasures, c.weightsAndMeasures) << c.frame;
        EXPECT_EQ(CO_OD_RAM.DIN_03, c.din3) << c.frame;
        EXPECT_EQ(CO_OD_RAM.DIN_04, c.din4) << c.frame;
        EXPECT_EQ(CO_OD_RAM.QVR_Simulated_KeyPress, c.key) << c.frame;
    }
    // The same over SDO.
    EXPECT_EQ(sdo_answer("602#4016200000000000"), "582#4F16200001000000");
    EXPECT_EQ(sdo_answer("602#4020200000000000"), "582#4B202000FF000000");
}

TEST_F(CanApplication, APeerStartsTheCyclicFramesInOrderOnEveryPassAndEndsTheEcho)
{
    peer_heard();
    for (int n = 0; n < 5; ++n) {
        const auto frames = pass();
        ASSERT_EQ(frames.size(), 6u);
        EXPECT_EQ(frames[0], kSysSta1) << "pass " << n;
        EXPECT_EQ(frames[1], "1B1#0000000000000000") << "pass " << n;
        EXPECT_EQ(frames[2], "1B2#0000000000000000") << "pass " << n;
        EXPECT_EQ(frames[3], kGuiCli1) << "pass " << n;
        EXPECT_EQ(frames[4], "1B4#0000000000060708") << "pass " << n;
        EXPECT_EQ(frames[5], "1B5#0000000000000000") << "pass " << n;
    }
    // No more echo: only passes follow a frame that was echoed before.
    client.send("100#010203");
    for (int n = 0; n < 3; ++n)
        for (const auto& frame : pass())
            EXPECT_TRUE(frame.starts_with("1B")) << frame;
    EXPECT_EQ(table_row(GetRxData, 7)[0], "135");
}

TEST_F(CanApplication, EachPeerIdentifierCountsAsAPeerAndOthersOfTheMessageSetDoNot)
{
    // 0x1B5 is the register's own, but no peer's; 0x120 is a message of the
    // set from another node.
    EXPECT_EQ(sent_before_echo("1B5#01"), std::vector<std::string>{"1B6#0100000000000000"});
    EXPECT_EQ(sent_before_echo("120#02"), std::vector<std::string>{"121#0200000000000000"});
    const char* peers[] = {"1B0", "1B1", "1B2", "1B3", "1B4", "134", "135"};
    for (int32_t row = 1; row <= 7; ++row) {
        client.send(std::string(peers[row - 1]) + "#0102030405060708");
        ASSERT_TRUE(eventually([&] { return table_row(GetRxData, row)[0] == peers[row - 1]; })) << peers[row - 1];
    }
    EXPECT_EQ(client.receive_text(), kSysSta1) << "the cyclic frames began with the first peer frame";
}

TEST_F(CanApplication, TheCyclicFramesCarryTheStatusWordsAndTheFields)
{
    qvtest::set_host_status({.deliveryStatus = 0x0456,
                             .deliveryCode = 0x000F,
                             .machineStatus = 0xE3,
                             .printerStatus = 0x12,
                             .securityLevel = static_cast<int8_t>(0x82)});
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.activeCalibration = 3;
        FlowRate = 1234;
        CalibrationDataRO.grossQty = -1;
        CalibrationDataRW.grossPreset = 0x123456;
    }
    peer_heard();
    const auto frames = pass();
    // 0x1B1: product 3, working state 1 (bit 5), start (bit 7); flow signal
    // 3, has flow, is active, ticket pending; queued and the requests 0.
    EXPECT_EQ(frames[1], "1B1#A32F000000000000");
    // 0x1B2: flow rate 1234 in 18 bits, the gross quantity -1 fills its 22
    // bits, the preset in 21 bits from bit 40.
    EXPECT_EQ(frames[2], "1B2#D204FCFFFF563412");
    EXPECT_EQ(frames[4], "1B4#E312560F82060708");
    EXPECT_EQ(frames[5], "1B5#56040F00E3001200");
    // Each frame fetches the statuses afresh, in the order of its content.
    const std::vector<std::string> perFrame = {"DeliveryStatus live", "DeliveryCode live", "MachineStatus live",
                                               "PrinterStatus"};
    std::vector<std::string> expected = perFrame;
    for (const char* read :
         {"MachineStatus live", "PrinterStatus", "DeliveryStatus live", "DeliveryCode live", "SecurityLevel"})
        expected.push_back(read);
    expected.insert(expected.end(), perFrame.begin(), perFrame.end());
    (void)pass();
    const auto reads = qvtest::take_host_status_reads();
    EXPECT_NE(std::search(reads.begin(), reads.end(), expected.begin(), expected.end()), reads.end());
    EXPECT_EQ(reads.size() % expected.size(), 0u) << "every read belongs to a pass";

    // Delivery code 0: the four flags clear.
    qvtest::set_host_status({.machineStatus = 0x20});
    (void)pass();
    EXPECT_EQ(pass()[1], "1B1#0301000000000000");
}

TEST_F(CanApplication, AnUnreadableProductSends31AndDamagedFieldsTheirDefaults)
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.activeCalibration = 16;
    }
    peer_heard();
    EXPECT_EQ(pass()[1], "1B1#1F00000000000000") << "a stored product above 15";
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.activeCalibration = 2;
        IOBoardDataRW.Header.crcError = 1;
        FlowRate = 77;
    }
    (void)pass();
    const auto frames = pass();
    EXPECT_EQ(frames[1], "1B1#1F00000000000000") << "a damaged record";
    EXPECT_EQ(frames[2], "1B2#0000000000000000") << "the flow rate's default";
}

TEST_F(CanApplication, TheTablesShowTheLastFrameOfEachKindWithItsCount)
{
    EXPECT_EQ(read_table(GetRxData).next, 2) << "the first read is of row 1";
    const time_t before = time(nullptr);
    client.send("1B0#0102030405060708");
    ASSERT_EQ(client.receive_text(), kSysSta1);
    auto row = table_row(GetRxData, 1);
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], "1B0");
    EXPECT_EQ(row[1], "11-Bit");
    EXPECT_EQ(row[2], "ERR_NONE");
    const long long seconds = std::atoll(row[3].c_str());
    EXPECT_TRUE(seconds >= before && seconds <= time(nullptr) + 1) << row[3];
    EXPECT_EQ(row[3].size() - row[3].find('.'), 4u) << row[3];
    EXPECT_EQ(row[4], "0");
    EXPECT_EQ(row[5], "8");
    EXPECT_EQ(row[6], "01 02 03 04 05 06 07 08");

    // A short frame shows its DLC and still all eight bytes; the count grows.
    client.send("1B0#AABB");
    ASSERT_TRUE(eventually([&] { return table_row(GetRxData, 1)[4] == "1"; }));
    row = table_row(GetRxData, 1);
    EXPECT_EQ(row[5], "2");
    EXPECT_EQ(row[6], "AA BB 00 00 00 00 00 00");

    // Sent frames show DLC 8 as "08".
    ASSERT_TRUE(eventually([&] { return table_row(GetTxData, 6)[0] == "1B5"; }));
    row = table_row(GetTxData, 4);
    EXPECT_EQ(row[0], "1B3");
    EXPECT_EQ(row[5], "08");
    EXPECT_EQ(row[6], "01 01 02 03 05 05 06 07");

    // Rows 8-10 are never written; the read after row 10 is of row 1.
    for (int32_t unused = 8; unused <= 10; ++unused)
        EXPECT_EQ(table_row(GetRxData, unused), std::vector<std::string>(7, "")) << unused;
    EXPECT_EQ(read_table(GetRxData).next, 2);
}

TEST_F(CanApplication, ARowOutsideTheTableChangesNothing)
{
    CpCanMsg_ts frame{};
    frame.ulIdentifier = 0x1B0;
    frame.ubMsgDLC = 8;
    for (const int32_t row : {11, -1, 1000})
        EXPECT_EQ(SetRxData(row, frame), row);
    EXPECT_EQ(SetTxData(11, frame), 11);
    for (int32_t row = 1; row < CAN_TABLE_ROWS; ++row) {
        EXPECT_EQ(table_row(GetRxData, row), std::vector<std::string>(7, "")) << row;
        EXPECT_EQ(table_row(GetTxData, row), std::vector<std::string>(7, "")) << row;
    }
    // Row 0 may be written, but a read never shows it.
    EXPECT_EQ(SetRxData(0, frame), 0);
    for (int i = 0; i < 2 * CAN_TABLE_ROWS; ++i)
        EXPECT_NE(read_table(GetRxData).texts[0], "1B0");
}

TEST_F(CanApplication, AnInjectedBusOffFrameOnlyCountsAsAnError)
{
    EXPECT_TRUE(broker.command("error busoff").starts_with("ok "));
    // Every node on the bus sees it.
    EXPECT_EQ(client.receive_text(), "20000040#0000000000000000");
    CpStatistic_ts stats{};
    ASSERT_TRUE(eventually([&] {
        CpPort_ts port = tsCanPortG;
        return CpCoreStatistic(&port, &stats) == eCP_ERR_NONE && stats.ulErrMsgCount == 1;
    }));
    EXPECT_EQ(stats.ulRcvMsgCount, 0u);
    EXPECT_STREQ(CosMgrGetStatus(), "ERR_NONE");
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_INIT);
    // Neither echoed nor recorded; the register goes on as before.
    EXPECT_EQ(sent_before_echo("100#01"), std::vector<std::string>{"101#0100000000000000"});
    EXPECT_EQ(table_row(GetRxData, 1), std::vector<std::string>(7, ""));
}

TEST_F(CanApplication, ASetUpWhileRunningReleasesFirstAndStartsNoSecondThread)
{
    SetupCANCommunication();
    ASSERT_TRUE(broker.await_clients(2));
    EXPECT_EQ(threads_named("CpThread_CAN0"), 1);
    EXPECT_EQ(threads_named("CANCom"), 1);
    // One receive thread: each frame is echoed once.
    EXPECT_EQ(sent_before_echo("100#01"), std::vector<std::string>{"101#0100000000000000"});
    EXPECT_EQ(sent_before_echo("100#02"), std::vector<std::string>{"101#0200000000000000"});
    EXPECT_EQ(qvtest::read_file(root.at("/var/log/fakebin.log")),
              "ip link set can0 up type can bitrate 500000\nip link set can0 up type can bitrate 500000\n");
    // The start of the thread is logged once.
    const std::string log = qvtest::read_file(root.at("/root/Message_Log/Message_Log.log"));
    const std::string line = "[SYSTM],  SetupCANCommunication(), Successfully started CANCom.";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(CanApplication, AShutdownReleasesAndTakesCan0DownAndASetUpBringsItBack)
{
    peer_heard();
    ShutdownCANCommunication();
    ASSERT_TRUE(broker.await_clients(1)) << "the register's socket was closed";
    EXPECT_EQ(qvtest::read_file(root.at("/var/log/fakebin.log")),
              "ip link set can0 up type can bitrate 500000\nip link set can0 down\n");
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_STOP);
    // The thread goes on, its sends refused: the rows still count them.
    ASSERT_TRUE(eventually([&] { return table_row(GetTxData, 1)[2] == "ERR_CHANNEL"; }));

    SetupCANCommunication();
    ASSERT_TRUE(broker.await_clients(2));
    EXPECT_EQ(threads_named("CANCom"), 1);
    // SDO is served again, and the peer stays heard across the set-ups.
    EXPECT_EQ(sdo_answer("602#4009100000000000"), "582#42091000332E3030");
    std::string frame;
    while ((frame = client.receive_text()) != kSysSta1)
        ASSERT_FALSE(frame.empty());
}

TEST_F(CanApplication, NmtStopSilencesSdoAndAResetChangesNothing)
{
    peer_heard();
    EXPECT_EQ(sdo_answer("602#4009100000000000"), "582#42091000332E3030");
    // Stopped: the first upload goes unanswered, the one after the return to
    // pre-operational is answered.
    client.send("000#0202");
    client.send("602#4009100000000000");
    client.send("000#8000");
    EXPECT_EQ(sdo_answer("602#4008100000000000"), "582#410810000B000000");
    // A reset of node 2 and a start of node 3.
    client.send("000#8102");
    client.send("000#0103");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(next_pass()[5].substr(0, 4), "1B5#");
    EXPECT_EQ(sdo_answer("602#4009100000000000"), "582#42091000332E3030") << "a reset is only stored";
    EXPECT_EQ(CosNmtCheckNodeReset(), 129);
    EXPECT_EQ(CosNmtGetNodeState(), eCOS_NMT_STATE_PREOPERATIONAL);
}

TEST_F(CanApplication, TheEchoOfAHeartbeatIdentifierIsNoBootUp)
{
    // 0x701 comes back as 0x702, node 2's error-control identifier; the
    // manager must not take it for the boot-up it never sent, or a stored
    // NMT reset would end the CAN communication.
    EXPECT_EQ(sent_before_echo("701#05"), std::vector<std::string>{"702#0500000000000000"});
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_INIT);
    client.send("000#8102");
    const long sleeps = cancom_sleeps();
    ASSERT_TRUE(eventually([&] { return cancom_sleeps() >= sleeps + 5; }));
    EXPECT_EQ(sdo_answer("602#4009100000000000"), "582#42091000332E3030");
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_INIT);
}

TEST_F(CanApplication, ASyncCobIdOnARestrictedIdentifierIsRefusedAndSdoStaysAnswered)
{
    // Each would put the SYNC buffer, once cut to its 11 bits, on an
    // identifier of node 2's own or one CiA 301 keeps: refused with 0x06090030,
    // the COB-ID kept, and the SDO requests still reach the server.
    const char* refused[] = {
        "602#2305100002068200",  // 0x00820602: 0x602, node 2's SDO requests
        "602#23051000020E0040",  // 0x40000E02, produced: 0x602
        "602#2305100082FDFF1F",  // 0x1FFFFD82: 0x582, node 2's SDO answers
        "602#2305100000080000",  // 0x00000800: 0x000, NMT
        "602#2305100002170000",  // 0x00001702: 0x702, node 2's error control
    };
    for (const char* request : refused) {
        ASSERT_EQ(sdo_answer(request), "582#8005100030000906") << request;
        EXPECT_EQ(sdo_answer("602#4005100000000000"), "582#4305100000000000") << "after " << request;
        EXPECT_EQ(sdo_answer("602#4009100000000000"), "582#42091000332E3030") << "after " << request;
    }
    // An identifier clear of them is taken, 11-bit or extended.
    const struct {
        const char* request;
        const char* stored;
    } accepted[] = {
        {"602#2305100080000000", "582#4305100080000000"},
        {"602#2305100000080020", "582#4305100000080020"},  // extended 0x800
    };
    for (const auto& c : accepted) {
        ASSERT_EQ(sdo_answer(c.request), "582#6005100000000000") << c.request;
        EXPECT_EQ(sdo_answer("602#4005100000000000"), c.stored) << c.request;
        EXPECT_EQ(sdo_answer("602#4009100000000000"), "582#42091000332E3030") << "after " << c.request;
    }
}

// The manager's own operations, without the thread.
class CanManager : public ::testing::Test {
protected:
    void TearDown() override { (void)CosMgrRelease(); }
    qvtest::SandboxRoot root;
    qvtest::CanBroker broker{root.path()};
    qvtest::BusNode client{broker};
};

TEST_F(CanManager, ANodeIdOutsideOneTo127Gives48ButTheReceiveThreadRuns)
{
    for (const uint8_t node : {0, 128}) {
        ASSERT_EQ(CosMgrInit(1, 0), 0);
        EXPECT_EQ(CosMgrStart(eCP_BITRATE_500K, node), 48) << int(node);
        ASSERT_TRUE(broker.await_clients(2));
        client.send("100#01");
        EXPECT_EQ(client.receive_text(), "101#0100000000000000") << int(node);
        EXPECT_EQ(CosMgrRelease(), 0);
    }
    EXPECT_EQ(CosMgrRelease(), 0) << "released already";
    EXPECT_EQ(CosMgrInit(1, 0), 0);
    EXPECT_EQ(CosMgrStart(eCP_BITRATE_500K, 2), 0);
    EXPECT_EQ(CosMgrStart(eCP_BITRATE_1M, 2), 1) << "the driver refuses the bit rate";
}

TEST_F(CanManager, WithoutCan0TheStartFailsAndTheReleaseReportsIt)
{
    broker.command("quit");
    ASSERT_TRUE(eventually([&] { return broker.command("ping").empty(); }));
    EXPECT_EQ(CosMgrInit(1, 0), 1);
    EXPECT_STREQ(CosMgrGetStatus(), "INIT_FAIL");
    EXPECT_EQ(CosMgrStart(eCP_BITRATE_500K, 2), 1);
    EXPECT_EQ(CosMgrRelease(), 2);
    EXPECT_EQ(ubCosMgrStatusG, eCOS_MGR_STOP);
    // The sends are refused; the frame is still recorded.
    CosPdoSend_CANM(1);
    EXPECT_EQ(table_row(GetTxData, 1)[0], "1B0");
    EXPECT_STREQ(CosMgrGetStatus(), "ERR_CHANNEL");
}

TEST_F(CanManager, OnlyCasesOneToSixSendACyclicFrameAndTheTestFrameSharesRowOne)
{
    ASSERT_EQ(CosMgrInit(1, 0), 0);
    ASSERT_EQ(CosMgrStart(eCP_BITRATE_500K, 2), 0);
    ASSERT_TRUE(broker.await_clients(2));
    for (const uint8_t c : {0, 7, 8, 9, 255})
        CosPdoSend_CANM(c);
    CosPdoSend_CANM(4);
    EXPECT_EQ(client.receive_text(), kGuiCli1) << "the first frame on the bus";
    for (int32_t row = 1; row < CAN_TABLE_ROWS; ++row)
        EXPECT_EQ(table_row(GetTxData, row)[0], row == 4 ? "1B3" : "") << row;

    TestSignal(3, 0x41);
    EXPECT_EQ(client.receive_text(), "735#4100000000000000");
    auto row = table_row(GetTxData, 1);
    EXPECT_EQ(row[0], "735");
    EXPECT_EQ(row[4], "0");
    EXPECT_EQ(row[5], "08");
    EXPECT_EQ(row[6], "41 00 00 00 00 00 00 00");
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    TestSignalBytes(3, bytes);
    EXPECT_EQ(client.receive_text(), "735#0102030405060708");
    row = table_row(GetTxData, 1);
    EXPECT_EQ(row[4], "1");
    EXPECT_EQ(row[6], "01 02 03 04 05 06 07 08");
}

TEST_F(CanManager, TheBusStateHandlerSetsTheStatusAndRaisesEmergenciesOncePerChange)
{
    ASSERT_EQ(CosMgrInit(1, 0), 0);
    ASSERT_EQ(CosMgrStart(eCP_BITRATE_500K, 2), 0);
    ASSERT_TRUE(broker.await_clients(2));
    // The newest emergency, as object 0x1003 keeps it: cleared first, then
    // read back over SDO (each request is echoed before its answer).
    const auto error_field = [&] {
        client.send("602#4003100100000000");
        std::string frame;
        while ((frame = client.receive_text()).starts_with("603#"))
            continue;
        return frame;
    };
    const auto clear_errors = [&] {
        client.send("602#2F03100000000000");
        std::string frame;
        while ((frame = client.receive_text()).starts_with("603#"))
            continue;
        ASSERT_EQ(frame, "582#6003100000000000");
    };
    const struct {
        uint8_t state;
        const char* status;
        uint8_t led;
        uint8_t managerState;
        const char* emergency;  // the answer for 0x1003 sub-index 1
    } cases[] = {
        {eCP_STATE_BUS_ACTIVE, "BUS_ACTIVE", eCOS_LED_ERR_NONE, eCOS_MGR_INIT, "582#8003100124000008"},
        {eCP_STATE_BUS_WARN, "BUS_WARN", eCOS_LED_ERR_BUS_WARN, eCOS_MGR_INIT, "582#4303100100810903"},
        {eCP_STATE_BUS_WARN, "BUS_WARN", eCOS_LED_ERR_BUS_WARN, eCOS_MGR_INIT, "582#8003100124000008"},
        {eCP_STATE_BUS_PASSIVE, "BUS_PASSIVE", eCOS_LED_ERR_BUS_PASSIVE, eCOS_MGR_INIT, "582#4303100120810904"},
        {eCP_STATE_BUS_OFF, "BUS_OFF", eCOS_LED_ERR_BUS_OFF, eCOS_MGR_BUS_OFF, "582#8003100124000008"},
        {eCP_STATE_PHY_FAULT, "noError", eCOS_LED_ERR_BUS_OFF, eCOS_MGR_BUS_OFF, "582#8003100124000008"},
    };
    for (const auto& c : cases) {
        clear_errors();
        CpState_ts bus{c.state, 9, 0, 0};
        EXPECT_EQ(CosMgrCanErrHandler(&bus), 0);
        EXPECT_STREQ(CosMgrGetStatus(), c.status) << int(c.state);
        EXPECT_EQ(CosLedGetState()->ubError, c.led) << int(c.state);
        EXPECT_EQ(ubCosMgrStatusG, c.managerState) << int(c.state);
        EXPECT_EQ(error_field(), c.emergency) << int(c.state);
    }
    EXPECT_EQ(CosMgrProcess(), 16) << "bus off is not running";
}

TEST(CanManagerIdCheck, RefusesZeroAndTheRestrictedIdentifiers)
{
    // Bit 29 clear: the buffer takes the low 11 bits only, so 0x800 would be
    // NMT's 0x000 and 0x00820602 node 2's SDO requests. Bit 29 set: the
    // identifier keeps its 29 bits.
    const struct {
        uint32_t identifier;
        uint8_t allowed;
    } cases[] = {
        {0x000, 0},      {0x001, 0},      {0x07F, 0},      {0x080, 1},      {0x100, 1},      {0x101, 0},
        {0x180, 0},      {0x181, 1},      {0x580, 1},      {0x581, 0},      {0x5FF, 0},      {0x600, 1},
        {0x601, 0},      {0x67F, 0},      {0x680, 1},      {0x6DF, 1},      {0x6E0, 0},      {0x6FF, 0},
        {0x700, 1},      {0x701, 0},      {0x77F, 0},      {0x780, 0},      {0x7FF, 0},      {0x800, 0},
        {0x880, 1},      {0x1FFFFFFF, 0}, {0x00820602, 0}, {0x40000E02, 0}, {0x40000080, 1}, {0x80000000, 0},
        {0x40000701, 0}, {0x20000800, 1}, {0x20000602, 0}, {0xE0000181, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CosMgrIdCheck(c.identifier), c.allowed) << std::hex << c.identifier;
}

}  // namespace
