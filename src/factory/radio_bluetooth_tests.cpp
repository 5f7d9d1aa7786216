// The 900 MHz radio and Bluetooth tests of the factory hardware test.
//
// Radio: the module hangs on GPIO 145 (power) and 141 (reset) and on serial
// port 5. After a power cycle it is put into AT command mode with "+++" and
// must answer each command of a short sequence; each answer ends at its
// carriage return. The reads wait up to 3 s (15 s for the neighbour search)
// in slices of at most 1 s, renewing the 5-s watchdog credit at each, and the
// input discarded before the sequence is bounded, so a radio that talks
// without end cannot hold the test.
//
// Bluetooth: shell steps against hci0 (hciconfig, hcitool); enabling the
// module and starting its service are routines of their own.
#include "factory/radio_bluetooth_tests.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/sysfs_file.h"
#include "foundation/drivers/text_console.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "platform/sysfs_attribute.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace factory {

// The board's Bluetooth service unit.
const ShellStep kStartBluetoothServiceStep = {"StartBluetoothService",
                                              "Start Bluetooth Service.\n\r",
                                              {{{"systemctl start bluetooth 2>&1 && echo Done", "Done"}}}};
const ShellStep kStartHCIDeviceStep = {
    "StartHCIDevice", "Start hci0 Device.\n\r", {{{"hciconfig hci0 up 2>&1 && echo Done", "Done"}}}};
const ShellStep kQueryHCIDeviceStatusStep = {
    "QueryHCIDeviceStatus", "Query hci0 Device Status.\n\r", {{{"hciconfig 2>&1 && echo Done", "RUNNING"}}}};
// The list's header "Devices:" is there with no adapter at all: the device
// itself must be listed.
const ShellStep kQueryHCIDeviceIDStep = {
    "QueryHCIDeviceID", "Query hci0 Device ID.\n\r", {{{"hcitool dev 2>&1 && echo Done", "hci0"}}}};
// The scan passes when hcitool ran through and listed a device: a line
// with its address. Its error ("Device is not available: No such device")
// holds a ":" too, so no single text tells a found device.
const ShellStep kPerformHCIDeviceScanStep = {"PerformHCIDeviceScan",
                                             "Perform hci0 Device Scan.\n\r",
                                             {{{"hcitool scan 2>&1 && echo Done", "Done", names_a_device}}}};

bool names_a_device(const char* line)
{
    // "5C:F3:70:8B:12:4E": six pairs of hexadecimal digits joined by ':'.
    constexpr size_t kAddressLength = 17;
    const size_t n = line ? std::strlen(line) : 0;
    for (size_t start = 0; start + kAddressLength <= n; ++start) {
        bool address = true;
        for (size_t i = 0; i < kAddressLength && address; ++i) {
            const char c = line[start + i];
            address = i % 3 == 2 ? c == ':' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }
        if (address)
            return true;
    }
    return false;
}

}  // namespace factory

namespace {

display_layer_struct* console() { return &nlr_display_layer; }

// ---- GPIO lines ----

using BoardNodes::kBluetoothEnableDirection;
using BoardNodes::kBluetoothEnableValue;
using BoardNodes::kGpioExport;
using BoardNodes::kRadioPowerDirection;
using BoardNodes::kRadioPowerValue;
using BoardNodes::kRadioResetDirection;
using BoardNodes::kRadioResetValue;
constexpr unsigned kSettleMs = 1000;

// Writes a GPIO attribute. One that cannot be opened leaves the module
// unusable: the panic is logged under the test's name and the process ends.
// A write that fails otherwise (a line exported twice) is harmless.
void gpio_write(const char* module, unsigned line, const char* function, const char* path, const char* text)
{
    if (sysfs_write(path, text) != SysfsResult::NotOpened)
        return;
    sysfs_panic_open(module, line, function, path);
}

#define RADIO_GPIO_WRITE(path, text) gpio_write("Test900MHzRadio", __LINE__, __func__, (path), (text))
#define BLUETOOTH_GPIO_WRITE(path, text) gpio_write("TestBluetooth", __LINE__, __func__, (path), (text))

// ---- The radio's line ----

constexpr unsigned kAnswerSize = 64;
constexpr long kAnswerTimeoutUsec = 3000000;
constexpr long kNeighborTimeoutUsec = 15000000;
constexpr long kReadSliceUsec = 1000000;
constexpr long kDiscardByteUsec = 500000;
constexpr unsigned kDiscardMs = 1000;
constexpr unsigned kDiscardBytes = 256;
constexpr const char* kCommandMode = "+++";
constexpr const char* kStartupFailed = "Error: call to serial_port_startup(%u) failed!  Serial port may be in use.\n\r";

// Waits up to timeout_usec for bytes, in slices of at most 1 s with the
// watchdog credit renewed before each; the number read, 0 when none came.
unsigned read_some(serial_port_handle_struct* handle, unsigned char* buffer, unsigned len, long timeout_usec)
{
    long remaining = timeout_usec;
    do {
        (void)WDTkick(kWaitWatchdogMs);
        const long slice = std::min(remaining, kReadSliceUsec);
        const unsigned n = serial_port_get_rx_buffer(handle, buffer, len, slice);
        if (n != 0)
            return n;
        remaining -= slice;
    } while (remaining > 0);
    return 0;
}

// Drops what the radio sent before the test asked anything: single bytes,
// 500 ms each, for at most 1 s or 256 bytes.
void discard_input(serial_port_handle_struct* handle)
{
    const unsigned start = qv_ticks_get_msec();
    for (unsigned n = 0; n < kDiscardBytes && qv_ticks_elapsed_msec(start) < kDiscardMs; ++n) {
        (void)WDTkick(kWaitWatchdogMs);
        unsigned char byte = 0;
        if (serial_port_get_rx_buffer(handle, &byte, 1, kDiscardByteUsec) == 0)
            return;
    }
}

// One AT command of the sequence, its answer and what it must hold (null:
// any answer).
struct AtCommand {
    const char* title;
    const char* command;
    const char* expected;
    long timeout_usec;
    const char* error;
};

constexpr std::array<AtCommand, 5> kAtSequence = {{
    {"\n\rReset default configuration.\n\r", "ATRE", "OK", kAnswerTimeoutUsec,
     "Error: Could not load default configuration.\n\r"},
    {"\n\rWrite default configuration as startup configuration.\n\r", "ATWR", "OK", kAnswerTimeoutUsec,
     "Error: Could not write default configuration as startup configuration.\n\r"},
    {"\n\rQuery read only device serial number low.\n\r", "ATSL", nullptr, kAnswerTimeoutUsec,
     "Error: Could not query read only device serial number low.\n\r"},
    {"\n\rQuery read only device serial number high.\n\r", "ATSH", nullptr, kAnswerTimeoutUsec,
     "Error: Could not query read only device serial number high.\n\r"},
    {"\n\rCommand radio to Find Neighbors.\n\r", "ATFN", nullptr, kNeighborTimeoutUsec,
     "Error: Could not find any neighbors.\n\r"},
}};

bool answer_holds(const char* answer, unsigned length, const char* expected)
{
    return expected ? std::strstr(answer, expected) != nullptr : length > 0;
}

// The sequence on an open port: command mode, then each AT command while
// every answer came.
bool run_at_sequence(serial_port_handle_struct* handle)
{
    display_layer_struct* layer = console();
    char answer[kAnswerSize];

    discard_input(handle);
    factory_wait_ms(kSettleMs);

    outstr(layer, "\n\rEnter AT command mode.\n\r");
    outstrf(layer, ">> %s\n\r", kCommandMode);
    (void)serial_port_put_tx_str(handle, kCommandMode, static_cast<unsigned>(std::strlen(kCommandMode)));
    (void)receive_response(handle, answer, sizeof answer, kAnswerTimeoutUsec);
    if (std::strstr(answer, "OK") == nullptr) {
        outstr(layer, "Error: Could not enter command mode.\n\r");
        return false;
    }

    for (const AtCommand& at : kAtSequence) {
        outstr(layer, at.title);
        outstrf(layer, ">> %s\n\r", at.command);
        (void)serial_port_put_tx_printf(handle, "%s\r", at.command);
        const unsigned length = receive_response(handle, answer, sizeof answer, at.timeout_usec);
        if (!answer_holds(answer, length, at.expected)) {
            outstr(layer, at.error);
            return false;
        }
    }
    return true;
}

}  // namespace

unsigned receive_response(serial_port_handle_struct* handle, char* buffer, size_t buffer_len, long timeout_usec)
{
    if (!buffer || buffer_len == 0)
        return 0;
    const size_t limit = buffer_len - 1;
    size_t got = 0;
    while (got < limit) {
        auto* at = reinterpret_cast<unsigned char*>(buffer + got);
        const unsigned n = read_some(handle, at, static_cast<unsigned>(limit - got), timeout_usec);
        if (n == 0)
            break;
        const void* cr = std::memchr(at, '\r', n);
        if (cr) {
            got = static_cast<size_t>(static_cast<const char*>(cr) - buffer);
            break;
        }
        got += n;
    }
    buffer[got] = '\0';
    outstrf(console(), "<< %s\n\r", buffer);
    return static_cast<unsigned>(got);
}

int radio_enable_and_reset()
{
    display_layer_struct* layer = console();
    outstr(layer, "Export power and reset control.\n\r");
    RADIO_GPIO_WRITE(kGpioExport, "145");
    RADIO_GPIO_WRITE(kGpioExport, "141");
    outstr(layer, "Set power and reset line direction.\n\r");
    RADIO_GPIO_WRITE(kRadioPowerDirection, "out");
    RADIO_GPIO_WRITE(kRadioResetDirection, "out");
    outstr(layer, "Turn off radio power and hold reset line.\n\r");
    RADIO_GPIO_WRITE(kRadioPowerValue, "0");
    RADIO_GPIO_WRITE(kRadioResetValue, "0");
    factory_wait_ms(kSettleMs);
    outstr(layer, "Turn on radio power and release reset line.\n\r");
    RADIO_GPIO_WRITE(kRadioPowerValue, "1");
    RADIO_GPIO_WRITE(kRadioResetValue, "1");
    factory_wait_ms(kSettleMs);
    return 1;
}

int radio_configure_and_neighbor_query()
{
    serial_port_handle_struct* handle =
        serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, factory::kRadioPort, SERIAL_BAUD_9600,
                            SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS232_NO_HANDSHAKE);
    if (!handle) {
        outstrf(console(), kStartupFailed, factory::kRadioPort);
        return 0;
    }
    const bool passed = run_at_sequence(handle);
    (void)serial_port_shutdown(handle);
    return passed ? 1 : 0;
}

uint8_t Test900MHzRadio(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test 900 Mhz Radio\n\r\n\r");
    (void)radio_enable_and_reset();
    const bool passed = radio_configure_and_neighbor_query() == 1;
    show_result_and_pause(passed,
                          "\n\rWithout an antenna installed, the 900 MHz source must be within 3 inches of the board "
                          "under test.\n\r",
                          &mode);
    return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

int bluetooth_hardware_enable()
{
    display_layer_struct* layer = console();
    outstr(layer, "Export enable control.\n\r");
    BLUETOOTH_GPIO_WRITE(kGpioExport, "178");
    outstr(layer, "Set enable line direction.\n\r");
    BLUETOOTH_GPIO_WRITE(kBluetoothEnableDirection, "out");
    outstr(layer, "Turn off enable.\n\r");
    BLUETOOTH_GPIO_WRITE(kBluetoothEnableValue, "0");
    factory_wait_ms(kSettleMs);
    outstr(layer, "Turn on enable.\n\r");
    BLUETOOTH_GPIO_WRITE(kBluetoothEnableValue, "1");
    factory_wait_ms(kSettleMs);
    return 1;
}

bool StartBluetoothService() { return run_shell_step(factory::kStartBluetoothServiceStep); }
bool StartHCIDevice() { return run_shell_step(factory::kStartHCIDeviceStep); }
bool QueryHCIDeviceStatus() { return run_shell_step(factory::kQueryHCIDeviceStatusStep); }
bool QueryHCIDeviceID() { return run_shell_step(factory::kQueryHCIDeviceIDStep); }
bool PerformHCIDeviceScan() { return run_shell_step(factory::kPerformHCIDeviceScanStep); }

uint8_t TestBluetooth(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test Bluetooth\n\r\n\r");
    const bool passed = QueryHCIDeviceStatus() && QueryHCIDeviceID() && PerformHCIDeviceScan();
    show_result_and_pause(passed,
                          "\n\rWithout an antenna installed, the Bluetooth source must be within 6 inches of the board "
                          "under test.\n\r",
                          &mode);
    return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}
