// The Nimbrel the wireless fuzz target talks to: for every command line it
// reads, it writes the bytes of the reply file whole, then one byte to the
// acknowledgement FIFO, so that the target knows the reply is all in the
// pipe before it sends the next command. Both paths come from the
// environment (QVFUZZ_REPLY, QVFUZZ_ACK).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

bool write_all(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string read_file(const char* path)
{
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace

int main()
{
    const char* replyPath = std::getenv("QVFUZZ_REPLY");
    const char* ackPath = std::getenv("QVFUZZ_ACK");
    if (!replyPath || !ackPath)
        return 2;
    const int ack = ::open(ackPath, O_WRONLY | O_CLOEXEC);
    if (ack < 0)
        return 3;
    std::string pending;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        pending.append(chunk, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            pending.erase(0, end + 1);
            const std::string reply = read_file(replyPath);
            if (!write_all(STDOUT_FILENO, reply.data(), reply.size()) || !write_all(ack, "x", 1))
                return 4;
        }
    }
}
