// The log record builders in place of their stand-ins, for the delivery
// tests: the message records of failed field and protocol operations are
// kept so a test can see which reads fell back, and a test may act on the
// moment one is made (stop a server in the middle of a ticket).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvtest {

struct QVPRecord {
    std::string file;
    unsigned line = 0;
    std::string function;
    uint8_t logClass = 0;
    uint16_t logSource = 0;
    uint8_t rc = 0;
};

// The records made so far, oldest first.
std::vector<QVPRecord>& QVPRecords();
// Called once for the next record made, before it is kept; cleared then.
void OnNextQVPRecord(std::function<void()> action);

}  // namespace qvtest
