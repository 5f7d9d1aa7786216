// The fixture of the delivery tests: the register's own records, cleared, in
// a sandbox root; the board link thread and the board polling running against
// the board simulator with its flow valves fitted (on /dev/ttymxc3, the board
// link's port); the message log written in the root; and a tick clock the test
// moves by hand, so that the half-second steps and the no-flow, pump and
// flow-rate times pass only when the test says.
//
// The test plays the main loop: pass() runs one register-state pass, screens()
// what the screens' device object and their prompts do on a GUI pass (the
// register-state word read, a prompted start begun with its valves opened,
// the end prompts reported done once the flow stopped after an end). Traffic
// is judged by the simulator's request log.
#pragma once

#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

inline constexpr uint8_t kIONode = 250;
inline constexpr uint32_t kS1 = 0x10000;
inline constexpr uint32_t kS2 = 0x20000;

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One register-state pass; passes until the condition holds (false when
    // it does not within the pass count).
    void pass();
    bool passes_until(const std::function<bool()>& condition, int maxPasses = 20000);
    // A GUI pass of the screens' least part.
    void screens();
    // The tick clock moved on by ms milliseconds.
    void advance(unsigned ms);
    // The delivery-state words and record values, read under the field mutex.
    uint32_t state();
    uint32_t features();
    // The simulator's log lines that a jq filter keeps, one a line, from the
    // request numbered after `after` on.
    std::vector<std::string> requests(const std::string& filter, unsigned after = 0);
    // The number of the last request the simulator logged.
    unsigned last_request();
    // Sends a control command; fails the test unless it is answered "ok".
    void board(const std::string& command);
    // The message log's meter lines, oldest first.
    std::vector<std::string> meter_lines();
    // The message log's lines of a tag ("[ERROR], "), text after the tag.
    std::vector<std::string> log_lines(const std::string& tag);
    // Waits until the polling has copied the board's values in again after
    // the board changed (two more delivery-value polls).
    void polled();
    // The board reports no flow and the records hold its last quantity.
    bool stopped();

    SandboxRoot root;
    std::unique_ptr<BoardSim> sim;
};

}  // namespace qvtest
