// The register network's master: once a second it polls every slave's
// network print word, and prints the first waiting ticket it finds on its
// own printer, line by line as it fetches them from the slave.
//
// A cycle (master_cycle):
//   1. the network's link is opened when it is not (no link, no cycle);
//   2. every slave is polled once, round robin from the one after the slave
//      served last, each told the printer's fault bits; the first word that
//      shows a waiting ticket chooses the slave and the ticket;
//   3. the printer is taken from the register's own printing (a shift,
//      calibration or log print waits when the register prints itself; a
//      delivery ticket or user text fails at once);
//   4. the ticket is printed in rounds (print_ticket), one line a round;
//   5. its printed or failed bit goes back into the slave's word.
//
// A round of printing passes over every slave: the printing slave is told
// the printer's status with the ticket's bit, which confirms the line
// printed in the round before; then its next line is fetched and printed.
// The others are told 0x60, the printer is not theirs now, which keeps them
// from taking the master for gone. A printer fault pauses a shift,
// calibration or log print until the slave's operator answers (go on: the
// line is printed again; give up: the ticket failed); any other ticket, a
// slave that stops answering or a stop request ends the ticket as failed.
//
// Runs on QVRKxNetThread only; every request goes through the network's
// link thread.
#include "link/services/register_network_internal.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "link/protocol/network_requests.h"
#include "link/services/host_link_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

using namespace kxnet_detail;

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kTicketFailed = 100;
constexpr uint8_t kPrinterIsBusy = 96;
constexpr uint8_t kNoMoreLines = 125;
constexpr uint32_t kCreditMs = 5000;
// How long a print that found the printer busy, or a round that waits for
// the slave's operator, waits before it tries again.
constexpr long kBusyRetryMs = 100;
constexpr long kDecisionPollMs = 1000;
constexpr uint8_t kMaxNode = 250;
constexpr uint8_t kMaxTicketFormat = 12;
constexpr uint8_t kMaxBlankLines = 20;
// PRNaccess: the register's own printing, and the network's.
constexpr uint8_t kOwnPrinting = 0x01;
constexpr uint8_t kNetworkPrinting = 0x02;
constexpr uint8_t kFinishedStatusMask = 0x8F;
constexpr char BlankLine[] = "\r\n";
constexpr uint8_t kLineRoom = 38;

// Per print kind: the ticket the slave reads it from (0x73) and the printer
// status bits it is told while it prints.
constexpr uint8_t kTicketID[kPrintKinds] = {0, 0, 1, 2, 3, 4};
constexpr uint8_t kPrintingMask[kPrintKinds] = {0x81, 0x81, 0x82, 0x84, 0x88, 0x88};

// The slave served last, by index: the next round of polling starts after it.
unsigned lastServed = 0;

struct Slaves {
    uint8_t node[250];
    unsigned count;
};

Slaves slave_nodes()
{
    Slaves s{};
    std::lock_guard lock(DBmutex);
    s.count = std::min<unsigned>(NumKxNetSlaves, std::size(s.node));
    std::copy_n(SystemDataRW.KxNetSlaveNode, s.count, s.node);
    return s;
}

// The ticket a slave's word asks for, in this order of priority: the
// delivery ticket (not yet printed), its duplicate (after it was), shift,
// calibration, user text, log printout.
bool waiting_ticket(uint32_t word, PrintKind* kind)
{
    if ((word & requested(kDeliveryTicket)) && !(word & printed(kDeliveryTicket)))
        *kind = kDeliveryTicket;
    else if ((word & requested(kDuplicateTicket)) && (word & printed(kDeliveryTicket)))
        *kind = kDuplicateTicket;
    else if (word & requested(kShiftTicket))
        *kind = kShiftTicket;
    else if (word & requested(kCalibrationTicket))
        *kind = kCalibrationTicket;
    else if (word & requested(kUserText))
        *kind = kUserText;
    else if (word & requested(kLogPrint))
        *kind = kLogPrint;
    else
        return false;
    return true;
}

// The prints that pause on a printer fault and can wait for the printer.
bool pauses(PrintKind kind) { return kind == kShiftTicket || kind == kCalibrationTicket || kind == kLogPrint; }

qv_message_handle_t* link() { return QVP02Kxmh; }

bool link_open()
{
    const uint8_t portIX = QVRKxNetPortIX;
    return portIX < std::size(QVRKxNetRC) && QVRKxNetRC[portIX] == kOk;
}

uint8_t print(const char* text, uint32_t size)
{
    const auto call = printer_calls().PrintUserText;
    return call ? call(text, size, true) : kTicketFailed;
}

enum class Take { Taken, Wait, Fail };

// Takes the printer for the network unless the register prints itself.
Take take_printer(PrintKind kind)
{
    const QVRKxNetPrinterCalls& c = printer_calls();
    if (c.PRNmutex && c.PRNaccess) {
        std::lock_guard lock(*c.PRNmutex);
        if (*c.PRNaccess & kOwnPrinting)
            return pauses(kind) ? Take::Wait : Take::Fail;
        *c.PRNaccess |= kNetworkPrinting;
        if (c.PRNmasterStatusMask)
            *c.PRNmasterStatusMask = kPrinterNotServing;
        set_flag(c.QVRKxNetSlaveTicket, true);
        return Take::Taken;
    }
    set_flag(c.QVRKxNetSlaveTicket, true);
    return Take::Taken;
}

void release_printer()
{
    const QVRKxNetPrinterCalls& c = printer_calls();
    if (c.PRNmutex && c.PRNaccess) {
        std::lock_guard lock(*c.PRNmutex);
        if (c.PRNmasterStatusMask)
            *c.PRNmasterStatusMask = 0;
        *c.PRNaccess &= static_cast<uint8_t>(~kNetworkPrinting);
    }
    set_flag(c.QVRKxNetSlaveTicket, false);
}

uint8_t default_of(uint16_t field, uint8_t otherwise)
{
    FieldStorage value{};
    return GetDefaultFieldValue(field, &value) == kOk ? value._Byte : otherwise;
}

// The ticket being printed for a slave, and where its printing stands.
struct Job {
    unsigned index;
    uint8_t node;
    PrintKind kind;
    uint32_t word;  // the slave's word as last read
    QVRKxTicketDetails details;
    // The lines: blank lines before, the ticket's own, blank lines after.
    enum Part { Before, First, Next, After, Done } part;
    uint8_t blanks;  // blank lines printed of the part
    char line[kLineRoom];
    uint8_t size;
    bool lineInHand;   // fetched, not yet printed
    bool linePrinted;  // printed; counts once the next status exchange succeeds
    bool paused;       // waiting for the slave's operator after a printer fault
};

void ticket_details(Job& job)
{
    QVRKxTicketDetails& d = job.details;
    if (QVP02IOMustGetTicketDetails(link(), job.node, &d) != kOk)
        d = {13, 21, 21};
    if (d.ticket > kMaxTicketFormat)
        d.ticket = default_of(QVRF_DeliveryTicket, 1);
    if (d.before > kMaxBlankLines)
        d.before = default_of(QVRF_BlankLinesBeforeTicket, 0);
    if (d.after > kMaxBlankLines)
        d.after = default_of(QVRF_BlankLinesAfterTicket, 0);
    if (job.kind == kUserText)
        d.before = 0;
    // The slave prepares these tickets on the first request of their first
    // line; it is asked once here, so that it is ready after the blank lines.
    if (pauses(job.kind) && d.before > 0) {
        uint8_t size = 0;
        char line[kLineRoom];
        (void)QVP02IOMiscFirstTicketLine(link(), job.node, kTicketID[job.kind], &size, line);
    }
}

// A blank line of a part that has blank lines left into job.line.
bool blank_line(Job& job, uint8_t lines)
{
    if (job.blanks >= lines)
        return false;
    ++job.blanks;
    std::memcpy(job.line, BlankLine, 2);
    job.size = 2;
    return true;
}

// The next line of the job into job.line: 0 with a line, 125 when the ticket
// has none left, or the slave's result.
uint8_t next_line(Job& job)
{
    for (;;) {
        switch (job.part) {
        case Job::Before:
            if (blank_line(job, job.details.before))
                return kOk;
            job.part = Job::First;
            break;
        case Job::First:
        case Job::Next: {
            const uint8_t rc = job.part == Job::First
                ? QVP02IOMiscFirstTicketLine(link(), job.node, kTicketID[job.kind], &job.size, job.line)
                : QVP02IOMiscNextTicketLine(link(), job.node, &job.size, job.line);
            if (rc != kNoMoreLines) {
                job.part = Job::Next;
                return rc;
            }
            job.part = Job::After;
            job.blanks = 0;
            break;
        }
        case Job::After:
            if (blank_line(job, job.kind == kUserText ? 0 : job.details.after))
                return kOk;
            job.part = Job::Done;
            break;
        case Job::Done: return kNoMoreLines;
        }
    }
}

uint8_t tell(uint8_t node, uint8_t prnStatus, uint32_t* word)
{
    (void)WDTkick(kCreditMs);
    return QVP02IOMustGetSlaveStatus(link(), node, prnStatus, word);
}

uint8_t write_word(const Job& job, uint8_t prnStatus)
{
    (void)WDTkick(kCreditMs);
    return QVP02IOMustSetSlaveStatus(link(), job.node, prnStatus, job.word);
}

// The printing slave's turn in a round: 0 to go on, 96 to try the line
// again, 125 when the ticket is done, or why it failed.
uint8_t printing_turn(Job& job, uint8_t status, bool* slow)
{
    const uint8_t told = static_cast<uint8_t>((status & kPrinterFaults) | kPrintingMask[job.kind]);
    if (job.paused) {
        if (tell(job.node, told, &job.word) != kOk)
            return kTicketFailed;
        if (job.word & kGiveUp) {
            job.word &= ~kDecisionBits;
            return kTicketFailed;
        }
        if (!(job.word & kGoOn)) {
            *slow = true;
            return kOk;
        }
        job.word &= ~kDecisionBits;
        if (write_word(job, told) != kOk)
            return kTicketFailed;
        job.paused = false;
        // The line that met the fault goes again.
        job.lineInHand = job.lineInHand || job.linePrinted;
        job.linePrinted = false;
        return kOk;
    }
    if (status & kPrinterFault) {
        if (!pauses(job.kind))
            return kTicketFailed;
        job.word = (job.word & ~kDecisionBits) | kPausedOnFault;
        if (write_word(job, told) != kOk)
            return kTicketFailed;
        job.paused = true;
        *slow = true;
        return kOk;
    }
    if (tell(job.node, told, &job.word) != kOk)
        return kTicketFailed;
    job.linePrinted = false;
    if (!job.lineInHand) {
        const uint8_t rc = next_line(job);
        if (rc != kOk)
            return rc;
        job.lineInHand = true;
    }
    const uint8_t rc = print(job.line, job.size);
    if (rc == kPrinterIsBusy) {
        *slow = true;
        return rc;
    }
    // A print the printer refused fails the ticket, whatever its code: the
    // code is the printer's, and one that happened to be the slave's "no
    // line left" would report the ticket printed.
    if (rc != kOk)
        return kTicketFailed;
    job.lineInHand = false;
    job.linePrinted = true;
    return kOk;
}

// Prints the job's ticket: 125 when all of it printed, else why not.
uint8_t print_ticket(Job& job, const Slaves& slaves, bool live)
{
    ticket_details(job);
    uint8_t rc = kOk;
    while (rc == kOk || rc == kPrinterIsBusy) {
        const uint8_t status = printer_status(live);
        bool slow = false;
        for (unsigned i = 0; i < slaves.count && (rc == kOk || rc == kPrinterIsBusy); ++i) {
            if (stop_requested())
                return kTicketFailed;
            if (i == job.index) {
                rc = printing_turn(job, status, &slow);
                continue;
            }
            uint32_t ignored = 0;
            (void)tell(slaves.node[i], kPrinterNotServing, &ignored);
        }
        if (slow && (rc == kOk || rc == kPrinterIsBusy) && wait_for_stop(job.paused ? kDecisionPollMs : kBusyRetryMs))
            return kTicketFailed;
    }
    return rc;
}

// A duplicate ends with the banner of the slave's ticket format.
void duplicate_banner(const Job& job)
{
    const char* const* banners = printer_calls().DuplicateTicketText;
    if (!banners || job.details.ticket >= QVRKxNetTicketFormats || !banners[job.details.ticket])
        return;
    const char* banner = banners[job.details.ticket];
    const auto size = static_cast<uint32_t>(std::strlen(banner));
    while (print(banner, size) == kPrinterIsBusy && !wait_for_stop(kBusyRetryMs)) { }
}

void serve(Job& job, const Slaves& slaves, bool live)
{
    const Take take = take_printer(job.kind);
    if (take == Take::Wait)
        return;
    lastServed = job.index;
    uint8_t rc = kTicketFailed;
    if (take == Take::Taken) {
        rc = print_ticket(job, slaves, live);
        if (rc == kNoMoreLines) {
            if (job.kind == kDuplicateTicket)
                duplicate_banner(job);
            job.word |= printed(job.kind);
            (void)write_word(job, printer_status(live) & kFinishedStatusMask);
        }
        release_printer();
    }
    if (rc != kNoMoreLines) {
        job.word |= failed(job.kind);
        (void)write_word(job, printer_status(live) & kFinishedStatusMask);
    }
}

}  // namespace

namespace kxnet_detail {

void master_cycle()
{
    EnsureQVRKxNetworkLinkOpened();
    if (!link_open())
        return;
    const bool live = host_link_detail::printer_icon_shown();
    const uint8_t status = printer_status(live) & kPrinterFaults;
    const Slaves slaves = slave_nodes();
    if (slaves.count == 0)
        return;
    Job job{};
    bool found = false;
    for (unsigned k = 1; k <= slaves.count; ++k) {
        if (stop_requested())
            return;
        const unsigned i = (lastServed + k) % slaves.count;
        if (slaves.node[i] < 1 || slaves.node[i] > kMaxNode)
            continue;
        uint32_t word = 0;
        if (tell(slaves.node[i], status, &word) != kOk)
            continue;
        PrintKind kind{};
        if (!found && waiting_ticket(word, &kind)) {
            job.index = i;
            job.node = slaves.node[i];
            job.kind = kind;
            job.word = word;
            found = true;
        }
    }
    if (found)
        serve(job, slaves, live);
}

}  // namespace kxnet_detail
