// serial-loop: a loop-back cable between serial port nodes of a sandbox root.
//
//   serial-loop [--root DIR] [--socket /run/serial-loop.sock] [--hold]
//               /dev/A:/dev/B[:crossed] ...
//
// Every node named in a pair gets a pseudo-terminal linked at DIR + node
// (DIR defaults to $QV_ROOT), whose slave side the cable keeps open, so the
// line never hangs up while the register closes and reopens its port. Bytes
// the register sends on one node arrive on the other node of each of its
// pairs: a node in several pairs sends to every partner. The cable never
// blocks: bytes a full input queue refuses are lost, as on a wire.
//
// A node that no one but the cable has open is a closed port: what arrives
// for it is lost, as at a UART whose port is closed, and what its last user
// left unread is thrown away when it closes the port, so a port opened again
// starts empty, as a real one does. (A pseudo-terminal the cable holds would
// otherwise keep tens of kilobytes sent while the port was closed and hand
// them to the next test that opens it, in the middle of its blocks.) The
// cable sees the opens and closes of each node's pseudo-terminal through
// inotify, and takes them in before the bytes sent after them.
//
// `crossed` crosses the modem lines: RTS of one end is CTS of the other. The
// serial driver keeps each port's RTS in DIR/run/serial/<name> ("RTS=0\n" or
// "RTS=1\n") and reads CTS through DIR/run/serial/<name>.cts, a relative link
// that only the cable makes, to the partner's file. The cable removes its
// links when it ends.
//
// Commands come one per line on standard input (answered on standard
// output) and, with --socket, from any client of a Unix stream socket at
// DIR + path. Node names have no /dev/ ("ttyUSB0"). Answers are "ok", a
// value, or "error: ...".
//
//   ping                  is the cable up
//   corrupt A>B N         invert the Nth byte from now going from A to B
//   drop A>B N            lose the next N bytes from A to B (a partial block)
//   hold A>B AFTER MS     after AFTER more bytes from A to B, each byte waits
//                         MS ms (nothing is lost)
//   hold A>B off          the held bytes go at once; no more waits
//   inject B HEX..        bytes (hex, e.g. "1b 41" or "1b41") arrive on B
//                         (refused while B is closed: they would be lost)
//   garbage B N           N pseudo-random bytes (the same every run) arrive on B
//   count A>B             the bytes delivered from A to B so far
//   lines A-B crossed|open   cross the modem lines of a pair, or part them
//   cut [A-B]             cut one pair (or every pair): bytes and lines
//   join [A-B]            join it again
//   quit                  end (so does the end of input, unless --hold)
//
// Printed once every node is linked: "ready".
#include "sim/support/sandbox_root.h"
#include "sim/support/sim_frame.h"
#include "sim/support/sim_line.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kMaxGarbage = 1U << 20;

struct Node {
    std::string name;  // "ttyUSB0"
    std::string link;  // machine path of the node's link
    std::string slaveName;
    int master = -1;
    int slave = -1;
    int watch = -1;  // the inotify watch on the pseudo-terminal's slave
    int users = 0;   // opens of the slave by others than the cable, less their closes
};

// One way of a pair, with its faults.
struct Direction {
    size_t from = 0;
    size_t to = 0;
    uint64_t offered = 0;    // bytes that entered this way while joined
    uint64_t delivered = 0;  // bytes the receiving node took
    uint64_t corruptAt = 0;  // offered index of the byte to invert; 0 none
    uint64_t dropLeft = 0;
    bool holding = false;
    uint64_t holdAfter = 0;  // bytes still let through before the hold
    int holdMs = 0;
    std::deque<uint8_t> held;
    Clock::time_point nextRelease{};
};

struct Pair {
    Direction ab;
    Direction ba;
    bool crossed = false;
    bool cut = false;
};

struct Options {
    std::string root;
    std::string socket;
    bool hold = false;
    std::vector<std::string> pairs;
};

bool parse_count(const std::string& text, uint64_t* value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12)
        return false;
    *value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end - begin));
        if (end == std::string::npos)
            return parts;
        begin = end + 1;
    }
}

class Cable {
public:
    explicit Cable(std::string root)
        : root_(std::move(root))
        , lineFolder_(root_ + "/run/serial/")
    { }

    ~Cable()
    {
        for (const Pair& p : pairs_)
            remove_links(p);
        for (Node& n : nodes_) {
            char target[256] = {};
            if (!n.link.empty() && ::readlink(n.link.c_str(), target, sizeof target - 1) > 0 && n.slaveName == target)
                ::unlink(n.link.c_str());
            if (n.slave >= 0)
                ::close(n.slave);
            if (n.master >= 0)
                ::close(n.master);
        }
        if (inotify_ >= 0)
            ::close(inotify_);
    }
    Cable(const Cable&) = delete;
    Cable& operator=(const Cable&) = delete;

    // Adds one "/dev/A:/dev/B[:crossed]" argument; false with *why on error.
    bool add_pair(const std::string& text, std::string* why)
    {
        const std::vector<std::string> parts = split(text, ':');
        if (parts.size() < 2 || parts.size() > 3 || (parts.size() == 3 && parts[2] != "crossed")) {
            *why = "a pair is /dev/A:/dev/B or /dev/A:/dev/B:crossed, not '" + text + "'";
            return false;
        }
        size_t a = 0;
        size_t b = 0;
        if (!node_of_path(parts[0], &a, why) || !node_of_path(parts[1], &b, why))
            return false;
        if (a == b || find_direction(a, b) || find_direction(b, a)) {
            *why = "'" + text + "' names one node twice or a pair already made";
            return false;
        }
        Pair p;
        p.ab.from = p.ba.to = a;
        p.ab.to = p.ba.from = b;
        if (parts.size() == 3 && !may_cross(p, why))
            return false;
        p.crossed = parts.size() == 3;
        pairs_.push_back(p);
        return true;
    }

    // Links every node's pseudo-terminal and the crossed lines.
    bool start(std::string* why)
    {
        make_parent(lineFolder_ + "x");
        inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotify_ < 0) {
            *why = std::string("cannot watch the ports' opens: ") + std::strerror(errno);
            return false;
        }
        for (Node& n : nodes_) {
            n.master = open_pty(n.link, n.slave);
            if (n.master < 0) {
                *why = "cannot link a pseudo-terminal at " + n.link + ": " + std::strerror(errno);
                return false;
            }
            char target[256] = {};
            if (::readlink(n.link.c_str(), target, sizeof target - 1) > 0)
                n.slaveName = target;
            (void)::fcntl(n.master, F_SETFL, ::fcntl(n.master, F_GETFL) | O_NONBLOCK);
            // A link left by a killed cable must not cross a line now open.
            (void)::unlink((lineFolder_ + n.name + ".cts").c_str());
            // Watched after the cable's own open: only the others count.
            n.watch = ::inotify_add_watch(inotify_, n.slaveName.c_str(), IN_OPEN | IN_CLOSE);
            if (n.watch < 0) {
                *why = "cannot watch " + n.slaveName + ": " + std::strerror(errno);
                return false;
            }
        }
        for (const Pair& p : pairs_)
            set_links(p);
        return true;
    }

    void watch(std::vector<pollfd>& fds) const
    {
        for (const Node& n : nodes_)
            fds.push_back({n.master, POLLIN, 0});
        fds.push_back({inotify_, POLLIN, 0});
    }

    // Takes in the opens and closes of the nodes' pseudo-terminals seen so
    // far. A port closed by its last user loses what it left unread.
    void take_opens()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    // Opens were missed: from now on every port counts as
                    // open, as the cable was before it watched them.
                    overflowed_ = true;
                    continue;
                }
                for (Node& n : nodes_) {
                    if (n.watch != event->wd)
                        continue;
                    if (event->mask & IN_OPEN) {
                        ++n.users;
                    } else if ((event->mask & IN_CLOSE) && n.users > 0 && --n.users == 0) {
                        (void)::tcflush(n.slave, TCIFLUSH);
                    }
                }
            }
        }
    }

    // After the poll, with fds from `first` as watch() left them. The opens
    // and closes come first: a port opened before bytes were sent to it
    // must take them.
    void carry(const std::vector<pollfd>& fds, size_t first)
    {
        take_opens();
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (!(fds[first + i].revents & POLLIN))
                continue;
            uint8_t buf[4096];
            const ssize_t got = ::read(nodes_[i].master, buf, sizeof buf);
            if (got <= 0)
                continue;
            for (Pair& p : pairs_) {
                Direction* d = p.ab.from == i ? &p.ab : p.ba.from == i ? &p.ba : nullptr;
                if (d && !p.cut)
                    pass(*d, buf, static_cast<size_t>(got));
            }
        }
        release_held();
    }

    // Milliseconds until the next held byte is due; -1 when none is held.
    int ms_to_next_release() const
    {
        int best = -1;
        const auto now = Clock::now();
        for (const Pair& p : pairs_) {
            for (const Direction* d : {&p.ab, &p.ba}) {
                if (d->held.empty())
                    continue;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(d->nextRelease - now).count();
                const int ms = left < 0 ? 0 : static_cast<int>(left) + 1;
                best = best < 0 ? ms : std::min(best, ms);
            }
        }
        return best;
    }

    void release_held()
    {
        const auto now = Clock::now();
        for (Pair& p : pairs_) {
            for (Direction* d : {&p.ab, &p.ba}) {
                while (!d->held.empty() && now >= d->nextRelease) {
                    const uint8_t b = d->held.front();
                    d->held.pop_front();
                    deliver(*d, &b, 1);
                    d->nextRelease += std::chrono::milliseconds(d->holdMs);
                }
            }
        }
    }

    // Runs one command line; *quit is set by "quit".
    std::string command(const std::string& text, bool* quit)
    {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        if (words.empty())
            return "error: empty command";
        const std::string& verb = words[0];
        const size_t args = words.size() - 1;
        std::string why;
        Direction* d = nullptr;
        Pair* p = nullptr;
        size_t node = 0;
        uint64_t n = 0;
        uint64_t m = 0;
        if (verb == "ping" && args == 0)
            return "ok";
        if (verb == "quit" && args == 0) {
            *quit = true;
            return "ok";
        }
        if ((verb == "corrupt" || verb == "drop") && args == 2) {
            if (!(d = direction(words[1], &why)))
                return why;
            if (!parse_count(words[2], &n) || n == 0)
                return "error: N is a whole number from 1";
            if (verb == "corrupt")
                d->corruptAt = d->offered + n;
            else
                d->dropLeft = n;
            return "ok";
        }
        if (verb == "hold" && (args == 2 || args == 3)) {
            if (!(d = direction(words[1], &why)))
                return why;
            if (args == 2 && words[2] == "off") {
                d->holding = false;
                const std::vector<uint8_t> waiting(d->held.begin(), d->held.end());
                d->held.clear();
                if (!waiting.empty())
                    deliver(*d, waiting.data(), waiting.size());
                return "ok";
            }
            if (args != 3 || !parse_count(words[2], &n) || !parse_count(words[3], &m) || m == 0 || m > 60000)
                return "error: hold A>B AFTER MS (MS 1-60000) or hold A>B off";
            d->holding = true;
            d->holdAfter = n;
            d->holdMs = static_cast<int>(m);
            return "ok";
        }
        if (verb == "count" && args == 1) {
            if (!(d = direction(words[1], &why)))
                return why;
            return std::to_string(d->delivered);
        }
        if (verb == "inject" && args >= 2) {
            if (!node_of_name(words[1], &node, &why))
                return why;
            std::vector<uint8_t> bytes;
            for (size_t i = 2; i < words.size(); ++i) {
                const std::string& hex = words[i];
                if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return "error: bad hex '" + hex + "'";
                for (size_t k = 0; k < hex.size(); k += 2)
                    bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(k, 2).c_str(), nullptr, 16)));
            }
            return send_to(node, bytes);
        }
        if (verb == "garbage" && args == 2) {
            if (!node_of_name(words[1], &node, &why))
                return why;
            if (!parse_count(words[2], &n) || n == 0 || n > kMaxGarbage)
                return "error: N is a whole number from 1 to " + std::to_string(kMaxGarbage);
            std::vector<uint8_t> bytes(n);
            for (uint8_t& b : bytes)
                b = next_random();
            return send_to(node, bytes);
        }
        if (verb == "lines" && args == 2 && (words[2] == "crossed" || words[2] == "open")) {
            if (!(p = pair(words[1], &why)))
                return why;
            if (words[2] == "crossed" && !p->crossed && !may_cross(*p, &why))
                return "error: " + why;
            remove_links(*p);
            p->crossed = words[2] == "crossed";
            set_links(*p);
            return "ok";
        }
        if ((verb == "cut" || verb == "join") && args <= 1) {
            std::vector<Pair*> chosen;
            if (args == 0) {
                for (Pair& each : pairs_)
                    chosen.push_back(&each);
            } else if (!(p = pair(words[1], &why))) {
                return why;
            } else {
                chosen.push_back(p);
            }
            for (Pair* c : chosen) {
                c->cut = verb == "cut";
                if (c->cut) {
                    // What was on the wire is lost with it.
                    c->ab.held.clear();
                    c->ba.held.clear();
                }
                set_links(*c);
            }
            return "ok";
        }
        return "error: cannot understand '" + text + "'";
    }

private:
    bool node_of_path(const std::string& path, size_t* index, std::string* why)
    {
        const size_t slash = path.rfind('/');
        if (path.empty() || path[0] != '/' || slash + 1 >= path.size()) {
            *why = "a node is an absolute path such as /dev/ttyUSB0, not '" + path + "'";
            return false;
        }
        const std::string name = path.substr(slash + 1);
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].name == name) {
                if (nodes_[i].link != root_ + path) {
                    *why = "two nodes are named " + name;
                    return false;
                }
                *index = i;
                return true;
            }
        }
        Node n;
        n.name = name;
        n.link = root_ + path;
        nodes_.push_back(n);
        *index = nodes_.size() - 1;
        return true;
    }

    bool node_of_name(const std::string& name, size_t* index, std::string* why) const
    {
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].name == name) {
                *index = i;
                return true;
            }
        }
        *why = "error: no node " + name;
        return false;
    }

    Direction* find_direction(size_t from, size_t to)
    {
        for (Pair& p : pairs_) {
            if (p.ab.from == from && p.ab.to == to)
                return &p.ab;
            if (p.ba.from == from && p.ba.to == to)
                return &p.ba;
        }
        return nullptr;
    }

    // "A<mark>B": the two nodes' indexes; `what` names the form in an error.
    bool two_nodes(const std::string& text, char mark, const char* what, size_t* a, size_t* b, std::string* why)
    {
        const size_t at = text.find(mark);
        if (at == std::string::npos) {
            *why = std::string("error: ") + what + " is A" + mark + "B, not '" + text + "'";
            return false;
        }
        return node_of_name(text.substr(0, at), a, why) && node_of_name(text.substr(at + 1), b, why);
    }

    // "A>B"
    Direction* direction(const std::string& text, std::string* why)
    {
        size_t a = 0;
        size_t b = 0;
        if (!two_nodes(text, '>', "a direction", &a, &b, why))
            return nullptr;
        Direction* d = find_direction(a, b);
        if (!d)
            *why = "error: no cable " + text;
        return d;
    }

    // "A-B" (either order)
    Pair* pair(const std::string& text, std::string* why)
    {
        size_t a = 0;
        size_t b = 0;
        if (!two_nodes(text, '-', "a pair", &a, &b, why))
            return nullptr;
        for (Pair& p : pairs_) {
            if ((p.ab.from == a && p.ab.to == b) || (p.ab.from == b && p.ab.to == a))
                return &p;
        }
        *why = "error: no cable " + text;
        return nullptr;
    }

    // A node has one CTS input: it can be crossed with one partner only.
    bool may_cross(const Pair& candidate, std::string* why) const
    {
        for (const Pair& p : pairs_) {
            if (!p.crossed || &p == &candidate)
                continue;
            for (size_t end : {candidate.ab.from, candidate.ab.to}) {
                if (p.ab.from == end || p.ab.to == end) {
                    *why = nodes_[end].name + " already has its lines crossed with another node";
                    return false;
                }
            }
        }
        return true;
    }

    std::string cts_link(size_t node) const { return lineFolder_ + nodes_[node].name + ".cts"; }

    void remove_links(const Pair& p) const
    {
        if (!p.crossed)
            return;
        (void)::unlink(cts_link(p.ab.from).c_str());
        (void)::unlink(cts_link(p.ab.to).c_str());
    }

    // Each end's CTS link points at the other end's line-state file
    // (relative, so the root may move).
    void set_links(const Pair& p) const
    {
        remove_links(p);
        if (!p.crossed || p.cut)
            return;
        (void)::symlink(nodes_[p.ab.to].name.c_str(), cts_link(p.ab.from).c_str());
        (void)::symlink(nodes_[p.ab.from].name.c_str(), cts_link(p.ab.to).c_str());
    }

    void pass(Direction& d, const uint8_t* bytes, size_t count)
    {
        std::vector<uint8_t>& now = scratch_;
        now.clear();
        for (size_t i = 0; i < count; ++i) {
            uint8_t b = bytes[i];
            ++d.offered;
            if (d.dropLeft > 0) {
                --d.dropLeft;
                continue;
            }
            if (d.offered == d.corruptAt) {
                b = static_cast<uint8_t>(~b);
                d.corruptAt = 0;
            }
            if (d.holding && d.holdAfter > 0) {
                --d.holdAfter;
            } else if (d.holding) {
                if (d.held.empty())
                    d.nextRelease = Clock::now() + std::chrono::milliseconds(d.holdMs);
                if (!now.empty()) {
                    deliver(d, now.data(), now.size());
                    now.clear();
                }
                d.held.push_back(b);
                continue;
            }
            if (!d.held.empty())
                d.held.push_back(b);
            else
                now.push_back(b);
        }
        if (!now.empty())
            deliver(d, now.data(), now.size());
    }

    bool is_open(size_t node) const { return overflowed_ || nodes_[node].users > 0; }

    // Writes to the receiving node; what its full queue refuses is lost, and
    // so is all that comes for a closed port.
    void deliver(Direction& d, const uint8_t* bytes, size_t count)
    {
        if (!is_open(d.to))
            return;
        const ssize_t n = write_some(nodes_[d.to].master, bytes, count);
        if (n > 0)
            d.delivered += static_cast<uint64_t>(n);
    }

    static ssize_t write_some(int fd, const uint8_t* bytes, size_t count)
    {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd, bytes + done, count - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(done);
    }

    std::string send_to(size_t node, const std::vector<uint8_t>& bytes)
    {
        take_opens();
        if (!is_open(node))
            return "error: " + nodes_[node].name + " is closed: the bytes would be lost";
        const ssize_t n = write_some(nodes_[node].master, bytes.data(), bytes.size());
        if (static_cast<size_t>(n) != bytes.size())
            return "error: " + nodes_[node].name + " took " + std::to_string(n) + " of " + std::to_string(bytes.size())
                + " bytes";
        return "ok";
    }

    // A fixed sequence, so that a failing run can be repeated byte for byte.
    uint8_t next_random()
    {
        seed_ = seed_ * 1103515245U + 12345U;
        return static_cast<uint8_t>(seed_ >> 16);
    }

    std::string root_;
    std::string lineFolder_;
    int inotify_ = -1;
    bool overflowed_ = false;
    std::vector<Node> nodes_;
    std::vector<Pair> pairs_;
    std::vector<uint8_t> scratch_;
    uint32_t seed_ = 1;
};

int usage()
{
    std::fputs("usage: serial-loop [--root DIR] [--socket PATH] [--hold] /dev/A:/dev/B[:crossed] ...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--root" && hasValue)
            o.root = argv[++i];
        else if (arg == "--socket" && hasValue)
            o.socket = argv[++i];
        else if (arg == "--hold")
            o.hold = true;
        else if (!arg.empty() && arg[0] == '/')
            o.pairs.push_back(arg);
        else
            return usage();
    }
    o.root = simframe::SandboxRoot(o.root);
    if (o.root.empty() || o.pairs.empty()) {
        std::fputs("serial-loop: needs a sandbox root (--root or QV_ROOT) and at least one pair\n", stderr);
        return usage();
    }
    simframe::InstallStopSignals();

    Cable cable(o.root);
    std::string why;
    for (const std::string& p : o.pairs) {
        if (!cable.add_pair(p, &why)) {
            std::fprintf(stderr, "serial-loop: %s\n", why.c_str());
            return usage();
        }
    }
    if (!cable.start(&why)) {
        std::fprintf(stderr, "serial-loop: %s\n", why.c_str());
        return 1;
    }
    simframe::ControlSocket control;
    if (!o.socket.empty() && !control.Listen(o.root + o.socket)) {
        std::fprintf(stderr, "serial-loop: cannot listen at %s: %s\n", (o.root + o.socket).c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    bool quit = false;
    bool inputOpen = true;
    std::string pending;
    std::vector<pollfd> fds;
    const auto answer = [&](const std::string& line) { return cable.command(line, &quit); };
    while (!quit && !simframe::StopRequested()) {
        fds.clear();
        fds.push_back({inputOpen ? STDIN_FILENO : -1, POLLIN, 0});
        cable.watch(fds);
        const size_t controlAt = fds.size();
        if (!o.socket.empty())
            control.AddTo(fds);
        const int n = ::poll(fds.data(), fds.size(), cable.ms_to_next_release());
        if (n < 0 && errno != EINTR)
            break;
        if (n <= 0) {
            cable.release_held();
            continue;
        }
        cable.carry(fds, 1);
        if (!o.socket.empty())
            control.Serve(fds, controlAt, answer);
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            if (!o.hold)
                break;
            inputOpen = false;
            continue;
        }
        pending.append(buffer, static_cast<size_t>(got));
        size_t eol;
        while (!quit && (eol = pending.find('\n')) != std::string::npos) {
            const std::string reply = answer(pending.substr(0, eol));
            pending.erase(0, eol + 1);
            std::printf("%s\n", reply.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
