// The printer simulator's decoder (printer_wire.h). Its sequences are written
// from the printers' command sets; they are the simulator's own.
#include "sim/printer/printer_wire.h"

#include <cstdio>
#include <cstring>

namespace printersim {

namespace {

// One fixed command and the event name it is reported under. The table is searched from the top
// and the first match wins, so a sequence must stand above any shorter one that begins it: "setup
// A" and "setup B" before "reset" (1B 40), and 1B 76 01 before 1B 76.
struct Sequence {
    const char* event;
    Bytes bytes;
};

// The terminating zero is left out, which is why kZebraSetup appends its own.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// ESC/POS: initialise, cancel user characters, line spacing, character set,
// unidirectional off, paper-sensor stop, upside-down off, print mode.
const Sequence kSequences[] = {
    {"setup A", {0x1B, 0x40, 0x1B, 0x25, 0x00, 0x1B, 0x32, 0x1B, 0x52, 0x00, 0x1B, 0x55,
                 0x00, 0x1B, 0x63, 0x34, 0x36, 0x1B, 0x7B, 0x00, 0x1B, 0x21, 0x00}},
    {"setup B", {0x1B, 0x40, 0x1B, 0x25, 0x00, 0x1B, 0x32, 0x1B, 0x52, 0x00, 0x1B, 0x55,
                 0x00, 0x1B, 0x63, 0x34, 0x36, 0x1B, 0x7B, 0x00, 0x1B, 0x21, 0x01}},
    {"setup C", {0x1B, 0x21, 0x00, 0x1B, 0x25, 0x00, 0x1B, 0x32, 0x1B, 0x52, 0x00,
                 0x1B, 0x63, 0x34, 0x30, 0x1B, 0x7B, 0x00, 0x1B, 0x21, 0x00}},
    {"setup okidata", {0x18, 0x1B, 0x36, 0x0F, 0x1B, 0x39}},
    {"query 1D7201", {0x1D, 0x72, 0x01}},
    {"query 1B7601", {0x1B, 0x76, 0x01}},
    {"query 1B76", {0x1B, 0x76}},
    {"query 1B68", {0x1B, 0x68}},
    {"query qr-size", {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x52, 0x30}},
    {"qr print", {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30, 0x1B, 0x64, 0x01}},
    {"reset", {0x1B, 0x40}},
};

const Bytes kZebraSetup = [] {
    Bytes b = Text("! U1 PAGE-WIDTH 720\n! U1 SETLP 0 3 28\n! U1 SETBOLD 2\n");
    b.push_back(0);
    return b;
}();
const Bytes kBlasterQuery = Text("!QS\n");
const Bytes kBlasterHead = Text("! 0 100 12 1\nP 100\nN\nS 9X12 ");
const Bytes kBlasterEnd = Text("E\n");
const Bytes kBlasterQRHead = Text("! 0 100 ");
const Bytes kBlasterQREnd = Text("~\nNOINDEX\nE\n");
const Bytes kZebraQRHead = Text("! 0 200 200 ");
const Bytes kZebraQREnd = Text("ENDQR\r\nPRINT\r\n");
// The ESC/POS QR set-up: initialise, centre, model 2, module size (byte 21),
// error correction L, store of the data length + 3 (bytes 33 and 34).
const Bytes kEscPosQR = {0x1B, 0x40, 0x1B, 0x61, 0x01, 0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32,
                         0x00, 0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x00, 0x1D, 0x28, 0x6B, 0x03,
                         0x00, 0x31, 0x45, 0x30, 0x1D, 0x28, 0x6B, 0x00, 0x00, 0x31, 0x50, 0x30};
// Offsets into kEscPosQR of the three bytes that vary from one symbol to the next; the zeros there
// are placeholders that escPosQR() does not compare.
constexpr std::size_t kModuleByte = 21;
constexpr std::size_t kLengthLow = 33;
constexpr std::size_t kLengthHigh = 34;

// Walks the capture once from front to back. Each recogniser either emits an event, moves pos_
// past what it read and returns true, or returns false with pos_ untouched so that the next one
// can try the same place. The capture is held by reference and must outlive the Reader.
class Reader {
public:
    Reader(const Bytes& data, int type)
        : data_(data)
        , type_(type)
    { }

    std::vector<std::string> run()
    {
        // Every turn uses up at least one byte, by a recogniser or by other(), so the loop ends on
        // any input.
        while (pos_ < data_.size()) {
            if (!known())
                other();
        }
        // Unknown bytes at the very end have no later event to push them out.
        flushOther();
        return events_;
    }

private:
    bool at(const Bytes& b, std::size_t from) const
    {
        return from + b.size() <= data_.size() && std::memcmp(data_.data() + from, b.data(), b.size()) == 0;
    }
    std::size_t find(const Bytes& b, std::size_t from) const
    {
        // Adding b.size() to i, rather than subtracting it from the size, keeps a capture shorter
        // than b from wrapping round.
        for (std::size_t i = from; i + b.size() <= data_.size(); ++i)
            if (std::memcmp(data_.data() + i, b.data(), b.size()) == 0)
                return i;
        return std::string::npos;
    }
    // A decimal number at pos followed by `then`; advances past both.
    bool number(std::size_t& pos, unsigned& value, char then) const
    {
        // Works on a copy, so pos stays put on failure, though value is overwritten. With `then` a
        // space, "25 1" gives 25 and leaves pos at the "1".
        std::size_t p = pos;
        value = 0;
        while (p < data_.size() && data_[p] >= '0' && data_[p] <= '9')
            value = value * 10 + (data_[p++] - '0');
        // No digits at all, the end of the capture or another following character all refuse the
        // number.
        if (p == pos || p >= data_.size() || data_[p] != static_cast<uint8_t>(then))
            return false;
        pos = p + 1;
        return true;
    }
    bool literal(std::size_t& pos, const char* text) const
    {
        const Bytes b = Text(text);
        if (!at(b, pos))
            return false;
        pos += b.size();
        return true;
    }
    void emit(std::string event)
    {
        // The unknown bytes came before this event, so they are written out first to keep the
        // order of the wire.
        flushOther();
        events_.push_back(std::move(event));
    }
    // Joins the collected bytes into one event: 1B then 61 becomes "bytes 1B61".
    void flushOther()
    {
        if (other_.empty())
            return;
        std::string hex = "bytes ";
        char two[3];
        for (uint8_t b : other_) {
            std::snprintf(two, sizeof two, "%02X", b);
            hex += two;
        }
        other_.clear();
        events_.push_back(hex);
    }
    void other() { other_.push_back(data_[pos_++]); }

    // The order of the tries matters. The QR set-up begins with 1B 40, which the table would take
    // as "reset", and the Zebra commands are printable text, which text() would split into lines.
    // So the longest and most particular forms come first and text() last.
    bool known()
    {
        // The Blaster type shares none of the recognisers below, not even text().
        if (type_ == kBlaster)
            return blaster();
        if (escPosQR() || zebraQR())
            return true;
        if (at(kZebraSetup, pos_)) {
            emit("setup zebra");
            pos_ += kZebraSetup.size();
            return true;
        }
        for (const Sequence& s : kSequences) {
            if (at(s.bytes, pos_)) {
                emit(s.event);
                pos_ += s.bytes.size();
                return true;
            }
        }
        return text();
    }

    // Text up to its "\n": a line, or a feed when it is "\r\n" alone.
    bool text()
    {
        const uint8_t c = data_[pos_];
        if (c == 0) {
            emit("nul");
            ++pos_;
            return true;
        }
        // An ESC or GS that opened no known sequence goes to the "bytes" event, and decoding
        // resumes at the byte after it.
        if (c == 0x1B || c == 0x1D)
            return false;
        std::size_t end = pos_;
        // Stopping short of ESC, GS and zero lets a command that follows text directly be
        // recognised on the next turn. The line event then has no "\n" in its text.
        while (end < data_.size() && data_[end] != '\n' && data_[end] != 0x1B && data_[end] != 0x1D && data_[end] != 0)
            ++end;
        const bool whole = end < data_.size() && data_[end] == '\n';
        if (whole)
            ++end;
        // Without `whole`, a "\r" and one more character cut off by an ESC would also pass as a
        // feed.
        if (end - pos_ == 2 && data_[pos_] == '\r' && whole)
            emit("feed");
        else
            emit("line " + Quote(data_.data() + pos_, end - pos_));
        pos_ = end;
        return true;
    }

    bool escPosQR()
    {
        if (pos_ + kEscPosQR.size() > data_.size())
            return false;
        for (std::size_t i = 0; i < kEscPosQR.size(); ++i)
            if (i != kModuleByte && i != kLengthLow && i != kLengthHigh && data_[pos_ + i] != kEscPosQR[i])
                return false;
        // The stored length, low byte first, also counts the three bytes 31 50 30 that end the
        // header. Bytes 13 00 give 19, so 16 bytes of data follow; 12 01 give 18 + 256 = 274, so
        // 271.
        const unsigned length = data_[pos_ + kLengthLow] + 256u * data_[pos_ + kLengthHigh];
        const std::size_t start = pos_ + kEscPosQR.size();
        // A length below 3 is taken as no data, since the unsigned subtraction would wrap to a
        // huge size.
        const std::size_t size = length >= 3 ? length - 3 : 0;
        // With the data cut short nothing is consumed, and the header is then decoded piece by
        // piece, beginning with "reset".
        if (start + size > data_.size())
            return false;
        emit("qr module=" + std::to_string(data_[pos_ + kModuleByte]) + " " + Quote(data_.data() + start, size));
        pos_ = start + size;
        return true;
    }

    bool zebraQR()
    {
        std::size_t p = pos_;
        unsigned height = 0, module = 0;
        if (!at(kZebraQRHead, p))
            return false;
        p += kZebraQRHead.size();
        // Each step moves p on for the next, so they must run in this order. The module number
        // ends at the "\r", and the literal after it carries on from the "\n".
        if (!number(p, height, ' ') || !literal(p, "1\r\nB QR 100 10 M 2 U ") || !number(p, module, '\r')
            || !literal(p, "\nMA,"))
            return false;
        // The data runs to the first end mark and has no length of its own. Without an end mark
        // pos_ has not moved, and text() reads the label as plain lines.
        const std::size_t end = find(kZebraQREnd, p);
        if (end == std::string::npos)
            return false;
        emit("qr height=" + std::to_string(height) + " module=" + std::to_string(module) + " "
             + Quote(data_.data() + p, end - p));
        pos_ = end + kZebraQREnd.size();
        return true;
    }

    // Tries the query, the text label, the QR label and a lone zero. Other bytes, printable ones
    // included, return false and end up in a "bytes" event.
    bool blaster()
    {
        if (at(kBlasterQuery, pos_)) {
            emit("query !QS");
            pos_ += kBlasterQuery.size();
            return true;
        }
        std::size_t p = pos_;
        unsigned margin = 0;
        if (at(kBlasterHead, p)) {
            p += kBlasterHead.size();
            // The search starts after the margin and "0 ", where p stands once both have matched;
            // a mismatch in either counts as no end found.
            const std::size_t end =
                number(p, margin, ' ') && literal(p, "0 ") ? find(kBlasterEnd, p) : std::string::npos;
            if (end != std::string::npos) {
                emit("label " + std::to_string(margin) + " " + Quote(data_.data() + p, end - p));
                pos_ = end + kBlasterEnd.size();
                return true;
            }
        }
        // The text label's head also begins with kBlasterQRHead, and the failed try may have moved
        // p, so the QR try starts afresh from pos_.
        p = pos_;
        unsigned height = 0, module = 0;
        if (at(kBlasterQRHead, p)) {
            p += kBlasterQRHead.size();
            if (number(p, height, ' ') && literal(p, "1\nBARCODE QR 250 25 ") && number(p, module, ' ')
                && literal(p, "M=2 A~\n~QA,")) {
                const std::size_t end = find(kBlasterQREnd, p);
                if (end != std::string::npos) {
                    emit("qr height=" + std::to_string(height) + " module=" + std::to_string(module) + " "
                         + Quote(data_.data() + p, end - p));
                    pos_ = end + kBlasterQREnd.size();
                    return true;
                }
            }
        }
        if (data_[pos_] == 0) {
            emit("nul");
            ++pos_;
            return true;
        }
        return false;
    }

    const Bytes& data_;
    int type_;
    std::size_t pos_ = 0;
    // Unknown bytes waiting to be joined into one event; emptied by flushOther().
    Bytes other_;
    std::vector<std::string> events_;
};

}  // namespace

// The backslash and the quote are escaped too, so different bytes cannot give the same quoted
// text.
std::string Quote(const uint8_t* bytes, std::size_t size)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t c = bytes[i];
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                // Room for the backslash, the x, two digits and the terminator: byte 1B becomes
                // \x1B.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
    }
    return out + "\"";
}

std::vector<std::string> Decode(const Bytes& capture, int type) { return Reader(capture, type).run(); }

}  // namespace printersim
