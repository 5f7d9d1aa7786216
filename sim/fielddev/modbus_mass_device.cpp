// The mass-meter transmitter as a Modbus RTU slave: a libmodbus slave on a
// pseudo-terminal of its own, to which each whole request from the register
// is relayed and from which its answer comes back. Only the slave addresses
// of --ids answer. Its registers:
//
//   0x5000-0x5003  holding  the error status group (0 = no error)
//   0x6104-0x6105  holding  the mass unit, the second 0x0440 kg, 0x0446 lb
//   0x6B00-0x6B01  holding  written 0, 2 to reset the totals
//   0x4900         input    flow rate (float, DCBA)
//   0x4B00         input    total mass forward (float, DCBA)
//   0x4B08         input    total mass reverse (float, DCBA)
//
//   forward F | reverse F | flow F     the floats (strtod: also nan, inf)
//   unit HEX                           the mass unit register
//   errors A B C D                     the error status group
//   ids 1,4                            the addresses that answer
#include "sim/fielddev/device.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <modbus/modbus.h>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace fielddev {

namespace {

constexpr uint16_t kHoldingStart = 0x5000;
constexpr uint16_t kHoldingCount = 0x1B02;
constexpr uint16_t kInputStart = 0x4900;
constexpr uint16_t kInputCount = 0x020A;
constexpr uint16_t kStatus = 0x5000;
constexpr uint16_t kUnit = 0x6104;
constexpr uint16_t kReset = 0x6B00;
constexpr uint16_t kFlow = 0x4900;
constexpr uint16_t kForward = 0x4B00;
constexpr uint16_t kReverse = 0x4B08;
constexpr int kAnswerWaitMs = 1000;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void push_crc(Bytes& frame)
{
    const uint16_t crc = crc16(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

class ModbusMassMeter final : public Device {
public:
    explicit ModbusMassMeter(const Options& o)
        : ids_(o.ids)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        const char* name = ptsname(master_);
        ctx_ = name ? modbus_new_rtu(name, 115200, 'E', 8, 1) : nullptr;
        if (ctx_ == nullptr || modbus_connect(ctx_) != 0)
            return;
        map_ = modbus_mapping_new_start_address(0, 0, 0, 0, kHoldingStart, kHoldingCount, kInputStart, kInputCount);
        if (map_ == nullptr)
            return;
        holding(kUnit + 1) = 0x0440;
        set_float(kFlow, 0);
        set_float(kForward, 0);
        set_float(kReverse, 0);
    }
    ~ModbusMassMeter() override
    {
        if (map_)
            modbus_mapping_free(map_);
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
        }
        if (master_ >= 0)
            close(master_);
    }
    bool ready() const { return map_ != nullptr; }

    void receive(const uint8_t* data, size_t size, Host& host) override
    {
        pending_.insert(pending_.end(), data, data + size);
        while (pending_.size() >= 2) {
            size_t length = 0;
            const uint8_t function = pending_[1];
            if (function == 3 || function == 4)
                length = 8;
            else if (function == 16 && pending_.size() >= 7)
                length = 9u + pending_[6];
            else if (function == 16)
                return;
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
        if ((w[0] == "forward" || w[0] == "reverse" || w[0] == "flow") && w.size() == 2) {
            const float f = std::strtof(w[1].c_str(), nullptr);
            set_float(w[0] == "forward" ? kForward : w[0] == "reverse" ? kReverse : kFlow, f);
            return "ok";
        }
        if (w[0] == "unit" && w.size() == 2) {
            holding(kUnit + 1) = static_cast<uint16_t>(std::strtoul(w[1].c_str(), nullptr, 0));
            return "ok";
        }
        if (w[0] == "errors" && w.size() == 5) {
            for (int i = 0; i < 4; ++i)
                holding(static_cast<uint16_t>(kStatus + i)) =
                    static_cast<uint16_t>(std::strtoul(w[1 + static_cast<size_t>(i)].c_str(), nullptr, 0));
            return "ok";
        }
        if (w[0] == "ids" && w.size() == 2) {
            ids_.clear();
            std::stringstream list(w[1]);
            for (std::string id; std::getline(list, id, ',');)
                ids_.push_back(static_cast<unsigned>(std::strtoul(id.c_str(), nullptr, 10)));
            return "ok";
        }
        return "";
    }

private:
    uint16_t& holding(uint16_t address) { return map_->tab_registers[address - kHoldingStart]; }
    // A float in DCBA order: its bytes A (most significant) to D go out as
    // D C B A, the first register holding D and C. (The library's own
    // setter of this order does not write it on every version.)
    void set_float(uint16_t address, float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        const uint8_t a = static_cast<uint8_t>(bits >> 24), b = static_cast<uint8_t>(bits >> 16),
                      c = static_cast<uint8_t>(bits >> 8), d = static_cast<uint8_t>(bits);
        uint16_t* regs = &map_->tab_input_registers[address - kInputStart];
        regs[0] = static_cast<uint16_t>(d << 8 | c);
        regs[1] = static_cast<uint16_t>(b << 8 | a);
    }

    void serve(const Bytes& frame, Host& host)
    {
        const unsigned id = frame[0];
        const uint8_t function = frame[1];
        const uint16_t address = be16(&frame[2]);
        const uint16_t count = be16(&frame[4]);
        std::string json = ",\"request\":\""
            + std::string(function == 16      ? "write"
                              : function == 3 ? "holding"
                                              : "input")
            + "\",\"id\":" + std::to_string(id) + ",\"function\":" + std::to_string(function) + ",\"address\":"
            + std::to_string(address) + ",\"count\":" + std::to_string(count) + ",\"bytes\":\"" + hex(frame) + "\"";
        if (function == 16) {
            json += ",\"values\":[";
            for (uint16_t i = 0; i < count && 7u + 2u * i + 1 < frame.size(); ++i)
                json += (i ? "," : "") + std::to_string(be16(&frame[7u + 2u * i]));
            json += "]";
        }
        const uint16_t crc = crc16(frame.data(), frame.size() - 2);
        if (frame[frame.size() - 2] != (crc & 0xFF) || frame.back() != (crc >> 8)) {
            host.log(json + ",\"error\":\"crc\"");
            return;
        }
        if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) {
            host.log(json + ",\"answered\":false");
            return;
        }
        const long exception = host.take_fault("exception");
        Bytes answer;
        if (exception >= 0) {
            answer = {static_cast<uint8_t>(id), static_cast<uint8_t>(function | 0x80), static_cast<uint8_t>(exception)};
            push_crc(answer);
            json += ",\"exception\":" + std::to_string(exception);
        } else if (!relay(frame, id, answer)) {
            host.log(json + ",\"error\":\"slave\"");
            return;
        }
        if (function == 16 && address == kReset && count == 2 && holding(kReset) == 0 && holding(kReset + 1) == 2) {
            set_float(kForward, 0);
            set_float(kReverse, 0);
            json += ",\"reset\":true";
        }
        host.answer(answer, json);
        host.log(json);
    }

    // The libmodbus slave's answer to the frame.
    bool relay(const Bytes& frame, unsigned id, Bytes& answer)
    {
        modbus_set_slave(ctx_, static_cast<int>(id));
        if (write(master_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            return false;
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        const int rc = modbus_receive(ctx_, query);
        if (rc <= 0 || modbus_reply(ctx_, query, rc, map_) < 0)
            return false;
        answer.clear();
        while (answer.size() < 3 || answer.size() < expected(answer)) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, kAnswerWaitMs) <= 0)
                return false;
            uint8_t buf[300];
            const ssize_t got = read(master_, buf, sizeof buf);
            if (got <= 0)
                return false;
            answer.insert(answer.end(), buf, buf + got);
        }
        return true;
    }

    static size_t expected(const Bytes& a)
    {
        if (a[1] & 0x80)
            return 5;
        if (a[1] == 3 || a[1] == 4)
            return 5u + a[2];
        return 8;
    }

    std::vector<unsigned> ids_;
    Bytes pending_;
    int master_ = -1;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
};

}  // namespace

Device* make_modbus_mass_meter(const Options& options)
{
    auto* meter = new ModbusMassMeter(options);
    if (meter->ready())
        return meter;
    delete meter;
    return nullptr;
}

}  // namespace fielddev
