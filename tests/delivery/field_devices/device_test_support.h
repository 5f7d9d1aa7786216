// What the tests of the field devices, the analog inputs and the tank
// inventory share: a register with freshly cleared records in a sandbox root,
// its message, water and dP logs open there (read back from their files),
// field reads and writes, and the delivery-state words.
#pragma once

#include "fields/access/field_access.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace devtest {

// The records rebuilt from their defaults, calibration mode off, the logs
// open in the root.
class DeviceRecords : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T>
    static T Field(uint16_t field, uint8_t expectRc = 0)
    {
        FieldStorage value{};
        EXPECT_EQ(GetFieldValue(field, &value, false), expectRc) << "field " << field;
        T out{};
        std::memcpy(&out, value._raw, sizeof out);
        return out;
    }
    template <typename T>
    static uint8_t SetField(uint16_t field, T value, bool persist = true)
    {
        FieldStorage storage{};
        std::memcpy(storage._raw, &value, sizeof value);
        return SetFieldValue(field, &storage, persist, false);
    }

    qvtest::SandboxRoot root;
};

// The records in an IPC namespace of the case's own, for the services whose
// queues have fixed names.
class QueueRecords : public DeviceRecords {
protected:
    void SetUp() override;
};

// The records with the board link open on the board simulator (the I/O
// board at node 250 and a sensor board at 249, on /dev/ttyUSB0): what the
// register asks of the boards is read from the simulator's request log.
class BoardRecords : public DeviceRecords {
protected:
    void SetUp() override;
    void TearDown() override;

    // The blink requests so far, "node output time" each.
    std::vector<std::string> blinks();

    std::unique_ptr<qvtest::BoardSim> board;
};

// Polls a condition until it holds or a generous deadline passes, every
// 25 ms: the conditions on a simulator's log run jq, and a test that ran it
// every few milliseconds would load the machine that the devices' 100 ms
// answer windows are timed on. Whether it held.
template <typename Condition>
bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

// Waits until this process's thread of that name waits in a futex (for a
// mutex or a condition variable) on three readings in a row: a poller that
// does so has left its queue's wait and is inside a poll. False when it did
// not within a generous deadline.
bool await_thread_in_futex(const char* name);

// A test clock for the tick counters, moved by hand: ticks of 10 ms.
void use_test_clock();
void advance_ticks(unsigned ticks);
void restore_clock();

// The delivery-state words under DBmutex.
uint32_t register_state();
uint32_t feature_state();
void set_register_state(uint32_t bits);
void clear_register_state(uint32_t bits);
void set_feature_state(uint32_t bits);
void clear_feature_state(uint32_t bits);

// The texts of the message log's lines after a type tag ("[ERROR], ",
// "[WRNNG], ", "[SYSTM], "), and the whole lines of the water and dP logs,
// oldest first.
std::vector<std::string> message_lines(const std::string& tag);
std::vector<std::string> water_lines();
std::vector<std::string> dp_lines();
// Whether some line of the list contains text.
bool has_line(const std::vector<std::string>& lines, const std::string& text);

}  // namespace devtest
