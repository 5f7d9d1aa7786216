// The keypad simulator's command socket.
#include "sim/panel/keypad_link.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace panel {

KeypadLink::KeypadLink(std::string socketPath)
    : path_(std::move(socketPath))
{ }

KeypadLink::~KeypadLink()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool KeypadLink::connect()
{
    if (fd_ >= 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path_.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    return false;
}

// The simulator's answers are not needed; they are read so that its socket
// never fills.
void KeypadLink::drain()
{
    char buffer[256];
    while (::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) { }
}

bool KeypadLink::Send(const std::string& command)
{
    const std::string line = command + "\n";
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connect())
            return false;
        drain();
        if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size()))
            return true;
        // The simulator went away (and may be back): a fresh connection once.
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

}  // namespace panel
