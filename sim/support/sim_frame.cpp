/*
 * Gives command-line simulators a stop flag set by signals, an option parser, a Unix socket that
 * answers one command per line, and a log file that rotates at a size limit. The socket has no
 * loop of its own: the caller's poll loop calls AddTo to append the listener and its clients,
 * polls, then passes the same list to Serve with the index where they begin. The two sides match
 * by position, so the client list must stay unchanged between those calls.
 */
#include "sim/support/sim_frame.h"

#include "sim/support/sim_line.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace simframe {

namespace {

constexpr size_t kMaxPendingBytes = 4096;

volatile std::sig_atomic_t stopRequested = 0;
void on_stop_signal(int) { stopRequested = 1; }

}  // namespace

void InstallStopSignals()
{
    std::signal(SIGTERM, on_stop_signal);
    std::signal(SIGINT, on_stop_signal);
    // With SIGPIPE ignored, writing to a pipe whose reader has gone returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stopRequested != 0; }

// The pointer is kept until Parse runs, so the target must live that long.
Arguments& Arguments::Text(const char* name, std::string* out)
{
    return Value(name, [out](const std::string& value) {
        *out = value;
        return true;
    });
}

Arguments& Arguments::Value(const char* name, std::function<bool(const std::string&)> read)
{
    options_.push_back({name, std::move(read), nullptr});
    return *this;
}

Arguments& Arguments::Flag(const char* name, bool* out)
{
    options_.push_back({name, nullptr, out});
    return *this;
}

bool Arguments::Parse(int argc, char** argv) const
{
    for (int i = 1; i < argc; ++i) {
        const Option* option = nullptr;
        // The scan runs to the end, so a name registered twice resolves to its later entry.
        for (const Option& o : options_)
            if (o.name == argv[i])
                option = &o;
        if (!option)
            return false;
        if (option->flag) {
            *option->flag = true;
            continue;
        }
        // The next word is taken as the value even if it looks like an option.
        if (i + 1 >= argc || !option->read(argv[++i]))
            return false;
    }
    return true;
}

bool ControlSocket::Listen(const std::string& machinePath)
{
    Close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // An equal length is refused too, because the terminating null needs a byte.
    if (machinePath.size() >= sizeof addr.sun_path)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    std::memcpy(addr.sun_path, machinePath.c_str(), machinePath.size() + 1);
    make_parent(machinePath);
    (void)::unlink(machinePath.c_str());
    // bind fails on a path that exists, hence the unlink of any leftover socket file just before.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    listener_ = fd;
    path_ = machinePath;
    return true;
}

void ControlSocket::AddTo(std::vector<pollfd>& fds) const
{
    fds.push_back({listener_, POLLIN, 0});
    for (const Client& c : clients_)
        fds.push_back({c.fd, POLLIN, 0});
}

// Everything after `first` is taken to be a client, so AddTo must be the last to append: with 6
// entries and first = 3, the listener is entry 3 and 2 clients follow.
void ControlSocket::Serve(const std::vector<pollfd>& fds, size_t first, const Handler& answer)
{
    // The clients polled are the first ones of the list: one taken now joins
    // at its end and is read at the next poll.
    const size_t polled = fds.size() - first - 1;
    if (fds[first].revents & POLLIN) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            clients_.push_back({fd, {}});
    }
    for (size_t i = 0; i < polled; ++i) {
        if (!(fds[first + 1 + i].revents & (POLLIN | POLLHUP)))
            continue;
        Client& c = clients_[i];
        char buf[512];
        const ssize_t got = ::read(c.fd, buf, sizeof buf);
        if (got <= 0) {
            ::close(c.fd);
            // Only marked here; erasing now would shift later clients away from their poll
            // entries.
            c.fd = -1;
            continue;
        }
        c.pending.append(buf, static_cast<size_t>(got));
        size_t eol;
        while ((eol = c.pending.find('\n')) != std::string::npos) {
            const std::string reply = answer(c.pending.substr(0, eol)) + "\n";
            c.pending.erase(0, eol + 1);
            (void)!::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        // A client that sends no end of line is not buffered for ever.
        if (c.pending.size() > kMaxPendingBytes) {
            ::close(c.fd);
            c.fd = -1;
        }
    }
    std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
}

void ControlSocket::Close()
{
    for (const Client& c : clients_)
        ::close(c.fd);
    clients_.clear();
    if (listener_ >= 0) {
        (void)::unlink(path_.c_str());
        ::close(listener_);
    }
    listener_ = -1;
}

JsonLog::~JsonLog()
{
    if (file_)
        std::fclose(file_);
}

bool JsonLog::Open(const std::string& machinePath, long maxBytes)
{
    make_parent(machinePath);
    file_ = std::fopen(machinePath.c_str(), "a");
    if (!file_)
        return false;
    setvbuf(file_, nullptr, _IOLBF, 0);
    path_ = machinePath;
    maxBytes_ = maxBytes;
    return true;
}

// Call before writing a record: the size is checked only here, so the file can pass the limit by
// what is written between calls. One older file is kept, as each rename replaces the last ".1".
bool JsonLog::Bound()
{
    if (!file_)
        return false;
    if (maxBytes_ <= 0 || std::ftell(file_) < maxBytes_)
        return true;
    std::fflush(file_);
    (void)std::rename(path_.c_str(), (path_ + ".1").c_str());
    // The stream stays the same FILE, which the simulator's device holds.
    if (!std::freopen(path_.c_str(), "a", file_)) {
        // A failed freopen has already closed the stream, so the destructor must not close it
        // again.
        file_ = nullptr;
        return false;
    }
    setvbuf(file_, nullptr, _IOLBF, 0);
    return true;
}

bool ReadLogMax(const std::string& text, long* maxBytes)
{
    char* end = nullptr;
    *maxBytes = std::strtol(text.c_str(), &end, 10);
    // Trailing text such as "10k" is refused, and so is 0, which Bound would treat as no limit.
    return end != text.c_str() && *end == '\0' && *maxBytes > 0;
}

}  // namespace simframe
