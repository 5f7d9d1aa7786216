// Serial port driver: port numbers to device nodes, termios set-up, a list of
// open ports, waits that another thread can abort, reconnection after a
// failure, and the hand-driven RTS line of the RS-485 port.
//
// The device node of a port goes through qv_path(), so in a sandbox a port is
// whatever the root links at its path (usually a pseudo-terminal). A
// pseudo-terminal refuses the RS-485 ioctls; those refusals are traced as
// debug messages and otherwise ignored, because a line that has no RS-485
// transceiver is still a usable serial line. The modem lines (RTS, CTS) go
// through the serial-line back-end of the platform layer, which emulates them
// on a sandbox's pseudo-terminals; a port without them works all the same.
#include "foundation/drivers/serial_driver.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/log/message_log.h"
#include "foundation/os/recursive_mutex.h"
#include "foundation/os/ticks.h"
#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"
#include "platform/serial_line.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define SERIAL_ERROR(...) (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, __VA_ARGS__)
#define SERIAL_TRACE(...) (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, __VA_ARGS__)

namespace {

constexpr unsigned kRs485Port = 4;
constexpr unsigned kPortCount = 12;
constexpr unsigned kPrintfBufferSize = 1024;
constexpr unsigned kFlushDrainLimit = 65536;
// After a hang-up or a read error the caller usually asks again at once; a
// short pause keeps a dead line from turning its receive loop into a spin.
constexpr unsigned kDeadLinePauseMs = 100;

constexpr const auto& kDeviceOfPort = BoardNodes::kSerialPorts;
static_assert(kDeviceOfPort.size() == kPortCount);

// Indexed by serial_baud_rate_enum; entry 0 (NA) is invalid.
constexpr speed_t kSpeedOfBaud[] = {B0,     B300,   B600,   B1200,   B2400,   B4800,   B9600,
                                    B19200, B38400, B57600, B115200, B230400, B460800, B921600};
constexpr tcflag_t kSizeOfDataBits[] = {0, CS5, CS6, CS7, CS8};

serial_port_handle_struct* handle_list_head = nullptr;

qv_mutex& list_mutex()
{
    // Created on the first list access, as any thread may open the first port.
    static qv_mutex mutex = [] {
        qv_mutex m{};
        qv_mutex_init(&m);
        return m;
    }();
    return mutex;
}

bool is_bluetooth_port(unsigned port) { return port == 6 || port == 7; }

// True when errno says that the device simply has no such feature (a
// pseudo-terminal, a UART without RS-485 support).
bool refused_by_device(int err) { return err == ENOTTY || err == EINVAL || err == EOPNOTSUPP || err == EPERM; }

void close_fd(int& fd)
{
    if (fd >= 0)
        (void)close(fd);
    fd = -1;
}

void disconnect(serial_port_handle_struct* h)
{
    // RTS drops as the line closes.
    if (h->serial_fd >= 0)
        serial_line_closing(h->serial_fd, h->serial_device_name);
    close_fd(h->serial_fd);
    close_fd(h->pipe_fds[0]);
    close_fd(h->pipe_fds[1]);
}

// The RS-485 port is put into a sane line discipline by stty before every
// open, as the board's start scripts may leave it in any state.
void run_stty_sane() { (void)ExecSysCommand("stty -F /dev/ttymxc3 sane", nullptr, nullptr, 0); }

bool build_termios(serial_port_handle_struct* h, termios& tio)
{
    std::memset(&tio, 0, sizeof tio);
    tio.c_cflag = CREAD | HUPCL | CLOCAL;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;

    const unsigned baud = h->serial_baud_rate;
    if (baud == SERIAL_BAUD_NA || baud > SERIAL_BAUD_921600) {
        SERIAL_ERROR("%p, Serial Port %u Baud %u is not Valid.", static_cast<void*>(h), h->serial_port_number, baud);
        return false;
    }
    (void)cfsetispeed(&tio, kSpeedOfBaud[baud]);
    (void)cfsetospeed(&tio, kSpeedOfBaud[baud]);

    const unsigned bits = h->serial_data_bits;
    if (bits == SERIAL_DATA_BITS_NA || bits > SERIAL_DATA_BITS_8) {
        SERIAL_ERROR("%p, Serial Port %u Data Bits %u is not Valid.", static_cast<void*>(h), h->serial_port_number,
                     bits);
        return false;
    }
    tio.c_cflag |= kSizeOfDataBits[bits];

    switch (h->serial_parity) {
    case SERIAL_PARITY_NONE: tio.c_cflag &= ~PARENB; break;
    case SERIAL_PARITY_EVEN: tio.c_cflag = (tio.c_cflag | PARENB) & ~PARODD; break;
    case SERIAL_PARITY_ODD: tio.c_cflag |= PARENB | PARODD; break;
    default:
        SERIAL_ERROR("%p, Serial Port %u Parity %u is not Valid.", static_cast<void*>(h), h->serial_port_number,
                     static_cast<unsigned>(h->serial_parity));
        return false;
    }

    switch (h->serial_stop_bits) {
    case SERIAL_STOP_BITS_1: tio.c_cflag &= ~CSTOPB; break;
    case SERIAL_STOP_BITS_2: tio.c_cflag |= CSTOPB; break;
    default:
        SERIAL_ERROR("%p, Serial Port %u Stop Bits %u is not Valid.", static_cast<void*>(h), h->serial_port_number,
                     static_cast<unsigned>(h->serial_stop_bits));
        return false;
    }

    switch (h->serial_mode) {
    case SERIAL_MODE_RS232_HW_HANDSHAKE: tio.c_cflag |= CRTSCTS; break;
    case SERIAL_MODE_RS232_NO_HANDSHAKE:
    case SERIAL_MODE_RS485_2_WIRE: tio.c_cflag &= ~CRTSCTS; break;
    default:
        SERIAL_ERROR("%p, Serial Port %u Mode %u is not Valid.", static_cast<void*>(h), h->serial_port_number,
                     static_cast<unsigned>(h->serial_mode));
        return false;
    }
    return true;
}

// The kernel's own RS-485 switching stays off: the send routine drives RTS.
bool configure_rs485(serial_port_handle_struct* h)
{
    SERIAL_TRACE("%p, Serial Port %u will be not set to RS485 mode.", static_cast<void*>(h), h->serial_port_number);
    serial_rs485 rs485{};
    if (ioctl(h->serial_fd, TIOCGRS485, &rs485) < 0) {
        if (refused_by_device(errno)) {
            SERIAL_TRACE("%p, Serial Port %u has no RS485 config (%s); ignored.", static_cast<void*>(h),
                         h->serial_port_number, std::strerror(errno));
            return true;
        }
        SERIAL_ERROR("%p, Serial Port %u could not get RS485 config.", static_cast<void*>(h), h->serial_port_number);
        return false;
    }
    rs485.flags &= ~SER_RS485_ENABLED;
    rs485.flags |= SER_RS485_RTS_ON_SEND;
    rs485.flags &= ~SER_RS485_RTS_AFTER_SEND;
    rs485.flags |= SER_RS485_RX_DURING_TX;
    rs485.delay_rts_before_send = 0;
    rs485.delay_rts_after_send = 0;
    if (ioctl(h->serial_fd, TIOCSRS485, &rs485) < 0) {
        if (refused_by_device(errno)) {
            SERIAL_TRACE("%p, Serial Port %u refused the RS485 config (%s); ignored.", static_cast<void*>(h),
                         h->serial_port_number, std::strerror(errno));
            return true;
        }
        SERIAL_ERROR("%p, Serial Port %u could not set RS485 config.", static_cast<void*>(h), h->serial_port_number);
        return false;
    }
    return true;
}

bool serial_port_connect(serial_port_handle_struct* h)
{
    const unsigned port = h->serial_port_number;
    bool ok = true;
    if (port >= kPortCount) {
        SERIAL_ERROR("%p, Serial Port %u Number %u is not Valid.", static_cast<void*>(h), port, port);
        ok = false;
    }
    if (ok) {
        const char* logical = kDeviceOfPort[port];
        (void)snprintf(h->serial_device_name, sizeof h->serial_device_name, "%s", logical);
        if (port == kRs485Port)
            run_stty_sane();

        const int extra = is_bluetooth_port(port) ? O_NONBLOCK : 0;
        h->serial_fd = open(qv_path(logical).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | extra);
        if (h->serial_fd < 0) {
            SERIAL_ERROR("%p, Serial port %u can't open '%s' (%s).", static_cast<void*>(h), port, logical,
                         std::strerror(errno));
            ok = false;
        } else if (extra != 0) {
            const int flags = fcntl(h->serial_fd, F_GETFL);
            (void)fcntl(h->serial_fd, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    if (ok && pipe2(h->pipe_fds, O_CLOEXEC) < 0) {
        h->pipe_fds[0] = h->pipe_fds[1] = -1;
        SERIAL_ERROR("%p, Serial Port %u Can't Open '%s' abort pipe (%s).", static_cast<void*>(h), port,
                     h->serial_device_name, std::strerror(errno));
        ok = false;
    }
    if (ok) {
        // A burst of aborts must never block the thread that sends them.
        (void)fcntl(h->pipe_fds[1], F_SETFL, fcntl(h->pipe_fds[1], F_GETFL) | O_NONBLOCK);
        termios tio{};
        ok = build_termios(h, tio);
        if (ok && tcsetattr(h->serial_fd, TCSANOW, &tio) < 0) {
            SERIAL_ERROR("%p, Serial Port %u could not apply the line settings (%s).", static_cast<void*>(h), port,
                         std::strerror(errno));
            ok = false;
        }
    }
    if (ok)
        serial_line_opened(h->serial_fd, h->serial_device_name);
    if (ok && port == kRs485Port)
        ok = configure_rs485(h);
    if (!ok) {
        SERIAL_ERROR("%p, Serial Port %u '%s' Connect Unsuccessful.", static_cast<void*>(h), port,
                     h->serial_device_name);
        disconnect(h);
    }
    return ok;
}

// A port without modem lines (or whose lines could not be set) is still a
// usable serial line: the failure is traced and otherwise ignored.
void trace_line_failure(serial_port_handle_struct* h, SerialLineResult result)
{
    if (result == SerialLineResult::Refused)
        SERIAL_TRACE("%p, Serial Port %u has no modem lines (%s); ignored.", static_cast<void*>(h),
                     h->serial_port_number, std::strerror(errno));
    else
        SERIAL_TRACE("%p, Serial Port %u refused RTS (%s); ignored.", static_cast<void*>(h), h->serial_port_number,
                     std::strerror(errno));
}

void drive_rts(serial_port_handle_struct* h, bool state)
{
    const SerialLineResult result = serial_line_set_rts(h->serial_fd, h->serial_device_name, state);
    if (result != SerialLineResult::Done)
        trace_line_failure(h, result);
}

// Another user of the device may have changed the read mode; it is applied
// again only when it differs, as applying settings is a costly call.
void reassert_vmin(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) == 0 && (tio.c_cc[VMIN] != 1 || tio.c_cc[VTIME] != 0)) {
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        (void)tcsetattr(fd, TCSANOW, &tio);
    }
}

}  // namespace

serial_port_handle_struct* serial_port_startup(serial_connection_type_enum connectionType, unsigned portNumber,
                                               serial_baud_rate_enum baudRate, serial_data_bits_enum dataBits,
                                               serial_parity_enum parity, serial_stop_bits_num stopBits,
                                               serial_mode_enum mode)
{
    std::lock_guard<qv_mutex> lock(list_mutex());
    for (auto* h = handle_list_head; h; h = h->serial_port_handle_list_next) {
        if (h->serial_connection_type == connectionType && h->serial_port_number == portNumber) {
            SERIAL_ERROR("Serial port %u handle already assigned.", portNumber);
            return nullptr;
        }
    }
    auto* h = static_cast<serial_port_handle_struct*>(std::calloc(1, sizeof(serial_port_handle_struct)));
    if (!h) {
        SERIAL_ERROR("Serial Port %u Handle malloc() Failed.", portNumber);
        SERIAL_ERROR("Serial Port %u Startup Done, Unsuccessful.", portNumber);
        return nullptr;
    }
    bool ok = true;
    if (connectionType != SERIAL_CONNECTION_TYPE_SERIAL_PORT) {
        SERIAL_ERROR("Serial Port %u Serial Connection Type %u is not Valid.", portNumber,
                     static_cast<unsigned>(connectionType));
        ok = false;
    } else {
        h->serial_connection_type = connectionType;
        h->serial_port_number = portNumber;
        h->serial_baud_rate = baudRate;
        h->serial_data_bits = dataBits;
        h->serial_parity = parity;
        h->serial_stop_bits = stopBits;
        h->serial_mode = mode;
        h->serial_fd = h->pipe_fds[0] = h->pipe_fds[1] = -1;
        ok = serial_port_connect(h);
    }
    if (!ok) {
        std::free(h);
        SERIAL_ERROR("Serial Port %u Startup Done, Unsuccessful.", portNumber);
        return nullptr;
    }
    h->serial_port_handle_list_next = handle_list_head;
    handle_list_head = h;
    message_log_add_system_printf("%s(), Successful.", __func__);
    return h;
}

unsigned serial_port_shutdown(serial_port_handle_struct* handle)
{
    if (!handle)
        return 1;
    {
        std::lock_guard<qv_mutex> lock(list_mutex());
        serial_port_handle_struct** link = &handle_list_head;
        while (*link && *link != handle)
            link = &(*link)->serial_port_handle_list_next;
        if (!*link) {
            // The handle is not ours (or was shut down before): its members
            // must not be read, so the message names only its address.
            SERIAL_ERROR("%p, Serial Port Handle was not Found.", static_cast<void*>(handle));
            return 1;
        }
        *link = handle->serial_port_handle_list_next;
    }
    unsigned rc = 0;
    if (handle->serial_connection_type != SERIAL_CONNECTION_TYPE_SERIAL_PORT) {
        SERIAL_ERROR("%p, Serial Port %u Connection Type %u is not Valid.", static_cast<void*>(handle),
                     handle->serial_port_number, static_cast<unsigned>(handle->serial_connection_type));
        rc = 1;
    } else {
        disconnect(handle);
    }
    std::free(handle);
    if (rc == 0)
        message_log_add_system_printf("%s(), Successful.", __func__);
    return rc;
}

unsigned serial_port_get_rx_buffer(serial_port_handle_struct* handle, unsigned char* buffer_ptr, unsigned buffer_len,
                                   long timeout_usec)
{
    if (!handle || !buffer_ptr)
        return 0;
    bool reported = false;
    for (;;) {
        if (handle->serial_fd < 0 && !serial_port_connect(handle)) {
            if (!reported)
                SERIAL_ERROR("%p, Serial Port %u Could not reopen serial port '%s'.", static_cast<void*>(handle),
                             handle->serial_port_number, handle->serial_device_name);
            qv_ticks_delay_msec(kDeadLinePauseMs);
            return 0;
        }
        reassert_vmin(handle->serial_fd);

        // poll() rather than select(): the same wait, without the limit on
        // descriptor numbers that an fd_set has.
        pollfd fds[2] = {{handle->serial_fd, POLLIN, 0}, {handle->pipe_fds[0], POLLIN, 0}};
        const int wait_ms = timeout_usec >= SERIAL_WAIT_FOREVER ? -1
            : timeout_usec <= 0                                 ? 0
                                                                : static_cast<int>((timeout_usec + 999) / 1000);
        const int n = poll(fds, 2, wait_ms);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (!reported)
                SERIAL_ERROR("%p, Serial port %u select error.  Attempting reconnect.", static_cast<void*>(handle),
                             handle->serial_port_number);
            reported = true;
            disconnect(handle);
            qv_ticks_delay_msec(10000);
            continue;
        }
        if (fds[1].revents & POLLIN) {
            unsigned char drop[12];
            (void)read(handle->pipe_fds[0], drop, sizeof drop);
            return 0;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = read(handle->serial_fd, buffer_ptr, buffer_len);
            if (got > 0)
                return static_cast<unsigned>(got);
            // A read error or an end of file means the line went away (a
            // pseudo-terminal whose peer closed, an unplugged adapter): the
            // port is closed so that the next call reopens it.
            SERIAL_ERROR("%p, Serial port %u returned an error, errno = %u.", static_cast<void*>(handle),
                         handle->serial_port_number, got < 0 ? static_cast<unsigned>(errno) : 0U);
            disconnect(handle);
            qv_ticks_delay_msec(kDeadLinePauseMs);
        }
        return 0;
    }
}

unsigned char serial_port_get_rx_char(serial_port_handle_struct* handle, long timeout_usec)
{
    unsigned char c = 0;
    return serial_port_get_rx_buffer(handle, &c, 1, timeout_usec) == 1 ? c : 0;
}

unsigned serial_port_put_tx_buffer(serial_port_handle_struct* handle, const unsigned char* buffer_ptr,
                                   unsigned buffer_len)
{
    if (!handle || !buffer_ptr)
        return 0;
    if (handle->serial_fd < 0 && !serial_port_connect(handle)) {
        SERIAL_ERROR("%p, Serial Port %u write('%s') can't open serial port.", static_cast<void*>(handle),
                     handle->serial_port_number, handle->serial_device_name);
        return 0;
    }
    const bool rs485 = handle->serial_port_number == kRs485Port;
    if (rs485)
        drive_rts(handle, false);

    unsigned rc = buffer_len;
    const ssize_t sent = write(handle->serial_fd, buffer_ptr, buffer_len);
    if (sent < 0) {
        SERIAL_ERROR("%p, Serial Port %u write('%s') returned %s.", static_cast<void*>(handle),
                     handle->serial_port_number, handle->serial_device_name, std::strerror(errno));
        rc = 0;
    } else if (static_cast<unsigned>(sent) != buffer_len) {
        SERIAL_ERROR("%p, Serial Port %u write('%s') sent %d bytes when %u bytes were provided.",
                     static_cast<void*>(handle), handle->serial_port_number, handle->serial_device_name,
                     static_cast<int>(sent), buffer_len);
        rc = 0;
    }
    if (rs485) {
        // The transmitter must stay enabled until the last character has left
        // the line: wait for the UART to drain, and never less than the time
        // the characters take at the slowest rate the boards use.
        (void)tcdrain(handle->serial_fd);
        const unsigned written = sent > 0 ? static_cast<unsigned>(sent) : 0;
        qv_ticks_delay_msec(written / 12 + 4);
        drive_rts(handle, true);
    }
    return rc;
}

unsigned serial_port_put_tx_char(serial_port_handle_struct* handle, unsigned char chr)
{
    return serial_port_put_tx_buffer(handle, &chr, 1) == 1 ? 1 : 0;
}

unsigned serial_port_put_tx_str(serial_port_handle_struct* handle, const char* text, unsigned length)
{
    if (!text)
        return 0;
    return serial_port_put_tx_buffer(handle, reinterpret_cast<const unsigned char*>(text),
                                     static_cast<unsigned>(strnlen(text, length)));
}

unsigned serial_port_put_tx_printf(serial_port_handle_struct* handle, const char* format, ...)
{
    char buffer[kPrintfBufferSize];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0 || static_cast<unsigned>(n) >= sizeof buffer) {
        SERIAL_ERROR("%p, Serial Port formatted text of %d bytes does not fit %u.", static_cast<void*>(handle), n,
                     kPrintfBufferSize);
        return 0;
    }
    return serial_port_put_tx_buffer(handle, reinterpret_cast<const unsigned char*>(buffer), static_cast<unsigned>(n));
}

void serial_port_abort(serial_port_handle_struct* handle)
{
    if (!handle || handle->pipe_fds[1] < 0)
        return;
    static const char kAbort[] = "Abort\n";
    (void)!write(handle->pipe_fds[1], kAbort, sizeof kAbort - 1);
}

unsigned serial_port_flush(serial_port_handle_struct* handle)
{
    if (!handle || handle->serial_fd < 0)
        return 0;
    (void)tcflush(handle->serial_fd, TCIOFLUSH);
    unsigned char drop[256];
    unsigned total = 0;
    while (total < kFlushDrainLimit && serial_port_rx_chars_ready(handle) > 0) {
        const ssize_t got = read(handle->serial_fd, drop, sizeof drop);
        if (got <= 0)
            break;
        total += static_cast<unsigned>(got);
    }
    return 0;
}

unsigned serial_port_rx_chars_ready(serial_port_handle_struct* handle)
{
    if (!handle || handle->serial_fd < 0)
        return 0;
    int n = 0;
    if (ioctl(handle->serial_fd, FIONREAD, &n) < 0 || n < 0)
        return 0;
    return static_cast<unsigned>(n);
}

unsigned serial_port_set_rts(serial_port_handle_struct* handle, bool state)
{
    if (handle && handle->serial_fd >= 0)
        drive_rts(handle, state);
    return 0;
}

bool serial_port_get_cts(serial_port_handle_struct* handle)
{
    if (!handle || handle->serial_fd < 0)
        return false;
    bool on = false;
    const SerialLineResult result = serial_line_get_cts(handle->serial_fd, handle->serial_device_name, &on);
    if (result == SerialLineResult::Done)
        return on;
    SERIAL_TRACE("%p, Serial Port %u has no modem lines (%s); ignored.", static_cast<void*>(handle),
                 handle->serial_port_number, std::strerror(errno));
    return false;
}
