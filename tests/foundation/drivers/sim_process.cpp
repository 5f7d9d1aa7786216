/*
 * Runs a program as a child with two pipes on its standard input and output, and trades single
 * lines with it. The constructor forks, then accepts the child only if its first line has the
 * expected prefix. Commands and answers are paired purely by order, so an answer that comes after
 * its time-out is returned to the next command.
 */
#include "tests/foundation/drivers/sim_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

SimProcess::SimProcess(const std::vector<std::string>& argv, const std::string& readyPrefix)
{
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the child from inheriting the parent's pipe ends; holding the write end
    // of its own input, it would never see end of file. The dup2 copies do not carry the flag.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // With the parent's copy of the child's output end closed, reading reports end of file once
    // the child is gone.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    const std::string first = read_line(5000);
    if (first.rfind(readyPrefix, 0) != 0) {
        // A constructor that throws gets no destructor call, so the child is ended here.
        stop();
        throw std::runtime_error("simulator did not start: " + argv[0] + " said '" + first + "'");
    }
}

SimProcess::~SimProcess() { stop(); }

std::string SimProcess::command(const std::string& line, int timeoutMs)
{
    const std::string text = line + "\n";
    if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return "";
    return read_line(timeoutMs);
}

// Bytes after the newline stay in pending_ for the next call: from "ok\nspe" it returns "ok" and
// keeps "spe". An empty result can mean a time-out, end of file or a blank line.
std::string SimProcess::read_line(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return "";
        char buffer[256];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0)
            return "";
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

void SimProcess::stop()
{
    if (in_ >= 0)
        close(in_);
    in_ = -1;
    if (pid_ > 0) {
        int status = 0;
        // Allows about 2 s (200 waits of 10 ms) for a voluntary exit. Once the child is reaped,
        // the next waitpid returns -1, not 0, so the kill is skipped.
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            usleep(10000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    pid_ = -1;
    if (out_ >= 0)
        close(out_);
    out_ = -1;
}

}  // namespace qvtest
