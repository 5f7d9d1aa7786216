// libFuzzer target: the densitometer's replies to the register's poller.
//
// The densitometer's service (delivery/field_devices/densitometer.cpp) is compiled in with
// its line played by the target (tests/fuzz/common/device_line.h): its poller
// polls as in the register, its byte reader stores the reply's bytes, and the
// I/O board's volume-correction factor is 1. A register with cleared records;
// each input starts a fresh poller and runs its polls. Properties, from the
// densitometer's wire format read apart from the service:
//   - every poll sends the request 01 00 00 00 08 02 03 00;
//   - a reply of fewer than 32 bytes is no reply: the densitometer is not
//     present, the raw density and temperature stay as they were and the
//     state says no reply (or not measuring, or a valid reading in use, which
//     a new delivery's first poll gives);
//   - of a longer reply only the first 32 bytes count;
//   - a reply that is not usable (a tag missing or nothing after it, a
//     density that is no decimal number, or a temperature text that gives no
//     number: an infinity or NaN) changes neither raw value, and its
//     state is "unusable" (or one of the two a new delivery's first poll
//     gives);
//   - a usable reply gives the raw density and temperature of its texts,
//     with the pounds-per-gallon, Fahrenheit and kelvin readings converted;
//     both are numbers (no infinity, no NaN).
//
// An input: a flags byte (bit 0 a new delivery before the first poll, bit 1
// a delivery under way, bit 2 the product is LPG, bit 3 the density minimum
// flow rate is 0), then per poll (at most 8) a byte giving the bytes per
// piece (1-32), a length byte and the reply's bytes.
#include "delivery/field_devices/densitometer.h"

#include "delivery/control/delivery_averages.h"
#include "delivery/field_devices/serial_device_service.h"
#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/field_limits.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_system_information.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/message_queue.h"
#include "foundation/os/ticks.h"
#include "foundation/util/fixed_point.h"
#include "foundation/util/text_validators.h"
#include "link/protocol/board_link_requests.h"
#include "tests/fuzz/common/device_line.h"
#include "tests/fuzz/common/register_records.h"

#include <cmath>
#include <mutex>
#include <string>

// The delivery averages' count of density samples, which the poller sets at
// a new delivery and reads (the averages themselves are not linked).
int32_t DensitySampleCount = 0;

// The I/O board's volume-correction factor: 1 at any temperature.
uint8_t qvfuzz_board_vcf(qv_message_handle_t*, uint8_t, uint8_t, double, double, double, uint8_t, double* factor)
{
    *factor = 1.0;
    return 0;
}

// The service's source, on the line the target plays and with the board's
// factor above.
#include "tests/fuzz/common/device_line_names.h"
#define QVP02IOMustGetVCF qvfuzz_board_vcf

#include "delivery/field_devices/densitometer.cpp"

namespace {

using namespace qvfuzz;

constexpr size_t kPolls = 8;
const Bytes kPollRequest{0x01, 0x00, 0x00, 0x00, 0x08, 0x02, 0x03, 0x00};

// The reply's reading, read from the wire format alone.
struct Reading {
    bool usable = false;
    double density = 0;
    double temperature = 0;
};

// The text after a tag up to the next "@" or the reply's end; false when the
// tag is missing or nothing follows it.
bool after_tag(const std::string& reply, const std::string& tag, std::string& text)
{
    const size_t at = reply.find(tag);
    if (at == std::string::npos)
        return false;
    size_t end = reply.find('@', at + tag.size());
    if (end == std::string::npos)
        end = reply.size();
    text = reply.substr(at + tag.size(), end - at - tag.size());
    return !text.empty();
}

// A decimal number as text: blanks, a sign, digits with at most one point
// (at least one digit), blanks; the text ends at a NUL.
bool decimal(const std::string& text)
{
    const char* p = text.c_str();
    while (*p == ' ')
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digit = false;
    bool point = false;
    for (; (*p >= '0' && *p <= '9') || (*p == '.' && !point); ++p) {
        digit = digit || *p != '.';
        point = point || *p == '.';
    }
    while (*p == ' ')
        ++p;
    return digit && *p == '\0';
}

Reading read_reply(const Bytes& reply)
{
    const std::string text(reply.begin(), reply.begin() + 32);
    std::string density;
    std::string temperature;
    Reading r;
    if (!after_tag(text, "@!0005", density) || !after_tag(text, "@!0008", temperature) || !decimal(density))
        return r;
    r.density = std::strtod(density.c_str(), nullptr);
    r.temperature = std::strtod(temperature.c_str(), nullptr);
    // A temperature text that gives no number is no reading.
    r.usable = std::isfinite(r.temperature);
    if (r.density > 2.5) {
        r.density *= 0.119826427;
        r.temperature = (r.temperature - 32) / 1.8;
    }
    if (r.temperature > 200)
        r.temperature -= 273.1499938964844;
    return r;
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
    set_byte_field(QVRF_ProductType, (flags & 4) ? 5 : 0);
    set_long_field(QVRF_DensityMinFlowRate, (flags & 8) ? 0 : 10);
    {
        std::lock_guard lock(DBmutex);
        NewDensitometerDelivery = (flags & 1) != 0;
        IOBoardDataRW.featureState = 0;
    }

    auto service = std::make_shared<DensityService>();
    DeviceLine& l = line();
    l.attach(std::shared_ptr<SerialService>(service), reader_thread);
    Poller poller{*service};

    for (size_t poll = 0; poll < kPolls && in.more(); ++poll) {
        const size_t piece = in.byte() % 32 + 1;
        const Bytes reply = in.bytes(in.byte());
        l.answer(reply, piece);
        double density = 0;
        double temperature = 0;
        {
            std::lock_guard lock(DBmutex);
            density = RawDensity;
            temperature = RawDensityTemperature;
        }
        poller.poll();
        if (l.take_sent() != kPollRequest)
            fail("poll %zu did not send the request", poll);
        double densityNow = 0;
        double temperatureNow = 0;
        bool present = false;
        {
            std::lock_guard lock(DBmutex);
            densityNow = RawDensity;
            temperatureNow = RawDensityTemperature;
            present = DensitometerPresent;
        }
        const uint8_t state = byte_field(QVRF_DensityState);
        const bool kept = densityNow == density
            && (temperatureNow == temperature || (std::isnan(temperatureNow) && std::isnan(temperature)));
        if (reply.size() < 32) {
            if (present)
                fail("a reply of %zu bytes made the densitometer present", reply.size());
            if (!kept)
                fail("a reply of %zu bytes changed the raw reading", reply.size());
            if (state > 2)
                fail("a missing reply left the state %u", state);
            continue;
        }
        if (!present)
            fail("a reply of 32 bytes left the densitometer absent");
        const Reading r = read_reply(reply);
        if (!r.usable) {
            if (!kept)
                fail("a reply that cannot be used changed the raw reading");
            if (state < 1 || state > 3)
                fail("a reply that cannot be used left the state %u", state);
            continue;
        }
        if (densityNow != r.density || temperatureNow != r.temperature)
            fail("the reply gives %g kg/L at %g, the raw reading is %g at %g", r.density, r.temperature, densityNow,
                 temperatureNow);
        if (!std::isfinite(densityNow) || !std::isfinite(temperatureNow))
            fail("a raw reading of %g at %g was taken", densityNow, temperatureNow);
    }
    return 0;
}
