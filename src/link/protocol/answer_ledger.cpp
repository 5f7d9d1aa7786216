// The bookkeeping of a master port's transmissions to one node (see
// answer_ledger.h; the rules are argued at the top of link_port.cpp).
#include "link/protocol/answer_ledger.h"

#include "link/protocol/frame.h"

namespace {

constexpr uint8_t kSequence = QVP_STATUS_SEQUENCE;
constexpr uint8_t kResync = QVP_STATUS_RESYNC;
constexpr uint8_t kBits = kSequence | kResync;

}  // namespace

// A frame without the resync bit is taken by the node for a repeat when the
// frame it answered last had the same sequence bit and no resync bit; it then
// sends that frame's answer again. That is right only when that frame belongs
// to the same request. The frame the node answered last is the anchor or one
// sent after it, so each of them must be a resync, carry the other sequence
// bit or belong to this request. With nothing known of the node (no answer
// seen yet) only a resync is safe.
bool QVPAnswerLedger::repeat_safe(uint8_t bits, uint16_t request) const
{
    if (bits & kResync)
        return true;
    if (!anchorKnown_)
        return false;
    const uint8_t sequence = bits & kSequence;
    if (lostPlain_ & (1U << sequence))
        return false;
    if (!(anchorBits_ & kResync) && (anchorBits_ & kSequence) == sequence && anchorRequest_ != request)
        return false;
    for (unsigned i = 0; i < count_; ++i) {
        const Frame& f = frames_[i];
        if (!(f.bits & kResync) && (f.bits & kSequence) == sequence && f.request != request)
            return false;
    }
    return true;
}

// The position of the newest transmission of another request that carried
// these bits, or -1.
int QVPAnswerLedger::newest_foreign_use(uint8_t bits, uint16_t request) const
{
    for (int i = static_cast<int>(count_) - 1; i >= 0; --i) {
        if (frames_[i].bits == bits && frames_[i].request != request)
            return i;
    }
    return -1;
}

uint8_t QVPAnswerLedger::choose(uint8_t preferred, bool retransmission, uint16_t request) const
{
    preferred &= kBits;
    // In the order of preference: the sequence rule's bits first. A
    // retransmission keeps their sequence bit and may only turn the resync
    // bit over. A request's first transmission may take any bits, those that
    // agree with the rule on the resync bit first (a request after one that
    // got no answer stays a resync when it can).
    const uint8_t first = retransmission || !(preferred & kResync) ? kResync : kSequence;
    const uint8_t second = first == kResync ? kSequence : kResync;
    const uint8_t candidates[] = {preferred, static_cast<uint8_t>(preferred ^ first),
                                  static_cast<uint8_t>(preferred ^ second),
                                  static_cast<uint8_t>(preferred ^ first ^ second)};
    const unsigned n = retransmission ? 2 : 4;
    // The bits used longest ago by another request, never used best (the
    // position -1 in the account): an answer to that use is the least likely
    // still to come. A resync is always safe, so one of the first two
    // candidates is always taken.
    int bestUse = static_cast<int>(kFrames);
    uint8_t best = preferred;
    for (unsigned i = 0; i < n; ++i) {
        const uint8_t c = candidates[i];
        if (!repeat_safe(c, request))
            continue;
        const int use = newest_foreign_use(c, request);
        if (use < bestUse) {
            best = c;
            bestUse = use;
        }
    }
    return best;
}

uint32_t QVPAnswerLedger::milliseconds(Clock::time_point at)
{
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

void QVPAnswerLedger::sent(uint8_t bits, uint16_t request, Clock::time_point at)
{
    if (count_ == kFrames) {
        const Frame& oldest = frames_[0];
        if (!(oldest.bits & kResync))
            lostPlain_ |= static_cast<uint8_t>(1U << (oldest.bits & kSequence));
        for (unsigned i = 1; i < count_; ++i)
            frames_[i - 1] = frames_[i];
        --count_;
    }
    frames_[count_++] = Frame{milliseconds(at), request, static_cast<uint8_t>(bits & kBits)};
}

QVPAnswerLedger::Owner QVPAnswerLedger::answered(uint8_t bits, Clock::time_point at, Clock::duration window,
                                                 bool awaiting, uint16_t request, uint8_t awaitedBits)
{
    bits &= kBits;
    // The node answers its frames in order, each at most once. The answer
    // belongs to one of the transmissions with its bits that can still be
    // answered; taking the oldest of them keeps every younger one in the
    // account, so that none of their answers can later pass for another
    // request's.
    const uint32_t nowMs = milliseconds(at);
    const auto windowMs = std::chrono::duration_cast<std::chrono::milliseconds>(window).count();
    unsigned found = count_;
    for (unsigned i = 0; i < count_; ++i) {
        const Frame& f = frames_[i];
        if (f.bits != bits)
            continue;
        if ((awaiting && f.request == request) || static_cast<long long>(nowMs - f.sentMs) < windowMs) {
            found = i;
            break;
        }
    }
    if (found == count_) {
        // An answer to a frame the account no longer holds: the node answered
        // a frame with these bits last, whose request is not known.
        anchorKnown_ = true;
        anchorBits_ = bits;
        anchorRequest_ = kNoRequest;
        return Owner::Unknown;
    }
    const Frame owner = frames_[found];
    for (unsigned i = found + 1; i < count_; ++i)
        frames_[i - found - 1] = frames_[i];
    count_ -= found + 1;
    anchorKnown_ = true;
    anchorBits_ = owner.bits;
    anchorRequest_ = owner.request;
    lostPlain_ = 0;
    if (!awaiting || owner.request != request)
        return Owner::Earlier;
    return bits == (awaitedBits & kBits) ? Owner::Awaited : Owner::Request;
}
