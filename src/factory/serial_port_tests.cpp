// The serial-port loop-back tests, the interface-board terminal and the FTDI
// step of the factory hardware test.
//
// Loop-back: a cable joins two ports; each pass sends the 512-byte pattern
// from port 1 to port 2 and back, and counts the blocks (packets) and the
// blocks that went missing or arrived changed (errors, per direction). The
// test passes after more than 200 packets without an error and runs until
// the operator ends it with Backspace. The RS-232 pair also exercises RTS
// and CTS around every block; those waits never count as errors.
//
// Terminal: the I/O board's own hardware test drives the screen over the
// board link: plain bytes are shown, ESC commands clear the screen, set the
// colours, report the result and end the terminal; the operator's keys go
// back to the board.
//
// Every wait here renews the 5-s watchdog credit, at most every 50 ms, so a
// cut cable (about 7 s a pass) or a flood of bytes never looks like a hung
// register.
#include "factory/serial_port_tests.h"

#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"

#include <array>
#include <cstring>

namespace factory {

const ShellStep kFtdiEepromStep = {
    "run_ftdi_eeprom_configuration_script",
    "Run FTDI EEPROM Configuration Script.\n\r",
    {{{"cd /root && /root/ftdi_eeprom --flash-eeprom ftdi_qv_som.conf", "FTDI close: 0"}}}};

}  // namespace factory

namespace {

using factory::kLoopbackBlockSize;
using factory::LoopbackCounts;

display_layer_struct* console() { return &nlr_display_layer; }

// Row n of a screen: its baseline is n font heights down.
void go_to_row(unsigned row) { set_cur(console(), 0, static_cast<int>(row * font_y_pixel_length(console()))); }

constexpr const char* kStartupFailed = "Error: call to serial_port_startup(%u) failed!  Serial port may be in use.\n\r";

// ---- Watchdog credit ----

// Renews the 5-s credit when 50 ms have passed since the last renewal: byte
// loops call it for every byte without a file write each time.
class CreditRenewal {
public:
    CreditRenewal() { (void)WDTkick(kWaitWatchdogMs); }
    void operator()()
    {
        if (qv_ticks_elapsed_msec(last_ms_) >= kFactoryPollMs) {
            (void)WDTkick(kWaitWatchdogMs);
            last_ms_ = qv_ticks_get_msec();
        }
    }

private:
    unsigned last_ms_ = qv_ticks_get_msec();
};

// ---- Loop-back ----

constexpr long kByteTimeoutUsec = 500000;
constexpr unsigned kErrorPauseMs = 1000;
constexpr unsigned kCtsPollMs = 10;
constexpr unsigned kCtsWaitTicks = 100;
// The test passes once more packets than this went through without an error.
constexpr unsigned kPassPackets = 200;

constexpr std::array<unsigned char, kLoopbackBlockSize> make_pattern()
{
    std::array<unsigned char, kLoopbackBlockSize> block{};
    for (unsigned i = 0; i < kLoopbackBlockSize; ++i)
        block[i] = static_cast<unsigned char>(i % 255);
    return block;
}
constexpr std::array<unsigned char, kLoopbackBlockSize> kPattern = make_pattern();

serial_port_handle_struct* open_port(unsigned port, serial_baud_rate_enum baud_rate, serial_mode_enum mode)
{
    return serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, port, baud_rate, SERIAL_DATA_BITS_8,
                               SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, mode);
}

// Reads and discards what waits at the port, byte by byte.
void drain(serial_port_handle_struct* port, CreditRenewal& renew)
{
    while (serial_port_rx_chars_ready(port) > 0) {
        renew();
        unsigned char byte = 0;
        if (serial_port_get_rx_buffer(port, &byte, 1, kByteTimeoutUsec) == 0)
            return;
    }
}

// Waits until the port sees CTS in the wanted state, or 1 s passes.
void wait_for_cts(serial_port_handle_struct* port, bool wanted, CreditRenewal& renew)
{
    const unsigned start = qv_ticks_get_ticks();
    for (;;) {
        renew();
        if (serial_port_get_cts(port) == wanted || qv_ticks_elapsed_ticks(start) >= kCtsWaitTicks)
            return;
        qv_ticks_delay_msec(kCtsPollMs);
    }
}

// One block from `from` to `to`; a block that does not arrive whole, or
// arrives changed, is one error in *errors.
void send_block(serial_port_handle_struct* from, serial_port_handle_struct* to, bool rs232, unsigned* errors,
                CreditRenewal& renew)
{
    drain(to, renew);
    if (rs232) {
        (void)serial_port_set_rts(from, true);
        wait_for_cts(to, true, renew);
        (void)serial_port_set_rts(to, true);
        wait_for_cts(from, true, renew);
    }
    (void)serial_port_put_tx_buffer(from, kPattern.data(), kLoopbackBlockSize);

    std::array<unsigned char, kLoopbackBlockSize> rx;
    unsigned got = 0;
    while (got < kLoopbackBlockSize) {
        renew();
        const unsigned n = serial_port_get_rx_buffer(to, rx.data() + got, kLoopbackBlockSize - got, kByteTimeoutUsec);
        if (n == 0) {
            ++*errors;
            factory_wait_ms(kErrorPauseMs);
            break;
        }
        got += n;
    }
    if (got == kLoopbackBlockSize && std::memcmp(rx.data(), kPattern.data(), kLoopbackBlockSize) != 0) {
        ++*errors;
        factory_wait_ms(kErrorPauseMs);
    }

    if (rs232) {
        (void)serial_port_set_rts(from, false);
        wait_for_cts(to, false, renew);
        (void)serial_port_set_rts(to, false);
        wait_for_cts(from, false, renew);
    }
}

uint8_t loopback_test(unsigned com_port1, unsigned com_port2, serial_baud_rate_enum baud_rate, const char* screen_title,
                      unsigned mode, bool rs232)
{
    display_layer_struct* layer = console();
    const char* title = screen_title ? screen_title : "";
    uint8_t rc = TEST_RESULT_NOT_RUN;
    uint8_t display_rc = TEST_RESULT_NOT_RUN;
    bool display = true;
    LoopbackCounts counts{};
    int key = 0;

    clear_screen(layer, CONSOLE_BLACK);
    if (rs232) {
        clear_screen(layer, CONSOLE_BLACK);
        outstrf(layer, "%s\n\r", title);
    }
    const serial_mode_enum line_mode = rs232 ? SERIAL_MODE_RS232_NO_HANDSHAKE : SERIAL_MODE_RS485_2_WIRE;
    // A port that cannot be opened fails the pair: its result must not look
    // like that of a pair nobody ran.
    serial_port_handle_struct* port1 = open_port(com_port1, baud_rate, line_mode);
    if (!port1) {
        outstrf(layer, kStartupFailed, com_port1);
        (void)wait_for_key_press(0);
        return TEST_RESULT_FAIL;
    }
    serial_port_handle_struct* port2 = open_port(com_port2, baud_rate, line_mode);
    if (!port2) {
        outstrf(layer, kStartupFailed, com_port2);
        (void)wait_for_key_press(0);
        (void)serial_port_shutdown(port1);
        return TEST_RESULT_FAIL;
    }

    do {
        const bool errors = counts.errors1 != 0 || counts.errors2 != 0;
        if (errors)
            rc = TEST_RESULT_FAIL;
        else if (counts.packets > kPassPackets)
            rc = TEST_RESULT_PASS;

        if (display || rc != display_rc) {
            go_to_row(1);
            display_test_status(rc);
            outstr(layer, title);
            display_rc = rc;
        }
        go_to_row(2);
        outstrf(layer, "# Packets: %u\n\r", counts.packets);
        outstrf(layer, "TXD-> Errors: %u\n\r", counts.errors1);
        outstrf(layer, "<-TXD Errors: %u\n\r", counts.errors2);
        if (display) {
            outstr(layer, "[Backspace] Exit Test\n\r");
            outstr(layer, "Select Test: ");
            set_foreground_color(layer, CONSOLE_YELLOW);
            go_to_row(8);
            outstrf(layer, "1. Watch LED Activity on %s.", title);
            go_to_row(9);
            outstr(layer, "2. Wait for # Packets to reach 200.");
            go_to_row(10);
            outstr(layer, "3. Press [Backspace].");
            set_foreground_color(layer, CONSOLE_WHITE);
            display = false;
        }

        factory::loopback_pass(port1, port2, rs232, &counts);

        key = keypad_get_keypress_only();
        if (mode == TEST_MODE_AUTOMATIC) {
            if (counts.errors1 != 0 || counts.errors2 != 0) {
                rc = TEST_RESULT_FAIL;
                mode = TEST_MODE_MENU;
            } else if (counts.packets > kPassPackets) {
                rc = TEST_RESULT_PASS;
            }
        }
    } while (key != KEYPAD_KEY_BACKSPACE);

    const bool passed = counts.errors1 == 0 && counts.errors2 == 0 && counts.packets > kPassPackets;
    (void)serial_port_shutdown(port1);
    (void)serial_port_shutdown(port2);
    return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

// ---- The serial-port menu ----

struct LoopbackPair {
    char key;
    const char* text;
    uint8_t (*test)(unsigned, unsigned, serial_baud_rate_enum, const char*, unsigned);
    unsigned port1;
    unsigned port2;
};

constexpr LoopbackPair kLoopbackPairs[] = {
    {'1', "RS232 COM0<->COM1", hardware_serial_rs232_test, 0, 1},
    {'2', "RS485 COM0<->COM2", hardware_serial_rs485_test, 0, 2},
    {'3', "RS485 COM1<->COM3", hardware_serial_rs485_test, 1, 3},
};
constexpr unsigned kPairCount = std::size(kLoopbackPairs);
constexpr unsigned kSerialMenuResults = 11;

bool all_passed(const std::array<uint8_t, kSerialMenuResults>& results)
{
    for (unsigned i = 0; i < kPairCount; ++i)
        if (results[i] != TEST_RESULT_PASS)
            return false;
    return true;
}

// ---- Terminal ----

constexpr unsigned kTerminalPort = 4;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kBackspaceSent = 'x';
constexpr unsigned kTerminalPollMs = 50;

// The next byte from the board; false on a time-out (never taken as a NUL).
bool read_byte(serial_port_handle_struct* port, unsigned char* byte)
{
    return serial_port_get_rx_buffer(port, byte, 1, kByteTimeoutUsec) == 1;
}

// A colour argument: '0' to '?' name the palette's 16 entries.
bool colour_of(unsigned char c, unsigned* colour)
{
    if (c < '0' || c > '?')
        return false;
    *colour = static_cast<unsigned>(c - '0');
    return true;
}

// Carries out the command after an ESC. Returns false when the board ended
// the terminal.
bool run_escape(serial_port_handle_struct* port, uint8_t* result)
{
    display_layer_struct* layer = console();
    unsigned char command = 0;
    if (!read_byte(port, &command))
        return true;
    unsigned char argument = 0;
    unsigned colour = 0;
    switch (command) {
    case 'A':
        // The board names no colour: the screen takes the current background.
        clear_screen(layer, layer->cur_background_palette_index);
        break;
    case 'B':
        if (read_byte(port, &argument) && colour_of(argument, &colour))
            set_foreground_color(layer, colour);
        break;
    case 'C':
        if (read_byte(port, &argument) && colour_of(argument, &colour))
            set_background_color(layer, colour);
        break;
    case 'D':
        if (read_byte(port, &argument) && argument >= '0' && argument <= '2')
            *result = static_cast<uint8_t>(argument - '0');
        break;
    case 'E': return false;
    default: break;
    }
    return true;
}

unsigned char key_sent_for(int key)
{
    if (key == KEYPAD_KEY_OK)
        return kEnter;
    if (key == KEYPAD_KEY_BACKSPACE)
        return kBackspaceSent;
    return static_cast<unsigned char>(key);
}

}  // namespace

void factory::loopback_pass(serial_port_handle_struct* p1, serial_port_handle_struct* p2, bool rs232,
                            LoopbackCounts* counts)
{
    if (!p1 || !p2 || !counts)
        return;
    CreditRenewal renew;
    send_block(p1, p2, rs232, &counts->errors1, renew);
    ++counts->packets;
    send_block(p2, p1, rs232, &counts->errors2, renew);
    ++counts->packets;
}

uint8_t hardware_serial_rs232_test(unsigned com_port1, unsigned com_port2, serial_baud_rate_enum baud_rate,
                                   const char* screen_title, unsigned mode)
{
    return loopback_test(com_port1, com_port2, baud_rate, screen_title, mode, true);
}

uint8_t hardware_serial_rs485_test(unsigned com_port1, unsigned com_port2, serial_baud_rate_enum baud_rate,
                                   const char* screen_title, unsigned mode)
{
    return loopback_test(com_port1, com_port2, baud_rate, screen_title, mode, false);
}

uint8_t TestSerialPorts(unsigned mode)
{
    display_layer_struct* layer = console();
    uint8_t rc = TEST_RESULT_NOT_RUN;
    std::array<uint8_t, kSerialMenuResults> test_rc;
    test_rc.fill(TEST_RESULT_NOT_RUN);
    unsigned item_current = 0;
    unsigned automatic_state = 0;
    int key = 0;
    const serial_baud_rate_enum baud_rate = SERIAL_BAUD_115200;

    do {
        clear_screen(layer, CONSOLE_BLACK);
        display_test_status(rc);
        outstr(layer, mode == TEST_MODE_AUTOMATIC ? "Test Serial Ports (Auto)\n\r" : "Test Serial Ports       \n\r");
        for (unsigned item = 0; item < kPairCount; ++item)
            display_menu_item(test_rc[item], kLoopbackPairs[item].key, false, kLoopbackPairs[item].text);
        outstr(layer, "[Backspace] Exit Test\n\r");
        outstr(layer, "Select Test: ");

        key = wait_for_key_press(mode == TEST_MODE_AUTOMATIC ? kAutomaticWaitTicks : 0);
        if (mode == TEST_MODE_AUTOMATIC) {
            if (key != 0) {
                mode = TEST_MODE_MENU;
            } else if (automatic_state == 0) {
                item_current = 0;
                key = kLoopbackPairs[0].key;
                automatic_state = 1;
            } else if (automatic_state == 1) {
                if (test_rc[item_current] == TEST_RESULT_FAIL) {
                    rc = TEST_RESULT_FAIL;
                    mode = TEST_MODE_MENU;
                } else if (item_current + 1 < kPairCount) {
                    ++item_current;
                    key = kLoopbackPairs[item_current].key;
                } else {
                    // The title shows PASS only when the menu returns it.
                    if (all_passed(test_rc))
                        rc = TEST_RESULT_PASS;
                    key = KEYPAD_KEY_BACKSPACE;
                    automatic_state = 2;
                }
            }
        }

        for (unsigned item = 0; item < kPairCount; ++item) {
            const LoopbackPair& pair = kLoopbackPairs[item];
            if (key == pair.key) {
                item_current = item;
                test_rc[item] = pair.test(pair.port1, pair.port2, baud_rate, pair.text, mode);
            }
        }
    } while (key != KEYPAD_KEY_BACKSPACE);

    return all_passed(test_rc) ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

uint8_t TestTerminal(unsigned mode)
{
    display_layer_struct* layer = console();
    serial_port_handle_struct* port = open_port(kTerminalPort, SERIAL_BAUD_19200, SERIAL_MODE_RS485_2_WIRE);
    clear_screen(layer, CONSOLE_BLACK);
    if (!port) {
        // The board's port that cannot be opened is a failure of the board
        // link, not a board that reported no result.
        outstrf(layer, kStartupFailed, kTerminalPort);
        (void)wait_for_key_press(0);
        return TEST_RESULT_FAIL;
    }
    (void)serial_port_put_tx_char(port, mode == TEST_MODE_AUTOMATIC ? '0' : ' ');

    uint8_t result = TEST_RESULT_NOT_RUN;
    bool running = true;
    CreditRenewal renew;
    while (running) {
        for (int key = keypad_get_keypress_only(); key != 0; key = keypad_get_keypress_only())
            (void)serial_port_put_tx_char(port, key_sent_for(key));

        // After ESC E the bytes still waiting are read before the end.
        while (serial_port_rx_chars_ready(port) > 0) {
            renew();
            unsigned char byte = 0;
            if (!read_byte(port, &byte))
                break;
            if (byte != kEscape)
                outstrf(layer, "%c", byte);
            else if (!run_escape(port, &result))
                running = false;
        }
        factory_wait_ms(kTerminalPollMs);
    }
    (void)serial_port_shutdown(port);
    return result;
}

bool run_ftdi_eeprom_configuration_script() { return run_shell_step(factory::kFtdiEepromStep); }

uint8_t UpdateFTDIEEPROMConfiguration(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Update FTDI EEPROM Configuration\n\r\n\r");
    bool passed = run_ftdi_eeprom_configuration_script();
    if (!passed)
        passed = run_ftdi_eeprom_configuration_script();
    show_result_and_pause(passed, &mode);
    return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}
