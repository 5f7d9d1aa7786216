// A stand-in for the register program in the supervisor's scenarios.
//
// The supervisor starts it by the register's process name ("kd7000", or under
// another name through a link), finds it with pgrep and stops it with pkill,
// as it would the register. Like the register's main loop it raises the
// watchdog credit to 5000 ms every 50 ms. What else it does the test decides,
// at any time, through the words of its mode file
//     $QV_ROOT/var/lib/standin/<name>
//   hang          stop raising the credit (a hung main loop)
//   ignore-term   stay alive on SIGTERM
//   exit          end at once with status 3
// Every event goes to $QV_ROOT/var/log/standin.log as one line
//     <CLOCK_MONOTONIC ms> <name> <pid> <event> [<ms>]
// events: start, hang <ms of the last raise>, term, term-ignored, exit.
#include "foundation/os/watchdog_credit.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_term = 0;

long long monotonic_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string root()
{
    const char* env = std::getenv("QV_ROOT");
    return env ? env : "";
}

void log_event(const std::string& name, const char* event, long long arg = -1)
{
    char line[256];
    int length = std::snprintf(line, sizeof line, "%lld %s %d %s", monotonic_ms(), name.c_str(),
                               static_cast<int>(getpid()), event);
    if (arg >= 0)
        length += std::snprintf(line + length, sizeof line - length, " %lld", arg);
    length += std::snprintf(line + length, sizeof line - length, "\n");
    const int fd = ::open((root() + "/var/log/standin.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        (void)!::write(fd, line, static_cast<size_t>(length));
        ::close(fd);
    }
}

std::string read_mode(const std::string& name)
{
    char text[128] = {};
    const int fd = ::open((root() + "/var/lib/standin/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    (void)!::read(fd, text, sizeof text - 1);
    ::close(fd);
    return text;
}

bool has_word(const std::string& mode, const char* word)
{
    const size_t length = std::strlen(word);
    for (size_t at = mode.find(word); at != std::string::npos; at = mode.find(word, at + 1)) {
        const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(mode[at - 1]));
        const bool ends = at + length == mode.size() || std::isspace(static_cast<unsigned char>(mode[at + length]));
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace

int main(int, char** argv)
{
    const char* slash = std::strrchr(argv[0], '/');
    const std::string name = slash ? slash + 1 : argv[0];
    std::signal(SIGTERM, [](int) { g_term = 1; });
    log_event(name, "start");

    long long lastRaise = -1;
    bool hung = false;
    for (;;) {
        const std::string mode = read_mode(name);
        if (has_word(mode, "exit")) {
            log_event(name, "exit");
            return 3;
        }
        if (g_term) {
            g_term = 0;
            if (!has_word(mode, "ignore-term")) {
                log_event(name, "term");
                return 0;
            }
            log_event(name, "term-ignored");
        }
        if (has_word(mode, "hang")) {
            if (!hung)
                log_event(name, "hang", lastRaise);
            hung = true;
        } else {
            hung = false;
            // Read before the raise: a late reading after it would place the
            // raise later than it was.
            const long long raising = monotonic_ms();
            if (WDTkick(5000))
                lastRaise = raising;
        }
        timespec pause{0, 50 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}
