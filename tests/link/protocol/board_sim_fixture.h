// A test fixture with the board simulator in a sandbox root and the request
// library's handle on its line, closed when the test ends.
#pragma once

#include "link/protocol/request_library.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

constexpr uint8_t kHost = 251;
constexpr uint8_t kIO = 250;
constexpr uint8_t kSensor = 249;
constexpr uint8_t kBaud115200 = 5;

class BoardSimTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& simArgs = {})
    {
        sim = std::make_unique<BoardSim>(root.path(), "/dev/ttyUSB0", simArgs);
    }
    void TearDown() override
    {
        if (open)
            (void)QVP02Close(ix);
    }
    uint8_t open_board(uint8_t minDevice, uint8_t maxDevice, bool baudSearch = false, uint8_t retries = 0,
                       uint16_t timeout = 250)
    {
        const uint8_t rc =
            QVP02Open(kHost, 0, kBaud115200, 0, timeout, retries, baudSearch, nullptr, minDevice, maxDevice, &ix);
        open = rc == 0;
        return rc;
    }
    // The simulator's log lines whose request matches, as jq sees them.
    std::vector<std::string> requests(const std::string& name)
    {
        return sim->select("select(.request == \"" + name + "\")");
    }

    SandboxRoot root;
    std::unique_ptr<BoardSim> sim;
    uint16_t ix = 0;
    bool open = false;
};

}  // namespace qvtest
