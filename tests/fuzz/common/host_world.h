// The register as a host computer or a register network's master reaches it,
// for the fuzz targets of the host's requests: a register with cleared
// records (on a RAM file system: every transaction written is synced), the
// layers above the link services played by fakes that record their calls,
// and a model of the host's requests written from their payload tables that
// judges every answer.
//
// The model keeps what the answers depend on besides the records: the
// reading positions of the tickets, the print the next command 6 makes, the
// print that waits for the printer on each port and the queue of the host
// transaction file. Everything else it reads from the register as it is
// before the request. Properties it checks, per request:
//   - the answer is one the request allows: its length and result byte,
//     the machine status byte as the state gives it, a field's value as the
//     field holds it, a ticket's next line, the file's oldest record;
//   - a write of a field whose security class is above the level the state
//     gives (the class-8 fields apart) is refused with 35; in particular no
//     field of the weights-and-measures or factory class is taken while the
//     seal is closed and the factory key has not been entered;
//   - a request that is refused or only reads changes nothing in the records
//     (record image and live records byte for byte);
//   - the calls made to delivery control and the printer are those the
//     request asks for, with its own text.
#pragma once

#include "tests/fuzz/common/fuzz_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvfuzz::host {

// The handles the targets serve requests on: two host ports, which share
// the host link's module state, and the register network's slave link.
constexpr uint16_t kPorts = 2;

// Makes the register (QV_ROOT, the field layer with the host link's status
// calls, the fakes handed down, sim/fakebin first on PATH) once per process.
void make_world(const std::string& top);
// Puts the register back as it was made (or as snapshot_world last found
// it): records, the host link's and the fakes' state, the transaction file
// (none), the model.
void reset_world();
// Takes the records as they are now for reset_world to put back.
void snapshot_world();

// What the fakes above the link services answer.
struct Printer {
    uint8_t status = 0;     // ReadPrinterStatus
    uint8_t printRc = 0;    // PrintUserText
    uint8_t commandRc = 0;  // delivery control and the ticket prints
    bool connected = false;
    bool network = false;
};
Printer& printer();
// The log printout a host may read (ticket 4): its state, lines and text.
void set_log_ticket(uint8_t state, uint16_t lines, const Bytes& text);

// Changes of the register's state a host's requests meet. Each keeps the
// records sound (committed with their CRC).
//   the register-state word keeps the bits the requests read: a delivery
//   new, open, paused (only with one open), ending, presets and end
//   requests, a ticket owed, printing, the error bits and calibration mode
//   (the seal open); the other two words as given. `damaged` marks the
//   record of these words damaged (its CRC-error flag), as a failed load
//   leaves it.
void set_state(uint32_t registerState, uint32_t featureState, uint32_t status, bool damaged);
// A ticket kept in the image: 0 delivery, 1 shift, 2 calibration (lines of
// text from `text`, 37 characters at most each, `lines` of them), 3 user
// text (`text` and its length).
void set_ticket(uint8_t id, uint8_t state, uint16_t lines, const Bytes& text);
// A delivery's record appended to the host transaction file.
void append_transaction(const Bytes& record80);
// Enters the day's factory key through a host write (security level 4 until
// the seal closes).
void enter_factory_key(uint16_t ix);

// Judges the pre-check's status bits for a request on handle ix: true when
// they make it the link's own check (a lone 0x7D with no print waiting) or
// abort (a lone 0x7E, which drops the print that waited), which the link
// answers itself.
bool taken_by_the_link(uint16_t ix, const Bytes& request, uint8_t txStatus);
// Serves one request from a host on port ix (0-1) as the link layer does:
// the pre-check, then, unless it made the request the link's own check or
// abort, the request itself; and judges the answer.
void host_request(uint16_t ix, uint8_t bits, const Bytes& request);
// A request to a node behind the register (the register network): relayed,
// here without a network: no answer is sent.
void relayed_request(uint8_t bits, const Bytes& request);

// The judging of one served request, for the register network's slave,
// whose requests other than its own the host link serves: the register as it
// was before the request, then the answer it got.
struct Before {
    Bytes records;
    uint32_t registerState = 0;
    uint32_t featureState = 0;
    uint32_t status = 0;
    bool damaged = false;  // the record of the delivery-state words
    bool factoryKey = false;
    int8_t level = 0;  // the security level the state gives
    Bytes field;       // a field read: its value as it read before (host form)
    uint8_t fieldRc = 0;
};
Before before_request(const Bytes& request);
// maxUserText: the user text's block as this link sends it (253 to a host,
// 37 to the network's master).
void judge(const Before& before, uint16_t ix, const Bytes& request, uint8_t rxBits, uint8_t txStatus,
           const Bytes& answer, size_t maxUserText);
// The calls the fakes recorded since the last judged request.
std::vector<std::string>& calls();

}  // namespace qvfuzz::host
