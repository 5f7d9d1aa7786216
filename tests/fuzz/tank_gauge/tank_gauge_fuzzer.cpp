// libFuzzer target: what the tank-level gauges send on their line.
//
// The gauge's service (delivery/field_devices/tank_gauge.cpp) is compiled in with its line
// played by the target (tests/fuzz/common/device_line.h): each input runs its
// byte reader, with its parser, over the input's bytes as they come on the
// line, on a register with cleared records and the input's number of tanks.
// Properties, from the gauges' wire format read apart from the service:
//   - a message starts with AA 00 00 (which makes the gauges present); byte 3
//     is its length, byte 4 its command; any command but C3 ends it; a C3
//     report's bytes 5-10 name the gauge, whose "_" is followed by the tank
//     number (1 the first tank), bytes 13-16 hold the volume (a single,
//     least significant byte first), byte 17 ends it;
//   - a report writes trunc(volume x 1000) into the inventory of the tank it
//     names when that tank is one of those configured, and nothing else: a
//     report for no tank, for tank 0, for a tank beyond field 370, or with a
//     volume that is no number or does not fit the inventory changes no
//     inventory;
//   - stray bytes outside a message, however many, never drop a header: the
//     reader's buffer starts over after 21 of them, and a report is read
//     wherever its header falls.
//
// An input: the number of tanks (its byte modulo 14), then the line's bytes.
#include "delivery/field_devices/tank_gauge.h"

#include "delivery/field_devices/serial_device_service.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "tests/fuzz/common/device_line.h"
#include "tests/fuzz/common/register_records.h"

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

// The service's source, on the line the target plays.
#include "tests/fuzz/common/device_line_names.h"

#include "delivery/field_devices/tank_gauge.cpp"

namespace {

using namespace qvfuzz;

constexpr size_t kTankCount = 12;
using Inventories = std::array<int32_t, kTankCount>;

Inventories inventories()
{
    std::lock_guard lock(DBmutex);
    Inventories out{};
    for (size_t i = 0; i < kTankCount; ++i)
        out[i] = SystemDataRW.Tank[i].inventory;
    return out;
}

// What the gauges' bytes should do, kept apart from the service.
struct Model {
    unsigned tanks = 0;
    Inventories inventory{};
    bool present = false;

    bool open = false;
    unsigned header = 0;  // header bytes so far
    Bytes message;
    unsigned tank = 0;

    void reset()
    {
        open = false;
        header = 0;
        message.clear();
        tank = 0;
    }

    unsigned named() const
    {
        std::string name;
        for (unsigned i = 5; i <= 10 && message[i] != 0; ++i)
            name += static_cast<char>(message[i]);
        const size_t underscore = name.find('_');
        if (underscore == std::string::npos)
            return 0;
        unsigned number = 0;
        for (size_t i = underscore + 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
            number = number * 10 + static_cast<unsigned>(name[i] - '0');
        return number >= 1 && number <= tanks && number <= kTankCount ? number : 0;
    }

    void volume()
    {
        if (tank == 0)
            return;
        const uint32_t bits =
            message[13] | message[14] << 8 | message[15] << 16 | static_cast<uint32_t>(message[16]) << 24;
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        const double thousandths = std::trunc(static_cast<double>(v) * 1000.0);
        if (std::isfinite(thousandths) && thousandths >= INT32_MIN && thousandths <= INT32_MAX)
            inventory[tank - 1] = static_cast<int32_t>(thousandths);
    }

    void take(uint8_t byte)
    {
        if (!open) {
            if (byte == 0xAA) {
                header = 1;
            } else if (byte == 0x00 && header > 0) {
                if (++header == 3) {
                    open = true;
                    present = true;
                    message = {0xAA, 0x00, 0x00};
                    return;
                }
            } else {
                header = 0;
            }
            return;
        }
        message.push_back(byte);
        const size_t at = message.size() - 1;
        if (at == 4 && byte != 0xC3)
            reset();
        else if (at == 12)
            tank = named();
        else if (at == 16)
            volume();
        else if (at == 17)
            reset();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)make_register(QV_FUZZ_TOP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader in{data, size};
    set_byte_field(QVRF_NumberOfTanks, in.byte() % 14);
    {
        std::lock_guard lock(DBmutex);
        TLF2Present = false;
    }
    const Bytes bytes = in.bytes(size);

    Model model;
    model.tanks = byte_field(QVRF_NumberOfTanks);
    model.inventory = inventories();
    for (const uint8_t byte : bytes)
        model.take(byte);

    auto service = std::make_shared<GaugeService>();
    DeviceLine& l = line();
    l.attach(std::shared_ptr<SerialService>(service), reader_thread);
    l.deliver(bytes);

    const Inventories now = inventories();
    for (size_t i = 0; i < kTankCount; ++i)
        if (now[i] != model.inventory[i])
            fail("tank %zu holds %d, the reports give %d", i + 1, now[i], model.inventory[i]);
    std::lock_guard lock(DBmutex);
    if (TLF2Present != model.present)
        fail("the gauges are %s, the bytes hold %s header", TLF2Present ? "present" : "absent",
             model.present ? "a" : "no");
    return 0;
}
