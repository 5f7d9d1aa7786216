// The stand-ins' trace stays bounded. (The security level, whose stand-in
// answered the lowest level, is the host link's own now and tested there.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/stand_ins/stand_in_support.h"
#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

namespace {

class StandIns : public ::testing::Test {
protected:
    void SetUp() override { qv_root_reload(); }

    std::string trace() const { return qvtest::read_file(root.at(kStandInTracePath)); }

    qvtest::SandboxRoot root;
};

// The lines of a text, each without its line end.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the trace ends inside a line";
    return lines;
}

TEST_F(StandIns, TheTraceStopsAtItsLimitWithOneLastLineSayingSo)
{
    // Far more lines than the limit holds; each line is whole or absent.
    const std::size_t lineSize = std::string("call 000000 of a stand-in\n").size();
    const std::size_t calls = 2 * kStandInTraceLimit / lineSize;
    for (std::size_t i = 0; i < calls; ++i)
        stand_in_trace("call %06zu of a stand-in", i);

    const std::string text = trace();
    EXPECT_GE(text.size(), kStandInTraceLimit);
    EXPECT_LE(text.size(), kStandInTraceLimit + lineSize + std::string(kStandInTraceFull).size() + 1);
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "call 000000 of a stand-in");
    EXPECT_EQ(lines.back(), kStandInTraceFull);
    // The lines before the last are the first calls, in order.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        char expected[48];
        std::snprintf(expected, sizeof expected, "call %06zu of a stand-in", i);
        ASSERT_EQ(lines[i], expected);
    }
}

TEST_F(StandIns, ATraceLeftFullByAnEarlierRunStaysAsItIs)
{
    // An earlier run of the program stopped just short of the limit.
    qvtest::write_file(root.at(kStandInTracePath), std::string(kStandInTraceLimit - 10, 'x') + "\n");
    stand_in_trace("SetupQVP02IO");
    stand_in_trace("SetupRegister");
    const std::string full = trace();
    const std::vector<std::string> lines = lines_of(full);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "SetupQVP02IO");
    EXPECT_EQ(lines[2], kStandInTraceFull);

    stand_in_trace("ew_hide");
    EXPECT_EQ(trace(), full);
}

}  // namespace
