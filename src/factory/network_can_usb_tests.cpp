// The network, CAN and USB tests of the factory hardware test.
//
// Ethernet passes when all ten pings to the gateway came back (" 0% packet
// loss": the blank keeps "10%" and "100%" out). WiFi passes when the
// station's report names the network it is associated with. The CAN test
// has a sub-menu of its own: the transmit test sends the test frame every
// second for a receiver elsewhere on the bus, and fails when a frame did not
// go; the receive test waits for five test frames from a partner device. The
// automatic sequence runs both, the transmit test first; the stand-alone CAN
// tester (mode 2) offers both for ever. The USB test lists, mounts, reads,
// unmounts and checks a stick.
//
// The CAN commands may run for up to 50 s; they renew the 3-minute credit at
// every output line, as a shell step does.
#include "factory/network_can_usb_tests.h"

#include "factory/factory_test_support.h"

#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace factory {

const ShellStep kPingGatewayStep = {
    "PingGateway", "Attempt Ping of Gateway.\n\r", {{{"ping -c 10 192.168.1.1 && echo Done", " 0% packet loss"}}}};
// Judged by its first line (below), not by a text: grep prints the station's
// SSID line when it is associated, and nothing when it is not.
const ShellStep kIwWlan0ScanStep = {
    "iw_wlan0_scan", "Scan wlan0.\n\r", {{{"iw wlan0 info 2>&1 | grep -i SSID && echo Done", nullptr}}}, true, false};
const ShellStep kCanPortUpStep = {"ConfigureCANBusPortUp",
                                  "Turn on CAN Bus Port.\n\r",
                                  {{{"ip link set can0 up type can bitrate 500000 && echo Done", "Done"}}}};
const ShellStep kCanPortDownStep = {
    "ConfigureCANBusPortDown", "Turn off CAN Bus Port.\n\r", {{{"ip link set can0 down && echo Done", "Done"}}}};
const ShellStep kLsblkSdaStep = {
    "lsblk_sda", "List SDA block device.\n\r", {{{"lsblk /dev/sda && echo Done", "disk"}}}};
// mkdir -p: a folder left by an earlier run does not fail the mount.
const ShellStep kMountSda1Step = {
    "mount_sda1",
    "Mount /dev/sda1 Partition.\n\r",
    {{{"mkdir -p /media/sda1 && echo Done", "Done"}, {"mount -v /dev/sda1 /media/sda1 2>&1 && echo Done", "Done"}}}};
const ShellStep kLsSda1Step = {
    "ls_sda1", "List /media/sda1 Directory.\n\r", {{{"ls /media/sda1 -la && echo Done", "total"}}}, true, false};
const ShellStep kUnmountSda1Step = {"unmount_sda1",
                                    "Unmount /dev/sda1 Partition.\n\r",
                                    {{{"sync && echo Done", "Done"},
                                      {"umount -v /dev/sda1 2>&1", "unmounted"},
                                      {"rmdir /media/sda1 && echo Done", "Done"}}}};
const ShellStep kFsckSda1Step = {
    "fsck_sda1", "FileSystem Check /dev/sda1 Partition.\n\r", {{{"fsck -M /dev/sda1 && echo Done", "files"}}}};

}  // namespace factory

namespace {

constexpr size_t kResponseSize = 256;
constexpr unsigned kCanSendPauseMs = 1000;
// The transmit test in automatic mode ends by itself with this many sends.
constexpr unsigned kCanAutomaticSends = 6;
constexpr char kKeyTx = '1';
constexpr char kKeyRx = '2';
constexpr const char* kPipeFailed = "Error: popoen() failed.\n\r";

display_layer_struct* console() { return &nlr_display_layer; }

// What a send printed: the tool's own messages (its errors too), and "Done"
// once it has put the frame on the bus.
struct SendOutput {
    bool done = false;
};

void on_send_line(const char* piece, void* context)
{
    (void)WDTkick(kShellStepWatchdogMs);
    (void)show_output_piece(piece);
    if (std::strncmp(piece, "Done", 4) == 0)
        static_cast<SendOutput*>(context)->done = true;
}

void on_dump_line(const char* piece, void* context)
{
    (void)WDTkick(kShellStepWatchdogMs);
    (void)show_output_piece(piece);
    static_cast<factory::CanDumpCounter*>(context)->add(piece);
}

// Runs one CAN command with its title and command lines; false when the pipe
// could not be started.
bool run_can_command(const char* title, const char* command, SysCommandLineFn on_line, void* context)
{
    display_layer_struct* layer = console();
    outstr(layer, title);
    outstrf(layer, "# %s\n\r", command);
    (void)WDTkick(kShellStepWatchdogMs);
    const unsigned char rc = ExecSysCommandEachLine(command, nullptr, nullptr, 0, on_line, context);
    if (rc != SYS_COMMAND_OK)
        std::printf("%s", kPipeFailed);
    outstr(layer, "\n\r");
    return rc == SYS_COMMAND_OK;
}

uint8_t result_of(bool passed) { return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL; }

}  // namespace

// ---- Drive check ----

bool factory::storage_check(const StorageSteps& steps)
{
    if (!steps.lsblk())
        return false;
    bool listed_and_unmounted = false;
    if (steps.mount()) {
        const bool listed = steps.ls();
        const bool unmounted = steps.unmount();
        // A drive that may still be mounted is not checked: fsck would work
        // on a file system in use.
        if (!unmounted)
            return false;
        listed_and_unmounted = listed;
    }
    const bool checked = steps.fsck();
    return listed_and_unmounted && checked;
}

// ---- Dump counting ----

void factory::CanDumpCounter::add(const char* piece)
{
    if (!piece || *piece == '\0')
        return;
    constexpr size_t keep = std::char_traits<char>::length(kCanTestFrameData) - 1;
    static_assert(keep < sizeof tail_, "the tail holds all but one character of the data");
    const size_t n = std::strlen(piece);
    line_open_ = true;
    if (!found_) {
        // The data may straddle the pieces: the end of the line so far joined
        // with the start of this piece, then the piece itself.
        char joined[2 * sizeof tail_];
        const size_t tail_length = std::strlen(tail_);
        const size_t head = std::min(n, keep);
        std::memcpy(joined, tail_, tail_length);
        std::memcpy(joined + tail_length, piece, head);
        joined[tail_length + head] = '\0';
        found_ = std::strstr(joined, kCanTestFrameData) || std::strstr(piece, kCanTestFrameData);
        // The new tail: the last characters of the joined line so far.
        if (n >= keep) {
            std::memcpy(tail_, piece + n - keep, keep);
            tail_[keep] = '\0';
        } else {
            const size_t joined_length = tail_length + head;
            const size_t from = joined_length > keep ? joined_length - keep : 0;
            std::memmove(tail_, joined + from, joined_length - from);
            tail_[joined_length - from] = '\0';
        }
    }
    if (piece[n - 1] == '\n')
        finish();
}

void factory::CanDumpCounter::finish()
{
    if (line_open_ && found_)
        ++lines_;
    line_open_ = false;
    found_ = false;
    tail_[0] = '\0';
}

// ---- Shell steps ----

bool PingGateway() { return run_shell_step(factory::kPingGatewayStep); }

bool iw_wlan0_scan()
{
    char first_line[kResponseSize];
    if (!run_shell_step(factory::kIwWlan0ScanStep, first_line, sizeof first_line))
        return false;
    return std::strstr(first_line, "SSID") || std::strstr(first_line, "ssid");
}

bool ConfigureCANBusPortUp() { return run_shell_step(factory::kCanPortUpStep); }
bool ConfigureCANBusPortDown() { return run_shell_step(factory::kCanPortDownStep); }
bool lsblk_sda() { return run_shell_step(factory::kLsblkSdaStep); }
bool mount_sda1() { return run_shell_step(factory::kMountSda1Step); }
bool ls_sda1() { return run_shell_step(factory::kLsSda1Step); }
bool unmount_sda1() { return run_shell_step(factory::kUnmountSda1Step); }
bool fsck_sda1() { return run_shell_step(factory::kFsckSda1Step); }

// ---- CAN commands ----

bool CANBusSend()
{
    SendOutput output;
    const bool ran = run_can_command("Send CAN TX Data.\n\r", factory::kCanSendCommand, on_send_line, &output);
    // cansend says nothing when it has sent: only the "Done" after it tells
    // a frame that went from one that did not.
    return ran && output.done;
}

bool CANBusDump()
{
    factory::CanDumpCounter counter;
    if (!run_can_command("Display CAN RX Data.\n\r", factory::kCanDumpCommand, on_dump_line, &counter))
        return false;
    counter.finish();
    return counter.lines() == factory::kCanDumpFrames;
}

// ---- Tests ----

uint8_t TestEthernet(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test Ethernet\n\r\n\r");
    const bool passed = PingGateway();
    show_result_and_pause(passed, &mode);
    return result_of(passed);
}

uint8_t TestWiFi(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test WiFi\n\r\n\r");
    const bool passed = iw_wlan0_scan();
    show_result_and_pause(
        passed, "\n\rWithout an antenna installed, the WiFi source must be within 3 ft of the board under test.\n\r",
        &mode);
    return result_of(passed);
}

uint8_t TestUSBPort(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test USB Port\n\r\n\r");
    const bool passed = factory::storage_check({lsblk_sda, mount_sda1, ls_sda1, unmount_sda1, fsck_sda1});
    // Unlike the other tests, a failure goes on after 1 s in automatic mode.
    show_result_and_pause(passed, &mode, true);
    return result_of(passed);
}

uint8_t TestCANBusTX(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test CAN Bus TX\n\r\n\r");
    // A port that does not come up shows in its output and in the sends.
    (void)ConfigureCANBusPortUp();

    uint8_t rc = TEST_RESULT_FAIL;
    unsigned automatic_state = 0;
    for (;;) {
        const bool sent = CANBusSend();
        factory_wait_ms(kCanSendPauseMs);
        const int key = keypad_get_keypress_only();
        // The tester sends until Backspace, as the menu does.
        if (mode == TEST_MODE_TESTER)
            mode = TEST_MODE_MENU;
        // A frame that did not go fails the test: the automatic run hands it
        // to the operator, who sees the tool's complaint and ends the test
        // with Backspace. Only six sends in a row end it with a pass.
        if (!sent)
            mode = TEST_MODE_MENU;
        if (mode == TEST_MODE_AUTOMATIC) {
            if (key != 0) {
                mode = TEST_MODE_MENU;
            } else if (++automatic_state >= kCanAutomaticSends) {
                rc = TEST_RESULT_PASS;
                break;
            }
        }
        if (key == KEYPAD_KEY_BACKSPACE)
            break;
    }
    (void)ConfigureCANBusPortDown();
    return rc;
}

uint8_t TestCANBusRX(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test CAN Bus RX\n\r\n\r");
    (void)ConfigureCANBusPortUp();
    const bool passed = CANBusDump();
    (void)ConfigureCANBusPortDown();
    show_result_and_pause(passed, &mode);
    return result_of(passed);
}

uint8_t TestCANBus(unsigned mode)
{
    display_layer_struct* layer = console();
    std::array<uint8_t, 2> test_rc = {TEST_RESULT_NOT_RUN, TEST_RESULT_NOT_RUN};
    unsigned automatic_state = 0;
    int key = 0;

    do {
        clear_screen(layer, CONSOLE_BLACK);
        outstr(layer, "Test CAN Bus\n\r\n\r");
        display_menu_item(test_rc[0], kKeyTx, false, "Test CAN Bus TX");
        display_menu_item(test_rc[1], kKeyRx, false, "Test CAN Bus RX");
        if (mode != TEST_MODE_TESTER)
            outstr(layer, "[Backspace] Exit Test\n\r");
        outstr(layer, "Select Test: ");

        key = wait_for_key_press(mode == TEST_MODE_AUTOMATIC ? kAutomaticWaitTicks : 0);
        if (mode == TEST_MODE_AUTOMATIC) {
            if (key != 0) {
                mode = TEST_MODE_MENU;
            } else if (automatic_state == 0) {
                // The transmit test first: its six sends show that the port
                // puts frames on the bus; then the receive test, which needs
                // the partner device's frames.
                key = kKeyTx;
                automatic_state = 1;
            } else if (automatic_state == 1 && test_rc[0] == TEST_RESULT_PASS) {
                key = kKeyRx;
                automatic_state = 2;
            } else if (automatic_state == 2 && test_rc[1] == TEST_RESULT_PASS) {
                key = KEYPAD_KEY_BACKSPACE;
            } else {
                // A test that failed stops the sequence at this menu.
                mode = TEST_MODE_MENU;
            }
        } else if (mode != TEST_MODE_MENU && mode != TEST_MODE_TESTER) {
            mode = TEST_MODE_MENU;
        }

        if (key == kKeyTx)
            test_rc[0] = TestCANBusTX(mode);
        else if (key == kKeyRx)
            test_rc[1] = TestCANBusRX(mode);
    } while (mode == TEST_MODE_TESTER || key != KEYPAD_KEY_BACKSPACE);

    const bool none_ran = test_rc[0] == TEST_RESULT_NOT_RUN && test_rc[1] == TEST_RESULT_NOT_RUN;
    const bool one_failed = test_rc[0] == TEST_RESULT_FAIL || test_rc[1] == TEST_RESULT_FAIL;
    return none_ran || one_failed ? TEST_RESULT_FAIL : TEST_RESULT_PASS;
}
