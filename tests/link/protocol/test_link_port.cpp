// A master port and a slave port of the link layer on a wire of two
// pseudo-terminals: the bytes on the wire, retries, sequence and resync bits,
// interim "queued" answers with checks, aborts and late answers.
#include "link/protocol/frame.h"
#include "link/protocol/link_port.h"
#include "tests/link/protocol/link_test_support.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

using qvtest::Bytes;

constexpr uint8_t kMasterNode = 251;
constexpr uint8_t kSlaveNode = 1;
std::atomic<int> served{0};
// Frames the slave's receive thread has taken in (pre-checked).
std::atomic<int> received{0};
// Request 0x13: the processor changes its port's node address again and
// again until the port is gone, then takes a while longer to finish.
std::atomic<bool> nodeChangeServing{false};
std::atomic<bool> nodeChangeEnded{false};
std::atomic<uint8_t> nodeChangeRc{0};

void change_node_until_gone(uint16_t ix)
{
    nodeChangeServing = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    uint8_t rc = 0;
    while (rc == 0 && std::chrono::steady_clock::now() < deadline) {
        rc = QVPChangeNodeAddress(ix, kSlaveNode);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    nodeChangeRc = rc;
    // Long enough that an uninstall that gave up on this thread would have
    // returned before it ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    nodeChangeEnded = true;
}

// The slave's requests: 0x00 product information, 0x10 echo, 0x11 a slow
// one (250 ms), 0x12 the number of requests served so far (every answer
// differs from the one before), 0x13 node changes until the port goes, 0x14
// answered only once the next frame has been received, 0x15 "queued" by the
// processor itself (as the host link does with a print that waits for the
// printer), 0x16 another slow one (100 ms: it ends soon after a check that
// follows its "queued"), 0x7D check, 0x7E abort (turned into status bits on
// reception).
void processor(uint16_t hQVPix, uint8_t reqType, uint8_t, uint8_t, uint8_t, uint8_t rxMsgSize, const uint8_t* rxMsg,
               uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (reqType == 2) {
        ++received;
        if (rxMsgSize == 1 && rxMsg[0] == 0x7D)
            *txStatus = 0x04;
        if (rxMsgSize == 1 && rxMsg[0] == 0x7E)
            *txStatus = 0x08;
        return;
    }
    ++served;
    *txStatus = 0;
    if (rxMsgSize > 0 && rxMsg[0] == 0x00) {
        const uint8_t info[] = {0, 2, 'S', 'L', 'A', 'V', 'E', 0};
        std::memcpy(txMsg, info, sizeof info);
        *txMsgSize = sizeof info;
        return;
    }
    if (rxMsgSize > 0 && rxMsg[0] == 0x13) {
        change_node_until_gone(hQVPix);
        *txMsgSize = 0;
        return;
    }
    if (rxMsgSize > 0 && rxMsg[0] == 0x11)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    if (rxMsgSize > 0 && rxMsg[0] == 0x16)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (rxMsgSize > 0 && rxMsg[0] == 0x15) {
        txMsg[0] = 0x26;
        *txMsgSize = 1;
        return;
    }
    if (rxMsgSize > 0 && rxMsg[0] == 0x14) {
        // Well within the 60 ms after which the slave answers "queued": the
        // next frame is pre-checked 10 ms after this one was handed on.
        const int before = received;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
        while (received == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (rxMsgSize > 0 && rxMsg[0] == 0x12) {
        txMsg[0] = 0;
        txMsg[1] = static_cast<uint8_t>(served.load());
        *txMsgSize = 2;
        return;
    }
    txMsg[0] = 0;
    std::memcpy(txMsg + 1, rxMsg, rxMsgSize);
    *txMsgSize = static_cast<uint8_t>(rxMsgSize + 1);
}

class LinkPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QVPInstall(2, "KD7000v1.00", kSlaveNode, 1, 0, 0, 100, 0, processor, &slave), 0);
    }
    void TearDown() override
    {
        (void)QVPUninstall(master);
        (void)QVPUninstall(slave);
    }
    void install_master(uint8_t retries, uint16_t timeout = 150)
    {
        ASSERT_EQ(QVPInstall(0, "PW502v1.00", kMasterNode, 0, 0, 0, timeout, retries, nullptr, &master), 0);
    }
    uint8_t send(Bytes request, Bytes* answer = nullptr)
    {
        uint8_t rx[255];
        uint8_t len = 0;
        const uint8_t rc =
            QVPSendRequest(master, kSlaveNode, request.data(), static_cast<uint8_t>(request.size()), rx, &len);
        if (answer)
            *answer = Bytes(rx, rx + (rc == 0 ? len : 0));
        return rc;
    }
    uint8_t check(Bytes* answer)
    {
        uint8_t rx[255];
        uint8_t len = 0;
        const uint8_t rc = QVPCheckRequest(master, kSlaveNode, rx, &len);
        *answer = Bytes(rx, rx + (rc == 0 ? len : 0));
        return rc;
    }
    // Status bytes of the frames sent towards the slave.
    std::vector<uint8_t> request_statuses()
    {
        std::vector<uint8_t> out;
        for (const auto& f : wire.frames_to_b())
            out.push_back(f[4]);
        return out;
    }

    qvtest::SandboxRoot root;
    qvtest::Wire wire{root.path()};
    uint16_t master = 0xFFFF;
    uint16_t slave = 0xFFFF;
};

TEST_F(LinkPort, FirstRequestIsTheWorkedFrameAndSequenceBitsAlternate)
{
    install_master(0);
    uint8_t pid = 0;
    char name[16];
    ASSERT_EQ(QVPGetProductInformation(master, kSlaveNode, &pid, name), 0);
    EXPECT_EQ(pid, 2);
    EXPECT_STREQ(name, "SLAVE");
    const auto sent = wire.frames_to_b();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0], (Bytes{0x7E, 0x7E, 0x01, 0xFB, 0x02, 0x01, 0x00, 0x48, 0xEB}));

    Bytes answer;
    for (uint8_t i = 0; i < 3; ++i) {
        ASSERT_EQ(send({0x10, i}, &answer), 0);
        EXPECT_EQ(answer, (Bytes{0, 0x10, i}));
    }
    EXPECT_EQ(request_statuses(), (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x01}));
    std::vector<uint8_t> answerStatuses;
    for (const auto& f : wire.frames_to_a())
        answerStatuses.push_back(f[4]);
    EXPECT_EQ(answerStatuses, (std::vector<uint8_t>{0x82, 0x81, 0x80, 0x81})) << "answers copy the request's bits";
}

// Before the node has answered anything its sequence is not known, so every
// retransmission is a resync too (with the sequence bit inverted).
TEST_F(LinkPort, RetriesThenResyncAfterNoAnswer)
{
    install_master(2);
    wire.drop_to_b(2);
    Bytes answer;
    ASSERT_EQ(send({0x10, 7}, &answer), 0);
    EXPECT_EQ(answer, (Bytes{0, 0x10, 7}));
    EXPECT_EQ(request_statuses(), (std::vector<uint8_t>{0x02, 0x03, 0x02})) << "three transmissions";

    wire.drop_to_b(3);
    EXPECT_EQ(send({0x10, 8}), QVP_RC_NO_ANSWER) << "retries 2: at most three transmissions";
    EXPECT_EQ(request_statuses().size(), 6U);
    ASSERT_EQ(send({0x10, 9}, &answer), 0);
    EXPECT_EQ(request_statuses().size(), 7U);
    EXPECT_TRUE(request_statuses().back() & QVP_STATUS_RESYNC) << "after no answer the next request resynchronises";
    EXPECT_EQ(answer, (Bytes{0, 0x10, 9}));
}

TEST_F(LinkPort, SlowRequestIsQueuedAndFetchedByCheck)
{
    install_master(0, 400);
    Bytes answer;
    ASSERT_EQ(send({0x11, 1}, &answer), 0);
    EXPECT_EQ(answer, Bytes{0x26}) << "the interim answer after 60 ms";
    int checks = 0;
    uint8_t rc = 0;
    do {
        rc = check(&answer);
        ++checks;
    } while (rc == 0 && answer == Bytes{0x26} && checks < 20);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(answer, (Bytes{0, 0x11, 1})) << "the final answer comes with a check";
    EXPECT_EQ(check(&answer), QVP_RC_NOT_QUEUED) << "nothing is queued any more";

    ASSERT_EQ(send({0x11, 2}, &answer), 0);
    EXPECT_EQ(answer, Bytes{0x26});
    EXPECT_EQ(send({0x7E}), QVP_RC_ABORTED);
    // The slave may still be busy with the aborted request for a while and
    // answers "queued" meanwhile; then it serves the next one in full.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        ASSERT_EQ(send({0x10, 3}, &answer), 0);
    } while (answer == Bytes{0x26} && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(answer, (Bytes{0, 0x10, 3})) << "the port serves on after an abort";
}

// The receiver, status and data of a frame as the relay saw it on the wire.
struct Unstuffed {
    uint8_t status;
    Bytes data;
    uint8_t to = 0;
};

Unstuffed unstuff(const Bytes& frame)
{
    Bytes plain;
    for (size_t i = 2; i < frame.size(); ++i) {
        if (frame[i] == 0x1B && i + 1 < frame.size())
            ++i;
        plain.push_back(frame[i]);
    }
    if (plain.size() < 6 || plain.size() != 6U + plain[3])
        return {0, {}};
    return {plain[2], Bytes(plain.begin() + 4, plain.begin() + 4 + plain[3]), plain[0]};
}

const Bytes queued{0x26};

// A held answer and what followed it on the wire.
struct HeldAnswer {
    Unstuffed late;     // the held answer, towards A
    Unstuffed request;  // the transmission it went ahead of, towards B
    Unstuffed last;     // that transmission's answer, towards A
};

// Waits until `count` frames have passed the relay since the first `before`
// and takes the last three as a held answer and what followed it.
void held_answer_and_after(qvtest::Wire& wire, size_t before, size_t count, HeldAnswer* out)
{
    ASSERT_TRUE(qvtest::wait_until([&] { return wire.passed().size() >= before + count; }));
    const auto passed = wire.passed();
    ASSERT_EQ(passed.size(), before + count);
    const auto& late = passed[passed.size() - 3];
    const auto& request = passed[passed.size() - 2];
    const auto& last = passed[passed.size() - 1];
    ASSERT_EQ(late.to, 'A');
    ASSERT_EQ(request.to, 'B');
    ASSERT_EQ(last.to, 'A');
    *out = {unstuff(late.frame), unstuff(request.frame), unstuff(last.frame)};
}

// Sends a frame to the slave as the host `from` and returns the next frame
// that the slave puts on the line.
Unstuffed exchange_as(qvtest::Wire& wire, uint8_t from, uint8_t status, const Bytes& data)
{
    uint8_t buffer[QVP_MAX_FRAME];
    const uint16_t n =
        QVPBuildMessage(kSlaveNode, from, status, data.data(), static_cast<uint8_t>(data.size()), buffer);
    const size_t before = wire.frames_to_a().size();
    wire.send_to_b(Bytes(buffer, buffer + n));
    EXPECT_TRUE(qvtest::wait_until([&] { return wire.frames_to_a().size() > before; }));
    const auto frames = wire.frames_to_a();
    if (frames.size() <= before)
        return {0, {}};
    return unstuff(frames[before]);
}

// The answer to a transmission that timed out is held on the wire until the
// next transmission is out, and then reaches the master while it waits for
// that one's answer: the master must tell the two apart by the sequence and
// resync bits. A resync that got no answer is followed by a resync with the
// other sequence bit, so that its late answer cannot match.
TEST_F(LinkPort, LateAnswerIsNeverTakenForTheNextRequest)
{
    struct Case {
        const char* what;
        uint8_t retries;
        int lost;                       // requests dropped on their way before the one whose answer is held
        std::vector<uint8_t> statuses;  // of every request frame, in order
    };
    const Case cases[] = {
        {"the next request after no answer", 0, 0, {0x02, 0x03}},
        {"the retry of the same request", 1, 0, {0x02, 0x03}},
        {"a second resync without answer", 0, 1, {0x02, 0x03, 0x02}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)QVPUninstall(master);
        // The held answers never come in time, so the time-out costs no
        // speed and is long enough for the slave to answer on a busy machine.
        install_master(c.retries, 400);
        const size_t toB = wire.frames_to_b().size();
        const size_t passedBefore = wire.passed().size();
        for (int i = 0; i < c.lost; ++i) {
            wire.drop_to_b(1);
            ASSERT_EQ(send({0x12}), QVP_RC_NO_ANSWER);
        }
        wire.hold_next_to_a(50);
        if (c.retries == 0) {
            ASSERT_EQ(send({0x12}), QVP_RC_NO_ANSWER);
            // The next request goes out only once the answer is held, so it
            // is the one the held answer reaches.
            ASSERT_TRUE(qvtest::wait_until([&] { return wire.held_to_a() == 1; }));
        }
        Bytes answer;
        ASSERT_EQ(send({0x12}, &answer), 0);

        std::vector<uint8_t> statuses;
        const auto sent = wire.frames_to_b();
        for (size_t i = toB; i < sent.size(); ++i)
            statuses.push_back(unstuff(sent[i]).status);
        EXPECT_EQ(statuses, c.statuses);

        // On the wire: the held answer, then the last request, then its
        // answer; the held one was passed on before the answer the master
        // took, so it came while the master waited. Four frames are passed
        // on in every case (a dropped request is not).
        HeldAnswer held;
        held_answer_and_after(wire, passedBefore, 4, &held);
        ASSERT_FALSE(HasFatalFailure());
        const uint8_t heldFor = c.statuses[c.statuses.size() - 2];
        EXPECT_EQ(held.late.status, 0x80 | heldFor) << "the answer to the request before";
        EXPECT_EQ(held.last.status, 0x80 | c.statuses.back());
        EXPECT_NE(held.late.data, held.last.data);
        EXPECT_EQ(answer, held.last.data) << "the master took the answer to its last transmission";
        EXPECT_EQ(wire.held_to_a(), 0U);
    }
}

// The answer to a request that timed out is held on the wire while the
// transmissions after it get no answer, and reaches the master while it waits
// for a later transmission that carries the same two bits: the third poll
// where every poll is one resync, or the second transmission of the request
// after a request of three transmissions. Two bits cannot keep that many
// transmissions apart, so the bits come round again; the master must still
// not take the late answer (another request's data), and takes the answer
// that follows, to the transmission it waits for.
TEST_F(LinkPort, ALateAnswerIsNeverTakenForALaterTransmissionWithTheSameBits)
{
    struct Case {
        const char* what;
        uint8_t retries;
        int lostBefore;  // transmissions of the first request lost before the one answered late
        int lostAfter;   // transmissions lost after it, before the one its answer reaches
    };
    const Case cases[] = {
        {"polls of one transmission, the third", 0, 0, 1},
        {"requests of three transmissions, the second of the second", 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        (void)QVPUninstall(master);
        // A late answer is one that comes within a few time-outs; this one
        // comes about two after its transmission however busy the machine.
        install_master(c.retries, 500);
        const size_t passedBefore = wire.passed().size();
        wire.drop_to_b(c.lostBefore);
        wire.hold_next_to_a(50, c.lostAfter + 1);
        ASSERT_EQ(send({0x12}), QVP_RC_NO_ANSWER);
        ASSERT_TRUE(qvtest::wait_until([&] { return wire.held_to_a() == 1; }));
        wire.drop_to_b(c.lostAfter);
        Bytes answer;
        uint8_t rc = QVP_RC_NO_ANSWER;
        for (int i = 0; i <= c.lostAfter && rc == QVP_RC_NO_ANSWER; ++i)
            rc = send({0x12}, &answer);
        ASSERT_EQ(rc, 0);

        // On the wire: the transmission answered late, then the held answer,
        // the transmission it reached the master before, and that
        // transmission's answer (the lost transmissions are not passed on).
        HeldAnswer held;
        held_answer_and_after(wire, passedBefore, 4, &held);
        ASSERT_FALSE(HasFatalFailure());
        const uint8_t bits = QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC;
        EXPECT_EQ(held.late.status & bits, held.request.status & bits)
            << "the late answer carries the bits of the transmission waited for";
        ASSERT_EQ(held.late.data.size(), 2U);
        EXPECT_EQ(held.last.data, (Bytes{0, uint8_t(held.late.data[1] + 1)}))
            << "the slave served the transmission as the next request";
        EXPECT_EQ(answer, held.last.data) << "the master took the answer to its own transmission";
    }
}

// A request lost on its way after an answered one: its retransmission must
// not go without the resync bit and with the bits of the answered request's
// frame, or the slave takes it for a repeat of that request and sends that
// request's answer again, which the master would take for this one's.
TEST_F(LinkPort, ARetransmissionIsNeverTakenForARepeatOfTheRequestBefore)
{
    install_master(1, 400);
    Bytes first, second, third;
    ASSERT_EQ(send({0x12}, &first), 0);
    ASSERT_EQ(send({0x12}, &second), 0);
    wire.drop_to_b(1);
    ASSERT_EQ(send({0x12}, &third), 0);
    ASSERT_EQ(second.size(), 2U);
    ASSERT_EQ(third.size(), 2U);
    EXPECT_EQ(third[1], uint8_t(second[1] + 1)) << "the third request was served, not answered as a repeat";
    EXPECT_EQ(request_statuses(), (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x03}));
}

// A host that did not get the answer "queued" sends its request again with
// the same bits. The repeat is answered "queued" again and the request stays
// queued: a check then fetches its final answer, or hears "queued" again
// while the processor still holds the request. The repeat must bring neither
// the requester's answer before, nor an empty answer to node 0, and must not
// end the queued request.
TEST_F(LinkPort, ARepeatOfARequestAnsweredQueuedIsAnsweredQueuedAgain)
{
    auto exchange = [&](uint8_t from, uint8_t status, const Bytes& data) {
        return exchange_as(wire, from, status, data);
    };
    struct Case {
        const char* what;
        uint8_t from;
        Bytes request;
        Bytes checked;  // what the check after the repeat gets
    };
    const Case cases[] = {
        {"served for longer than 60 ms", 61, {0x11, 7}, {0, 0x11, 7}},
        {"queued by the processor", 62, {0x15}, queued},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An answer to the requester before, which the repeat must not bring.
        const Unstuffed before = exchange(c.from, 0x02, {0x10, 1});
        EXPECT_EQ(before.data, (Bytes{0, 0x10, 1}));
        const Unstuffed interim = exchange(c.from, 0x01, c.request);
        EXPECT_EQ(interim.data, queued);
        EXPECT_EQ(interim.status, 0x81);
        const Unstuffed repeat = exchange(c.from, 0x01, c.request);
        EXPECT_EQ(repeat.to, c.from);
        EXPECT_EQ(repeat.status, 0x81) << "the repeat's bits";
        EXPECT_EQ(repeat.data, queued) << "the repeat of a queued request is queued still";
        const Unstuffed check = exchange(c.from, QVP_STATUS_CHECK, {});
        EXPECT_EQ(check.to, c.from);
        EXPECT_EQ(check.status, 0x80) << "the check's bits, and no status: the request is still queued";
        EXPECT_EQ(check.data, c.checked);
    }
}

// Several hosts on one slave port: one's request queued by the processor,
// another's served for long. A check answers only its own requester's
// request: the first host hears "queued" whether the other's request is
// still being served or its final answer already waits, and the other's
// final answer goes to it alone, with its own check's bits.
TEST_F(LinkPort, AQueuedRequestsAnswerGoesOnlyToItsRequester)
{
    auto exchange = [&](uint8_t from, uint8_t status, const Bytes& data) {
        return exchange_as(wire, from, status, data);
    };
    struct Step {
        const char* what;
        uint8_t from, status;
        Bytes data;
        uint8_t answerStatus;
        Bytes answer;
    };
    const Step steps[] = {
        {"the processor queues the first host's request", 63, 0x02, {0x15}, 0x82, queued},
        {"the second host's takes long", 64, 0x02, {0x16, 9}, 0x82, queued},
        {"the first host checks while the second's is served", 63, QVP_STATUS_CHECK | 0x01, {}, 0x81, queued},
        {"a third host's request, served after the second's", 65, 0x02, {0x10, 2}, 0x82, {0, 0x10, 2}},
        {"the first host checks with the second's answer waiting", 63, QVP_STATUS_CHECK, {}, 0x80, queued},
        {"the second host checks", 64, QVP_STATUS_CHECK | 0x01, {}, 0x81, {0, 0x16, 9}},
        {"nothing is queued for the second any more", 64, QVP_STATUS_CHECK, {}, 0x90, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const Unstuffed answer = exchange(step.from, step.status, step.data);
        EXPECT_EQ(answer.to, step.from);
        EXPECT_EQ(answer.status, step.answerStatus);
        EXPECT_EQ(answer.data, step.answer);
    }
}

// Two requests reach the slave together, as they do when it was held up (a
// line buffered while it stopped): the second is in before the first is
// answered. Each answer carries the bits of the request it answers, so that
// the master, now waiting for the second, drops the first; and the second,
// whose sequence bit differs from the first's, is served, not answered as a
// repeat with the first one's answer.
// The first must be answered within the slave's 60 ms, before it says
// "queued": on a busy machine it may not be, and such a run shows nothing.
// Then the slave is installed afresh (no requester known) and the pair sent
// again, a few times at most.
TEST_F(LinkPort, AnAnswerCarriesTheBitsOfTheRequestItAnswers)
{
    auto frame = [](uint8_t status, const Bytes& data) {
        uint8_t buffer[QVP_MAX_FRAME];
        const uint16_t n =
            QVPBuildMessage(kSlaveNode, kMasterNode, status, data.data(), static_cast<uint8_t>(data.size()), buffer);
        return Bytes(buffer, buffer + n);
    };
    Bytes both = frame(0x02, {0x14});
    const Bytes second = frame(0x01, {0x10, 0x42});
    both.insert(both.end(), second.begin(), second.end());

    std::vector<Bytes> answers;
    for (int run = 0; run < 5; ++run) {
        if (run > 0) {
            (void)QVPUninstall(slave);
            ASSERT_EQ(QVPInstall(2, "KD7000v1.00", kSlaveNode, 1, 0, 0, 100, 0, processor, &slave), 0);
        }
        const size_t before = wire.frames_to_a().size();
        auto since = [&] {
            const auto all = wire.frames_to_a();
            return std::vector<Bytes>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        };
        auto interim = [&](const std::vector<Bytes>& frames) {
            for (const auto& f : frames)
                if (unstuff(f).data == queued)
                    return true;
            return false;
        };
        wire.send_to_b(both);
        ASSERT_TRUE(qvtest::wait_until([&] {
            const auto got = since();
            return got.size() >= 2 || interim(got);
        }));
        answers = since();
        if (!interim(answers))
            break;
    }
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(unstuff(answers[0]).status, 0x82);
    EXPECT_EQ(unstuff(answers[0]).data, (Bytes{0, 0x14}));
    EXPECT_EQ(unstuff(answers[1]).status, 0x81);
    EXPECT_EQ(unstuff(answers[1]).data, (Bytes{0, 0x10, 0x42})) << "the second request was served";
}

// A pass-through node: its forwarder answers what it was asked, marked as
// the node's.
constexpr uint8_t kPassThroughNode = 17;
void forwarder(uint8_t, uint8_t rxTo, uint8_t rxStatus, uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txStatus,
               uint8_t* txMsgSize, uint8_t* txMsg)
{
    *txStatus = rxStatus & 0x03;
    txMsg[0] = rxTo;
    std::memcpy(txMsg + 1, rxMsg, rxMsgSize);
    *txMsgSize = static_cast<uint8_t>(rxMsgSize + 1);
}

// A master keeps a sequence bit for each node it asks; asking the port's
// node and a node behind it in turn, a request may carry the same bit as the
// request before it, to the other node. It is served, not answered with the
// other node's answer as if it were a repeat.
TEST_F(LinkPort, ARequestToAnotherNodeIsNeverTakenForARepeat)
{
    install_master(0, 400);
    const uint8_t nodes[] = {kPassThroughNode};
    ASSERT_EQ(QVPSetPassThroughCallback(slave, 1, nodes, forwarder), 0);
    // The sequence bits: slave 2, 1; pass-through 2; slave 0; pass-through
    // 1; slave 1, the bit of the request just before it.
    const uint8_t to[] = {kSlaveNode, kSlaveNode, kPassThroughNode, kSlaveNode, kPassThroughNode, kSlaveNode};
    for (uint8_t i = 0; i < std::size(to); ++i) {
        uint8_t rx[255];
        uint8_t len = 0;
        const uint8_t request[] = {0x10, i};
        ASSERT_EQ(QVPSendRequest(master, to[i], request, sizeof request, rx, &len), 0) << "request " << int(i);
        const Bytes answer(rx, rx + len);
        const Bytes wanted = to[i] == kSlaveNode ? Bytes{0, 0x10, i} : Bytes{kPassThroughNode, 0x10, i};
        EXPECT_EQ(answer, wanted) << "request " << int(i) << " to node " << int(to[i]);
    }
    EXPECT_EQ(request_statuses(), (std::vector<uint8_t>{0x02, 0x01, 0x02, 0x00, 0x01, 0x01}));
}

// A master's frame to another node whose data is a whole frame to this port
// (stuffed, as the sender must): the port never takes it in. Had it done so,
// the timing below, which request 0x14 forces, lets the closing check of
// another requester be answered first, so that its answer is still on the
// way when the requester's next request is sent; that request, with the same
// bits, is then served as its repeat: an answer with data of none of the
// requester's requests.
TEST_F(LinkPort, AFrameInsideAnotherNodesFrameIsNeverServed)
{
    auto frame = [](uint8_t to, uint8_t from, uint8_t status, const Bytes& data) {
        uint8_t buffer[QVP_MAX_FRAME];
        const uint16_t n = QVPBuildMessage(to, from, status, data.data(), static_cast<uint8_t>(data.size()), buffer);
        return Bytes(buffer, buffer + n);
    };
    Bytes line = frame(kSlaveNode + 1, kMasterNode, 0x02, frame(kSlaveNode, kMasterNode, 0x01, {0x14}));
    const Bytes closing = frame(kSlaveNode, 253, QVP_STATUS_CHECK, {});
    line.insert(line.end(), closing.begin(), closing.end());
    wire.send_to_b(line);
    auto answered = [&](uint8_t to) {
        for (const auto& f : wire.frames_to_a())
            if (unstuff(f).to == to)
                return true;
        return false;
    };
    ASSERT_TRUE(qvtest::wait_until([&] { return answered(253); }));
    wire.send_to_b(frame(kSlaveNode, kMasterNode, 0x01, {0x10, 0x42}));
    ASSERT_TRUE(qvtest::wait_until([&] { return answered(kMasterNode); }));

    EXPECT_EQ(received, 2) << "only the check and the request were taken in";
    const auto answers = wire.frames_to_a();
    ASSERT_EQ(answers.size(), 2U);
    EXPECT_EQ(unstuff(answers[0]).to, 253);
    EXPECT_EQ(unstuff(answers[0]).status, 0x90) << "nothing is queued for the checking requester";
    EXPECT_EQ(unstuff(answers[1]).to, kMasterNode);
    EXPECT_EQ(unstuff(answers[1]).status, 0x81);
    EXPECT_EQ(unstuff(answers[1]).data, (Bytes{0, 0x10, 0x42})) << "the request's own answer";
}

// An uninstall stops the port's threads without holding the link's locks: a
// processor that is serving meanwhile (a host setting the register's node)
// still gets through the link's calls, learns that its port is gone, and its
// thread ends before the uninstall returns.
TEST_F(LinkPort, UninstallWaitsForAServingProcessorThatUsesTheLink)
{
    install_master(0, 400);
    std::thread client([this] { (void)send({0x13}); });
    ASSERT_TRUE(qvtest::wait_until([] { return nodeChangeServing.load(); }));
    ASSERT_EQ(QVPUninstall(slave), 0);
    EXPECT_TRUE(nodeChangeEnded) << "the uninstall returned with the request thread still serving";
    EXPECT_EQ(nodeChangeRc, QVP_RC_NO_HANDLE) << "the processor's node change learns that the port is gone";
    // A thread that has said it is down may still be leaving the kernel's
    // list for a moment; one left behind on the handle never does.
    for (const char* name : {"QVPBsy:1:001", "QVPReq:1:001", "QVPRsp:1:001", "QVPRcv:1:001"})
        EXPECT_TRUE(qvtest::wait_until([name] { return qvtest::find_thread(name) == 0; }))
            << name << " outlived the uninstall";
    slave = 0xFFFF;
    client.join();
}

TEST_F(LinkPort, InstallChecksAndHandles)
{
    uint16_t ix = 0;
    struct Case {
        const char* name;
        uint8_t node;
        uint32_t port;
        uint8_t baud, txEnable;
        uint16_t timeout;
        uint8_t rc;
    };
    const Case cases[] = {
        {"1234567890123456", 1, 0, 0, 0, 100, QVP_RC_NAME_TOO_LONG},
        {"n", 0, 0, 0, 0, 100, QVP_RC_BAD_NODE},
        {"n", 1, 12, 0, 0, 100, QVP_RC_BAD_PORT},
        {"n", 1, 2, 0, 0, 100, QVP_RC_BAD_PORT},  // no device at /dev/ttyUSB2
        {"n", 1, 0, 7, 0, 100, QVP_RC_BAD_BAUD},
        {"n", 1, 0, 0, 7, 100, QVP_RC_BAD_TX_ENABLE},
        {"n", 1, 0, 0, 0, 99, QVP_RC_BAD_TIMEOUT},
        {"n", 1, 1, 0, 0, 100, QVP_RC_PORT_IN_USE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVPInstall(0, c.name, c.node, c.port, c.baud, c.txEnable, c.timeout, 0, nullptr, &ix), c.rc)
            << c.name << " port " << c.port;
    EXPECT_EQ(QVPInstall(0, nullptr, 1, 0, 0, 0, 100, 0, nullptr, &ix), QVP_RC_NULL_POINTER);

    install_master(0);
    EXPECT_EQ(master, 1) << "the smallest free index";
    uint8_t rx[255];
    uint8_t len = 99;
    const uint8_t one = 0x10;
    EXPECT_EQ(QVPSendRequest(master, 0, &one, 1, rx, &len), 0) << "a broadcast awaits nothing";
    EXPECT_EQ(len, 99);
    EXPECT_EQ(QVPSendRequest(master, 1, nullptr, 1, rx, &len), QVP_RC_NULL_POINTER);
    EXPECT_EQ(QVPSendRequest(9, 1, &one, 1, rx, &len), QVP_RC_NO_HANDLE);
    EXPECT_EQ(QVPCheckRequest(master, 0, rx, &len), QVP_RC_BAD_NODE);
    EXPECT_EQ(QVPChangeNodeAddress(master, 0), QVP_RC_BAD_NODE);
    const uint8_t list[] = {7};
    EXPECT_EQ(QVPSetPassThroughCallback(master, 1, nullptr, nullptr), QVP_RC_BAD_NODE);
    EXPECT_EQ(QVPSetPassThroughCallback(master, 1, list, nullptr), QVP_RC_NULL_POINTER);
    EXPECT_EQ(QVPSetParameter(1, &len), QVP_RC_NOT_SERVED);
    char version[4];
    QVPGetVersion(version, sizeof version);
    EXPECT_STREQ(version, "v1.");

    EXPECT_EQ(QVPUninstall(master), 0);
    EXPECT_EQ(QVPUninstall(master), QVP_RC_NO_HANDLE);
    install_master(0);
    EXPECT_EQ(master, 1) << "the index is reused";
}

}  // namespace
