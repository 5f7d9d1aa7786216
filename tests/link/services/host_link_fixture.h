// A register whose host link serves COM1 (/dev/ttyUSB1), in freshly cleared
// records, with the layers above the link services played by the fakes of
// service_call_fakes.h; a host on the other end of a wire (/dev/ttyUSB0)
// speaks through a master port of the link layer, or sends raw bytes.
#pragma once

#include "link/protocol/frame.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace qvtest {

constexpr uint8_t kHostNode = 251;
constexpr uint8_t kRegisterNode = 250;

class HostLinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One request and its final answer: interim "queued" answers are followed
    // by the link's checks. The link's result goes to *rc.
    Bytes ask(const Bytes& request, uint8_t* rc = nullptr, uint8_t node = kRegisterNode);
    // One request and its first answer, which may be "queued" ([38]) for good:
    // the register's answer to a print that waits for the printer.
    Bytes ask_once(const Bytes& request);
    // Moves the host to another register port (its wire from /dev/ttyUSB0 to
    // deviceB).
    void rewire(const std::string& deviceB);
    // The message log as written so far.
    std::string message_log() const;

    SandboxRoot root;
    std::unique_ptr<Wire> wire;
    uint16_t host = 0xFFFF;
};

// A raw frame as a host would send it.
Bytes frame(uint8_t to, uint8_t from, uint8_t status, const Bytes& data);
// The data of the last frame the register sent towards the host.
Bytes last_answer(Wire& wire);

}  // namespace qvtest
