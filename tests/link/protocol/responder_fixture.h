// A test fixture with the raw responder on the line of a request-library
// handle, in a sandbox root, and the answers to a ticket-line request of the
// form [result, n, n bytes] (0x2E, 0x2F, 0x73, 0x74) worked out by hand.
#pragma once

#include "link/protocol/request_library.h"
#include "tests/link/protocol/raw_responder.h"
#include "tests/support/sandbox_root.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qvtest {

class ResponderTest : public ::testing::Test {
protected:
    using Bytes = RawResponder::Bytes;
    static constexpr uint8_t kDevice = 7;

    void SetUp() override
    {
        device = std::make_unique<RawResponder>(root.path(), "/dev/ttyUSB0", kDevice);
        // One transmission a request, and a time-out a busy machine cannot miss.
        ASSERT_EQ(QVP02Open(251, 0, 5, 0, 1000, 0, false, nullptr, kDevice, kDevice, &ix), 0);
        open = true;
    }
    void TearDown() override
    {
        if (open)
            (void)QVP02Close(ix);
        EXPECT_EQ(device->bad_frames(), 0U);
    }
    // The data of every request since the open, in order.
    std::vector<Bytes> sent()
    {
        std::vector<Bytes> data;
        for (const auto& r : device->requests())
            data.push_back(r.data);
        return data;
    }

    SandboxRoot root;
    std::unique_ptr<RawResponder> device;
    uint16_t ix = 0;
    bool open = false;
};

struct MiscLineCase {
    const char* what;
    RawResponder::Bytes answer;
    uint8_t rc;
    RawResponder::Bytes line;  // what lands in the caller's buffers on success
};

inline std::vector<MiscLineCase> misc_line_cases()
{
    const RawResponder::Bytes x37(37, 'x');
    RawResponder::Bytes longest = {0, 37};
    longest.insert(longest.end(), x37.begin(), x37.end());
    RawResponder::Bytes tooLong = {0, 38};
    tooLong.insert(tooLong.end(), 38, 'y');
    return {
        {"three bytes", {0, 3, 'a', 'b', 'c'}, 0, {'a', 'b', 'c'}},
        {"bytes as they are, a zero and the line's flag and escape among them",
         {0, 5, 0x7E, 0x00, 0x1B, 'z', 0xFF},
         0,
         {0x7E, 0x00, 0x1B, 'z', 0xFF}},
        {"an empty line: two bytes", {0, 0}, 0, {}},
        {"37 bytes, the longest line", longest, 0, x37},
        {"length 38, even with 38 bytes", tooLong, 83, {}},
        {"fewer bytes than the length", {0, 5, 'a'}, 83, {}},
        {"more bytes than the length", {0, 2, 'a', 'b', 'c'}, 83, {}},
        {"the result byte 0 alone", {0}, 83, {}},
        {"no line left", {125}, 125, {}},
        {"a delivery open", {121}, 121, {}},
        {"no ticket selected", {34}, 34, {}},
        {"a result in a well-formed answer", {125, 1, 'q'}, 125, {}},
    };
}

// Runs the cases through a "next line" request: every answer in turn, the
// result and the buffers checked; on failure nothing is written, on success
// nothing past the line's bytes.
template <typename NextLine>
void check_misc_lines(RawResponder& device, uint8_t nextCode, NextLine next)
{
    for (const auto& c : misc_line_cases()) {
        device.script(nextCode, {c.answer});
        uint8_t size = 0xEE;
        char line[40];
        std::fill(std::begin(line), std::end(line), char(0xCC));
        EXPECT_EQ(next(&size, line), c.rc) << c.what;
        const size_t n = c.rc == 0 ? c.line.size() : 0;
        EXPECT_EQ(size, c.rc == 0 ? n : 0xEE) << c.what;
        EXPECT_EQ(RawResponder::Bytes(line, line + n), c.line) << c.what;
        for (size_t i = n; i < sizeof line; ++i)
            ASSERT_EQ(uint8_t(line[i]), 0xCC) << c.what << ": byte " << i << " written";
    }
}

}  // namespace qvtest
