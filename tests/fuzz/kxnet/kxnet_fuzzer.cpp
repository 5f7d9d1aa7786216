// libFuzzer target: the register network's payloads, with the register as
// the network's master and as a slave.
//
// The master: the register runs as the network's master on COM2 (a
// pseudo-terminal) with three slaves, whose nodes each input chooses; the
// target plays the slaves on the line, answering each request as the input
// says, and calls the master's polling and printing cycle (master_cycle)
// itself, with the waits between its rounds cut short. The master's printer
// is a fake whose status and print results come from the input too.
// Properties of a cycle, from the requests the slaves heard (every one the
// master wrote in the cycle, however late the slaves' thread reads it) and
// what was printed:
//   - the master asks only its slaves, at their nodes;
//   - a ticket reported printed (its printed bit in the word written back)
//     was printed whole: every line the slave handed out since the ticket's
//     last first line, in order, and the slave's last answer said there was
//     no line left (125); every ticket the master took up gets its outcome
//     written back, printed or failed, never both;
//   - the printer is given back at the end of the cycle.
// The slave: the register's request processor of a network slave
// (ProcessQVRKxNetMessage) is handed the master's requests as the link hands
// them on. Its own requests (product information, 0x70-0x74) are judged
// here; a written word (0x71) settles each ticket whose printed or failed
// bit it newly sets, and a delivery ticket that failed leaves the ticket
// owed. Every other request is judged by the host link's model
// (tests/fuzz/common/host_world.h), which also judges the ticket lines of
// 0x73 and 0x74 as those of 0x2E and 0x2F.
//
// An input is a run of operations, each an operation byte (taken modulo 6)
// and its bytes:
//   0-1  a request to the slave: a byte (bits 0-1 the sequence and resync
//        bits), its length and its bytes;
//   2    the slave's state: its network print word (4 bytes), the
//        register-state word (4 bytes, as host_world.h's set_state takes it),
//        and a byte for field 37 (ticket required: bit 0 clear Yes);
//   3    a host's state change as the host target's operation 7 (a ticket, the
//        log printout, ...): see host_requests_fuzzer.cpp;
//   4-5  a master cycle: the three slaves' nodes, a byte of the printer's
//        holder (bit 0: the register prints itself), then the bytes the
//        cycle takes as it goes: per request a slave hears, an answer kind
//        (0x47 silence, which costs the link's time-out; else by its value
//        modulo 8: 3 a one-byte result, 4 "queued" and on each check the same
//        choice again, 5 a link status, 6 raw bytes, any other a right answer
//        with values from the input) and its bytes; per printer status read a byte; per print a result byte
//        (modulo 4: 0 printed, 1 busy, 2 a fault, 3 the next byte). Past the
//        input's end every slave answers 127, the printer is quiet and every
//        print is taken.
#define wait_for_stop qvfuzz_wait_for_stop
#include "link/services/register_network_master.cpp"
#undef wait_for_stop

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/frame.h"
#include "link/protocol/link_port.h"
#include "link/services/host_link.h"
#include "link/services/register_network.h"
#include "platform/root_prefix.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/fuzz/common/fuzz_support.h"
#include "tests/fuzz/common/host_world.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kxnet_detail {

// The waits of a printing round return at once: the slaves and the printer
// the target plays answer without delay.
bool qvfuzz_wait_for_stop(long) { return stop_requested(); }

}  // namespace kxnet_detail

// The register network's own sources above share the file's anonymous
// namespace: the target's names live in one of their own.
namespace kxnetfuzz {

using namespace qvfuzz;

constexpr uint8_t kOwnNode = 200;
constexpr uint16_t kNetworkService = 7;
constexpr uint8_t kNetworkPort = 2;  // COM2, /dev/ttyUSB2
constexpr unsigned kSlaveCount = 3;
constexpr uint16_t kSlaveHandle = 2;  // the network slave link's handle
constexpr uint32_t kRegPrinting = 0x20000, kRegTicketOwed = 0x4000;
// The answer kind of a slave's silence: one value alone, since each costs
// the link's time-out twice.
constexpr uint8_t kSilence = 0x47;

// The input, shared by the target's thread (the cycle, the printer) and the
// slaves' thread.
std::mutex inputMutex;
InputReader* input = nullptr;

uint8_t next_byte(bool* past)
{
    std::lock_guard lock(inputMutex);
    *past = !input || !input->more();
    return input ? input->byte() : 0;
}

uint8_t next_byte()
{
    bool past = false;
    return next_byte(&past);
}

// --- The ticket printing handed down to the network ---------------------------

uint32_t netStatus = 0;
bool netPrinter = false, masterOnline = false, slaveTicket = false;
std::atomic<uint8_t> prnStatus{0x60};
qv_mutex prnMutex;
uint8_t prnAccess = 0, prnMask = 0;
std::atomic<bool> pauseOnError{false};
std::atomic<int> shiftsClosed{0};
std::mutex printedMutex;
std::vector<std::string> printed;  // the texts the printer took, in order
const char* const kBanners[QVRKxNetTicketFormats] = {"DUP0\r\n",  "DUP1\r\n",  "DUP2\r\n", "DUP3\r\n", "DUP4\r\n",
                                                     "DUP5\r\n",  "DUP6\r\n",  "DUP7\r\n", "DUP8\r\n", "DUP9\r\n",
                                                     "DUP10\r\n", "DUP11\r\n", "DUP12\r\n"};

void hand_down_printer()
{
    QVRKxNetPrinterCalls c{};
    c.QVRKxNetStatus = &netStatus;
    c.QVRKxNetPrinter = &netPrinter;
    c.QVRKxNetMasterOnline = &masterOnline;
    c.QVRKxNetSlaveTicket = &slaveTicket;
    c.QVRKxNetPRNStatus = &prnStatus;
    c.PRNmutex = &prnMutex;
    c.PRNaccess = &prnAccess;
    c.PRNmasterStatusMask = &prnMask;
    c.PauseOnError = &pauseOnError;
    c.ReadPrinterStatus = [](bool, bool) { return int{next_byte()}; };
    c.PrintUserText = [](const char* text, uint32_t size, bool) -> uint8_t {
        const uint8_t choice = next_byte();
        const uint8_t rc = choice % 4 == 0 ? 0 : choice % 4 == 1 ? 96 : choice % 4 == 2 ? 100 : next_byte();
        if (rc == 0) {
            std::lock_guard lock(printedMutex);
            printed.emplace_back(text, size);
        }
        return rc;
    };
    c.ClearShiftTotals = [] {
        ++shiftsClosed;
        return uint8_t{0};
    };
    c.DuplicateTicketText = kBanners;
    SetQVRKxNetPrinterCalls(c);
}

// --- The slaves on the line -------------------------------------------------------

// A request a slave heard or, with `answered`, the final answer it gave to
// one (not "queued", no link status), with the request it answers.
struct Heard {
    uint8_t to;
    Bytes data;
    bool answered = false;
    Bytes answer;
};

class SlaveBus {
public:
    explicit SlaveBus(const std::string& root)
        : line_(root, "/dev/ttyUSB2")
    {
        // The register's side of the line, where the target writes its marks
        // behind the master's requests.
        markSide_ = open((root + "/dev/ttyUSB2").c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (markSide_ < 0)
            fail("the slaves' line cannot be opened on the register's side");
        thread_ = std::thread([this] { run(); });
    }
    ~SlaveBus()
    {
        stop_ = true;
        thread_.join();
        close(markSide_);
    }
    // A new cycle: the log emptied, each slave's delivery-ticket printed bit
    // to be chosen again.
    void start_cycle()
    {
        std::lock_guard lock(mutex_);
        heard_.clear();
        printedBit_.clear();
    }
    std::vector<Heard> heard()
    {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    // Waits until the slaves have heard and served every request the master
    // wrote on the line before the call. The master gives up on a slave
    // after its time-out, so on a busy machine its last requests may still
    // wait in the line when its cycle returns; they are the cycle's too. A
    // mark written behind them comes to the slaves' thread after them.
    void settle()
    {
        const uint8_t mark = ++marksWritten_;
        write_all(markSide_, encode(Frame{kMarkNode, kMarkNode, 0, {mark}}));
        std::unique_lock lock(mutex_);
        if (!marked_.wait_for(lock, std::chrono::seconds(60), [&] { return markSeen_ == mark; }))
            fail("the slaves did not hear the line's mark within 60 s");
    }

private:
    // The marks' address: the master asks only nodes 1-250 and is node 200.
    static constexpr uint8_t kMarkNode = 0;

    struct Node {
        bool known = false;
        uint8_t bits = 0;  // of the last new request
        Frame last;        // the answer to it, sent again to a repeat
        bool answered = false;
        uint8_t queuedCode = 0;  // a request answered "queued", 0 when none
        Bytes queuedData;
    };

    void run()
    {
        FrameReader reader;
        while (!stop_) {
            pollfd p{line_.master(), POLLIN, 0};
            if (poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN))
                continue;
            uint8_t buffer[600];
            const ssize_t n = read(line_.master(), buffer, sizeof buffer);
            std::vector<FrameReader::Read> frames;
            if (n > 0)
                reader.feed(buffer, static_cast<size_t>(n), frames);
            for (const auto& f : frames) {
                if (!f.crcOk || (f.frame.status & QVP_STATUS_RESPONSE))
                    continue;
                if (f.frame.to == kMarkNode && f.frame.from == kMarkNode && f.frame.data.size() == 1) {
                    {
                        std::lock_guard lock(mutex_);
                        markSeen_ = f.frame.data[0];
                    }
                    marked_.notify_all();
                    continue;
                }
                serve(f.frame);
            }
        }
    }

    // A slave's word as the input gives it: request and decision bits, and
    // the delivery ticket's printed bit as chosen at the cycle's first poll
    // of that slave; no other printed or failed bit, which only the master
    // sets.
    uint32_t word(uint8_t node, uint32_t raw)
    {
        std::lock_guard lock(mutex_);
        if (!printedBit_.count(node))
            printedBit_[node] = raw & 0x100;
        return (raw & (0x3F | 0xC0000000u)) | printedBit_[node];
    }

    // A right answer to the request, its values from the input.
    Bytes right(uint8_t node, const Bytes& request)
    {
        switch (request[0]) {
        case 0x70: {
            uint32_t raw = 0;
            for (int i = 0; i < 4; ++i)
                raw = raw << 8 | next_byte();
            const uint32_t w = word(node, raw);
            return {0, uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
        }
        case 0x71: return {0};
        case 0x72: return {0, next_byte(), next_byte(), next_byte()};
        case 0x73:
        case 0x74: {
            const uint8_t n = next_byte() % 48;
            if (n > 37)
                return {125};
            Bytes a{0, n};
            for (uint8_t i = 0; i < n; ++i)
                a.push_back(next_byte());
            return a;
        }
        default: return {218};
        }
    }

    // The answer the input chooses; false for silence.
    bool answer_for(uint8_t node, const Bytes& request, Node& state, Frame* out)
    {
        bool past = false;
        const uint8_t kind = next_byte(&past);
        if (past) {
            out->data = {127};
            return true;
        }
        if (kind == kSilence)
            return false;
        switch (kind % 8) {
        case 3: out->data = {next_byte()}; return true;
        case 4:
            out->data = {QVP_QUEUED_ANSWER};
            state.queuedCode = request[0];
            state.queuedData = request;
            return true;
        case 5: {
            const uint8_t statuses[] = {0x40, 0x20, 0x10, 0x08};
            out->status |= statuses[next_byte() % 4];
            out->data.clear();
            return true;
        }
        case 6: {
            const uint8_t n = next_byte() % 16;
            for (uint8_t i = 0; i < n; ++i)
                out->data.push_back(next_byte());
            return true;
        }
        default: out->data = right(node, request); return true;
        }
    }

    void serve(const Frame& request)
    {
        Node& state = nodes_[request.to];
        const uint8_t bits = request.status & (QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC);
        Frame answer;
        answer.to = request.from;
        answer.from = request.to;
        answer.status = static_cast<uint8_t>(QVP_STATUS_RESPONSE | bits);
        {
            std::lock_guard lock(mutex_);
            heard_.push_back({request.to, request.data});
        }
        // A repeat (the same sequence bit, no resync on either side) is
        // answered as before: the master did not get the first answer.
        if (state.known && state.answered && !(bits & QVP_STATUS_RESYNC) && !(state.bits & QVP_STATUS_RESYNC)
            && (bits & QVP_STATUS_SEQUENCE) == (state.bits & QVP_STATUS_SEQUENCE)) {
            Frame again = state.last;
            again.status = static_cast<uint8_t>((again.status & ~3) | bits);
            write_all(line_.master(), encode(again));
            return;
        }
        state.known = true;
        state.bits = bits;
        state.answered = false;
        bool send = true;
        Bytes asked = request.data;
        // A check or abort: the status bits, or the one-byte requests 0x7D
        // and 0x7E that a register's link takes for them.
        const bool check = (request.data.empty() && (request.status & QVP_STATUS_CHECK)) || request.data == Bytes{0x7D};
        const bool abort = (request.data.empty() && (request.status & QVP_STATUS_ABORT)) || request.data == Bytes{0x7E};
        if (request.data.empty() || check || abort) {
            if (check || abort) {
                if (state.queuedCode == 0) {
                    answer.status |= QVP_STATUS_NOT_QUEUED;
                } else if (abort) {
                    answer.status |= QVP_STATUS_ABORT;
                    state.queuedCode = 0;
                } else {
                    asked = state.queuedData;
                    state.queuedCode = 0;
                    send = answer_for(request.to, asked, state, &answer);
                }
            } else {
                answer.data = {218};
            }
        } else if (request.data[0] == 0x00) {
            answer.data = {0, 2, 'S', 'I', 'M', 0};
        } else if (request.data[0] == 0x7A) {
            answer.data = {43};
        } else if (request.data[0] == 0x29) {
            answer.data = {0};
        } else {
            state.queuedCode = 0;
            send = answer_for(request.to, request.data, state, &answer);
        }
        if (!asked.empty() && send && answer.data != Bytes{QVP_QUEUED_ANSWER} && !(answer.status & 0x7C)) {
            std::lock_guard lock(mutex_);
            heard_.push_back({request.to, asked, true, answer.data});
        }
        if (!send)
            return;
        state.last = answer;
        state.answered = true;
        write_all(line_.master(), encode(answer));
    }

    qvtest::PtyPeer line_;
    int markSide_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable marked_;
    uint8_t marksWritten_ = 0;  // the target's thread only
    uint8_t markSeen_ = 0;
    std::map<uint8_t, Node> nodes_;  // the slaves' thread only
    std::vector<Heard> heard_;
    std::map<uint8_t, uint32_t> printedBit_;
};

std::unique_ptr<SlaveBus> slaves;

// --- The master -------------------------------------------------------------------

uint32_t be32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// The result the request library takes from a ticket line answer: a lone
// byte, or the first of [rc][n][n bytes] (n at most 37); 83 for any other
// shape. With 0 the answer is a line.
uint8_t line_result(const Bytes& a)
{
    if (a.size() == 1)
        return a[0] == 0 ? 83 : a[0];
    return a.size() >= 2 && a[1] <= 37 && a.size() == a[1] + 2u ? a[0] : 83;
}

// The kind of a print whose outcome bit a word carries, -1 when it carries
// none and -2 when more than one.
int outcome(uint32_t bits)
{
    int kind = -1;
    for (int k = 0; k < 6; ++k) {
        for (const uint32_t bit : {0x100u << k, 0x10000u << k}) {
            if (!(bits & bit))
                continue;
            if (kind != -1)
                return -2;
            kind = k;
        }
    }
    return kind;
}

void master_cycle_op()
{
    std::array<uint8_t, kSlaveCount> nodes{};
    {
        std::lock_guard lock(DBmutex);
        for (unsigned i = 0; i < kSlaveCount; ++i) {
            nodes[i] = next_byte();
            SystemDataRW.KxNetSlaveNode[i] = nodes[i];
        }
        (void)UpdateSystemDataRW();
    }
    {
        std::lock_guard lock(prnMutex);
        prnAccess = next_byte() & 1;
    }
    const bool ownPrinting = prnAccess & 1;
    {
        std::lock_guard lock(printedMutex);
        printed.clear();
    }
    slaves->start_cycle();
    kxnet_detail::master_cycle();
    slaves->settle();
    const std::vector<Heard> heard = slaves->heard();

    for (const Heard& h : heard)
        if (h.to < 1 || h.to > 250 || std::find(nodes.begin(), nodes.end(), h.to) == nodes.end())
            fail("the master asked node %u, which is none of its slaves", h.to);
    {
        std::lock_guard lock(prnMutex);
        if ((prnAccess & 0x02) || prnMask != 0 || slaveTicket)
            fail("the printer was not given back: access 0x%02X, mask 0x%02X", prnAccess, prnMask);
        prnAccess = 0;
    }

    // The ticket taken up: the node asked for its layout (the printer taken)
    // or, failing at once, the node whose word was written.
    int job = -1;
    bool taken = false;
    for (const Heard& h : heard)
        if (!h.answered && !h.data.empty() && h.data[0] == 0x72) {
            job = h.to;
            taken = true;
            break;
        }
    for (size_t i = 0; job < 0 && i < heard.size(); ++i)
        if (!heard[i].answered && !heard[i].data.empty() && heard[i].data[0] == 0x71)
            job = heard[i].to;
    if (job < 0)
        return;
    const Heard* last = nullptr;
    for (const Heard& h : heard)
        if (h.to == job && !h.answered && h.data.size() == 6 && h.data[0] == 0x71)
            last = &h;
    if (!last) {
        if (taken)
            fail("a ticket of node %d was taken up and no word written back", job);
        return;
    }
    const uint32_t word =
        uint32_t(last->data[2]) << 24 | uint32_t(last->data[3]) << 16 | uint32_t(last->data[4]) << 8 | last->data[5];
    // The outcome bits the master set: those of the word written back that
    // none of the slave's own words of the cycle carried (the master sends
    // back what it read, with the outcome added).
    uint32_t told = 0;
    for (const Heard& h : heard)
        if (h.answered && h.to == job && h.data[0] == 0x70 && h.answer.size() == 5 && h.answer[0] == 0)
            told |= be32(h.answer.data() + 1);
    const uint32_t set = word & ~told & 0x3F3F00u;
    const int kind = outcome(set);
    if (kind == -2)
        fail("the word 0x%08X written back to node %d reports more than one outcome", word, job);
    if (kind == -1) {
        if (taken)
            fail("the word 0x%08X written back to node %d reports no outcome", word, job);
        return;
    }
    if (!(set & (0x100u << kind)))
        return;  // reported failed: nothing to hold it to
    if (!taken)
        fail("a ticket of node %d reported printed without the printer taken%s", job,
             ownPrinting ? " (the register printed itself)" : "");
    // Printed: every line since the last first line, in order, and the
    // slave's last answer: no line left.
    std::vector<std::string> lines;
    bool ended = false;
    for (const Heard& h : heard) {
        if (!h.answered || h.to != job || (h.data[0] != 0x73 && h.data[0] != 0x74))
            continue;
        if (h.data[0] == 0x73)
            lines.clear();
        ended = line_result(h.answer) == 125;
        if (line_result(h.answer) == 0)
            lines.emplace_back(h.answer.begin() + 2, h.answer.end());
    }
    if (!ended)
        fail("a ticket of node %d reported printed before the slave said it had no line left", job);
    std::vector<std::string> out;
    {
        std::lock_guard lock(printedMutex);
        out = printed;
    }
    size_t at = 0;
    for (const std::string& line : lines) {
        while (at < out.size() && out[at] != line)
            ++at;
        if (at == out.size())
            fail("a ticket of node %d reported printed with a line of %zu characters not printed", job, line.size());
        ++at;
    }
}

// --- The slave ----------------------------------------------------------------------

void judge_own(const Bytes& request, uint8_t bits, uint8_t txStatus, const Bytes& answer, uint32_t wordBefore,
               uint32_t stateBefore, bool damaged, int shiftsBefore, uint8_t prnBefore)
{
    if (txStatus != bits)
        fail("the status bits 0x%02X of the answer to 0x%02X", txStatus, request[0]);
    const uint8_t code = request[0];
    uint32_t wordAfter = 0, stateAfter = 0;
    {
        std::lock_guard lock(DBmutex);
        wordAfter = netStatus;
        stateAfter = IOBoardDataRW.registerState;
    }
    const size_t length = code == 0x00 || code == 0x72 ? 1 : code == 0x70 ? 2 : 6;
    if (request.size() != length) {
        if (answer != Bytes{218})
            fail("a request 0x%02X of %zu bytes answered with %zu bytes, not [218]", code, request.size(),
                 answer.size());
        if (wordAfter != wordBefore || stateAfter != stateBefore)
            fail("a request 0x%02X of a wrong length changed the word or the state", code);
        return;
    }
    switch (code) {
    case 0x00: {
        char name[16];
        std::snprintf(name, sizeof name, "QVRKxNet:%03u", unsigned(kOwnNode));
        Bytes wanted{0, 2};
        wanted.insert(wanted.end(), name, name + std::strlen(name) + 1);
        if (answer != wanted)
            fail("the slave's product information is not its name");
        return;
    }
    case 0x70:
        if (answer
            != Bytes{0, uint8_t(wordBefore >> 24), uint8_t(wordBefore >> 16), uint8_t(wordBefore >> 8),
                     uint8_t(wordBefore)})
            fail("0x70 is not answered with the slave's word");
        if (prnStatus != request[1])
            fail("0x70 did not keep the master's printer status");
        return;
    case 0x72: {
        Bytes wanted{0};
        for (const uint16_t field : {QVRF_DeliveryTicket, QVRF_BlankLinesBeforeTicket, QVRF_BlankLinesAfterTicket}) {
            FieldStorage value{};
            const uint8_t rc = GetFieldValue(field, &value, true);
            if (rc != 0) {
                wanted = {rc};
                break;
            }
            wanted.push_back(value._Byte);
        }
        if (answer != wanted)
            fail("0x72 is not answered with the ticket's layout");
        return;
    }
    default: break;
    }
    // 0x71: the word taken, each newly ended ticket settled.
    if (answer != Bytes{0})
        fail("0x71 is not answered [0]");
    const uint32_t given = be32(request.data() + 2);
    uint32_t word = given;
    uint32_t state = stateBefore;
    uint8_t prn = request[1];
    int shifts = shiftsBefore;
    bool otherEnded = false;
    const uint32_t clears[6] = {0x1, 0x20202, 0xE0040404u, 0xE0080808u, 0x101010, 0xE0202020u};
    const uint8_t printerBits[6] = {0x01, 0x01, 0x02, 0x04, 0x08, 0x08};
    for (int k = 0; k < 6; ++k) {
        const uint32_t ended = given & ~wordBefore & ((0x100u | 0x10000u) << k);
        if (!ended)
            continue;
        const bool ok = given & (0x100u << k);
        const bool failed = given & (0x10000u << k);
        if (k == 0) {
            if (!damaged)
                state &= ~(failed ? kRegPrinting : kRegPrinting | kRegTicketOwed);
        } else {
            otherEnded = true;
        }
        if (k == 2) {
            FieldStorage required{};
            if (ok || (GetFieldValue(QVRF_TicketRequired, &required, false) == 0 && required._List == 1))
                ++shifts;
        }
        prn = static_cast<uint8_t>(prn & ~printerBits[k]);
        word &= ~clears[k];
    }
    if (otherEnded && (word & 0x3F) == 0 && !damaged)
        state &= ~kRegPrinting;
    if (wordAfter != word)
        fail("0x71 with the word 0x%08X over 0x%08X left 0x%08X, not 0x%08X", given, wordBefore, wordAfter, word);
    if ((stateAfter ^ state) & (kRegPrinting | kRegTicketOwed))
        fail("0x71 with the word 0x%08X over 0x%08X left the state 0x%08X, not 0x%08X%s", given, wordBefore, stateAfter,
             state,
             (stateBefore & kRegTicketOwed) && !(stateAfter & kRegTicketOwed) ? " (a failed ticket is owed still)"
                                                                              : "");
    if (shiftsClosed != shifts)
        fail("0x71 with the word 0x%08X over 0x%08X closed %d shifts, not %d", given, wordBefore,
             shiftsClosed - shiftsBefore, shifts - shiftsBefore);
    if (prnStatus != prn)
        fail("0x71 left the printer status 0x%02X, not 0x%02X", unsigned(prnStatus), prn);
    (void)prnBefore;
}

void slave_request(uint8_t bits, const Bytes& request)
{
    bits &= QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC;
    const auto size = static_cast<uint8_t>(std::min<size_t>(request.size(), QVP_MAX_DATA));
    const Bytes sent(request.begin(), request.begin() + size);
    uint8_t txStatus = 0xFF;
    ProcessQVRKxNetMessage(kSlaveHandle, 2, kOwnNode - 1, kOwnNode, bits, size, sent.data(), &txStatus, nullptr,
                           nullptr);
    if (host::taken_by_the_link(kSlaveHandle, sent, txStatus))
        return;
    const uint8_t code = sent.empty() ? 0xFF : sent[0];
    const bool own = code == 0x70 || code == 0x71 || code == 0x72 || (code == 0x00 && size == 1);
    const bool line = code == 0x73 || code == 0x74;
    uint32_t wordBefore = 0, stateBefore = 0;
    bool damaged = false;
    {
        std::lock_guard lock(DBmutex);
        wordBefore = netStatus;
        stateBefore = IOBoardDataRW.registerState;
        damaged = IOBoardDataRW.Header.crcError != 0;
    }
    const int shiftsBefore = shiftsClosed;
    const uint8_t prnBefore = prnStatus;
    // The host link's model judges the rest; the ticket lines as 0x2E, 0x2F.
    Bytes judged = sent;
    if (line)
        judged[0] = code == 0x73 ? 0x2E : 0x2F;
    const host::Before before = own ? host::Before{} : host::before_request(judged);
    uint8_t answer[QVP_MAX_DATA];
    uint8_t answerSize = 0;
    txStatus = 0xFF;
    ProcessQVRKxNetMessage(kSlaveHandle, 0, kOwnNode - 1, kOwnNode, bits, size, sent.data(), &txStatus, &answerSize,
                           answer);
    const Bytes got(answer, answer + answerSize);
    if (own)
        judge_own(sent, bits, txStatus, got, wordBefore, stateBefore, damaged, shiftsBefore, prnBefore);
    else
        host::judge(before, kSlaveHandle, judged, bits, txStatus, got, 37);
}

void slave_state()
{
    uint32_t word = 0, state = 0;
    for (int i = 0; i < 4; ++i)
        word = word << 8 | next_byte();
    for (int i = 0; i < 4; ++i)
        state = state << 8 | next_byte();
    const uint8_t flags = next_byte();
    host::set_state(state, 0, 0, false);
    std::lock_guard lock(DBmutex);
    netStatus = word;
    SystemDataWM.ticketRequired = flags & 1;
    (void)UpdateSystemDataWM();
}

void host_change(InputReader& in)
{
    switch (in.byte() % 4) {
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
    case 2: host::enter_factory_key(0); break;
    default: {
        host::Printer& p = host::printer();
        p.status = in.byte();
        p.printRc = in.byte();
        break;
    }
    }
}

}  // namespace kxnetfuzz

using namespace kxnetfuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    host::make_world(QV_FUZZ_TOP);
    qv_mutex_init(&prnMutex);
    hand_down_printer();
    slaves = std::make_unique<SlaveBus>(qv_root());
    {
        std::lock_guard lock(DBmutex);
        FieldStorage node{};
        node._sInteger = kOwnNode;
        if (SetFieldValue(QVRF_QVPNodeAddress, &node, true, false) != 0)
            fail("the register's node cannot be set");
        SystemDataRW.KxNetRole = kxnet_detail::kMaster;
        SystemDataRW.KxNetTicketPrinting = kxnet_detail::kNo;  // the target runs the cycles
        SystemDataRW.KxNetPassThroughQVP = kxnet_detail::kYes;
        SystemDataRW.KxNetNumSlaves = kSlaveCount;
        for (unsigned i = 0; i < kSlaveCount; ++i)
            SystemDataRW.KxNetSlaveNode[i] = static_cast<uint8_t>(17 + i);
        SystemDataRW.Port[kNetworkPort].serviceIX = kNetworkService;
        SystemDataRW.Port[kNetworkPort].number = kNetworkPort;
        SystemDataRW.Port[kNetworkPort].timeout = 100;
        SystemDataRW.Port[kNetworkPort].retries = 0;
        if (UpdateSystemDataRW() != 0)
            fail("the network's settings cannot be committed");
    }
    SetupQVRKxNetwork();
    if (QVP02Kxmh.load() == nullptr)
        fail("the network's master did not start");
    host::snapshot_world();
    std::atexit([] {
        ShutdownQVRKxNetwork();
        slaves.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::reset_world();
    InputReader in{data, size};
    {
        std::lock_guard lock(inputMutex);
        input = &in;
    }
    {
        std::lock_guard lock(DBmutex);
        netStatus = 0;
    }
    prnStatus = 0x60;
    pauseOnError = false;
    for (;;) {
        uint8_t op = 0;
        {
            std::lock_guard lock(inputMutex);
            if (!in.more())
                break;
            op = in.byte();
        }
        switch (op % 6) {
        case 2: slave_state(); break;
        case 3: {
            std::lock_guard lock(inputMutex);
            host_change(in);
            break;
        }
        case 4:
        case 5: master_cycle_op(); break;
        default: {
            Bytes request;
            uint8_t bits = 0;
            {
                std::lock_guard lock(inputMutex);
                bits = in.byte();
                request = in.bytes(in.byte());
            }
            slave_request(bits, request);
            break;
        }
        }
    }
    {
        std::lock_guard lock(inputMutex);
        input = nullptr;
    }
    return 0;
}
