// What the CAN frame broker and its tools share: where the broker of an
// interface listens, how a tool connects to it, and the text form of a frame
// in the line format of candump -L ("(1.000000) can0 1B0#A14C09000A000000").
//
// The broker plays one CAN interface of the sandbox. It listens on
// $ROOT/run/can/<ifname>, an AF_UNIX SOCK_SEQPACKET socket on which every
// message is one struct can_frame, and takes control commands on
// $ROOT/run/can/<ifname>.ctl (see can_broker_main.cpp).
//
// These tools are the bus, not the register: nothing here uses the
// register's CAN code.
#pragma once

#include <linux/can.h>
#include <optional>
#include <string>

namespace cansim {

// $root/run/can/<ifname>, and its control socket.
std::string frame_socket_path(const std::string& root, const std::string& ifname);
std::string control_socket_path(const std::string& root, const std::string& ifname);

// The sandbox root: the value of --root when given, else $QV_ROOT; empty
// when there is neither (or it is this machine's own "/"), with a message
// and the tool's usage on standard error: a tool refuses to start then.
std::string sandbox_root(const std::string& given, const char* tool, const char* usage);

// Connects to a listening AF_UNIX socket of the given type; -1 with errno.
int connect_unix(const std::string& path, int type);

// A frame in the text of cansend: "<id>#<data>" with a 3-digit standard or
// an 8-digit extended identifier (an error frame when the error flag is set
// in it), 0-8 data bytes as hexadecimal pairs that may be separated by '.',
// or "<id>#R" and an optional length digit for a remote frame. Nothing when
// the text is not such a frame.
std::optional<can_frame> parse_frame(const std::string& text);

// The frame as candump -L writes it after its time stamp and interface:
// "1B0#A14C09000A000000", "12345678#00", "20000040#0000000000000000",
// "123#R" or "123#R3". A length above 8 shows 8 bytes.
std::string format_frame(const can_frame& frame);

// The frame as candump writes it by default, one line without its line end:
// "  can0  500   [8]  1E 10 20 30 40 50 60 70". An extended identifier has 8
// digits, a remote frame shows "remote request" after its length, and an
// error frame (8-digit identifier) ends in "ERRORFRAME" three blanks behind
// the place of an eighth byte. A length above 8 shows 8 bytes.
std::string format_plain(const can_frame& frame, const std::string& ifname);

}  // namespace cansim
