// sim/fielddev run as a process in the sandbox root: one field device on a
// pseudo-terminal linked at a device path, its control socket at
// /var/run/NAME.sock and its request log at /var/log/NAME.jsonl. Stopped when
// the object goes; a test may stop it and start it again (the log goes on).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace devtest {

class FieldDev {
public:
    FieldDev(std::string root, std::string mode, std::string device, std::string name, std::string ids = "");
    ~FieldDev();
    FieldDev(const FieldDev&) = delete;
    FieldDev& operator=(const FieldDev&) = delete;

    // Sends one control command and returns the reply line.
    std::string command(const std::string& line);
    // The request log so far, one JSON object a line.
    std::vector<std::string> log();
    // The log lines that a jq filter keeps (jq -c over the whole log).
    std::vector<std::string> select(const std::string& filter);
    // How many lines the filter keeps.
    size_t count(const std::string& filter) { return select(filter).size(); }
    // The simulator exits (its line hangs up), and comes back.
    void stop();
    void start();

private:
    std::string root_, mode_, device_, name_, ids_;
    pid_t pid_ = -1;
};

}  // namespace devtest
