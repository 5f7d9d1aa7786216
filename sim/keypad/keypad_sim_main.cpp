// keypad_sim: plays the register's keypad controller on a pseudo-terminal.
//
//   keypad_sim [--root DIR] [--device /dev/ttymxc2] [--heartbeat MS]
//              [--version N] [--boot por|bor|wdt|swe|none] [--hold]
//              [--socket /var/run/keypad_sim.sock]
//
// The pseudo-terminal is linked at DIR + device (DIR defaults to $QV_ROOT),
// where the register's keypad driver opens it. Like the real controller, the
// simulator reports why it booted, then sends a heartbeat frame carrying its
// firmware version every MS milliseconds (0: none). Every frame is a value
// and its complement. Commands come on standard input, one per line, and,
// with --socket, from any client of a Unix stream socket at DIR + the path
// given (the PC panel sends its keys there); each is answered "ok" (or
// "error: ...") once its bytes are written, on standard output or to the
// client that sent it:
//
//   press K | release K | key K   K: 16-127 or fn1-fn5 up down left right ok
//                                 symbol backspace; key = press then release
//   text WORD                     press and release each character ('.'
//                                 is the symbol key)
//   boot por|bor|wdt|swe          a boot report
//   heartbeat on|off|once         start, stop or send one heartbeat
//   version N                     firmware version of later heartbeats
//   frame V                       any value with its complement
//   raw XX XX ...                 bytes as they are (hex): bad or half frames
//   garbage N                     N pseudo-random bytes
//   settings                      the line settings the driver applied
//   sleep MS                      pause (heartbeats go on)
//   quit                          end (so does the end of input, unless --hold)
//
// Printed at start: "ready <link path>".
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "sim/support/sandbox_root.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

struct Options {
    std::string root;
    std::string device = "/dev/ttymxc2";
    int heartbeatMs = 500;
    int version = 5;
    std::string boot = "por";
    bool hold = false;
    std::string socket;
};

const std::map<std::string, int> kKeyNames = {{"fn1", 16},   {"fn2", 17}, {"fn3", 18},    {"fn4", 19},
                                              {"fn5", 20},   {"up", 21},  {"down", 22},   {"left", 23},
                                              {"right", 24}, {"ok", 25},  {"symbol", 26}, {"backspace", 27}};
const std::map<std::string, int> kBootValues = {{"por", 12}, {"bor", 13}, {"wdt", 14}, {"swe", 15}};

class Line {
public:
    bool open(const std::string& link)
    {
        // Non-blocking: like a wire with nobody listening, bytes the driver
        // does not take once the line's queue is full are lost, and the
        // simulator never blocks.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return false;
        const char* name = ptsname(master_);
        if (!name)
            return false;
        slaveName_ = name;
        // The simulator holds the slave side too, so the line neither hangs
        // up nor loses its settings while the driver closes and reopens it.
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0)
            return false;
        termios tio{};
        tcgetattr(slave_, &tio);
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tcsetattr(slave_, TCSANOW, &tio);
        link_ = link;
        ::unlink(link.c_str());
        return ::symlink(name, link.c_str()) == 0;
    }
    ~Line()
    {
        char target[256] = {};
        if (!link_.empty() && ::readlink(link_.c_str(), target, sizeof target - 1) > 0 && slaveName_ == target)
            ::unlink(link_.c_str());
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }
    bool send(const std::vector<uint8_t>& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return true;
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    std::string settings() const
    {
        termios tio{};
        if (tcgetattr(slave_, &tio) != 0)
            return "error: cannot read the line settings";
        const speed_t speed = cfgetispeed(&tio);
        const int csize = (tio.c_cflag & CSIZE) == CS8 ? 8 : (tio.c_cflag & CSIZE) == CS7 ? 7 : 0;
        std::ostringstream out;
        out << "speed=" << (speed == B9600 ? "9600" : std::to_string(speed)) << " csize=" << csize
            << " parenb=" << ((tio.c_cflag & PARENB) != 0) << " cstopb=" << ((tio.c_cflag & CSTOPB) != 0)
            << " crtscts=" << ((tio.c_cflag & CRTSCTS) != 0) << " clocal=" << ((tio.c_cflag & CLOCAL) != 0)
            << " icanon=" << ((tio.c_lflag & ICANON) != 0) << " echo=" << ((tio.c_lflag & ECHO) != 0)
            << " ixon=" << ((tio.c_iflag & IXON) != 0) << " vmin=" << int(tio.c_cc[VMIN])
            << " vtime=" << int(tio.c_cc[VTIME]);
        return out.str();
    }
    const std::string& link() const { return link_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slaveName_;
    std::string link_;
};

std::vector<uint8_t> frame(int value)
{
    const auto v = static_cast<uint8_t>(value);
    return {v, static_cast<uint8_t>(v ^ 0xFF)};
}

bool parse_int(const std::string& text, int base, int* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0' || v < 0 || v > 255)
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool parse_key(const std::string& text, int* code)
{
    const auto named = kKeyNames.find(text);
    if (named != kKeyNames.end()) {
        *code = named->second;
        return true;
    }
    return parse_int(text, 10, code) && *code >= 16 && *code <= 127;
}

class Simulator {
public:
    Simulator(const Line& line, const Options& options)
        : line_(line)
        , heartbeatMs_(options.heartbeatMs)
        , version_(options.version)
    { }

    void heartbeat_if_due()
    {
        if (heartbeatMs_ <= 0 || !heartbeatOn_ || Clock::now() < nextHeartbeat_)
            return;
        (void)line_.send(frame(version_));
        nextHeartbeat_ = Clock::now() + std::chrono::milliseconds(heartbeatMs_);
    }

    int ms_to_heartbeat() const
    {
        if (heartbeatMs_ <= 0 || !heartbeatOn_)
            return 200;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextHeartbeat_ - Clock::now());
        return left.count() < 0 ? 0 : static_cast<int>(left.count());
    }

    // Runs one command line and puts its answer into *reply; false ends the
    // simulator.
    bool command(const std::string& text, std::string* answer)
    {
        std::istringstream in(text);
        std::string verb, arg;
        in >> verb;
        if (verb.empty()) {
            answer->clear();
            return true;
        }
        in >> arg;
        std::string reply = "ok";
        int value = 0;
        std::vector<uint8_t> bytes;
        if (verb == "quit") {
            return false;
        } else if ((verb == "press" || verb == "release" || verb == "key") && parse_key(arg, &value)) {
            if (verb != "release")
                append(bytes, frame(value));
            if (verb != "press")
                append(bytes, frame(value + 128));
        } else if (verb == "text" && !arg.empty()) {
            for (unsigned char c : arg) {
                // The keypad has no key of its own for '.': it is the
                // symbol key, as on the panel.
                const int code = c == '.' ? kKeyNames.at("symbol") : (c & 0x7F);
                append(bytes, frame(code));
                append(bytes, frame(code + 128));
            }
        } else if (verb == "boot" && kBootValues.count(arg)) {
            bytes = frame(kBootValues.at(arg));
        } else if (verb == "heartbeat" && (arg == "on" || arg == "off" || arg == "once")) {
            if (arg == "once")
                bytes = frame(version_);
            else
                heartbeatOn_ = arg == "on";
        } else if (verb == "version" && parse_int(arg, 10, &value) && value >= 1 && value <= 11) {
            version_ = value;
        } else if (verb == "frame" && parse_int(arg, 10, &value)) {
            bytes = frame(value);
        } else if (verb == "raw" && !arg.empty()) {
            do {
                if (!parse_int(arg, 16, &value)) {
                    reply = "error: bad byte " + arg;
                    break;
                }
                bytes.push_back(static_cast<uint8_t>(value));
            } while (in >> arg);
        } else if (verb == "garbage" && !arg.empty() && std::atoi(arg.c_str()) > 0) {
            for (int i = std::atoi(arg.c_str()); i > 0; --i)
                bytes.push_back(next_random());
        } else if (verb == "settings") {
            reply = line_.settings();
        } else if (verb == "sleep" && !arg.empty()) {
            const auto until = Clock::now() + std::chrono::milliseconds(std::atoi(arg.c_str()));
            while (Clock::now() < until && !g_stop) {
                heartbeat_if_due();
                usleep(10000);
            }
        } else {
            reply = "error: cannot understand '" + text + "'";
        }
        if (reply == "ok" && !bytes.empty() && !line_.send(bytes))
            reply = "error: write failed";
        *answer = reply;
        return true;
    }

private:
    static void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
    {
        to.insert(to.end(), bytes.begin(), bytes.end());
    }
    // A fixed sequence, so that a failing run can be repeated byte for byte.
    uint8_t next_random()
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed_ >> 16);
    }

    const Line& line_;
    int heartbeatMs_;
    int version_;
    bool heartbeatOn_ = true;
    uint32_t seed_ = 1;
    Clock::time_point nextHeartbeat_ = Clock::now();
};

// The command socket: a listening Unix stream socket and its clients, each
// with the part of a line it has sent so far.
class CommandSocket {
public:
    bool open(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return false;
        std::strcpy(address.sun_path, path.c_str());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::unlink(path.c_str());
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 4) != 0)
            return false;
        path_ = path;
        return true;
    }
    ~CommandSocket()
    {
        for (const Client& c : clients_)
            ::close(c.fd);
        if (listener_ >= 0)
            ::close(listener_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    // The descriptors to watch: the listener first, then the clients.
    void watch(std::vector<pollfd>& fds) const
    {
        if (listener_ < 0)
            return;
        fds.push_back({listener_, POLLIN, 0});
        for (const Client& c : clients_)
            fds.push_back({c.fd, POLLIN, 0});
    }
    // Serves what poll found ready (fds from watch(), beginning at first);
    // false once a client asked to quit.
    bool serve(const std::vector<pollfd>& fds, size_t first, Simulator& sim)
    {
        if (listener_ < 0)
            return true;
        bool running = true;
        std::vector<Client> kept;
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client c = clients_[i];
            const short events = fds[first + 1 + i].revents;
            bool open = true;
            if (events & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[512];
                const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
                if (n <= 0)
                    open = false;
                else
                    c.pending.append(buffer, static_cast<size_t>(n));
                size_t end;
                while (running && (end = c.pending.find('\n')) != std::string::npos) {
                    std::string reply;
                    running = sim.command(c.pending.substr(0, end), &reply);
                    c.pending.erase(0, end + 1);
                    if (!reply.empty()) {
                        reply += '\n';
                        (void)::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                    }
                }
            }
            if (open)
                kept.push_back(c);
            else
                ::close(c.fd);
        }
        clients_ = kept;
        if (fds[first].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                clients_.push_back({fd, {}});
        }
        return running;
    }

private:
    struct Client {
        int fd;
        std::string pending;
    };
    int listener_ = -1;
    std::string path_;
    std::vector<Client> clients_;
};

int usage()
{
    std::cerr << "usage: keypad_sim [--root DIR] [--device PATH] [--heartbeat MS] [--version N] "
                 "[--boot por|bor|wdt|swe|none] [--hold] [--socket PATH]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const char* root = std::getenv("QV_ROOT"))
        options.root = root;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--root" && hasValue)
            options.root = argv[++i];
        else if (arg == "--device" && hasValue)
            options.device = argv[++i];
        else if (arg == "--heartbeat" && hasValue)
            options.heartbeatMs = std::atoi(argv[++i]);
        else if (arg == "--version" && hasValue)
            options.version = std::atoi(argv[++i]);
        else if (arg == "--boot" && hasValue)
            options.boot = argv[++i];
        else if (arg == "--hold")
            options.hold = true;
        else if (arg == "--socket" && hasValue)
            options.socket = argv[++i];
        else
            return usage();
    }
    // Also a root that only resolves to this machine's own (/., //).
    options.root = simframe::SandboxRoot(options.root);
    if (options.root.empty() || options.device.empty() || options.device[0] != '/' || options.version < 1
        || options.version > 11 || (options.boot != "none" && !kBootValues.count(options.boot))) {
        std::cerr << "keypad_sim: needs a sandbox root (--root or QV_ROOT), an absolute device path, "
                     "a version 1-11 and a known boot reason\n";
        return usage();
    }

    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);

    Line line;
    if (!line.open(options.root + options.device)) {
        std::cerr << "keypad_sim: cannot link a pseudo-terminal at " << options.root + options.device << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    Simulator sim(line, options);
    CommandSocket commands;
    if (!options.socket.empty() && !commands.open(options.root + options.socket)) {
        std::cerr << "keypad_sim: cannot listen at " << options.root + options.socket << ": " << std::strerror(errno)
                  << "\n";
        return 1;
    }
    if (options.boot != "none")
        (void)line.send(frame(kBootValues.at(options.boot)));
    std::cout << "ready " << line.link() << std::endl;

    bool inputOpen = true;
    std::string pending;
    std::vector<pollfd> fds;
    while (!g_stop) {
        sim.heartbeat_if_due();
        fds.clear();
        fds.push_back({inputOpen ? STDIN_FILENO : -1, POLLIN, 0});
        commands.watch(fds);
        const int ready = ::poll(fds.data(), fds.size(), sim.ms_to_heartbeat());
        if (ready <= 0)
            continue;
        if (fds.size() > 1 && !commands.serve(fds, 1, sim))
            break;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            if (!options.hold)
                break;
            inputOpen = false;
            continue;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        bool running = true;
        while (running && (end = pending.find('\n')) != std::string::npos) {
            std::string reply;
            running = sim.command(pending.substr(0, end), &reply);
            pending.erase(0, end + 1);
            if (!reply.empty())
                std::cout << reply << std::endl;
        }
        if (!running)
            break;
    }
    return 0;
}
