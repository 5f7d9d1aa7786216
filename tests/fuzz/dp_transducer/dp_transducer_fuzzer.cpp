// libFuzzer target: the digital differential-pressure transducer's replies to
// the register's poller.
//
// The transducer's service (delivery/field_devices/differential_pressure.cpp) is compiled
// in with its line played by the target (tests/fuzz/common/device_line.h):
// its poller exchanges as in the register, its byte reader stores the reply's
// bytes. A register with cleared records, no flow (so no correction); each
// input starts a fresh poller and runs its exchanges. Properties, from the
// transducer's protocol read apart from the service (address 250, CRC-16
// 0xA001 from 0xFFFF, high byte first):
//   - the poller sends the initialise request FA 30 04 43 while the
//     transducer is not present, the read request FA 49 01 A1 A7 while it is;
//   - it takes the first 10 bytes (initialise) or 9 (read) of a reply; five
//     bytes and then a gap are an exception reply; anything shorter or longer
//     than that and then a gap is no reply, and the transducer is absent;
//   - a reply whose CRC is wrong changes nothing;
//   - a correct reply makes the transducer present: an exception with code
//     32 absent again, another code counted (from the tenth fault in a row
//     kept as the last exception); the initialise reply nothing more; a read
//     reply (function 0x49) with a status free of the bits 0x52 and a
//     pressure that is a number within 1000 bar is a sample, else a fault
//     (from the tenth in a row its status kept);
//   - ten samples give the live raw dP: their psi values (bar x 145.038,
//     truncated to tenths) without the highest and the lowest, over 8, and
//     the corrected dP the same; a value taken is within 1000 bar.
//
// An input: a flags byte (bit 0 a new delivery, bit 1 a delivery under way),
// then per exchange (at most 24) a shape byte (bits 0-3 the bytes per piece
// less one; bit 4: the target appends the right CRC; bit 5: the reply begins
// with FA and the request's function), a length byte and the reply's bytes.
#include "delivery/field_devices/differential_pressure.h"

#include "delivery/field_devices/serial_device_service.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/register_analog_port_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/os/message_queue.h"
#include "foundation/os/ticks.h"
#include "tests/fuzz/common/device_line.h"
#include "tests/fuzz/common/register_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

// The service's source, on the line the target plays.
#include "tests/fuzz/common/device_line_names.h"

#include "delivery/field_devices/differential_pressure.cpp"

namespace {

using namespace qvfuzz;

constexpr size_t kExchanges = 24;
const Bytes kInitialiseRequest{0xFA, 0x30, 0x04, 0x43};
const Bytes kReadRequest{0xFA, 0x49, 0x01, 0xA1, 0xA7};

// What the transducer's replies should have left, kept apart from the
// service.
struct Model {
    bool present = false;
    int faults = 0;
    uint8_t exception = 0;
    uint8_t status = 0;
    double raw = 0;
    double corrected = 0;
    std::vector<double> samples;

    void sample(float bar)
    {
        samples.push_back(std::trunc(bar * 145.038) / 10.0);
        if (samples.size() < 10)
            return;
        double sum = 0;
        double lowest = 1000000;
        double highest = 0;
        for (const double s : samples) {
            sum += s;
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
        }
        const double average = (sum - lowest - highest) / 8;
        const bool delivering = (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0
            && (IOBoardDataRW.registerState & REG_DELIVERY_ENDING) == 0;
        raw = average;
        if (delivering || corrected < raw)
            corrected = average;
        samples.clear();
    }

    void fault(uint8_t code, bool exceptionCode)
    {
        if (++faults < 10)
            return;
        (exceptionCode ? exception : status) = code;
    }

    // One reply to the request (read or initialise) as the line gave it.
    void exchange(bool read, const Bytes& reply)
    {
        const size_t expected = read ? 9 : 10;
        size_t got = std::min(reply.size(), expected);
        if (got < expected && got != 5) {
            present = false;
            return;
        }
        const uint16_t crc = crc16_a001(reply.data(), got - 2);
        if (reply[got - 2] != (crc >> 8) || reply[got - 1] != (crc & 0xFF))
            return;
        present = true;
        if (got == 5) {
            if (reply[2] == 32)
                present = false;
            else
                fault(reply[2], true);
            return;
        }
        if (!read || reply[1] != 0x49)
            return;
        const uint32_t bits = static_cast<uint32_t>(reply[2]) << 24 | static_cast<uint32_t>(reply[3]) << 16
            | static_cast<uint32_t>(reply[4]) << 8 | reply[5];
        float bar = 0;
        std::memcpy(&bar, &bits, sizeof bar);
        if ((reply[6] & 0x52) == 0 && std::isfinite(bar) && std::fabs(bar) <= 1000) {
            faults = 0;
            sample(bar);
        } else {
            fault(reply[6], false);
        }
    }
};

// The reply the input describes for a request.
Bytes reply_of(InputReader& in, uint8_t shape, bool read)
{
    Bytes reply = in.bytes(in.byte());
    if ((shape & 0x20) && reply.size() >= 2) {
        reply[0] = 0xFA;
        reply[1] = read ? 0x49 : 0x30;
    }
    if (shape & 0x10) {
        const uint16_t crc = crc16_a001(reply.data(), reply.size());
        reply.push_back(static_cast<uint8_t>(crc >> 8));
        reply.push_back(static_cast<uint8_t>(crc & 0xFF));
    }
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)make_register(QV_FUZZ_TOP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader in{data, size};
    const uint8_t flags = in.byte();
    set_delivery_active(flags & 2);
    Model model;
    {
        std::lock_guard lock(DBmutex);
        NewTransducerDelivery = (flags & 1) != 0;
        model.exception = LiveTransducerException;
        model.status = LiveTransducerStatus;
    }

    auto service = std::make_shared<DPService>();
    DeviceLine& l = line();
    l.attach(std::shared_ptr<SerialService>(service), reader_thread);
    Poller poller(*service);

    for (size_t n = 0; n < kExchanges && in.more(); ++n) {
        const uint8_t shape = in.byte();
        // The first exchange starts the delivery's values afresh and asks
        // the transducer to initialise.
        const bool read = n > 0 && model.present;
        const Bytes reply = reply_of(in, shape, read);
        l.answer(reply, (shape & 0x0F) + 1);
        poller.exchange();
        if (l.take_sent() != (read ? kReadRequest : kInitialiseRequest))
            fail("exchange %zu did not send the %s request", n, read ? "read" : "initialise");
        model.exchange(read, reply);
        std::lock_guard lock(DBmutex);
        if (TransducerPresent != model.present)
            fail("exchange %zu: the transducer is %s, the replies make it %s", n,
                 TransducerPresent ? "present" : "absent", model.present ? "present" : "absent");
        if (LiveRawdP != model.raw || LiveCorrecteddP != model.corrected || LivedPFlowRate != 0)
            fail("exchange %zu: live dP %g (corrected %g, at %d), the samples give %g (%g)", n, LiveRawdP,
                 LiveCorrecteddP, LivedPFlowRate, model.raw, model.corrected);
        if (LiveTransducerException != model.exception || LiveTransducerStatus != model.status)
            fail("exchange %zu: exception %u and status %u kept, the replies give %u and %u", n,
                 LiveTransducerException, LiveTransducerStatus, model.exception, model.status);
        if (!std::isfinite(LiveRawdP) || std::fabs(LiveRawdP) > 1000 * 14.5038)
            fail("a live dP of %g psi was taken", LiveRawdP);
    }
    return 0;
}
