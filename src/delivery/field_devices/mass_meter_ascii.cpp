// The mass meter's ASCII protocol (7E1, RS-232 without handshake):
//   request  7F 7F 23 ADDRESS COMMAND 3F 0D 0A 7F 7F, ADDRESS 'A' + product,
//            COMMAND 'q' quantity, 'f' flow rate, 'r' reset
//   answer   7F 7F, a text of at most 30 characters ended by CR or LF, 7F 7F
// The text holds "=" with the command letter before it, then the value's
// digits with an optional point, and after the point the unit ('k...'
// kilograms, 'l...' pounds). Each byte must follow within 200 ms.
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/mass_meter_internal.h"

#include "fields/records/persistent_records.h"

#include <cctype>
#include <cstring>
#include <mutex>

namespace mass_meter {

namespace {

constexpr uint8_t kFrame = 0x7F;
constexpr long kByteGapMs = 200;
constexpr unsigned kTextMax = 30;
constexpr unsigned kUnitMax = 7;
constexpr unsigned kMaxDecimals = 3;
constexpr uint8_t kNoEquals = 3;
constexpr uint8_t kFailed = 113;
constexpr uint8_t kKGS = 4;
constexpr uint8_t kLBS = 3;
constexpr uint8_t kGallons = 0;

void send(MassMeterService& s, char address, char command)
{
    const uint8_t request[] = {
        kFrame, kFrame, 0x23,  static_cast<uint8_t>(address), static_cast<uint8_t>(command), 0x3F, 0x0D,
        0x0A,   kFrame, kFrame};
    (void)serial_port_put_tx_buffer(s.port, request, sizeof request);
}

// The reset: the transmitter's totals, and the published values, start at 0.
void ResetMassMeter(Cycle& c)
{
    send(c.s, c.address, 'r');
    c.reading.qty = 0;
    c.reading.flowRate = 0;
}

// Collects an answer's text; false when a byte did not come in time.
bool receive(MassMeterService& s, char* text)
{
    unsigned frames = 0;
    unsigned length = 0;
    bool ended = false;
    while (frames < 4) {
        if (!s.await_byte(kByteGapMs))
            return false;
        uint8_t byte = 0;
        while (frames < 4 && s.ring.take(byte)) {
            if (byte == kFrame) {
                ++frames;
            } else if (frames == 2) {
                if (byte == '\r' || byte == '\n')
                    ended = true;
                else if (!ended && length < kTextMax)
                    text[length++] = static_cast<char>(byte);
            } else {
                // A byte out of place: the frame starts over.
                frames = 0;
                length = 0;
                ended = false;
            }
        }
    }
    text[length] = '\0';
    return true;
}

}  // namespace

uint8_t ParseMassMeterResponse(Cycle& c, const char* text)
{
    const char* equals = std::strchr(text, '=');
    if (equals == nullptr)
        return kNoEquals;
    // The digits count only after "=": the address letter and the command
    // before it are no part of the value.
    int64_t value = 0;
    int digitsAfterPoint = -1;
    char unit[kUnitMax + 1] = {};
    unsigned unitLength = 0;
    for (const char* p = equals + 1; *p != '\0'; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        if (std::isdigit(ch)) {
            value = value * 10 + (ch - '0');
            if (digitsAfterPoint >= 0)
                ++digitsAfterPoint;
            if (value > INT32_MAX || digitsAfterPoint > static_cast<int>(kMaxDecimals))
                return kFailed;
        } else if (ch == '.' && digitsAfterPoint < 0) {
            digitsAfterPoint = 0;
        } else if (std::isalpha(ch) && digitsAfterPoint >= 0 && unitLength < kUnitMax) {
            unit[unitLength++] = static_cast<char>(ch);
        }
    }
    const uint8_t decimals = static_cast<uint8_t>(digitsAfterPoint < 0 ? 0 : digitsAfterPoint);
    const char command = equals > text ? equals[-1] : '\0';
    if (command == 'q') {
        c.reading.qty = static_cast<int32_t>(value);
        if (unitLength > 0)
            set_volume_unit(unit[0] == 'k' ? kKGS : unit[0] == 'l' ? kLBS : kGallons);
    } else if (command == 'f') {
        c.reading.flowRate = static_cast<int32_t>(value);
    }
    c.reading.decimals = decimals;
    return 0;
}

void ascii_cycle(Cycle& c)
{
    MassMeterService& s = c.s;
    s.ring.clear();
    (void)qv_event_clearbits(&s.events, field_device::kByteReceived);
    c.lastCommand = c.lastCommand == 'f' ? 'q' : 'f';
    send(s, c.address, c.lastCommand);
    char text[kTextMax + 1] = {};
    if (!receive(s, text) || ParseMassMeterResponse(c, text) == kFailed) {
        CountMassMeterErrors(c);
        std::lock_guard lock(DBmutex);
        MassMeterPresent = false;
        MassMeterSelected = false;
        return;
    }
    c.MassMeterError = 0;
    bool newDelivery = false;
    {
        std::lock_guard lock(DBmutex);
        MassMeterPresent = true;
        newDelivery = NewMassMeterDelivery;
        if (newDelivery && c.reading.qty == 0) {
            c.MassMeterErrorStatus = 0;
            NewMassMeterDelivery = false;
        }
    }
    if (newDelivery)
        ResetMassMeter(c);
    publish(c);
}

}  // namespace mass_meter
