#include "tests/delivery/delivery_fixture.h"

#include "delivery/control/delivery_control.h"
#include "delivery/control/register_state.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "foundation/system/software_integrity.h"
#include "foundation/system/start_shutdown_event.h"
#include "gui/bridge/delivery_natives.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "platform/root_prefix.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sched.h>
#include <thread>
#include <time.h>

namespace qvtest {

namespace {

// The hand-moved tick clock: nanoseconds of a monotonic reading.
std::atomic<long long> clockNs{0};

void test_clock(long long* seconds, long* nanoseconds)
{
    const long long ns = clockNs.load();
    *seconds = ns / 1'000'000'000LL;
    *nanoseconds = static_cast<long>(ns % 1'000'000'000LL);
}

}  // namespace

void DeliveryTest::SetUp()
{
    // The link's queue name is fixed: each case (its own process) takes an
    // IPC namespace of its own, with queues of 16 messages.
    ASSERT_EQ(unshare(CLONE_NEWIPC), 0) << "the tests need to be root";
    std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clockNs = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    qv_ticks_set_clock(test_clock);

    // An operator at the user level: the start may switch products.
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{1}; };
    calls.IOSetCalibrationData = IOSetCalibrationData;
    SetUpperLayerCalls(calls);
    qv_event_init(&KD7000StateEvent);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    {
        // A meter of 10 pulses a unit, one decimal, in litres; no no-flow end
        // unless a test sets one.
        std::lock_guard lock(DBmutex);
        CalibrationDataWM.kFactor = 10.0;
        IOBoardDataWM.decimals = 1;
        SystemDataWM.volumeUOM = 1;
        // The register has no printer, so no ticket is required of it (a
        // required ticket without a printer refuses every start).
        SystemDataWM.ticketRequired = 1;
        SystemDataRW.noFlowTimer = 0;
        // Records made afresh come up in calibration mode with the seal taken
        // as open; the board's seal is shut.
        IOBoardDataRW.registerState = 0;
        IOBoardDataRW.status = 0;
        ASSERT_EQ(UpdateIOBoardDataRW(), 0);
        ASSERT_EQ(UpdateCalibrationDataWM(), 0);
        ASSERT_EQ(UpdateIOBoardDataWM(), 0);
        ASSERT_EQ(UpdateSystemDataWM(), 0);
        ASSERT_EQ(UpdateSystemDataRW(), 0);
    }
    message_log_startup();
    SoftwareIntegrityPassed = true;

    SetupQVP02IO();
    ASSERT_NE(QVP02IOmh, nullptr);
    sim = std::make_unique<BoardSim>(root.path(), "/dev/ttymxc3", std::vector<std::string>{"--valves"});
    ASSERT_EQ(StartPollIOBoardsThread(), 0);
    ASSERT_TRUE(wait_until([] { return QVP02IOOnline(kIONode); }));
    polled();
    // The main loop's first pass, which tells the board every output.
    pass();
}

void DeliveryTest::TearDown()
{
    (void)QVP02IOClose(QVP02IOmh);
    (void)ShutdownQVP02IOThread();
    message_log_shutdown();
    qv_ticks_set_clock(nullptr);
}

void DeliveryTest::pass() { RegisterStateProcess(); }

bool DeliveryTest::passes_until(const std::function<bool()>& condition, int maxPasses)
{
    for (int i = 0; i < maxPasses; ++i) {
        if (condition())
            return true;
        pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

void DeliveryTest::screens()
{
    const uint32_t word = EWGetDeliveryStatus();
    if (word & 0x100000) {
        EWClearStartDeliveryPromptsFlag();
        if (EWRemoteBeginDelivery() == 0)
            (void)EWStartHighFlowDelivery(0);
    }
    if ((word & 0x40002) == 0x40002 && (EWGetFeatureStatusBits() & 0x4000) == 0)
        EWEndPromptsComplete();
}

void DeliveryTest::advance(unsigned ms) { clockNs += static_cast<long long>(ms) * 1'000'000LL; }

uint32_t DeliveryTest::state()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.registerState;
}

uint32_t DeliveryTest::features()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.featureState;
}

std::vector<std::string> DeliveryTest::requests(const std::string& filter, unsigned after)
{
    return sim->select("select(.n > " + std::to_string(after) + ") | " + filter);
}

unsigned DeliveryTest::last_request()
{
    const auto lines = sim->select(".n");
    return lines.empty() ? 0 : static_cast<unsigned>(std::stoul(lines.back()));
}

void DeliveryTest::board(const std::string& command) { ASSERT_EQ(sim->command(command), "ok") << command; }

std::vector<std::string> DeliveryTest::log_lines(const std::string& tag)
{
    std::vector<std::string> texts;
    std::ifstream in(qv_path("/root/Message_Log/Message_Log.log"));
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(tag);
        if (at != std::string::npos) {
            const size_t text = line.find_first_not_of(' ', at + tag.size());
            texts.push_back(text == std::string::npos ? "" : line.substr(text));
        }
    }
    return texts;
}

std::vector<std::string> DeliveryTest::meter_lines() { return log_lines("[METER], "); }

void DeliveryTest::polled()
{
    const size_t before = sim->select("select(.request == \"get_delivery_values\") | .n").size();
    ASSERT_TRUE(wait_until(
        [&] { return sim->select("select(.request == \"get_delivery_values\") | .n").size() >= before + 2; }));
}

bool DeliveryTest::stopped()
{
    const std::string values = sim->command("values");
    if (values.rfind("ok ", 0) != 0 || jq(values.substr(3), ".flowRate") != "0")
        return false;
    polled();
    std::lock_guard lock(DBmutex);
    return std::to_string(CalibrationDataRO.grossQty) == jq(values.substr(3), ".grossQty");
}

}  // namespace qvtest
