// The CAN socket of a channel: where the sandbox's broker socket exists the
// channel is a connection to it that behaves as a raw CAN socket (whole
// frames, error frames only of the classes asked for); elsewhere it is a
// SocketCAN socket, which a kernel without CAN refuses. The test plays the
// broker's side itself on a listening socket.
#include "platform/can_socket.h"
#include "tests/support/sandbox_root.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <linux/can/error.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening SEQPACKET socket at the broker's place for can0.
int listen_as_broker(const qvtest::SandboxRoot& root)
{
    const std::string path = root.at("/run/can/can0");
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(fd, 1), 0);
    return fd;
}

can_frame frame_of(canid_t id, std::initializer_list<uint8_t> data)
{
    can_frame frame{};
    frame.can_id = id;
    frame.len = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.data);
    return frame;
}

TEST(CanSocket, WithoutTheBrokerTheChannelIsSocketCan)
{
    qvtest::SandboxRoot root;
    CanSocket socket;
    // A kernel without CAN refuses the socket; one with CAN has no can0 here.
    const bool created = socket.create("can0");
    if (created) {
        EXPECT_EQ(socket.lookup("can0"), -1);
    } else {
        EXPECT_EQ(errno, EAFNOSUPPORT);
    }
    EXPECT_FALSE(socket.create(""));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(socket.create("a-name-far-too-long"));
    EXPECT_EQ(errno, EINVAL);
}

TEST(CanSocket, TheBrokersSocketStandsForTheInterface)
{
    qvtest::SandboxRoot root;
    const int listener = listen_as_broker(root);
    CanSocket socket;
    ASSERT_TRUE(socket.create("can0"));
    const int index = socket.lookup("can0");
    ASSERT_GT(index, 0);
    ASSERT_TRUE(socket.set_error_filter(CAN_ERR_BUSOFF));
    ASSERT_TRUE(socket.bind(index));
    const int bus = accept(listener, nullptr, nullptr);
    ASSERT_GE(bus, 0);

    can_frame frame{};
    EXPECT_EQ(socket.read(frame), -1) << "nothing waits";
    EXPECT_EQ(errno, EAGAIN);

    // Error frames of other classes are not read; a bus-off is.
    const can_frame controller = frame_of(CAN_ERR_FLAG | CAN_ERR_CRTL, {0, 0, 0, 0, 0, 0, 0, 0});
    const can_frame busOff = frame_of(CAN_ERR_FLAG | CAN_ERR_BUSOFF, {0, 0, 0, 0, 0, 0, 0, 0});
    const can_frame data = frame_of(0x123, {0xAB, 0xCD});
    ASSERT_EQ(send(bus, &controller, sizeof controller, 0), 16);
    ASSERT_EQ(send(bus, &busOff, sizeof busOff, 0), 16);
    ASSERT_EQ(send(bus, &data, sizeof data, 0), 16);
    const char notAFrame[3] = {1, 2, 3};
    ASSERT_EQ(send(bus, notAFrame, sizeof notAFrame, 0), 3);
    EXPECT_EQ(socket.read(frame), 16);
    EXPECT_EQ(frame.can_id, CAN_ERR_FLAG | CAN_ERR_BUSOFF);
    EXPECT_EQ(socket.read(frame), 16);
    EXPECT_EQ(frame.can_id, 0x123u);
    EXPECT_EQ(frame.data[1], 0xCD);
    EXPECT_EQ(socket.read(frame), 3) << "a message of another size reads as what it is";

    // Writes reach the other side whole.
    const can_frame out = frame_of(0x582, {0x42, 0x09, 0x10, 0x00, '3', '.', '0', '0'});
    EXPECT_EQ(socket.write(out), 16);
    can_frame got{};
    EXPECT_EQ(recv(bus, &got, sizeof got, 0), 16);
    EXPECT_EQ(got.can_id, 0x582u);
    EXPECT_EQ(got.data[4], '3');

    // The other side gone: a read sees the end, a write fails.
    close(bus);
    EXPECT_EQ(socket.read(frame), 0);
    EXPECT_EQ(socket.write(out), -1);
    socket.close();
    EXPECT_FALSE(socket.is_open());
    EXPECT_EQ(socket.write(out), -1);
    EXPECT_EQ(errno, EBADF);
    close(listener);
}

}  // namespace
