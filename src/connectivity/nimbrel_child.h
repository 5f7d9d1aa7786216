// Nimbrel as a child process: started with pipes on its standard input and
// output, one command line written at a time, one reply line read back.
//
// The pipe ends are close-on-exec, so no other child of the register (a shell
// command run meanwhile) keeps a copy open: when Nimbrel ends, its reply pipe
// reads end of input at once.
#pragma once

#include "platform/unique_fd.h"

#include <atomic>
#include <string>
#include <string_view>
#include <sys/types.h>

class NimbrelChild {
public:
    // Reply lines are at most this many characters; a longer line is read to
    // its end and reported as too long.
    static constexpr size_t kLongestReply = 8191;

    NimbrelChild() = default;
    ~NimbrelChild() { stop(); }
    NimbrelChild(const NimbrelChild&) = delete;
    NimbrelChild& operator=(const NimbrelChild&) = delete;

    // Starts the program at path (a machine path) with an empty program name
    // and one empty argument; false when the pipes or the fork fail. A program
    // that cannot be executed ends at once, which the next read sees.
    bool start(const std::string& path);
    bool running() const { return pid_ > 0; }
    // SIGTERM, then SIGKILL when it has not ended after a second; the pipes
    // are closed.
    void stop();

    // Drops what the child wrote beyond the replies read so far, so that a
    // stray line is never taken for the answer to the next command.
    void discard_unread();
    // Writes the line and its line end; false when the child is gone.
    bool send(std::string_view line);

    enum class Reply { Line, TooLong, Ended, TimedOut, Stopped };
    // Reads the next reply line (without its line end) within timeoutMs; stop
    // ends the wait early.
    Reply read_reply(std::string& line, unsigned timeoutMs, const std::atomic<bool>& stop);

private:
    pid_t pid_ = -1;
    UniqueFd toChild_;
    UniqueFd fromChild_;
    std::string buffer_;
};
