// A host computer for the system tests: it links a pseudo-terminal at
// /dev/ttyUSB1 of the sandbox root (the register's COM1) to one at
// /dev/ttyUSB0, speaks to the register from there through the request
// library as a master, and puts raw bytes on the line for the bad requests.
// With --port N (0, 2 or 3) it makes no line of its own: it speaks on
// /dev/ttyUSBN of the root, the host's end of a line that is there already
// (scripts/run's, at /dev/ttyUSB3), and has no "noise" or "answers".
// It reads one command a line from its input and answers each with one line:
//
//   open [MS [TRIES]]     open the register at node 250, each try
//                         waiting MS for its answer (1000, 2)   -> "RC"
//   product               its product information              -> "RC PID NAME"
//   tables                the downloaded field tables against the catalogue
//                                                               -> "FIELDS MISMATCHES"
//   req HEX               a request of the caller's own making to the
//                         register, an answer "queued" followed by checks
//                         until it is final                -> "RC HEX-ANSWER"
//   ask NODE HEX          the same to any node (a register network's slave
//                         behind the register)            -> "RC HEX-ANSWER"
//   lines                 the last delivery ticket line by line -> "RC COUNT|LINE|LINE..."
//   noise HEX             raw bytes onto the line                -> "ok"
//   answers               frames the register has sent so far   -> "N"
//                         (both "no line" with --port)
//   quit
//
// The catalogue it compares with is the field layer's table; the tables it
// compares are what the register sent on the wire.
#include "fields/access/field_access.h"
#include "link/protocol/link_port.h"
#include "link/protocol/request_library.h"
#include "link/protocol/transaction_requests.h"
#include "tests/link/protocol/link_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr uint8_t kHostNode = 251;
constexpr uint8_t kRegister = 250;
constexpr uint8_t kLibraryBaud19200 = 1;

std::string hex(const uint8_t* bytes, size_t n)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

qvtest::Bytes unhex(const std::string& text)
{
    qvtest::Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

// The final answer to a request a node queued: checks, a while apart, until
// it is ready (a check the node answers "still queued" counts as the interim
// answer again), for a minute at the most.
uint8_t await_queued(uint16_t link, uint8_t node, uint8_t* rx, uint8_t* len)
{
    constexpr unsigned kCheckEveryUs = 20000;
    constexpr unsigned kMaxChecks = 3000;
    uint8_t rc = QVP_OK;
    for (unsigned i = 0; rc == QVP_OK && *len == 1 && rx[0] == QVP_QUEUED_ANSWER && i < kMaxChecks; ++i) {
        usleep(kCheckEveryUs);
        rc = QVPCheckRequest(link, node, rx, len);
        if (rc == QVP_RC_QUEUED) {
            rc = QVP_OK;
            *len = 1;
            rx[0] = QVP_QUEUED_ANSWER;
        }
    }
    return rc;
}

unsigned table_mismatches(uint16_t ix, uint16_t fields)
{
    unsigned mismatches = 0;
    for (uint16_t f = 0; f < fields; ++f) {
        uint8_t type = 0;
        uint8_t width = 0;
        int8_t security = 0;
        uint8_t wantType = 0;
        uint8_t wantSize = 0;
        int8_t wantSecurity = 0;
        (void)GetFieldType(f, &wantType);
        (void)GetFieldSize(f, &wantSize);
        (void)GetFieldSecurity(f, &wantSecurity);
        if (QVP02GetFieldType(ix, f, &type) != 0 || type != wantType)
            ++mismatches;
        if (QVP02GetFieldWidth(ix, f, &width) != 0 || width != wantSize)
            ++mismatches;
        if (QVP02GetFieldSecurity(ix, f, &security) != 0 || security != wantSecurity)
            ++mismatches;
    }
    return mismatches;
}

// One request and its final answer: "queued" answers are followed by the
// link's checks.
std::string ask(uint16_t ix, uint8_t node, const qvtest::Bytes& request)
{
    uint16_t link = 0;
    uint8_t rx[255];
    uint8_t len = 0;
    uint8_t rc = QVP02GetLinkPortHandle(ix, &link);
    if (rc == 0)
        rc = QVPSendRequest(link, node, request.data(), static_cast<uint8_t>(request.size()), rx, &len);
    if (rc == 0)
        rc = await_queued(link, node, rx, &len);
    return std::to_string(rc) + ' ' + (rc == 0 ? hex(rx, len) : "");
}

}  // namespace

int main(int argc, char** argv)
{
    const char* root = std::getenv("QV_ROOT");
    if (!root) {
        std::fprintf(stderr, "host_client: QV_ROOT is not set\n");
        return 2;
    }
    uint32_t port = 0;
    const std::string option = argc == 3 ? argv[1] : "";
    const std::string number = argc == 3 ? argv[2] : "";
    if (option == "--port" && (number == "0" || number == "2" || number == "3")) {
        port = static_cast<uint32_t>(number[0] - '0');
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: host_client [--port 0|2|3]\n");
        return 2;
    }
    std::unique_ptr<qvtest::Wire> wire;
    if (argc == 1)
        wire = std::make_unique<qvtest::Wire>(root);
    uint16_t ix = 0;
    bool open = false;
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        std::string command, argument;
        in >> command >> argument;
        std::ostringstream out;
        if (command == "open") {
            // The answer's time-out and the tries: 1000 ms and 2 unless
            // told (a host that knows the register may be slow to see an
            // old host go waits longer).
            unsigned long timeoutMs = 1000, retries = 2;
            if (!argument.empty())
                timeoutMs = std::strtoul(argument.c_str(), nullptr, 10);
            in >> retries;
            const uint8_t rc = QVP02Open(kHostNode, port, kLibraryBaud19200, 0, uint16_t(timeoutMs), uint8_t(retries),
                                         false, nullptr, kRegister, kRegister, &ix);
            open = rc == 0;
            out << unsigned(rc);
        } else if (command == "product") {
            uint16_t link = 0;
            uint8_t pid = 0;
            char name[16] = {};
            uint8_t rc = QVP02GetLinkPortHandle(ix, &link);
            if (rc == 0)
                rc = QVPGetProductInformation(link, kRegister, &pid, name);
            out << unsigned(rc) << ' ' << unsigned(pid) << ' ' << name;
        } else if (command == "tables") {
            uint16_t fields = 0;
            (void)QVP02GetNumFields(ix, &fields);
            out << fields << ' ' << table_mismatches(ix, fields);
        } else if (command == "req") {
            // A request that takes the register longer than its interim
            // answer allows (an fsynced file change on a busy machine) is
            // answered "queued" first: the host fetches the final answer.
            out << ask(ix, kRegister, unhex(argument));
        } else if (command == "ask") {
            std::string data;
            in >> data;
            const auto node = static_cast<uint8_t>(std::strtoul(argument.c_str(), nullptr, 10));
            out << ask(ix, node, unhex(data));
        } else if (command == "lines") {
            char text[QVP02_MAX_TICKET_LINE + 1] = {};
            std::string lines;
            unsigned count = 0;
            uint8_t rc = QVP02GetFirstTicketLine(ix, kRegister, text, 1);
            while (rc == 0) {
                lines += '|';
                lines += text;
                ++count;
                rc = QVP02GetNextTicketLine(ix, kRegister, text, 1);
            }
            out << unsigned(rc) << ' ' << count << lines;
        } else if (command == "noise") {
            if (!wire) {
                out << "no line";
            } else {
                wire->send_to_b(unhex(argument));
                out << "ok";
            }
        } else if (command == "answers") {
            if (wire)
                out << wire->frames_to_a().size();
            else
                out << "no line";
        } else if (command == "quit") {
            break;
        } else {
            out << "unknown command";
        }
        std::cout << out.str() << std::endl;
    }
    if (open)
        (void)QVP02Close(ix);
    return 0;
}
