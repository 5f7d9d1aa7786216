// The serial-port loop-back tests, the interface-board terminal and the FTDI
// step in a sandbox root: the ports are pseudo-terminals joined by a cable
// of the test's own (pty_cable.h) or played by the test, keys come from
// keypad_sim through the keypad driver, and the console draws into memory.
#include "factory/serial_port_tests.h"

#include "foundation/drivers/keypad_driver.h"
#include "foundation/os/watchdog_credit.h"
#include "tests/factory/memory_console.h"
#include "tests/factory/pty_cable.h"
#include "tests/factory/running_routine.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using qvtest::PtyCable;

constexpr int Green = 4, White = 7;
constexpr uint64_t kBlock = factory::kLoopbackBlockSize;

// Line k of a screen written with line feeds from the top, and row n of a
// screen placed at baselines.
constexpr int line_top(int k) { return 14 * k; }
constexpr int row_top(int n) { return 14 * n - 12; }

class SerialPortTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = std::make_unique<qvtest::SimProcess>(
            std::vector<std::string>{KEYPAD_SIM_PROGRAM, "--root", root.path(), "--heartbeat", "0", "--boot", "none"},
            "ready ");
        ASSERT_EQ(keypad_start(), 0u);
    }
    void TearDown() override { keypad_shutdown(); }

    void key(const std::string& name) { ASSERT_EQ(sim->command("key " + name), "ok") << name; }

    // Waits up to 30 s for the screen line at pixel row `top` to read `text`.
    bool screen_shows(int top, const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (screen.line(top) == text)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "the screen shows \"" << screen.line(top) << "\", not \"" << text << "\"";
        return false;
    }

    // Waits up to 30 s for the cable to have carried `bytes` one way.
    static bool carried(PtyCable& cable, PtyCable::Direction d, uint64_t bytes)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (cable.count(d) < bytes) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    qvtest::SandboxRoot root;
    qvtest::MemoryConsole screen;
    std::unique_ptr<qvtest::SimProcess> sim;
};

using Running = qvtest::RunningRoutine;

std::function<uint8_t()> rs485(unsigned port1, unsigned port2, const char* title, unsigned mode = TEST_MODE_MENU)
{
    return [=] { return hardware_serial_rs485_test(port1, port2, SERIAL_BAUD_115200, title, mode); };
}

// ---- Loop-back ----

// 100 error-free passes (200 packets) are not enough: the status is still
// blank and Backspace then gives FAIL. The 101st pass makes it PASS, which
// the screen shows from the next pass on.
TEST_F(SerialPortTests, LoopbackPassesOnlyAfterMoreThan200Packets)
{
    struct Case {
        uint64_t passes;  // ended with Backspace during this pass
        uint8_t expected;
    };
    for (const Case c : {Case{100, TEST_RESULT_FAIL}, Case{102, TEST_RESULT_PASS}}) {
        SCOPED_TRACE(c.passes);
        PtyCable cable(root.path(), "/dev/ttyUSB0", "/dev/ttyUSB2");
        // Pass 101 (or 100) comes slowly, so that the screen can be read
        // before it ends, or Backspace lands in it.
        cable.slow(PtyCable::AtoB, std::min<uint64_t>(c.passes - 1, 100) * kBlock, 200);
        Running test(*sim, rs485(0, 2, "RS485 COM0<->COM2"));
        PtyCable::Direction slowed = PtyCable::AtoB;
        if (c.passes == 100) {
            ASSERT_TRUE(screen_shows(row_top(2), "# Packets: 198"));
        } else {
            ASSERT_TRUE(screen_shows(row_top(2), "# Packets: 200"));
            EXPECT_EQ(screen.line(row_top(1)), "[    ] RS485 COM0<->COM2");
            // The way back of pass 101 at full speed, then pass 102 slowly.
            cable.slow(PtyCable::BtoA, kBlock, 200);
            cable.full_speed(PtyCable::AtoB);
            slowed = PtyCable::BtoA;
            ASSERT_TRUE(screen_shows(row_top(2), "# Packets: 202"));
            EXPECT_EQ(screen.line(row_top(1)), "[PASS] RS485 COM0<->COM2");
        }
        EXPECT_EQ(screen.line(row_top(1)), c.expected ? "[PASS] RS485 COM0<->COM2" : "[    ] RS485 COM0<->COM2");
        EXPECT_EQ(screen.line(row_top(3)), "TXD-> Errors: 0");
        EXPECT_EQ(screen.line(row_top(4)), "<-TXD Errors: 0");
        const uint64_t now = cable.count(slowed);
        key("backspace");
        // Two more slow bytes: the key is in the driver's ring by then.
        ASSERT_TRUE(carried(cable, slowed, now + 2));
        cable.full_speed(slowed);
        EXPECT_EQ(test.result(), c.expected);
        EXPECT_EQ(cable.count(PtyCable::AtoB), c.passes * kBlock);
        EXPECT_EQ(cable.count(PtyCable::BtoA), c.passes * kBlock);
    }
    // The screen of the passing run, with the operator's instructions.
    EXPECT_EQ(screen.line(row_top(5)), "[Backspace] Exit Test");
    EXPECT_EQ(screen.line(row_top(6)), "Select Test:");
    EXPECT_EQ(screen.line(row_top(8)), "1. Watch LED Activity on RS485 COM0<->COM2.");
    EXPECT_EQ(screen.line(row_top(9)), "2. Wait for # Packets to reach 200.");
    EXPECT_EQ(screen.line(row_top(10)), "3. Press [Backspace].");
    EXPECT_EQ(screen.line_cells(row_top(9))[0].foreground, 6);
}

// One spoiled block is one error in its direction and a FAIL for good: the
// blocks after it arrive right, the packets go on growing, the error count
// and the status stay. A cable cut in the middle of a pass loses both ways.
TEST_F(SerialPortTests, OneSpoiledBlockFailsForGood)
{
    constexpr int None = 0, One = 1, Some = 2;
    struct Case {
        const char* name;
        std::function<void(PtyCable&)> spoil;  // set before the test starts
        int errors1, errors2;
    };
    const Case cases[] = {
        {"one byte inverted on the way there", [](PtyCable& c) { c.corrupt(PtyCable::AtoB, 3 * kBlock + 100); }, One,
         None},
        {"one byte inverted on the way back", [](PtyCable& c) { c.corrupt(PtyCable::BtoA, 2 * kBlock + 5); }, None,
         One},
        {"a partial block", [](PtyCable& c) { c.drop(PtyCable::AtoB, 100, 3 * kBlock + 200); }, One, None},
        {"the cable cut mid-pass", [](PtyCable& c) { c.cut(3 * kBlock + 200); }, Some, Some},
    };
    const auto matches = [](const std::string& line, const std::string& label, int expected) {
        const std::string count = line.substr(line.rfind(' ') + 1);
        if (line.rfind(label, 0) != 0)
            return false;
        return expected == Some ? count != "0" : count == std::to_string(expected);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyCable cable(root.path(), "/dev/ttyUSB1", "/dev/ttyUSB3");
        c.spoil(cable);
        Running test(*sim, rs485(1, 3, "RS485 COM1<->COM3"));
        ASSERT_TRUE(screen_shows(row_top(1), "[FAIL] RS485 COM1<->COM3"));
        cable.join();
        // Once the pass under way has ended, twenty right blocks later the
        // counts are what they were.
        ASSERT_TRUE(carried(cable, PtyCable::AtoB, cable.count(PtyCable::AtoB) + 2 * kBlock));
        const std::string errors1 = screen.line(row_top(3));
        const std::string errors2 = screen.line(row_top(4));
        ASSERT_TRUE(carried(cable, PtyCable::AtoB, cable.count(PtyCable::AtoB) + 20 * kBlock));
        key("backspace");
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
        EXPECT_EQ(screen.line(row_top(3)), errors1);
        EXPECT_EQ(screen.line(row_top(4)), errors2);
        EXPECT_TRUE(matches(errors1, "TXD-> Errors: ", c.errors1)) << errors1;
        EXPECT_TRUE(matches(errors2, "<-TXD Errors: ", c.errors2)) << errors2;
        EXPECT_EQ(screen.line(row_top(1)), "[FAIL] RS485 COM1<->COM3");
        EXPECT_GE(std::stoul(screen.line(row_top(2)).substr(11)), 40u);
    }
}

// Garbage on the line before a block is drained; the block still arrives right.
TEST_F(SerialPortTests, GarbageWaitingAtAPortIsDrained)
{
    PtyCable cable(root.path(), "/dev/ttyUSB0", "/dev/ttyUSB2");
    serial_port_handle_struct* p1 =
        serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, 0, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8,
                            SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS485_2_WIRE);
    serial_port_handle_struct* p2 =
        serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, 2, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8,
                            SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS485_2_WIRE);
    ASSERT_TRUE(p1 && p2);
    factory::LoopbackCounts counts{};
    factory::loopback_pass(p1, p2, false, &counts);
    cable.inject(PtyCable::AtoB, std::vector<unsigned char>(300, 0xA5));
    cable.inject(PtyCable::BtoA, std::vector<unsigned char>(1000, 0x5A));
    // Both reach the ports before the next pass drains them.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((serial_port_rx_chars_ready(p1) < 1000 || serial_port_rx_chars_ready(p2) < 300)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    factory::loopback_pass(p1, p2, false, &counts);
    EXPECT_EQ(counts.packets, 4u);
    EXPECT_EQ(counts.errors1, 0u);
    EXPECT_EQ(counts.errors2, 0u);
    EXPECT_EQ(serial_port_shutdown(p1), 0u);
    EXPECT_EQ(serial_port_shutdown(p2), 0u);
}

// A port that cannot be opened shows its number, waits for a key and gives
// FAIL, never the blank of a pair not run; the other port is left closed.
TEST_F(SerialPortTests, APortThatCannotBeOpenedFails)
{
    struct Case {
        const char* linked;  // the one node that exists
        unsigned failing;
    };
    for (const Case c : {Case{"/dev/ttyUSB2", 0}, Case{"/dev/ttyUSB0", 2}}) {
        qvtest::PtyPeer only(root.path(), c.linked);
        Running test(*sim, rs485(0, 2, "RS485 COM0<->COM2"));
        ASSERT_TRUE(screen_shows(line_top(0),
                                 "Error: call to serial_port_startup(" + std::to_string(c.failing)
                                     + ") failed!  Serial port may be in use."));
        key("50");
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    }
    // Both ports are free again.
    for (unsigned port : {0u, 2u}) {
        qvtest::PtyPeer node(root.path(), "/dev/ttyUSB" + std::to_string(port));
        serial_port_handle_struct* h =
            serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, port, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8,
                                SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS485_2_WIRE);
        EXPECT_NE(h, nullptr) << port;
        (void)serial_port_shutdown(h);
    }
}

// RS-232 raises RTS on both ports around every block and waits for the
// other's CTS. With the lines crossed the blocks go through without an
// error, each port's RTS state file is written up and down four times a
// pass, shows RTS up while a block goes, and shows it down once the ports
// are closed.
TEST_F(SerialPortTests, Rs232DrivesTheModemLinesAroundEveryBlock)
{
    PtyCable cable(root.path(), "/dev/ttyUSB0", "/dev/ttyUSB1");
    cable.crossed_lines();
    // The blocks one way come slowly, so that a watcher sees RTS up.
    cable.slow(PtyCable::AtoB, 0, 1);
    const std::array<std::string, 2> names = {"ttyUSB0", "ttyUSB1"};
    std::array<int, 2> writes = {0, 0};
    std::array<bool, 2> seen_up = {false, false};
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, root.at("/run/serial").c_str(), IN_MODIFY), 0);
    std::atomic<bool> watching = true;
    std::thread watcher([&] {
        alignas(inotify_event) char events[4096];
        while (watching) {
            pollfd p{watch, POLLIN, 0};
            if (poll(&p, 1, 1) > 0) {
                const ssize_t n = read(watch, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    for (unsigned end = 0; end < 2; ++end)
                        if (e->len > 0 && names[end] == e->name)
                            ++writes[end];
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            for (unsigned end = 0; end < 2; ++end)
                if (qvtest::read_file(cable.line_state(PtyCable::Direction(end))) == "RTS=1\n")
                    seen_up[end] = true;
        }
    });
    {
        Running test(*sim, [] {
            return hardware_serial_rs232_test(0, 1, SERIAL_BAUD_115200, "RS232 COM0<->COM1", TEST_MODE_MENU);
        });
        ASSERT_TRUE(screen_shows(row_top(2), "# Packets: 4"));
        key("backspace");
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);  // too few packets
    }
    watching = false;
    watcher.join();
    (void)close(watch);
    EXPECT_EQ(screen.line(row_top(1)), "[    ] RS232 COM0<->COM1");
    EXPECT_EQ(screen.line(row_top(3)), "TXD-> Errors: 0");
    EXPECT_EQ(screen.line(row_top(4)), "<-TXD Errors: 0");
    for (unsigned end = 0; end < 2; ++end) {
        SCOPED_TRACE(names[end]);
        // The open, three passes of four writes and the close; the kernel
        // folds two writes in a row into one event when the watcher lags,
        // which leaves at least three a pass.
        EXPECT_GE(writes[end], 10);
        EXPECT_TRUE(seen_up[end]);
        EXPECT_EQ(qvtest::read_file(cable.line_state(PtyCable::Direction(end))), "RTS=0\n");
    }
}

// A cut RS-232 cable makes the longest pass: every CTS wait runs out and
// both blocks fail, about 7 s. A supervisor that lowers the credit as time
// passes never finds it below 4 s: every wait renews it.
TEST_F(SerialPortTests, ACutCableKeepsTheWatchdogCreditUp)
{
    PtyCable cable(root.path(), "/dev/ttyUSB0", "/dev/ttyUSB1");
    cable.crossed_lines();
    cable.cut();
    ASSERT_TRUE(WDTrestart(kWaitWatchdogMs));
    std::atomic<bool> supervising = true;
    uint32_t lowest = kWaitWatchdogMs;
    std::thread supervisor([&] {
        while (supervising) {
            std::this_thread::sleep_for(100ms);
            lowest = std::min(lowest, WDTread());
            (void)WDTupdate(100);
        }
    });
    {
        Running test(*sim, [] {
            return hardware_serial_rs232_test(0, 1, SERIAL_BAUD_115200, "RS232 COM0<->COM1", TEST_MODE_MENU);
        });
        ASSERT_TRUE(screen_shows(row_top(1), "[    ] RS232 COM0<->COM1"));
        key("backspace");  // read once the first pass has ended
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    }
    supervising = false;
    supervisor.join();
    EXPECT_EQ(screen.line(row_top(1)), "[    ] RS232 COM0<->COM1");  // the first pass's screen
    EXPECT_GE(lowest, 4000u);
    EXPECT_EQ(cable.count(PtyCable::AtoB), 0u);
}

// The serial menu's automatic run stops at the first pair that fails: one
// whose port cannot be opened (a key after its error), as one that sees a
// spoiled block; the menu then waits for the operator with the later pairs
// not run.
TEST_F(SerialPortTests, AutomaticRunStopsAtTheFirstFail)
{
    const std::vector<std::string> stopped = {"[FAIL] Test Serial Ports", "[FAIL] [1] RS232 COM0<->COM1",
                                              "[    ] [2] RS485 COM0<->COM2", "[    ] [3] RS485 COM1<->COM3"};
    {
        PtyCable cable(root.path(), "/dev/ttyUSB0", "/dev/ttyUSB2");
        Running test(*sim, [] { return TestSerialPorts(TEST_MODE_AUTOMATIC); });
        ASSERT_TRUE(screen_shows(line_top(0), "[    ] Test Serial Ports (Auto)"));
        EXPECT_EQ(screen.lines(6),
                  (std::vector<std::string>{"[    ] Test Serial Ports (Auto)", "[    ] [1] RS232 COM0<->COM1",
                                            "[    ] [2] RS485 COM0<->COM2", "[    ] [3] RS485 COM1<->COM3",
                                            "[Backspace] Exit Test", "Select Test:"}));
        // Pair 1: no node at ttyUSB1.
        ASSERT_TRUE(
            screen_shows(line_top(1), "Error: call to serial_port_startup(1) failed!  Serial port may be in use."));
        key("50");
        ASSERT_TRUE(screen_shows(line_top(0), "[FAIL] Test Serial Ports"));
        EXPECT_EQ(screen.lines(4), stopped);
        // Nothing more runs by itself; Backspace leaves with FAIL.
        key("backspace");
        EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
        EXPECT_EQ(cable.count(PtyCable::AtoB), 0u) << "pair 2 ran";
    }
    // Pair 1 sees its first block spoiled; the operator ends it.
    PtyCable cable(root.path(), "/dev/ttyUSB0", "/dev/ttyUSB1");
    cable.corrupt(PtyCable::AtoB, 1);
    Running test(*sim, [] { return TestSerialPorts(TEST_MODE_AUTOMATIC); });
    ASSERT_TRUE(screen_shows(row_top(1), "[FAIL] RS232 COM0<->COM1"));
    key("backspace");
    ASSERT_TRUE(screen_shows(line_top(0), "[FAIL] Test Serial Ports"));
    EXPECT_EQ(screen.lines(4), stopped);
    const uint64_t after = cable.count(PtyCable::AtoB);
    key("backspace");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
    EXPECT_EQ(cable.count(PtyCable::AtoB), after);
}

// ---- Terminal ----

class TerminalTests : public SerialPortTests {
protected:
    // The board: waits for the register's first byte, then plays its part.
    std::unique_ptr<qvtest::PtyPeer> board;
    std::unique_ptr<Running> running;

    void start(unsigned mode, const std::string& first_byte)
    {
        board.reset();  // its link goes with it
        board = std::make_unique<qvtest::PtyPeer>(root.path(), "/dev/ttymxc3");
        running = std::make_unique<Running>(*sim, [mode] { return TestTerminal(mode); });
        // Should a check fail, the board ends the terminal.
        running->on_hang = [this] { board->send({27, 'E'}); };
        const auto got = board->receive(1, 10000);
        ASSERT_EQ(std::string(got.begin(), got.end()), first_byte);
    }
    void send(const std::string& bytes) { board->send(std::vector<unsigned char>(bytes.begin(), bytes.end())); }
    std::optional<uint8_t> result()
    {
        auto r = running->result();
        running.reset();
        return r;
    }
};

// The board clears the screen, writes in green and reports PASS; colours
// outside '0'..'?' and results outside 0-2 change nothing; ESC A clears to
// the background chosen last; without a result the terminal gives 2.
TEST_F(TerminalTests, TheBoardDrivesTheScreenAndReportsTheResult)
{
    struct Case {
        const char* name;
        std::string bytes;  // what the board sends, up to its ESC E
        uint8_t expected;
        std::string shown;  // the first line, without the blanks after it
        int foreground;     // of the first cell
        int cleared;        // the background the screen was cleared to
    };
    const Case cases[] = {
        {"a passing board",
         "junk\x1b"
         "A\x1b"
         "B4Board OK\x1b"
         "D1\x1b"
         "E",
         TEST_RESULT_PASS, "Board OK", Green, 0},
        {"bad arguments",
         "\x1b"
         "D0\x1b"
         "B@X\x1b"
         "D3\x1b"
         "E",
         TEST_RESULT_FAIL, "X", White, 0},
        {"no result",
         "\x1b"
         "C4\x1b"
         "B7\x1b"
         "A\x1b"
         "C0Y\x1b"
         "E",
         TEST_RESULT_NOT_RUN, "Y", White, Green},
        {"bytes after the end are read",
         "\x1b"
         "EZ\x1b"
         "D1",
         TEST_RESULT_PASS, "Z", White, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_background_color(&nlr_display_layer, 0);
        clear_screen(&nlr_display_layer, 0);
        start(TEST_MODE_MENU, " ");
        send(c.bytes);
        EXPECT_EQ(result(), c.expected);
        std::string shown = screen.line(line_top(0));
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, c.shown);
        const auto cells = screen.line_cells(line_top(0));
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells[0].foreground, c.foreground);
        EXPECT_EQ(cells[0].background, 0);
        // The rest of the line shows the cleared screen.
        EXPECT_EQ(cells.size() > shown.size() ? cells.back().background : 0, c.cleared);
        set_foreground_color(&nlr_display_layer, White);
    }
}

// The operator's keys go to the board: OK as a carriage return, Backspace as
// 'x', digits as they are. Backspace does not end the terminal. In automatic
// mode the first byte is '0'.
TEST_F(TerminalTests, KeysGoToTheBoard)
{
    start(TEST_MODE_AUTOMATIC, "0");
    for (const char* k : {"ok", "backspace", "55"})
        key(k);
    const auto got = board->receive(3, 10000);
    EXPECT_EQ(got, (std::vector<unsigned char>{13, 'x', '7'}));
    send("\x1b"
         "D2\x1b"
         "E");
    EXPECT_EQ(result(), TEST_RESULT_NOT_RUN);
}

// An ESC or a command with no byte after it within the byte time-out is no
// command: the bytes after the pause are plain text.
TEST_F(TerminalTests, AnEscapeCutShortIsNoCommand)
{
    start(TEST_MODE_MENU, " ");
    send("ab\x1b");
    std::this_thread::sleep_for(900ms);  // longer than the board's byte time-out
    send("A\x1b"
         "B");
    std::this_thread::sleep_for(900ms);
    send("4\x1b"
         "D");
    std::this_thread::sleep_for(900ms);
    send("1\x1b"
         "E");
    EXPECT_EQ(result(), TEST_RESULT_NOT_RUN);
    EXPECT_EQ(screen.line(line_top(0)), "abA41");
    EXPECT_EQ(screen.line_cells(line_top(0))[3].foreground, White);
}

// The board's port that cannot be opened fails the terminal: only a board
// that reported no result leaves it blank.
TEST_F(SerialPortTests, TerminalWithoutItsPortFails)
{
    Running test(*sim, [] { return TestTerminal(TEST_MODE_AUTOMATIC); });
    ASSERT_TRUE(screen_shows(line_top(0), "Error: call to serial_port_startup(4) failed!  Serial port may be in use."));
    key("50");
    EXPECT_EQ(test.result(), TEST_RESULT_FAIL);
}

// ---- FTDI ----

// The tool runs in /root; a failure is tried once more, and the second run
// decides.
TEST_F(SerialPortTests, FtdiStepIsTriedTwice)
{
    struct Case {
        const char* runs;  // what each run does
        uint8_t expected;
        int calls;
    };
    const std::string tool = root.at("/root/ftdi_eeprom");
    const std::string calls = root.at("/root/ftdi_calls");
    for (const Case c : {Case{"ok", TEST_RESULT_PASS, 1}, Case{"fail ok", TEST_RESULT_PASS, 2},
                         Case{"fail fail", TEST_RESULT_FAIL, 2}}) {
        SCOPED_TRACE(c.runs);
        fs::create_directories(root.at("/root"));
        fs::remove(calls);
        qvtest::write_file(tool,
                           std::string("#!/bin/bash\n"
                                       "echo \"$PWD $*\" >>'")
                               + calls + "'\nset -- " + c.runs + "\nshift $(($(wc -l <'" + calls
                               + "') - 1))\n"
                                 "if [ \"$1\" = ok ]; then echo 'FTDI read eeprom: 0'; echo 'FTDI close: 0';\n"
                                 "else echo 'Unable to find FTDI devices'; echo 'FTDI close: -1'; exit 1; fi\n");
        fs::permissions(tool, fs::perms::owner_all);
        clear_screen(&nlr_display_layer, 0);
        Running test(*sim, [] { return UpdateFTDIEEPROMConfiguration(TEST_MODE_AUTOMATIC); });
        // A failure waits for Backspace; a pass goes on after 1 s.
        if (c.expected == TEST_RESULT_FAIL) {
            ASSERT_TRUE(screen_shows(line_top(9), "Failure."));
            key("backspace");
        }
        EXPECT_EQ(test.result(), c.expected);
        const std::string expected_call = root.at("/root") + " --flash-eeprom ftdi_qv_som.conf\n";
        std::string expected_calls;
        for (int i = 0; i < c.calls; ++i)
            expected_calls += expected_call;
        EXPECT_EQ(qvtest::read_file(calls), expected_calls);
        const std::vector<std::string> run = {
            "Run FTDI EEPROM Configuration Script.",
            "# cd /root && /root/ftdi_eeprom --flash-eeprom ftdi_qv_som.conf",
        };
        std::vector<std::string> shown = {"Update FTDI EEPROM Configuration", ""};
        for (int i = 0; i < c.calls; ++i) {
            shown.insert(shown.end(), run.begin(), run.end());
            shown.push_back(std::string(c.runs).substr(i * 5, 2) == "ok" ? "FTDI read eeprom: 0"
                                                                         : "Unable to find FTDI devices");
        }
        shown.push_back("");
        shown.push_back(c.expected == TEST_RESULT_PASS ? "Success." : "Failure.");
        EXPECT_EQ(screen.lines(static_cast<int>(shown.size())), shown);
    }
}

}  // namespace
