// Tank-level gauges on one line: the reporting-on command
// AA 00 00 02 C0 01 0F 3F is answered AA 00 00 01 C0 00; from then on the
// gauges send their level reports when told:
//
//   report NAME VOLUME   one report of 18 bytes: AA 00 00 0E C3, the name in
//                        bytes 5-12 (NUL-padded), the volume as a single
//                        (strtod: also nan, 1e10), least significant byte
//                        first, in bytes 13-16, and a sum byte
//   mute on|off          the reporting-on command is not answered
#include "sim/fielddev/device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fielddev {

namespace {

const Bytes kReportingOn = {0xAA, 0x00, 0x00, 0x02, 0xC0, 0x01, 0x0F, 0x3F};
const Bytes kReportingOnAnswer = {0xAA, 0x00, 0x00, 0x01, 0xC0, 0x00};
constexpr size_t kNameBytes = 8;

class Gauge final : public Device {
public:
    void receive(const uint8_t* data, size_t size, Host& host) override
    {
        pending_.insert(pending_.end(), data, data + size);
        while (pending_.size() >= kReportingOn.size()) {
            if (!std::equal(kReportingOn.begin(), kReportingOn.end(), pending_.begin())) {
                host.log(",\"request\":\"unknown\",\"bytes\":\"" + hex(Bytes{pending_[0]}) + "\"");
                pending_.erase(pending_.begin());
                continue;
            }
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(kReportingOn.size()));
            std::string json = ",\"request\":\"reporting on\",\"bytes\":\"" + hex(kReportingOn) + "\"";
            if (muted_)
                json += ",\"answered\":false";
            else
                host.answer(kReportingOnAnswer, json);
            host.log(json);
        }
    }

    std::string control(const std::vector<std::string>& w, Host& host) override
    {
        if (w[0] == "mute" && w.size() == 2) {
            muted_ = w[1] == "on";
            return "ok";
        }
        if (w[0] == "report" && w.size() == 3) {
            Bytes frame{0xAA, 0x00, 0x00, 0x0E, 0xC3};
            std::string name = w[1];
            name.resize(kNameBytes, '\0');
            frame.insert(frame.end(), name.begin(), name.end());
            const float volume = std::strtof(w[2].c_str(), nullptr);
            uint32_t bits = 0;
            std::memcpy(&bits, &volume, sizeof bits);
            for (int i = 0; i < 4; ++i)
                frame.push_back(static_cast<uint8_t>(bits >> (8 * i)));
            uint8_t sum = 0;
            for (size_t i = 3; i < frame.size(); ++i)
                sum = static_cast<uint8_t>(sum + frame[i]);
            frame.push_back(sum);
            host.send(frame);
            return "ok " + hex(frame);
        }
        return "";
    }

private:
    Bytes pending_;
    bool muted_ = false;
};

}  // namespace

Device* make_gauge() { return new Gauge; }

}  // namespace fielddev
