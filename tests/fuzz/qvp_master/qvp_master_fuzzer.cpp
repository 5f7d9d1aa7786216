// libFuzzer target: the replies of the boards (I/O board, sensor boards) to
// the register's master side of the link.
//
// A link port is installed as master (node 251) on COM0, a pseudo-terminal
// in a temporary root. For each request of the input the target sends it
// through the link and plays the board: it reads the request frame with a
// frame reader of its own and writes the input's replies to it, noise first
// (replies from another node, to another node, with the other sequence or
// resync bit, with a wrong CRC, cut short) and the one reply that answers
// this transmission last, all in one write. Properties:
//   - every request goes out once as a valid frame to its node from 251;
//   - the request ends with the result the answering reply's status gives
//     (0x20 device status, 0x40 not served, 0x10 not queued, 0x08 aborted,
//     0x04 queued, in that order) and, when it is none of those, with that
//     reply's data: never with the data of a noise reply;
//   - nothing else goes out on the line.
//
// An input is a run of request descriptions:
//   byte 0  the node asked (1-250)
//   byte 1  request length n (at most 16), byte 2 how many noise replies (0-7)
//   n bytes of request data
//   per noise reply 2 bytes: bits 0-2 of the first its kind, the second the
//           node or cut position; then 1 length byte and its data (at most 16)
//   the answering reply: its status byte (the low bits are the request's), a
//           length byte and its data (at most 32)
#include "link/protocol/link_port.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using namespace qvfuzz;

constexpr uint8_t kMaster = 251;
constexpr int kDeadlineMs = 20000;

// Made once and kept: the driver's threads read it until the process ends.
qvtest::PtyPeer* line = nullptr;
FrameReader reader;
uint16_t port = 0;

// Reads bytes of the input; past its end, zeros.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    Bytes bytes(size_t n)
    {
        Bytes out;
        while (n-- > 0 && at < size)
            out.push_back(data[at++]);
        return out;
    }
    bool more() const { return at + 3 <= size; }
};

uint8_t expected_rc(uint8_t status)
{
    if (status & 0x20)
        return QVP_RC_DEVICE_STATUS;
    if (status & 0x40)
        return QVP_RC_NOT_SERVED;
    if (status & 0x10)
        return QVP_RC_NOT_QUEUED;
    if (status & 0x08)
        return QVP_RC_ABORTED;
    if (status & 0x04)
        return QVP_RC_QUEUED;
    return QVP_OK;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = make_root();
    line = new qvtest::PtyPeer(root, "/dev/ttyUSB0");
    if (QVPInstall(0, "fuzz", kMaster, 0, 0, 0, 20000, 0, nullptr, &port) != QVP_OK)
        fail("the master port did not install");
    // The threads stop before the process takes down what they use.
    std::atexit([] { (void)QVPUninstall(port); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    while (in.more()) {
        const uint8_t node = static_cast<uint8_t>(1 + in.byte() % 250);
        const size_t requestLength = in.byte() % 17;
        const unsigned noiseCount = in.byte() % 8;
        const Bytes request = in.bytes(requestLength);
        struct Noise {
            uint8_t kind, arg;
            Bytes data;
        };
        std::vector<Noise> noise;
        for (unsigned i = 0; i < noiseCount; ++i) {
            Noise n;
            n.kind = in.byte() & 7;
            n.arg = in.byte();
            n.data = in.bytes(in.byte() % 17);
            noise.push_back(std::move(n));
        }
        const uint8_t answerStatus = static_cast<uint8_t>(in.byte() & 0x7C);
        const Bytes answerData = in.bytes(in.byte() % 33);

        // The request goes out from a thread of its own; the board answers
        // here once it has seen it.
        uint8_t rc = 0xFF;
        uint8_t rxData[256];
        uint8_t rxLen = 0;
        uint8_t txData[16] = {};
        std::copy(request.begin(), request.end(), txData);
        std::thread requester(
            [&] { rc = QVPSendRequest(port, node, txData, static_cast<uint8_t>(request.size()), rxData, &rxLen); });
        auto frames = read_frames(line->master(), reader, 1, kDeadlineMs);
        if (frames.size() != 1) {
            requester.join();
            fail("%zu frames went out for one request", frames.size());
        }
        const Frame& sent = frames[0].frame;
        if (!frames[0].crcOk || sent.to != node || sent.from != kMaster || (sent.status & 0x80)
            || sent.data != request) {
            requester.join();
            fail("the request went out wrong: to %u from %u status 0x%02X", sent.to, sent.from, sent.status);
        }
        const uint8_t low = sent.status & 0x03;

        Bytes wire;
        for (const Noise& n : noise) {
            Frame reply;
            reply.to = kMaster;
            reply.from = node;
            reply.status = static_cast<uint8_t>(0x80 | low);
            reply.data = n.data;
            bool cut = false, badCrc = false;
            switch (n.kind) {
            case 0: reply.from = static_cast<uint8_t>(node + 1 + n.arg % 254); break;   // another node
            case 1: reply.to = static_cast<uint8_t>(kMaster + 1 + n.arg % 254); break;  // to another node
            case 2: reply.status ^= 0x01; break;                                        // the other sequence bit
            case 3: reply.status ^= 0x02; break;                                        // the other resync bit
            case 4: badCrc = true; break;
            case 5: cut = true; break;
            case 6: reply.status = static_cast<uint8_t>(low | (n.arg & 0x7C)); break;  // a request, not a reply
            default: reply.status ^= 0x03; break;
            }
            std::vector<bool> escaped;
            Bytes bytes = encode(reply, &escaped);
            if (badCrc) {
                bytes.back() ^= 0x01;
                if (bytes.back() == 0x7E || bytes.back() == 0x1B)
                    bytes.back() ^= 0x02;
            } else if (cut) {
                size_t end = 2 + n.arg % (bytes.size() - 2);
                while (end > 2 && escaped[end - 1])
                    --end;
                bytes.resize(end);
            }
            wire.insert(wire.end(), bytes.begin(), bytes.end());
        }
        Frame answer;
        answer.to = kMaster;
        answer.from = node;
        answer.status = static_cast<uint8_t>(0x80 | answerStatus | low);
        answer.data = answerData;
        const Bytes bytes = encode(answer);
        wire.insert(wire.end(), bytes.begin(), bytes.end());
        write_all(line->master(), wire);
        requester.join();

        const uint8_t want = expected_rc(answerStatus);
        if (rc != want)
            fail("the request to %u ended with %u, its answer's status 0x%02X gives %u", node, rc, answer.status, want);
        if (rc == QVP_OK && Bytes(rxData, rxData + rxLen) != answerData)
            fail("the request to %u got %u bytes that are not its answer's %zu", node, rxLen, answerData.size());
    }
    return 0;
}
