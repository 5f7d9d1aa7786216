/*
 * Plays a device on a pseudo-terminal for the tests. A thread started by the constructor polls the
 * line, and Decoder turns the bytes into frames; those with a matching CRC go to serve(), which
 * chooses an answer, and frame() packs it for the line. Decoder and frame() must agree on the
 * escapes and on what the CRC covers. Tests set scripts, a handler and further nodes under the
 * mutex that also guards the request list.
 */
#include "tests/link/protocol/raw_responder.h"

#include <algorithm>
#include <poll.h>
#include <unistd.h>

namespace qvtest {

namespace {

constexpr uint8_t kFlag = 0x7E;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kResponse = 0x80;
constexpr uint8_t kSequenceBits = 0x03;

// The line's CRC: polynomial 0x1021, each byte shifted in from its top bit,
// the register preset to 0x7E7E.
uint16_t crc_in(uint16_t reg, uint8_t byte)
{
    for (int bit = 7; bit >= 0; --bit) {
        // The top bit is read before the shift drops it. From 0x7E7E, two zero bits give 0xFCFC
        // and then 0xF9F8 ^ 0x1021 = 0xE9D9.
        const bool top = reg & 0x8000;
        reg = static_cast<uint16_t>(reg << 1 | (byte >> bit & 1));
        if (top)
            reg ^= 0x1021;
    }
    return reg;
}

// Takes frames apart byte by byte: two flags, then to, from, status, len,
// data and the CRC (low byte first), each 0x1B or 0x7E escaped by 0x1B. The
// CRC covers the header and the data with their escapes.
class Decoder {
public:
    // Feeds one byte; true when it completed a frame (then in body(), and
    // crc_ok() says whether it passed).
    bool feed(uint8_t b)
    {
        if (flags_ < 2) {
            flags_ = b == kFlag ? flags_ + 1 : 0;
            if (flags_ == 2)
                start();
            return false;
        }
        if (!escaped_ && b == kFlag) {
            if (body_.empty())
                return false;  // a run of flags
            flags_ = 1;        // a cut frame; this flag opens the next
            return false;
        }
        // body_ does not hold this byte yet, so its size is the byte's index. With a length of 2
        // the indexes 0 to 5 are covered, while 6 and 7 are the CRC, whose escapes stay out of the
        // sum too.
        const bool covered = body_.size() < 4 || body_.size() < 4U + body_[3];
        if (!escaped_ && b == kEscape) {
            escaped_ = true;
            if (covered)
                crc_ = crc_in(crc_, b);
            return false;
        }
        escaped_ = false;
        if (covered)
            crc_ = crc_in(crc_, b);
        body_.push_back(b);
        if (body_.size() < 4 || body_.size() < 4U + body_[3] + 2U)
            return false;
        // The next frame needs two flags of its own; body_ keeps this one until they have come.
        flags_ = 0;
        return true;
    }
    const std::vector<uint8_t>& body() const { return body_; }
    bool crc_ok() const
    {
        // Valid only after feed() returned true, when at least six bytes are there.
        const size_t n = body_.size();
        return crc_ == (body_[n - 2] | body_[n - 1] << 8);
    }

private:
    void start()
    {
        body_.clear();
        escaped_ = false;
        crc_ = 0x7E7E;
    }
    int flags_ = 0;
    bool escaped_ = false;
    uint16_t crc_ = 0;
    std::vector<uint8_t> body_;
};

}  // namespace

RawResponder::RawResponder(const std::string& root, const std::string& logicalDevice, uint8_t node)
    : node_(node)
    , line_(root, logicalDevice)
{
    thread_ = std::thread([this] { run(); });
}

RawResponder::~RawResponder()
{
    stop_ = true;
    thread_.join();
}

void RawResponder::script(uint8_t code, std::vector<Bytes> answers)
{
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[code] = std::move(answers);
}

void RawResponder::handle_with(Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

void RawResponder::also_answer_as(uint8_t node)
{
    std::lock_guard<std::mutex> lock(mutex_);
    otherNodes_.push_back(node);
}

std::vector<RawResponder::Request> RawResponder::requests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

RawResponder::Bytes RawResponder::frame(uint8_t to, uint8_t from, uint8_t status, const Bytes& data)
{
    Bytes out = {kFlag, kFlag};
    uint16_t crc = 0x7E7E;
    auto put = [&out](uint8_t b, uint16_t* reg) {
        if (b == kFlag || b == kEscape) {
            out.push_back(kEscape);
            if (reg)
                *reg = crc_in(*reg, kEscape);
        }
        out.push_back(b);
        if (reg)
            *reg = crc_in(*reg, b);
    };
    put(to, &crc);
    put(from, &crc);
    put(status, &crc);
    // One byte holds the length, counted without escapes, so data may have up to 255 bytes.
    put(static_cast<uint8_t>(data.size()), &crc);
    for (uint8_t b : data)
        put(b, &crc);
    // With no register passed, the CRC bytes are escaped but leave crc unchanged, so the high byte
    // taken next is still the right one.
    put(static_cast<uint8_t>(crc & 0xFF), nullptr);
    put(static_cast<uint8_t>(crc >> 8), nullptr);
    return out;
}

void RawResponder::run()
{
    Decoder decoder;
    while (!stop_) {
        pollfd p{line_.master(), POLLIN, 0};
        if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN))
            continue;
        uint8_t buf[512];
        const ssize_t n = read(line_.master(), buf, sizeof buf);
        // A failed read gives -1, and the loop does not run.
        for (ssize_t i = 0; i < n; ++i) {
            if (!decoder.feed(buf[i]))
                continue;
            if (!decoder.crc_ok()) {
                ++badFrames_;
                continue;
            }
            const auto& body = decoder.body();
            serve({body[0], body[1], body[2], Bytes(body.begin() + 4, body.end() - 2)});
        }
    }
}

void RawResponder::serve(const Request& request)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool mine =
            request.to == node_ || std::find(otherNodes_.begin(), otherNodes_.end(), request.to) != otherNodes_.end();
        if (!mine || request.data.empty())
            return;
        // Copied so that it runs without the lock; it may then call script() or requests() itself.
        handler = handler_;
    }
    Bytes answer;
    const uint8_t code = request.data[0];
    if (code == 0x00) {
        answer = {0, 2, 'R', 'A', 'W', 0};
    } else if (code == 0x7A) {
        answer = {43};
    } else if (handler) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        answer = handler(request);
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
        auto script = scripts_.find(code);
        if (script == scripts_.end() || script->second.empty()) {
            answer = {218};
        } else {
            // A list of A and B answers A once, then B for every later request, as the last entry
            // is not erased.
            answer = script->second.front();
            if (script->second.size() > 1)
                script->second.erase(script->second.begin());
        }
    }
    if (answer.empty())
        return;
    // The addresses change places, so the answer comes from the node that was asked, also when
    // that is one of otherNodes_. A request status of 0x02 gives 0x82.
    line_.send(
        frame(request.from, request.to, static_cast<uint8_t>(kResponse | (request.status & kSequenceBits)), answer));
}

}  // namespace qvtest
