// The 900 MHz radio module on its serial line (9600 8N1), in AT command
// mode: "+++" with no carriage return, followed by 100 ms of quiet, is
// answered "OK\r"; each command line ending in a carriage return is answered
// with its text and "\r":
//
//   +++  OK         ATRE  OK          ATWR  OK
//   ATSL 40A1B2C3   ATSH  13A200      ATFN  the neighbour lines, each with "\r"
//
// Other commands are answered "ERROR". The radio is powered by the board's
// GPIO lines: it says nothing unless $QV_ROOT/sys/class/gpio/gpio145/value
// (power) and gpio141/value (reset released) both read "1". Every command
// received is logged with its "command" and whether it was "answered".
//
//   answer CMD TEXT|none   CMD's answer from now on ('_' for a blank; none:
//                          no answer at all)
//   long CMD N             CMD is answered with N bytes and no carriage return
//   chatter on|off         a byte every 10 ms, unasked, while powered
//   power gpio|always      powered by the GPIO lines (default), or always
#include "sim/fielddev/device.h"

#include "platform/root_prefix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace fielddev {

namespace {

constexpr const char* kCommandMode = "+++";
constexpr unsigned long kGuardMs = 100;
constexpr unsigned long kChatterMs = 10;
constexpr const char* kPowerValue = "/sys/class/gpio/gpio145/value";
constexpr const char* kResetValue = "/sys/class/gpio/gpio141/value";

bool line_high(const char* logicalPath)
{
    FILE* f = std::fopen(qv_path(logicalPath).c_str(), "r");
    if (!f)
        return false;
    const int c = std::fgetc(f);
    std::fclose(f);
    return c == '1';
}

class Radio final : public Device {
public:
    Radio()
        : answers_{{kCommandMode, "OK\r"}, {"ATRE", "OK\r"},     {"ATWR", "OK\r"},
                   {"ATSL", "40A1B2C3\r"}, {"ATSH", "13A200\r"}, {"ATFN", "FFFE\r0013A20040A1B2C4\rRADIO2\r"}}
    { }

    void receive(const uint8_t* data, size_t size, Host& host) override
    {
        pending_.append(reinterpret_cast<const char*>(data), size);
        last_rx_ = host.now_ms();
        for (size_t cr = pending_.find('\r'); cr != std::string::npos; cr = pending_.find('\r')) {
            const std::string command = pending_.substr(0, cr);
            pending_.erase(0, cr + 1);
            serve(command, host);
        }
    }

    void tick(Host& host) override
    {
        const unsigned long now = host.now_ms();
        // The escape sequence counts only once the line has been quiet after it.
        if (pending_ == kCommandMode && now - last_rx_ >= kGuardMs) {
            pending_.clear();
            serve(kCommandMode, host);
        }
        if (chatter_ && now - last_chatter_ >= kChatterMs && powered()) {
            last_chatter_ = now;
            host.send(Bytes{'~'});
        }
    }

    std::string control(const std::vector<std::string>& w, Host&) override
    {
        if (w[0] == "answer" && w.size() == 3) {
            if (w[2] == "none") {
                answers_[w[1]] = std::nullopt;
            } else {
                std::string text = w[2];
                std::replace(text.begin(), text.end(), '_', ' ');
                answers_[w[1]] = text + "\r";
            }
            return "ok";
        }
        if (w[0] == "long" && w.size() == 3) {
            const unsigned long n = std::strtoul(w[2].c_str(), nullptr, 10);
            std::string text;
            for (unsigned long i = 0; i < n; ++i)
                text += static_cast<char>('0' + i % 10);
            answers_[w[1]] = text;
            return "ok";
        }
        if (w[0] == "chatter" && w.size() == 2) {
            chatter_ = w[1] == "on";
            return "ok";
        }
        if (w[0] == "power" && w.size() == 2 && (w[1] == "gpio" || w[1] == "always")) {
            always_powered_ = w[1] == "always";
            return "ok";
        }
        return "";
    }

private:
    bool powered() const { return always_powered_ || (line_high(kPowerValue) && line_high(kResetValue)); }

    void serve(const std::string& command, Host& host)
    {
        std::string json = ",\"command\":" + json_text(command);
        const auto it = answers_.find(command);
        const std::optional<std::string> text =
            it == answers_.end() ? std::optional<std::string>("ERROR\r") : it->second;
        if (!powered() || !text) {
            host.log(json + ",\"answered\":false");
            return;
        }
        json += ",\"text\":" + json_text(*text);
        host.answer(Bytes(text->begin(), text->end()), json);
        host.log(json);
    }

    std::map<std::string, std::optional<std::string>> answers_;
    std::string pending_;
    unsigned long last_rx_ = 0;
    unsigned long last_chatter_ = 0;
    bool chatter_ = false;
    bool always_powered_ = false;
};

}  // namespace

Device* make_radio() { return new Radio; }

}  // namespace fielddev
