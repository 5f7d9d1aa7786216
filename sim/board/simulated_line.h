// The boards on one simulated line: frame reception, the QVP slave's
// sequence handling, the QVP02 requests the register sends to the boards,
// fault injection and the request log.
#pragma once

#include "link/protocol/frame.h"
#include "sim/board/board_fields.h"
#include "sim/board/board_flash.h"
#include "sim/board/delivery_board.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <termios.h>
#include <vector>

namespace sim {

// Faults: each applies to the next `count` requests (-1: until cleared),
// once `skip` requests it would apply to have passed untouched; with a
// `code`, only to requests of that code.
struct Fault {
    int count = 0;
    unsigned arg = 0;
    int skip = 0;
    int code = -1;
};

struct Board {
    Board(uint8_t node, const char* name, unsigned fieldCount, bool sensor);
    uint8_t node;
    std::string name;
    FieldTable fields;
    bool serves7A;  // the sensor board knows only the fallback code 0x7B
    DeliveryBoard delivery;
    BoardFlash flash;
    uint8_t devStatus = 0;
    uint8_t lastCommand = 0xFF;
    uint8_t securityLevel = '1';
    // The link's per-requester state: last status and last answer.
    uint8_t rxStatus[256];
    std::vector<uint8_t> stored[256];
    uint8_t storedStatus[256] = {};
    // A queued request: its final answer and the checks still to answer "queued".
    bool pending = false;
    unsigned checksLeft = 0;
    std::vector<uint8_t> finalAnswer;
    Fault silent, badcrc, wronglen, late, queued, status, result, echo;
};

class Line {
public:
    // pace: answers leave at the line's byte rate, and a request is served
    // only once its bytes could have arrived at that rate.
    // firstNumber: the number the log's next request takes (a simulator
    // started again on its log goes on from the last one logged).
    Line(int master, FILE* log, unsigned baud, bool sensor, bool pace, unsigned firstNumber = 1);
    void receive(const uint8_t* bytes, size_t n);
    std::string control(const std::string& command);

private:
    // An answer held back by the late fault: the number of its request in
    // the log, the answer's status and data, the frame as it goes out, and
    // how long it leads the next request's own answer.
    struct Held {
        unsigned of;
        uint8_t status;
        std::vector<uint8_t> answer;
        std::vector<uint8_t> frame;
        unsigned leadMs;
    };
    Board* board_of(uint8_t node);
    // Takes one use of a fault for the request being served.
    bool take(Fault& f) const;
    void on_frame();
    // Serves one request; false when it gets no answer.
    bool serve(Board& b, const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, uint8_t& status,
               std::string& json);
    // Whether the board takes the value just written to field n (a node,
    // port selection or calibration point it can use); false refuses it.
    bool takes(Board& b, unsigned n, std::string& json);
    void send(Board& b, uint8_t to, uint8_t status, std::vector<uint8_t> answer, std::string& json);
    speed_t line_speed() const;
    std::chrono::nanoseconds byte_time() const;
    // Writes bytes to the line, at the line's byte rate when pacing.
    void write_line(const uint8_t* bytes, size_t n);

    int master_;
    FILE* log_;
    speed_t speed_;
    bool sensorOn_;
    bool silent_ = false;  // the whole line answers nothing
    bool pace_;
    // When the bytes on the simulated wire so far have all gone (pacing).
    std::chrono::steady_clock::time_point lineFree_{};
    Board io_;
    Board sensor_;
    QVPReceiver rx_{};
    uint8_t accept_[1] = {249};
    unsigned count_ = 0;
    int requestCode_ = -1;          // the first data byte of the request being served
    unsigned pendingBaud_ = 0;      // a change-rate request's new rate, set after its answer
    Board* movingBoard_ = nullptr;  // a board told its new node, which it takes after its answer
    uint8_t newNode_ = 0;
    std::vector<Held> held_;
};

}  // namespace sim
