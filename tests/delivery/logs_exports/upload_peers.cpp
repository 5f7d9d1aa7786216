/*
 * Starts the SSH and FTP servers the upload tests talk to and ends them again. The constructors
 * prepare folders and, for SSH, keys; start() then picks a port, launches the server through
 * Process and returns once the port accepts a connection. Failed steps throw through must(),
 * mostly with the command's output or the server's log in the message. An SftpPeer must be started
 * before known_host() is asked, since the line contains the port.
 */
#include "tests/delivery/logs_exports/upload_peers.h"

#include "tests/support/sandbox_root.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qvtest {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void must(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

void shell(const std::string& command)
{
    int status = 0;
    const std::string out = run_capture(command + " 2>&1", &status);
    must(status == 0, command + ": " + out);
}

}  // namespace

int free_loopback_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    must(fd >= 0, "socket");
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the kernel choose, and getsockname then writes the chosen port into
    // address.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // Checked after the close, so that a throw does not leak the descriptor.
    must(bound, "bind");
    return ntohs(address.sin_port);
}

bool wait_for_port(int port, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Each attempt takes a new socket, because a socket whose connect failed cannot be relied
        // on for another try.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(port);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (connected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Process::start(const std::string& command, const std::string& log)
{
    // Ends an earlier child first, so that one object never owns two.
    stop();
    const pid_t pid = ::fork();
    must(pid >= 0, "fork");
    // The child appends to the log, so output from before a restart is kept. It gets its own
    // process group, and if the shell cannot be run it leaves by _exit, which skips the exit
    // handlers copied from the test.
    if (pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    pid_ = pid;
}

void Process::stop(bool kill)
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, kill ? SIGKILL : SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // waitpid returns 0 while the child still runs. One that ignores the signal for 20 seconds is
    // killed and then reaped with a blocking wait.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            (void)::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Makes a second stop(), such as the destructor's, return at once instead of signalling a pid
    // that may have been reused.
    pid_ = -1;
}

SftpPeer::SftpPeer(const std::string& dir, const std::string& root)
    : dir_(dir)
    , root_(root)
    , folder_(dir + "/sftp")
{
    shell("mkdir -p " + folder_ + " " + root_ + "/root/.ssh");
    shell("ssh-keygen -q -t ecdsa -N '' -f " + dir_ + "/host_key");
    shell("ssh-keygen -q -t ecdsa -N '' -f " + dir_ + "/other_key");
    // The register's key: RSA in PEM form, which its transfer library reads.
    shell("ssh-keygen -q -t rsa -b 2048 -m PEM -N '' -f " + root_ + "/root/.ssh/id_rsa");
    shell("cp " + root_ + "/root/.ssh/id_rsa.pub " + dir_ + "/authorized_keys");
}

std::string SftpPeer::user()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? pw->pw_name : "root";
}

std::string SftpPeer::known_host(bool right) const
{
    const std::string key = read_file(dir_ + (right ? "/host_key.pub" : "/other_key.pub"));
    // Keeps the first two words of the public key file, type and key, and cuts the comment after
    // the second space.
    const std::string typeAndKey = key.substr(0, key.find(' ', key.find(' ') + 1));
    return "[127.0.0.1]:" + std::to_string(port_) + " " + typeAndKey + "\n";
}

void SftpPeer::start()
{
    // Each start takes a new port, so a known_hosts line made before a restart no longer matches.
    port_ = free_loopback_port();
    write_file(dir_ + "/sshd_config",
               "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\nHostKey " + dir_ + "/host_key\nPidFile "
                   + dir_ + "/sshd.pid\nAuthorizedKeysFile " + dir_
                   + "/authorized_keys\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n"
                     "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                     "PubkeyAcceptedAlgorithms +ssh-rsa\nSubsystem sftp internal-sftp\n");
    // Each exec replaces the process before it, so the pid that Process holds becomes sshd itself
    // and stop() signals the server, not a shell. -D keeps it in the foreground and -e sends its
    // messages to the log.
    sshd_.start(
        "exec unshare -m sh -c 'mount -t tmpfs tmpfs /run && mkdir -p /run/sshd && exec /usr/sbin/sshd -D -e -f " + dir_
            + "/sshd_config'",
        dir_ + "/sshd.log");
    must(wait_for_port(port_, 60), "sshd did not start: " + read_file(dir_ + "/sshd.log"));
}

FtpPeer::FtpPeer(const std::string& dir, const std::string& user, const std::string& password)
    : dir_(dir)
    , home_(dir + "/ftp")
    , user_(user)
    , password_(password)
{
    shell("mkdir -p " + home_ + "/up");
}

void FtpPeer::start(int throttle, bool closeOnSsh)
{
    // Unlike the SSH server, this one keeps its port across restarts, so a URL already configured
    // stays valid.
    if (port_ == 0)
        port_ = free_loopback_port();
    server_.start("exec /usr/bin/python3 " + source_dir() + "/tests/delivery/logs_exports/ftp_peer.py "
                      + std::to_string(port_) + " " + home_ + " " + user_ + " " + password_
                      + (throttle > 0 ? " --throttle " + std::to_string(throttle) : std::string())
                      + (closeOnSsh ? " --close-on-ssh" : ""),
                  dir_ + "/ftp.log");
    must(wait_for_port(port_, 60), "the FTP server did not start: " + read_file(dir_ + "/ftp.log"));
}

}  // namespace qvtest
