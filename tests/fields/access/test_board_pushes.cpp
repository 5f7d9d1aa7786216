// The register's settings on their way to the I/O board, and the values it
// reads from the board, through the field layer with the real board link
// thread and the board simulator. Each write is judged by the request the
// simulator logged: the node it went to, the field number, the value the
// board decoded with its own field table and the bytes on the wire. The
// simulator's table gives every field the register addresses the type and
// width of the register's catalogue, so a value sent in the wrong form or
// width shows as a wrong value or a refusal there.
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kIO = 250;
constexpr uint8_t kSensor = 249;
constexpr uint8_t kBaud115200 = 5;
constexpr uint8_t kOffline = 210;
constexpr uint32_t kDeliveryActive = 0x2;

// A value as a setter takes it: a byte, a 16- or 32-bit integer or a real
// in its local form (an 8-byte double).
struct Value {
    char kind;  // 'b' byte, 'h' 16-bit, 'i' 32-bit, 'r' real
    double number;
};

class BoardPushes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link's queue name is fixed: each case (its own process) takes
        // an IPC namespace of its own, with queues of 16 messages.
        ASSERT_EQ(unshare(CLONE_NEWIPC), 0) << "the tests need to be root";
        std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
        // A level that may change every setting, as in calibration mode: a
        // change of the decimals must reach every product.
        UpperLayerCalls calls{};
        calls.GetSecurityLevel = [] { return int8_t{4}; };
        SetUpperLayerCalls(calls);
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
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
    // does: a port left open would go on reading while the process exits.
    void TearDown() override
    {
        (void)QVP02IOClose(QVP02IOmh);
        (void)ShutdownQVP02IOThread();
    }

    static uint8_t write(uint16_t field, Value v)
    {
        FieldStorage value{};
        switch (v.kind) {
        case 'b': value._Byte = static_cast<uint8_t>(v.number); break;
        case 'h': value._sInteger = static_cast<int16_t>(v.number); break;
        case 'i': value._sLong = static_cast<int32_t>(v.number); break;
        default: value._fFloat = v.number; break;
        }
        return SetFieldValue(field, &value, true, false);
    }
    // The requests logged since the log held `before` lines, one per line,
    // through a jq filter.
    std::string since(size_t before, const std::string& filter)
    {
        const auto lines = sim->log();
        std::string json;
        for (size_t i = before; i < lines.size(); ++i)
            json += lines[i] + "\n";
        return json.empty() ? "" : qvtest::jq(json, filter);
    }
    // The field writes since then: node, field, decoded value, request bytes.
    std::string writes_since(size_t before)
    {
        return since(before, "select(.request == \"set_field\") | [.to,.field,.value,.data]");
    }
    size_t requests() { return sim->log().size(); }

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::BoardSim> sim;
};

// Every setting the board keeps a copy of, in an order in which each value
// is accepted (35 before 34: the offset goes out in the unit shown; 57
// before 58 and 59: type 1, Linear F, gives their limits; 39 before 47 and
// 119: two decimals make the k-factor's floor 100 and the frequency's
// ceiling k-factor / 100). Reals go out as 4-byte floats, lists as one byte,
// totals as 32 bits, all most significant byte first; fields above 255 with
// the 2-byte field number of 0x41.
TEST_F(BoardPushes, EachStoredSettingGoesToTheBoardInItsWireForm)
{
    struct Case {
        uint16_t field;
        Value value;
        const char* wire;  // [node, field, value as the board decoded it, request bytes]
    };
    const Case cases[] = {
        {QVRF_Residual, {'b', 1}, R"([250,8,1,"210801"])"},
        {QVRF_PulseOutputEdge, {'b', 1}, R"([250,28,1,"211c01"])"},
        {QVRF_TemperatureUOM, {'b', 1}, R"([250,35,1,"212301"])"},
        {QVRF_TemperatureOffset, {'r', 0.45}, R"([250,34,0.45,"21223ee66666"])"},
        {QVRF_DecimalDigits, {'b', 2}, R"([250,39,2,"212702"])"},
        {QVRF_FlowDirection, {'b', 1}, R"([250,40,1,"212801"])"},
        {QVRF_Aux1Out, {'b', 5}, R"([250,86,5,"215605"])"},
        {QVRF_Aux2Out, {'b', 7}, R"([250,87,7,"215707"])"},
        {QVRF_GrossTotalizer, {'i', 12345}, R"([250,17,12345,"211100003039"])"},
        {QVRF_NetTotalizer, {'i', -23456}, R"([250,18,-23456,"2112ffffa460"])"},
        {QVRF_DateFormat, {'b', 2}, R"([250,19,2,"211302"])"},
        {QVRF_TimeFormat, {'b', 1}, R"([250,265,1,"41010901"])"},
        {QVRF_kFactor, {'r', 1234.5}, R"([250,47,1234.5,"212f449a5000"])"},
        {QVRF_CompensationType, {'b', 1}, R"([250,57,1,"213901"])"},
        {QVRF_CompensationParam, {'r', 0.0025}, R"([250,58,0.0025,"213a3b23d70a"])"},
        {QVRF_BaseTemperature, {'r', 70.5}, R"([250,59,70.5,"213b428d0000"])"},
        {QVRF_PulseOutputFrequency, {'r', 5.5}, R"([250,119,5.5,"217740b00000"])"},
        {QVRF_PulserType, {'b', 3}, R"([250,260,3,"41010403"])"},
        {QVRF_PulserBetweenDeliveries, {'b', 1}, R"([250,271,1,"41010f01"])"},
        {QVRF_HEPCVInUse, {'b', 0}, R"([250,306,0,"41013200"])"},
        // The references of the temperature input: the entered value is
        // ignored, the reference resistance goes out.
        {QVRF_R100_0, {'r', 7777}, R"([250,75,100,"214b42c80000"])"},
        {QVRF_R128_6, {'r', 7777}, R"([250,76,128.6,"214c4300999a"])"},
    };
    for (const auto& c : cases) {
        const size_t before = requests();
        EXPECT_EQ(write(c.field, c.value), 0) << c.field;
        EXPECT_EQ(since(before,
                        "select(.request == \"set_field\" and .field == " + std::to_string(c.field)
                            + ") | [.to,.field,.value,.data]"),
                  c.wire)
            << "exactly one write of field " << c.field;
    }
}

// The board's answer to a pushed setting does not decide the setter's
// result: a refusal there leaves the stored value; a board off line gets
// nothing, even the decimals, which the setter sends without asking whether
// the board answered lately (the link refuses a node marked off line).
TEST_F(BoardPushes, ASettingIsKeptWhateverTheBoardSays)
{
    ASSERT_EQ(sim->command("fault result 1 113"), "ok");
    size_t before = requests();
    EXPECT_EQ(write(QVRF_Residual, {'b', 1}), 0);
    EXPECT_EQ(SystemDataWM.residual, 1);
    EXPECT_EQ(since(before, "select(.request == \"set_field\") | .data"), "\"210801\"") << "sent and refused";

    QVP02IOStatus[kIO] = 0;
    before = requests();
    struct Case {
        uint16_t field;
        Value value;
    };
    const Case cases[] = {{QVRF_Residual, {'b', 0}},       {QVRF_DecimalDigits, {'b', 3}}, {QVRF_PulserType, {'b', 1}},
                          {QVRF_DateFormat, {'b', 1}},     {QVRF_TimeFormat, {'b', 1}},    {QVRF_kFactor, {'r', 2500}},
                          {QVRF_GrossTotalizer, {'i', 77}}};
    for (const auto& c : cases)
        EXPECT_EQ(write(c.field, c.value), 0) << c.field;
    EXPECT_EQ(requests(), before) << "nothing goes to a board off line";
    EXPECT_EQ(SystemDataWM.residual, 0);
    EXPECT_EQ(IOBoardDataWM.decimals, 3);
    EXPECT_EQ(CalibrationDataWM.kFactor, 2500);
}

// A total of 999999999 at no decimals has no value at three: the change is
// refused before anything is stored, committed or sent, so the image stays as
// it was and the board hears nothing. A total that fits the new digits lets
// the same change through, and the board is told.
TEST_F(BoardPushes, ADecimalChangeThatWouldOverflowATotalLeavesTheImageAndTheLineAlone)
{
    ASSERT_EQ(write(QVRF_DecimalDigits, {'b', 0}), 0);
    CalibrationDataRO.grossTotal = 999999999;
    ASSERT_EQ(UpdateCalibrationDataRO(), 0);
    std::vector<unsigned char> image(sizeof NVSRAM);
    std::memcpy(image.data(), &NVSRAM, sizeof NVSRAM);
    size_t before = requests();
    EXPECT_EQ(write(QVRF_DecimalDigits, {'b', 3}), 113);
    EXPECT_EQ(requests(), before) << "nothing sent";
    EXPECT_EQ(std::memcmp(image.data(), &NVSRAM, sizeof NVSRAM), 0) << "the image is unchanged";
    EXPECT_EQ(IOBoardDataWM.decimals, 0);
    EXPECT_EQ(CalibrationDataRO.grossTotal, 999999999);

    CalibrationDataRO.grossTotal = 999999;
    ASSERT_EQ(UpdateCalibrationDataRO(), 0);
    before = requests();
    EXPECT_EQ(write(QVRF_DecimalDigits, {'b', 3}), 0);
    EXPECT_EQ(since(before, "select(.request == \"set_field\" and .field == 39) | [.to,.field,.value]"), "[250,39,3]");
    EXPECT_EQ(NVSRAM.CalibrationDataRO[IOBoardDataRW.activeCalibration].record.grossTotal, 999999000);
}

// The totaliser and the calibration values belong to the board's product,
// the default one: while another product is active they stay here.
TEST_F(BoardPushes, CalibrationValuesOfAnotherProductStayHere)
{
    IOBoardDataRW.defaultCalibration = 3;
    const size_t before = requests();
    EXPECT_EQ(write(QVRF_GrossTotalizer, {'i', 500}), 0);
    EXPECT_EQ(write(QVRF_kFactor, {'r', 1500}), 0);
    EXPECT_EQ(write(QVRF_CompensationType, {'b', 2}), 0);
    EXPECT_EQ(write(QVRF_PulseOutputFrequency, {'r', 5}), 0);
    EXPECT_EQ(since(before,
                    "select(.request == \"set_field\" and (.field == 17 or .field == 47 or .field == 57"
                    " or .field == 119))"),
              "");
}

// A decimal change visits every product, and each product's k-factor checks
// its own pulse output frequency again; the board, which pulses for the
// default product, keeps that product's frequency.
TEST_F(BoardPushes, ADecimalChangeLeavesTheBoardTheDefaultProductsPulseOutput)
{
    ASSERT_EQ(write(QVRF_DecimalDigits, {'b', 2}), 0);
    for (uint8_t p = 0; p < NUM_PRODUCTS; ++p) {
        auto& wm = NVSRAM.CalibrationDataWM[p].record;
        wm.kFactor = 1000;  // at most 10 a second at two decimals
        wm.Header.crc = CalculateStructCRC(&wm, sizeof wm);
        auto& rw = NVSRAM.CalibrationDataRW[p].record;
        rw.pulseOutputFreq = 1 + p * 0.5;
        rw.Header.crc = CalculateStructCRC(&rw, sizeof rw);
    }
    ReadNVRAMStructures();
    IOBoardDataRW.defaultCalibration = 6;
    ASSERT_EQ(UseDefaultProduct(), 0);
    const size_t before = requests();
    ASSERT_EQ(write(QVRF_DecimalDigits, {'b', 1}), 0);
    EXPECT_EQ(since(before, "select(.request == \"set_field\" and .field == 119) | .value"), "4")
        << "the default product's frequency, once";
    EXPECT_EQ(IOBoardDataRW.activeCalibration, 6);
}

// A preset goes to the board only while a delivery runs, as the new target,
// and then the board's answer is the setter's: off line 210, the preset
// stays stored.
TEST_F(BoardPushes, PresetsGoToTheBoardOnlyDuringADelivery)
{
    struct Case {
        uint16_t field;
        int32_t CalibrationDataRWStructure::*preset;
        int32_t IOBoardDataRWStructure::*target;
        const char* wire;
    };
    const Case cases[] = {
        {QVRF_GrossPreset, &CalibrationDataRWStructure::grossPreset, &IOBoardDataRWStructure::grossPresetTarget,
         R"([250,5,700,"2105000002bc"])"},
        {QVRF_NetPreset, &CalibrationDataRWStructure::netPreset, &IOBoardDataRWStructure::netPresetTarget,
         R"([250,6,700,"2106000002bc"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        IOBoardDataRW.registerState &= ~kDeliveryActive;
        size_t before = requests();
        EXPECT_EQ(write(c.field, {'i', 500}), 0);
        EXPECT_EQ(writes_since(before), "") << "no delivery, nothing sent";
        EXPECT_EQ(CalibrationDataRW.*c.preset, 500);

        // A delivery of 500 under way, nothing delivered yet: 700 is the
        // new target.
        IOBoardDataRW.registerState |= kDeliveryActive;
        IOBoardDataRW.*c.target = 500;
        before = requests();
        EXPECT_EQ(write(c.field, {'i', 700}), 0);
        EXPECT_EQ(writes_since(before), c.wire);

        QVP02IOStatus[kIO] = 0;
        before = requests();
        EXPECT_EQ(write(c.field, {'i', 800}), kOffline);
        EXPECT_EQ(requests(), before);
        EXPECT_EQ(CalibrationDataRW.*c.preset, 800) << "stored all the same";
        QVP02IOStatus[kIO] = QVP02IO_NODE_ONLINE;
        (void)write(c.field, {'i', 0});
    }
}

// The board's own values, read at each call: reals arrive as floats and are
// widened for the local form; texts come with the field's size.
TEST_F(BoardPushes, BoardValuesAreReadAtEachCall)
{
    struct Case {
        uint16_t field;
        double real;       // for a real
        const char* text;  // for a text
    };
    const Case cases[] = {
        {QVRF_SupplyVoltage, 12.5, nullptr},    {QVRF_R100_0, 8012.5, nullptr},
        {QVRF_R128_6, 12850.25, nullptr},       {QVRF_IOBoardUID, 0, "KD7010-00A1B2C3D4E5F6789"},
        {QVRF_IOBoardVersion, 0, "v1.19.00.7"},
    };
    for (const auto& c : cases) {
        FieldStorage value{};
        size_t before = requests();
        ASSERT_EQ(GetFieldValue(c.field, &value, false), 0) << c.field;
        EXPECT_EQ(since(before, "select(.request == \"get_field\") | [.to,.field]"),
                  "[250," + std::to_string(c.field) + "]");
        if (c.text) {
            EXPECT_STREQ(value._Text, c.text) << c.field;
            continue;
        }
        EXPECT_EQ(value._fFloat, c.real) << c.field;
        ASSERT_EQ(GetFieldValue(c.field, &value, true), 0) << c.field;
        float host = 0;
        std::memcpy(&host, &value, sizeof host);
        EXPECT_EQ(host, static_cast<float>(c.real)) << c.field << " in the host form";
    }
    ASSERT_EQ(sim->command("set 68 13.75"), "ok");
    FieldStorage value{};
    ASSERT_EQ(GetFieldValue(QVRF_SupplyVoltage, &value, false), 0);
    EXPECT_EQ(value._fFloat, 13.75) << "read again, not remembered";

    QVP02IOStatus[kIO] = 0;
    const size_t before = requests();
    for (const auto& c : cases)
        EXPECT_EQ(GetFieldValue(c.field, &value, false), kOffline) << c.field;
    EXPECT_EQ(requests(), before);
}

// The second reference resistance is followed by the board's calibration
// points, which the register keeps with the board's factory data.
TEST_F(BoardPushes, TheSecondReferenceFetchesTheBoardsCalibration)
{
    IOBoardDataFactory.CalibrationParams = {};
    const size_t before = requests();
    ASSERT_EQ(write(QVRF_R128_6, {'r', 0}), 0);
    // The change log reads the board's value before and after the write.
    EXPECT_EQ(since(before, "select(.request != \"get_field\") | [.request,.field]"),
              "[\"set_field\",76]\n[\"get_calibration\",null]");
    // The board took 128.6 ohms as its second point (ten counts an ohm).
    EXPECT_EQ(IOBoardDataFactory.CalibrationParams.RTDresist1, 100.0);
    EXPECT_FLOAT_EQ(IOBoardDataFactory.CalibrationParams.RTDresist2, 128.6);
    EXPECT_EQ(IOBoardDataFactory.CalibrationParams.RTDadc1, 1000u);
    EXPECT_EQ(IOBoardDataFactory.CalibrationParams.RTDadc2, 1286u);
    const uint32_t committed = NVSRAM.IOBoardDataFactory.record.CalibrationParams.RTDadc2;
    EXPECT_EQ(committed, 1286u) << "kept with the board's factory data";

    IOBoardDataFactory.CalibrationParams = {};
    ASSERT_EQ(sim->command("fault result 1 113 after=1"), "ok");  // after the change log's read
    EXPECT_EQ(write(QVRF_R128_6, {'r', 0}), 113) << "the board's refusal is the result";
    EXPECT_EQ(IOBoardDataFactory.CalibrationParams.RTDadc2, 0u) << "and nothing is fetched";
    QVP02IOStatus[kIO] = 0;
    EXPECT_EQ(write(QVRF_R100_0, {'r', 0}), kOffline);
    EXPECT_EQ(write(QVRF_R128_6, {'r', 0}), kOffline);
}

// A new I/O board node is told to the board at its old node, as the board's
// node address (field 102, 16 bits); the same node sends nothing; an old node
// off line answers 210 with the new node stored.
TEST_F(BoardPushes, ANewBoardNodeIsToldAtTheOldOne)
{
    size_t before = requests();
    EXPECT_EQ(write(QVRF_IOBoardNode, {'b', kIO}), 0);
    EXPECT_EQ(requests(), before) << "the node in use";

    EXPECT_EQ(write(QVRF_IOBoardNode, {'b', 17}), 0);
    EXPECT_EQ(writes_since(before), R"([250,102,17,"21660011"])");
    EXPECT_EQ(SystemDataWM.ioNode, 17);

    before = requests();
    EXPECT_EQ(write(QVRF_IOBoardNode, {'b', kIO}), kOffline) << "node 17 never answered";
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(SystemDataWM.ioNode, kIO);
}

// The remote display on the sensor board shows the quantity (net when the
// volume is compensated and net is not for reference only), the prover's
// meter quantity in calibration mode, or the flow rate as field 127.
TEST_F(BoardPushes, TheRemoteDisplayGetsTheValueItShows)
{
    CalibrationDataRO.grossQty = 1234;
    CalibrationDataRO.netQty = 1200;
    CalibrationDataRO.meterQty = 12.5;
    FlowRate = 567;
    IOBoardDataRW.linearError = 0;
    constexpr uint8_t kNo = 1;
    constexpr uint8_t kYes = 0;
    struct Case {
        uint8_t shows;  // field 358: 0 quantity, 1 flow rate
        bool calibrating;
        uint8_t compType;
        uint8_t netForReference;
        const char* wire;
    };
    const Case cases[] = {
        {0, false, 0, kNo, R"([249,2,1234,"2102000004d2"])"},  {0, false, 1, kNo, R"([249,3,1200,"2103000004b0"])"},
        {0, false, 1, kYes, R"([249,2,1234,"2102000004d2"])"}, {0, true, 1, kNo, R"([249,46,12.5,"212e41480000"])"},
        {1, false, 0, kNo, R"([249,127,567,"217f00000237"])"}, {2, false, 0, kNo, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << unsigned(c.shows) << " " << c.calibrating << " " << unsigned(c.compType)
                                        << " " << unsigned(c.netForReference));
        IOBoardDataRW.remoteDisplayValue = c.shows;
        IOBoardDataRW.registerState = c.calibrating ? REG_CALIBRATION_MODE : 0;
        CalibrationDataWM.compType = c.compType;
        SystemDataWM.netForReference = c.netForReference;
        const size_t before = requests();
        EXPECT_EQ(UpdateRemoteDisplayImage(kSensor), 0);
        EXPECT_EQ(writes_since(before), c.wire);
    }
    IOBoardDataRW.remoteDisplayValue = 0;
    QVP02IOStatus[kSensor] = 0;
    const size_t before = requests();
    EXPECT_EQ(UpdateRemoteDisplayImage(kSensor), kOffline);
    EXPECT_EQ(requests(), before);
}

}  // namespace
