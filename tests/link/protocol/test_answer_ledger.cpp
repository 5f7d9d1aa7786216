// The master's account of its transmissions to a node, on its own: which
// transmission an answer belongs to, and the bits the next transmission
// takes. The port-level behaviour (late answers and repeats on a wire) is in
// test_link_port.cpp.
#include "link/protocol/answer_ledger.h"
#include "link/protocol/frame.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Owner = QVPAnswerLedger::Owner;
using Clock = QVPAnswerLedger::Clock;
using std::chrono::milliseconds;

constexpr uint8_t R = QVP_STATUS_RESYNC;
constexpr milliseconds kTimeout{100};
constexpr milliseconds kWindow{400};

// A master's use of the account as SendRequest makes it: each transmission
// waits a whole time-out unless `answer` is given, which then comes in at
// once.
struct Master {
    QVPAnswerLedger ledger;
    Clock::time_point now{};
    uint16_t request = 0;
    uint8_t preferred = R;
    bool retransmission = false;
    uint8_t awaited = 0;

    void begin()
    {
        ++request;
        retransmission = false;
    }
    uint8_t transmit()
    {
        awaited = ledger.choose(preferred, retransmission, request);
        ledger.sent(awaited, request, now);
        retransmission = true;
        preferred = static_cast<uint8_t>((awaited ^ 1) & 1);
        return awaited;
    }
    Owner answer(uint8_t bits) { return ledger.answered(bits, now, kWindow, true, request, awaited); }
    void time_out() { now += kTimeout; }
    void fail() { preferred = R; }
};

TEST(AnswerLedger, AnExchangeWithoutLossesKeepsTheSequenceRule)
{
    Master m;
    std::vector<uint8_t> sent;
    for (int i = 0; i < 4; ++i) {
        m.begin();
        sent.push_back(m.transmit());
        EXPECT_EQ(m.answer(m.awaited), Owner::Awaited);
    }
    EXPECT_EQ(sent, (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x01}));
}

// Which transmission an answer belongs to: the oldest with its bits that can
// still be answered; everything older is then past answering.
TEST(AnswerLedger, AnAnswerBelongsToTheOldestOpenTransmissionWithItsBits)
{
    struct Sent {
        uint8_t bits;
        uint16_t request;
        int atMs;
    };
    struct Case {
        const char* what;
        std::vector<Sent> sent;
        int atMs;  // when the answers come; the request awaited is the last one sent
        std::vector<uint8_t> answers;
        std::vector<Owner> owners;
    };
    const Case cases[] = {
        {"an earlier request's with the awaited bits, then the awaited one",
         {{0x02, 1, 0}, {0x03, 2, 100}, {0x02, 3, 200}},
         250,
         {0x02, 0x02},
         {Owner::Earlier, Owner::Awaited}},
        {"past the window an earlier transmission is past answering",
         {{0x02, 1, 0}, {0x02, 2, 500}},
         550,
         {0x02},
         {Owner::Awaited}},
        {"an answer to a younger transmission ends the older ones",
         {{0x02, 1, 0}, {0x03, 2, 100}, {0x02, 3, 200}},
         250,
         {0x03, 0x02},
         {Owner::Earlier, Owner::Awaited}},
        {"an earlier transmission of the same request with other bits",
         {{0x00, 1, 0}, {0x03, 1, 100}},
         150,
         {0x00, 0x03},
         {Owner::Request, Owner::Awaited}},
        {"the same request's earlier transmission with the awaited bits is taken",
         {{0x02, 1, 0}, {0x03, 1, 100}, {0x02, 1, 200}},
         250,
         {0x02},
         {Owner::Awaited}},
        {"bits no open transmission carries", {{0x02, 1, 0}}, 50, {0x01}, {Owner::Unknown}},
        {"an answer for which nothing is left",
         {{0x02, 1, 0}, {0x03, 2, 100}},
         150,
         {0x03, 0x02},
         {Owner::Awaited, Owner::Unknown}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVPAnswerLedger ledger;
        for (const auto& s : c.sent)
            ledger.sent(s.bits, s.request, Clock::time_point{} + milliseconds(s.atMs));
        const Sent& awaited = c.sent.back();
        std::vector<Owner> owners;
        for (uint8_t bits : c.answers)
            owners.push_back(ledger.answered(bits, Clock::time_point{} + milliseconds(c.atMs), kWindow, true,
                                             awaited.request, awaited.bits));
        EXPECT_EQ(owners, c.owners);
    }
}

// A node that stays silent: before it has answered anything every frame is a
// resync, and each takes the bits that another request used longest ago.
// When it answers again and the answer may be a late one (refused), the next
// transmission takes bits that no open transmission carries.
TEST(AnswerLedger, ASilentNodeIsAskedWithTheBitsUsedLongestAgo)
{
    struct Case {
        const char* what;
        int transmissions;  // per request
        std::vector<uint8_t> silent;
        uint8_t afterRefusal;
    };
    const Case cases[] = {
        {"one transmission a request", 1, {0x02, 0x03, 0x02, 0x03}, 0x00},
        {"two transmissions a request", 2, {0x02, 0x03, 0x02, 0x03, 0x02, 0x03, 0x02, 0x03}, 0x01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Master m;
        std::vector<uint8_t> sent;
        for (int i = 0; i < 4; ++i) {
            m.begin();
            for (int t = 0; t < c.transmissions; ++t) {
                sent.push_back(m.transmit());
                m.time_out();
            }
            m.fail();
        }
        EXPECT_EQ(sent, c.silent);
        // It comes back and answers the next transmission at once: another
        // request's transmission with the same bits is still open, so the
        // answer may be that one's.
        m.begin();
        ASSERT_EQ(m.transmit(), 0x02);
        EXPECT_EQ(m.answer(0x02), Owner::Earlier);
        m.time_out();
        if (c.transmissions == 1) {
            m.fail();
            m.begin();
        }
        // The node has answered a resync: a frame without resync is safe
        // now, and no open transmission carries one.
        EXPECT_EQ(m.transmit(), c.afterRefusal);
        EXPECT_EQ(m.answer(c.afterRefusal), Owner::Awaited);
    }
}

// A frame without resync whose sequence bit equals that of a frame of another
// request the node may have answered last would be taken for a repeat.
TEST(AnswerLedger, AFrameThatCouldPassForARepeatIsAResync)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> answered;  // requests answered at their first transmission, then one lost
        std::vector<uint8_t> sent;      // the lost request's transmissions
    };
    const Case cases[] = {
        {"after a resync was answered", {0x02}, {0x01, 0x00, 0x01}},
        {"after a frame with sequence 1 was answered", {0x02, 0x01}, {0x00, 0x03, 0x00}},
        {"after a frame with sequence 0 was answered", {0x02, 0x01, 0x00}, {0x01, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Master m;
        for (uint8_t bits : c.answered) {
            m.begin();
            ASSERT_EQ(m.transmit(), bits);
            ASSERT_EQ(m.answer(bits), Owner::Awaited);
        }
        m.begin();
        std::vector<uint8_t> sent;
        for (size_t t = 0; t < c.sent.size(); ++t) {
            sent.push_back(m.transmit());
            m.time_out();
        }
        EXPECT_EQ(sent, c.sent);
    }
    // A non-resync frame of another request that fell out of the account is
    // still one the node may have answered last.
    Master m;
    m.begin();
    ASSERT_EQ(m.transmit(), 0x02);
    ASSERT_EQ(m.answer(0x02), Owner::Awaited);
    m.begin();
    ASSERT_EQ(m.transmit(), 0x01);  // lost
    m.time_out();
    for (unsigned i = 0; i < QVPAnswerLedger::kFrames; ++i) {
        m.fail();
        m.begin();
        EXPECT_NE(m.transmit(), 0x01) << "transmission " << i;
        m.time_out();
    }
    m.begin();
    EXPECT_EQ(m.ledger.choose(0x01, true, m.request), 0x03);
}

}  // namespace
