// libFuzzer target: the Modbus RTU mass meter's answers to the register.
//
// The mass meter's service (delivery/field_devices/mass_meter.cpp) is compiled in, its
// Modbus link made as in the register (libmodbus RTU on the USB adapter's
// device, here a pseudo-terminal in a temporary root) and then moved onto one
// end of a socket pair, whose other end the target holds: before each
// request the target writes the answer the input gives for it, so libmodbus
// finds it there at once, and reads the request back afterwards. The
// register's call of each request goes through the target (the calls are
// renamed as device_line.h describes for the serial services), which also
// empties the register's end where the service flushes its line (a socket
// has no terminal to flush). The time-outs are cut to 100 microseconds: an
// answer is there before its request goes out, so only a missing or short
// one waits. Each input runs up to three of the service's cycles (status
// check, flow rate, totals; at a new delivery the totals' reset and the mass
// unit) on a register with cleared records. Properties, from the register
// map and the RTU frame read apart from the service:
//   - every request is the frame the map gives: the transmitter's address
//     (product + 1), the function, the register, the count (and for the
//     reset the values 0 and 2), CRC-16 low byte first;
//   - an answer is taken exactly when it begins with the right frame: that
//     address, function, byte count and registers, and its CRC; a wrong CRC,
//     address, function or count, an exception, a cut or missing answer is
//     refused, and a refused answer changes no value;
//   - the cycle asks what the map gives in its order, and the quantity, flow
//     rate and decimals it publishes are those its taken answers give
//     (floats as hundredths; a value that is no number or beyond 32 bits in
//     hundredths is a failed read), so every value is within its type.
//
// An input: the product (its low four bits); per cycle a flags byte (bit 0 a
// new delivery, bit 1 a delivery under way, bits 2-3 field 271, bit 4 a new
// product); then per request an answer: a kind byte (0 right, 1 right and
// more bytes after it, 2 a wrong CRC, 3 an exception, 4 another address, 5
// another function, 6 another byte count, 7 cut short, 8 none, 9 raw bytes)
// and the bytes that kind takes.
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/mass_meter_internal.h"

#include "fields/access/field_access.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "platform/root_prefix.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/fuzz/common/fuzz_support.h"
#include "tests/fuzz/common/register_records.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <modbus/modbus.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace modbusfuzz {

using qvfuzz::Bytes;
using qvfuzz::fail;

// One request as the register made it, and what became of its answer.
struct Exchange {
    int function;
    int address;
    int count;
    bool taken;
    std::vector<uint16_t> registers;
};

int registerEnd = -1;  // the service's end of the line
int targetEnd = -1;
qvfuzz::InputReader* input = nullptr;
std::vector<Exchange> exchanges;

void push_crc(Bytes& frame)
{
    const uint16_t crc = qvfuzz::crc16_a001(frame.data(), frame.size());
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
}

// The frame that answers the request: for a read the byte count and the
// registers, for the write the register and the count.
Bytes right_answer(int slave, int function, int address, int count, const Bytes& data)
{
    Bytes frame{static_cast<uint8_t>(slave), static_cast<uint8_t>(function)};
    if (function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS) {
        frame.insert(frame.end(),
                     {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
                      static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)});
    } else {
        frame.push_back(static_cast<uint8_t>(2 * count));
        frame.insert(frame.end(), data.begin(), data.end());
        frame.resize(3 + 2 * static_cast<size_t>(count), 0);
    }
    push_crc(frame);
    return frame;
}

// The answer the input gives for a request.
Bytes answer_for(int slave, int function, int address, int count)
{
    qvfuzz::InputReader& in = *input;
    const uint8_t kind = in.byte() % 10;
    const Bytes data = function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS ? Bytes{} : in.bytes(2 * count);
    Bytes frame = right_answer(slave, function, address, count, data);
    switch (kind) {
    case 0: break;
    case 1: {
        const Bytes more = in.bytes(in.byte() % 8 + 1);
        frame.insert(frame.end(), more.begin(), more.end());
        break;
    }
    case 2: frame.back() ^= static_cast<uint8_t>(in.byte() | 1); break;
    case 3:
        frame = {static_cast<uint8_t>(slave), static_cast<uint8_t>(function | 0x80), in.byte()};
        push_crc(frame);
        break;
    case 4:
        frame[0] ^= static_cast<uint8_t>(in.byte() | 1);
        frame.resize(frame.size() - 2);
        push_crc(frame);
        break;
    case 5:
        frame[1] ^= static_cast<uint8_t>(in.byte() | 1);
        frame.resize(frame.size() - 2);
        push_crc(frame);
        break;
    case 6: {
        const uint8_t n = in.byte() % 16;
        frame = {static_cast<uint8_t>(slave), static_cast<uint8_t>(function), n};
        const Bytes other = in.bytes(n);
        frame.insert(frame.end(), other.begin(), other.end());
        frame.resize(3 + n, 0);
        push_crc(frame);
        break;
    }
    case 7: frame.resize(in.byte() % frame.size()); break;
    case 8: frame.clear(); break;
    case 9: frame = in.bytes(in.byte()); break;
    }
    return frame;
}

// Whether an answer begins with the right frame for the request.
bool right(const Bytes& answer, int slave, int function, int address, int count)
{
    const Bytes expected = right_answer(slave, function, address, count,
                                        Bytes(answer.begin() + std::min<size_t>(3, answer.size()), answer.end()));
    return answer.size() >= expected.size() && std::equal(expected.begin(), expected.end(), answer.begin());
}

void drain(int fd, Bytes* into)
{
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            return;
        if (into)
            into->insert(into->end(), buffer, buffer + n);
    }
}

// One request: its answer written, the library's call made, the request
// read back and judged.
int exchange(modbus_t* ctx, int function, int address, int count, uint16_t* dest, const uint16_t* src)
{
    const int slave = modbus_get_slave(ctx);
    const Bytes answer = answer_for(slave, function, address, count);
    if (!answer.empty()
        && ::send(targetEnd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size()))
        fail("cannot write the answer");
    int rc = -1;
    if (function == MODBUS_FC_READ_HOLDING_REGISTERS)
        rc = modbus_read_registers(ctx, address, count, dest);
    else if (function == MODBUS_FC_READ_INPUT_REGISTERS)
        rc = modbus_read_input_registers(ctx, address, count, dest);
    else
        rc = modbus_write_registers(ctx, address, count, src);

    Bytes request;
    drain(targetEnd, &request);
    Bytes expected{static_cast<uint8_t>(slave),   static_cast<uint8_t>(function),   static_cast<uint8_t>(address >> 8),
                   static_cast<uint8_t>(address), static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    if (function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS) {
        expected.push_back(static_cast<uint8_t>(2 * count));
        for (int i = 0; i < count; ++i)
            expected.insert(expected.end(), {static_cast<uint8_t>(src[i] >> 8), static_cast<uint8_t>(src[i])});
    }
    push_crc(expected);
    if (request != expected)
        fail("the request for register 0x%04X (function %d) is not its frame", address, function);

    Exchange e{function, address, count, right(answer, slave, function, address, count), {}};
    if (function != MODBUS_FC_WRITE_MULTIPLE_REGISTERS) {
        // The write's answer is not judged: the service does not use it,
        // and libmodbus checks only its count.
        if ((rc == count) != e.taken)
            fail("an answer to register 0x%04X that is %s was %s", address, e.taken ? "right" : "not right",
                 rc == count ? "taken" : "refused");
        for (int i = 0; e.taken && i < count; ++i) {
            const uint16_t value = static_cast<uint16_t>(answer[3 + 2 * i] << 8 | answer[4 + 2 * i]);
            if (dest[i] != value)
                fail("register 0x%04X + %d reads %u, its answer holds %u", address, i, dest[i], value);
            e.registers.push_back(value);
        }
    }
    exchanges.push_back(e);
    return rc;
}

}  // namespace modbusfuzz

int qvfuzz_modbus_read_registers(modbus_t* ctx, int address, int count, uint16_t* dest)
{
    return modbusfuzz::exchange(ctx, MODBUS_FC_READ_HOLDING_REGISTERS, address, count, dest, nullptr);
}

int qvfuzz_modbus_read_input_registers(modbus_t* ctx, int address, int count, uint16_t* dest)
{
    return modbusfuzz::exchange(ctx, MODBUS_FC_READ_INPUT_REGISTERS, address, count, dest, nullptr);
}

int qvfuzz_modbus_write_registers(modbus_t* ctx, int address, int count, const uint16_t* src)
{
    return modbusfuzz::exchange(ctx, MODBUS_FC_WRITE_MULTIPLE_REGISTERS, address, count, nullptr, src);
}

// The service empties its line before each request: here the bytes left on
// its end of the socket pair.
int qvfuzz_modbus_flush(modbus_t*)
{
    modbusfuzz::drain(modbusfuzz::registerEnd, nullptr);
    return 0;
}

#define modbus_read_registers qvfuzz_modbus_read_registers
#define modbus_read_input_registers qvfuzz_modbus_read_input_registers
#define modbus_write_registers qvfuzz_modbus_write_registers
#define modbus_flush qvfuzz_modbus_flush
#include "delivery/field_devices/mass_meter.cpp"
#undef modbus_read_registers
#undef modbus_read_input_registers
#undef modbus_write_registers
#undef modbus_flush

namespace {

using namespace qvfuzz;
using namespace modbusfuzz;
using namespace mass_meter;

std::unique_ptr<qvtest::PtyPeer> adapter;
MassMeterService* service = nullptr;

// The cycle as the register map and the service's rules give it, walked
// over the exchanges the cycle made.
struct Model {
    uint8_t errors = 0;
    uint8_t statusErrors = 0;
    int32_t forward = 0;
    int32_t reverse = 0;
    Reading reading{0, 0, 0};
    bool present = false;
    uint8_t unit = 0;
    size_t next = 0;

    const Exchange& expect(int function, int address, int count)
    {
        if (next >= exchanges.size())
            fail("the cycle did not ask for register 0x%04X", address);
        const Exchange& e = exchanges[next++];
        if (e.function != function || e.address != address || e.count != count)
            fail("the cycle asked for register 0x%04X (function %d) where the map gives 0x%04X (%d)", e.address,
                 e.function, address, function);
        return e;
    }
    void lost()
    {
        errors = std::min<uint8_t>(errors + 1, 6);
        present = false;
    }
    bool status()
    {
        const Exchange& e = expect(MODBUS_FC_READ_HOLDING_REGISTERS, 0x5000, 4);
        if (!e.taken) {
            lost();
            return false;
        }
        if ((e.registers[0] | e.registers[1] | e.registers[2] | e.registers[3]) == 0) {
            if (errors > 0)
                --errors;
            if (errors == 0)
                statusErrors = 0;
            return true;
        }
        present = true;
        errors = std::min<uint8_t>(errors + 1, 6);
        statusErrors = std::min<uint8_t>(statusErrors + 1, 4);
        return true;
    }
    // A float pair as hundredths; false when not taken or no 32-bit value.
    bool hundredths(const Exchange& e, int32_t& out)
    {
        if (!e.taken)
            return false;
        const double h = std::round(static_cast<double>(modbus_get_float_dcba(e.registers.data())) * 100.0);
        if (!std::isfinite(h) || h < INT32_MIN || h > INT32_MAX)
            return false;
        out = static_cast<int32_t>(h);
        return true;
    }
    void total(int address, int32_t& value, bool take)
    {
        int32_t v = 0;
        if (!hundredths(expect(MODBUS_FC_READ_INPUT_REGISTERS, address, 2), v)) {
            lost();
            return;
        }
        if (statusErrors != 0)
            return;
        present = true;
        errors = 0;
        if (take)
            value = v;
    }
    void cycle(bool newDelivery, bool newProduct, bool active, uint8_t pulser)
    {
        next = 0;
        if (newDelivery) {
            errors = statusErrors = 0;
            if (status()) {
                reading.decimals = 2;
                expect(MODBUS_FC_WRITE_MULTIPLE_REGISTERS, 0x6B00, 2);
                const Exchange& u = expect(MODBUS_FC_READ_HOLDING_REGISTERS, 0x6104, 2);
                if (u.taken)
                    unit = u.registers[1] == 0x0440 ? 4 : u.registers[1] == 0x0446 ? 3 : 0;
                reading.qty = forward = reverse = 0;
            }
        }
        if (!newProduct && status()) {
            int32_t flow = 0;
            if (hundredths(expect(MODBUS_FC_READ_INPUT_REGISTERS, 0x4900, 2), flow))
                reading.flowRate = flow;
            else
                lost();
            total(0x4B00, forward, active || pulser == 1 || pulser == 3);
            total(0x4B08, reverse, active || pulser == 2 || pulser == 3);
            if (errors == 0)
                reading.qty =
                    static_cast<int32_t>(std::clamp<int64_t>(int64_t{forward} - reverse, INT32_MIN, INT32_MAX));
        }
        if (next != exchanges.size())
            fail("the cycle asked for register 0x%04X beyond what the map gives", exchanges[next].address);
    }
};

// Field 271 as the service reads it: its value, else its default, else 3.
uint8_t pulser_behaviour()
{
    FieldStorage value{};
    if (GetFieldValue(QVRF_PulserBetweenDeliveries, &value, false) == 0 && value._List <= 3)
        return value._List;
    if (GetDefaultFieldValue(QVRF_PulserBetweenDeliveries, &value) == 0 && value._List <= 3)
        return value._List;
    return 3;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UpperLayerCalls calls{};
    calls.MassMeterConnected = &MassMeterConnected;
    calls.NewMassMeterProduct = &NewMassMeterProduct;
    const std::string root = make_register(QV_FUZZ_TOP, calls);
    adapter = std::make_unique<qvtest::PtyPeer>(root, "/dev/ttyUSB5");
    service = new MassMeterService;
    service->ctx = connect_modbus(5, 0);
    if (!service->ctx)
        fail("the Modbus link did not open");
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        fail("no socket pair");
    registerEnd = ends[0];
    targetEnd = ends[1];
    const int adapterFd = modbus_get_socket(service->ctx);
    (void)modbus_set_socket(service->ctx, registerEnd);
    ::close(adapterFd);
    (void)modbus_set_response_timeout(service->ctx, 0, 100);
    (void)modbus_set_byte_timeout(service->ctx, 0, 100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader in{data, size};
    input = &in;
    const uint8_t product = in.byte() & 0x0F;
    Cycle c{*service};
    c.type = 3;
    c.currentProduct = c.selectedProduct = product;
    Model model;
    {
        std::lock_guard lock(DBmutex);
        MassMeterPresent = MassMeterSelected = false;
        MassMeterQty = MassMeterFlowRate = 0;
        MassMeterDecimals = 0;
    }
    model.unit = byte_field(QVRF_VolumeUOM);
    drain(registerEnd, nullptr);
    drain(targetEnd, nullptr);

    for (int n = 0; n < 3 && in.more(); ++n) {
        const uint8_t flags = in.byte();
        const bool newDelivery = flags & 1;
        const bool active = flags & 2;
        const bool newProduct = flags & 0x10;
        set_byte_field(QVRF_PulserBetweenDeliveries, (flags >> 2) & 3);
        set_delivery_active(active);
        {
            std::lock_guard lock(DBmutex);
            NewMassMeterDelivery = newDelivery;
            NewMassMeterProduct = newProduct;
        }
        exchanges.clear();
        if (!modbus_cycle(c))
            fail("the cycle asked to end the thread");
        if (c.linkLost)
            fail("the cycle took the line for lost");
        publish(c);
        if (modbus_get_slave(service->ctx) != product + 1)
            fail("the transmitter's address is %d, the product's %d", modbus_get_slave(service->ctx), product + 1);
        model.cycle(newDelivery, newProduct, active, pulser_behaviour());

        std::lock_guard lock(DBmutex);
        if (MassMeterQty != model.reading.qty || MassMeterFlowRate != model.reading.flowRate
            || MassMeterDecimals != model.reading.decimals)
            fail("cycle %d published %d and %d at %u decimals, the answers give %d and %d at %u", n, MassMeterQty,
                 MassMeterFlowRate, MassMeterDecimals, model.reading.qty, model.reading.flowRate,
                 model.reading.decimals);
        if (c.MassMeterError != model.errors || c.MassMeterErrorStatus != model.statusErrors)
            fail("cycle %d counted %u errors and %u status errors, the answers give %u and %u", n, c.MassMeterError,
                 c.MassMeterErrorStatus, model.errors, model.statusErrors);
        if (MassMeterPresent != model.present)
            fail("cycle %d left the mass meter %s, its answers make it %s", n, MassMeterPresent ? "present" : "absent",
                 model.present ? "present" : "absent");
        if (byte_field(QVRF_VolumeUOM) != model.unit)
            fail("cycle %d: the volume unit is %u, the answers give %u", n, byte_field(QVRF_VolumeUOM), model.unit);
        if (NewMassMeterDelivery)
            fail("cycle %d left the new delivery pending", n);
    }
    input = nullptr;
    return 0;
}
