// libFuzzer target: a host's requests to the register over the host link,
// served by the register's own request processor (ProcessQVPMessage) on its
// fields, records, tickets and host transaction file.
//
// The requests are handed to the processor as the link layer hands them on
// (the pre-check on reception, then the request unless the pre-check made it
// the link's own check or abort), on two host ports that share the host
// link's state; the framing itself is the qvp_slave target's. Between the
// requests the input changes what the requests meet: the delivery-state
// words (a delivery open, paused, ending, a ticket owed, the seal open), a
// damaged record, the printer, the tickets kept for reading, the log
// printout, records appended to the transaction file, the day's factory key.
// Each input starts from the register as it was made, with cleared records.
// The properties are those of tests/fuzz/common/host_world.h: every answer
// is one its request allows, a write above the security level (above all one
// of a weights-and-measures field with the seal closed) is refused and
// changes nothing, and a request that is refused or only reads leaves the
// records as they were.
//
// An input is a run of operations, each an operation byte (taken modulo 8)
// and its bytes:
//   0-2  a request: a byte (bit 0 the port, bits 1-2 the sequence and resync
//        bits), its length and its bytes;
//   3    a field write: a byte (as above, bit 3 the wide form 0x41), the field
//        number (2 bytes; the short form takes the low byte), a length byte
//        (0: the field's own size, else that many bytes) and the value;
//   4    a field read: a byte (as above) and the field number (2 bytes);
//   5    the state: the register-state word (4 bytes), the feature-state and
//        board status words (2 bytes each), a byte (bit 0 a printer on this
//        register, bit 1 one on the network, bit 2 the record damaged);
//   6    the printer: its status byte, the result of a print and of the
//        delivery commands;
//   7    a byte choosing: 0 a ticket (id, state, a line count, a length and
//        the text), 1 the log printout (state, line count, length, text), 2 a
//        transaction record (80 bytes), 3 the factory key, 4 a request relayed
//        to a node behind the register (length and bytes).
#include "fields/access/field_access.h"
#include "tests/fuzz/common/fuzz_support.h"
#include "tests/fuzz/common/host_world.h"

#include <cstdint>

namespace {

using namespace qvfuzz;

uint16_t number(InputReader& in)
{
    const uint16_t high = in.byte();
    return static_cast<uint16_t>(high << 8 | in.byte());
}

void field_write(InputReader& in)
{
    const uint8_t b = in.byte();
    const bool wide = b & 0x08;
    const uint16_t field = number(in);
    uint8_t length = in.byte();
    if (length == 0 && GetFieldSize(wide ? field : field & 0xFF, &length) != 0)
        length = 1;
    Bytes request = wide ? Bytes{0x41, static_cast<uint8_t>(field >> 8), static_cast<uint8_t>(field)}
                         : Bytes{0x21, static_cast<uint8_t>(field)};
    const Bytes value = in.bytes(length);
    request.insert(request.end(), value.begin(), value.end());
    host::host_request(b & 1, b >> 1, request);
}

void field_read(InputReader& in)
{
    const uint8_t b = in.byte();
    const uint16_t field = number(in);
    const Bytes request = b & 0x08 ? Bytes{0x40, static_cast<uint8_t>(field >> 8), static_cast<uint8_t>(field)}
                                   : Bytes{0x20, static_cast<uint8_t>(field)};
    host::host_request(b & 1, b >> 1, request);
}

void state(InputReader& in)
{
    uint32_t registerState = 0;
    for (int i = 0; i < 4; ++i)
        registerState = registerState << 8 | in.byte();
    const uint32_t feature = number(in);
    const uint32_t status = number(in);
    const uint8_t flags = in.byte();
    host::printer().connected = flags & 1;
    host::printer().network = flags & 2;
    host::set_state(registerState, feature, status, flags & 4);
}

void printer(InputReader& in)
{
    host::Printer& p = host::printer();
    p.status = in.byte();
    p.printRc = in.byte();
    p.commandRc = in.byte();
}

void other(InputReader& in)
{
    switch (in.byte() % 5) {
    case 0: {
        const uint8_t id = in.byte();
        const uint8_t state = in.byte() % 3;
        const uint16_t lines = in.byte();
        const Bytes text = in.bytes(in.byte());
        host::set_ticket(id, state, static_cast<uint16_t>(lines | (id & 0x80 ? 0x100 : 0)), text);
        break;
    }
    case 1: {
        const uint8_t state = in.byte() % 3;
        const uint16_t lines = in.byte() % 16;
        host::set_log_ticket(state, lines, in.bytes(in.byte()));
        break;
    }
    case 2: host::append_transaction(in.bytes(80)); break;
    case 3: host::enter_factory_key(in.byte() & 1); break;
    default: {
        const uint8_t bits = in.byte();
        host::relayed_request(bits, in.bytes(in.byte()));
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    host::make_world(QV_FUZZ_TOP);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::reset_world();
    InputReader in{data, size};
    while (in.more()) {
        switch (in.byte() % 8) {
        case 3: field_write(in); break;
        case 4: field_read(in); break;
        case 5: state(in); break;
        case 6: printer(in); break;
        case 7: other(in); break;
        default: {
            const uint8_t b = in.byte();
            const Bytes request = in.bytes(in.byte());
            host::host_request(b & 1, b >> 1, request);
            break;
        }
        }
    }
    return 0;
}
