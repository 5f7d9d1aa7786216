// Renames the three calls that make up a field device's serial line to those
// of the line a fuzz target plays (device_line.h), for the service's source
// the target includes next. Included once, after the service's headers and
// right before its source.
#pragma once

#define serial_port_put_tx_buffer qvfuzz_line_put
#define serial_port_get_rx_buffer qvfuzz_line_get
#define qv_event_timed_wait qvfuzz_line_wait
