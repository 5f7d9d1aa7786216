/*
 * Builds the surroundings a field device test runs in, in layers. DeviceRecords resets the records
 * and opens the logs; QueueRecords adds an IPC namespace, and BoardRecords adds that plus a
 * simulated board with the link opened on it. Each derived SetUp runs the base one first, and
 * BoardRecords::TearDown undoes its own part before the base closes the logs. The free functions
 * serve the running test: a hand-moved tick clock, a check that a thread is blocked, locked access
 * to the state words, and readers of the log files.
 */
#include "tests/delivery/field_devices/device_test_support.h"

#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "platform/root_prefix.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/thread_state.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sys/syscall.h>
#include <thread>

namespace devtest {

namespace {

// The text after the tag of each line of a log file that has it; every
// whole line when the tag is empty.
std::vector<std::string> lines_of(const std::string& file, const std::string& tag)
{
    // A file that cannot be opened gives an empty list, not a failure, so a check that expects no
    // lines also passes when the log was never written.
    std::vector<std::string> texts;
    std::ifstream in(qv_path(file));
    std::string line;
    while (std::getline(in, line)) {
        if (tag.empty()) {
            texts.push_back(line);
            continue;
        }
        const size_t at = line.find(tag);
        if (at != std::string::npos)
            texts.push_back(line.substr(at + tag.size()));
    }
    return texts;
}

}  // namespace

void DeviceRecords::SetUp()
{
    message_log_startup();
    water_log_startup();
    dp_log_startup();
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    // Taken only after the records are loaded and reset, and held to the end, so the zeroed words
    // reach UpdateIOBoardDataRW unchanged by other holders of DBmutex.
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState = 0;
    IOBoardDataRW.featureState = 0;
    (void)UpdateIOBoardDataRW();
}

void DeviceRecords::TearDown()
{
    dp_log_shutdown();
    water_log_shutdown();
    message_log_shutdown();
}

void QueueRecords::SetUp()
{
    DeviceRecords::SetUp();
    ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the tests need to be root";
}

void BoardRecords::SetUp()
{
    DeviceRecords::SetUp();
    // The board link's queue has a fixed name: each case (its own process)
    // takes an IPC namespace of its own.
    ASSERT_TRUE(qvtest::own_ipc_namespace()) << "the tests need to be root";
    {
        // The inner block releases DBmutex before the simulator starts and the link opens. Node
        // 249 is the sensor board whose requests the tests look for.
        std::lock_guard lock(DBmutex);
        SystemDataWM.numSDXBoards = 1;
        SystemDataWM.sdxNode[0] = 249;
    }
    // The simulator is started before the link is opened on its device path.
    board = std::make_unique<qvtest::BoardSim>(root.path(), "/dev/ttyUSB0", std::vector<std::string>{"--sensor"});
    SetupQVP02IO();
    ASSERT_NE(QVP02IOmh, nullptr);
    ASSERT_EQ(QVP02IOOpen(QVP02IOmh, QVP02HostNode, 0, 5, QVP02TxEnable, 250, 1, false, nullptr, 250, 250), 0);
}

// The link is closed and its thread shut down while the simulator still exists; the logs stay open
// until both are gone.
void BoardRecords::TearDown()
{
    (void)QVP02IOClose(QVP02IOmh);
    (void)ShutdownQVP02IOThread();
    board.reset();
    DeviceRecords::TearDown();
}

std::vector<std::string> BoardRecords::blinks()
{
    // The filter builds a JSON string, so the result comes in double quotes and the loop cuts the
    // first and last character: "250 2 1000" with its quotes becomes plain 250 2 1000.
    std::vector<std::string> out;
    for (const std::string& line :
         board->select("select(.request == \"set_dout_oscillate\") | \"\\(.to) \\(.dout) \\(.otime)\""))
        out.push_back(line.size() >= 2 ? line.substr(1, line.size() - 2) : line);
    return out;
}

bool await_thread_in_futex(const char* name)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int inFutex = 0;
    while (std::chrono::steady_clock::now() < end && inFutex < 3) {
        const pid_t tid = qvtest::find_thread(name);
        std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
        long number = -1;
        // The kernel file starts with the system call number, or with a word such as "running",
        // which fails to parse as a number. That, a missing thread or another call sets the count
        // back to 0, so a short wait on a lock between two readings is not mistaken for a lasting
        // one.
        inFutex = tid != 0 && (in >> number) && number == SYS_futex ? inFutex + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return inFutex == 3;
}

namespace {
// Atomic because other threads may read the clock while the test moves it. It starts at 1000 s;
// one tick later it holds 1000010 ms, which test_clock splits into 1000 s and 10000000 ns.
std::atomic<unsigned long long> TestClockMs{1000000};
void test_clock(long long* seconds, long* nanoseconds)
{
    const unsigned long long ms = TestClockMs.load();
    *seconds = static_cast<long long>(ms / 1000);
    *nanoseconds = static_cast<long>(ms % 1000) * 1000000L;
}
}  // namespace

void use_test_clock() { qv_ticks_set_clock(test_clock); }
void advance_ticks(unsigned ticks) { TestClockMs += ticks * 10ull; }
// TestClockMs keeps its value, so a later use_test_clock goes on from there instead of jumping
// back.
void restore_clock() { qv_ticks_set_clock(nullptr); }

uint32_t register_state()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.registerState;
}

uint32_t feature_state()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.featureState;
}

void set_register_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState |= bits;
}

void clear_register_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    // Only the named bits go: clearing 0x2 from 0x7 leaves 0x5.
    IOBoardDataRW.registerState &= ~bits;
}

void set_feature_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.featureState |= bits;
}

void clear_feature_state(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.featureState &= ~bits;
}

std::vector<std::string> message_lines(const std::string& tag)
{
    return lines_of("/root/Message_Log/Message_Log.log", tag);
}

std::vector<std::string> water_lines() { return lines_of("/root/Water_Log/Water_Log.log", ""); }

std::vector<std::string> dp_lines() { return lines_of("/root/dP_Log/dP_Log.log", ""); }

// A plain substring search, case-sensitive; an empty list gives false.
bool has_line(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace devtest
