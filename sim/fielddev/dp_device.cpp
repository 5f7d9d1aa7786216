// The differential-pressure transducer at address 250 (0xFA): function 48
// initialises it (a 10-byte answer), function 73 reads channel 1 (9 bytes:
// the pressure in bar as a single, most significant byte first, and a status
// byte). Every frame ends with its CRC-16, high byte first; a request whose
// CRC is wrong is logged and not answered, as the transducer would.
//
//   pressure BAR       the pressure it reads (strtod: also nan, inf, 1e30)
//   status BYTE        the status byte of its reads (default 0)
//   uninit             reads are answered with exception 32 until the next
//                      initialise
#include "sim/fielddev/device.h"

#include <cstdlib>
#include <cstring>

namespace fielddev {

namespace {

constexpr uint8_t kAddress = 0xFA;
constexpr uint8_t kInitialise = 0x30;
constexpr uint8_t kRead = 0x49;
constexpr uint8_t kMustInitialise = 0x20;

void push_crc(Bytes& frame)
{
    const uint16_t crc = crc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
}

class Transducer final : public Device {
public:
    void receive(const uint8_t* data, size_t size, Host& host) override
    {
        pending_.insert(pending_.end(), data, data + size);
        while (pending_.size() >= 2) {
            size_t length = 0;
            if (pending_[0] == kAddress && pending_[1] == kInitialise)
                length = 4;
            else if (pending_[0] == kAddress && pending_[1] == kRead)
                length = 5;
            if (length == 0) {
                host.log(",\"request\":\"unknown\",\"bytes\":\"" + hex(Bytes{pending_[0]}) + "\"");
                pending_.erase(pending_.begin());
                continue;
            }
            if (pending_.size() < length)
                return;
            const Bytes frame(pending_.begin(), pending_.begin() + static_cast<long>(length));
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(length));
            serve(frame, host);
        }
    }

    std::string control(const std::vector<std::string>& w, Host&) override
    {
        if (w[0] == "pressure" && w.size() == 2) {
            pressure_ = std::strtof(w[1].c_str(), nullptr);
            return "ok";
        }
        if (w[0] == "status" && w.size() == 2) {
            status_ = static_cast<uint8_t>(std::strtoul(w[1].c_str(), nullptr, 0));
            return "ok";
        }
        if (w[0] == "uninit") {
            initialised_ = false;
            return "ok";
        }
        return "";
    }

private:
    void serve(const Bytes& frame, Host& host)
    {
        const bool read = frame[1] == kRead;
        std::string json =
            std::string(",\"request\":\"") + (read ? "read" : "initialise") + "\",\"bytes\":\"" + hex(frame) + "\"";
        const uint16_t crc = crc16(frame.data(), frame.size() - 2);
        if (frame[frame.size() - 2] != (crc >> 8) || frame.back() != (crc & 0xFF)) {
            host.log(json + ",\"error\":\"crc\"");
            return;
        }
        Bytes answer{kAddress};
        const long exception = host.take_fault("exception");
        if (exception >= 0 || (read && !initialised_)) {
            const uint8_t code = exception >= 0 ? static_cast<uint8_t>(exception) : kMustInitialise;
            answer.push_back(static_cast<uint8_t>(frame[1] | 0x80));
            answer.push_back(code);
            json += ",\"exception\":" + std::to_string(code);
        } else if (!read) {
            initialised_ = true;
            answer.insert(answer.end(), {kInitialise, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
        } else {
            const long status = host.take_fault("status");
            const uint8_t s = status >= 0 ? static_cast<uint8_t>(status) : status_;
            uint32_t bits = 0;
            std::memcpy(&bits, &pressure_, sizeof bits);
            answer.insert(answer.end(),
                          {kRead, static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                           static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits), s});
            json += ",\"pressure\":" + json_number(pressure_) + ",\"status\":" + std::to_string(s);
        }
        push_crc(answer);
        host.answer(answer, json);
        host.log(json);
    }

    Bytes pending_;
    float pressure_ = 0.0f;
    uint8_t status_ = 0;
    bool initialised_ = false;
};

}  // namespace

Device* make_dp_transducer() { return new Transducer; }

}  // namespace fielddev
