// The board simulator's request log read as wire time: each request the
// register sent to a board since the last look, framed and stuffed as it
// went, with its answer, beside the time the port holds its transmitter on
// after a request. The figures of the benches that set a register operation
// beside the wire it needs.
#pragma once

#include <cstdint>
#include <ios>
#include <string>

namespace QvBench {

// What the simulator logged since the last look.
struct Exchanges {
    long count = 0;        // requests other than polls, answered at once
    long polls = 0;        // 0x30, the polling's, not the operation's
    long faulty = 0;       // unanswered, repeated, late or to another node
    long fieldSets = 0;    // a field value sent to the board
    long countedSets = 0;  // of them, those of the field the log counts
    double wireUs = 0;     // request and answer frames, stuffed as they went
    double floorUs = 0;    // each exchange's wire time or the port's hold, the longer
    Exchanges& operator+=(const Exchanges& o);
};

class RequestLog {
public:
    // The requests to one board node; countedField is the field whose sets
    // are counted apart.
    RequestLog(uint8_t node, uint16_t countedField);
    Exchanges next();

private:
    uint8_t node_;
    uint16_t countedField_;
    std::streamoff offset_ = 0;
};

}  // namespace QvBench
