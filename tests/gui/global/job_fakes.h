// A fake of the long jobs' natives under the system dialogs: the worker
// jobs, the board firmware loads, Clear All and the version texts. Each call
// is logged as one line; results are set by the test and reach the GUI only
// when the test triggers them (the device's progress and result events), as
// the worker threads would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jobfake {

struct State {
    std::vector<std::string> calls;
    uint8_t clearAllRc = 0;
    std::string mariaDBVersion = "10.11.6";
    bool mariaDBStopped = false;
    std::string brandVersion = "2.3";
};

State& Jobs();
void ResetJobs();

}  // namespace jobfake
