// The fixture of the tests that speak to node 2 from another node: a sandbox
// root, the frame broker of can0, node 2's slave started on it through the
// harness, and the test's own node on the bus.
#pragma once

#include "connectivity/can/can_driver.h"
#include "tests/connectivity/can/can_bus.h"
#include "tests/connectivity/can/can_stack_harness.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>
#include <string>

namespace qvtest {

class SlaveOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(can_stack_start(2), eCP_ERR_NONE);
        ASSERT_TRUE(broker.await_clients(2));
    }
    void TearDown() override { can_stack_stop(); }

    // Sends a frame and returns the next frame on the bus (an SDO answer:
    // node 2 sends nothing else), "" when none came.
    std::string ask(const std::string& request)
    {
        client.send(request);
        return client.receive_text();
    }

    SandboxRoot root;
    CanBroker broker{root.path()};
    BusNode client{broker};
};

}  // namespace qvtest
