// Serial port driver: every serial device of the register (board link, host
// link, printer, field devices, factory tests) is opened, configured, read and
// written through these calls.
//
// A caller names a port by number (0-11) and the line settings by the
// enumerations below. The driver keeps every open port in one list, waits for
// input with select() on the port and on an abort pipe (so that another thread
// can wake a waiting reader), reconnects a port that failed, and drives RTS by
// hand around every write on the RS-485 port (port 4).
//
// Concurrency: the list is guarded during startup and shutdown; the calls on
// one handle take no lock. One thread receives on a handle while others may
// send on it and may call serial_port_abort() to end a pending receive.
#pragma once

#include <climits>

enum serial_connection_type_enum : unsigned {
    SERIAL_CONNECTION_TYPE_SERIAL_PORT = 0,
};

enum serial_baud_rate_enum : unsigned {
    SERIAL_BAUD_NA = 0,
    SERIAL_BAUD_300 = 1,
    SERIAL_BAUD_600 = 2,
    SERIAL_BAUD_1200 = 3,
    SERIAL_BAUD_2400 = 4,
    SERIAL_BAUD_4800 = 5,
    SERIAL_BAUD_9600 = 6,
    SERIAL_BAUD_19200 = 7,
    SERIAL_BAUD_38400 = 8,
    SERIAL_BAUD_57600 = 9,
    SERIAL_BAUD_115200 = 10,
    SERIAL_BAUD_230400 = 11,
    SERIAL_BAUD_460800 = 12,
    SERIAL_BAUD_921600 = 13,
};

enum serial_data_bits_enum : unsigned {
    SERIAL_DATA_BITS_NA = 0,
    SERIAL_DATA_BITS_5 = 1,
    SERIAL_DATA_BITS_6 = 2,
    SERIAL_DATA_BITS_7 = 3,
    SERIAL_DATA_BITS_8 = 4,
};

enum serial_parity_enum : unsigned {
    SERIAL_PARITY_NA = 0,
    SERIAL_PARITY_NONE = 1,
    SERIAL_PARITY_EVEN = 2,
    SERIAL_PARITY_ODD = 3,
};

enum serial_stop_bits_num : unsigned {
    SERIAL_STOP_BITS_NA = 0,
    SERIAL_STOP_BITS_1 = 1,
    SERIAL_STOP_BITS_2 = 2,
};

enum serial_mode_enum : unsigned {
    SERIAL_MODE_NA = 0,
    SERIAL_MODE_RS232_NO_HANDSHAKE = 1,
    SERIAL_MODE_RS232_HW_HANDSHAKE = 2,
    SERIAL_MODE_RS485_2_WIRE = 3,
};

// One open port. Allocated zero-filled by serial_port_startup() and owned by
// the driver until serial_port_shutdown() frees it.
struct serial_port_handle_struct {
    serial_connection_type_enum serial_connection_type;
    unsigned serial_port_number;
    serial_baud_rate_enum serial_baud_rate;
    serial_data_bits_enum serial_data_bits;
    serial_parity_enum serial_parity;
    serial_stop_bits_num serial_stop_bits;
    serial_mode_enum serial_mode;
    int serial_fd;    // -1 while disconnected
    int pipe_fds[2];  // abort pipe: [0] watched by the receiver, [1] written by serial_port_abort
    char serial_device_name[80];
    serial_port_handle_struct* serial_port_handle_list_next;
};

// A receive time-out of this many microseconds waits without limit.
enum : long { SERIAL_WAIT_FOREVER = INT_MAX };

// Opens and configures a port and adds it to the list; null on any failure.
serial_port_handle_struct* serial_port_startup(serial_connection_type_enum connectionType, unsigned portNumber,
                                               serial_baud_rate_enum baudRate, serial_data_bits_enum dataBits,
                                               serial_parity_enum parity, serial_stop_bits_num stopBits,
                                               serial_mode_enum mode);
// 0 ok, 1 error (null or unknown handle, bad connection type).
unsigned serial_port_shutdown(serial_port_handle_struct* handle);

// Waits up to timeout_usec for data or an abort and returns the number of
// bytes read (at most buffer_len); 0 on time-out, abort or error.
unsigned serial_port_get_rx_buffer(serial_port_handle_struct* handle, unsigned char* buffer_ptr, unsigned buffer_len,
                                   long timeout_usec);
// One byte through serial_port_get_rx_buffer(); 0 when none arrived.
unsigned char serial_port_get_rx_char(serial_port_handle_struct* handle, long timeout_usec);

// Writes the buffer; returns buffer_len, or 0 on error.
unsigned serial_port_put_tx_buffer(serial_port_handle_struct* handle, const unsigned char* buffer_ptr,
                                   unsigned buffer_len);
unsigned serial_port_put_tx_char(serial_port_handle_struct* handle, unsigned char chr);
// Writes the text up to its terminator, at most length bytes.
unsigned serial_port_put_tx_str(serial_port_handle_struct* handle, const char* text, unsigned length);
// Formats into a 1024-byte buffer and writes it; a text that does not fit is
// refused (0) rather than sent cut short.
unsigned serial_port_put_tx_printf(serial_port_handle_struct* handle, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Makes a waiting (or the next) receive return 0 at once.
void serial_port_abort(serial_port_handle_struct* handle);
// Discards queued input and output, then drains what is still readable. 0.
unsigned serial_port_flush(serial_port_handle_struct* handle);
// Bytes waiting to be read; 0 when the port is closed.
unsigned serial_port_rx_chars_ready(serial_port_handle_struct* handle);
// Sets (true) or clears (false) RTS; nothing when closed. 0.
unsigned serial_port_set_rts(serial_port_handle_struct* handle, bool state);
// State of CTS; false when closed.
bool serial_port_get_cts(serial_port_handle_struct* handle);
