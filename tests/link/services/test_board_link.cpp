// The board link thread and its wrappers against the board simulator, in the
// register's own records: the refusals that come before any traffic (no
// queue, a board off line, a firmware transfer), the digital outputs that
// need no request, the link's open with its version check, a caller that
// holds the field mutex, and the shutdown. The parameter download sends the
// boards their blocks over it, and the polling thread turns the boards'
// values into the records and live values. Traffic is judged by the
// simulator's request log and the boards' own copies of what they got.
#include "fields/access/delivery_arithmetic.h"
#include "fields/access/delivery_parameter_download.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/link/services/service_call_fakes.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

constexpr uint8_t kIO = 250;
constexpr uint8_t kSensor = 249;
constexpr uint8_t kBaud115200 = 5;
constexpr uint8_t kOffline = 210;
constexpr uint8_t kBadNode = 202;

class BoardLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue name is fixed: each case (its own process) takes an IPC
        // namespace of its own.
        ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the tests need to be root";
        AccessDBInit();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        SystemDataWM.numSDXBoards = 1;
        SystemDataWM.sdxNode[0] = kSensor;
        SetupQVP02IO();
        ASSERT_NE(QVP02IOmh, nullptr);
    }
    // The link is closed before its thread ends, as the register's shutdown
    // does: a port left open would go on reading while the process exits.
    void TearDown() override
    {
        (void)QVP02IOClose(QVP02IOmh);
        (void)ShutdownQVP02IOThread();
    }

    void start_sim(std::vector<std::string> extra = {"--sensor"})
    {
        sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttyUSB0", extra);
    }
    uint8_t open_link()
    {
        return QVP02IOOpen(QVP02IOmh, QVP02HostNode, 0, kBaud115200, QVP02TxEnable, 250, 1, false, nullptr, kIO, kIO);
    }
    size_t requests() { return sim->log().size(); }
    uint32_t ui_state()
    {
        FieldStorage value{};
        EXPECT_EQ(GetFieldValue(QVRF_UIState, &value, false), 0);
        return value._uLong;
    }

    qvtest::SandboxRoot root;
    std::unique_ptr<qvtest::BoardSim> sim;
};

TEST_F(BoardLink, OpenReadsEveryBoardsVersionAndMarksThemOnLine)
{
    start_sim();
    ASSERT_EQ(sim->command("set 60 v1.18.00 node=249"), "ok");
    SystemDataRW.uiState = 0x5;
    ASSERT_EQ(open_link(), 0);
    EXPECT_EQ(QVP02IOStatus[kIO], QVP02IO_NODE_ONLINE);
    EXPECT_EQ(QVP02IOStatus[kSensor], QVP02IO_NODE_ONLINE | QVP02IO_NODE_UPGRADE) << "the sensor board is behind";
    EXPECT_EQ(ui_state(), 0x5 | UI_BOARD_UPGRADE_NEEDED);
    EXPECT_EQ(sim->select("select(.request == \"get_field\" and .field == 60) | .to").size(), 2u);

    // Both boards up to date: the bit goes again at the next open.
    ASSERT_EQ(QVP02IOClose(QVP02IOmh), 0);
    EXPECT_EQ(QVP02IOStatus[kIO], 0);
    EXPECT_EQ(QVP02IOStatus[kSensor], 0);
    ASSERT_EQ(sim->command("set 60 v1.19.00 node=249"), "ok");
    ASSERT_EQ(open_link(), 0);
    EXPECT_EQ(QVP02IOStatus[kSensor], QVP02IO_NODE_ONLINE);
    EXPECT_EQ(ui_state(), 0x5u);
}

TEST_F(BoardLink, AFailedOpenLeavesEveryBoardOffLine)
{
    start_sim();
    ASSERT_EQ(sim->command("silent on"), "ok");
    QVP02IOStatus[kIO] = QVP02IO_NODE_ONLINE;
    QVP02IOStatus[kSensor] = QVP02IO_NODE_ONLINE | QVP02IO_NODE_UPGRADE;
    SystemDataRW.uiState = UI_BOARD_UPGRADE_NEEDED;
    EXPECT_NE(open_link(), 0);
    EXPECT_EQ(QVP02IOStatus[kIO], 0);
    EXPECT_EQ(QVP02IOStatus[kSensor], 0);
    EXPECT_EQ(ui_state(), UI_BOARD_UPGRADE_NEEDED) << "nothing was read, so nothing is known";
}

// The polling's stop, finding the link flagged open with no polling thread
// (its thread could not be started again), cannot close it: the link was
// closed behind the flag. The stop reports the failed close and starts no
// polling, which would go on after the board link thread ends.
TEST_F(BoardLink, AFailedCloseStartsNoPollingThatWasNotRunning)
{
    start_sim();
    ASSERT_EQ(open_link(), 0);
    QVP02IOInstalled = true;
    ASSERT_EQ(QVP02IOClose(QVP02IOmh), 0);
    EXPECT_EQ(ShutdownPollIOBoardsThread(), 200);
    EXPECT_TRUE(QVP02IOInstalled) << "the link is still taken for open";
    EXPECT_EQ(qvtest::find_thread("PollIOBoards"), 0);
    QVP02IOInstalled = false;
}

TEST_F(BoardLink, RefusalsComeBeforeAnyTraffic)
{
    start_sim();
    ASSERT_EQ(open_link(), 0);
    char text[QVP02_MAX_VALUE] = {};
    uint8_t pid = 0;
    char name[16] = {};

    // Node addresses outside 1-250, and a node marked off line.
    size_t before = requests();
    EXPECT_EQ(QVP02IOMustGetField(QVP02IOmh, 0, 60, text), kBadNode);
    EXPECT_EQ(QVP02IOMustGetField(QVP02IOmh, 251, 60, text), kBadNode);
    EXPECT_EQ(QVPIOGetProductInformation(QVP02IOmh, 0, &pid, name), kBadNode);
    QVP02IOStatus[kIO] = 0;
    EXPECT_EQ(QVP02IOMustGetField(QVP02IOmh, kIO, 60, text), kOffline);
    EXPECT_EQ(requests(), before) << "nothing may go on the line";
    // Product information is asked of a node off line; its answer puts the
    // node on line again.
    EXPECT_EQ(QVPIOGetProductInformation(QVP02IOmh, kIO, &pid, name), 0);
    EXPECT_EQ(requests(), before + 1);
    EXPECT_TRUE(QVP02IOOnline(kIO));
    EXPECT_EQ(QVP02IOMustGetField(QVP02IOmh, kIO, 60, text), 0);
    EXPECT_STREQ(text, "v1.19.00");

    // No queue at all.
    EXPECT_EQ(QVP02IOMustGetField(nullptr, kIO, 60, text), kOffline);
}

TEST_F(BoardLink, AFirmwareTransferRefusesWhatCouldDisturbIt)
{
    start_sim();
    ASSERT_EQ(open_link(), 0);
    char text[QVP02_MAX_VALUE] = {};
    int32_t value = 0;
    uint32_t lastOutputs = 0;
    double vcf = 0;
    QVRDeliveryValues dv{};
    QVRSondrixValues sv{};
    QVRDeliveryParams dp{};
    QVRSondrixParams sp{};
    QVRDigitalValveParams vp{};
    QVRCalibrationParams cp{};
    QVRDeliveryPresets presets{};
    uint8_t rx[255] = {};
    uint8_t rxLen = 0;
    const uint8_t tx[] = {0x00};
    uint8_t pid = 0;
    char name[16] = {};
    // Whether each wrapper is served while an image is being sent (load
    // state 1) and while the board waits for its parameters again (2).
    struct Case {
        const char* wrapper;
        bool whileRunning;
        bool whileEnded;
        std::function<uint8_t()> call;
    };
    auto* mh = QVP02IOmh;
    const std::vector<Case> cases = {
        {"GetProductInformation", true, true, [&] { return QVPIOGetProductInformation(mh, kIO, &pid, name); }},
        {"SendRequest", true, true, [&] { return QVPIOSendRequest(mh, kIO, tx, 1, rx, &rxLen); }},
        {"MustGetField", false, true, [&] { return QVP02IOMustGetField(mh, kIO, 60, text); }},
        {"MustSetDeliveryParams", false, true, [&] { return QVP02IOMustSetDeliveryParams(mh, kIO, &dp); }},
        {"MustSetSondrixParams", false, true, [&] { return QVP02IOMustSetSondrixParams(mh, kSensor, &sp); }},
        {"MustSetValveCtrlParams", false, true, [&] { return QVP02IOMustSetValveCtrlParams(mh, kIO, &vp); }},
        {"MustSetField", false, false, [&] { return QVP02IOMustSetField(mh, kIO, 2, &value); }},
        {"IssueCommand", false, false, [&] { return QVP02IOIssueCommand(mh, kIO, 1); }},
        {"MustGetDeliveryValues", false, false, [&] { return QVP02IOMustGetDeliveryValues(mh, kIO, 0, &dv); }},
        {"MustGetSondrixValues", false, false, [&] { return QVP02IOMustGetSondrixValues(mh, kSensor, 0, &sv); }},
        {"MustSetDigitalOutputs", false, false,
         [&] { return QVP02IOMustSetDigitalOutputs(mh, kIO, 1, ~lastOutputs & 1, &lastOutputs); }},
        {"MustSetDOUTOscillateTime", false, false, [&] { return QVP02IOMustSetDOUTOscillateTime(mh, kIO, 1, 0); }},
        {"MustGetCalibrationParams", false, false, [&] { return QVP02IOMustGetCalibrationParams(mh, kIO, &cp); }},
        {"MustGetDeliveryPresets", false, false, [&] { return QVP02IOMustGetDeliveryPresets(mh, kIO, &presets); }},
        {"ActivatePumpAndPrint", false, false, [&] { return QVP02IOActivatePumpAndPrint(mh, kIO); }},
        {"MustGetVCF", false, false, [&] { return QVP02IOMustGetVCF(mh, kIO, 1, 15, 0.0007, 20, 0, &vcf); }},
        {"EraseSPIFlash", false, false, [&] { return QVP02IOEraseSPIFlash(mh, kIO, 0, 0); }},
    };
    for (const uint8_t state : {1, 2}) {
        for (const auto& c : cases) {
            KD7010LoadState = state;
            const bool served = state == 1 ? c.whileRunning : c.whileEnded;
            const size_t before = requests();
            const uint8_t rc = c.call();
            if (served) {
                EXPECT_NE(rc, kOffline) << c.wrapper << " in load state " << unsigned(state);
                EXPECT_GT(requests(), before) << c.wrapper << " in load state " << unsigned(state);
            } else {
                EXPECT_EQ(rc, kOffline) << c.wrapper << " in load state " << unsigned(state);
                EXPECT_EQ(requests(), before) << c.wrapper << " in load state " << unsigned(state);
            }
            QVP02IOStatus[kIO] = QVP02IO_NODE_ONLINE;
            QVP02IOStatus[kSensor] = QVP02IO_NODE_ONLINE;
        }
    }
    // A second image is refused while one is under way.
    KD7010LoadState = 2;
    EXPECT_EQ(QVP02IOSendKD7010Image(mh, kIO, 0, nullptr), kOffline);
}

TEST_F(BoardLink, DigitalOutputsUnchangedUnderTheMaskSendNothing)
{
    start_sim();
    ASSERT_EQ(open_link(), 0);
    struct Case {
        uint32_t last, mask, setting;
        bool sent;
        uint32_t lastAfter;
    };
    const Case cases[] = {
        {0x5, 0x3, 0x1, false, 0x5},     // output 0 on, output 1 off: as they are
        {0x5, 0x3, 0xF1, false, 0x5},    // bits outside the mask change nothing
        {0x5, 0x3, 0x2, true, 0x6},      // both outputs change
        {0x5, 0x1, 0xFFFE, true, 0x4},   // the other bits keep their last setting
        {0x0, 0x0, 0xFFFF, false, 0x0},  // an empty mask sends nothing
    };
    for (const auto& c : cases) {
        uint32_t last = c.last;
        const size_t before = requests();
        EXPECT_EQ(QVP02IOMustSetDigitalOutputs(QVP02IOmh, kIO, c.mask, c.setting, &last), 0);
        EXPECT_EQ(requests() > before, c.sent) << std::hex << c.mask << " " << c.setting;
        EXPECT_EQ(last, c.lastAfter) << std::hex << c.mask << " " << c.setting;
    }
}

TEST_F(BoardLink, ACallerHoldingTheFieldMutexGetsItsAnswer)
{
    start_sim();
    std::lock_guard lock(DBmutex);
    ASSERT_EQ(open_link(), 0) << "the open reads and writes fields on the caller's thread";
    char text[QVP02_MAX_VALUE] = {};
    EXPECT_EQ(QVP02IOMustGetField(QVP02IOmh, kIO, 60, text), 0);
    EXPECT_STREQ(text, "v1.19.00");
    FieldStorage version{};
    EXPECT_EQ(GetFieldValue(QVRF_SDXBoardVersion, &version, false), 0) << "a getter that asks the sensor board";
    EXPECT_STREQ(version._Text, "v1.19.00");
}

TEST_F(BoardLink, AfterTheShutdownNothingReachesTheLine)
{
    start_sim();
    ASSERT_EQ(open_link(), 0);
    EXPECT_TRUE(ShutdownQVP02IOThread());
    EXPECT_EQ(QVP02IOmh, nullptr);
    const size_t before = requests();
    char text[QVP02_MAX_VALUE] = {};
    uint8_t pid = 0;
    char name[16] = {};
    EXPECT_EQ(QVP02IOMustGetField(QVP02IOmh, kIO, 60, text), kOffline);
    EXPECT_EQ(QVPIOGetProductInformation(QVP02IOmh, kIO, &pid, name), kOffline);
    EXPECT_EQ(requests(), before);
}

TEST_F(BoardLink, ARequestPostedBehindTheShutdownIsRefusedNotLeftWaiting)
{
    start_sim();
    ASSERT_EQ(open_link(), 0);
    // A silent board holds the link thread in its time-outs while the
    // shutdown and then one more request queue up behind.
    ASSERT_EQ(sim->command("silent on"), "ok");
    const size_t before = requests();
    std::thread busy([] {
        char text[QVP02_MAX_VALUE] = {};
        (void)QVP02IOMustGetField(QVP02IOmh, kIO, 60, text);
    });
    ASSERT_TRUE(qvtest::wait_until([&] { return requests() > before; }));
    qv_message_handle_t* const mh = QVP02IOmh;
    const auto queued = [mh] {
        mq_attr attr{};
        return mq_getattr(*mh, &attr) == 0 ? attr.mq_curmsgs : -1;
    };
    std::thread stopper([] { (void)ShutdownQVP02IOThread(); });
    ASSERT_TRUE(qvtest::wait_until([&] { return queued() == 1; })) << "the shutdown is not queued";
    // Detached: without the refusal it would wait for ever.
    auto late = std::make_shared<std::atomic<int>>(-1);
    std::thread([mh, late] {
        char text[QVP02_MAX_VALUE] = {};
        *late = QVP02IOMustGetField(mh, kIO, 60, text);
    }).detach();
    ASSERT_TRUE(qvtest::wait_until([&] { return queued() == 2; }));
    ASSERT_EQ(sim->command("silent off"), "ok");
    busy.join();
    stopper.join();
    EXPECT_TRUE(qvtest::wait_until([&] { return *late != -1; }))
        << "the request behind the shutdown was never answered";
    EXPECT_EQ(*late, 87);
}

// The parameter download over the link to the simulated boards.
class ParameterDownload : public BoardLink {
protected:
    void SetUp() override
    {
        BoardLink::SetUp();
        start_sim();
        ASSERT_EQ(open_link(), 0);
    }
    // A number of the board's copy of one of its records, or of its values.
    double board_number(const std::string& what, const std::string& member, uint8_t node = kIO)
    {
        const std::string reply = sim->command(what + " node=" + std::to_string(node));
        EXPECT_EQ(reply.substr(0, 3), "ok ") << reply;
        return std::stod(qvtest::jq(reply.substr(3), "." + member));
    }
    // "node block" of each block of a request the boards received.
    std::vector<std::string> blocks(const std::string& request)
    {
        return sim->select("select(.request == \"" + request + "\") | \"\\(.to) \\(.block)\"");
    }
};

// Any of the six records a block is built from damaged: the board gets the
// whole block of the default records, with the largest quantity as both
// hidden presets, and the I/O board's record keeps those presets unless it
// is the damaged one.
TEST_F(ParameterDownload, ADamagedRecordSendsTheDefaultBlockWhole)
{
    struct Case {
        const char* record;
        RecordHeaderStructure* header;
    };
    const Case cases[] = {
        {"CalibrationDataWM", &CalibrationDataWM.Header}, {"CalibrationDataRO", &CalibrationDataRO.Header},
        {"CalibrationDataRW", &CalibrationDataRW.Header}, {"IOBoardDataWM", &IOBoardDataWM.Header},
        {"IOBoardDataRW", &IOBoardDataRW.Header},         {"SystemDataWM", &SystemDataWM.Header},
    };
    const int32_t largest = MaxQty[DefaultSystemDataWM.volumeUOM];
    ASSERT_NE(DefaultCalibrationDataWM.kFactor, 250.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_EQ(sim->command("dvstatus 0"), "ok");
        CalibrationDataWM.kFactor = 250.5;
        IOBoardDataRW.hPreset = IOBoardDataRW.hPPreset = 1;
        c.header->crcError = 1;
        EXPECT_EQ(SetIODeliveryParameters(kIO), 0);
        c.header->crcError = 0;
        EXPECT_EQ(board_number("values", "dvStatus"), 1) << "the block went whole";
        EXPECT_EQ(board_number("record params", "kFactor"), DefaultCalibrationDataWM.kFactor);
        EXPECT_EQ(board_number("record params", "hPreset"), largest);
        EXPECT_EQ(board_number("record params", "hPPreset"), largest);
        EXPECT_EQ(board_number("record valve", "digitalValveControl"),
                  DefaultIOBoardDataWM.valveLogicType == 2 ? 0 : 1);
        EXPECT_EQ(IOBoardCalibration, DefaultCalibrationDataRO.calibration);
        const bool kept = c.header != &IOBoardDataRW.Header;
        EXPECT_EQ(IOBoardDataRW.hPreset, kept ? largest : 1);
        EXPECT_EQ(IOBoardDataRW.hPPreset, kept ? largest : 1);
    }
    // Sound records again: the live block.
    EXPECT_EQ(SetIODeliveryParameters(kIO), 0);
    EXPECT_EQ(board_number("record params", "kFactor"), 250.5);
}

// A price so high that the largest ticket total buys no more than the margin:
// both blocks go, the hidden price preset is 0, and the download says so.
TEST_F(ParameterDownload, APriceNoTicketCanHoldIsReportedAfterBothBlocks)
{
    CalibrationDataRW.priceIncludingTaxes = 0;
    CalibrationDataRW.pricePerUnit = 20000;
    CalibrationDataRW.taxPerUnit = 0;
    CalibrationDataRW.percentTax = 0;
    EXPECT_EQ(SetIODeliveryParameters(kIO), 113);
    EXPECT_EQ(blocks("set_delivery_params"), (std::vector<std::string>{"\"250 0\"", "\"250 1\""}));
    EXPECT_EQ(blocks("set_valve_params"), std::vector<std::string>{"\"250 0\""});
    EXPECT_EQ(board_number("record params", "hPPreset"), 0);
    EXPECT_EQ(IOBoardDataRW.hPPreset, 0);
}

// The sensor boards get their block in the order of the records' node list,
// until one fails: here the second (node 248, which nobody answers for); the
// third, the I/O board's node, would show in the log if it were sent.
TEST_F(ParameterDownload, SensorBoardsGetTheirBlockInTurnUntilOneFails)
{
    SystemDataWM.numSDXBoards = 0;
    EXPECT_EQ(SetDeliveryParameters(kIO), 0);
    EXPECT_EQ(blocks("set_delivery_params").size(), 2u);
    EXPECT_EQ(blocks("set_valve_params").size(), 1u);
    EXPECT_TRUE(blocks("set_sondrix_params").empty()) << "no sensor board, no sensor block";

    SystemDataWM.numSDXBoards = 3;
    SystemDataWM.sdxNode[0] = kSensor;
    SystemDataWM.sdxNode[1] = 248;
    SystemDataWM.sdxNode[2] = kIO;
    QVP02IOStatus[248] = QVP02IO_NODE_ONLINE;
    EXPECT_EQ(SetSDXDeliveryParameters(), kOffline);
    EXPECT_EQ(blocks("set_sondrix_params"), (std::vector<std::string>{"\"249 0\"", "\"249 1\""}));
    EXPECT_EQ(board_number("values", "dvStatus", kSensor), 1);
}

// The polling thread on the board link's own port (/dev/ttymxc3, port
// entry 4 of the records).
class BoardPolling : public BoardLink {
protected:
    void start_polling(std::vector<std::string> extra = {})
    {
        SystemDataWM.numSDXBoards = 0;
        sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttymxc3", extra);
        ASSERT_EQ(StartPollIOBoardsThread(), 0);
    }
    size_t board_polls() { return sim->select("select(.request == \"get_delivery_values\") | .n").size(); }
    int32_t board_gross_total()
    {
        return static_cast<int32_t>(std::stol(qvtest::jq(sim->command("values").substr(3), ".grossTotal")));
    }
    // The number of the last request the simulator logged.
    size_t last_n()
    {
        const auto n = sim->select("select(.n) | .n");
        return n.empty() ? 0 : std::stoul(n.back());
    }
    template <typename Condition>
    bool under_lock(Condition condition)
    {
        return qvtest::wait_until([&] {
            std::lock_guard lock(DBmutex);
            return condition();
        });
    }
};

TEST_F(BoardPolling, TemperatureAndFlowRateFollowInTheRegistersUnits)
{
    SystemDataWM.tempUOM = 1;  // Fahrenheit
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 100;  // pulses a unit
    start_polling();
    ASSERT_EQ(sim->command("temp 20 0"), "ok");  // Celsius on the board
    EXPECT_TRUE(under_lock([] { return std::fabs(Temperature - 68.0) < 1e-9; })) << Temperature;
    ASSERT_EQ(sim->command("flow 1000"), "ok");
    ASSERT_EQ(sim->command("run"), "ok");
    EXPECT_TRUE(under_lock([] { return FlowRate > 0 && CalibrationDataRO.grossQty > 0; }));
    ASSERT_EQ(sim->command("temp 68 1"), "ok");
    SystemDataWM.tempUOM = 0;
    EXPECT_TRUE(under_lock([] { return std::fabs(Temperature - 20.0) < 1e-9; })) << Temperature;
    EXPECT_EQ(ShutdownPollIOBoardsThread(), 0);
    EXPECT_FALSE(QVP02IOInstalled);
}

// A product the board has not been given yet (its calibration is not the one
// the board last accepted): the quantities stay, status and flow follow.
TEST_F(BoardPolling, QuantitiesWaitForTheBoardToHaveTheProduct)
{
    SystemDataWM.tempUOM = 0;  // Celsius
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 100;
    start_polling();
    ASSERT_EQ(sim->command("flow 1000"), "ok");
    ASSERT_EQ(sim->command("run"), "ok");
    ASSERT_TRUE(under_lock([] { return CalibrationDataRO.grossQty > 0; }));
    {
        std::lock_guard lock(DBmutex);
        IOBoardCalibration = static_cast<uint8_t>(CalibrationDataRO.calibration + 1);
        CalibrationDataRO.grossQty = -7;
        CalibrationDataRO.grossTotal = -7;
    }
    ASSERT_EQ(sim->command("status 0x800"), "ok");
    ASSERT_EQ(sim->command("temp 30 0"), "ok");
    EXPECT_TRUE(under_lock(
        [] { return (IOBoardDataRW.status & 0x800) != 0 && std::fabs(Temperature - 30.0) < 1e-9 && FlowRate > 0; }));
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(CalibrationDataRO.grossQty, -7);
    EXPECT_EQ(CalibrationDataRO.grossTotal, -7);
}

// While a mass meter is present its quantity is the gross quantity, brought
// to the register's decimals; while one is connected the pulser's fault and
// reversals say nothing and are cleared.
TEST_F(BoardPolling, AMassMeterGivesTheGrossQuantityAndSilencesThePulser)
{
    SystemDataWM.tempUOM = 0;
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 100;
    servicefakes::HandDown();
    servicefakes::MassMeterQty = 1234;  // 123.4 at one decimal
    servicefakes::MassMeterDecimals = 1;
    servicefakes::MassMeterPresent = true;
    servicefakes::MassMeterConnected = true;
    start_polling();
    ASSERT_EQ(sim->command("flow 1000"), "ok");
    ASSERT_EQ(sim->command("run"), "ok");
    ASSERT_EQ(sim->command("status 0x2"), "ok");  // the pulser's fault
    const size_t polls = board_polls();
    ASSERT_TRUE(qvtest::wait_until([&] { return board_polls() >= polls + 3; }));
    EXPECT_TRUE(under_lock([] {
        return CalibrationDataRO.grossQty == 12340 && FlowRate > 0 && (IOBoardDataRW.status & IOB_PULSER_FAULT) == 0
            && IOBoardDataRW.pulserReversals == 0;
    })) << CalibrationDataRO.grossQty
        << " " << IOBoardDataRW.status;

    // Gone: the board's own quantity and status again.
    servicefakes::MassMeterPresent = false;
    servicefakes::MassMeterConnected = false;
    EXPECT_TRUE(under_lock([] {
        return CalibrationDataRO.grossQty > 0 && CalibrationDataRO.grossQty != 12340
            && (IOBoardDataRW.status & IOB_PULSER_FAULT) != 0;
    })) << CalibrationDataRO.grossQty
        << " " << IOBoardDataRW.status;
}

// Line flushing between deliveries: the flushed quantity, counted by the
// board's totalizer, goes to the flush total; then the board's totalizer is
// set back and the flushing ends.
TEST_F(BoardPolling, AFlushIsBookedToTheFlushTotalAndTakenOffTheBoard)
{
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 100;
    IOBoardDataRW.registerState = 0;  // no delivery open
    SystemDataRW.flushTotal = 500;
    CalibrationDataRO.deliveryStart[0] = '\0';
    start_polling();
    ASSERT_TRUE(under_lock([] { return IOBoardCalibration == CalibrationDataRO.calibration; }));
    // A state takes effect in a pass whose values the register takes in;
    // a pass may leave them (a board still taking its parameters), so each
    // step waits for what the state does, not for a count of polls.
    const auto state = [](uint8_t value) {
        std::lock_guard lock(DBmutex);
        LineFlushingState = value;
    };
    state(3);
    ASSERT_TRUE(under_lock([] { return CalibrationDataRO.deliveryStart[0] != '\0'; })) << "the flush is stamped";
    int32_t before = 0;
    {
        std::lock_guard lock(DBmutex);
        before = CalibrationDataRO.grossTotal;
    }
    ASSERT_EQ(sim->command("flow 2000"), "ok");
    ASSERT_EQ(sim->command("run"), "ok");
    ASSERT_TRUE(qvtest::wait_until([&] { return board_gross_total() > before + 100; }));
    ASSERT_EQ(sim->command("pause"), "ok");
    const int32_t flushed = board_gross_total() - before;
    state(6);
    EXPECT_TRUE(under_lock([&] { return SystemDataRW.flushTotal == 500 + flushed; }));
    {
        std::lock_guard lock(DBmutex);
        EXPECT_EQ(CalibrationDataRO.grossTotal, before) << "a flush is no delivery";
    }
    state(18);
    EXPECT_TRUE(under_lock([] { return LineFlushingState == 1; }));
    const auto restored = sim->select("select(.request == \"set_field\" and .field == 17) | .value");
    ASSERT_EQ(restored.size(), 1u) << "the board's totalizer is set back once";
    EXPECT_EQ(restored[0], std::to_string(before));
}

// A price so high that no price preset fits still leaves the board with both
// its blocks: the start-up exchange is done once and the board is polled.
TEST_F(BoardPolling, APriceWithoutRoomForAPricePresetStillLetsTheBoardBePolled)
{
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 100;
    CalibrationDataRW.priceIncludingTaxes = 0;
    CalibrationDataRW.pricePerUnit = 20000;
    CalibrationDataRW.taxPerUnit = 0;
    CalibrationDataRW.percentTax = 0;
    ResetPorts = false;  // the link opens with the start-up exchange
    start_polling();
    ASSERT_EQ(sim->command("flow 1000"), "ok");
    ASSERT_EQ(sim->command("run"), "ok");
    EXPECT_TRUE(under_lock([] { return CalibrationDataRO.grossQty > 0 && IOBoardDataRW.hPPreset == 0; }));
    const size_t polls = board_polls();
    ASSERT_TRUE(qvtest::wait_until([&] { return board_polls() >= polls + 5; }));
    EXPECT_EQ(sim->select("select(.request == \"set_delivery_params\") | .n").size(), 2u) << "one download";
    std::lock_guard lock(DBmutex);
    EXPECT_EQ(IOBoardDataRW.status & 0x800, 0u);
}

// A sensor board that drives a large display on both outputs is sent, each
// pass, the quantity the register holds from the I/O board's poll; the I/O
// board's polls still count, so the quantity keeps moving. A board with one
// output unassigned is sent nothing.
TEST_F(BoardPolling, ASensorBoardWithALargeDisplayShowsTheQuantityAsItMoves)
{
    IOBoardDataWM.decimals = 2;
    CalibrationDataWM.kFactor = 100;
    IOBoardDataRW.remoteDisplayValue = 0;                  // the quantity
    IOBoardDataRW.registerState &= ~REG_CALIBRATION_MODE;  // sealed: not the prover's
    struct Case {
        uint32_t outputA, outputB;
        bool shown;
    };
    for (const Case c : {Case{0x1, 0x2, true}, Case{0x1, 0, false}}) {
        SCOPED_TRACE(c.shown);
        SDXDataWM.xlDisplayA = c.outputA;
        SDXDataWM.xlDisplayB = c.outputB;
        ASSERT_EQ(UpdateSDXDataWM(), 0);
        sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttymxc3", std::vector<std::string>{"--sensor"});
        ASSERT_EQ(StartPollIOBoardsThread(), 0);
        ASSERT_EQ(sim->command("flow 1000"), "ok");
        ASSERT_EQ(sim->command("run"), "ok");
        // The display's values: what the sensor board was sent as field 2
        // since this case began (the log goes on from the case before).
        const size_t earlier = sim->log().size();
        auto shown = [&] {
            const std::vector<std::string> lines = sim->log();
            std::string json;
            for (size_t i = earlier; i < lines.size(); ++i)
                json += lines[i] + "\n";
            std::vector<long> values;
            std::istringstream out(
                json.empty()
                    ? ""
                    : qvtest::jq(json, "select(.request == \"set_field\" and .to == 249 and .field == 2) | .value"));
            for (std::string v; std::getline(out, v);)
                values.push_back(std::stol(v));
            return values;
        };
        const auto polled = [] { return CalibrationDataRO.grossQty; };
        // Well into the delivery: several sensor-board polls after the
        // quantity began to move.
        EXPECT_TRUE(under_lock([&] { return polled() > 0; }));
        const size_t start = sim->select("select(.request == \"get_sondrix_values\")").size();
        EXPECT_TRUE(qvtest::wait_until(
            [&] { return sim->select("select(.request == \"get_sondrix_values\")").size() >= start + 5; }));
        ASSERT_EQ(sim->command("pause"), "ok");
        const std::vector<long> values = shown();
        if (!c.shown) {
            EXPECT_TRUE(values.empty()) << values.size() << " values sent";
        } else {
            ASSERT_GE(values.size(), 5u);
            EXPECT_LT(values.front(), values.back()) << "the quantity moved between the passes";
            // Paused, the display comes to show the register's quantity.
            EXPECT_TRUE(qvtest::wait_until([&] {
                const std::vector<long> now = shown();
                std::lock_guard lock(DBmutex);
                return !now.empty() && now.back() == polled() && polled() > 0;
            }));
        }
        EXPECT_EQ(ShutdownPollIOBoardsThread(), 0);
        sim.reset();
    }
}

TEST_F(BoardPolling, WithoutAPortForTheBoardsNothingStarts)
{
    for (auto& port : SystemDataRW.Port)
        port.serviceIX = 0;
    EXPECT_EQ(StartPollIOBoardsThread(), 203);
    EXPECT_FALSE(QVP02IOInstalled);
}

// A sensor board that drives a large display on both its outputs is given
// the value it shows before each of its polls; with either output free it is
// only polled.
TEST_F(BoardPolling, ASensorBoardDrivingALargeDisplayIsGivenItsValueEachPass)
{
    SystemDataWM.numSDXBoards = 1;
    SystemDataWM.sdxNode[0] = kSensor;
    IOBoardDataRW.remoteDisplayValue = 1;  // the flow rate
    sim = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttymxc3", std::vector<std::string>{"--sensor"});
    ASSERT_EQ(StartPollIOBoardsThread(), 0);
    const auto to_sensor = [&](size_t after) {
        return sim->select("select(.n > " + std::to_string(after)
                           + " and .to == 249) | .request + \" \" + (.field|tostring)");
    };
    const auto polls = [&](size_t after) {
        const auto r = to_sensor(after);
        return std::count(r.begin(), r.end(), "\"get_sondrix_values null\"");
    };
    struct Case {
        uint32_t a, b;
        bool shown;
    };
    for (const Case& c : {Case{0x1, 0x2, true}, Case{0x1, 0, false}, Case{0, 0x2, false}, Case{0x4, 0x8, true}}) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        {
            std::lock_guard lock(DBmutex);
            SDXDataWM.xlDisplayA = c.a;
            SDXDataWM.xlDisplayB = c.b;
        }
        // A pass under way may still have read the outputs before.
        const size_t settled = last_n();
        ASSERT_TRUE(qvtest::wait_until([&] { return polls(settled) >= 2; }));
        const size_t from = last_n();
        ASSERT_TRUE(qvtest::wait_until([&] { return polls(from) >= 3; }));
        const auto seen = to_sensor(from);
        const std::string push = "\"set_field " + std::to_string(QVRF_CompFlowRate) + "\"";
        const auto pushes = std::count(seen.begin(), seen.end(), push);
        if (!c.shown) {
            EXPECT_EQ(pushes, 0);
            continue;
        }
        EXPECT_GE(pushes, 2);
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            if (seen[i] == push) {
                EXPECT_EQ(seen[i + 1], "\"get_sondrix_values null\"") << "each push comes before a poll";
            }
        }
    }
    EXPECT_EQ(ShutdownPollIOBoardsThread(), 0);
}

}  // namespace
