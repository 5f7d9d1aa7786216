// The frame broker that plays the sandbox's CAN interface: every frame to
// every other node and never back to its sender, error frames on request,
// and nothing but whole frames passed on.
#include "tests/connectivity/can/can_bus.h"
#include "tests/support/sandbox_root.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using qvtest::BusNode;
using qvtest::CanBroker;
using namespace std::chrono_literals;

class FrameBroker : public ::testing::Test {
protected:
    qvtest::SandboxRoot root;
    CanBroker broker{root.path()};
};

TEST_F(FrameBroker, EveryFrameReachesEveryOtherNodeAndNeverItsSender)
{
    BusNode a(broker), b(broker), c(broker);
    ASSERT_TRUE(broker.await_clients(3));
    // Each frame is taken by the two others before the next is sent.
    a.send("1B0#A14C09000A000000");
    EXPECT_EQ(b.receive_text(), "1B0#A14C09000A000000");
    EXPECT_EQ(c.receive_text(), "1B0#A14C09000A000000");
    b.send("12345678#1122");
    EXPECT_EQ(a.receive_text(), "12345678#1122") << "the first frame a sees: its own never came back";
    EXPECT_EQ(c.receive_text(), "12345678#1122");
    c.send("7FF#R");
    EXPECT_EQ(a.receive_text(), "7FF#R");
    EXPECT_EQ(b.receive_text(), "7FF#R") << "the first frame b sees since 1B0";
    a.send("001#01");
    b.send("002#02");
    EXPECT_EQ(a.receive_text(), "002#02");
    EXPECT_EQ(b.receive_text(), "001#01");
    const std::string first = c.receive_text(), second = c.receive_text();
    EXPECT_TRUE((first == "001#01" && second == "002#02") || (first == "002#02" && second == "001#01"))
        << first << " " << second;
    EXPECT_EQ(broker.command("stats"), "frames 5 dropped 0 refused 0");
}

TEST_F(FrameBroker, InjectsErrorFramesToEveryNode)
{
    BusNode a(broker), b(broker);
    ASSERT_TRUE(broker.await_clients(2));
    EXPECT_EQ(broker.command("error busoff"), "ok 2");
    EXPECT_EQ(a.receive_text(), "20000040#0000000000000000");
    EXPECT_EQ(b.receive_text(), "20000040#0000000000000000");
    EXPECT_EQ(broker.command("error ctrl 08"), "ok 2");
    EXPECT_EQ(a.receive_text(), "20000004#0008000000000000");
    EXPECT_EQ(broker.command("error 1"), "ok 2");
    EXPECT_EQ(a.receive_text(), "20000001#0000000000000000");
    EXPECT_EQ(broker.command("error 40000000"), "error: unknown error class: 40000000");
    EXPECT_EQ(broker.command("error nothing"), "error: unknown error class: nothing");
    EXPECT_EQ(broker.command("jump"), "error: unknown command: jump");
}

TEST_F(FrameBroker, OnlyWholeFramesArePassedOn)
{
    BusNode a(broker), b(broker);
    ASSERT_TRUE(broker.await_clients(2));
    // A raw connection that writes a message of another size.
    const std::string path = broker.frame_socket();
    const int raw = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(raw, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const char shortMessage[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(::send(raw, shortMessage, sizeof shortMessage, 0), 5);
    char longMessage[72] = {};
    ASSERT_EQ(::send(raw, longMessage, sizeof longMessage, 0), 72);
    a.send("100#01");
    EXPECT_EQ(b.receive_text(), "100#01") << "the first thing b sees";
    EXPECT_EQ(broker.command("stats"), "frames 1 dropped 0 refused 2");
    ::close(raw);
}

TEST_F(FrameBroker, ANodeThatDoesNotReadLosesFramesAndHoldsUpNoOne)
{
    BusNode sender(broker), reader(broker), sleeper(broker);
    ASSERT_TRUE(broker.await_clients(3));
    constexpr int kFrames = 3000;
    int got = 0;
    // The reader takes each frame before the next is sent; the sleeper never
    // reads.
    for (int i = 0; i < kFrames; ++i) {
        sender.send("300#00");
        if (reader.receive(60s))
            ++got;
    }
    EXPECT_EQ(got, kFrames);
    const std::string stats = broker.command("stats");
    EXPECT_EQ(stats.rfind("frames 3000 dropped ", 0), 0u) << stats;
    EXPECT_NE(stats, "frames 3000 dropped 0 refused 0") << "the sleeper's queue ran full";
}

TEST_F(FrameBroker, TheFramesOfANodeThatSentAndLeftArePassedOnWhileOthersFlow)
{
    // can-send connects, sends and leaves at once. A frame passed on to it in
    // the meantime finds it gone; its own frames still wait to be read.
    BusNode flow(broker), reader(broker);
    ASSERT_TRUE(broker.await_clients(2));
    constexpr int kTools = 40;
    int toolFrames = 0;
    for (int i = 0; i < kTools; ++i) {
        {
            BusNode tool(broker);
            ASSERT_TRUE(broker.await_clients(3));
            char frame[16];
            std::snprintf(frame, sizeof frame, "123#%02X", i);
            tool.send(frame);
        }
        flow.send("300#00");
        flow.send("300#01");
        ASSERT_TRUE(broker.await_clients(2));
        // The tool's frame was read before its end was found: three frames.
        for (int n = 0; n < 3; ++n) {
            const std::string frame = reader.receive_text(5s);
            if (frame.starts_with("123#"))
                ++toolFrames;
        }
    }
    EXPECT_EQ(toolFrames, kTools);
}

TEST_F(FrameBroker, ANodeThatLeavesIsForgotten)
{
    {
        BusNode gone(broker);
        ASSERT_TRUE(broker.await_clients(1));
    }
    EXPECT_TRUE(broker.await_clients(0));
}

}  // namespace
