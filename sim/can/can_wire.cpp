/*
 * Finds and connects to the sockets of an interface's broker, and converts CAN frames between
 * struct can_frame and text. parse_frame reads back whatever format_frame writes; format_plain is
 * for display only. Both formatters take the identifier from one helper, so they agree on which
 * frames are standard, extended or error frames. Nothing is kept between calls.
 */
#include "sim/can/can_wire.h"

#include "sim/support/sandbox_root.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace cansim {

std::string frame_socket_path(const std::string& root, const std::string& ifname)
{
    return root + "/run/can/" + ifname;
}

std::string control_socket_path(const std::string& root, const std::string& ifname)
{
    return frame_socket_path(root, ifname) + ".ctl";
}

std::string sandbox_root(const std::string& given, const char* tool, const char* usage)
{
    const std::string root = simframe::SandboxRoot(given);
    if (root.empty())
        std::fprintf(stderr, "%s: no sandbox root (give --root DIR or set QV_ROOT)\n%s\n", tool, usage);
    return root;
}

int connect_unix(const std::string& path, int type)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, so one that exactly fills sun_path is refused
    // too.
    if (path.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // close() may overwrite errno, and callers such as can-send print the reason connect()
        // failed from it.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // toupper() is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<can_frame> parse_frame(const std::string& text)
{
    const auto hash = text.find('#');
    // The position of '#' is the number of identifier digits. Text without a '#' gives npos, which
    // is neither 3 nor 8, and is refused here as well.
    if (hash != 3 && hash != 8)
        return std::nullopt;
    can_frame frame{};
    canid_t id = 0;
    for (size_t i = 0; i < hash; ++i) {
        const int d = hex_digit(text[i]);
        if (d < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1B0" goes 0x1, 0x1B, 0x1B0. Eight
        // digits just fill the 32 bits of canid_t.
        id = id << 4 | static_cast<canid_t>(d);
    }
    if (hash == 3) {
        // Three digits reach 0xFFF but a standard identifier has 11 bits, so "7FF" passes and
        // "800" is refused.
        if (id > CAN_SFF_MASK)
            return std::nullopt;
        frame.can_id = id;
    } else {
        // As cansend: an identifier with the error flag is an error frame,
        // any other 8-digit one an extended frame.
        frame.can_id = (id & CAN_ERR_FLAG) ? (id & (CAN_ERR_FLAG | CAN_ERR_MASK)) : (id & CAN_EFF_MASK) | CAN_EFF_FLAG;
    }
    const std::string data = text.substr(hash + 1);
    if (!data.empty() && (data[0] == 'R' || data[0] == 'r')) {
        frame.can_id |= CAN_RTR_FLAG;
        // A remote frame carries no data, only a length: "R3" gives 3, a bare "R" leaves 0, and
        // "R9" or "R12" is refused.
        if (data.size() == 2 && data[1] >= '0' && data[1] <= '8')
            frame.len = static_cast<__u8>(data[1] - '0');
        else if (data.size() != 1)
            return std::nullopt;
        return frame;
    }
    size_t i = 0;
    while (i < data.size()) {
        // Dots are skipped only between pairs. In "1.1" the dot falls where a low digit is due,
        // and the text is refused.
        if (data[i] == '.') {
            ++i;
            continue;
        }
        // Refuses a ninth byte, which would not fit in data, and a last digit without its partner.
        if (frame.len == CAN_MAX_DLEN || i + 1 >= data.size())
            return std::nullopt;
        const int hi = hex_digit(data[i]);
        const int lo = hex_digit(data[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        frame.data[frame.len++] = static_cast<__u8>(hi << 4 | lo);
        i += 2;
    }
    return frame;
}

namespace {

// The identifier as candump writes it: eight digits for an extended or error
// frame, three for a standard one.
std::string format_id(const can_frame& frame)
{
    char id[16];
    // The error flag is tested first, so a frame with both flags set is shown as an error frame.
    if (frame.can_id & CAN_ERR_FLAG)
        std::snprintf(id, sizeof id, "%08X", frame.can_id & (CAN_ERR_FLAG | CAN_ERR_MASK));
    else if (frame.can_id & CAN_EFF_FLAG)
        std::snprintf(id, sizeof id, "%08X", frame.can_id & CAN_EFF_MASK);
    else
        std::snprintf(id, sizeof id, "%03X", frame.can_id & CAN_SFF_MASK);
    return id;
}

}  // namespace

std::string format_frame(const can_frame& frame)
{
    const std::string id = format_id(frame);
    std::string out = id + "#";
    // The cap keeps the loop below inside data and the remote length a single digit.
    const unsigned len = frame.len > CAN_MAX_DLEN ? CAN_MAX_DLEN : frame.len;
    if (frame.can_id & CAN_RTR_FLAG) {
        out += 'R';
        if (len > 0)
            out += static_cast<char>('0' + len);
        return out;
    }
    char byte[4];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", frame.data[i]);
        out += byte;
    }
    return out;
}

std::string format_plain(const can_frame& frame, const std::string& ifname)
{
    const std::string id = format_id(frame);
    const unsigned len = frame.len > CAN_MAX_DLEN ? CAN_MAX_DLEN : frame.len;
    std::string out = "  " + ifname + "  " + id + "   [" + static_cast<char>('0' + len) + "]  ";
    if (frame.can_id & CAN_RTR_FLAG)
        return out + "remote request";
    // Holds a blank, two digits and the terminating zero.
    char byte[4];
    for (unsigned i = 0; i < len; ++i) {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", frame.data[i]);
        out += byte;
    }
    // candump puts the mark at a fixed column, behind room for 8 bytes.
    if (frame.can_id & CAN_ERR_FLAG)
        out += std::string(3 * (CAN_MAX_DLEN - len) + 3, ' ') + "ERRORFRAME";
    return out;
}

}  // namespace cansim
