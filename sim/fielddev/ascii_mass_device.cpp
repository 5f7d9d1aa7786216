// The mass-meter transmitter's ASCII protocol (7E1): the request
// 7F 7F 23 ADDRESS COMMAND 3F 0D 0A 7F 7F, ADDRESS 'A' + product; the answer
// 7F 7F TEXT CR 7F 7F, TEXT "<address><command>=<value> <unit>". Only the
// addresses of --ids answer (id 1 is 'A'). A reset ('r') zeroes the quantity
// and is not answered.
//
//   qty TEXT      the quantity text (default 0.00)
//   flow TEXT     the flow-rate text (default 0.00)
//   unit TEXT     the unit text after the value (default kg)
//   text TEXT     the next answers' text as it stands (blanks as '_');
//                 "text off" goes back to the values
#include "sim/fielddev/device.h"

#include <algorithm>

namespace fielddev {

namespace {

constexpr uint8_t kFrame = 0x7F;
constexpr uint8_t kStart = 0x23;
constexpr size_t kRequestSize = 10;

class AsciiMassMeter final : public Device {
public:
    explicit AsciiMassMeter(const Options& o)
        : ids_(o.ids)
    { }

    void receive(const uint8_t* data, size_t size, Host& host) override
    {
        pending_.insert(pending_.end(), data, data + size);
        while (pending_.size() >= 3) {
            if (pending_[0] != kFrame || pending_[1] != kFrame || pending_[2] != kStart) {
                host.log(",\"request\":\"unknown\",\"bytes\":\"" + hex(Bytes{pending_[0]}) + "\"");
                pending_.erase(pending_.begin());
                continue;
            }
            if (pending_.size() < kRequestSize)
                return;
            const Bytes frame(pending_.begin(), pending_.begin() + kRequestSize);
            pending_.erase(pending_.begin(), pending_.begin() + kRequestSize);
            serve(frame, host);
        }
    }

    std::string control(const std::vector<std::string>& w, Host&) override
    {
        if (w.size() != 2)
            return "";
        if (w[0] == "qty")
            qty_ = w[1];
        else if (w[0] == "flow")
            flow_ = w[1];
        else if (w[0] == "unit")
            unit_ = w[1];
        else if (w[0] == "text") {
            text_ = w[1] == "off" ? std::string() : w[1];
            std::replace(text_.begin(), text_.end(), '_', ' ');
        } else
            return "";
        return "ok";
    }

private:
    void serve(const Bytes& frame, Host& host)
    {
        const char address = static_cast<char>(frame[3]);
        const char command = static_cast<char>(frame[4]);
        std::string json = ",\"request\":" + json_text(std::string(1, command))
            + ",\"address\":" + json_text(std::string(1, address)) + ",\"bytes\":\"" + hex(frame) + "\"";
        const unsigned id = static_cast<unsigned>(address - 'A') + 1;
        if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) {
            host.log(json + ",\"answered\":false");
            return;
        }
        if (command == 'r') {
            qty_ = "0.00";
            host.log(json + ",\"reset\":true");
            return;
        }
        std::string text = text_;
        if (text.empty())
            text = std::string(1, address) + command + "=" + (command == 'f' ? flow_ : qty_) + " " + unit_;
        Bytes answer{kFrame, kFrame};
        answer.insert(answer.end(), text.begin(), text.end());
        answer.insert(answer.end(), {0x0D, kFrame, kFrame});
        json += ",\"text\":" + json_text(text);
        host.answer(answer, json);
        host.log(json);
    }

    std::vector<unsigned> ids_;
    Bytes pending_;
    std::string qty_ = "0.00";
    std::string flow_ = "0.00";
    std::string unit_ = "kg";
    std::string text_;
};

}  // namespace

Device* make_ascii_mass_meter(const Options& options) { return new AsciiMassMeter(options); }

}  // namespace fielddev
