/*
 * Plays the board end of a serial line: bytes read from the terminal become request frames, each
 * is answered by one of two simulated boards, and one JSON line per request goes to the log.
 * receive() feeds the frame receiver, on_frame() settles repeats, checks and aborts, serve() works
 * out the answer, and send() frames, logs and writes it. Injected faults are tried at fixed points
 * along that path and matched against the request code on_frame() stores first. Changes of node or
 * baud rate wait in the line's state until the answer has been written. control() changes the same
 * state from text commands.
 */
#include "sim/board/simulated_line.h"

#include "sim/board/hex_text.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

// These codes stand alone as the first and only byte of an answer; the successful answers built in
// this code start with 0 instead.
constexpr uint8_t kQueued = 0x26;
constexpr uint8_t kNotInCatalogue = 33;
constexpr uint8_t kOutOfRange = 113;
constexpr uint8_t kEndOfTable = 43;
constexpr uint8_t kAbortDone = 39;
// Fields per block of a parameter table. With the two leading bytes of the answer a full block
// makes 255 bytes, the most that the uint8_t length passed to QVPBuildMessage can hold.
constexpr unsigned kBlock = 253;
// Fields count from 0, so 362 fields make 361 the last valid number.
constexpr unsigned kIOFieldCount = 362;
constexpr unsigned kSensorFieldCount = 445;

// The fields a board acts on beyond keeping their value: its node address,
// the reference resistances of the I/O board's temperature probe, the loop
// current of its analog port (the I/O board's one port, or the sensor
// board's selected port) and the calibration of that port at 4 or 20 mA.
constexpr unsigned kNodeAddress = 102;
constexpr unsigned kProbeReference1 = 75;
constexpr unsigned kProbeReference2 = 76;
constexpr unsigned kCalibrateIOPort = 308;
constexpr unsigned kIOLoopCurrent = 309;
constexpr unsigned kPortSelection = 329;
constexpr unsigned kCalibrateSelectedPort = 331;
constexpr unsigned kSelectedLoopCurrent = 332;
constexpr unsigned kCodeSpaceCRC = 361;
// The firmware version texts a board reports: its own field 60 and, as the
// I/O board, field 283.
constexpr unsigned kFirmwareVersion = 60;
constexpr unsigned kIOBoardVersion = 283;
constexpr unsigned kPorts = 6;

// Takes one use of a fault; true when it applies to this request (of the
// given code, -1 when it has none).
bool take_fault(Fault& f, int code)
{
    // A count of 0 means the fault is off and a code below 0 matches any request. A request with
    // another code returns here and uses up neither skip nor count.
    if (f.count == 0 || (f.code >= 0 && f.code != code))
        return false;
    // With skip 1 and count 2, the first matching request passes untouched, the next two are hit,
    // and after that the fault is off.
    if (f.skip > 0) {
        --f.skip;
        return false;
    }
    // A negative count is never lowered, so such a fault stays on until it is cleared or replaced.
    if (f.count > 0)
        --f.count;
    return true;
}

// Any rate not listed becomes 115200. B0 is never returned, which receive() relies on when the
// terminal's rate can't be read.
speed_t speed_of(unsigned baud)
{
    switch (baud) {
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B115200;
    }
}

// The request library's baud index, as sent with the change-rate request.
unsigned rate_of_library_index(unsigned ix)
{
    // The order is the library's own, not ascending, and indexes 5 and 6 both mean 115200. An
    // index of 7 or more gives 0, which the change-rate request refuses as out of range.
    static const unsigned rates[] = {57600, 19200, 9600, 4800, 2400, 115200, 115200};
    return ix < 7 ? rates[ix] : 0;
}

// Used for the log only: codes that share a name here can still be served differently, as 0x7A is
// compared with 0x7B.
const char* request_name(uint8_t code)
{
    switch (code) {
    case 0x00: return "product_info";
    case 0x20:
    case 0x40: return "get_field";
    case 0x21:
    case 0x41: return "set_field";
    case 0x22: return "print";
    case 0x23: return "get_status";
    case 0x24: return "command";
    case 0x25: return "set_address";
    case 0x26: return "get_version";
    case 0x27: return "get_security";
    case 0x28: return "get_delivery_status";
    case 0x29: return "pump_and_print";
    case 0x30: return "get_delivery_values";
    case 0x31: return "set_delivery_params";
    case 0x33: return "set_digital_outputs";
    case 0x34: return "get_calibration";
    case 0x35: return "set_calibration";
    case 0x36: return "get_delivery_presets";
    case 0x37: return "set_delivery_presets";
    case 0x38:
    case 0xC3: return "image_start";
    case 0x39:
    case 0xC4: return "image_block";
    case 0x3A:
    case 0xC5: return "image_end";
    case 0x3B: return "spi_erase";
    case 0x3C: return "spi_read";
    case 0x3D: return "spi_write";
    case 0x3E: return "get_vcf";
    case 0x42: return "set_valve_params";
    case 0xC0: return "get_sondrix_values";
    case 0xC1: return "set_sondrix_params";
    case 0xC2: return "set_dout_oscillate";
    case 0x7A:
    case 0x7B:
    case 0x7F: return "field_parameters";
    case 0x7C: return "change_baud";
    case 0x7D: return "check";
    case 0x7E: return "abort";
    default: return "unknown";
    }
}

}  // namespace

Board::Board(uint8_t node_, const char* name_, unsigned fieldCount, bool sensor)
    : node(node_)
    , name(name_)
    , fields(fieldCount)
    , serves7A(!sensor)
    , delivery(sensor)
    , flash(name_, sensor ? 1 : 0, sensor)
{
    // With the resync bit set in every remembered status, the first request from any node counts
    // as new. Otherwise it could pass for a repeat and be answered from an empty store.
    std::fill(std::begin(rxStatus), std::end(rxStatus), QVP_STATUS_RESYNC);
}

Line::Line(int master, FILE* log, unsigned baud, bool sensor, bool pace, unsigned firstNumber)
    : master_(master)
    , log_(log)
    , speed_(speed_of(baud))
    , sensorOn_(sensor)
    , pace_(pace)
    // The highest field the register addresses on either board is 361 (the
    // code-space CRC). The sensor board's firmware knows the register's whole
    // numbering: its tables are longer than the I/O board's.
    , io_(250, "KD7010", kIOFieldCount, false)
    , sensor_(249, "KD7011", kSensorFieldCount, true)
    , count_(firstNumber > 0 ? firstNumber - 1 : 0)
{
    // The receiver needs a defined start state before the first byte is fed to it.
    QVPReceiverReset(&rx_);
    // Each board's firmware has its own code-space CRC.
    io_.fields.set_from_text(kCodeSpaceCRC, "0CC175B9C0F1B6A831C399E269772661");
    sensor_.fields.set_from_text(kCodeSpaceCRC, "5D41402ABC4B2A76B9719D911017C592");
}

// Returns B0 when the terminal can't be queried. As the boards' rate is never B0, the bytes then
// count as noise.
speed_t Line::line_speed() const
{
    termios tio{};
    return tcgetattr(master_, &tio) == 0 ? cfgetospeed(&tio) : B0;
}

std::chrono::nanoseconds Line::byte_time() const
{
    // A start bit, eight data bits and a stop bit.
    unsigned baud = 115200;
    switch (speed_) {
    case B2400: baud = 2400; break;
    case B4800: baud = 4800; break;
    case B9600: baud = 9600; break;
    case B19200: baud = 19200; break;
    case B38400: baud = 38400; break;
    case B57600: baud = 57600; break;
    default: break;
    }
    // Ten bits per byte, in whole nanoseconds: 9600 baud gives 1,041,666 ns and 115200 baud gives
    // 86,805 ns.
    return std::chrono::nanoseconds(10'000'000'000LL / baud);
}

// Returns once the bytes are handed over. When paced it blocks for about the time the frame takes
// on the wire, and lineFree_ ends at the moment the last byte is done.
void Line::write_line(const uint8_t* bytes, size_t n)
{
    if (!pace_) {
        (void)!write(master_, bytes, n);
        return;
    }
    // Each byte is handed over when its last bit would have left the wire;
    // after a late wake-up the bytes that are due go together.
    const auto step = byte_time();
    // An idle line starts counting from now, while a busy one goes on where its last byte ended.
    // Without the maximum, a long pause would make the whole frame due at once.
    lineFree_ = std::max(lineFree_, std::chrono::steady_clock::now());
    size_t sent = 0;
    while (sent < n) {
        std::this_thread::sleep_until(lineFree_ + step);
        const auto now = std::chrono::steady_clock::now();
        // Waking 3.5 byte times after lineFree_ makes three bytes due; they go out in one write
        // and lineFree_ moves on by three steps, so the lateness does not add up over the frame.
        size_t due = 1;
        while (sent + due < n && lineFree_ + step * static_cast<long>(due + 1) <= now)
            ++due;
        (void)!write(master_, bytes + sent, due);
        sent += due;
        lineFree_ += step * static_cast<long>(due);
    }
}

// Ties a fault to the request being handled, so requestCode_ must be set before any call. A true
// result has already used up one count, so each fault should be asked for once per request.
bool Line::take(Fault& f) const { return take_fault(f, requestCode_); }

// Compares with the current node numbers, so a board that has moved is found only at its new node.
// The sensor board can't be found while it is switched off.
Board* Line::board_of(uint8_t node)
{
    if (node == io_.node)
        return &io_;
    if (sensorOn_ && node == sensor_.node)
        return &sensor_;
    return nullptr;
}

void Line::receive(const uint8_t* bytes, size_t n)
{
    // A board listening at another rate hears only noise: nothing is taken.
    if (line_speed() != speed_) {
        // Drops a half-received frame as well, so that its start is not joined to bytes that
        // arrive after the rates match again.
        QVPReceiverReset(&rx_);
        std::fprintf(log_, "{\"event\":\"noise\",\"bytes\":%zu}\n", n);
        return;
    }
    // Bytes read together came in one after the other: the last of them has
    // only just arrived when the wire is paced.
    if (pace_)
        lineFree_ = std::max(lineFree_, std::chrono::steady_clock::now()) + byte_time() * static_cast<long>(n);
    // Built anew on each call because a board can change its node and the sensor board can be
    // switched on or off between calls. The count of further nodes is 0 or 1.
    const QVPAddressFilter accept{io_.node, static_cast<uint8_t>(sensorOn_ ? 1 : 0), accept_};
    accept_[0] = sensor_.node;
    for (size_t i = 0; i < n; ++i)
        if (QVPReceiveByte(&rx_, bytes[i], accept))
            on_frame();
}

void Line::on_frame()
{
    // Frames marked as responses are not requests; answering one would put a frame on the line
    // that nobody asked for.
    if (rx_.status & QVP_STATUS_RESPONSE)
        return;
    if (pace_)
        std::this_thread::sleep_until(lineFree_);
    // The master's next request is on the line: an answer held back goes out
    // now, ahead of this request's own answer, and so reaches the master
    // while it waits for that one. The lead lets the master take in the
    // late answer on its own before the right one follows.
    for (const Held& h : held_) {
        std::fprintf(log_, "{\"event\":\"late_answer\",\"of\":%u,\"reply_status\":%u,\"reply\":\"%s\"}\n", h.of,
                     unsigned(h.status), hex(h.answer.data(), h.answer.size()).c_str());
        (void)!write(master_, h.frame.data(), h.frame.size());
        // The lead time starts only after the late frame has been drained from the terminal.
        tcdrain(master_);
        usleep(h.leadMs * 1000U);
    }
    // Each held answer goes out once, whichever board the new request is addressed to.
    held_.clear();
    Board* b = board_of(rx_.toNode);
    if (!b)
        return;
    const uint8_t from = rx_.fromNode;
    const uint8_t status = rx_.status;
    const uint8_t* data = rx_.rxData;
    const uint8_t len = rx_.rxDataLen;
    // An empty request gets -1, which no fault limited to a code can match; faults for any code
    // still apply.
    requestCode_ = len > 0 ? data[0] : -1;
    std::ostringstream json;
    // "ms": when the request came in, on the simulator's monotonic clock.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The number is raised before it is printed, which is why the constructor starts it one below
    // the first number wanted.
    json << "{\"n\":" << ++count_ << ",\"ms\":" << ms << ",\"to\":" << unsigned(rx_.toNode)
         << ",\"from\":" << unsigned(from) << ",\"status\":" << unsigned(status) << ",\"data\":\"" << hex(data, len)
         << "\"";
    // A check or an abort can come as a status bit or as a single byte, 0x7D or 0x7E. A longer
    // request starting with one of these bytes is neither.
    const bool check = (status & QVP_STATUS_CHECK) || (len == 1 && data[0] == 0x7D);
    const bool abort = (status & QVP_STATUS_ABORT) || (len == 1 && data[0] == 0x7E);
    if (len > 0)
        json << ",\"code\":" << unsigned(data[0]) << ",\"request\":\""
             << (check       ? "check"
                     : abort ? "abort"
                             : request_name(data[0]))
             << "\"";
    // The JSON object is still open here. Later steps add members to it, and each way out must
    // write the closing brace exactly once.
    std::string line = json.str();

    // While the whole line is silent, the board's own silent fault is not used up. The request is
    // neither carried out nor remembered, so when the master sends it again it still counts as
    // new.
    if (silent_ || take(b->silent)) {
        std::fprintf(log_, "%s,\"answer\":\"silent\"}\n", line.c_str());
        return;
    }
    std::vector<uint8_t> answer;
    uint8_t answerStatus = 0;
    if (check || abort) {
        // A check or an abort moves the requester's sequence on like any
        // request: the request after it must not be taken for a repeat.
        b->rxStatus[from] = status;
        // Nothing is waiting for an answer, so only the status says so and the data stays empty.
        if (!b->pending) {
            answerStatus = QVP_STATUS_NOT_QUEUED;
        } else if (abort) {
            b->pending = false;
            answer = {kAbortDone};
        } else if (b->checksLeft > 0) {
            // With 2 as the argument of the queued fault, the request and the next two checks get
            // 0x26, and the third check gets the real answer.
            --b->checksLeft;
            answer = {kQueued};
        } else {
            b->pending = false;
            answer = b->finalAnswer;
        }
    } else {
        // A request is new when its sequence bit differs from that of the same node's last
        // request, or when either of the two carries the resync bit. The comparison must come
        // before the new status is stored.
        const bool isNew = ((status ^ b->rxStatus[from]) & QVP_STATUS_SEQUENCE) || (status & QVP_STATUS_RESYNC)
            || (b->rxStatus[from] & QVP_STATUS_RESYNC);
        b->rxStatus[from] = status;
        if (!isNew) {
            // A repeat of the last request: its answer again, not a second run.
            line += ",\"repeat\":true";
            answer = b->stored[from];
            answerStatus = b->storedStatus[from];
        } else if (!serve(*b, data, len, answer, answerStatus, line)) {
            std::fprintf(log_, "%s,\"answer\":\"none\"}\n", line.c_str());
            return;
        } else {
            // Stored per requesting node and before the queued fault can replace the answer, so a
            // repeat gets the real result rather than 0x26.
            b->stored[from] = answer;
            b->storedStatus[from] = answerStatus;
        }
        if (take(b->queued)) {
            b->pending = true;
            b->checksLeft = b->queued.arg;
            b->finalAnswer = answer;
            answer = {kQueued};
            line += ",\"queued\":true";
        }
    }
    send(*b, from, static_cast<uint8_t>((status & 3) | answerStatus | QVP_STATUS_RESPONSE), std::move(answer), line);
}

// Fills answer and status and returns true, or returns false when the board is to stay silent.
// Forced faults come first, then the delivery part, then the flash part; the switch sees only what
// those two left alone.
bool Line::serve(Board& b, const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, uint8_t& status,
                 std::string& json)
{
    // A forced status or result replaces the work: the request is not carried out, and this
    // outcome is what gets stored for a repeat.
    if (take(b.status)) {
        status = static_cast<uint8_t>(b.status.arg);
        return true;
    }
    if (take(b.result)) {
        answer = {static_cast<uint8_t>(b.result.arg)};
        return true;
    }
    if (len == 0) {
        status = QVP_STATUS_NOT_SERVED;
        return true;
    }
    if (b.delivery.serve(data, len, answer, json))
        return true;
    std::string version;
    if (b.flash.serve(data, len, answer, json, version)) {
        // A new image runs with its own version from now on.
        if (!version.empty()) {
            (void)b.fields.set_from_text(kFirmwareVersion, version);
            (void)b.fields.set_from_text(kIOBoardVersion, version);
        }
        if (BoardFlash::is_block(data[0]) && answer.size() == 3 && answer[0] == 0 && take(b.echo)) {
            // ARG more (default one) than the block number sent.
            const unsigned echoed = (answer[2] << 8 | answer[1]) + (b.echo.arg == 0 ? 1 : b.echo.arg);
            // Low byte first, as in the answer being altered: block 255 with the default offset
            // becomes 256 and goes out as 0x00, 0x01.
            answer[1] = static_cast<uint8_t>(echoed);
            answer[2] = static_cast<uint8_t>(echoed >> 8);
            json += ",\"fault\":\"echo\"";
        }
        return true;
    }
    const uint8_t code = data[0];
    // Reads the field number and finds where a value would start. Codes 0x40 and 0x41 carry two
    // bytes, high byte first, so 0x01 0x35 is field 309 with its value at offset 3; the short
    // codes carry one byte and reach no further than field 255. A request too short for its number
    // gets no answer at all.
    auto field_number = [&](unsigned& n, unsigned& valueAt) {
        const bool wide = code == 0x40 || code == 0x41;
        if (len < (wide ? 3 : 2))
            return false;
        n = wide ? (data[1] << 8 | data[2]) : data[1];
        valueAt = wide ? 3 : 2;
        json += ",\"field\":" + std::to_string(n);
        return true;
    };
    unsigned n = 0;
    unsigned at = 0;
    switch (code) {
    case 0x00:
        answer = {0, 2};
        answer.insert(answer.end(), b.name.begin(), b.name.end());
        answer.push_back(0);
        return true;
    case 0x20:
    case 0x40:
        if (!field_number(n, at))
            return false;
        if (n >= b.fields.count()) {
            answer = {kNotInCatalogue};
            return true;
        }
        // A loop current is measured when it is asked for.
        if (n == kIOLoopCurrent)
            (void)b.fields.set_number(n, b.delivery.model().adc(0));
        else if (n == kSelectedLoopCurrent)
            (void)b.fields.set_number(n,
                                      b.delivery.model().adc(static_cast<unsigned>(b.fields.number(kPortSelection))));
        answer = {0, b.devStatus};
        for (uint8_t v : b.fields.to_wire(n))
            answer.push_back(v);
        json += ",\"value\":" + b.fields.to_json(n);
        return true;
    case 0x21:
    case 0x41:
        if (!field_number(n, at))
            return false;
        if (n >= b.fields.count()) {
            answer = {kNotInCatalogue};
            return true;
        }
        {
            // The new value is written first because takes() reads it back from the table as a
            // number. The old bytes are kept so that a refused value can be undone.
            const std::vector<uint8_t> before = b.fields.to_wire(n);
            if (!b.fields.from_wire(n, data + at, len - at) || !takes(b, n, json)) {
                (void)b.fields.from_wire(n, before.data(), static_cast<unsigned>(before.size()));
                answer = {kOutOfRange};
                return true;
            }
        }
        json += ",\"value\":" + b.fields.to_json(n);
        answer = {0, b.devStatus};
        return true;
    case 0x7A:
    case 0x7B:
    case 0x7F: {
        // Code 0x7A is served by the I/O board only; 0x7B and 0x7F do the same work on both
        // boards.
        if (code == 0x7A && !b.serves7A) {
            status = QVP_STATUS_NOT_SERVED;
            return true;
        }
        if (len != 3 || data[1] > 2) {
            answer = {kOutOfRange};
            return true;
        }
        json += ",\"table\":" + std::to_string(data[1]) + ",\"block\":" + std::to_string(data[2]);
        // For the 362 fields of the I/O board, block 0 covers 0 to 252, block 1 covers 253 to 361,
        // and block 2 would start at 506 and gets the end-of-table code.
        const unsigned first = data[2] * kBlock;
        if (first >= b.fields.count()) {
            answer = {kEndOfTable};
            return true;
        }
        answer = {0, b.devStatus};
        for (unsigned f = first; f < std::min(first + kBlock, b.fields.count()); ++f) {
            const Field& x = b.fields.at(f);
            // One byte per field, from the table asked for: 0 is the type, 1 the width and 2 the
            // security.
            answer.push_back(data[1] == 0 ? x.type : data[1] == 1 ? x.width : static_cast<uint8_t>(x.security));
        }
        return true;
    }
    case 0x7C: {
        // A request of the wrong length is treated like an unknown index: both give rate 0 and are
        // refused before anything changes.
        const unsigned rate = len == 2 ? rate_of_library_index(data[1]) : 0;
        if (rate == 0) {
            answer = {kOutOfRange};
            return true;
        }
        json += ",\"baud\":" + std::to_string(rate);
        answer = {0, b.devStatus};
        // The new rate takes effect once this answer has left the line.
        pendingBaud_ = rate;
        return true;
    }
    // An acknowledgement only; nothing on the board changes.
    case 0x22: answer = {0, b.devStatus}; return true;
    case 0x23: answer = {0, b.devStatus, 0, 0x12, 0x34, 0x00, 0x07}; return true;
    case 0x24:
        // Commands 0 to 6 are accepted. The flow model is told at once, so metering follows the
        // command before the answer is sent.
        if (len != 2 || data[1] > 6) {
            answer = {kOutOfRange};
            return true;
        }
        b.lastCommand = data[1];
        b.delivery.model().command(data[1]);
        json += ",\"command\":" + std::to_string(data[1]);
        answer = {0, b.devStatus};
        return true;
    case 0x25: answer = {0, b.devStatus}; return true;
    case 0x26: answer = {0, b.devStatus, 0x01, 0x19}; return true;
    case 0x27: answer = {0, b.devStatus, b.securityLevel}; return true;
    case 0x28: answer = {0, b.devStatus, 0x12, 0x34, 0x00, 0x07}; return true;
    case 0x29: answer = {0}; return true;
    // The status alone tells the requester that the board doesn't know the code; the answer has no
    // data.
    default: status = QVP_STATUS_NOT_SERVED; return true;
    }
}

// Checks a value already stored in field n and starts what the board does with it. On false the
// caller restores the old value, so a refusal must come before any side effect.
bool Line::takes(Board& b, unsigned n, std::string& json)
{
    const double value = b.fields.number(n);
    switch (n) {
    case kNodeAddress:
        // The range check also keeps the cast to uint8_t below from wrapping.
        if (value < 1 || value > 250)
            return false;
        // The board answers at its old node and listens at the new one from
        // then on.
        movingBoard_ = &b;
        newNode_ = static_cast<uint8_t>(value);
        return true;
    case kProbeReference1:
    case kProbeReference2: b.delivery.calibrate_probe(n == kProbeReference1 ? 1 : 2, value, json); return true;
    case kPortSelection: return value < kPorts;
    case kCalibrateIOPort:
    case kCalibrateSelectedPort: {
        // A port can be calibrated at the two ends of its current loop only, 4 mA and 20 mA.
        if (value != 4 && value != 20)
            return false;
        // The I/O board's field means port 0; the other field uses the port chosen earlier through
        // the port selection field.
        const unsigned port = n == kCalibrateIOPort ? 0 : static_cast<unsigned>(b.fields.number(kPortSelection));
        json += ",\"port\":" + std::to_string(port);
        return true;
    }
    default: return true;
    }
}

// Takes the answer by value because a fault may alter it; the copy stored for repeats stays as it
// was. Length changes come before framing, so the frame is built around the altered data, while
// the CRC fault spoils the finished frame.
void Line::send(Board& b, uint8_t to, uint8_t status, std::vector<uint8_t> answer, std::string& json)
{
    const char* fault = nullptr;
    if (take(b.wronglen)) {
        // ARG bytes more (default one); a negative ARG takes bytes away.
        const int delta = b.wronglen.arg == 0 ? 1 : static_cast<int>(b.wronglen.arg);
        // An answer of 3 bytes becomes 1 with an argument of -2 and is empty with -5. Added bytes
        // are zero.
        answer.resize(static_cast<size_t>(std::max(0, static_cast<int>(answer.size()) + delta)), 0);
        fault = "wronglen";
    }
    uint8_t frame[QVP_MAX_FRAME];
    const uint16_t length =
        QVPBuildMessage(to, b.node, status, answer.data(), static_cast<uint8_t>(answer.size()), frame);
    if (take(b.badcrc)) {
        // XOR with a value other than 0 is sure to change the byte. If the length fault hit as
        // well, the log names only this one.
        frame[length - 1] ^= 0x5A;
        fault = "badcrc";
    }
    std::vector<uint8_t> bytes(frame, frame + length);
    json += ",\"reply_status\":" + std::to_string(status) + ",\"reply\":\"" + hex(answer.data(), answer.size()) + "\"";
    if (take(b.late)) {
        json += ",\"answer\":\"late\"}";
        std::fprintf(log_, "%s\n", json.c_str());
        // The finished frame is kept, with any damage already in it, and on_frame() writes it when
        // the next request arrives. The fault's argument is the lead in milliseconds.
        held_.push_back({count_, status, std::move(answer), std::move(bytes), b.late.arg});
        return;
    }
    if (fault)
        json += std::string(",\"answer\":\"") + fault + "\"";
    std::fprintf(log_, "%s}\n", json.c_str());
    write_line(bytes.data(), bytes.size());
    // A node change or a rate change asked for by this request follows its
    // answer.
    if (movingBoard_ != nullptr) {
        // The frame above was built with the old node as its sender; changing the number earlier
        // would make the answer seem to come from a board the master did not ask.
        movingBoard_->node = newNode_;
        movingBoard_ = nullptr;
    }
    if (pendingBaud_ != 0) {
        // Waits for the answer to leave the terminal before the rate changes. From then on a
        // master still at the old rate is heard as noise.
        tcdrain(master_);
        speed_ = speed_of(pendingBaud_);
        pendingBaud_ = 0;
    }
}

// Runs one text command and returns its reply, which starts with "error" when the command is
// refused here. Options of the form after=, code= and node= may stand anywhere in the line and are
// taken out before the words are counted; without node= the I/O board is meant.
std::string Line::control(const std::string& command)
{
    std::istringstream in(command);
    std::vector<std::string> words;
    Board* b = &io_;
    int after = 0;
    int code = -1;
    for (std::string w; in >> w;) {
        if (w.rfind("after=", 0) == 0) {
            after = static_cast<int>(std::strtol(w.c_str() + 6, nullptr, 10));
        } else if (w.rfind("code=", 0) == 0) {
            // Base 0 lets the code be written as 0x30 or as 48.
            code = static_cast<int>(std::strtol(w.c_str() + 5, nullptr, 0));
        } else if (w.rfind("node=", 0) == 0) {
            const unsigned node = static_cast<unsigned>(std::strtoul(w.c_str() + 5, nullptr, 10));
            // Matches the current node numbers, so a board that has moved must be named by its new
            // one. The sensor board can be set up even while it is switched off.
            b = node == sensor_.node ? &sensor_ : node == io_.node ? &io_ : nullptr;
            if (!b)
                return "error unknown node";
        } else {
            words.push_back(w);
        }
    }
    if (words.empty())
        return "error empty command";
    const std::string& verb = words[0];
    if (verb == "ping")
        return "ok";
    if (verb == "set" && words.size() >= 3) {
        const unsigned n = static_cast<unsigned>(std::strtoul(words[1].c_str(), nullptr, 10));
        std::string value = words[2];
        for (size_t i = 3; i < words.size(); ++i)
            value += " " + words[i];
        // Writes straight to the field table without takes(), so setting field 102 here does not
        // move the board. The words of the value are joined by single spaces.
        return n < b->fields.count() && b->fields.set_from_text(n, value) ? "ok" : "error bad field or value";
    }
    if (verb == "get" && words.size() == 2) {
        const unsigned n = static_cast<unsigned>(std::strtoul(words[1].c_str(), nullptr, 10));
        return n < b->fields.count() ? "ok " + b->fields.to_json(n) : "error bad field";
    }
    if (verb == "clear") {
        // Resets the faults of the chosen board only. An answer already queued or held back stays
        // as it is.
        b->silent = b->badcrc = b->wronglen = b->late = b->queued = b->status = b->result = b->echo = Fault{};
        return "ok";
    }
    if (verb == "baud" && words.size() == 2) {
        // Takes effect at once, unlike the change-rate request, which waits for its answer to be
        // sent.
        speed_ = speed_of(static_cast<unsigned>(std::strtoul(words[1].c_str(), nullptr, 10)));
        return "ok";
    }
    if (verb == "sensor" && words.size() == 2) {
        sensorOn_ = words[1] == "on";
        return "ok";
    }
    if ((verb == "silent" || verb == "pace") && words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
        (verb == "silent" ? silent_ : pace_) = words[1] == "on";
        return "ok";
    }
    if (verb == "fault" && words.size() >= 3) {
        Fault f;
        f.count = static_cast<int>(std::strtol(words[2].c_str(), nullptr, 10));
        // Read as signed so that a negative argument survives: -2 is stored as unsigned, and
        // send() turns it back into -2.
        f.arg = words.size() > 3 ? static_cast<unsigned>(std::strtol(words[3].c_str(), nullptr, 0)) : 0;
        f.skip = after;
        f.code = code;
        const std::string& kind = words[1];
        Fault* target = kind == "silent" ? &b->silent
            : kind == "badcrc"           ? &b->badcrc
            : kind == "wronglen"         ? &b->wronglen
            : kind == "late"             ? &b->late
            : kind == "queued"           ? &b->queued
            : kind == "status"           ? &b->status
            : kind == "result"           ? &b->result
            : kind == "echo"             ? &b->echo
                                         : nullptr;
        if (!target)
            return "error unknown fault";
        *target = f;
        return "ok";
    }
    // An empty reply means that the part did not know the command, so the delivery part is asked
    // first, then the flash part, and only then is the command reported as unknown.
    std::string reply = b->delivery.control(words);
    if (reply.empty())
        reply = b->flash.control(words);
    return reply.empty() ? "error unknown command" : reply;
}

}  // namespace sim
