#include "bench/board_request_log.h"

#include "bench/board_bench_support.h"
#include "link/protocol/frame.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace QvBench {

namespace {

constexpr double kWireUsPerByte = 10.0 * 1e6 / 115200.0;

// The bytes of a hex text as the simulator logs request and answer data.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The text of a string member of one JSON log line ("" when absent).
std::string Member(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size();
    return line.substr(start, line.find('"', start) - start);
}

// The bytes of one message of these data bytes, framed and stuffed.
unsigned FrameBytes(uint8_t to, uint8_t from, uint8_t status, const std::vector<uint8_t>& data)
{
    uint8_t frame[QVP_MAX_FRAME];
    return QVPBuildMessage(to, from, status, data.data(), static_cast<uint8_t>(data.size()), frame);
}

}  // namespace

Exchanges& Exchanges::operator+=(const Exchanges& o)
{
    count += o.count;
    polls += o.polls;
    faulty += o.faulty;
    fieldSets += o.fieldSets;
    countedSets += o.countedSets;
    wireUs += o.wireUs;
    floorUs += o.floorUs;
    return *this;
}

RequestLog::RequestLog(uint8_t node, uint16_t countedField)
    : node_(node)
    , countedField_(countedField)
{ }

Exchanges RequestLog::next()
{
    Exchanges e;
    std::ifstream in(SandboxRoot() + "/var/log/board_sim.jsonl");
    in.seekg(offset_);
    std::string line;
    // Only whole lines count; a line still being written is read next time.
    while (std::getline(in, line) && !in.eof()) {
        offset_ += static_cast<std::streamoff>(line.size() + 1);
        if (line.find("\"request\"") == std::string::npos)
            continue;
        if (line.find("\"answer\":") != std::string::npos || line.find("\"repeat\":true") != std::string::npos
            || line.find("\"to\":" + std::to_string(node_) + ",") == std::string::npos) {
            ++e.faulty;
            continue;
        }
        if (line.find("\"request\":\"get_delivery_values\"") != std::string::npos) {
            ++e.polls;
            continue;
        }
        const std::vector<uint8_t> request = FromHex(Member(line, "data"));
        const std::vector<uint8_t> answer = FromHex(Member(line, "reply"));
        const unsigned requestBytes = FrameBytes(node_, QVP_MASTER_NODE, 0, request);
        const double requestUs = requestBytes * kWireUsPerByte;
        const double answerUs = FrameBytes(QVP_MASTER_NODE, node_, QVP_STATUS_RESPONSE, answer) * kWireUsPerByte;
        // The port's transmitter stays on after a request for at least this
        // long; on a pseudo-terminal the request leaves at once, so the
        // answer comes in during the hold.
        const double holdUs = (requestBytes / 12 + 4) * 1000.0;
        ++e.count;
        const bool fieldSet = line.find("\"request\":\"set_field\"") != std::string::npos;
        e.fieldSets += fieldSet;
        e.countedSets += fieldSet && line.find("\"field\":" + std::to_string(countedField_) + ",") != std::string::npos;
        e.wireUs += requestUs + answerUs;
        e.floorUs += std::max(requestUs + answerUs, holdUs);
    }
    return e;
}

}  // namespace QvBench
