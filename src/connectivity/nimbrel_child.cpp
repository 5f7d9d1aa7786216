// Nimbrel's process and pipes.
//
// The register's threads block SIGTERM and SIGINT (the shutdown thread takes
// them), and the monitor thread blocks SIGPIPE so that a write to a Nimbrel
// that has gone only fails. A child inherits the mask, so it is cleared
// before the program is executed: Nimbrel must see the SIGTERM that stops it.
#include "connectivity/nimbrel_child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr long kTermGraceMs = 1000;
constexpr long kReapStepMs = 10;
constexpr int kPollStepMs = 100;
constexpr size_t kReadChunk = 4096;

long long now_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(const char* path, int input, int output)
{
    sigset_t none;
    sigemptyset(&none);
    (void)sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGTERM, SIGINT})
        (void)sigaction(sig, &standard, nullptr);
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0)
        ::_exit(errno);
    (void)::close_range(3, ~0U, 0);
    char empty[] = "";
    char* const argv[] = {empty, empty, nullptr};
    ::execv(path, argv);
    ::_exit(errno);
}

// A write to a child that has gone raises SIGPIPE for this thread, which
// holds it blocked; it is taken off here so that it never piles up.
void consume_sigpipe()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec none{};
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) { }
}

}  // namespace

bool NimbrelChild::start(const std::string& path)
{
    stop();
    int commands[2];
    int replies[2];
    if (::pipe2(commands, O_CLOEXEC) != 0)
        return false;
    UniqueFd commandRead(commands[0]), commandWrite(commands[1]);
    if (::pipe2(replies, O_CLOEXEC) != 0)
        return false;
    UniqueFd replyRead(replies[0]), replyWrite(replies[1]);

    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
        exec_child(path.c_str(), commandRead.get(), replyWrite.get());
    pid_ = pid;
    toChild_ = std::move(commandWrite);
    fromChild_ = std::move(replyRead);
    buffer_.clear();
    return true;
}

void NimbrelChild::stop()
{
    if (pid_ > 0) {
        (void)::kill(pid_, SIGTERM);
        bool ended = false;
        for (long waited = 0; !ended && waited <= kTermGraceMs; waited += kReapStepMs) {
            const pid_t r = ::waitpid(pid_, nullptr, WNOHANG);
            ended = r == pid_ || (r < 0 && errno != EINTR);
            if (!ended) {
                const timespec step{0, kReapStepMs * 1000000};
                (void)nanosleep(&step, nullptr);
            }
        }
        if (!ended) {
            (void)::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) { }
        }
    }
    pid_ = -1;
    toChild_.reset();
    fromChild_.reset();
    buffer_.clear();
}

void NimbrelChild::discard_unread()
{
    buffer_.clear();
    if (!fromChild_)
        return;
    char chunk[kReadChunk];
    pollfd p{fromChild_.get(), POLLIN, 0};
    while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
        if (::read(fromChild_.get(), chunk, sizeof chunk) <= 0)
            break;
    }
}

bool NimbrelChild::send(std::string_view line)
{
    if (!toChild_)
        return false;
    std::string text(line);
    text += '\n';
    const bool written = write_all(toChild_.get(), text.data(), text.size());
    if (!written)
        consume_sigpipe();
    return written;
}

NimbrelChild::Reply NimbrelChild::read_reply(std::string& line, unsigned timeoutMs, const std::atomic<bool>& stop)
{
    line.clear();
    if (!fromChild_)
        return Reply::Ended;
    const long long deadline = now_ms() + timeoutMs;
    bool tooLong = false;
    for (;;) {
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            if (!tooLong && end <= kLongestReply)
                line.assign(buffer_, 0, end);
            else
                tooLong = true;
            buffer_.erase(0, end + 1);
            return tooLong ? Reply::TooLong : Reply::Line;
        }
        // Without a line end yet: a line already too long is only read on
        // to its end, never kept.
        if (buffer_.size() > kLongestReply) {
            tooLong = true;
            buffer_.clear();
        }
        if (stop.load())
            return Reply::Stopped;
        const long long left = deadline - now_ms();
        if (left <= 0)
            return Reply::TimedOut;
        pollfd p{fromChild_.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left < kPollStepMs ? left : kPollStepMs));
        if (ready < 0 && errno != EINTR)
            return Reply::Ended;
        if (ready <= 0)
            continue;
        char chunk[kReadChunk];
        const ssize_t n = ::read(fromChild_.get(), chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return Reply::Ended;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}
