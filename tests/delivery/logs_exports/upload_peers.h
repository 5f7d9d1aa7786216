// The servers the upload tests send to, each on a free loopback port and
// each a process of the test's own, stopped by its pid:
//
// - SftpPeer: OpenSSH's sshd as a non-daemon with its own configuration, host
//   key and authorised key, in a mount namespace of its own (a private /run
//   for its privilege-separation folder), so nothing of the machine's own
//   ssh set-up is read or changed. The register's side (its user key and
//   known_hosts) is written under the sandbox root's /root/.ssh.
// - FtpPeer: pyftpdlib with one user and a home folder, optionally slowed
//   down.
#pragma once

#include <string>
#include <sys/types.h>

namespace qvtest {

// A free TCP port on 127.0.0.1 (the kernel's choice, released at once).
int free_loopback_port();
// True once something accepts connections on the port, within the deadline.
bool wait_for_port(int port, int seconds);

class Process {
public:
    Process() = default;
    ~Process() { stop(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Runs "sh -c command" with its output into log.
    void start(const std::string& command, const std::string& log);
    // SIGKILL when kill, else SIGTERM; waits for the end.
    void stop(bool kill = false);
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class SftpPeer {
public:
    // Keys and configuration in dir; the register's key and known_hosts in
    // the sandbox root.
    SftpPeer(const std::string& dir, const std::string& root);
    void start();
    void stop() { sshd_.stop(); }
    int port() const { return port_; }
    // The server's folder for uploads (an absolute path, as SFTP names it).
    const std::string& folder() const { return folder_; }
    // The known_hosts line of the server's key, or of another key.
    std::string known_host(bool right = true) const;
    // The user name the server takes (the account running the test).
    static std::string user();

private:
    std::string dir_;
    std::string root_;
    std::string folder_;
    int port_ = 0;
    Process sshd_;
};

class FtpPeer {
public:
    FtpPeer(const std::string& dir, const std::string& user, const std::string& password);
    // throttle: bytes a second the server takes in (0: no limit).
    void start(int throttle = 0, bool closeOnSsh = true);
    void stop(bool kill = false) { server_.stop(kill); }
    int port() const { return port_; }
    // The server's home; the URL folder "up" is home/up.
    const std::string& home() const { return home_; }

private:
    std::string dir_;
    std::string home_;
    std::string user_;
    std::string password_;
    int port_ = 0;
    Process server_;
};

}  // namespace qvtest
