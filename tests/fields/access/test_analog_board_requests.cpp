// What the analog-port and sensor-board fields ask of the boards, with the
// real board link thread against the board simulator and its sensor board:
// each case is judged by the requests the simulator logged (node, field, the
// value as the board decoded it) and by what the register reads back. The
// simulator keeps its own field table and its own idea of a port selection,
// a calibration point, a loop current and a node change.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "tests/fields/access/analog_and_tank_support.h"
#include "tests/fields/access/records_fixture.h"
#include "tests/link/protocol/link_test_support.h"

namespace {

using analogtest::Got;
using analogtest::Put;
using analogtest::TextOf;

constexpr uint8_t kIO = 250;
constexpr uint8_t kSensor = 249;
constexpr uint8_t kBaud115200 = 5;
constexpr uint8_t kOffline = 210;
constexpr uint8_t kNoReading = 112;

class BoardRequests : public ClearedRecords {
protected:
    void SetUp() override
    {
        // The link's queue name is fixed: each case (its own process) takes an
        // IPC namespace of its own, with queues of 16 messages.
        ASSERT_EQ(unshare(CLONE_NEWIPC), 0) << "the tests need to be root";
        std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
        ClearedRecords::SetUp();
        SystemDataWM.numSDXBoards = 1;
        SystemDataWM.sdxNode[0] = kSensor;
        SetupQVP02IO();
        ASSERT_NE(QVP02IOmh, nullptr);
        sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttyUSB0", std::vector<std::string>{"--sensor"});
        ASSERT_EQ(
            QVP02IOOpen(QVP02IOmh, QVP02HostNode, 0, kBaud115200, QVP02TxEnable, 250, 1, false, nullptr, kIO, kIO), 0);
        ASSERT_TRUE(QVP02IOOnline(kIO));
        ASSERT_TRUE(QVP02IOOnline(kSensor));
    }
    // The link is closed before its thread ends, as the register's shutdown
    // does.
    void TearDown() override
    {
        (void)QVP02IOClose(QVP02IOmh);
        (void)ShutdownQVP02IOThread();
    }

    size_t requests() { return sim->log().size(); }
    // The requests logged since the log held `before` lines, through a jq
    // filter, one result a line.
    std::string since(size_t before, const std::string& filter)
    {
        const auto lines = sim->log();
        std::string json;
        for (size_t i = before; i < lines.size(); ++i)
            json += lines[i] + "\n";
        return json.empty() ? "" : qvtest::jq(json, filter);
    }
    std::string fields_since(size_t before)
    {
        return since(before,
                     R"(select(.field != null) | [.request,.to,.field,.value,.port] | map(tostring) | join(" "))");
    }

    std::unique_ptr<qvtest::BoardSim> sim;
};

// A calibration point goes to the board's port: the I/O board's one port, or
// the sensor board's port told first. Only 4 and 20 mA are points; nothing
// goes to a board off line; the register stores nothing and reads 0.
TEST_F(BoardRequests, ACalibrationPointGoesToTheBoardsPort)
{
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 3}), 0);
    size_t before = requests();
    EXPECT_EQ(Put(QVRF_CalibrateAnalogPort, {'b', 20}), 0);
    EXPECT_EQ(Put(QVRF_SDXCalibrateAnalogPort, {'b', 4}), 0);
    EXPECT_EQ(fields_since(before),
              "\"set_field 250 308 20 0\"\n"
              "\"set_field 249 329 3 null\"\n"
              "\"set_field 249 331 4 3\"");
    EXPECT_EQ(Got(QVRF_CalibrateAnalogPort, 'b'), 0);
    EXPECT_EQ(Got(QVRF_SDXCalibrateAnalogPort, 'b'), 0);

    before = requests();
    for (const double point : {12.0, 0.0, 3.0, 21.0}) {
        EXPECT_EQ(Put(QVRF_CalibrateAnalogPort, {'b', point}), 113) << point;
        EXPECT_EQ(Put(QVRF_SDXCalibrateAnalogPort, {'b', point}), 113) << point;
    }
    EXPECT_EQ(requests(), before) << "calibrating with 12 sends nothing";

    // A board that refuses the port is not calibrated at the one it had.
    ASSERT_EQ(sim->command("fault result 1 113 node=249"), "ok");
    EXPECT_EQ(Put(QVRF_SDXCalibrateAnalogPort, {'b', 20}), 113);
    EXPECT_EQ(since(before, "[.request,.to,.data]"), R"(["set_field",249,"41014903"])")
        << "field 329 refused, and nothing after it";

    QVP02IOStatus[kIO] = 0;
    QVP02IOStatus[kSensor] = 0;
    before = requests();
    EXPECT_EQ(Put(QVRF_CalibrateAnalogPort, {'b', 4}), kOffline);
    EXPECT_EQ(Put(QVRF_SDXCalibrateAnalogPort, {'b', 4}), kOffline);
    EXPECT_EQ(requests(), before);
}

// The raw loop current is the board's own measurement, asked for at each
// read: the I/O board's port, or the sensor board's selected port (told to
// the board first). An I/O board off line has no reading (112).
TEST_F(BoardRequests, TheRawLoopCurrentIsTheBoardsMeasurementOfThePort)
{
    ASSERT_EQ(sim->command("adc 12.5"), "ok");
    ASSERT_EQ(sim->command("adc 7.25 2 node=249"), "ok");
    ASSERT_EQ(sim->command("adc 19.75 4 node=249"), "ok");
    size_t before = requests();
    EXPECT_DOUBLE_EQ(Got(QVRF_RawAnalogPortValue, 'r'), 12.5);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 2}), 0);
    EXPECT_DOUBLE_EQ(Got(QVRF_SDXRawAnalogPortValue, 'r'), 7.25);
    ASSERT_EQ(Put(QVRF_SDXAnalogPortIX, {'b', 4}), 0);
    uint8_t rc = 0;
    EXPECT_FLOAT_EQ(Got(QVRF_SDXRawAnalogPortValue, 'r', &rc, true), 19.75f) << "a float in host form";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(fields_since(before),
              "\"get_field 250 309 12.5 null\"\n"
              "\"set_field 249 329 2 null\"\n"
              "\"get_field 249 332 7.25 null\"\n"
              "\"set_field 249 329 4 null\"\n"
              "\"get_field 249 332 19.75 null\"");

    QVP02IOStatus[kIO] = 0;
    QVP02IOStatus[kSensor] = 0;
    before = requests();
    (void)Got(QVRF_RawAnalogPortValue, 'r', &rc);
    EXPECT_EQ(rc, kNoReading);
    (void)Got(QVRF_SDXRawAnalogPortValue, 'r', &rc);
    EXPECT_EQ(rc, kOffline);
    EXPECT_EQ(requests(), before);
}

// The sensor board's identity is read from it; its hardware revision is an
// A whenever it answers at all.
TEST_F(BoardRequests, TheSensorBoardsIdentityIsReadFromIt)
{
    size_t before = requests();
    EXPECT_EQ(TextOf(QVRF_SDXBoardUID), "KD7011-00F1E2D3C4B5A6978");
    EXPECT_EQ(TextOf(QVRF_SDXBoardVersion), "v1.19.00");
    EXPECT_EQ(Got(QVRF_SDXBoardHardwareRev, 'h'), 'A');
    EXPECT_EQ(fields_since(before),
              "\"get_field 249 326 KD7011-00F1E2D3C4B5A6978 null\"\n"
              "\"get_field 249 60 v1.19.00 null\"");
    ASSERT_EQ(sim->command("set 326 KD7011-0000000000000042 node=249"), "ok");
    EXPECT_EQ(TextOf(QVRF_SDXBoardUID), "KD7011-0000000000000042") << "read again, not remembered";

    QVP02IOStatus[kSensor] = 0;
    before = requests();
    EXPECT_EQ(TextOf(QVRF_SDXBoardUID, kOffline), "");
    EXPECT_EQ(TextOf(QVRF_SDXBoardVersion, kOffline), "");
    uint8_t rc = 0;
    (void)Got(QVRF_SDXBoardHardwareRev, 'h', &rc);
    EXPECT_EQ(rc, kOffline);
    EXPECT_EQ(requests(), before);
}

// An I/O board gives its hardware revision; an early one answers 65535 and is
// told apart by whether it answers for its supply voltage (J) or has no such
// field (112: E). Another failure of that question is the result.
TEST_F(BoardRequests, AnEarlyIOBoardsRevisionFollowsItsSupplyVoltage)
{
    EXPECT_EQ(Got(QVRF_IOBoardHardwareRev, 'h'), 76);
    ASSERT_EQ(sim->command("set 356 65535"), "ok");
    size_t before = requests();
    EXPECT_EQ(Got(QVRF_IOBoardHardwareRev, 'h'), 'J');
    EXPECT_EQ(fields_since(before), "\"get_field 250 356 -1 null\"\n\"get_field 250 68 12.5 null\"");
    ASSERT_EQ(sim->command("fault result 1 112 after=1"), "ok");
    EXPECT_EQ(Got(QVRF_IOBoardHardwareRev, 'h'), 'E') << "65535 then 112 reads revision 69";
    ASSERT_EQ(sim->command("fault result 1 113 after=1"), "ok");
    uint8_t rc = 0;
    (void)Got(QVRF_IOBoardHardwareRev, 'h', &rc);
    EXPECT_EQ(rc, 113);
    QVP02IOStatus[kIO] = 0;
    before = requests();
    (void)Got(QVRF_IOBoardHardwareRev, 'h', &rc);
    EXPECT_EQ(rc, kOffline);
    EXPECT_EQ(requests(), before);
}

// Both boards keep the remote-display value: every board on line is told,
// whatever it answers.
TEST_F(BoardRequests, TheRemoteDisplayValueReachesBothBoards)
{
    size_t before = requests();
    EXPECT_EQ(Put(QVRF_RemoteDisplayValue, {'b', 1}), 0);
    EXPECT_EQ(fields_since(before), "\"set_field 250 358 1 null\"\n\"set_field 249 358 1 null\"");
    EXPECT_EQ(IOBoardDataRW.remoteDisplayValue, 1);
    EXPECT_EQ(SDXDataRW.remoteDisplayValue, 1);
    EXPECT_EQ(sim->command("get 358 node=249"), "ok 1");

    ASSERT_EQ(sim->command("fault result 1 113"), "ok");
    before = requests();
    EXPECT_EQ(Put(QVRF_RemoteDisplayValue, {'b', 0}), 0) << "the I/O board's refusal is not the result";
    EXPECT_EQ(since(before, "[.request,.to,.data,.reply]"),
              "[\"set_field\",250,\"41016600\",\"71\"]\n[\"set_field\",249,\"41016600\",\"0000\"]");

    QVP02IOStatus[kSensor] = 0;
    before = requests();
    EXPECT_EQ(Put(QVRF_RemoteDisplayValue, {'b', 1}), 0);
    EXPECT_EQ(fields_since(before), "\"set_field 250 358 1 null\"");
    EXPECT_EQ(Put(QVRF_RemoteDisplayValue, {'b', 2}), 113);
}

// A new sensor-board node is told to the board at its old node (field 102);
// the board then answers at the new one.
TEST_F(BoardRequests, ANewSensorBoardNodeIsToldAtTheOldOne)
{
    size_t before = requests();
    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', kSensor}), 0);
    EXPECT_EQ(requests(), before) << "the node in use: nothing sent";

    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', 17}), 0);
    EXPECT_EQ(since(before, R"(select(.request == "set_field") | [.to,.field,.value,.data])"),
              R"([249,102,17,"21660011"])");
    EXPECT_EQ(SystemDataWM.sdxNode[0], 17);
    EXPECT_EQ(sim->command("get 102 node=17"), "ok 17") << "the board moved";

    // The register finds the board at its new node and reads it there.
    uint8_t pid = 0;
    char name[32] = {};
    ASSERT_EQ(QVPIOGetProductInformation(QVP02IOmh, 17, &pid, name), 0);
    ASSERT_TRUE(QVP02IOOnline(17));
    EXPECT_EQ(TextOf(QVRF_SDXBoardVersion), "v1.19.00");

    // An old node off line is not told: 210, the new node stored.
    QVP02IOStatus[17] = 0;
    before = requests();
    EXPECT_EQ(Put(QVRF_SDXBoardNode, {'b', 33}), kOffline);
    EXPECT_EQ(SystemDataWM.sdxNode[0], 33);
    EXPECT_EQ(requests(), before);
}

}  // namespace
