// The GUI's view of the worker jobs in tests: the reports that reach the
// mailbox, taken as a GUI pass takes them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace jobreports {

// Makes the mailboxes (as the GUI's start does).
void Open();
// The next job result, taken from the mailbox as a GUI pass would; nothing
// when none comes within the limit.
std::optional<uint8_t> Next(std::chrono::seconds limit = std::chrono::seconds(60));
// Every result that comes until count have come or the limit passes, taken
// every millisecond so that none is overwritten by the next.
std::vector<uint8_t> Collect(size_t count, std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace jobreports
