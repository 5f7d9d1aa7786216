// The transaction and ticket-line requests (0x2A-0x2F) against a responder
// that speaks raw frames: the bytes each request puts on the wire, the
// answers taken apart by hand (big-endian numbers, texts and their zero),
// answers of the wrong length or form (83, nothing written), the device's own
// results, the argument checks (nothing sent) and a queued answer fetched by
// a check into the first request's buffers.
#include "link/protocol/transaction_requests.h"
#include "tests/link/protocol/responder_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using Bytes = qvtest::RawResponder::Bytes;

// Runs the transaction and ticket-line requests through the handle ix against a device whose
// answers are scripted by request code. Each test sets the script before the call, then compares
// the return code, the caller's buffers and, where it matters, the frames in sent(). Buffers are
// prefilled with a marker where an answer must be rejected, so that a partial write shows. The
// last test follows one request across several calls, where the library keeps the caller's buffers
// until a check completes it.
class TransactionRequests : public qvtest::ResponderTest { };

// A transaction answer: result 0, then the record's 46 bytes as a device
// sends them, numbers most significant byte first.
Bytes transaction_answer()
{
    Bytes a = {0};
    // Five 4-byte numbers, a 2-byte status and six single bytes make 28 bytes. The temperature is
    // an IEEE single: 0x41780000 has exponent 130 - 127 = 3 and significand 1.9375, and 1.9375 * 8
    // = 15.5.
    const Bytes numbers = {
        0x41, 0x78, 0x00, 0x00,        // temperature 15.5
        0x01, 0x02, 0x03, 0x04,        // customer 0x01020304
        0xFF, 0xFF, 0xFF, 0xFE,        // saleNumber -2
        0x00, 0x01, 0xE2, 0x40,        // gross 123456
        0xFF, 0xFF, 0xFF, 0xFB,        // net -5
        0xA5, 0x5A,                    // status
        1,    2,    3,    4,    5, 1,  // compType, dateFormat, decimals, product, qtyUnits, tempScale
    };
    a.insert(a.end(), numbers.begin(), numbers.end());
    // 17 characters and their zero fill the 18 bytes exactly. With the 28 before them that is the
    // record's 46, and 47 with the result byte.
    const char dateTime[18] = "24/05/01 10:20:30";
    a.insert(a.end(), dateTime, dateTime + 18);
    return a;
}

TEST_F(TransactionRequests, EachRequestGoesOnTheWireAsItsCodeAndTicketNumber)
{
    // The smallest well-formed answers: a bare result for the delete, text with a closing zero for
    // ticket lines, and a length byte before the text for misc lines.
    device->script(0x2B, {{0}});
    device->script(0x2C, {{0, 'a', 0}});
    device->script(0x2D, {{0, 'b', 0}});
    device->script(0x2E, {{0, 1, 'c'}});
    device->script(0x2F, {{0, 1, 'd'}});
    device->script(0x2A, {transaction_answer()});
    QVRTransaction t{};
    char line[38];
    uint8_t size = 0;
    EXPECT_EQ(QVP02GetTransaction(ix, kDevice, &t, 1), 0);
    EXPECT_EQ(QVP02DeleteTransaction(ix, kDevice, 1), 0);
    EXPECT_EQ(QVP02GetFirstTicketLine(ix, kDevice, line, 1), 0);
    EXPECT_EQ(QVP02GetNextTicketLine(ix, kDevice, line, 1), 0);
    EXPECT_EQ(QVP02MiscFirstTicketLine(ix, kDevice, 4, &size, line, 1), 0);
    EXPECT_EQ(QVP02MiscNextTicketLine(ix, kDevice, &size, line, 1), 0);
    // Only 0x2E carries data, the ticket number. The other requests are their code alone.
    const std::vector<Bytes> expected = {{0x2A}, {0x2B}, {0x2C}, {0x2D}, {0x2E, 0x04}, {0x2F}};
    EXPECT_EQ(sent(), expected);
    // 251 is the address the requests are sent from. The argument test below shows it refused as a
    // destination.
    for (const auto& r : device->requests())
        EXPECT_EQ(std::make_pair(r.to, r.from), std::make_pair(kDevice, uint8_t(251)));
}

TEST_F(TransactionRequests, TheTransactionArrivesInHostOrderAndOnlyWhenWhole)
{
    device->script(0x2A, {transaction_answer()});
    QVRTransaction t{};
    ASSERT_EQ(QVP02GetTransaction(ix, kDevice, &t, 1), 0);
    EXPECT_EQ(t.temperature, 15.5f);
    EXPECT_EQ(t.customer, 0x01020304U);
    // The negative values check that the four bytes are read as a signed number: FF FF FF FE is
    // -2.
    EXPECT_EQ(t.saleNumber, -2);
    EXPECT_EQ(t.gross, 123456);
    EXPECT_EQ(t.net, -5);
    EXPECT_EQ(t.status, 0xA55A);
    EXPECT_EQ(t.compType, 1);
    EXPECT_EQ(t.dateFormat, 2);
    EXPECT_EQ(t.decimals, 3);
    EXPECT_EQ(t.product, 4);
    EXPECT_EQ(t.qtyUnits, 5);
    EXPECT_EQ(t.tempScale, 1);
    // The explicit length 18 keeps the closing zero in the comparison. Without it the string would
    // stop after 17 characters.
    EXPECT_EQ(std::string(t.dateTime, 18), std::string("24/05/01 10:20:30\0", 18));

    // The names count the result byte: a whole answer has 47 bytes, so these two are one short and
    // one too long.
    Bytes short46 = transaction_answer();
    short46.pop_back();
    Bytes long48 = transaction_answer();
    long48.push_back(0);
    // The right length but a nonzero result: 5 must be returned and the 46 bytes behind it
    // ignored.
    Bytes refused = transaction_answer();
    refused[0] = 5;
    struct Case {
        const char* what;
        Bytes answer;
        uint8_t rc;
    };
    const Case cases[] = {
        {"46 bytes", short46, 83},
        {"48 bytes", long48, 83},
        {"the result byte 0 alone", {0}, 83},
        {"the device's result alone", {125}, 125},
        {"the device's result with a whole record", refused, 5},
    };
    for (const auto& c : cases) {
        device->script(0x2A, {c.answer});
        QVRTransaction untouched;
        // A nonzero filler, so that even a field cleared to 0 counts as written.
        std::memset(&untouched, 0xCC, sizeof untouched);
        QVRTransaction out = untouched;
        EXPECT_EQ(QVP02GetTransaction(ix, kDevice, &out, 1), c.rc) << c.what;
        EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0) << c.what << ": the record was written";
    }
}

TEST_F(TransactionRequests, DeleteTakesOneResultByte)
{
    struct Case {
        Bytes answer;
        uint8_t rc;
    };
    // The length matters only behind a result of 0: {125} is handed on, while {0, 0} is one byte
    // too long and gives 83.
    const Case cases[] = {{{0}, 0}, {{125}, 125}, {{0, 0}, 83}};
    for (const auto& c : cases) {
        device->script(0x2B, {c.answer});
        EXPECT_EQ(QVP02DeleteTransaction(ix, kDevice, 1), c.rc) << int(c.answer.size()) << " bytes";
    }
}

TEST_F(TransactionRequests, TicketLinesEndInTheirZeroAndHoldAtMost37Characters)
{
    const std::string s37(37, 'L');
    const std::string s38(38, 'M');
    // Builds result 0, the text and, unless told otherwise, the closing zero. A text of 37
    // characters gives 1 + 37 + 1 = 39 bytes, the longest answer accepted; 38 characters give 40.
    auto answer = [](const std::string& text, bool zero = true) {
        Bytes a = {0};
        a.insert(a.end(), text.begin(), text.end());
        if (zero)
            a.push_back(0);
        return a;
    };
    // The line column is compared only in rows with result 0; elsewhere it is left empty.
    struct Case {
        const char* what;
        Bytes answer;
        uint8_t rc;
        std::string line;
    };
    const Case cases[] = {
        {"a short line", answer("Hi"), 0, "Hi"},
        {"37 characters arrive as 39 bytes", answer(s37), 0, s37},
        {"an empty line", answer(""), 0, ""},
        {"38 characters and a zero", answer(s38), 83, ""},
        {"no zero", answer("AB", false), 83, ""},
        {"the zero not at the end", {0, 'A', 0, 'B'}, 83, ""},
        {"two zeros", {0, 'A', 0, 0}, 83, ""},
        {"the result byte 0 alone", {0}, 83, ""},
        {"no line left", {125}, 125, ""},
        {"a delivery open", {121}, 121, ""},
        {"a result in a well-formed answer", {125, 'x', 0}, 125, ""},
    };
    // Flips with each row, so a row's position decides whether it goes through 0x2C or 0x2D.
    // Inserting a row swaps the request for all rows after it.
    bool first = true;
    for (const auto& c : cases) {
        // The first and the next line have one parser; both are run.
        const uint8_t code = first ? 0x2C : 0x2D;
        device->script(code, {c.answer});
        // Two bytes more than the 38 that the longest line and its zero take up, so a write just
        // past the end lands on a marker.
        char line[40];
        std::memset(line, 0xCC, sizeof line);
        const uint8_t rc =
            first ? QVP02GetFirstTicketLine(ix, kDevice, line, 1) : QVP02GetNextTicketLine(ix, kDevice, line, 1);
        first = !first;
        EXPECT_EQ(rc, c.rc) << c.what;
        // The number of bytes the call may write: 3 for "Hi", 38 for the longest line, none after
        // an error. Everything from there on must still hold 0xCC.
        const size_t n = c.rc == 0 ? c.line.size() + 1 : 0;
        // After an error the buffer holds no zero, so a string comparison would read past its end.
        if (c.rc == 0) {
            EXPECT_STREQ(line, c.line.c_str()) << c.what;
        }
        for (size_t i = n; i < sizeof line; ++i)
            ASSERT_EQ(uint8_t(line[i]), 0xCC) << c.what << ": byte " << i << " written";
    }
}

TEST_F(TransactionRequests, MiscLinesCarryTheirLength)
{
    // The shared helper scripts the answers for 0x2F and gets the request as a function of the two
    // outputs; the handle, device and mode are fixed here.
    qvtest::check_misc_lines(
        *device, 0x2F, [&](uint8_t* size, char* line) { return QVP02MiscNextTicketLine(ix, kDevice, size, line, 1); });
    // The first line takes the same answers.
    device->script(0x2E, {{0, 2, 'o', 'k'}});
    uint8_t size = 0;
    char line[38] = {};
    ASSERT_EQ(QVP02MiscFirstTicketLine(ix, kDevice, 0, &size, line, 1), 0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(std::string(line, 2), "ok");
}

TEST_F(TransactionRequests, BadArgumentsAreRefusedBeforeAnythingIsSent)
{
    uint8_t size = 0;
    char line[38];
    QVRTransaction t{};
    struct Case {
        const char* what;
        uint8_t rc;
        uint8_t expect;
    };
    // Three rows pair ticket 5, which alone gives 86, with a second bad argument. Their results
    // 84, 208 and 215 show that device, pointers and handle are checked before the ticket number.
    const Case cases[] = {
        {"ticket 5", QVP02MiscFirstTicketLine(ix, kDevice, 5, &size, line, 1), 86},
        {"ticket 255", QVP02MiscFirstTicketLine(ix, kDevice, 255, &size, line, 1), 86},
        {"device 0 before the ticket", QVP02MiscFirstTicketLine(ix, 0, 5, &size, line, 1), 84},
        {"a null size before the ticket", QVP02MiscFirstTicketLine(ix, kDevice, 5, nullptr, line, 1), 208},
        {"no handle before the ticket", QVP02MiscFirstTicketLine(3, kDevice, 5, &size, line, 1), 215},
        {"a null line", QVP02MiscNextTicketLine(ix, kDevice, &size, nullptr, 1), 208},
        {"a null ticket line", QVP02GetFirstTicketLine(ix, kDevice, nullptr, 1), 208},
        {"a null record", QVP02GetTransaction(ix, kDevice, nullptr, 1), 208},
        {"device 251", QVP02GetNextTicketLine(ix, 251, line, 1), 84},
        {"device 0", QVP02DeleteTransaction(ix, 0, 1), 84},
        {"no handle", QVP02GetTransaction(3, kDevice, &t, 1), 215},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rc, c.expect) << c.what;
    EXPECT_TRUE(sent().empty()) << "refused requests send nothing";
}

TEST_F(TransactionRequests, AQueuedLineIsFetchedByACheckIntoTheFirstCallersBuffers)
{
    // Mode 0: the device queues the request; it stays pending (92 for the
    // next request) until a check brings the line.
    device->script(0x2D, {{38}});
    device->script(0x7D, {{38}, {0, 'l', 'a', 't', 'e', 0}});
    char line[38] = {};
    // The call returns at once with 38, but the library goes on using line as the destination. The
    // buffer must therefore stay alive until a check has ended the request.
    ASSERT_EQ(QVP02GetNextTicketLine(ix, kDevice, line, 0), 38);
    char other[38];
    // Refused in the library: no 0x2C appears in the frames expected at the end.
    EXPECT_EQ(QVP02GetFirstTicketLine(ix, kDevice, other, 1), 92);
    // Checks name only the handle and the device. The first is answered queued and keeps the
    // request pending; the second brings the text and frees the device.
    EXPECT_EQ(QVP02CheckRequest(ix, kDevice), 38);
    EXPECT_EQ(QVP02CheckRequest(ix, kDevice), 0);
    EXPECT_STREQ(line, "late");
    EXPECT_EQ(QVP02CheckRequest(ix, kDevice), 91) << "nothing pending any more";

    // Mode 1: the checks follow on their own, and a misc line lands in both
    // its outputs.
    device->script(0x2E, {{38}});
    // The final answer is read as a misc line, because that is the pending request: result 0,
    // length 3, then abc.
    device->script(0x7D, {{38}, {0, 3, 'a', 'b', 'c'}});
    uint8_t size = 0;
    ASSERT_EQ(QVP02MiscFirstTicketLine(ix, kDevice, 2, &size, line, 1), 0);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::string(line, 3), "abc");
    // Two checks for each queued request. The calls that returned 92 and 91 added no frame.
    const std::vector<Bytes> expected = {{0x2D}, {0x7D}, {0x7D}, {0x2E, 0x02}, {0x7D}, {0x7D}};
    EXPECT_EQ(sent(), expected);
}

}  // namespace
