// libFuzzer target: the QVP02 request library against a board that answers
// whatever the input says.
//
// Each input opens the library on COM0, a pseudo-terminal, as the register
// opens its board link (host node 251, the board at node 1 the only device),
// runs a sequence of requests the input chooses and closes the library again.
// The target plays the board: it reads every frame the library sends with a
// frame reader of its own and answers it, for the open either from a fixed
// good description of 300 fields or from the input, for every request from
// the input (a well-sized answer with result 0, a cut or stretched one, a
// raw one, a one-byte result, "queued", a link-level status, an empty one).
//
// Beside the library the target runs a model of the request set written from
// the payload layouts alone. The model says which frame the library must send
// next (the board answers only that frame: a missing, extra or different
// frame breaks the run), which result the call must end with, and what the
// caller's buffers hold afterwards: the decoded values when the answer
// carries every byte the request decodes, the buffers untouched otherwise.
// It keeps the device's pending request as the library must (a queued answer
// under mode 0 leaves it pending, every later request gets 92 without
// traffic, a check or abort ends it), so a late answer fetched by a check is
// decoded into the buffers of the request that was queued. Every caller
// buffer is allocated with the exact size the request fills, so that an
// overrun is an address-sanitizer report. Every exchange has a deadline.
//
// An input:
//   byte 0       bit 0: the open is answered from the input, else from the
//                fixed field description
//   then requests, each an operation byte (taken modulo 35: the requests,
//   the check, abort and wait, product information, and at 32-34 the
//   retrying wrappers), a mode byte (0-2) and the operation's arguments (the
//   switch in LLVMFuzzerTestOneInput reads them); the board's answers are
//   taken from the input as the frames arrive:
//     kind byte k, by k & 7:
//       0, 1  result 0 and then input bytes, as long as the request's answer
//             should be plus ((k >> 3) % 5) - 2 (the result included)
//       2     the same length, every byte (the result too) from the input
//       3     a length byte and that many bytes
//       4     a one-byte answer: the next byte
//       5     the one-byte answer 38 (queued)
//       6     a link-level status (0x40, 0x20, 0x10, 0x08, 0x04) without data
//       7     an empty answer
//     past the input's end: the one-byte answer 127.
#include "link/protocol/delivery_requests.h"
#include "link/protocol/firmware_requests.h"
#include "link/protocol/link_port.h"
#include "link/protocol/network_requests.h"
#include "link/protocol/request_library.h"
#include "link/protocol/transaction_requests.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace qvfuzz;

constexpr uint8_t kHost = 251;
constexpr uint8_t kBoard = 1;
constexpr int kDeadlineMs = 10000;
// The link's time-out per transmission, long enough that a board slowed by a
// busy machine still answers in time: an answer never comes late, and a frame
// the board does not expect fails the run at once instead of timing out.
constexpr uint16_t kLinkTimeoutMs = 8000;
// The whole input: a library that answers every call slowly still ends here.
constexpr int kInputDeadlineMs = 30000;
constexpr unsigned kMaxFields = 445;
constexpr uint8_t kQueued = 38;
constexpr uint8_t kInputEnd = 127;

// Made once and kept: the driver's threads read it until the process ends.
qvtest::PtyPeer* line = nullptr;
FrameReader reader;
std::chrono::steady_clock::time_point inputDeadline;

void check_input_deadline(const char* what)
{
    if (std::chrono::steady_clock::now() > inputDeadline)
        fail("%s: the input ran longer than %d ms", what, kInputDeadlineMs);
}

std::string hex(const Bytes& bytes)
{
    std::string out;
    char part[4];
    for (size_t i = 0; i < bytes.size() && i < 48; ++i) {
        std::snprintf(part, sizeof part, "%02X ", bytes[i]);
        out += part;
    }
    if (bytes.size() > 48)
        out += "...";
    return out;
}

// A caller buffer allocated with exactly the bytes its request fills, and the
// bytes the model says it must hold. Bytes outside `compared` (a struct's
// padding) are not judged.
struct Buffer {
    uint8_t* data;
    size_t size;
    Bytes expected;
    std::vector<bool> compared;

    explicit Buffer(size_t n)
        : data(static_cast<uint8_t*>(std::malloc(n)))
        , size(n)
        , expected(n)
        , compared(n, true)
    {
        for (size_t i = 0; i < n; ++i)
            data[i] = expected[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
    }
    ~Buffer() { std::free(data); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    void expect(size_t at, const void* bytes, size_t n)
    {
        if (at + n > size)
            fail("model error: %zu bytes at %zu of a %zu-byte buffer", n, at, size);
        if (n > 0)
            std::memcpy(expected.data() + at, bytes, n);
    }
    void check(const char* what) const
    {
        for (size_t i = 0; i < size; ++i)
            if (compared[i] && data[i] != expected[i])
                fail("%s: byte %zu of the caller's %zu-byte buffer is 0x%02X, the answer gives 0x%02X", what, i, size,
                     data[i], expected[i]);
    }
};

// The buffers of one request; kept while the request is pending.
struct Outputs {
    std::vector<std::unique_ptr<Buffer>> buffers;
    Buffer* add(size_t n)
    {
        buffers.push_back(std::make_unique<Buffer>(n));
        return buffers.back().get();
    }
    void check(const char* what) const
    {
        for (const auto& b : buffers)
            b->check(what);
    }
};

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

Bytes reversed(const uint8_t* p, size_t n)
{
    return Bytes(std::make_reverse_iterator(p + n), std::make_reverse_iterator(p));
}

// The answer the link delivered: a link result, or 0 and the answer's data.
struct Reply {
    uint8_t link = 0;
    Bytes data;
};

// The board's side of the line.
class Board {
public:
    Board(InputReader& in, const std::atomic<bool>& done)
        : in_(in)
        , done_(done)
    { }

    // Waits for the library's next frame, which must carry `expected` from
    // the host to the board, and answers it: with `forced` when given, else
    // from the input (`nominal` is the length a full answer would have).
    Reply answer(const Bytes& expected, size_t nominal, const Reply* forced = nullptr, bool linkQueuedAllowed = true)
    {
        const Frame sent = next_frame(expected);
        const uint8_t low = sent.status & 0x03;
        Reply reply;
        uint8_t statusBits = 0;
        if (forced) {
            reply = *forced;
        } else if (!in_.more()) {
            reply.data = {kInputEnd};
        } else {
            const uint8_t k = in_.byte();
            switch (k & 7) {
            case 0:
            case 1:
            case 2: {
                const long length = std::clamp<long>(static_cast<long>(nominal) + (k >> 3) % 5 - 2, 0, 255);
                if ((k & 7) == 2 || length == 0) {
                    reply.data = padded(static_cast<size_t>(length));
                } else {
                    reply.data = {0};
                    const Bytes rest = padded(static_cast<size_t>(length - 1));
                    reply.data.insert(reply.data.end(), rest.begin(), rest.end());
                }
                break;
            }
            case 3: reply.data = padded(in_.byte()); break;
            case 4: reply.data = {in_.byte()}; break;
            case 5: reply.data = {kQueued}; break;
            case 6: {
                static const uint8_t bits[] = {0x40, 0x20, 0x10, 0x08, 0x04};
                static const uint8_t results[] = {QVP_RC_NOT_SERVED, QVP_RC_DEVICE_STATUS, QVP_RC_NOT_QUEUED,
                                                  QVP_RC_ABORTED, QVP_RC_QUEUED};
                unsigned which = in_.byte() % 5;
                if (which == 4 && !linkQueuedAllowed)
                    which = 0;
                statusBits = bits[which];
                reply.link = results[which];
                break;
            }
            default: break;
            }
        }
        if (forced && forced->link == QVP_RC_NOT_SERVED)
            statusBits = 0x40;
        Frame frame;
        frame.to = kHost;
        frame.from = kBoard;
        frame.status = static_cast<uint8_t>(0x80 | statusBits | low);
        frame.data = reply.link ? Bytes{} : reply.data;
        write_all(line->master(), encode(frame));
        return reply;
    }

    // After the call has ended: nothing more may be on the line.
    void expect_quiet(const char* what)
    {
        drain(0);
        if (!frames_.empty())
            fail("%s: an extra frame went out: %s", what, hex(frames_.front().frame.data).c_str());
    }

private:
    Bytes padded(size_t n)
    {
        Bytes b = in_.bytes(n);
        b.resize(n, 0);
        return b;
    }

    void drain(int waitMs)
    {
        pollfd p{line->master(), POLLIN, 0};
        while (poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
            uint8_t buffer[1024];
            const ssize_t n = read(line->master(), buffer, sizeof buffer);
            if (n <= 0)
                break;
            reader.feed(buffer, static_cast<size_t>(n), frames_);
            waitMs = 0;
        }
    }

    Frame next_frame(const Bytes& expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        while (frames_.empty()) {
            if (std::chrono::steady_clock::now() > deadline)
                fail("no frame within %d ms; the board waits for %s", kDeadlineMs, hex(expected).c_str());
            check_input_deadline("the board");
            const bool ended = done_.load();
            drain(5);
            if (frames_.empty() && ended)
                fail("the call ended while the request %s was still to go out", hex(expected).c_str());
        }
        const FrameReader::Read read = frames_.front();
        frames_.erase(frames_.begin());
        if (!frames_.empty())
            fail("two frames went out at once: %s and %s", hex(read.frame.data).c_str(),
                 hex(frames_.front().frame.data).c_str());
        const Frame& f = read.frame;
        if (!read.crcOk || f.to != kBoard || f.from != kHost || (f.status & 0x80))
            fail("a bad frame went out: to %u from %u status 0x%02X", f.to, f.from, f.status);
        if (f.data != expected)
            fail("the library sent %s where %s was due", hex(f.data).c_str(), hex(expected).c_str());
        return f;
    }

    InputReader& in_;
    const std::atomic<bool>& done_;
    std::vector<FrameReader::Read> frames_;
};

// A decoder of the model: the result for an answer, the values into the
// expected images of the request's buffers.
using Parse = std::function<uint8_t(const Bytes&)>;

struct Pending {
    uint8_t code;
    size_t nominal;
    Parse parse;
    std::shared_ptr<Outputs> outputs;
};

// The type class of a field type code.
unsigned type_class(uint8_t t)
{
    if (t > 99)
        return 100;
    if (t >= 10) {
        const unsigned tens = t / 10U * 10U;
        return tens >= 20 && tens <= 70 ? 10 : tens;
    }
    return t;
}

bool big_endian_class(unsigned c) { return c == 1 || c == 4 || c == 5 || c == 6 || c == 80 || c == 90; }

// A parser of an answer of exactly `length` bytes whose values `copy` takes.
Parse exact(size_t length, std::function<void(const Bytes&)> copy = {})
{
    return [length, copy](const Bytes& d) -> uint8_t {
        if (d.size() != length)
            return QVP02_RC_BAD_ANSWER;
        if (d[0] != 0)
            return d[0];
        if (copy)
            copy(d);
        return 0;
    };
}

class Model {
public:
    explicit Model(Board& board)
        : board_(board)
    { }

    uint16_t numFields = 0;
    uint8_t type[kMaxFields] = {};
    uint8_t width[kMaxFields] = {};
    uint8_t security[kMaxFields] = {};
    std::optional<Pending> pending;

    size_t field_size(uint16_t f) const
    {
        if (f >= numFields)
            return 0;
        switch (type_class(type[f])) {
        // The size is a byte: the widest text (255 characters) keeps 255.
        case 0: return std::min<size_t>(width[f] + 1U, 255U);
        case 1: return 2;
        case 2:
        case 3: return 9;
        case 4:
        case 5:
        case 6:
        case 80:
        case 90: return 4;
        case 7:
        case 10:
        case 100: return 1;
        default: return 0;
        }
    }

    // Steps 8 and 9 of every builder.
    uint8_t exchange(const Bytes& tx, uint8_t code, size_t nominal, Parse parse, std::shared_ptr<Outputs> outputs,
                     uint8_t mode)
    {
        const Reply r = board_.answer(tx, nominal);
        if (r.link)
            return r.link;
        pending = Pending{code, nominal, std::move(parse), std::move(outputs)};
        if (r.data.size() == 1 && r.data[0] != 0)
            return low_level(mode, r.data[0]);
        return run_parser(r.data);
    }

    // A builder: the pending check, then the exchange.
    uint8_t request(const Bytes& tx, size_t nominal, Parse parse, std::shared_ptr<Outputs> outputs, uint8_t mode)
    {
        if (pending)
            return QVP02_RC_PENDING;
        return exchange(tx, tx[0], nominal, std::move(parse), std::move(outputs), mode);
    }

    uint8_t run_parser(const Bytes& d)
    {
        const Pending p = std::move(*pending);
        pending.reset();
        return p.parse(d);
    }

    uint8_t low_level(uint8_t mode, uint8_t rc)
    {
        if (rc == kQueued && mode == 2)
            rc = abort();
        if (mode == 1)
            while (rc == kQueued)
                rc = check();
        if (rc != kQueued)
            pending.reset();
        return rc;
    }

    uint8_t check()
    {
        if (!pending)
            return QVP02_RC_NOTHING_PENDING;
        const Reply r = board_.answer({0x7D}, pending->nominal);
        if (r.link) {
            pending.reset();
            return r.link;
        }
        if (r.data.size() == 1 && r.data[0] != 0) {
            if (r.data[0] != kQueued)
                pending.reset();
            return r.data[0];
        }
        return run_parser(r.data);
    }

    uint8_t abort()
    {
        if (!pending)
            return QVP02_RC_NOTHING_PENDING;
        const Reply r = board_.answer({0x7E}, 1);
        if (r.link) {
            pending.reset();
            return r.link;
        }
        if (r.data.size() != 1)
            return QVP02_RC_BAD_ANSWER;
        if (r.data[0] == 39 || r.data[0] == 40)
            pending.reset();
        return r.data[0];
    }

    // A retrying wrapper: the request with mode 0; a queued answer waited
    // for. A device still busy with an earlier request has not taken this
    // one: its earlier answer is waited for (it belongs to the earlier
    // caller) and this request sent again, at most three times before the
    // wrapper gives up with 92, so that success always means this request's
    // own answer.
    uint8_t must(const std::function<uint8_t()>& once)
    {
        unsigned earlierWaits = 0;
        for (;;) {
            uint8_t rc = once();
            const bool earlier = rc == QVP02_RC_PENDING;
            if (earlier && ++earlierWaits > 3)
                return rc;
            if (rc == kQueued || earlier)
                rc = wait_for_queued();
            if (rc == QVP02_RC_NOTHING_PENDING || earlier)
                continue;
            return rc;
        }
    }

    uint8_t wait_for_queued()
    {
        uint8_t rc;
        do
            rc = check();
        while (rc == kQueued);
        return rc;
    }

    // [result][product id][name][0]: the length is the name's + 3; a device
    // of another product counts as absent.
    static uint8_t parse_presence(const Bytes& d)
    {
        if (d.size() < 3)
            return QVP02_RC_BAD_ANSWER;
        const auto zero = std::find(d.begin() + 2, d.end(), 0);
        if (zero == d.end() || d.size() != static_cast<size_t>(zero - d.begin()) + 1)
            return QVP02_RC_BAD_ANSWER;
        if (d[0] == 0 && d[1] != 2)
            return QVP_RC_NO_ANSWER;
        return d[0];
    }

    uint8_t presence()
    {
        if (pending)
            return QVP02_RC_PENDING;
        return exchange({0x00}, 0x00, 8, parse_presence, nullptr, 1);
    }

    // The open: the probe of the one device, then the three tables, answered
    // from the fixed description when `fixed`.
    uint8_t open(bool fixed)
    {
        uint8_t rc;
        if (fixed) {
            const Reply probe{0, {0, 2, 'K', 'D', '7', '0', '1', '0', 0}};
            const Reply r = board_.answer({0x00}, 0, &probe);
            pending = Pending{0x00, 0, parse_presence, nullptr};
            rc = run_parser(r.data);
        } else {
            rc = presence();
        }
        const bool found = rc == 0;
        if (rc == QVP_RC_NO_ANSWER)
            rc = 0;
        if (rc == 0 && !found)
            rc = QVP02_RC_NO_DEVICE;
        for (uint8_t t = 0; t < 3 && rc == 0; ++t)
            rc = download(t, fixed);
        return rc;
    }

    uint8_t* table(uint8_t t) { return t == 0 ? type : t == 1 ? width : security; }

    uint8_t download(uint8_t t, bool fixed)
    {
        numFields = 0;
        uint8_t code = 0x7A;
        uint8_t block = 0;
        index_ = 0;
        for (;;) {
            const size_t nominal = 2 + std::min<size_t>(253, kMaxFields - std::min<size_t>(index_, kMaxFields));
            std::optional<Reply> forced;
            if (fixed)
                forced = fixed_block(t, block);
            const Reply r = board_.answer({code, t, block}, nominal, forced ? &*forced : nullptr);
            if (r.link == QVP_RC_NOT_SERVED && block == 0 && code != 0x7F) {
                code = code == 0x7A ? 0x7B : 0x7F;
                continue;
            }
            if (r.link)
                return r.link;
            if (r.data.empty())
                return QVP02_RC_BAD_ANSWER;
            pending = Pending{code, nominal, [this, t](const Bytes& d) { return parse_block(t, d); }, nullptr};
            uint8_t rc;
            if (r.data.size() > 1) {
                rc = run_parser(r.data);
            } else if (r.data[0] == 0) {
                pending.reset();
                rc = QVP02_RC_BAD_ANSWER;
            } else {
                rc = low_level(1, r.data[0]);
            }
            if (rc == QVP02_RC_END_OF_TABLE) {
                numFields = index_;
                return 0;
            }
            if (rc != 0)
                return rc;
            block = static_cast<uint8_t>(block + 1);
        }
    }

    uint8_t parse_block(uint8_t t, const Bytes& d)
    {
        if (d.empty())
            return QVP02_RC_BAD_ANSWER;
        if (d[0] != 0)
            return d[0];
        if (d.size() < 3)
            return QVP02_RC_BAD_ANSWER;
        if (index_ > 444)
            return QVP02_RC_END_OF_TABLE;
        const size_t n = std::min<size_t>(d.size() - 2, kMaxFields - index_);
        std::copy(d.begin() + 2, d.begin() + 2 + static_cast<long>(n), table(t) + index_);
        index_ = static_cast<uint16_t>(index_ + n);
        return 0;
    }

    // The fixed device: 300 fields of every type class, some texts of the
    // widest widths.
    static uint8_t fixed_entry(uint8_t t, unsigned f)
    {
        static const uint8_t types[] = {0,  1,  2,  3,  4,  5,  6,  7,   8,   9,   10,
                                        25, 47, 70, 80, 85, 90, 99, 100, 200, 255, 15};
        if (t == 0)
            return types[f % sizeof types];
        if (t == 1)
            return f == 44 ? 255 : f == 66 ? 254 : f == 88 ? 35 : f == 110 ? 0 : static_cast<uint8_t>(f * 7 % 40);
        return static_cast<uint8_t>(f * 13);
    }
    static Reply fixed_block(uint8_t t, uint8_t block)
    {
        constexpr unsigned kFields = 300;
        const unsigned first = block * 253U;
        if (first >= kFields)
            return Reply{0, {QVP02_RC_END_OF_TABLE}};
        Reply r{0, {0, 0}};
        for (unsigned f = first; f < std::min(kFields, first + 253); ++f)
            r.data.push_back(fixed_entry(t, f));
        return r;
    }

private:
    Board& board_;
    uint16_t index_ = 0;
};

// The thread that makes the library's calls (the library blocks until the
// board has answered), made once: a thread per call costs more than the call.
class Caller {
public:
    Caller()
        : thread_([this] { loop(); })
    { }

    void start(const std::function<uint8_t()>& call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        call_ = call;
        done = false;
        wake_.notify_one();
    }
    uint8_t result() const { return rc_; }

    std::atomic<bool> done{true};

private:
    void loop()
    {
        for (;;) {
            std::function<uint8_t()> call;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return static_cast<bool>(call_); });
                call = std::move(call_);
                call_ = nullptr;
            }
            rc_ = call();
            done = true;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<uint8_t()> call_;
    std::atomic<uint8_t> rc_{0};
    std::thread thread_;
};

Caller* caller = nullptr;

// Runs `call` on the caller's thread while the model plays the board; then
// judges the result.
void run_call(const char* what, Board& board, const std::function<uint8_t()>& call,
              const std::function<uint8_t()>& model)
{
    caller->start(call);
    const uint8_t want = model();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!caller->done.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            fail("%s: the call did not end within %d ms", what, kDeadlineMs);
        check_input_deadline(what);
        board.expect_quiet(what);
        std::this_thread::yield();
    }
    board.expect_quiet(what);
    // QVP_REQUESTS_TRACE=1 lists the calls and their results (for looking at
    // what an input does).
    static const bool trace = std::getenv("QVP_REQUESTS_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "%s -> %u\n", what, caller->result());
    if (caller->result() != want)
        fail("%s ended with %u, the answers give %u", what, caller->result(), want);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = make_root();
    line = new qvtest::PtyPeer(root, "/dev/ttyUSB0");
    caller = new Caller;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader in{data, size};
    inputDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kInputDeadlineMs);
    Board board(in, caller->done);
    Model model(board);
    const bool fixed = !(in.byte() & 1);

    uint16_t ix = 0xFFFF;
    run_call(
        "QVP02Open", board,
        [&] { return QVP02Open(kHost, 0, 0, 0, kLinkTimeoutMs, 0, false, nullptr, kBoard, kBoard, &ix); },
        [&] { return model.open(fixed); });
    if (ix == 0xFFFF)
        return 0;

    // The tables as the model received them (the fixed ones once a run).
    static bool fixedTablesChecked = false;
    const bool checkTables = !fixed || !fixedTablesChecked;
    fixedTablesChecked = fixedTablesChecked || fixed;
    uint16_t count = 0;
    if (QVP02GetNumFields(ix, &count) != 0 || count != model.numFields)
        fail("the library counts %u fields, the answers %u", count, model.numFields);
    for (uint16_t f = 0; checkTables && f < std::min<unsigned>(model.numFields + 2U, kMaxFields + 2U); ++f) {
        uint8_t t = 0, w = 0;
        int8_t s = 0;
        const uint8_t want = f < model.numFields ? 0 : QVP02_RC_BAD_FIELD;
        const uint8_t rcT = QVP02GetFieldType(ix, f, &t), rcW = QVP02GetFieldWidth(ix, f, &w),
                      rcS = QVP02GetFieldSecurity(ix, f, &s);
        if (rcT != want || rcW != want || rcS != want)
            fail("field %u: table queries ended with %u %u %u, not %u", f, rcT, rcW, rcS, want);
        if (want == 0 && (t != model.type[f] || w != model.width[f] || static_cast<uint8_t>(s) != model.security[f]))
            fail("field %u: tables hold %u %u %d, the answers %u %u %u", f, t, w, s, model.type[f], model.width[f],
                 model.security[f]);
        if (QVP02FieldSize(ix, f) != model.field_size(f))
            fail("field %u (type %u width %u): size %u, not %zu", f, model.type[f], model.width[f],
                 QVP02FieldSize(ix, f), model.field_size(f));
    }

    while (in.more()) {
        const uint8_t op = in.byte();
        // 32-34 are the retrying wrappers of the field read and the two
        // polls: the same request, sent with mode 0 and waited for.
        const bool must = op % 35 >= 32;
        const unsigned kind = must ? std::array<unsigned, 3>{0, 10, 15}[op % 35 - 32] : op % 35;
        const uint8_t modeByte = in.byte() % 3;
        const uint8_t mode = must ? 0 : modeByte;
        auto outs = std::make_shared<Outputs>();
        std::function<uint8_t()> call, expect;
        const char* what = "";
        switch (kind) {
        case 0:
        case 26: {  // field read
            what = "QVP02GetField";
            const uint16_t raw = static_cast<uint16_t>(in.byte() << 8 | in.byte());
            const uint16_t f = static_cast<uint16_t>(raw % (model.numFields + 2U));
            const size_t fsize = model.field_size(f);
            Buffer* value = outs->add(fsize);
            Buffer* status = outs->add(1);
            what = must ? "QVP02MustGetField" : what;
            call = [=] {
                return must ? QVP02MustGetField(ix, kBoard, f, value->data, status->data, nullptr, nullptr)
                            : QVP02GetField(ix, kBoard, f, value->data, status->data, mode);
            };
            expect = [=, &model]() -> uint8_t {
                if (model.pending)
                    return QVP02_RC_PENDING;
                if (f >= model.numFields)
                    return QVP02_RC_BAD_FIELD;
                const unsigned c = type_class(model.type[f]);
                const Bytes tx = f <= 255 ? Bytes{0x20, static_cast<uint8_t>(f)}
                                          : Bytes{0x40, static_cast<uint8_t>(f >> 8), static_cast<uint8_t>(f)};
                Parse parse = [=](const Bytes& d) -> uint8_t {
                    const bool ok = c == 0 ? d.size() >= 3 && d.size() <= fsize + 2 : d.size() == fsize + 2;
                    if (!ok)
                        return QVP02_RC_BAD_ANSWER;
                    if (d[0] != 0)
                        return d[0];
                    status->expect(0, &d[1], 1);
                    const size_t n = d.size() - 2;
                    Bytes v(d.begin() + 2, d.end());
                    if (big_endian_class(c))
                        v = reversed(d.data() + 2, n);
                    // A text without its zero is cut to end inside the
                    // field's size, so that no reader runs past it.
                    if (c == 0 && v[n - 1] != 0) {
                        if (n < fsize)
                            v.push_back(0);
                        else
                            v[n - 1] = 0;
                    }
                    value->expect(0, v.data(), v.size());
                    return 0;
                };
                return model.exchange(tx, tx[0], fsize + 2, parse, outs, mode);
            };
            break;
        }
        case 1: {  // field write
            what = "QVP02SetField";
            const uint16_t raw = static_cast<uint16_t>(in.byte() << 8 | in.byte());
            const uint16_t f = static_cast<uint16_t>(raw % (model.numFields + 2U));
            const size_t fsize = model.field_size(f);
            const bool text = f < model.numFields && type_class(model.type[f]) == 0;
            Bytes value;
            if (text) {
                const size_t chars = in.byte() % 40;
                for (size_t i = 0; i < chars; ++i)
                    value.push_back(static_cast<uint8_t>('A' + i % 26));
                value.push_back(0);
            } else {
                value = in.bytes(fsize);
                value.resize(fsize, 0x5A);
            }
            Buffer* given = outs->add(value.size());
            if (!value.empty())
                std::memcpy(given->data, value.data(), value.size());
            given->expect(0, value.data(), value.size());
            Buffer* status = outs->add(1);
            call = [=] { return QVP02SetField(ix, kBoard, f, given->data, status->data, mode); };
            expect = [=, &model]() -> uint8_t {
                if (model.pending)
                    return QVP02_RC_PENDING;
                if (f >= model.numFields)
                    return QVP02_RC_BAD_FIELD;
                const unsigned c = type_class(model.type[f]);
                if (text && value.size() > fsize)
                    return QVP02_RC_BAD_ARGUMENT;
                if (value.size() > QVP02_MAX_VALUE)
                    return QVP02_RC_BAD_ARGUMENT;
                Bytes tx = f <= 255 ? Bytes{0x21, static_cast<uint8_t>(f)}
                                    : Bytes{0x41, static_cast<uint8_t>(f >> 8), static_cast<uint8_t>(f)};
                const Bytes wire = big_endian_class(c) ? reversed(value.data(), value.size()) : value;
                tx.insert(tx.end(), wire.begin(), wire.end());
                return model.exchange(tx, tx[0], 2, exact(2, [=](const Bytes& d) { status->expect(0, &d[1], 1); }),
                                      outs, mode);
            };
            break;
        }
        case 2:
        case 3: {  // status and delivery status
            const bool full = kind == 2;
            what = full ? "QVP02GetStatus" : "QVP02GetDeliveryStatus";
            Buffer* st = outs->add(sizeof(QVRStatus));
            for (size_t i = 0; i < st->size; ++i)
                st->compared[i] = (i >= offsetof(QVRStatus, DeliveryCode) && i < offsetof(QVRStatus, DeliveryCode) + 2)
                    || (i >= offsetof(QVRStatus, DeliveryStatus) && i < offsetof(QVRStatus, DeliveryStatus) + 2)
                    || i == offsetof(QVRStatus, PrinterStatus);
            Buffer* dev = outs->add(1);
            auto* status = reinterpret_cast<QVRStatus*>(st->data);
            call = [=] {
                return full ? QVP02GetStatus(ix, kBoard, status, dev->data, mode)
                            : QVP02GetDeliveryStatus(ix, kBoard, status, dev->data, mode);
            };
            expect = [=, &model]() -> uint8_t {
                const size_t length = full ? 7 : 6;
                return model.request({static_cast<uint8_t>(full ? 0x23 : 0x28)}, length,
                                     exact(length,
                                           [=](const Bytes& d) {
                                               dev->expect(0, &d[1], 1);
                                               const size_t at = full ? 3 : 2;
                                               const uint16_t ds = be16(&d[at]), dc = be16(&d[at + 2]);
                                               st->expect(offsetof(QVRStatus, DeliveryStatus), &ds, 2);
                                               st->expect(offsetof(QVRStatus, DeliveryCode), &dc, 2);
                                               if (full)
                                                   st->expect(offsetof(QVRStatus, PrinterStatus), &d[2], 1);
                                           }),
                                     outs, mode);
            };
            break;
        }
        case 4: {
            what = "QVP02GetVersion";
            Buffer* v = outs->add(2);
            call = [=] { return QVP02GetVersion(ix, kBoard, reinterpret_cast<uint16_t*>(v->data), mode); };
            expect = [=, &model] {
                return model.request({0x26}, 4,
                                     exact(4,
                                           [=](const Bytes& d) {
                                               const uint16_t version = be16(&d[2]);
                                               v->expect(0, &version, 2);
                                           }),
                                     outs, mode);
            };
            break;
        }
        case 5: {
            what = "QVP02GetSecurityLevel";
            Buffer* level = outs->add(1);
            call = [=] { return QVP02GetSecurityLevel(ix, kBoard, reinterpret_cast<char*>(level->data), mode); };
            expect = [=, &model] {
                return model.request({0x27}, 3, exact(3, [=](const Bytes& d) { level->expect(0, &d[2], 1); }), outs,
                                     mode);
            };
            break;
        }
        case 6: {
            what = "QVP02IssueCommand";
            const uint8_t command = in.byte() % 8;
            call = [=] { return QVP02IssueCommand(ix, kBoard, command, mode); };
            expect = [=, &model]() -> uint8_t {
                if (model.pending)
                    return QVP02_RC_PENDING;
                if (command > 6)
                    return QVP02_RC_BAD_COMMAND;
                return model.request({0x24, command}, 2, exact(2), outs, mode);
            };
            break;
        }
        case 7: {
            what = "QVP02SetDeviceAddr";
            const uint8_t node = in.byte();
            call = [=] { return QVP02SetDeviceAddr(ix, kBoard, node, mode); };
            expect = [=, &model]() -> uint8_t {
                if (node == 0 || node > 250)
                    return QVP02_RC_BAD_DEVICE;
                return model.request({0x25, node}, 2, exact(2), outs, mode);
            };
            break;
        }
        case 8:
            what = "QVP02ActivatePumpAndPrint";
            call = [=] { return QVP02ActivatePumpAndPrint(ix, kBoard, mode); };
            expect = [=, &model] { return model.request({0x29}, 1, exact(1), outs, mode); };
            break;
        case 9: {
            what = "QVP02Print";
            const uint8_t length = in.byte() % 40;
            Buffer* text = outs->add(length);
            for (uint8_t i = 0; i < length; ++i)
                text->data[i] = text->expected[i] = static_cast<uint8_t>('a' + i % 26);
            call = [=] { return QVP02Print(ix, kBoard, reinterpret_cast<const char*>(text->data), length, mode); };
            expect = [=, &model]() -> uint8_t {
                if (model.pending)
                    return QVP02_RC_PENDING;
                if (length > 37)
                    return QVP02_RC_BAD_ARGUMENT;
                Bytes tx{0x22};
                tx.insert(tx.end(), text->expected.begin(), text->expected.end());
                return model.request(tx, 2, exact(2), outs, mode);
            };
            break;
        }
        case 10:
        case 15: {  // the polled values of the I/O board and the sensor board
            const bool sondrix = kind == 15;
            what = sondrix ? "QVP02GetSondrixValues" : "QVP02GetDeliveryValues";
            const size_t image = sondrix ? 136 : 84;
            const Bytes state = [&] {
                Bytes b = in.bytes(4);
                b.resize(4, 0);
                return b;
            }();
            const uint32_t registerState =
                static_cast<uint32_t>(state[0]) << 24 | state[1] << 16 | state[2] << 8 | state[3];
            Buffer* values = outs->add(image);
            if (must)
                what = sondrix ? "QVP02MustGetSondrixValues" : "QVP02MustGetDeliveryValues";
            call = [=] {
                auto* sv = reinterpret_cast<QVRSondrixValues*>(values->data);
                auto* dv = reinterpret_cast<QVRDeliveryValues*>(values->data);
                if (must)
                    return sondrix ? QVP02MustGetSondrixValues(ix, kBoard, registerState, sv, nullptr, nullptr)
                                   : QVP02MustGetDeliveryValues(ix, kBoard, registerState, dv, nullptr, nullptr);
                return sondrix ? QVP02GetSondrixValues(ix, kBoard, registerState, sv, mode)
                               : QVP02GetDeliveryValues(ix, kBoard, registerState, dv, mode);
            };
            expect = [=, &model] {
                Bytes tx{static_cast<uint8_t>(sondrix ? 0xC0 : 0x30)};
                tx.insert(tx.end(), state.begin(), state.end());
                return model.request(tx, image + 1,
                                     exact(image + 1, [=](const Bytes& d) { values->expect(0, &d[1], image); }), outs,
                                     mode);
            };
            break;
        }
        case 11:
        case 12: {
            const bool calibration = kind == 11;
            what = calibration ? "QVP02GetCalibrationParams" : "QVP02GetDeliveryPresets";
            const size_t image = calibration ? 24 : 16;
            Buffer* values = outs->add(image);
            call = [=] {
                return calibration
                    ? QVP02GetCalibrationParams(ix, kBoard, reinterpret_cast<QVRCalibrationParams*>(values->data), mode)
                    : QVP02GetDeliveryPresets(ix, kBoard, reinterpret_cast<QVRDeliveryPresets*>(values->data), mode);
            };
            expect = [=, &model] {
                return model.request({static_cast<uint8_t>(calibration ? 0x34 : 0x36)}, image + 1,
                                     exact(image + 1, [=](const Bytes& d) { values->expect(0, &d[1], image); }), outs,
                                     mode);
            };
            break;
        }
        case 13: {
            what = "QVP02GetVCF";
            Bytes args = in.bytes(26);
            args.resize(26, 0);
            Buffer* params = outs->add(sizeof(QVRVCFParams));
            std::memcpy(params->data, args.data(), 26);
            params->expect(0, args.data(), 26);
            Buffer* vcf = outs->add(8);
            call = [=] {
                return QVP02GetVCF(ix, kBoard, reinterpret_cast<const QVRVCFParams*>(params->data),
                                   reinterpret_cast<double*>(vcf->data), mode);
            };
            expect = [=, &model] {
                Bytes tx{0x3E};
                for (size_t at = 0; at < 24; at += 8) {
                    const Bytes be = reversed(args.data() + at, 8);
                    tx.insert(tx.end(), be.begin(), be.end());
                }
                tx.push_back(args[24]);
                tx.push_back(args[25]);
                return model.request(tx, 9,
                                     exact(9,
                                           [=](const Bytes& d) {
                                               const Bytes host = reversed(&d[1], 8);
                                               vcf->expect(0, host.data(), 8);
                                           }),
                                     outs, mode);
            };
            break;
        }
        case 14: {
            what = "QVP02SetDigitalOutputs";
            Bytes words = in.bytes(8);
            words.resize(8, 0);
            uint32_t mask = 0, setting = 0;
            for (int i = 3; i >= 0; --i) {
                mask = mask << 8 | words[static_cast<size_t>(i)];
                setting = setting << 8 | words[static_cast<size_t>(4 + i)];
            }
            call = [=] { return QVP02SetDigitalOutputs(ix, kBoard, mask, setting, mode); };
            expect = [=, &model] {
                Bytes tx{0x33};
                tx.insert(tx.end(), words.begin(), words.end());
                return model.request(tx, 1, exact(1), outs, mode);
            };
            break;
        }
        case 16: {
            what = "QVP02SetDOUTOscillateTime";
            const uint8_t dOut = in.byte();
            const uint8_t hi = in.byte(), lo = in.byte();
            const auto oTime = static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo));
            call = [=] { return QVP02SetDOUTOscillateTime(ix, kBoard, dOut, oTime, mode); };
            expect = [=, &model] { return model.request({0xC2, dOut, hi, lo}, 1, exact(1), outs, mode); };
            break;
        }
        case 17: {
            what = "QVP02GetTransaction";
            Buffer* record = outs->add(46);
            call = [=] {
                return QVP02GetTransaction(ix, kBoard, reinterpret_cast<QVRTransaction*>(record->data), mode);
            };
            expect = [=, &model] {
                return model.request({0x2A}, 47,
                                     exact(47,
                                           [=](const Bytes& d) {
                                               Bytes host(d.begin() + 1, d.end());
                                               for (size_t at = 0; at < 20; at += 4)
                                                   std::reverse(host.begin() + static_cast<long>(at),
                                                                host.begin() + static_cast<long>(at) + 4);
                                               std::swap(host[20], host[21]);
                                               record->expect(0, host.data(), 46);
                                           }),
                                     outs, mode);
            };
            break;
        }
        case 18:
            what = "QVP02DeleteTransaction";
            call = [=] { return QVP02DeleteTransaction(ix, kBoard, mode); };
            expect = [=, &model] { return model.request({0x2B}, 1, exact(1), outs, mode); };
            break;
        case 19: {  // ticket lines: text and its zero
            const bool first = in.byte() & 1;
            what = first ? "QVP02GetFirstTicketLine" : "QVP02GetNextTicketLine";
            Buffer* text = outs->add(38);
            call = [=] {
                return first ? QVP02GetFirstTicketLine(ix, kBoard, reinterpret_cast<char*>(text->data), mode)
                             : QVP02GetNextTicketLine(ix, kBoard, reinterpret_cast<char*>(text->data), mode);
            };
            expect = [=, &model] {
                Parse parse = [=](const Bytes& d) -> uint8_t {
                    if (d.size() < 2)
                        return QVP02_RC_BAD_ANSWER;
                    const auto zero = std::find(d.begin() + 1, d.end(), 0);
                    const size_t chars = static_cast<size_t>(zero - d.begin()) - 1;
                    if (zero == d.end() || chars > 37 || d.size() != chars + 2)
                        return QVP02_RC_BAD_ANSWER;
                    if (d[0] != 0)
                        return d[0];
                    text->expect(0, &d[1], chars + 1);
                    return 0;
                };
                return model.request({static_cast<uint8_t>(first ? 0x2C : 0x2D)}, 12, parse, outs, mode);
            };
            break;
        }
        case 20:
        case 30: {  // numbered ticket lines (30: a network slave's): a length and that many bytes
            const bool network = kind == 30;
            const uint8_t pick = in.byte();
            const bool first = pick & 1;
            const uint8_t ticket = static_cast<uint8_t>((pick >> 1) % 6);
            static const char* const names[2][2] = {{"QVP02MiscNextTicketLine", "QVP02MiscFirstTicketLine"},
                                                    {"QVP02KxMiscNextTicketLine", "QVP02KxMiscFirstTicketLine"}};
            what = names[network][first];
            Buffer* length = outs->add(1);
            Buffer* text = outs->add(38);
            call = [=] {
                auto* line = reinterpret_cast<char*>(text->data);
                if (network)
                    return first ? QVP02KxMiscFirstTicketLine(ix, kBoard, ticket, length->data, line, mode)
                                 : QVP02KxMiscNextTicketLine(ix, kBoard, length->data, line, mode);
                return first ? QVP02MiscFirstTicketLine(ix, kBoard, ticket, length->data, line, mode)
                             : QVP02MiscNextTicketLine(ix, kBoard, length->data, line, mode);
            };
            expect = [=, &model]() -> uint8_t {
                if (first && ticket > 4)
                    return QVP02_RC_BAD_ARGUMENT;
                Parse parse = [=](const Bytes& d) -> uint8_t {
                    if (d.size() < 2 || d[1] > 37 || d.size() != d[1] + 2U)
                        return QVP02_RC_BAD_ANSWER;
                    if (d[0] != 0)
                        return d[0];
                    length->expect(0, &d[1], 1);
                    text->expect(0, d.data() + 2, d[1]);
                    return 0;
                };
                const uint8_t code = static_cast<uint8_t>((network ? 0x73 : 0x2E) + (first ? 0 : 1));
                const Bytes tx = first ? Bytes{code, ticket} : Bytes{code};
                return model.request(tx, 12, parse, outs, mode);
            };
            break;
        }
        case 21:
            what = "QVP02AreYouThere";
            call = [=] { return QVP02AreYouThere(ix, kBoard); };
            expect = [&model] { return model.presence(); };
            break;
        case 22:
            what = "QVP02CheckRequest";
            call = [=] { return QVP02CheckRequest(ix, kBoard); };
            expect = [&model] { return model.check(); };
            break;
        case 23:
            what = "QVP02AbortRequest";
            call = [=] { return QVP02AbortRequest(ix, kBoard); };
            expect = [&model] { return model.abort(); };
            break;
        case 24:
            what = "QVPWaitForQueuedRequest";
            call = [=] { return QVPWaitForQueuedRequest(ix, kBoard); };
            expect = [&model] { return model.wait_for_queued(); };
            break;
        case 27: {
            what = "QVP02KxGetSlaveStatus";
            const uint8_t printer = in.byte();
            Buffer* word = outs->add(4);
            call = [=] {
                return QVP02KxGetSlaveStatus(ix, kBoard, printer, reinterpret_cast<uint32_t*>(word->data), mode);
            };
            expect = [=, &model] {
                return model.request({0x70, printer}, 5,
                                     exact(5,
                                           [=](const Bytes& d) {
                                               const Bytes host = reversed(&d[1], 4);
                                               word->expect(0, host.data(), 4);
                                           }),
                                     outs, mode);
            };
            break;
        }
        case 28: {
            what = "QVP02KxSetSlaveStatus";
            const uint8_t printer = in.byte();
            Bytes be = in.bytes(4);
            be.resize(4, 0);
            const uint32_t word = static_cast<uint32_t>(be[0]) << 24 | be[1] << 16 | be[2] << 8 | be[3];
            call = [=] { return QVP02KxSetSlaveStatus(ix, kBoard, printer, word, mode); };
            expect = [=, &model] {
                return model.request({0x71, printer, be[0], be[1], be[2], be[3]}, 1, exact(1), outs, mode);
            };
            break;
        }
        case 29: {
            what = "QVP02KxGetTicketDetails";
            Buffer* details = outs->add(sizeof(QVRKxTicketDetails));
            call = [=] {
                return QVP02KxGetTicketDetails(ix, kBoard, reinterpret_cast<QVRKxTicketDetails*>(details->data), mode);
            };
            expect = [=, &model] {
                // On the wire: ticket, before, after.
                return model.request({0x72}, 4,
                                     exact(4,
                                           [=](const Bytes& d) {
                                               details->expect(offsetof(QVRKxTicketDetails, ticket), &d[1], 1);
                                               details->expect(offsetof(QVRKxTicketDetails, before), &d[2], 1);
                                               details->expect(offsetof(QVRKxTicketDetails, after), &d[3], 1);
                                           }),
                                     outs, mode);
            };
            break;
        }
        case 31: {  // a look into a board's flash (always waits for a queued answer)
            what = "QVP02ReadSPIFlash";
            const uint8_t spi = in.byte() % 3;
            Bytes le = in.bytes(4);
            le.resize(4, 0);
            const uint32_t address = static_cast<uint32_t>(le[3]) << 24 | le[2] << 16 | le[1] << 8 | le[0];
            const uint8_t count = in.byte();
            Buffer* flash = outs->add(count);
            call = [=] { return QVP02ReadSPIFlash(ix, kBoard, spi, address, count, flash->data); };
            expect = [=, &model]() -> uint8_t {
                if (model.pending)
                    return QVP02_RC_PENDING;
                if (spi > 1 || count == 0 || count > 254)
                    return QVP02_RC_BAD_ARGUMENT;
                // Success needs exactly the bytes asked for: fewer would be
                // values the answer does not carry, more would not fit.
                Parse parse = [=](const Bytes& d) -> uint8_t {
                    if (d.size() < 2)
                        return QVP02_RC_BAD_ANSWER;
                    if (d[0] != 0)
                        return d[0];
                    if (d.size() != count + 1U)
                        return QVP02_RC_BAD_ANSWER;
                    flash->expect(0, &d[1], count);
                    return 0;
                };
                return model.request({0x3C, spi, le[0], le[1], le[2], le[3], count}, count + 1U, parse, outs, 1);
            };
            break;
        }
        default: {  // product information, from the link port beneath
            what = "QVPGetProductInformation";
            uint16_t port = 0;
            if (QVP02GetLinkPortHandle(ix, &port) != 0)
                fail("no link port beneath the handle");
            Buffer* pid = outs->add(1);
            Buffer* name = outs->add(16);
            call = [=] {
                return QVPGetProductInformation(port, kBoard, pid->data, reinterpret_cast<char*>(name->data));
            };
            expect = [=, &board]() -> uint8_t {
                const Reply r = board.answer({0x00}, 8, nullptr, false);
                if (r.link)
                    return r.link;
                const Bytes& d = r.data;
                if (d.size() < 3 || d.size() > 18)
                    return QVP_RC_BAD_PRODUCT_INFO;
                if (d[0] != 0)
                    return d[0];
                pid->expect(0, &d[1], 1);
                // The name ends at its zero, at the answer's end or after 15
                // characters, whichever comes first, and is terminated.
                size_t chars = 0;
                while (2 + chars < d.size() && d[2 + chars] != 0 && chars < 15)
                    ++chars;
                Bytes text(d.begin() + 2, d.begin() + 2 + static_cast<long>(chars));
                text.push_back(0);
                name->expect(0, text.data(), text.size());
                for (size_t i = text.size(); i < 16; ++i)
                    name->compared[i] = false;
                return 0;
            };
            break;
        }
        }
        if (must)
            expect = [&model, once = expect] { return model.must(once); };
        // The buffers of a pending request stay here until the call has
        // ended, so that the values a check fetched into them are judged.
        const std::shared_ptr<Outputs> held = model.pending ? model.pending->outputs : nullptr;
        run_call(what, board, call, expect);
        outs->check(what);
        if (held)
            held->check(what);
    }

    if (QVP02Close(ix) != 0)
        fail("the close failed");
    board.expect_quiet("QVP02Close");
    // The library has let go of every buffer with its handle.
    model.pending.reset();
    return 0;
}
