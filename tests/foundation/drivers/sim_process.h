// A simulator program run as a child process for a test: its standard input
// takes command lines, its standard output gives one answer line each.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace qvtest {

class SimProcess {
public:
    // Starts argv[0] with the arguments and waits up to 5 s for a first line
    // that begins with readyPrefix.
    SimProcess(const std::vector<std::string>& argv, const std::string& readyPrefix);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Sends one command line and returns the answer line ("" on time-out).
    std::string command(const std::string& line, int timeoutMs = 3000);
    // Closes the simulator's input (which ends it) and waits for its exit.
    void stop();

private:
    std::string read_line(int timeoutMs);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
};

}  // namespace qvtest
