// libFuzzer target: host requests to the register's slave side of the link.
//
// A link port is installed as slave (node 250) on COM1, a pseudo-terminal in
// a temporary root, with a request processor that answers with the request's
// own data (see answer_of for the lone byte 0x26), and takes longer than the
// 60 ms after which the "queued" answer goes out when the data begin with
// 0xEE. The target plays the host: it writes each frame of the input and, as
// a master does, waits for the answer before the next. Properties, judged by
// a frame reader of the target's own:
//   - every well-formed frame addressed to node 250 that is not a response
//     gets exactly one answer, the next frame on the line: a valid frame to
//     its sender, from node 250, with the response bit and the sequence and
//     resync bits of the frame it answers;
//   - a final answer carries the answer to the request itself, the answer
//     stored for its requester (a repeat) or the answer to the requester's
//     request that was answered "queued" (a check), never other data;
//   - frames to other nodes (whatever their data hold: a frame to node 250
//     stuffed into another node's data is part of that frame), responses,
//     frames cut short and frames with a wrong CRC get no answer: the answer
//     read next is that of the next well-formed request;
//   - nothing of an input is answered after its closing request (from node
//     253, which no input uses, with the resync bit): the port serves its
//     requests in turn, so the answers to all frames before it have gone out
//     when its answer goes. A check of another requester is answered at
//     once, ahead of a request still being served, so it could not close an
//     input: an answer to the input coming after it would be read as the
//     answer to a request of the next input.
//
// An input is a run of frame descriptions:
//   byte 0  bits 0-1: 0, 1 well-formed, 2 cut short, 3 wrong CRC
//   byte 1  to: 250 when bit 7 is clear, else another node (bits 0-6)
//   byte 2  from (253 becomes 252)
//   byte 3  status
//   byte 4  data length (at most what the input still holds)
//   byte 5  where a frame cut short ends
//   data
#include "link/protocol/link_port.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace qvfuzz;

constexpr uint8_t kNode = 250;
constexpr uint8_t kCloser = 253;
constexpr uint8_t kCloserData[] = {0xC1, 0x05};
constexpr uint8_t kSlowMark = 0xEE;
constexpr int kAnswerDeadlineMs = 20000;
constexpr bool kProcessorQueues = true;

// Made once and kept: the driver's threads read it until the process ends.
qvtest::PtyPeer* line = nullptr;
FrameReader reader;
uint16_t port = 0;

// The processor's answer: the request's data. A lone 0x26 is the
// processor's own "queued" (the host link's answer to a print that waits for
// the printer); the repeat of such a request must be answered "queued" again.
// With kProcessorQueues off the processor never says "queued" itself and
// answers such a request with one more byte.
Bytes answer_of(const uint8_t* data, size_t size)
{
    Bytes answer(data, data + size);
    if (!kProcessorQueues && size == 1 && data[0] == 0x26)
        answer.push_back(0x00);
    return answer;
}

void processor(uint16_t, uint8_t reqType, uint8_t, uint8_t, uint8_t, uint8_t rxMsgSize, const uint8_t* rxMsg,
               uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (reqType != 0)
        return;
    if (rxMsgSize > 0 && rxMsg[0] == kSlowMark)
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
    const Bytes answer = answer_of(rxMsg, rxMsgSize);
    *txStatus = 0;
    *txMsgSize = static_cast<uint8_t>(answer.size());
    std::copy(answer.begin(), answer.end(), txMsg);
}

// Per requester, what a final answer may carry besides the request's own
// data: the answer stored for it (a repeat is answered with it), and the
// data of the requests answered "queued" since its last final answer (a
// check fetches the answer of the queued one). That may be any of them: a
// request with the bits of the queued one is its repeat, whatever its data,
// and is answered "queued" too.
struct Requester {
    bool stored = false;
    Bytes storedData;
    std::vector<Bytes> queuedData;
};
Requester requesters[256];

void expect_answer(const Frame& request)
{
    auto frames = read_frames(line->master(), reader, 1, kAnswerDeadlineMs);
    if (frames.empty())
        fail("no answer to a request from %u with status 0x%02X and %zu bytes", request.from, request.status,
             request.data.size());
    const auto& answer = frames.front();
    if (frames.size() > 1)
        fail("more than one frame came after a request from %u", request.from);
    if (!answer.crcOk)
        fail("an answer with a wrong CRC");
    if (answer.frame.to != request.from || answer.frame.from != kNode)
        fail("the answer to a request from %u went to %u from %u", request.from, answer.frame.to, answer.frame.from);
    if (!(answer.frame.status & 0x80))
        fail("an answer without the response bit");
    if ((answer.frame.status & 0x03) != (request.status & 0x03))
        fail("the answer's bits 0x%02X differ from the request's 0x%02X", answer.frame.status, request.status);
    Requester& r = requesters[request.from];
    const bool check = (request.status & 0x0C) != 0;
    const Bytes& data = answer.frame.data;
    if ((answer.frame.status & 0x7C) != 0) {
        r.stored = false;  // a status answer is what a repeat gets now
        r.queuedData.clear();
        return;
    }
    if (data.size() == 1 && data[0] == 0x26) {
        if (!check)
            r.queuedData.push_back(answer_of(request.data.data(), request.data.size()));
        return;
    }
    const bool own = !check && data == answer_of(request.data.data(), request.data.size());
    const bool stored = r.stored && data == r.storedData;
    const bool fetched = std::find(r.queuedData.begin(), r.queuedData.end(), data) != r.queuedData.end();
    if (!own && !stored && !fetched)
        fail("a final answer to %u with data of none of its requests (%zu bytes)", request.from, data.size());
    r.stored = true;
    r.storedData = data;
    r.queuedData.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = make_root();
    line = new qvtest::PtyPeer(root, "/dev/ttyUSB1");
    if (QVPInstall(0, "fuzz", kNode, 1, 0, 0, 1000, 0, processor, &port) != QVP_OK)
        fail("the slave port did not install");
    // The threads stop before the process takes down what they use.
    std::atexit([] { (void)QVPUninstall(port); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at + 6 <= size) {
        const uint8_t kind = data[at] & 3;
        Frame frame;
        frame.to = data[at + 1] & 0x80 ? data[at + 1] & 0x7F : kNode;
        frame.from = data[at + 2] == kCloser ? kCloser - 1 : data[at + 2];
        frame.status = data[at + 3];
        const size_t len = std::min<size_t>(data[at + 4], size - at - 6);
        const uint8_t cut = data[at + 5];
        frame.data.assign(data + at + 6, data + at + 6 + len);
        at += 6 + len;

        std::vector<bool> escaped;
        Bytes wire = encode(frame, &escaped);
        bool answered = kind < 2 && frame.to == kNode && !(frame.status & 0x80);
        if (kind == 2) {
            // Cut after both flags and never just after an escape, so that
            // the next frame's flags are seen as flags.
            size_t end = 2 + cut % (wire.size() - 2);
            while (end > 2 && escaped[end - 1])
                --end;
            wire.resize(end);
            answered = false;
        } else if (kind == 3) {
            wire.back() ^= 0x01;
            if (wire.back() == 0x7E || wire.back() == 0x1B)
                wire.back() ^= 0x02;
            answered = false;
        }
        write_all(line->master(), wire);
        if (!answered)
            continue;
        expect_answer(frame);
    }
    // The closing request. Held up for more than 60 ms it is answered
    // "queued", and checks fetch its answer.
    Frame closer;
    closer.to = kNode;
    closer.from = kCloser;
    closer.status = 0x02;
    closer.data.assign(std::begin(kCloserData), std::end(kCloserData));
    write_all(line->master(), encode(closer));
    for (;;) {
        const auto frames = read_frames(line->master(), reader, 1, kAnswerDeadlineMs);
        if (frames.empty())
            fail("no answer to the closing request");
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto& f = frames[i];
            if (f.frame.to != kCloser)
                fail("a frame to %u with %zu bytes came after the input's last answer: it answers none of its frames",
                     f.frame.to, f.frame.data.size());
            if (!f.crcOk || f.frame.from != kNode || !(f.frame.status & 0x80) || (f.frame.status & 0x7C))
                fail("the closing request got a frame from %u with status 0x%02X", f.frame.from, f.frame.status);
            if (i + 1 < frames.size())
                fail("more than one frame came after the closing request or its check");
        }
        const Bytes& data = frames.front().frame.data;
        if (data == Bytes(std::begin(kCloserData), std::end(kCloserData)))
            break;
        if (data != Bytes{0x26})
            fail("the closing request was answered with %zu bytes of other data", data.size());
        Frame check;
        check.to = kNode;
        check.from = kCloser;
        check.status = 0x04;
        write_all(line->master(), encode(check));
    }
    return 0;
}
