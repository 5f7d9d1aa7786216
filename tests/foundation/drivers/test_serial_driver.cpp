// The serial driver against pseudo-terminals linked at the ports' device
// paths in a sandbox root: settings as seen from the far end, bytes both
// ways, the refusals, the abort, the RS-485 port's send, a dead line, and
// the modem lines as the sandbox emulates them (RTS in the port's line-state
// file, CTS through a cable's link, here made by hand).
#include "foundation/drivers/serial_driver.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long ms_since(Clock::time_point t)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

serial_port_handle_struct* open_port(unsigned port, serial_baud_rate_enum baud = SERIAL_BAUD_115200,
                                     serial_data_bits_enum bits = SERIAL_DATA_BITS_8,
                                     serial_parity_enum parity = SERIAL_PARITY_NONE,
                                     serial_stop_bits_num stop = SERIAL_STOP_BITS_1,
                                     serial_mode_enum mode = SERIAL_MODE_RS232_NO_HANDSHAKE)
{
    return serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, port, baud, bits, parity, stop, mode);
}

struct SettingsCase {
    serial_baud_rate_enum baud;
    speed_t speed;
    serial_data_bits_enum bits;
    serial_parity_enum parity;
    tcflag_t parityFlags;
    serial_stop_bits_num stop;
    serial_mode_enum mode;
};

TEST(SerialDriver, OpensByNumberWithTheGivenLineSettings)
{
    qvtest::SandboxRoot root;
    const SettingsCase cases[] = {
        {SERIAL_BAUD_115200, B115200, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, 0, SERIAL_STOP_BITS_1,
         SERIAL_MODE_RS232_NO_HANDSHAKE},
        {SERIAL_BAUD_9600, B9600, SERIAL_DATA_BITS_7, SERIAL_PARITY_EVEN, PARENB, SERIAL_STOP_BITS_2,
         SERIAL_MODE_RS232_HW_HANDSHAKE},
        {SERIAL_BAUD_2400, B2400, SERIAL_DATA_BITS_5, SERIAL_PARITY_ODD, PARENB | PARODD, SERIAL_STOP_BITS_1,
         SERIAL_MODE_RS485_2_WIRE},
        {SERIAL_BAUD_921600, B921600, SERIAL_DATA_BITS_6, SERIAL_PARITY_NONE, 0, SERIAL_STOP_BITS_2,
         SERIAL_MODE_RS232_NO_HANDSHAKE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.baud));
        qvtest::PtyPeer peer(root.path(), "/dev/ttyUSB2");
        auto* h = open_port(2, c.baud, c.bits, c.parity, c.stop, c.mode);
        ASSERT_NE(h, nullptr);
        EXPECT_STREQ(h->serial_device_name, "/dev/ttyUSB2");
        const termios tio = peer.settings();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        // A pseudo-terminal always carries 8 bits without parity (it clears
        // CSIZE and PARENB on every change), so only PARODD shows through.
        EXPECT_EQ(tio.c_cflag & PARODD, c.parityFlags & PARODD);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stop == SERIAL_STOP_BITS_2);
        EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.mode == SERIAL_MODE_RS232_HW_HANDSHAKE);
        EXPECT_EQ(tio.c_cflag & (CREAD | HUPCL | CLOCAL), CREAD | HUPCL | CLOCAL);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0U);
        EXPECT_EQ(tio.c_cc[VMIN], 1);
        EXPECT_EQ(serial_port_shutdown(h), 0U);
    }
}

TEST(SerialDriver, BytesRoundTripThroughThePeer)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttymxc4");
    auto* h = open_port(5);
    ASSERT_NE(h, nullptr);

    std::vector<unsigned char> all(256);
    for (unsigned i = 0; i < all.size(); ++i)
        all[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(serial_port_put_tx_buffer(h, all.data(), 256), 256U);
    EXPECT_EQ(peer.receive(256, 30000), all);
    EXPECT_EQ(serial_port_put_tx_char(h, 0x7E), 1U);
    EXPECT_EQ(serial_port_put_tx_str(h, "abcdef", 3), 3U);
    EXPECT_EQ(serial_port_put_tx_printf(h, "%u-%s", 42U, "x"), 4U);
    const std::vector<unsigned char> expect{0x7E, 'a', 'b', 'c', '4', '2', '-', 'x'};
    EXPECT_EQ(peer.receive(expect.size(), 30000), expect);

    peer.send(all);
    std::vector<unsigned char> got;
    while (got.size() < all.size()) {
        unsigned char buf[100];
        const unsigned n = serial_port_get_rx_buffer(h, buf, sizeof buf, 1000000);
        ASSERT_GT(n, 0U);
        ASSERT_LE(n, sizeof buf);
        got.insert(got.end(), buf, buf + n);
    }
    EXPECT_EQ(got, all);

    // A pseudo-terminal hands bytes on through a kernel worker: wait for them.
    peer.send({1, 2, 3});
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (serial_port_rx_chars_ready(h) < 3 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(serial_port_rx_chars_ready(h), 3U);
    EXPECT_EQ(serial_port_flush(h), 0U);
    EXPECT_EQ(serial_port_rx_chars_ready(h), 0U);
    EXPECT_EQ(serial_port_shutdown(h), 0U);
}

TEST(SerialDriver, RefusesUnknownPortsBadSettingsAndABusyPort)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttyUSB0");
    EXPECT_EQ(open_port(12), nullptr);
    EXPECT_EQ(open_port(0, SERIAL_BAUD_NA), nullptr);
    EXPECT_EQ(open_port(0, static_cast<serial_baud_rate_enum>(14)), nullptr);
    EXPECT_EQ(open_port(0, SERIAL_BAUD_9600, SERIAL_DATA_BITS_NA), nullptr);
    EXPECT_EQ(open_port(0, SERIAL_BAUD_9600, SERIAL_DATA_BITS_8, SERIAL_PARITY_NA), nullptr);
    EXPECT_EQ(open_port(0, SERIAL_BAUD_9600, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_NA), nullptr);
    EXPECT_EQ(
        open_port(0, SERIAL_BAUD_9600, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_NA),
        nullptr);
    EXPECT_EQ(serial_port_startup(static_cast<serial_connection_type_enum>(1), 0, SERIAL_BAUD_9600, SERIAL_DATA_BITS_8,
                                  SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS232_NO_HANDSHAKE),
              nullptr);
    EXPECT_EQ(open_port(1), nullptr) << "no device node at /dev/ttyUSB1";

    auto* first = open_port(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(open_port(0), nullptr);
    EXPECT_EQ(serial_port_put_tx_char(first, 0x55), 1U) << "the first handle is untouched";
    EXPECT_EQ(peer.receive(1, 30000), std::vector<unsigned char>{0x55});

    EXPECT_EQ(serial_port_shutdown(nullptr), 1U);
    EXPECT_EQ(serial_port_shutdown(first), 0U);
    auto* again = open_port(0);
    EXPECT_NE(again, nullptr) << "a port that was shut down can be opened again";
    EXPECT_EQ(serial_port_shutdown(again), 0U);
}

TEST(SerialDriver, TwoNumbersOfOneDeviceOpenTogether)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttyV0");
    auto* a = open_port(8);
    auto* b = open_port(10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(serial_port_shutdown(a), 0U);
    EXPECT_EQ(serial_port_shutdown(b), 0U);
}

TEST(SerialDriver, TimeOutAndAbortEndAReceive)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttyUSB3");
    auto* h = open_port(3);
    ASSERT_NE(h, nullptr);
    unsigned char buf[8];

    // Nothing comes on this line: a receive that waited for ever on time-out
    // 0 or on the abort below would never return.
    EXPECT_EQ(serial_port_get_rx_buffer(h, buf, sizeof buf, 0), 0U);
    auto t = Clock::now();
    EXPECT_EQ(serial_port_get_rx_buffer(h, buf, sizeof buf, 80000), 0U);
    EXPECT_GE(ms_since(t), 75);

    // An abort while nobody receives stays in the pipe for the next receive.
    serial_port_abort(h);
    peer.send({9});
    EXPECT_EQ(serial_port_get_rx_buffer(h, buf, sizeof buf, SERIAL_WAIT_FOREVER), 0U);

    // An abort from another thread ends a receive that waits without limit;
    // it is sent only once this thread waits, so the receive must have waited
    // for it rather than returned on its own.
    const pid_t receiver = qvtest::current_tid();
    std::atomic<bool> aborted{false};
    std::thread aborter([h, receiver, &aborted] {
        (void)qvtest::await_thread_blocked(receiver);
        aborted = true;
        serial_port_abort(h);
    });
    // A pseudo-terminal hands bytes on through a kernel worker, so the byte
    // may take a moment under load: wait for it rather than poll once.
    EXPECT_EQ(serial_port_get_rx_buffer(h, buf, sizeof buf, 1000000), 1U) << "the byte sent before is still there";
    EXPECT_EQ(serial_port_get_rx_buffer(h, buf, sizeof buf, SERIAL_WAIT_FOREVER), 0U);
    EXPECT_TRUE(aborted.load()) << "the receive ended before the abort";
    aborter.join();
    EXPECT_EQ(serial_port_get_rx_char(h, 0), 0);
    EXPECT_EQ(serial_port_get_rx_buffer(nullptr, buf, 1, 0), 0U);
    EXPECT_EQ(serial_port_get_rx_buffer(h, nullptr, 1, 0), 0U);
    EXPECT_EQ(serial_port_shutdown(h), 0U);
}

TEST(SerialDriver, Rs485PortHoldsTheLineUntilTheFrameHasLeft)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttymxc3");
    // A pseudo-terminal has neither RS-485 mode nor modem lines: both are
    // refused by the device and the port still works.
    auto* h = open_port(4, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1,
                        SERIAL_MODE_RS485_2_WIRE);
    ASSERT_NE(h, nullptr);
    const std::vector<unsigned char> frame(24, 0xA5);
    const auto t = Clock::now();
    EXPECT_EQ(serial_port_put_tx_buffer(h, frame.data(), 24), 24U);
    EXPECT_GE(ms_since(t), 6) << "24 bytes keep the transmitter on for 24/12+4 ms";
    EXPECT_EQ(peer.receive(24, 30000), frame);
    EXPECT_EQ(serial_port_set_rts(h, true), 0U);
    EXPECT_FALSE(serial_port_get_cts(h));
    EXPECT_EQ(serial_port_shutdown(h), 0U);
}

TEST(SerialDriver, OversizedFormattedTextIsRefusedNotCut)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttyUSB0");
    auto* h = open_port(0);
    ASSERT_NE(h, nullptr);
    const std::string big(1100, 'x');
    EXPECT_EQ(serial_port_put_tx_printf(h, "%s", big.c_str()), 0U);
    // The next byte on the line is the one sent after the refused text.
    EXPECT_EQ(serial_port_put_tx_char(h, 0x55), 1U);
    EXPECT_EQ(peer.receive(1, 30000), std::vector<unsigned char>{0x55});
    EXPECT_EQ(serial_port_shutdown(h), 0U);
}

TEST(SerialDriver, DeadLineGivesNothingAndComesBackWhenTheDeviceReturns)
{
    qvtest::SandboxRoot root;
    auto peer = std::make_unique<qvtest::PtyPeer>(root.path(), "/dev/ttyUSB1", false);
    auto* h = open_port(1);
    ASSERT_NE(h, nullptr);
    peer->hang_up();
    unsigned char buf[4];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(serial_port_get_rx_buffer(h, buf, sizeof buf, 100000), 0U);
    peer.reset();

    qvtest::PtyPeer second(root.path(), "/dev/ttyUSB1");
    second.send({0x42});
    unsigned n = 0;
    for (int i = 0; i < 5 && n == 0; ++i)
        n = serial_port_get_rx_buffer(h, buf, sizeof buf, 200000);
    ASSERT_EQ(n, 1U) << "the port reopened its device";
    EXPECT_EQ(buf[0], 0x42);
    EXPECT_EQ(serial_port_shutdown(h), 0U);
}

TEST(SerialDriver, Rs485PortDropsRtsWhileItSendsAndRaisesItAfter)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttymxc3");
    auto* h = open_port(4, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1,
                        SERIAL_MODE_RS485_2_WIRE);
    ASSERT_NE(h, nullptr);
    const std::string line = root.at("/run/serial/ttymxc3");
    EXPECT_EQ(qvtest::read_file(line), "RTS=1\n") << "RTS is up once the port is open";

    // 6000 bytes keep the transmitter on for 504 ms after the drain: the
    // line is read while the first bytes arrive, long before RTS comes back.
    std::string duringSend;
    std::thread watcher([&] {
        pollfd p{peer.master(), POLLIN, 0};
        if (poll(&p, 1, 30000) == 1)
            duringSend = qvtest::read_file(line);
    });
    const std::vector<unsigned char> frame(6000, 0x5A);
    EXPECT_EQ(serial_port_put_tx_buffer(h, frame.data(), frame.size()), 6000U);
    watcher.join();
    EXPECT_EQ(duringSend, "RTS=0\n");
    EXPECT_EQ(qvtest::read_file(line), "RTS=1\n") << "RTS is up again once the frame has left";
    EXPECT_EQ(peer.receive(6000, 30000), frame);
    EXPECT_EQ(serial_port_shutdown(h), 0U);
    EXPECT_EQ(qvtest::read_file(line), "RTS=0\n") << "RTS drops as the port closes";
}

TEST(SerialDriver, CrossedPortsSeeEachOthersRtsAsCts)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer cableEnd0(root.path(), "/dev/ttyUSB0");
    qvtest::PtyPeer cableEnd1(root.path(), "/dev/ttyUSB1");
    ASSERT_EQ(symlink("ttyUSB1", root.at("/run/serial/ttyUSB0.cts").c_str()), 0);
    ASSERT_EQ(symlink("ttyUSB0", root.at("/run/serial/ttyUSB1.cts").c_str()), 0);
    // A line file left by an earlier run is written again when the port opens.
    qvtest::write_file(root.at("/run/serial/ttyUSB1"), "RTS=0\n");

    auto* a = open_port(0);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(serial_port_get_cts(a)) << "the far port is not open";
    auto* b = open_port(1);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(serial_port_get_cts(a)) << "the kernel raises RTS at open";
    EXPECT_TRUE(serial_port_get_cts(b));

    EXPECT_EQ(serial_port_set_rts(b, false), 0U);
    EXPECT_FALSE(serial_port_get_cts(a));
    EXPECT_TRUE(serial_port_get_cts(b)) << "each end has its own line";
    EXPECT_EQ(serial_port_set_rts(a, false), 0U);
    EXPECT_FALSE(serial_port_get_cts(b));
    EXPECT_EQ(serial_port_set_rts(b, true), 0U);
    EXPECT_TRUE(serial_port_get_cts(a));

    EXPECT_EQ(serial_port_shutdown(b), 0U);
    EXPECT_FALSE(serial_port_get_cts(a)) << "a closed port drops RTS";
    EXPECT_EQ(serial_port_shutdown(a), 0U);
    EXPECT_EQ(qvtest::read_file(root.at("/run/serial/ttyUSB0")), "RTS=0\n");
    EXPECT_EQ(qvtest::read_file(root.at("/run/serial/ttyUSB1")), "RTS=0\n");
}

TEST(SerialDriver, ALineFileThatCannotBeWrittenFailsNothing)
{
    qvtest::SandboxRoot root;
    qvtest::PtyPeer peer(root.path(), "/dev/ttymxc3");
    qvtest::PtyPeer other(root.path(), "/dev/ttyUSB3");
    ASSERT_EQ(mkdir(root.at("/run/serial/ttyUSB3").c_str(), 0755), 0);

    auto* h = open_port(3, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1,
                        SERIAL_MODE_RS232_HW_HANDSHAKE);
    ASSERT_NE(h, nullptr) << "a folder where the line file belongs";
    EXPECT_EQ(serial_port_set_rts(h, true), 0U);
    EXPECT_FALSE(serial_port_get_cts(h));
    EXPECT_EQ(serial_port_put_tx_char(h, 0x33), 1U);
    EXPECT_EQ(other.receive(1, 30000), std::vector<unsigned char>{0x33});
    EXPECT_EQ(serial_port_shutdown(h), 0U);

    // No line folder at all: the RS-485 port sends all the same.
    ASSERT_EQ(rmdir(root.at("/run/serial/ttyUSB3").c_str()), 0);
    ASSERT_EQ(rmdir(root.at("/run/serial").c_str()), 0);
    h = open_port(4, SERIAL_BAUD_19200, SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1,
                  SERIAL_MODE_RS485_2_WIRE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(serial_port_put_tx_str(h, "ok", 2), 2U);
    EXPECT_EQ(peer.receive(2, 30000), (std::vector<unsigned char>{'o', 'k'}));
    EXPECT_FALSE(serial_port_get_cts(h));
    EXPECT_EQ(serial_port_shutdown(h), 0U);
    EXPECT_NE(access(root.at("/run/serial").c_str(), F_OK), 0) << "the driver makes no folder";
}

}  // namespace
