#include "platform/sysfs_attribute.h"

#include "platform/root_prefix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SysfsAttribute::SysfsAttribute(std::string_view logicalPath)
    : fd_(::open(qv_path(logicalPath).c_str(), O_WRONLY | O_CLOEXEC))
{
    struct stat st { };
    if (fd_) {
        const ErrnoKeeper keep;
        plainFile_ = ::fstat(fd_.get(), &st) == 0 && S_ISREG(st.st_mode);
    }
}

SysfsResult SysfsAttribute::rewrite(std::string_view text)
{
    if (!fd_)
        return SysfsResult::NotOpened;
    // Cut first, then write: a reader of the plain file sees the old value,
    // nothing, or the new one, never a mix of the two.
    if (plainFile_ && ::ftruncate(fd_.get(), 0) != 0)
        return SysfsResult::Failed;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd_.get(), text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return SysfsResult::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    return SysfsResult::Done;
}

SysfsResult sysfs_write(std::string_view logicalPath, std::string_view text)
{
    SysfsAttribute attribute(logicalPath);
    const SysfsResult result = attribute.rewrite(text);
    const ErrnoKeeper keep;
    attribute.close();
    return result;
}

SysfsResult sysfs_read(std::string_view logicalPath, char* buffer, std::size_t size, std::size_t* length)
{
    if (length != nullptr)
        *length = 0;
    buffer[0] = '\0';
    UniqueFd fd(::open(qv_path(logicalPath).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return SysfsResult::NotOpened;
    ssize_t n;
    do
        n = ::pread(fd.get(), buffer, size - 1, 0);
    while (n < 0 && errno == EINTR);
    const ErrnoKeeper keep;
    fd.reset();
    if (n < 0)
        return SysfsResult::Failed;
    buffer[n] = '\0';
    if (length != nullptr)
        *length = static_cast<std::size_t>(n);
    return SysfsResult::Done;
}
