// The log service thread.
//
// Writers never touch the file. Each line goes to the line pipe in one write
// of at most PIPE_BUF bytes, which the kernel keeps whole, so lines of
// different threads never mix. The pipe's write end does not block: a line
// that finds the service stopped or its pipe full waits in the pending list
// and is moved into the pipe, ahead of any newer line, as soon as there is
// room; so nothing written while the service is stopped is lost, and no
// writer is ever held up by a service that cannot open its file.
//
// The thread: open the log (creating its folder and the sidecar when
// missing), then wait on the line pipe and the control pipe; append what the
// line pipe brings and rewrite the sidecar; on "Shutdown" write what is still
// in the line pipe and end.
#include "foundation/log/log_service.h"

#include "foundation/log/log_text.h"
#include "foundation/log/message_log.h"
#include "foundation/log/rotating_log.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr size_t kReadPiece = 4106;
constexpr char kShutdownCommand[] = "Shutdown";
// Far more lines than the settings of a register can produce while the
// service is stopped for an export; beyond it a line is dropped and reported.
constexpr size_t kMaxPendingLines = 10000;

void copy_bounded(char* dst, size_t size, const char* src) { std::snprintf(dst, size, "%s", src ? src : ""); }

void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string log_path(const LogServiceParameters* lsp)
{
    return qv_path(std::string(lsp->log_directory) + "/" + lsp->log_name);
}

// The sidecar's name is the log's with its last three characters "log"
// replaced by "md5".
std::string md5_path(const LogServiceParameters* lsp)
{
    std::string name = lsp->log_name;
    if (name.size() >= 3)
        name.replace(name.size() - 3, 3, "md5");
    return qv_path(std::string(lsp->log_directory) + "/" + name);
}

// Moves waiting lines into the pipe, oldest first, while it takes them whole.
// Called with pipeMutex held.
void flush_pending_locked(LogServiceParameters* lsp)
{
    while (!lsp->pending.empty() && lsp->logPipeFD[1] >= 0) {
        const std::string& line = lsp->pending.front();
        const ssize_t n = ::write(lsp->logPipeFD[1], line.data(), line.size());
        if (n != static_cast<ssize_t>(line.size()))
            return;
        lsp->pending.pop_front();
    }
}

// Takes back what is still in the line pipe once the service thread has
// ended: lines a writer put there after the thread's last read, or all of
// them when the thread could not open its log. They are older than every
// waiting line, so they go first, each line on its own. Called with
// pipeMutex held, before the pipe is closed.
void take_back_line_pipe_locked(LogServiceParameters* lsp)
{
    if (lsp->logPipeFD[0] < 0)
        return;
    // The write end is still ours, so an empty pipe answers at once.
    (void)::fcntl(lsp->logPipeFD[0], F_SETFL, O_NONBLOCK);
    std::string rest;
    char buffer[kReadPiece];
    for (;;) {
        const ssize_t n = ::read(lsp->logPipeFD[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        rest.append(buffer, static_cast<size_t>(n));
    }
    std::deque<std::string> lines;
    for (size_t start = 0; start < rest.size();) {
        const size_t end = rest.find('\n', start);
        const size_t next = end == std::string::npos ? rest.size() : end + 1;
        lines.emplace_back(rest, start, next - start);
        start = next;
    }
    lsp->pending.insert(lsp->pending.begin(), std::make_move_iterator(lines.begin()),
                        std::make_move_iterator(lines.end()));
}

bool open_log(LogServiceParameters* lsp)
{
    const std::string dir = qv_path(lsp->log_directory);
    struct stat st { };
    if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0775) != 0 && errno != EEXIST) {
        message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                     "Can't create directory '%s'. errno: %u strerror: %s", lsp->log_directory, errno,
                                     std::strerror(errno));
        return false;
    }
    lsp->log_fd = ::open(log_path(lsp).c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0664);
    if (lsp->log_fd < 0) {
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "Can't open '%s/%s'. errno: %u strerror: %s",
                                     lsp->log_directory, lsp->log_name, errno, std::strerror(errno));
        return false;
    }
    if (lsp->crc_required == 2 && ::access(md5_path(lsp).c_str(), R_OK) != 0)
        log_service_write_md5(log_path(lsp), md5_path(lsp));
    return true;
}

void close_log(LogServiceParameters* lsp)
{
    if (lsp->log_fd >= 0)
        (void)::fsync(lsp->log_fd);
    close_fd(lsp->log_fd);
}

// Appends one piece of lines and rewrites the sidecar.
void append(LogServiceParameters* lsp, const char* data, size_t size)
{
    (void)write_all(lsp->log_fd, data, size);
    if (lsp->crc_required == 2)
        log_service_write_md5(log_path(lsp), md5_path(lsp));
}

// Writes what is in the line pipe without waiting for more.
void drain_line_pipe(LogServiceParameters* lsp)
{
    char buffer[kReadPiece];
    for (;;) {
        pollfd pfd{lsp->logPipeFD[0], POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0 || !(pfd.revents & POLLIN))
            return;
        const ssize_t n = ::read(lsp->logPipeFD[0], buffer, sizeof buffer);
        if (n <= 0)
            return;
        append(lsp, buffer, static_cast<size_t>(n));
    }
}

enum class ServeResult { Reopen, End };

ServeResult serve(LogServiceParameters* lsp)
{
    char buffer[kReadPiece];
    for (;;) {
        pollfd pfds[2] = {{lsp->logPipeFD[0], POLLIN, 0}, {lsp->abortPipeFD[0], POLLIN, 0}};
        const int ready = ::poll(pfds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ServeResult::Reopen;
        if (pfds[0].revents & (POLLIN | POLLHUP)) {
            const ssize_t n = ::read(lsp->logPipeFD[0], buffer, sizeof buffer);
            // No writer can come back to a pipe whose write end is gone.
            if (n == 0)
                return ServeResult::End;
            if (n < 0)
                return ServeResult::Reopen;
            append(lsp, buffer, static_cast<size_t>(n));
            std::lock_guard<std::mutex> lock(lsp->pipeMutex);
            flush_pending_locked(lsp);
            continue;
        }
        if (pfds[1].revents & (POLLIN | POLLHUP)) {
            char command[sizeof kShutdownCommand] = {};
            const ssize_t n = ::read(lsp->abortPipeFD[0], command, sizeof command - 1);
            if (n <= 0 || std::strcmp(command, kShutdownCommand) == 0) {
                drain_line_pipe(lsp);
                return ServeResult::End;
            }
        }
    }
}

void* log_service(void* arg)
{
    auto* lsp = static_cast<LogServiceParameters*>(arg);
    for (;;) {
        if (!open_log(lsp))
            return nullptr;
        const ServeResult result = serve(lsp);
        close_log(lsp);
        if (result == ServeResult::End)
            return nullptr;
    }
}

}  // namespace

void log_service_write_md5(const std::string& logPath, const std::string& md5Path)
{
    // md5sum is started directly, without a shell, so no path can be taken
    // for shell syntax; its standard output is the sidecar.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, md5Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0664);
    const char* argv[] = {"md5sum", logPath.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "md5sum", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void log_service_startup(LogServiceParameters* LSPptr, const char* log_directory, const char* log_name,
                         const char* log_name_tag, unsigned prefix_date_to_filename, unsigned prefix_time_to_filename,
                         unsigned prefix_timestamp_to_contents, unsigned close_file_between_updates,
                         unsigned crc_required)
{
    if (!LSPptr)
        return;
    std::lock_guard<std::mutex> lock(LSPptr->pipeMutex);
    if (LSPptr->thread_started)
        return;
    copy_bounded(LSPptr->log_directory, sizeof LSPptr->log_directory, log_directory);
    std::snprintf(LSPptr->log_name, sizeof LSPptr->log_name, "%.35s.log", log_name ? log_name : "");
    copy_bounded(LSPptr->log_name_tag, sizeof LSPptr->log_name_tag, log_name_tag);
    LSPptr->prefix_date_to_filename = prefix_date_to_filename;
    LSPptr->prefix_time_to_filename = prefix_time_to_filename;
    LSPptr->prefix_timestamp_to_contents = prefix_timestamp_to_contents;
    LSPptr->close_file_between_updates = close_file_between_updates;
    LSPptr->crc_required = crc_required;

    if (::pipe2(LSPptr->logPipeFD, O_CLOEXEC) != 0)
        return;
    if (::pipe2(LSPptr->abortPipeFD, O_CLOEXEC) != 0) {
        close_fd(LSPptr->logPipeFD[0]);
        close_fd(LSPptr->logPipeFD[1]);
        return;
    }
    (void)::fcntl(LSPptr->logPipeFD[1], F_SETFL, O_NONBLOCK);
    if (pthread_create(&LSPptr->log_service_thread, nullptr, log_service, LSPptr) != 0) {
        for (int* fd : {&LSPptr->logPipeFD[0], &LSPptr->logPipeFD[1], &LSPptr->abortPipeFD[0], &LSPptr->abortPipeFD[1]})
            close_fd(*fd);
        return;
    }
    char threadName[16];
    std::snprintf(threadName, sizeof threadName, "%s", log_name ? log_name : "");
    (void)pthread_setname_np(LSPptr->log_service_thread, threadName);
    LSPptr->thread_started = true;
    flush_pending_locked(LSPptr);
}

void log_service_shutdown(LogServiceParameters* LSPptr)
{
    if (!LSPptr)
        return;
    {
        std::lock_guard<std::mutex> lock(LSPptr->pipeMutex);
        if (!LSPptr->thread_started)
            return;
        (void)write_all(LSPptr->abortPipeFD[1], kShutdownCommand, sizeof kShutdownCommand - 1);
    }
    // The thread may take the mutex to refill the pipe while it drains it, so
    // the join runs without it.
    (void)pthread_join(LSPptr->log_service_thread, nullptr);
    std::lock_guard<std::mutex> lock(LSPptr->pipeMutex);
    take_back_line_pipe_locked(LSPptr);
    for (int* fd : {&LSPptr->logPipeFD[0], &LSPptr->logPipeFD[1], &LSPptr->abortPipeFD[0], &LSPptr->abortPipeFD[1]})
        close_fd(*fd);
    LSPptr->thread_started = false;
}

unsigned log_buffer(LogServiceParameters* LSPptr, unsigned message_type, const char* buffer_ptr)
{
    if (!LSPptr)
        return 1;
    if (message_type >= LOG_MSG_TYPE_COUNT)
        message_type = LOG_MSG_NONE;

    char date[16] = "00/00/00";
    char clock[16] = "00:00:00";
    timeval now{};
    tm local{};
    if (::gettimeofday(&now, nullptr) == 0 && localtime_r(&now.tv_sec, &local)) {
        std::snprintf(date, sizeof date, "%02u/%02u/%02u", unsigned(local.tm_year % 100), unsigned(local.tm_mon + 1),
                      unsigned(local.tm_mday));
        std::snprintf(clock, sizeof clock, "%02u:%02u:%02u", unsigned(local.tm_hour), unsigned(local.tm_min),
                      unsigned(local.tm_sec));
    }
    LogText line;
    line.format("%.8s %.15s %.9s%s\n", date, clock, log_message_type_labels[message_type],
                buffer_ptr ? buffer_ptr : "");
    // A line must reach the pipe in one piece; the few that could be longer
    // are cut, keeping their line end.
    std::string text(line.c_str(), line.size());
    if (text.size() > PIPE_BUF) {
        text.resize(PIPE_BUF - 1);
        text.push_back('\n');
    }

    std::lock_guard<std::mutex> lock(LSPptr->pipeMutex);
    flush_pending_locked(LSPptr);
    if (LSPptr->pending.empty() && LSPptr->logPipeFD[1] >= 0) {
        const ssize_t n = ::write(LSPptr->logPipeFD[1], text.data(), text.size());
        if (n == static_cast<ssize_t>(text.size()))
            return 0;
    }
    if (LSPptr->pending.size() >= kMaxPendingLines)
        return 1;
    LSPptr->pending.push_back(std::move(text));
    return 0;
}

unsigned log_printf(LogServiceParameters* LSPptr, unsigned message_type, const char* format, ...)
{
    LogText text;
    va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);
    return log_buffer(LSPptr, message_type, text.c_str());
}
