// The host transaction file QVRKxTrn.bin: append, read and delete of the
// queue's records.
//
// How the queue stays whole: a kill or a power loss at any moment leaves the
// queue as it was before the change or as it is after it, never a mix, and
// never a record twice.
//
// - Every change runs under an exclusive flock on the file itself. A lock
//   belongs to the file's inode, and a delete replaces the inode, so a changer
//   that got the lock checks that its descriptor still names the file (same
//   device and inode as the path). When it does not, a delete replaced the
//   file while it waited: it opens the path again and locks that.
// - Delete: the records after the head go to QVRKxTrn.bin.tmp, which is
//   fsynced and renamed over the file; then the folder is fsynced. A kill
//   before the rename leaves the old queue (and a .tmp, which the next delete
//   truncates); after it, the new one. The changer's descriptor names the old
//   file then, so a writer that made room for its record opens the file again
//   before it appends.
// - Append: one write at the end and an fsync. A write that fails or falls
//   short is cut off again, and a piece of a record that an append killed
//   midway left at the end is cut off before the next append, so that records
//   always begin at multiples of 80 bytes.
// - Read takes no lock: the head is never rewritten in place (a delete
//   replaces the whole file) and an append only adds behind it.
//
// Messages go to the message log (warning or debug) and, with the source
// position in front, to the database log as records of type 2 (warnings) or
// 11 (debug).
#include "link/services/host_transaction_file.h"

#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t kRecordSize = sizeof(QVRExTransaction);
constexpr off_t kFullSize = kRecordSize * QVRKxTrnMaxRecords;
constexpr char kExportFolder[] = "/home/user/Export";
constexpr char kTemporaryFile[] = "/home/user/Export/QVRKxTrn.bin.tmp";
constexpr mode_t kFileMode = 0644;
constexpr uint8_t kWarningRecord = 2;
constexpr uint8_t kDebugRecord = 11;

enum class Level { warning, debug };

void report(Level level, const char* file, unsigned line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void report(Level level, const char* file, unsigned line, const char* function, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (level == Level::warning)
        message_log_add_warning_printf(file, line, function, "%s", text);
    else
        (void)message_log_add_debug_printf(file, line, function, "%s", text);
    (void)CreateMsgLogRecordText(level == Level::warning ? kWarningRecord : kDebugRecord, "%s:%u, %s(), %s", file, line,
                                 function, text);
}

#define TRN_WARNING(...) report(Level::warning, __FILE__, __LINE__, __func__, __VA_ARGS__)
#define TRN_DEBUG(...) report(Level::debug, __FILE__, __LINE__, __func__, __VA_ARGS__)

// lock_current's answers besides a descriptor.
constexpr int kLockFailed = -1;
constexpr int kFileGone = -2;

// Takes the exclusive lock on the file the path names now, starting with fd.
// When fd no longer names it (a delete replaced it while this waited), the
// path is opened again into `own` and that is locked. Returns the locked
// descriptor, kFileGone when the path names no file, or kLockFailed (errno
// set).
int lock_current(int fd, UniqueFd& own, const std::string& path)
{
    for (;;) {
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                return kLockFailed;
        }
        struct stat held { };
        struct stat named { };
        if (::fstat(fd, &held) != 0)
            return kLockFailed;
        if (::stat(path.c_str(), &named) != 0)
            return errno == ENOENT ? kFileGone : kLockFailed;
        if (held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        (void)::flock(fd, LOCK_UN);
        own.reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        if (!own)
            return errno == ENOENT ? kFileGone : kLockFailed;
        fd = own.get();
    }
}

// Reads or writes until all is done, an error or the end: the bytes done.
template <typename Io>
size_t transfer(Io io, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = io(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void sync_folder(const std::string& folder)
{
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir || ::fsync(dir.get()) != 0)
        TRN_DEBUG("Could not synchronize the folder of %s. errno= %u", QVRKxTrnFile, unsigned(errno));
}

// Removes the head of the locked file by replacing the file with the rest.
uint8_t delete_head(int fd)
{
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) {
        TRN_DEBUG("Could not find the size of %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return QVRKX_TRN_RC_SEEK;
    }
    if (size == 0) {
        TRN_DEBUG("Could not delete a transaction because %s is empty.", QVRKxTrnFile);
        return QVRKX_TRN_RC_NO_RECORD;
    }
    // Less than a record (the piece of an append that was cut short) holds
    // no transaction; the next append cuts it off.
    if (size < kRecordSize) {
        TRN_DEBUG("Could not delete a transaction because %s holds no whole record.", QVRKxTrnFile);
        return QVRKX_TRN_RC_NO_RECORD;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size_t(size)]);
    if (!data) {
        TRN_DEBUG("Could not allocate memory to read from %s.", QVRKxTrnFile);
        return QVRKX_TRN_RC_NO_MEMORY;
    }
    errno = 0;
    const size_t got = transfer(
        [&](size_t done) { return ::pread(fd, data.get() + done, size_t(size) - done, off_t(done)); }, size_t(size));
    if (got != size_t(size)) {
        if (got == 0 && errno != 0)
            TRN_DEBUG("Could not read in contents of %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        else
            TRN_DEBUG("Could not read in entire contents of %s. errno= %u, fileSize= %d, read= %d", QVRKxTrnFile,
                      unsigned(errno), int(size), int(got));
        return QVRKX_TRN_RC_READ;
    }

    struct stat held { };
    const mode_t mode = ::fstat(fd, &held) == 0 ? held.st_mode & 07777 : kFileMode;
    const std::string path = qv_path(QVRKxTrnFile);
    const std::string temporary = qv_path(kTemporaryFile);
    UniqueFd tmp(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (!tmp) {
        TRN_WARNING("Could not write updated contents to %s. errno= %u", kTemporaryFile, unsigned(errno));
        return QVRKX_TRN_RC_WRITE;
    }
    const size_t rest = size_t(size - kRecordSize);
    errno = 0;
    const size_t put =
        transfer([&](size_t done) { return ::write(tmp.get(), data.get() + kRecordSize + done, rest - done); }, rest);
    uint8_t rc = QVRKX_TRN_OK;
    if (put != rest) {
        if (put == 0 && errno != 0)
            TRN_WARNING("Could not write updated contents to %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        else
            TRN_WARNING("Mismatch in data size written to %s. errno= %u, Intended= %d, Actual= %d", QVRKxTrnFile,
                        unsigned(errno), int(rest), int(put));
        rc = QVRKX_TRN_RC_WRITE;
    } else if (::fsync(tmp.get()) != 0 || !tmp.close()) {
        TRN_WARNING("Could not synchronize the changes to %s. errno= %u", kTemporaryFile, unsigned(errno));
        rc = QVRKX_TRN_RC_WRITE;
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
        TRN_WARNING("Could not replace %s with its shortened copy. errno= %u", QVRKxTrnFile, unsigned(errno));
        rc = QVRKX_TRN_RC_WRITE;
    }
    if (rc != QVRKX_TRN_OK) {
        ErrnoKeeper keep;
        (void)::unlink(temporary.c_str());
        return rc;
    }
    sync_folder(qv_path(kExportFolder));
    return QVRKX_TRN_OK;
}

}  // namespace

void WriteTransactionRecord(const QVRExTransaction* transPtr)
{
    if (!transPtr) {
        TRN_WARNING("Pointer to NULL.");
        return;
    }
    const std::string path = qv_path(QVRKxTrnFile);
    bool afterDelete = false;
    for (;;) {
        UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode));
        if (!file) {
            TRN_WARNING("Could not open %s. errno= %u", QVRKxTrnFile, unsigned(errno));
            return;
        }
        UniqueFd reopened;
        const int fd = lock_current(file.get(), reopened, path);
        if (fd == kFileGone)
            continue;  // removed between the open and the lock: made again
        if (fd < 0) {
            TRN_WARNING("Could not lock %s. errno= %u", QVRKxTrnFile, unsigned(errno));
            return;
        }
        off_t size = ::lseek(fd, 0, SEEK_END);
        if (size < 0) {
            if (afterDelete)
                TRN_DEBUG("Could not move the pointer to the end of %s after deleting the oldest record. errno= %u",
                          QVRKxTrnFile, unsigned(errno));
            else
                TRN_DEBUG("Could not move the pointer to the end of %s. errno= %u", QVRKxTrnFile, unsigned(errno));
            return;
        }
        const off_t whole = size - size % kRecordSize;
        if (whole != size && ::ftruncate(fd, whole) != 0) {
            TRN_WARNING("Could not write delivery data to %s. errno= %u", QVRKxTrnFile, unsigned(errno));
            return;
        }
        size = whole;
        // The delete replaces the file: the next round opens the new one.
        if (size >= kFullSize && delete_head(fd) == QVRKX_TRN_OK) {
            afterDelete = true;
            continue;
        }
        errno = 0;
        const auto* record = reinterpret_cast<const uint8_t*>(transPtr);
        const size_t put = transfer(
            [&](size_t done) { return ::pwrite(fd, record + done, size_t(kRecordSize) - done, size + off_t(done)); },
            size_t(kRecordSize));
        if (put != size_t(kRecordSize)) {
            TRN_WARNING("Could not write delivery data to %s. errno= %u", QVRKxTrnFile, unsigned(errno));
            ErrnoKeeper keep;
            (void)::ftruncate(fd, size);
        } else if (::fsync(fd) != 0) {
            TRN_DEBUG("Could not synchronize the changes to %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        }
        if (!reopened.close() || !file.close())
            TRN_DEBUG("Could not close %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return;
    }
}

uint8_t ReadTransactionRecord(QVRExTransaction* transPtr)
{
    if (!transPtr) {
        TRN_WARNING("Pointer to NULL.");
        return QVRKX_TRN_RC_NULL_POINTER;
    }
    UniqueFd file(::open(qv_path(QVRKxTrnFile).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT) {
            TRN_WARNING("Could not read transaction because %s doesn't exist.", QVRKxTrnFile);
            return QVRKX_TRN_RC_NO_RECORD;
        }
        TRN_WARNING("Could not open %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return QVRKX_TRN_RC_OPEN;
    }
    const off_t size = ::lseek(file.get(), 0, SEEK_END);
    if (size < 0) {
        TRN_DEBUG("Could not check size of %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return QVRKX_TRN_RC_SEEK;
    }
    if (size < kRecordSize) {
        TRN_WARNING("Could not read transaction because %s didn't have data in it.", QVRKxTrnFile);
        return QVRKX_TRN_RC_NO_RECORD;
    }
    if (::lseek(file.get(), 0, SEEK_SET) != 0) {
        TRN_DEBUG("Could not move file pointer to the start of %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return QVRKX_TRN_RC_SEEK;
    }
    QVRExTransaction record;
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    errno = 0;
    const size_t got =
        transfer([&](size_t done) { return ::read(file.get(), bytes + done, sizeof record - done); }, sizeof record);
    if (got != sizeof record) {
        TRN_WARNING("Could not read transaction from %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return QVRKX_TRN_RC_READ;
    }
    if (!file.close()) {
        TRN_DEBUG("Could not close %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return QVRKX_TRN_RC_CLOSE;
    }
    *transPtr = record;
    return QVRKX_TRN_OK;
}

uint8_t DeleteTransactionRecord(int fd)
{
    if (fd < 0) {
        TRN_DEBUG("Invalid file descriptor for %s. fd= %d", QVRKxTrnFile, fd);
        return QVRKX_TRN_RC_OPEN;
    }
    UniqueFd reopened;
    const int locked = lock_current(fd, reopened, qv_path(QVRKxTrnFile));
    if (locked == kFileGone) {
        TRN_DEBUG("Could not delete a transaction because %s is empty.", QVRKxTrnFile);
        return QVRKX_TRN_RC_NO_RECORD;
    }
    if (locked < 0) {
        TRN_WARNING("Could not lock %s. errno= %u", QVRKxTrnFile, unsigned(errno));
        return QVRKX_TRN_RC_OPEN;
    }
    const uint8_t rc = delete_head(locked);
    // The caller's descriptor is let go at once, not at its close: a caller
    // that keeps it open must not hold up the next change.
    if (locked == fd)
        (void)::flock(fd, LOCK_UN);
    return rc;
}
