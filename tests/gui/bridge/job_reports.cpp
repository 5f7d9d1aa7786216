// The worker jobs' reports in tests.
#include "tests/gui/bridge/job_reports.h"

#include "gui/bridge/native_entry_points.h"

#include <thread>

namespace jobreports {

void Open() { MakeProgressUpdateEvent(); }

// The deadline runs on the steady clock, so a change of the system time cannot move it. A zero
// limit returns an empty vector without looking at the mailbox.
std::vector<uint8_t> Collect(size_t count, std::chrono::seconds limit)
{
    std::vector<uint8_t> results;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (results.size() < count && std::chrono::steady_clock::now() < deadline) {
        uint8_t percent = 0, rc = 0;
        // A report without the flag carries no result and its values are dropped.
        if (TakeProgressUpdates(&percent, &rc) & AsyncReturnFlag)
            results.push_back(rc);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return results;
}

std::optional<uint8_t> Next(std::chrono::seconds limit)
{
    const std::vector<uint8_t> one = Collect(1, limit);
    if (one.empty())
        return std::nullopt;
    return one.front();
}

}  // namespace jobreports
