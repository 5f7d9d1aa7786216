// The densitometer: answers its poll 01 00 00 00 08 02 03 00 with 32 bytes,
// "@!0005" DENSITY "@!0008" TEMPERATURE "@", padded with blanks.
//
//   density TEXT        the density text it reports (default 0.8150)
//   temperature TEXT    the temperature text (default 15.00)
//   reply TEXT          a reply of its own (blanks as '_'), padded or cut to
//                       32 bytes; "reply off" goes back to the reading
#include "sim/fielddev/device.h"

#include <algorithm>

namespace fielddev {

namespace {

const Bytes kPoll = {0x01, 0x00, 0x00, 0x00, 0x08, 0x02, 0x03, 0x00};
constexpr size_t kReplySize = 32;

class Densitometer final : public Device {
public:
    void receive(const uint8_t* data, size_t size, Host& host) override
    {
        pending_.insert(pending_.end(), data, data + size);
        while (pending_.size() >= kPoll.size()) {
            if (!std::equal(kPoll.begin(), kPoll.end(), pending_.begin())) {
                host.log(",\"request\":\"unknown\",\"bytes\":\"" + hex(Bytes(pending_.begin(), pending_.begin() + 1))
                         + "\"");
                pending_.erase(pending_.begin());
                continue;
            }
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(kPoll.size()));
            std::string json = ",\"request\":\"poll\",\"bytes\":\"" + hex(kPoll) + "\"";
            const std::string text = reply();
            json += ",\"reply\":" + json_text(text);
            host.answer(Bytes(text.begin(), text.end()), json);
            host.log(json);
        }
    }

    std::string control(const std::vector<std::string>& w, Host&) override
    {
        if (w[0] == "density" && w.size() == 2) {
            density_ = w[1];
            return "ok";
        }
        if (w[0] == "temperature" && w.size() == 2) {
            temperature_ = w[1];
            return "ok";
        }
        if (w[0] == "reply" && w.size() == 2) {
            own_ = w[1] == "off" ? std::string() : w[1];
            std::replace(own_.begin(), own_.end(), '_', ' ');
            return "ok";
        }
        return "";
    }

private:
    std::string reply() const
    {
        std::string text = own_.empty() ? "@!0005" + density_ + "@!0008" + temperature_ + "@" : own_;
        text.resize(kReplySize, ' ');
        return text;
    }

    Bytes pending_;
    std::string density_ = "0.8150";
    std::string temperature_ = "15.00";
    std::string own_;
};

}  // namespace

Device* make_densitometer() { return new Densitometer; }

}  // namespace fielddev
