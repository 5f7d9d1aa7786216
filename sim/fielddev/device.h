// The framework of the field-device simulator: one device on one line, the
// faults a test scripts for its answers, and the JSON line each request
// leaves in the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fielddev {

using Bytes = std::vector<uint8_t>;

std::string hex(const Bytes& bytes);
Bytes from_hex(const std::string& text);
// The CRC-16 of the Modbus RTU frames and of the pressure transducer's
// (polynomial 0xA001 reflected, initial value 0xFFFF).
uint16_t crc16(const uint8_t* data, size_t size);
std::string json_number(double value);
std::string json_text(const std::string& text);

// What the device answers through: the line to the register, the faults
// and the log.
class Host {
public:
    // Sends bytes as they are (no fault).
    virtual void send(const Bytes& bytes) = 0;
    // Answers a request: the pending fault, when there is one, shapes the
    // answer and is noted in the request's log line.
    virtual void answer(const Bytes& bytes, std::string& json) = 0;
    // Takes a pending fault of a kind the device shapes itself ("exception",
    // "status"); its argument, or -1 when none is pending.
    virtual long take_fault(const std::string& kind) = 0;
    // Writes one log line: {"n":..,"ms":..,"mode":..} and the device's
    // members (json begins with a comma).
    virtual void log(const std::string& json) = 0;
    virtual unsigned long now_ms() const = 0;

protected:
    ~Host() = default;
};

class Device {
public:
    virtual ~Device() = default;
    // Bytes the register sent.
    virtual void receive(const uint8_t* data, size_t size, Host& host) = 0;
    // A control command of the device; empty when it is not one of its.
    virtual std::string control(const std::vector<std::string>& words, Host& host) = 0;
    // Called every few milliseconds, for what the device sends unasked.
    virtual void tick(Host&) { }
};

struct Options {
    std::string mode;
    std::string device;
    std::vector<unsigned> ids;
};

Device* make_densitometer();
Device* make_dp_transducer();
Device* make_ascii_mass_meter(const Options& options);
Device* make_modbus_mass_meter(const Options& options);
Device* make_gauge();
Device* make_radio();

}  // namespace fielddev
