// The register network's requests (0x70-0x74) and their retrying wrappers
// against a responder that speaks raw frames: the bytes on the wire (the
// status word big-endian), the answers taken apart by hand, answers of the
// wrong length (83, nothing written), the argument checks (nothing sent),
// and the wrappers' rule: one repeat after a first time-out, a queued answer
// awaited with checks between one entry and one exit delay.
#include "link/protocol/network_requests.h"
#include "tests/link/protocol/responder_fixture.h"

#include <gtest/gtest.h>

namespace {

using Bytes = qvtest::RawResponder::Bytes;

// Exercises the QVP02Kx requests and their Must wrappers through the handle ix against a scripted
// device. A test first stores answers under a request code, then makes the call and compares the
// return code, the outputs and the frames in sent(). That list grows over a whole test, so later
// size checks include earlier requests. In a script, the first byte of an answer is the result,
// and an empty answer stands for silence.
class NetworkRequests : public qvtest::ResponderTest { };

// File-level counters, because the delay hooks are plain functions without a context argument.
// Nothing resets them and the wrapper test compares absolute values, so another test that passes
// Entry or Exit would upset its counts.
int entries = 0;
int exits = 0;
void Entry() { ++entries; }
void Exit() { ++exits; }

TEST_F(NetworkRequests, EachRequestGoesOnTheWireWithItsStatusWordBigEndian)
{
    // Answers are looked up by request code, so the scripts may be set in any order. The single
    // answer for 0x71 serves both set calls below.
    device->script(0x70, {{0, 0, 0, 0, 0}});
    device->script(0x71, {{0}});
    device->script(0x72, {{0, 1, 2, 3}});
    device->script(0x73, {{0, 0}});
    device->script(0x74, {{0, 0}});
    uint32_t status = 0;
    QVRKxTicketDetails details{};
    uint8_t size = 0;
    char line[38];
    EXPECT_EQ(QVP02KxGetSlaveStatus(ix, kDevice, 0x81, &status, 1), 0);
    EXPECT_EQ(QVP02KxSetSlaveStatus(ix, kDevice, 0x60, 0x100, 1), 0);
    // Four different bytes, so that swapping any two of them changes the frame: 0x80010203 must go
    // out as 80 01 02 03.
    EXPECT_EQ(QVP02KxSetSlaveStatus(ix, kDevice, 0x82, 0x80010203, 1), 0);
    EXPECT_EQ(QVP02KxGetTicketDetails(ix, kDevice, &details, 1), 0);
    EXPECT_EQ(QVP02KxMiscFirstTicketLine(ix, kDevice, 3, &size, line, 1), 0);
    EXPECT_EQ(QVP02KxMiscNextTicketLine(ix, kDevice, &size, line, 1), 0);
    const std::vector<Bytes> expected = {
        {0x70, 0x81}, {0x71, 0x60, 0x00, 0x00, 0x01, 0x00}, {0x71, 0x82, 0x80, 0x01, 0x02, 0x03}, {0x72}, {0x73, 0x03},
        {0x74},
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(NetworkRequests, AnswersAreTakenApartAndOnlyWhenTheirLengthIsRight)
{
    // The result byte comes first, then the word from its top byte down: 12 34 56 78 gives
    // 0x12345678.
    device->script(0x70, {{0, 0x12, 0x34, 0x56, 0x78}});
    uint32_t status = 0;
    ASSERT_EQ(QVP02KxGetSlaveStatus(ix, kDevice, 0, &status, 1), 0);
    EXPECT_EQ(status, 0x12345678U);
    // After the result, one byte each for ticket, before and after. The values differ, so mixed-up
    // fields would show.
    device->script(0x72, {{0x00, 0x05, 0x02, 0x03}});
    QVRKxTicketDetails details{};
    ASSERT_EQ(QVP02KxGetTicketDetails(ix, kDevice, &details, 1), 0);
    EXPECT_EQ(details.ticket, 5);
    EXPECT_EQ(details.before, 2);
    EXPECT_EQ(details.after, 3);

    // One row per answer that must leave the outputs alone. A nonzero first byte is returned as it
    // is, whatever the length: {0x30} and {0x30, 1, 2, 3, 4} both give 0x30. Only a first byte of
    // 0 with the wrong length becomes 83.
    struct Case {
        const char* what;
        uint8_t code;
        Bytes answer;
        uint8_t rc;
    };
    const Case cases[] = {
        {"status in 4 bytes", 0x70, {0, 1, 2, 3}, 83},
        {"status in 6 bytes", 0x70, {0, 1, 2, 3, 4, 5}, 83},
        {"status: the result byte 0 alone", 0x70, {0}, 83},
        {"status: the slave's result", 0x70, {0x30}, 0x30},
        {"status: a result with a whole word", 0x70, {0x30, 1, 2, 3, 4}, 0x30},
        {"details in 3 bytes", 0x72, {0, 1, 2}, 83},
        {"details in 5 bytes", 0x72, {0, 1, 2, 3, 4}, 83},
        {"details: a field error", 0x72, {33}, 33},
        {"set status in 2 bytes", 0x71, {0, 0}, 83},
        {"set status refused", 0x71, {113}, 113},
    };
    for (const auto& c : cases) {
        device->script(c.code, {c.answer});
        // Marker values that no row's answer could produce. The details start at 9 + 9 + 9 = 27,
        // while a wrongly accepted {0, 1, 2, 3, 4} would leave 1 + 2 + 3 = 6.
        uint32_t word = 0xDEADBEEF;
        QVRKxTicketDetails d = {9, 9, 9};
        uint8_t rc = 0;
        // The code picks the call. The set request has no output, so for its rows the two marker
        // checks hold trivially and only the result counts.
        if (c.code == 0x70)
            rc = QVP02KxGetSlaveStatus(ix, kDevice, 0, &word, 1);
        else if (c.code == 0x72)
            rc = QVP02KxGetTicketDetails(ix, kDevice, &d, 1);
        else
            rc = QVP02KxSetSlaveStatus(ix, kDevice, 0, 1, 1);
        EXPECT_EQ(rc, c.rc) << c.what;
        EXPECT_EQ(word, 0xDEADBEEF) << c.what << ": the status word was written";
        EXPECT_EQ(d.ticket + d.before + d.after, 27) << c.what << ": the details were written";
    }
}

TEST_F(NetworkRequests, SlaveTicketLinesCarryTheirLength)
{
    qvtest::check_misc_lines(*device, 0x74, [&](uint8_t* size, char* line) {
        return QVP02KxMiscNextTicketLine(ix, kDevice, size, line, 1);
    });
    // Result 0, length 2, then the two characters. No zero follows them, so the text is compared
    // by its length. Ticket 4 is accepted here, while 5 is refused with 86 in the argument test.
    device->script(0x73, {{0, 2, 'o', 'k'}});
    uint8_t size = 0;
    char line[38] = {};
    ASSERT_EQ(QVP02KxMiscFirstTicketLine(ix, kDevice, 4, &size, line, 1), 0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(std::string(line, 2), "ok");
}

TEST_F(NetworkRequests, BadArgumentsAreRefusedBeforeAnythingIsSent)
{
    uint8_t size = 0;
    char line[38];
    uint32_t status = 0;
    QVRKxTicketDetails details{};
    struct Case {
        const char* what;
        uint8_t rc;
        uint8_t expect;
    };
    // The calls run while this table is being filled, from top to bottom, so all of them are over
    // before the loop compares anything and before sent() is looked at.
    const Case cases[] = {
        {"ticket 7", QVP02KxMiscFirstTicketLine(ix, kDevice, 7, &size, line, 1), 86},
        {"ticket 5", QVP02KxMiscFirstTicketLine(ix, kDevice, 5, &size, line, 1), 86},
        {"a null status", QVP02KxGetSlaveStatus(ix, kDevice, 0, nullptr, 1), 208},
        {"a null status, retrying", QVP02KxMustGetSlaveStatus(ix, kDevice, 0, nullptr, nullptr, nullptr), 208},
        {"null details", QVP02KxGetTicketDetails(ix, kDevice, nullptr, 1), 208},
        {"a null size", QVP02KxMiscNextTicketLine(ix, kDevice, nullptr, line, 1), 208},
        {"device 0", QVP02KxSetSlaveStatus(ix, 0, 0, 0, 1), 84},
        {"device 251", QVP02KxMustGetTicketDetails(ix, 251, &details, nullptr, nullptr), 84},
        {"no handle", QVP02KxMustGetSlaveStatus(2, kDevice, 0, &status, nullptr, nullptr), 215},
        {"no handle, set", QVP02KxMustSetSlaveStatus(2, kDevice, 0, 0, nullptr, nullptr), 215},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rc, c.expect) << c.what;
    EXPECT_TRUE(sent().empty()) << "refused requests send nothing";
}

TEST_F(NetworkRequests, TheWrappersRepeatAFirstTimeOutOnlyAndAwaitAQueuedAnswer)
{
    // Silent once: the repeat is answered.
    device->script(0x70, {{}, {0, 0, 0, 0x01, 0x00}});
    uint32_t status = 0;
    EXPECT_EQ(QVP02KxMustGetSlaveStatus(ix, kDevice, 0x60, &status, Entry, Exit), 0);
    EXPECT_EQ(status, 0x100U);
    EXPECT_EQ(sent().size(), 2U);

    // Silent twice: 210 after two transmissions, no third.
    device->script(0x71, {{}});
    EXPECT_EQ(QVP02KxMustSetSlaveStatus(ix, kDevice, 0x60, 1, Entry, Exit), 210);
    // The total for the test so far: two frames from the status request and two from this one.
    EXPECT_EQ(sent().size(), 4U);
    EXPECT_EQ(entries + exits, 0) << "no delay without a queued answer";

    // Queued: one entry delay, the checks until the answer, one exit delay;
    // the answer lands in the caller's record.
    device->script(0x72, {{38}});
    // Result 38 means still queued, so three checks are needed. The last answer has the layout of
    // a direct 0x72 answer: result 0, ticket 12, before 1, after 2.
    device->script(0x7D, {{38}, {38}, {0, 12, 1, 2}});
    QVRKxTicketDetails details{};
    EXPECT_EQ(QVP02KxMustGetTicketDetails(ix, kDevice, &details, Entry, Exit), 0);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(details.ticket, 12);
    EXPECT_EQ(details.before, 1);
    EXPECT_EQ(details.after, 2);
    // The whole history of the test: 2 + 2 + 1 + 3 = 8 frames. The queued request itself goes out
    // once, and only the check 0x7D is repeated.
    const std::vector<Bytes> expected = {
        {0x70, 0x60}, {0x70, 0x60}, {0x71, 0x60, 0, 0, 0, 1}, {0x71, 0x60, 0, 0, 0, 1}, {0x72}, {0x7D}, {0x7D}, {0x7D},
    };
    EXPECT_EQ(sent(), expected);

    // A device result is passed on at once, without a repeat.
    device->script(0x70, {{113}});
    EXPECT_EQ(QVP02KxMustGetSlaveStatus(ix, kDevice, 0, &status, nullptr, nullptr), 113);
    EXPECT_EQ(sent().size(), expected.size() + 1);
}

}  // namespace
