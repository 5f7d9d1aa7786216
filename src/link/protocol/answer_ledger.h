// A master port's account, per node, of its recent transmissions whose
// answers may still come, and the choice of the sequence and resync bits that
// follows from it. Why it exists and the rules it keeps are set out at the top
// of link_port.cpp; this class is only the bookkeeping, without locks or I/O,
// so that the rules can be tested on their own.
//
// State: the last kFrames transmissions to the node since the last one known
// to be answered (oldest first), each with its bits, the request it belonged
// to and when it went out; the anchor, the bits of the frame the node is
// known to have answered last (or that nothing is known of the node yet);
// and which non-resync bits fell out of the account unanswered.
//   sent()      adds a transmission (the oldest falls out when it is full);
//   answered()  names the transmission an answer belongs to, drops it and
//               every older one (the node answers in order) and moves the
//               anchor to it;
//   choose()    picks the bits of the next transmission from this state.
#pragma once

#include <chrono>
#include <cstdint>

class QVPAnswerLedger {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr unsigned kFrames = 16;

    // What a received answer answers, as far as the port can tell.
    enum class Owner : uint8_t {
        Unknown,  // no transmission it can belong to: dropped
        Earlier,  // maybe a transmission of an earlier request: dropped
        Request,  // an earlier transmission of the request awaited, with other bits: dropped
        Awaited,  // a transmission of the request awaited, with the awaited bits: taken
    };

    // The bits for the next transmission of `request`. `preferred` is what
    // the sequence rule gives (the bits after the last transmission, or a
    // resync); a `retransmission` repeats a transmission of the same request
    // that got no answer and keeps the sequence bit of `preferred`.
    uint8_t choose(uint8_t preferred, bool retransmission, uint16_t request) const;

    // A transmission with `bits` of `request` went out at `at`.
    void sent(uint8_t bits, uint16_t request, Clock::time_point at);

    // An answer with `bits` came in at `at`. A transmission older than
    // `window` is taken to be past answering, unless it belongs to the
    // request awaited (`awaiting`, `request`, whose transmission awaited now
    // carries `awaitedBits`).
    Owner answered(uint8_t bits, Clock::time_point at, Clock::duration window, bool awaiting, uint16_t request,
                   uint8_t awaitedBits);

private:
    // Eight bytes a frame: an account for each of a port's 256 nodes.
    struct Frame {
        uint32_t sentMs;  // the clock's milliseconds, wrapping; ages are taken modulo 2^32
        uint16_t request;
        uint8_t bits;
    };
    static uint32_t milliseconds(Clock::time_point at);
    static constexpr uint32_t kNoRequest = 0x10000;

    bool repeat_safe(uint8_t bits, uint16_t request) const;
    int newest_foreign_use(uint8_t bits, uint16_t request) const;

    Frame frames_[kFrames]{};
    unsigned count_ = 0;
    bool anchorKnown_ = false;
    uint8_t anchorBits_ = 0;
    uint32_t anchorRequest_ = kNoRequest;
    // Bit s set: a frame without resync and with sequence bit s fell out of
    // the account while the node may have answered it last.
    uint8_t lostPlain_ = 0;
};
