// libFuzzer target: the ASCII mass meter's answers to the register.
//
// The mass meter's ASCII protocol (delivery/field_devices/mass_meter_ascii.cpp) is
// compiled in with its line played by the target
// (tests/fuzz/common/device_line.h): each input runs its cycles as the
// service's thread does (a request, the answer collected by its byte reader,
// the answer's text parsed and the reading published), on a register with
// cleared records. Properties, from the protocol read apart from the service:
//   - each cycle sends 7F 7F 23 ADDRESS COMMAND 3F 0D 0A 7F 7F, ADDRESS 'A'
//     plus the product, COMMAND 'f' and 'q' in turn (the first 'f'), and at a
//     new delivery the reset ('r') after an answer;
//   - an answer is framed 7F 7F, text, 7F 7F: each 7F counts, other bytes
//     are text only after exactly two (at most 30 characters, CR or LF ends
//     it) and start the frame over anywhere else; an answer whose fourth 7F
//     does not come is a failed exchange: the mass meter is absent and the
//     published reading stays as it was;
//   - a text without "=" changes no value but is an answer (present);
//   - after "=" the digits make the value, a point the decimals (at most 3;
//     more, or a value beyond 32 bits, fail the exchange and change
//     nothing), letters after the point the unit; "q" before "=" gives the
//     quantity (and with a unit the volume unit, KGS for 'k', LBS for 'l',
//     else gallons), "f" the flow rate; the decimals are published with
//     either;
//   - at a new delivery an answer is followed by the reset, which makes the
//     quantity and the flow rate 0; a quantity of 0 ends the new delivery.
//
// An input: a flags byte (bit 0 a new delivery; bits 4-7 the product), then
// per cycle (at most 8) a byte giving the bytes per piece (1-31), a length
// byte and the answer's bytes.
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/mass_meter_internal.h"

#include "fields/access/field_access.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "tests/fuzz/common/device_line.h"
#include "tests/fuzz/common/register_records.h"

#include <cctype>
#include <cstring>
#include <mutex>

// The service's source, on the line the target plays.
#include "tests/fuzz/common/device_line_names.h"

#include "delivery/field_devices/mass_meter_ascii.cpp"

namespace {

using namespace qvfuzz;
using namespace mass_meter;

constexpr size_t kCycles = 8;

Bytes request(char address, char command)
{
    return {0x7F, 0x7F, 0x23, static_cast<uint8_t>(address), static_cast<uint8_t>(command), 0x3F, 0x0D,
            0x0A, 0x7F, 0x7F};
}

// What the answers should leave, kept apart from the service.
struct Model {
    bool present = false;
    int32_t qty = 0;
    int32_t flowRate = 0;
    uint8_t decimals = 0;
    uint8_t unit = 0;
    bool newDelivery = false;

    // The answer's text, or false when its fourth 7F does not come.
    static bool text_of(const Bytes& answer, std::string& text)
    {
        unsigned frames = 0;
        bool ended = false;
        text.clear();
        for (const uint8_t byte : answer) {
            if (byte == 0x7F) {
                if (++frames == 4)
                    return true;
            } else if (frames == 2) {
                if (byte == '\r' || byte == '\n')
                    ended = true;
                else if (!ended && text.size() < 30)
                    text += static_cast<char>(byte);
            } else {
                frames = 0;
                text.clear();
                ended = false;
            }
        }
        return false;
    }

    // One answer; whether the exchange succeeded.
    bool answer(const Bytes& bytes)
    {
        std::string text;
        if (!text_of(bytes, text)) {
            present = false;
            return false;
        }
        // The text as the C string the service parses: up to a NUL.
        text = text.substr(0, text.find('\0'));
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            int64_t value = 0;
            int after = -1;
            std::string u;
            for (size_t i = equals + 1; i < text.size(); ++i) {
                const auto c = static_cast<unsigned char>(text[i]);
                if (c >= '0' && c <= '9') {
                    value = value * 10 + (c - '0');
                    after += after >= 0 ? 1 : 0;
                    if (value > INT32_MAX || after > 3) {
                        present = false;
                        return false;
                    }
                } else if (c == '.' && after < 0) {
                    after = 0;
                } else if (std::isalpha(c) && after >= 0 && u.size() < 7) {
                    u += static_cast<char>(c);
                }
            }
            const char command = equals > 0 ? text[equals - 1] : '\0';
            if (command == 'q') {
                qty = static_cast<int32_t>(value);
                if (!u.empty())
                    unit = u[0] == 'k' ? 4 : u[0] == 'l' ? 3 : 0;
            } else if (command == 'f') {
                flowRate = static_cast<int32_t>(value);
            }
            decimals = static_cast<uint8_t>(after < 0 ? 0 : after);
        }
        present = true;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UpperLayerCalls calls{};
    calls.MassMeterConnected = &MassMeterConnected;
    calls.NewMassMeterProduct = &NewMassMeterProduct;
    (void)make_register(QV_FUZZ_TOP, calls);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader in{data, size};
    const uint8_t flags = in.byte();
    const char address = static_cast<char>('A' + (flags >> 4));
    Model model;
    {
        std::lock_guard lock(DBmutex);
        NewMassMeterDelivery = (flags & 1) != 0;
        MassMeterPresent = false;
        MassMeterQty = MassMeterFlowRate = 0;
        MassMeterDecimals = 0;
        model.newDelivery = NewMassMeterDelivery;
    }
    model.unit = byte_field(QVRF_VolumeUOM);

    auto service = std::make_shared<MassMeterService>();
    DeviceLine& l = line();
    l.attach(std::shared_ptr<field_device::SerialService>(service), field_device::reader_thread);
    // The reset asks for no answer.
    l.answers = [](const Bytes& r) { return r.size() < 5 || r[4] != 'r'; };
    Cycle c{*service};
    c.address = address;
    c.lastCommand = 'q';
    c.type = 1;

    char command = 'q';
    for (size_t n = 0; n < kCycles && in.more(); ++n) {
        const size_t piece = in.byte() % 31 + 1;
        const Bytes answer = in.bytes(in.byte());
        l.answer(answer, piece);
        ascii_cycle(c);
        command = command == 'f' ? 'q' : 'f';
        Bytes sent = request(address, command);
        bool reset = false;
        if (model.answer(answer)) {
            reset = model.newDelivery;
            if (model.newDelivery && model.qty == 0)
                model.newDelivery = false;
            if (reset) {
                const Bytes r = request(address, 'r');
                sent.insert(sent.end(), r.begin(), r.end());
                model.qty = model.flowRate = 0;
            }
        }
        if (l.take_sent() != sent)
            fail("cycle %zu did not send the request ('%c', address %c)%s", n, command, address,
                 reset ? " and the reset" : "");
        std::lock_guard lock(DBmutex);
        if (MassMeterPresent != model.present)
            fail("cycle %zu: the mass meter is %s, its answer makes it %s", n, MassMeterPresent ? "present" : "absent",
                 model.present ? "present" : "absent");
        if (MassMeterQty != model.qty || MassMeterFlowRate != model.flowRate || MassMeterDecimals != model.decimals)
            fail("cycle %zu: published %d and %d at %u decimals, the answers give %d and %d at %u", n, MassMeterQty,
                 MassMeterFlowRate, MassMeterDecimals, model.qty, model.flowRate, model.decimals);
        if (NewMassMeterDelivery != model.newDelivery)
            fail("cycle %zu: the new delivery is %s", n, NewMassMeterDelivery ? "still pending" : "taken");
        if (byte_field(QVRF_VolumeUOM) != model.unit)
            fail("cycle %zu: the volume unit is %u, the answers give %u", n, byte_field(QVRF_VolumeUOM), model.unit);
    }
    return 0;
}
