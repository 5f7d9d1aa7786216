/*
 * Bytes from the register go to the capture file and then, one at a time, through a matcher over
 * the latest few bytes; a completed status query is counted and answered on the line's descriptor.
 * Control commands change the state those answers are built from: paper, busy count, delay,
 * silence and scripted replies. Nothing is sent until setLine() has given a descriptor. Hang-up
 * and return requests are merely noted here, for the caller to collect. No lock guards this state,
 * so calls must come one at a time.
 */
#include "sim/printer/simulated_printer.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace printersim {

namespace {

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

bool EndsWith(const Bytes& tail, const Bytes& b)
{
    return tail.size() >= b.size() && std::equal(b.begin(), b.end(), tail.end() - static_cast<long>(b.size()));
}

const Bytes kEscPosNew = {0x1D, 0x72, 0x01};
const Bytes kEscPosOld = {0x1B, 0x76};
const Bytes kZebra = {0x1B, 0x68};
const Bytes kBlasterQuery = Text("!QS\n");
const Bytes kQRSize = {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x52, 0x30};
// The length of the longest query, kQRSize; a longer one would never match unless this grew with
// it.
constexpr std::size_t kTail = 8;

// Two digits make a byte, and both must be used up: "1G" stops at the G and is refused. Empty text
// succeeds with no bytes, so a scripted reply may be empty. On failure `out` may be partly filled.
bool ParseHex(const std::string& text, Bytes& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string two = text.substr(i, 2);
        const long v = std::strtol(two.c_str(), &end, 16);
        if (end != two.c_str() + 2)
            return false;
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

}  // namespace

SimulatedPrinter::SimulatedPrinter(FILE* capture, unsigned baud, bool pace)
    : capture_(capture)
    , baud_(baud)
    , pace_(pace)
{ }

Query SimulatedPrinter::detect(uint8_t c)
{
    // 1B 76 was answered as soon as its second byte came, so an 01 right after it belongs to that
    // query and is dropped. Any other byte is matched as usual.
    if (swallowOne_) {
        swallowOne_ = false;
        if (c == 0x01)
            return Query::None;
    }
    tail_.push_back(c);
    if (tail_.size() > kTail)
        tail_.erase(tail_.begin());
    Query q = Query::None;
    if (EndsWith(tail_, kEscPosNew))
        q = Query::EscPosNew;
    else if (EndsWith(tail_, kEscPosOld)) {
        q = Query::EscPosOld;
        swallowOne_ = true;
    } else if (EndsWith(tail_, kZebra))
        q = Query::Zebra;
    else if (EndsWith(tail_, kBlasterQuery))
        q = Query::Blaster;
    else if (EndsWith(tail_, kQRSize))
        q = Query::QRSize;
    // Starting afresh keeps the bytes of an answered query from counting towards the next.
    if (q != Query::None)
        tail_.clear();
    return q;
}

void SimulatedPrinter::receive(const uint8_t* bytes, std::size_t n)
{
    (void)std::fwrite(bytes, 1, n, capture_);
    (void)std::fflush(capture_);
    captured_ += n;
    // Ten bits a byte, in nanoseconds: at 9600 baud 1,041,666 ns. A rate of 0 is taken as 115200.
    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / (baud_ != 0 ? baud_ : 115200));
    const auto now = std::chrono::steady_clock::now();
    // After a quiet spell the line is free from now on; otherwise these bytes queue behind those
    // still on their way.
    if (lineFree_ < now)
        lineFree_ = now;
    for (std::size_t i = 0; i < n; ++i) {
        lineFree_ += byteTime;
        const Query q = detect(bytes[i]);
        if (q == Query::None)
            continue;
        // The query is answered once its last byte could have arrived.
        if (pace_)
            std::this_thread::sleep_until(lineFree_);
        answer(q);
    }
}

void SimulatedPrinter::answer(Query q)
{
    // Counted before the silence check, so "count" also shows queries that got no answer.
    ++queries_;
    if (silent_)
        return;
    // A printer (or a program playing one) that answers late: the answer
    // leaves this long after its query came.
    if (delayMs_ != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
    if (!scripted_.empty()) {
        // Copied before the pop destroys the element. Scripted replies go out whatever the query,
        // ahead of the busy and paper states, and a silent printer does not use them up.
        const Bytes reply = scripted_.front();
        scripted_.pop_front();
        send(reply);
        return;
    }
    switch (q) {
    case Query::EscPosNew:
    case Query::EscPosOld:
    case Query::MassMeter: send({static_cast<uint8_t>(paperOut_ ? 0x03 : 0x00)}); break;
    case Query::Zebra:
        // Each busy answer uses up one of the count, so after "busy 2" the third query gets the
        // paper state.
        if (busy_ > 0) {
            --busy_;
            send({0x01});
        } else {
            send({static_cast<uint8_t>(paperOut_ ? 0x02 : 0x00)});
        }
        break;
    case Query::Blaster:
        if (busy_ > 0) {
            --busy_;
            send(Text("N00000"));
        } else {
            send(Text(paperOut_ ? "U00001" : "R00000"));
        }
        break;
    case Query::QRSize: send({0x37, 0x36, '1', static_cast<uint8_t>(badQRSize_ ? '1' : '0'), 0x00}); break;
    case Query::None: break;
    }
}

void SimulatedPrinter::send(const Bytes& bytes)
{
    if (master_ < 0)
        return;
    if (!pace_) {
        (void)!write(master_, bytes.data(), bytes.size());
        return;
    }
    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / (baud_ != 0 ? baud_ : 115200));
    // One write a byte, so that the reader sees them arrive spaced out as on a real line.
    for (uint8_t b : bytes) {
        (void)!write(master_, &b, 1);
        std::this_thread::sleep_for(byteTime);
    }
}

// Reading the request clears it, so one command causes one hang-up.
unsigned SimulatedPrinter::takeHangup()
{
    const unsigned ms = hangupMs_;
    hangupMs_ = 0;
    return ms;
}

bool SimulatedPrinter::takeReturn()
{
    const bool now = returnNow_;
    returnNow_ = false;
    return now;
}

std::string SimulatedPrinter::control(const std::string& command)
{
    std::istringstream in(command);
    std::string verb, arg;
    in >> verb >> arg;
    // A wrong word leaves the flag as it was.
    auto onOff = [&](bool& flag) {
        if (arg != "on" && arg != "off")
            return std::string("error on or off");
        flag = arg == "on";
        return std::string("ok");
    };
    if (verb == "ping")
        return "ok";
    if (verb == "silent")
        return onOff(silent_);
    if (verb == "pace")
        return onOff(pace_);
    if (verb == "paper") {
        if (arg != "out" && arg != "in")
            return "error out or in";
        paperOut_ = arg == "out";
        return "ok";
    }
    if (verb == "qrsize") {
        if (arg != "good" && arg != "bad")
            return "error good or bad";
        badQRSize_ = arg == "bad";
        return "ok";
    }
    if (verb == "delay") {
        char* end = nullptr;
        const unsigned long ms = std::strtoul(arg.c_str(), &end, 10);
        if (arg.empty() || *end != '\0' || ms > 60000)
            return "error milliseconds (0-60000)";
        delayMs_ = static_cast<unsigned>(ms);
        return "ok";
    }
    if (verb == "busy") {
        // A missing or non-numeric count reads as 0, which ends the busy state.
        busy_ = std::atoi(arg.c_str());
        return "ok";
    }
    if (verb == "baud") {
        const long rate = std::atol(arg.c_str());
        if (rate <= 0)
            return "error rate";
        baud_ = static_cast<unsigned>(rate);
        return "ok";
    }
    if (verb == "reply" || verb == "send") {
        Bytes bytes;
        if (!ParseHex(arg, bytes))
            return "error hex";
        // Goes out at once, without a query, and passes by the silence and the delay.
        if (verb == "send") {
            send(bytes);
            return "ok";
        }
        // Stays 1 when no count is given; "reply 06 3" queues the byte 06 for three queries.
        int count = 1;
        in >> count;
        for (int i = 0; i < count; ++i)
            scripted_.push_back(bytes);
        return "ok";
    }
    if (verb == "xoff" || verb == "xon") {
        send({static_cast<uint8_t>(verb == "xoff" ? 0x13 : 0x11)});
        return "ok";
    }
    if (verb == "hangup") {
        const long ms = std::atol(arg.c_str());
        // 0 would mean no hang-up to takeHangup(), so a missing or zero time becomes 1 ms.
        hangupMs_ = ms > 0 ? static_cast<unsigned>(ms) : 1;
        return "ok";
    }
    if (verb == "return") {
        returnNow_ = true;
        return "ok";
    }
    if (verb == "clear") {
        // A new capture: the test compares what comes from here on.
        (void)std::fflush(capture_);
        if (ftruncate(fileno(capture_), 0) != 0)
            return "error truncate";
        // Truncating does not move the file position; without the rewind, later bytes could land
        // beyond a gap of zeros.
        std::rewind(capture_);
        captured_ = 0;
        queries_ = 0;
        return "ok";
    }
    if (verb == "count")
        return "ok " + std::to_string(captured_) + " " + std::to_string(queries_);
    return "error unknown command";
}

}  // namespace printersim
