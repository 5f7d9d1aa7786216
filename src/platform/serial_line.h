// The modem lines of a serial port: RTS driven by the register, CTS read.
//
// On the board the UART driver's ioctls act on the lines. In a sandbox root
// the ports are pseudo-terminals, which have no modem lines: there each
// port's RTS is kept in a line-state file under the root,
// /run/serial/<name> ("RTS=0\n" or "RTS=1\n"), and its CTS is read through
// /run/serial/<name>.cts, a link that only a loop-back cable makes to the
// peer's file (RTS of one end is CTS of the other). No link, or one whose
// target is missing or says anything but RTS=1, reads as CTS off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class SerialLineResult : uint8_t {
    Done,     // the line was set or read
    Refused,  // the port has no modem lines (errno tells why)
    Failed,   // the line could not be set or read (errno tells why)
};

// Sets RTS on the open port `fd`, whose node is `logicalNode` ("/dev/ttyUSB0").
SerialLineResult serial_line_set_rts(int fd, std::string_view logicalNode, bool on);
// Reads CTS of the open port `fd` into *on (false unless Done).
SerialLineResult serial_line_get_cts(int fd, std::string_view logicalNode, bool* on);
// The port was just opened (the kernel raises RTS) or is about to be closed
// (RTS drops with the line). Only the emulated lines need telling; errors
// are ignored, as the port works without its modem lines.
void serial_line_opened(int fd, std::string_view logicalNode);
void serial_line_closing(int fd, std::string_view logicalNode);
// The machine path of a port's line-state file.
std::string serial_line_state_path(std::string_view logicalNode);
