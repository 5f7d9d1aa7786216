/*
 * Turns each delivery request into an answer, a piece of log JSON and a change of the board's
 * state. A request passes the code check, then the length check, then its own case; parameter
 * blocks go through take_block, and only a finished parameter record is handed to the flow model.
 * The model owns the presets and the amounts, while the valve and calibration records stay here.
 * Both serve and control advance the model first, so a change never applies to time already past.
 */
#include "sim/board/delivery_board.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

// The one-byte answer to a request of the wrong length and to a refused block.
constexpr uint8_t kOutOfRange = 113;
// Record bytes in a full block, not counting the code and the block number: a record of 600 bytes
// would travel as 253, 253 and 94.
constexpr unsigned kBlockBytes = 253;

// Most significant byte first: 01 02 03 04 reads 0x01020304. The casts come before the shifts so
// that a high bit never lands in a signed int's sign.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
// Least significant byte first: 01 02 03 04 reads 0x04030201.
uint32_t le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// Builds the bit pattern by value, so the result does not depend on the host's byte order: 3F F0
// and six zero bytes give 1.0.
double be_double(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | p[i];
    return std::bit_cast<double>(bits);
}

// The inverse of be_double. It appends, so the result byte must already be in the answer.
void push_be_double(std::vector<uint8_t>& out, double v)
{
    const auto bits = std::bit_cast<uint64_t>(v);
    for (int i = 7; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A record's bytes after the result 0.
std::vector<uint8_t> with_result(const Record& r)
{
    // One byte of value 0, not an empty vector.
    std::vector<uint8_t> answer{0};
    answer.insert(answer.end(), r.bytes().begin(), r.bytes().end());
    return answer;
}

// A word not given reads as "", which control takes as a missing argument.
std::string arg(const std::vector<std::string>& words, size_t i) { return i < words.size() ? words[i] : ""; }

}  // namespace

// The model and params_ must share one layout, because a completed params_.record replaces the
// model's own record.
DeliveryBoard::DeliveryBoard(bool sensor)
    : sensor_(sensor)
    , model_(sensor ? kSondrixParams : kDeliveryParams)
    , params_{Record(sensor ? kSondrixParams : kDeliveryParams)}
    , valve_{Record(kDigitalValveParams)}
    , calibration_(kCalibrationParams)
{
    // Both starting points lie on the ten counts an ohm that calibrate_probe uses, so moving one
    // point leaves the other consistent with it.
    calibration_.set("RTDresist1", 100.0);
    calibration_.set("RTDresist2", 138.5);
    calibration_.set("RTDadc1", 1000);
    calibration_.set("RTDadc2", 1385);
}

bool DeliveryBoard::serves(uint8_t code) const
{
    if (code == 0xC2)
        return true;
    // The sensor board's answer is final here; the codes below are the I/O board's alone.
    if (sensor_)
        return code == 0xC0 || code == 0xC1;
    return (code >= 0x30 && code <= 0x37 && code != 0x32) || code == 0x3E || code == 0x42;
}

// data holds the code, the block number and then record bytes. For a record of 600 bytes, block 2
// starts at 506, so 94 bytes are due and len must be 96.
bool DeliveryBoard::take_block(Assembly& a, const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer,
                               std::string& json)
{
    const unsigned size = a.record.layout().size;
    const unsigned block = len >= 2 ? data[1] : 0;
    const unsigned offset = block * kBlockBytes;
    // A block number past the record's end gives 0 due bytes; the subtraction would wrap around
    // there.
    const unsigned due = offset < size ? std::min(size - offset, kBlockBytes) : 0;
    const unsigned n = len >= 2 ? len - 2U : 0;
    json += ",\"block\":" + std::to_string(block) + ",\"bytes\":" + std::to_string(n);
    // The first failing test names the error. Block 0 is exempt from the order test, so a sender
    // may start over at any time.
    const char* error = len < 2         ? "short"
        : due == 0 || n != due          ? "block_length"
        : block != 0 && block != a.next ? "block_order"
                                        : nullptr;
    if (error) {
        json += std::string(",\"error\":\"") + error + "\"";
        // From here only block 0 is accepted. Bytes already copied may stay, since a new run
        // overwrites them all before it can complete.
        a.next = 0;
        answer = {kOutOfRange};
        return false;
    }
    // Fits the record, because n equals due, which is never more than what is left after offset.
    std::copy(data + 2, data + len, a.record.bytes().begin() + offset);
    json += ",\"members\":{" + a.record.members_json(offset, offset + n) + "}";
    const bool complete = offset + n == size;
    // Going back to 0 after the last block keeps a repeated last block of a longer record from
    // completing it twice.
    a.next = complete ? 0 : block + 1;
    json += std::string(",\"complete\":") + (complete ? "true" : "false");
    answer = {0};
    return complete;
}

// data must hold at least the code byte. A refused request still returns true, since it has its
// answer; false leaves the code to the caller.
bool DeliveryBoard::serve(const uint8_t* data, uint8_t len, std::vector<uint8_t>& answer, std::string& json)
{
    const uint8_t code = data[0];
    if (!serves(code))
        return false;
    // Neither fill nor set_outputs moves the clock, so the flow up to this request has to be
    // metered here.
    model_.advance();
    // The exact length of each request of a fixed size.
    unsigned expected = 0;
    // Lengths include the code byte: 0x33 is 1 + 4 + 4 = 9, and 0x3E is 1 + 3 x 8 + 2 = 27. The
    // block codes keep 0, as take_block checks their length itself.
    switch (code) {
    case 0x30:
    case 0xC0: expected = 5; break;
    case 0x33: expected = 9; break;
    case 0x34:
    case 0x36: expected = 1; break;
    case 0x35: expected = 1 + kCalibrationParams.size; break;
    case 0x37: expected = 1 + kDeliveryPresets.size; break;
    case 0x3E: expected = 27; break;
    case 0xC2: expected = 4; break;
    default: break;
    }
    // The fixed offsets and whole-record copies below rely on this check.
    if (expected != 0 && len != expected) {
        json += ",\"error\":\"length\"";
        answer = {kOutOfRange};
        return true;
    }
    switch (code) {
    case 0x30:
    case 0xC0: {
        Record values(sensor_ ? kSondrixValues : kDeliveryValues);
        model_.fill(values);
        json += ",\"register_state\":" + std::to_string(be32(data + 1)) + ",\"values\":" + values.to_json();
        answer = with_result(values);
        return true;
    }
    // The model sees nothing of a record until its last block is in.
    case 0x31:
    case 0xC1:
        if (take_block(params_, data, len, answer, json))
            model_.take(params_.record);
        return true;
    // The completed valve record does not touch the flow model; it is kept for the "record valve"
    // command.
    case 0x42: (void)take_block(valve_, data, len, answer, json); return true;
    case 0x33: {
        // These two words come least significant byte first, unlike the poll's word.
        const uint32_t mask = le32(data + 1);
        const uint32_t setting = le32(data + 5);
        model_.set_outputs(mask, setting);
        // set_outputs meters nothing, so the logged quantities are those at arrival, while the
        // flow rate already follows the new outputs.
        json += ",\"mask\":" + std::to_string(mask) + ",\"setting\":" + std::to_string(setting)
            + ",\"outputs\":" + std::to_string(model_.outputs()) + quantities_json();
        answer = {0};
        return true;
    }
    case 0x34:
        json += ",\"calibration\":" + calibration_.to_json();
        answer = with_result(calibration_);
        return true;
    case 0x35:
        std::copy(data + 1, data + len, calibration_.bytes().begin());
        json += ",\"calibration\":" + calibration_.to_json();
        answer = {0};
        return true;
    case 0x36:
        json += ",\"presets\":" + model_.presets().to_json();
        answer = with_result(model_.presets());
        return true;
    case 0x37: {
        Record presets(kDeliveryPresets);
        std::copy(data + 1, data + len, presets.bytes().begin());
        model_.set_presets(presets);
        json += ",\"presets\":" + presets.to_json();
        answer = {0};
        return true;
    }
    case 0x3E: {
        const double baseTemp = be_double(data + 1);
        const double compParam = be_double(data + 9);
        const double temp = be_double(data + 17);
        const uint8_t compType = data[25];
        // With compParam 0.001, baseTemp 15 and temp 25 the factor is 1 - 0.001 x 10 = 0.99. It is
        // only answered and logged; the model's net amounts use its own factor.
        const double vcf = answered_vcf(compType == 0 ? 1.0 : 1.0 - compParam * (temp - baseTemp));
        json += ",\"baseTemp\":" + json_number(baseTemp) + ",\"compParam\":" + json_number(compParam)
            + ",\"temp\":" + json_number(temp) + ",\"compType\":" + std::to_string(compType)
            + ",\"tempUOM\":" + std::to_string(data[26]) + ",\"vcf\":" + json_number(vcf);
        answer = {0};
        push_be_double(answer, vcf);
        return true;
    }
    case 0xC2:
        oscillatingOutput_ = data[1];
        // High byte first and signed: FF FF is -1.
        oscillateTime_ = static_cast<int16_t>(data[2] << 8 | data[3]);
        json += ",\"dout\":" + std::to_string(oscillatingOutput_) + ",\"otime\":" + std::to_string(oscillateTime_);
        answer = {0};
        return true;
    // Each code that serves accepts has a case above; a code added there needs one here too, or it
    // ends as not served.
    default: return false;
    }
}

// The quantities metered when an output request came in, for its log line:
// what had flowed by the time the valves were told to move.
std::string DeliveryBoard::quantities_json() const
{
    // The I/O board's layout fits, as only 0x33 asks for this and the sensor board does not serve
    // it.
    Record values(kDeliveryValues);
    model_.fill(values);
    return ",\"grossQty\":" + json_number(values.get("grossQty")) + ",\"netQty\":" + json_number(values.get("netQty"))
        + ",\"flowRate\":" + json_number(values.get("flowRate"));
}

// Returns "" for an unknown verb, and also for most known verbs whose argument is missing or not
// one of the allowed words.
std::string DeliveryBoard::control(const std::vector<std::string>& words)
{
    const std::string& verb = words[0];
    const std::string a1 = arg(words, 1);
    const std::string a2 = arg(words, 2);
    const double v1 = std::strtod(a1.c_str(), nullptr);
    // Base 0 takes 0x800 and 2048 alike; a leading 0 means octal.
    const auto bits = static_cast<uint32_t>(std::strtoul(a1.c_str(), nullptr, 0));
    model_.advance();
    if (verb == "run" || verb == "pause" || verb == "end") {
        model_.command(verb == "run" ? 0 : verb == "pause" ? 1 : 2);
        return "ok";
    }
    if (verb == "valves" && (a1 == "on" || a1 == "off")) {
        model_.set_valves(a1 == "on");
        return "ok";
    }
    if (verb == "lowflow" && !a1.empty()) {
        model_.set_low_rate(v1);
        return "ok";
    }
    if (verb == "rundown" && !a1.empty()) {
        // Milliseconds in the command, seconds in the model: 200 becomes 0.2.
        model_.set_run_down(v1 / 1000);
        return "ok";
    }
    if (verb == "flow" && !a1.empty()) {
        model_.set_pulse_rate(v1);
        return "ok";
    }
    if (verb == "pulses" && !a1.empty()) {
        model_.add_pulses(v1);
        return "ok";
    }
    if (verb == "getvcf")
        return vcf_answer_control(words);
    if (verb == "vcf" && !a1.empty()) {
        model_.set_vcf(v1);
        return "ok";
    }
    if (verb == "temp" && !a1.empty()) {
        model_.set_temperature(v1, a2.empty() ? -1 : std::atoi(a2.c_str()));
        return "ok";
    }
    if (verb == "status" && !a1.empty()) {
        model_.set_status(bits);
        return "ok";
    }
    if (verb == "inputs" && !a1.empty()) {
        model_.set_inputs(bits);
        return "ok";
    }
    // A negative index turns into a huge unsigned one, which set_adc refuses.
    if (verb == "adc" && !a1.empty())
        return model_.set_adc(a2.empty() ? 0 : static_cast<unsigned>(std::atoi(a2.c_str())), v1) ? "ok"
                                                                                                 : "error bad input";
    if (verb == "dvstatus" && (a1 == "0" || a1 == "1")) {
        model_.set_valid(a1 == "1");
        return "ok";
    }
    if (verb == "values")
        return "ok " + model_.to_json();
    // "params" shows the last whole record the model took, while "valve" shows the assembly
    // itself, including blocks of a run not yet finished.
    if (verb == "record") {
        if (a1 == "params")
            return "ok " + model_.params().to_json();
        if (a1 == "valve")
            return "ok " + valve_.record.to_json();
        if (a1 == "calibration")
            return "ok " + calibration_.to_json();
        if (a1 == "presets")
            return "ok " + model_.presets().to_json();
        return "error unknown record";
    }
    return "";
}

std::string DeliveryBoard::vcf_answer_control(const std::vector<std::string>& words)
{
    const std::string a1 = arg(words, 1);
    if (a1 == "off") {
        vcfSet_ = false;
        return "ok";
    }
    if (a1.empty())
        return "error bad input";
    // Text that is no number reads as 0 and is then answered as the factor.
    vcfSet_ = true;
    vcfAnswer_ = std::strtod(a1.c_str(), nullptr);
    return "ok";
}

double DeliveryBoard::answered_vcf(double computed) const { return vcfSet_ ? vcfAnswer_ : computed; }

void DeliveryBoard::calibrate_probe(unsigned point, double resistance, std::string& json)
{
    // Ten counts an ohm: the factory points 100.0 and 138.5 ohms read 1000
    // and 1385.
    constexpr double kCountsPerOhm = 10.0;
    // Any point other than 1 goes to the second one.
    const bool first = point == 1;
    calibration_.set(first ? "RTDresist1" : "RTDresist2", resistance);
    // Rounded to a whole count: 120.04 ohms gives 1200.
    calibration_.set(first ? "RTDadc1" : "RTDadc2", std::lround(resistance * kCountsPerOhm));
    json += ",\"calibration\":" + calibration_.to_json();
}

}  // namespace sim
