// The printer of the printer simulator: it keeps every byte it receives in
// the capture file, answers each status query as the printer types do, and
// plays the faults a test scripts through the control socket.
//
// Answers (unless a fault says otherwise):
//   1D 72 01, 1B 76 01, 1B 76   one byte, 00 (paper out: 03)
//   1B 68 (Zebra)               one byte, 00 (paper out: 02, busy: 01)
//   "!QS\n" (Blaster)           "R00000" (paper out: "U00001", busy: "N00000")
//   the QR size request         37 36 "10" 00 (a bad symbol: 37 36 "11" 00)
#pragma once

#include "sim/printer/printer_wire.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

namespace printersim {

class SimulatedPrinter {
public:
    // capture: the open capture file; pace: bytes are taken and answers sent
    // at the line's rate (10 bits a byte).
    SimulatedPrinter(FILE* capture, unsigned baud, bool pace);
    void setLine(int master) { master_ = master; }
    // Bytes from the register.
    void receive(const uint8_t* bytes, std::size_t n);
    // One control command; the reply line ("ok ..." or "error ...").
    std::string control(const std::string& command);
    // A hang-up asked for: the milliseconds until the line returns (0: none).
    unsigned takeHangup();
    // The line asked to return now, after a hang-up.
    bool takeReturn();

private:
    Query detect(uint8_t c);
    void answer(Query q);
    void send(const Bytes& bytes);

    FILE* capture_;
    int master_ = -1;
    unsigned baud_;
    bool pace_;
    std::chrono::steady_clock::time_point lineFree_{};
    Bytes tail_;
    bool swallowOne_ = false;  // the 01 of a 1B 76 01 answered at its 1B 76
    bool silent_ = false;
    bool paperOut_ = false;
    bool badQRSize_ = false;
    int busy_ = 0;
    std::deque<Bytes> scripted_;  // raw answers for the next queries
    unsigned delayMs_ = 0;        // each answer this much later
    unsigned queries_ = 0;
    std::size_t captured_ = 0;
    unsigned hangupMs_ = 0;
    bool returnNow_ = false;
};

}  // namespace printersim
