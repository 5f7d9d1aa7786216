// The audit log of weights-and-measures changes, written by the log service
// thread, and its trim to the last 1000 lines at every start of the program.
#include "foundation/log/audit_log.h"

#include "foundation/log/log_service.h"
#include "foundation/log/log_text.h"
#include "foundation/log/rotating_log.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The one service instance behind startup, shutdown and both add functions. Lines added while it
// is stopped wait in its pending list, which outlives each stop and start.
LogServiceParameters AuditLog;

constexpr const char* kAuditDirectory = "/root/Audit_Log";
constexpr const char* kAuditName = "Audit_Log";
constexpr const char* kAuditFile = "/root/Audit_Log/Audit_Log.log";
constexpr const char* kAuditBackup = "/root/Audit_Log/Audit_Log.bak";
constexpr const char* kAuditSidecar = "/root/Audit_Log/Audit_Log.md5";
constexpr unsigned long kKeptLines = 1000;
constexpr size_t kPurgePiece = 48010;

// Repeats a read that a signal interrupted, so that callers take only real failures as negative; 0
// is the end of the file.
ssize_t read_piece(int fd, char* buffer, size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Counts the line ends of an open file; -1 when a read fails.
long count_lines(int fd)
{
    std::array<char, kPurgePiece> buffer;
    long lines = 0;
    for (;;) {
        const ssize_t n = read_piece(fd, buffer.data(), buffer.size());
        if (n < 0)
            return -1;
        if (n == 0)
            return lines;
        // Only line ends count, so an unfinished last line is not in the total and trim keeps it
        // on top of the 1000.
        for (ssize_t i = 0; i < n; ++i)
            lines += buffer[static_cast<size_t>(i)] == '\n';
    }
}

// Copies the backup into the new log from just after line end number skip.
bool copy_tail(int from, int to, long skip)
{
    std::array<char, kPurgePiece> buffer;
    for (;;) {
        const ssize_t n = read_piece(from, buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // skip carries over from piece to piece: with 200 to skip and 150 line ends in the first
        // piece, that piece is passed over whole and 50 remain for the next.
        size_t start = 0;
        while (skip > 0 && start < static_cast<size_t>(n)) {
            if (buffer[start++] == '\n')
                --skip;
        }
        if (start < static_cast<size_t>(n) && !write_all(to, buffer.data() + start, static_cast<size_t>(n) - start))
            return false;
    }
}

// Keeps the last 1000 lines: the whole log becomes the backup and the new log
// is its tail. Returns 0 or 1.
unsigned trim()
{
    UniqueFd log(::open(qv_path(kAuditFile).c_str(), O_RDONLY | O_CLOEXEC));
    if (!log)
        return 1;
    const long lines = count_lines(log.get());
    log.close();
    if (lines < 0)
        return 1;
    if (static_cast<unsigned long>(lines) <= kKeptLines)
        return 0;

    const std::string backupPath = qv_path(kAuditBackup);
    const std::string logPath = qv_path(kAuditFile);
    (void)::unlink(backupPath.c_str());
    // From here until the copy is done, the full text exists only in the backup.
    if (::rename(logPath.c_str(), backupPath.c_str()) != 0)
        return 1;
    UniqueFd fresh(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664));
    if (!fresh)
        return 1;
    UniqueFd backup(::open(backupPath.c_str(), O_RDONLY | O_CLOEXEC));
    unsigned rc = 1;
    // With 1200 lines the first 200 are skipped. A failed copy leaves rc at 1 and the backup
    // whole.
    if (backup && copy_tail(backup.get(), fresh.get(), lines - static_cast<long>(kKeptLines)))
        rc = 0;
    (void)::fsync(fresh.get());
    fresh.close();
    backup.close();
    // The service creates a sidecar at its start only when none is there, so the old sum would
    // otherwise stand until the next append.
    log_service_write_md5(logPath, qv_path(kAuditSidecar));
    return rc;
}

}  // namespace

void audit_log_startup() { log_service_startup(&AuditLog, kAuditDirectory, kAuditName, "", 0, 0, 1, 0, 2); }

// Returns only after the service thread has ended; a line still in the pipe goes back to the
// pending list.
void audit_log_shutdown() { log_service_shutdown(&AuditLog); }

unsigned audit_log_add_string(const char* name, const char* old_value, const char* new_value)
{
    return log_printf(&AuditLog, LOG_MSG_NONE, "%s, %s, %s", name ? name : "", old_value ? old_value : "",
                      new_value ? new_value : "");
}

void audit_log_add_printf(const char* format, ...)
{
    LogText text;
    va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);
    (void)log_buffer(&AuditLog, LOG_MSG_NONE, text.c_str());
}

// The service thread holds the log open, and after the rename its descriptor would append to the
// backup, so it is stopped first. It starts again even when the trim fails.
unsigned audit_log_purge()
{
    audit_log_shutdown();
    const unsigned rc = trim();
    audit_log_startup();
    return rc;
}

// The caller closes the descriptor. One opened before a trimming purge goes on reading the file
// that became the backup.
unsigned GetAuditLogFile(int* fdAudit)
{
    if (!fdAudit)
        return 1;
    *fdAudit = ::open(qv_path(kAuditFile).c_str(), O_RDONLY | O_CLOEXEC);
    return *fdAudit < 0 ? 1 : 0;
}
