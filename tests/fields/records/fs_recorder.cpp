// Records the file operations of this process inside the sandbox root, for
// the power-cut check (power_cut.py builds every state a power loss may leave
// from the record).
//
// Linked into records_tool_traced only. Its definitions of open, write,
// fsync, rename ... take the place of the C library's for this program: each
// hands the call on to the C library and, when the call succeeded on a path
// under QV_ROOT, appends one line to the trace that QV_FS_TRACE names. The
// product code is the same as in the register; it does not know it is
// watched. Without QV_FS_TRACE nothing is recorded.
//
// Trace lines (tab-separated, paths logical, i.e. without the root):
//   begin PID                     a process starts (descriptors are per process)
//   open FD PATH FLAGS KIND       KIND "dir" or "file"; FLAGS in hex
//   write FD OFFSET LENGTH AT     the bytes are at offset AT of the data file
//                                 (QV_FS_TRACE with ".data" appended)
//   truncate FD LENGTH
//   fsync FD | fdatasync FD | close FD
//   rename FROM TO | unlink PATH | rmdir PATH | mkdir PATH
//   note TEXT                     a line of the tool (fs_trace_note)
//   unsupported CALL PATH         a call the checker cannot model
// A call that failed is not recorded: it changed nothing, and a failed fsync
// is no barrier.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename F>
F next_definition(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using open_t = int (*)(const char*, int, ...);
using openat_t = int (*)(int, const char*, int, ...);
using write_t = ssize_t (*)(int, const void*, size_t);
using pwrite_t = ssize_t (*)(int, const void*, size_t, off_t);
using fd_t = int (*)(int);
using ftruncate_t = int (*)(int, off_t);
using rename_t = int (*)(const char*, const char*);
using renameat_t = int (*)(int, const char*, int, const char*);
using renameat2_t = int (*)(int, const char*, int, const char*, unsigned);
using path_t = int (*)(const char*);
using unlinkat_t = int (*)(int, const char*, int);
using mkdir_t = int (*)(const char*, mode_t);
using mkdirat_t = int (*)(int, const char*, mode_t);
using copy_range_t = ssize_t (*)(int, off_t*, int, off_t*, size_t, unsigned);

class Recorder {
public:
    static Recorder& get()
    {
        static Recorder recorder;
        return recorder;
    }

    bool on() const { return trace_ >= 0; }

    // The logical path of a path as the program passed it (relative to
    // dirfd), or "" when it lies outside the root.
    std::string logical(int dirfd, const char* path)
    {
        if (!path)
            return {};
        std::string full;
        if (path[0] == '/') {
            full = path;
        } else if (dirfd == AT_FDCWD) {
            char cwd[4096];
            if (!::getcwd(cwd, sizeof cwd))
                return {};
            full = std::string(cwd) + "/" + path;
        } else {
            std::lock_guard lock(mutex_);
            const auto it = fds_.find(dirfd);
            if (it == fds_.end())
                return {};
            return it->second + "/" + path;
        }
        if (full.compare(0, root_.size(), root_) != 0 || (full.size() > root_.size() && full[root_.size()] != '/'))
            return {};
        return full.substr(root_.size());
    }

    void opened(int fd, const std::string& path, int flags)
    {
        if (fd < 0 || path.empty())
            return;
        struct stat st { };
        const bool dir = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        std::lock_guard lock(mutex_);
        fds_[fd] = path;
        line("open\t%d\t%s\t%x\t%s", fd, path.c_str(), unsigned(flags), dir ? "dir" : "file");
    }

    bool tracked(int fd)
    {
        std::lock_guard lock(mutex_);
        return fds_.count(fd) != 0;
    }

    void wrote(int fd, off_t offset, const void* data, size_t length)
    {
        std::lock_guard lock(mutex_);
        if (!fds_.count(fd))
            return;
        const off_t at = ::lseek(data_, 0, SEEK_END);
        for (size_t done = 0; done < length;) {
            const ssize_t n = real_write(data_, static_cast<const char*>(data) + done, length - done);
            if (n <= 0)
                std::abort();
            done += size_t(n);
        }
        line("write\t%d\t%lld\t%zu\t%lld", fd, static_cast<long long>(offset), length, static_cast<long long>(at));
    }

    void fd_call(const char* what, int fd)
    {
        std::lock_guard lock(mutex_);
        if (!fds_.count(fd))
            return;
        line("%s\t%d", what, fd);
        if (std::strcmp(what, "close") == 0)
            fds_.erase(fd);
    }

    void truncated(int fd, off_t length)
    {
        std::lock_guard lock(mutex_);
        if (fds_.count(fd))
            line("truncate\t%d\t%lld", fd, static_cast<long long>(length));
    }

    void path_call(const char* what, const std::string& path)
    {
        if (path.empty())
            return;
        std::lock_guard lock(mutex_);
        line("%s\t%s", what, path.c_str());
    }

    void renamed(const std::string& from, const std::string& to)
    {
        if (from.empty() && to.empty())
            return;
        std::lock_guard lock(mutex_);
        if (from.empty() || to.empty())
            line("unsupported\trename\t%s", (from.empty() ? to : from).c_str());
        else
            line("rename\t%s\t%s", from.c_str(), to.c_str());
    }

    void note(const char* text)
    {
        std::lock_guard lock(mutex_);
        line("note\t%s", text);
    }

    write_t real_write = next_definition<write_t>("write");

private:
    Recorder()
    {
        const char* trace = std::getenv("QV_FS_TRACE");
        const char* root = std::getenv("QV_ROOT");
        if (!trace || !*trace || !root || !*root)
            return;
        root_ = root;
        while (root_.size() > 1 && root_.back() == '/')
            root_.pop_back();
        const auto real_open = next_definition<open_t>("open");
        trace_ = real_open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        data_ = real_open((std::string(trace) + ".data").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (trace_ < 0 || data_ < 0)
            std::abort();
        line("begin\t%d", int(::getpid()));
    }

    // One whole line per write, so the lines of processes that follow each
    // other on one trace never mix.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[8192];
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(text, sizeof text - 1, format, args);
        va_end(args);
        if (n < 0 || size_t(n) >= sizeof text - 1)
            std::abort();
        text[n++] = '\n';
        if (real_write(trace_, text, size_t(n)) != n)
            std::abort();
    }

    std::mutex mutex_;
    std::string root_;
    std::map<int, std::string> fds_;
    int trace_ = -1;
    int data_ = -1;
};

// Records what a call did once it has succeeded, leaving errno as the call
// left it, and returns the call's result.
template <typename Result, typename Record>
Result recorded(Result result, bool succeeded, Record record)
{
    Recorder& r = Recorder::get();
    if (succeeded && r.on()) {
        const int saved = errno;
        record(r);
        errno = saved;
    }
    return result;
}

mode_t mode_argument(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
}

int record_open(int fd, int dirfd, const char* path, int flags)
{
    return recorded(fd, fd >= 0, [&](Recorder& r) { r.opened(fd, r.logical(dirfd, path), flags); });
}

int record_fd_call(int rc, const char* what, int fd)
{
    return recorded(rc, rc == 0, [&](Recorder& r) { r.fd_call(what, fd); });
}

int record_path_call(int rc, const char* what, int dirfd, const char* path)
{
    return recorded(rc, rc == 0, [&](Recorder& r) { r.path_call(what, r.logical(dirfd, path)); });
}

int record_rename(int rc, int fromDir, const char* from, int toDir, const char* to)
{
    return recorded(rc, rc == 0, [&](Recorder& r) { r.renamed(r.logical(fromDir, from), r.logical(toDir, to)); });
}

}  // namespace

extern "C" {

void fs_trace_note(const char* text)
{
    if (Recorder::get().on())
        Recorder::get().note(text);
}

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    static const auto real = next_definition<open_t>("open");
    return record_open(real(path, flags, mode), AT_FDCWD, path, flags);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_argument(flags, args);
    va_end(args);
    static const auto real = next_definition<openat_t>("openat");
    return record_open(real(dirfd, path, flags, mode), dirfd, path, flags);
}

// On this 64-bit system the large-file names are the same calls.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));

int creat(const char* path, mode_t mode) { return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

ssize_t write(int fd, const void* data, size_t length)
{
    Recorder& r = Recorder::get();
    if (!r.on() || !r.tracked(fd))
        return r.real_write(fd, data, length);
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t n = r.real_write(fd, data, length);
    return recorded(n, n > 0, [&](Recorder& rec) { rec.wrote(fd, offset, data, size_t(n)); });
}

ssize_t pwrite(int fd, const void* data, size_t length, off_t offset)
{
    static const auto real = next_definition<pwrite_t>("pwrite");
    const ssize_t n = real(fd, data, length, offset);
    return recorded(n, n > 0, [&](Recorder& r) { r.wrote(fd, offset, data, size_t(n)); });
}

int ftruncate(int fd, off_t length)
{
    static const auto real = next_definition<ftruncate_t>("ftruncate");
    const int rc = real(fd, length);
    return recorded(rc, rc == 0, [&](Recorder& r) { r.truncated(fd, length); });
}

int fsync(int fd)
{
    static const auto real = next_definition<fd_t>("fsync");
    return record_fd_call(real(fd), "fsync", fd);
}

int fdatasync(int fd)
{
    static const auto real = next_definition<fd_t>("fdatasync");
    return record_fd_call(real(fd), "fdatasync", fd);
}

int close(int fd)
{
    static const auto real = next_definition<fd_t>("close");
    return record_fd_call(real(fd), "close", fd);
}

int rename(const char* from, const char* to)
{
    static const auto real = next_definition<rename_t>("rename");
    return record_rename(real(from, to), AT_FDCWD, from, AT_FDCWD, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static const auto real = next_definition<renameat_t>("renameat");
    return record_rename(real(fromDir, from, toDir, to), fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static const auto real = next_definition<renameat2_t>("renameat2");
    const int rc = real(fromDir, from, toDir, to, flags);
    if (flags != 0)
        return record_path_call(rc, "unsupported\trenameat2", fromDir, from);
    return record_rename(rc, fromDir, from, toDir, to);
}

int unlink(const char* path)
{
    static const auto real = next_definition<path_t>("unlink");
    return record_path_call(real(path), "unlink", AT_FDCWD, path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    static const auto real = next_definition<unlinkat_t>("unlinkat");
    return record_path_call(real(dirfd, path, flags), (flags & AT_REMOVEDIR) ? "rmdir" : "unlink", dirfd, path);
}

int rmdir(const char* path)
{
    static const auto real = next_definition<path_t>("rmdir");
    return record_path_call(real(path), "rmdir", AT_FDCWD, path);
}

int mkdir(const char* path, mode_t mode)
{
    static const auto real = next_definition<mkdir_t>("mkdir");
    return record_path_call(real(path, mode), "mkdir", AT_FDCWD, path);
}

int mkdirat(int dirfd, const char* path, mode_t mode)
{
    static const auto real = next_definition<mkdirat_t>("mkdirat");
    return record_path_call(real(dirfd, path, mode), "mkdir", dirfd, path);
}

// Copies that the kernel makes without write(): not used by the save paths;
// recorded as calls the checker cannot model, so they are never missed.
ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t length, unsigned flags)
{
    static const auto real = next_definition<copy_range_t>("copy_file_range");
    const ssize_t n = real(in, inOffset, out, outOffset, length, flags);
    return recorded(n, n > 0, [&](Recorder& r) { r.fd_call("unsupported\tcopy_file_range", out); });
}

}  // extern "C"
