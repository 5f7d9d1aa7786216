#include "tests/fuzz/common/host_world.h"

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/register_product_accessors.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/frame.h"
#include "link/protocol/link_port.h"
#include "link/services/host_link.h"
#include "link/services/host_link_internal.h"
#include "link/services/host_transaction_file.h"
#include "link/services/upper_service_calls.h"
#include "platform/root_prefix.h"
#include "tests/fuzz/common/register_records.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace qvfuzz::host {

namespace {

constexpr uint8_t kOk = 0;
// A ticket line takes 38 bytes, at most 37 of them text, so that a zero has room. The delivery
// ticket's 82 lines make 3116 bytes.
constexpr size_t kLine = 38;
constexpr size_t kMaxLine = 37;
constexpr uint16_t kDeliveryTicketSize = 82 * kLine;
// The short read and write requests carry a one-byte field number and stop at 240; the long ones
// carry two bytes and go up to 444.
constexpr uint16_t kLastShortField = 240;
constexpr uint16_t kLastField = 444;
// A print that meets a busy printer is kept for a later check if its text has at most this many
// bytes; a longer one is turned away.
constexpr size_t kKeptText = 36;
constexpr uint32_t kRegNew = 0x1, kRegOpen = 0x2, kRegPaused = 0x8, kRegEnding = 0x2000, kRegTicketOwed = 0x4000;
constexpr uint32_t kRegCalibration = 0x80000000u;
// The bits set_state lets through; others a target passes are dropped.
constexpr uint32_t kStateBits = 0x1 | 0x2 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000
    | 0x20000 | 0x01000000 | 0x02000000 | 0x04000000 | 0x10000000 | 0x20000000 | 0x40000000 | kRegCalibration;

Printer thePrinter;
std::vector<std::string> recorded;
uint8_t logState = 0;
uint16_t logLines = 0;
std::vector<char> logText;
// The link is given this pointer's address, not its value, so set_log_ticket can move the text
// without handing anything down again.
char* logTextAt = nullptr;

// What the answers depend on besides the records.
struct Model {
    // A byte offset into the delivery ticket, raised by 38 a line, whereas miscIX counts lines.
    uint16_t ticketIX = 0;
    // 5 stands for no ticket chosen; 0 to 4 are the tickets expect_misc_line knows.
    uint8_t ticketID = 5;
    uint16_t miscIX = 0;
    // What the print command (6) will print: 3 the calibration ticket, 4 the shift, otherwise the
    // delivery's end or a reprint.
    uint8_t printMode = 6;
    // A print waiting for the printer, one per port, with its text beside it.
    bool pending[QVP_MAX_HANDLES] = {};
    Bytes pendingText[QVP_MAX_HANDLES];
    // The transaction file as the host should find it, oldest record at the front.
    std::deque<std::array<uint8_t, 80>> file;
};
Model model;

struct Area {
    const char* name;
    void* at;
    // Set for uncommitted's comparison alone; areas() leaves it null.
    const void* shadow;
    size_t size;
};

#define QV_AREA(record) \
    Area { #record, &record, nullptr, sizeof record }
// The order and sizes here are the layout of a snapshot. records writes it, put_back and
// first_difference walk it, so the three must go through the same list. NVSRAM is part of it and
// holds the shadow copies, so a restored snapshot brings live records and shadows back together.
std::vector<Area> areas()
{
    return {QV_AREA(NVSRAM),        QV_AREA(CalibrationDataRO), QV_AREA(CalibrationDataWM), QV_AREA(CalibrationDataRW),
            QV_AREA(SystemDataWM),  QV_AREA(SystemDataRW),      QV_AREA(SystemDataFactory), QV_AREA(IOBoardDataFactory),
            QV_AREA(IOBoardDataRW), QV_AREA(IOBoardDataWM),     QV_AREA(SDXDataFactory),    QV_AREA(SDXDataRW),
            QV_AREA(SDXDataWM),     QV_AREA(Service),           QV_AREA(Profile),           QV_AREA(ActiveSDXix),
            QV_AREA(ServiceIX),     QV_AREA(ProfileIX)};
}
#undef QV_AREA

// Where two snapshots first differ: the record and the offset in it.
std::string first_difference(const Bytes& a, const Bytes& b)
{
    // Both snapshots must come from records(), which gives them the same length; at is the start
    // of the current record within them.
    size_t at = 0;
    for (const Area& area : areas()) {
        for (size_t i = 0; i < area.size; ++i)
            if (a[at + i] != b[at + i])
                return std::string(area.name) + " at " + std::to_string(i);
        at += area.size;
    }
    return "nowhere";
}

Bytes records()
{
    // One lock spans the whole copy, so that a thread which changes records under DBmutex cannot
    // leave the snapshot half old and half new.
    std::lock_guard lock(DBmutex);
    Bytes out;
    for (const Area& a : areas()) {
        const auto* bytes = static_cast<const uint8_t*>(a.at);
        out.insert(out.end(), bytes, bytes + a.size);
    }
    return out;
}

void put_back(const Bytes& saved)
{
    std::lock_guard lock(DBmutex);
    size_t at = 0;
    for (const Area& a : areas()) {
        std::memcpy(a.at, saved.data() + at, a.size);
        at += a.size;
    }
}

Bytes startRecords;

void record(std::string call) { recorded.push_back(std::move(call)); }

void hand_down()
{
    // The link gets addresses of this file's variables, so assigning a new Printer in reset_world
    // reaches it without another call. The commands write a line to recorded and return the result
    // the target put in thePrinter; the judge compares those lines word for word, so their wording
    // must match the expectations further down.
    UpperServiceCalls c{};
    c.PrinterConnected = &thePrinter.connected;
    c.QVRKxNetPrinter = &thePrinter.network;
    c.IOStartDeliveryWithPrompts = [](uint8_t product) {
        record("start " + std::to_string(product));
        return thePrinter.commandRc;
    };
    c.IOPauseDelivery = [] {
        record("pause");
        return thePrinter.commandRc;
    };
    c.IOEndDelivery = [] {
        record("end");
        return thePrinter.commandRc;
    };
    c.PrintLastDeliveryTicket = [] {
        record("reprint");
        return thePrinter.commandRc;
    };
    c.PrintCalibrationTicket = [] {
        record("calibration ticket");
        return thePrinter.commandRc;
    };
    c.PrintUserText = [](const char* text, uint32_t size, bool duringDelivery) {
        // The suffix makes a print flagged as during a delivery differ from the plain text
        // expect_print wants, so such a print is reported.
        record("print " + std::string(text, size) + (duringDelivery ? " (network)" : ""));
        return thePrinter.printRc;
    };
    // Reading the status is not recorded, since it is no call that a request has to ask for.
    c.ReadPrinterStatus = [](bool, bool) { return int{thePrinter.status}; };
    c.LogTicketState = &logState;
    c.NumLogTicketLines = &logLines;
    c.LTtext = &logTextAt;
    c.EndPrintLog = [] { record("end log"); };
    SetUpperServiceCalls(c);
}

// The value of a small field, its default when it cannot be read.
uint32_t small_field(uint16_t field)
{
    FieldStorage value{};
    if (GetFieldValue(field, &value, false) != kOk) {
        value = FieldStorage{};
        if (GetDefaultFieldValue(field, &value) != kOk)
            return 0;
    }
    uint8_t size = 1;
    (void)GetFieldSize(field, &size);
    // The field's size picks the union member: 2 bytes, 4 bytes, and one byte for anything else.
    return size == 2 ? value._uInteger : size == 4 ? value._uLong : value._Byte;
}

bool printer_present() { return thePrinter.connected || thePrinter.network; }

// The security level as the rules give it from the state.
int8_t level_of(uint32_t state, bool damaged, bool factoryKey)
{
    // The order of the tests is the rule: damage gives 3 whatever else holds, then a paused open
    // delivery gives 0, and after these the factory key goes before the calibration bit and that
    // before the user's security.
    if (damaged)
        return 3;
    if ((state & (kRegOpen | kRegPaused)) == (kRegOpen | kRegPaused))
        return 0;
    int8_t level = 1;
    if (factoryKey)
        level = 4;
    else if (state & kRegCalibration)
        level = 3;
    else if (small_field(QVRF_UserSecurity) == 1)
        level = 2;
    // A ticket is owed only with a printer there, at level 1 or 2, with the required-ticket field
    // at 0 and the state's bit set.
    const bool owed = printer_present() && (level == 1 || level == 2) && small_field(QVRF_TicketRequired) == 0
        && (state & kRegTicketOwed);
    // The top bit makes the signed level negative: 2 becomes 0x82, which is -126. expect_write
    // therefore finds it below a field security of 0 or more and wants the write refused, save for
    // security 8.
    if ((state & kRegOpen) || owed)
        level = static_cast<int8_t>(level | 0x80);
    return level;
}

// The machine status byte the state gives.
uint8_t machine_status()
{
    // Low three bits the switch position, 0x08 a busy printer, 0x70 the working state, 0x80 a
    // fault. Switch position 1 with no delivery, print mode 6 and nothing wrong gives 0x21. It
    // reads the state as it is now, so a caller that changes model.printMode must do so before it
    // builds the wanted answer.
    uint32_t r = 0, f = 0, s = 0;
    {
        // The three words are copied together and the lock is dropped before small_field asks the
        // field layer.
        std::lock_guard lock(DBmutex);
        r = IOBoardDataRW.registerState;
        f = IOBoardDataRW.featureState;
        s = IOBoardDataRW.status;
    }
    const uint8_t position = host_link_detail::SwitchPosition;
    uint8_t ms = position & 0x07;
    if (thePrinter.status & 0x80)
        ms |= 0x08;
    // Ending is tested before paused, so a delivery with both bits shows 0x60. One that simply
    // runs adds nothing.
    if (r & kRegOpen)
        ms |= (r & kRegEnding) ? 0x60 : (r & kRegPaused) ? 0x10 : 0;
    else if (position == 5)
        ms |= 0x50;
    else
        ms |= model.printMode == 3 ? 0x30 : model.printMode == 4 ? 0x40 : 0x20;
    // The bits 0x7F8 count as a fault only while a compensation type other than 0 is set.
    if ((r & 0x17000000) || (f & 0x438) || (s & 0x7) || ((s & 0x7F8) && small_field(QVRF_CompensationType) != 0))
        ms |= 0x80;
    return ms;
}

// A field's value in host form, as the wire carries it: text up to its zero
// (with it, within the size), the big-endian classes reversed.
bool big_endian(uint8_t type)
{
    // Folds a type into its class before the test: 85 becomes 80 and is reversed, 45 becomes 10
    // and is not.
    unsigned c = type > 99 ? 100 : type >= 90 ? 90 : type >= 80 ? 80 : type >= 10 ? 10 : type;
    return c == 1 || c == 4 || c == 5 || c == 6 || c == 80 || c == 90;
}

uint8_t read_field(uint16_t field, Bytes* wire)
{
    FieldStorage value{};
    // On a failure the result is returned and *wire stays as the caller had it, so a refused read
    // compares as an empty value.
    const uint8_t rc = GetFieldValue(field, &value, true);
    uint8_t size = 0, type = 0;
    if (rc != kOk)
        return rc;
    if (GetFieldSize(field, &size) != kOk || GetFieldType(field, &type) != kOk)
        fail("field %u reads but has no size or type", field);
    size = std::min<uint8_t>(size, sizeof value._raw);
    size_t n = size;
    if (type == 0) {
        // Text that fills the field may have no zero, hence the bounded search. In a field of 10
        // bytes, "AB" travels as 3 bytes with its zero, and text of 9 or 10 bytes as the full 10.
        const size_t text = strnlen(value._Text, size);
        n = text + 1 < size ? text + 1 : size;
    }
    wire->assign(value._raw, value._raw + n);
    if (type != 0 && big_endian(type))
        std::reverse(wire->begin(), wire->end());
    return kOk;
}

[[noreturn]] void wrong(const Bytes& request, const Bytes& answer, const char* what)
{
    std::string req, ans;
    char hex[4];
    // Shows at most 16 bytes of each side; the sizes in the message are the full ones.
    for (size_t i = 0; i < request.size() && i < 16; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", request[i]);
        req += hex;
    }
    for (size_t i = 0; i < answer.size() && i < 16; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", answer[i]);
        ans += hex;
    }
    fail("request%s (%zu bytes) answered%s (%zu bytes): %s", req.c_str(), request.size(), ans.c_str(), answer.size(),
         what);
}

void expect_exact(const Bytes& request, const Bytes& answer, const Bytes& expected, const char* what)
{
    // Compares whole vectors, so a byte too many or too few is as wrong as a different value.
    if (answer != expected)
        wrong(request, answer, what);
}

void expect_rc_ms(const Bytes& request, const Bytes& answer, uint8_t rc, const char* what)
{
    expect_exact(request, answer, Bytes{rc, machine_status()}, what);
}

// The length each known request code takes.
bool known(uint8_t code)
{
    // 0x00 is absent on purpose of the rule in judge: alone it asks for the product information,
    // with further bytes it counts as unknown.
    return code == 0x01 || (code >= 0x20 && code <= 0x2F) || (code >= 0x40 && code <= 0x43)
        || (code >= 0x7A && code <= 0x7F);
}

bool length_fits(uint8_t code, size_t n)
{
    // n includes the code itself. The writes 0x21 and 0x41 need 3 and 4 bytes, a code, a field
    // number and at least one byte of value, which lets expect_write look at the last value byte
    // without a check for an empty one.
    switch (code) {
    case 0x20:
    case 0x24:
    case 0x25:
    case 0x2E:
    case 0x7C: return n == 2;
    case 0x21: return n >= 3;
    case 0x22:
    case 0x7D:
    case 0x7E: return n >= 1;
    case 0x40:
    case 0x7A:
    case 0x7B:
    case 0x7F: return n == 3;
    case 0x41: return n >= 4;
    default: return n == 1;
    }
}

void expect_print(uint16_t ix, const Bytes& request, const Bytes& text, const Bytes& answer)
{
    // Stays empty when the printer is busy or at fault, which makes any recorded print a failure.
    std::vector<std::string> wanted;
    if (text.empty()) {
        expect_rc_ms(request, answer, kOk, "a print without text is answered [0][ms]");
        return;
    }
    uint8_t rc = 0;
    // Busy goes before fault: a status with both 0x80 and a bit of 0x70 wants 96, not 100.
    if (thePrinter.status & 0x80) {
        rc = 96;
    } else if (thePrinter.status & 0x70) {
        rc = 100;
    } else {
        wanted.push_back("print " + std::string(text.begin(), text.end()));
        rc = thePrinter.printRc;
    }
    if (recorded != wanted)
        wrong(request, answer,
              wanted.empty() ? "a print was made with the printer busy or at fault"
                             : "the print made is not the request's own text");
    // 96 comes from the busy bit or from the print call itself, and both are treated alike. A text
    // of 36 bytes is kept and answered [38]; one of 37 is not kept and its 96 is reported as 97. A
    // retry passes here too, so a print can go on waiting over several checks.
    if (rc == 96 && text.size() <= kKeptText) {
        model.pending[ix] = true;
        model.pendingText[ix] = text;
        expect_exact(request, answer, Bytes{38}, "a print that waits for the printer is answered [38]");
        return;
    }
    expect_rc_ms(request, answer, rc == 96 ? 97 : rc, "a print's answer");
}

void expect_command(const Bytes& request, const Bytes& answer, uint8_t code)
{
    std::vector<std::string> wanted;
    uint8_t rc = thePrinter.commandRc;
    uint32_t state = 0;
    {
        std::lock_guard lock(DBmutex);
        state = IOBoardDataRW.registerState;
    }
    // Commands 2 and 6 share this: an open delivery is ended, otherwise the last ticket is printed
    // again.
    const auto end_or_reprint = [&] { wanted.push_back(state & kRegOpen ? "end" : "reprint"); };
    bool judgedRc = true;
    switch (code) {
    case 0:
        // A customer ID is demanded and not yet marked as entered: the start is refused with 127,
        // no call goes out and the print mode stays as it was.
        if (small_field(QVRF_UseCustomerID) == 1 && !(small_field(QVRF_UIState) & 0x40000000u)) {
            rc = 127;
            break;
        }
        wanted.push_back("start " + std::to_string(small_field(QVRF_DefaultProduct)));
        model.printMode = 6;
        break;
    case 1:
        wanted.push_back("pause");
        model.printMode = 6;
        break;
    case 2:
        end_or_reprint();
        model.printMode = 6;
        break;
    // Commands 3 to 5 choose what a later print command prints. They call nothing and succeed
    // whatever result the target set for commands.
    case 3:
    case 5:
        model.printMode = 3;
        rc = 0;
        break;
    case 4:
        model.printMode = 4;
        rc = 0;
        break;
    case 6:
        // The mode is looked at before it falls back to 6, so a choice holds for one print
        // command.
        if (model.printMode == 4)
            judgedRc = false;  // the shift is cleared through its field
        else if (model.printMode == 3)
            wanted.push_back("calibration ticket");
        else
            end_or_reprint();
        model.printMode = 6;
        break;
    default: rc = 36; break;
    }
    if (recorded != wanted)
        wrong(request, answer, "the calls to delivery control are not those of the command");
    if (judgedRc)
        expect_rc_ms(request, answer, rc, "a command's answer");
    else if (answer.size() != 2 || answer[1] != machine_status())
        wrong(request, answer, "a command's answer is [rc][ms]");
}

void expect_delivery_line(const Bytes& request, const Bytes& answer, bool first)
{
    // 0x2C starts at the first line, 0x2D goes on from where the last read stopped.
    if (first)
        model.ticketIX = 0;
    uint8_t rc = 125;
    std::lock_guard lock(DBmutex);
    if (model.ticketIX < kDeliveryTicketSize && NVSRAM.deliveryTicketStatus == 2
        && IOBoardDataRW.Header.crcError == 0) {
        // A ticket ready to read is still withheld, with 121, while a delivery is new or open.
        if (IOBoardDataRW.registerState & (kRegNew | kRegOpen)) {
            rc = 121;
        } else {
            const char* line = &NVSRAM.deliveryTicket[0][0] + model.ticketIX;
            // The offset moves in steps of 38 below 3116, so at least a whole line is left and the
            // 37 is what bounds the search.
            const size_t n = strnlen(line, std::min<size_t>(kMaxLine, kDeliveryTicketSize - model.ticketIX));
            if (n > 0) {
                Bytes wanted{0};
                wanted.insert(wanted.end(), line, line + n);
                wanted.push_back(0);
                expect_exact(request, answer, wanted, "not the delivery ticket's next line");
                model.ticketIX = static_cast<uint16_t>(model.ticketIX + kLine);
                return;
            }
        }
    }
    expect_exact(request, answer, Bytes{rc}, "a delivery ticket line when none is to be read");
    // A refusal or an empty line puts the offset at the end. After a ticket of three lines the
    // fourth read gets 125, and so does each further 0x2D until a 0x2C starts again.
    model.ticketIX = kDeliveryTicketSize;
}

void expect_misc_line(const Bytes& request, const Bytes& answer, bool first, uint8_t id, size_t maxUserText)
{
    if (first) {
        // Ids above 4 are taken as no ticket, which the next step answers with [34].
        model.ticketID = id > 4 ? 5 : id;
        model.miscIX = 0;
    }
    if (model.ticketID > 4) {
        expect_exact(request, answer, Bytes{34}, "a ticket line with no ticket chosen is answered [34]");
        if (!recorded.empty())
            wrong(request, answer, "a call above the link that the request does not ask for");
        model.ticketID = 5;
        return;
    }
    uint8_t rc = 125;
    {
        std::lock_guard lock(DBmutex);
        uint8_t state = 0;
        const char* text = nullptr;
        uint16_t lines = 0;
        switch (model.ticketID) {
        case 0: state = NVSRAM.deliveryTicketStatus, text = &NVSRAM.deliveryTicket[0][0], lines = 82; break;
        case 1: state = NVSRAM.shiftTicketStatus, text = &NVSRAM.shiftTicket[0][0], lines = 128; break;
        case 2: state = NVSRAM.calibrationTicketStatus, text = &NVSRAM.calibrationTicket[0][0], lines = 270; break;
        case 3: state = NVSRAM.userTextStatus, text = NVSRAM.userText, lines = 1; break;
        default:
            // Ticket 4, the log printout, is not in the records; it comes from the variables
            // set_log_ticket fills.
            if (logState == 2 && logTextAt)
                state = 2, text = logTextAt, lines = logLines;
            break;
        }
        // A damaged IOBoardDataRW bars the delivery ticket; the other tickets are read regardless.
        const bool intact = model.ticketID != 0 || IOBoardDataRW.Header.crcError == 0;
        if (text && model.miscIX < lines && state == 2 && intact) {
            if (model.ticketID == 0 && (IOBoardDataRW.registerState & (kRegNew | kRegOpen))) {
                rc = 121;
            } else {
                const bool userText = model.ticketID == 3;
                const char* line = userText ? text : text + size_t{model.miscIX} * kLine;
                // The user text is one block and not lines. Its stored length may go beyond the
                // buffer or what an answer can carry, so the smallest of the three counts.
                const size_t n = userText
                    ? std::min<size_t>({NVSRAM.userTextLength, maxUserText, sizeof NVSRAM.userText})
                    : strnlen(line, kMaxLine);
                // An empty user text is still a line and is answered [0][0], while an empty line
                // of another ticket is its end.
                if (userText || n > 0) {
                    // Unlike a delivery ticket line, this answer carries the length in front and
                    // no closing zero.
                    Bytes wanted{0, static_cast<uint8_t>(n)};
                    wanted.insert(wanted.end(), line, line + n);
                    expect_exact(request, answer, wanted, "not the ticket's next line");
                    ++model.miscIX;
                    if (!recorded.empty())
                        wrong(request, answer, "a ticket line ended the log printout");
                    return;
                }
            }
        }
    }
    expect_exact(request, answer, Bytes{rc}, "a ticket line when none is to be read");
    // Noted before the choice is dropped. The log printout's end must be told above the link by
    // one "end log"; another ticket's end calls nothing.
    const bool log = model.ticketID == 4;
    if (recorded != (log ? std::vector<std::string>{"end log"} : std::vector<std::string>{}))
        wrong(request, answer, "the end of reading the log printout is not told once");
    // The end closes the ticket: the read that finds no line gets 125, and a further 0x2F gets 34.
    model.ticketID = 5;
}

// The record as the host reads it: the numbers most significant byte first.
Bytes wire_record(const std::array<uint8_t, 80>& stored)
{
    Bytes out(stored.begin(), stored.end());
    // Pairs of offset and size. Bytes from 38 on are passed on as stored.
    const std::pair<size_t, size_t> numbers[] = {{0, 4},  {4, 4},  {8, 8},  {16, 4}, {20, 4},
                                                 {24, 4}, {28, 4}, {32, 4}, {36, 2}};
    for (const auto& [at, n] : numbers)
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(at + n));
    // The leading result byte goes in after the reversals, since the offsets count from the start
    // of the record; the answer has 81 bytes.
    out.insert(out.begin(), 0);
    return out;
}

void expect_block(const Bytes& request, const Bytes& answer, uint16_t count)
{
    const uint8_t kind = request[1], block = request[2];
    // Rounds up: 445 fields make 2 blocks, 133 or 100 make 1. The second block of 445 holds fields
    // 253 to 444.
    const unsigned blocks = (count + 252) / 253;
    // The block is tested before the kind, so a request wrong in both is answered [43].
    if (block >= blocks) {
        expect_exact(request, answer, Bytes{43}, "a block beyond the table is answered [43]");
        return;
    }
    if (kind > 2) {
        expect_exact(request, answer, Bytes{212}, "an unknown kind of field parameter is answered [212]");
        return;
    }
    Bytes wanted{0, machine_status()};
    const unsigned first = block * 253u, end = std::min<unsigned>(first + 253, count);
    for (unsigned field = first; field < end; ++field) {
        uint8_t value = 0;
        int8_t security = 0;
        if (kind == 0)
            (void)GetFieldType(static_cast<uint16_t>(field), &value);
        else if (kind == 1)
            (void)GetFieldSize(static_cast<uint16_t>(field), &value);
        else
            (void)GetFieldSecurity(static_cast<uint16_t>(field), &security), value = static_cast<uint8_t>(security);
        wanted.push_back(value);
    }
    expect_exact(request, answer, wanted, "not the field parameters of the block");
}

// A field write: refused before the setter, or the setter's result.
void expect_write(const Before& before, const Bytes& request, const Bytes& answer, uint16_t field, uint16_t limit,
                  const uint8_t* value, size_t length)
{
    // The refusals are tested in the order the answers must follow: number (33), security (35),
    // length (113). A write wrong in several ways must get the first of them.
    if (field > limit) {
        expect_exact(request, answer, Bytes{33}, "a write of a field beyond the numbers is answered [33]");
        return;
    }
    int8_t security = 0;
    uint8_t size = 0, type = 0;
    if (GetFieldSecurity(field, &security) != kOk || GetFieldSize(field, &size) != kOk
        || GetFieldType(field, &type) != kOk)
        fail("field %u has no catalogue entry", field);
    // Judges the seal from the state bits alone, apart from level_of, so that the fields of
    // security 3 and 4 stay guarded by a second rule that does not use the computed level. The
    // state is that from before the request, because the write itself may change it.
    const bool sealClosed = !(before.registerState & kRegCalibration) && !before.damaged;
    if (sealClosed && !before.factoryKey && (security == 3 || security == 4) && answer != Bytes{35})
        wrong(request, answer,
              security == 3 ? "a weights-and-measures field was written with the seal closed"
                            : "a factory field was written with the seal closed and no factory key");
    // Security 8 is exempt from the level and goes on to the length rule.
    if (before.level < security && security != 8) {
        expect_exact(request, answer, Bytes{35}, "a field above the security level was not refused with [35]");
        return;
    }
    // Text may be shorter than its field but must bring its closing zero; other types need the
    // exact size, so 3 bytes for a 4-byte number are refused.
    const bool fits = type == 0 ? length <= size && value[length - 1] == 0 : length == size;
    if (!fits || length > sizeof(FieldStorage::_raw)) {
        expect_exact(request, answer, Bytes{113}, "a value that breaks the field's length rule is answered [113]");
        return;
    }
    // The setter's result is not predicted here, just the shape of the answer and the status byte
    // after the write.
    if (answer.size() != 2 || answer[1] != machine_status())
        wrong(request, answer, "a field write is answered [rc][ms]");
}

// What a request may do to the records: nothing, or write them; a write
// leaves nothing uncommitted, whatever its result (a field layer's commit
// that is refused puts the live record back, a setter that commits a first
// step before a later one fails reports the later failure). A write refused
// before its setter (a one-byte answer), and one whose field cannot be
// written at all (117, 118), changes nothing.
enum class Effect { None, Write };

Effect write_effect(const Bytes& answer)
{
    if (answer.size() != 2 || answer[0] == 117 || answer[0] == 118)
        return Effect::None;
    return Effect::Write;
}

// The first persistent record whose live copy differs from its shadow, the
// copy of its last load or commit (the record's body: the header holds the
// CRC-error flag a damaged load leaves in the live copy alone). Not the
// records of the delivery's working state (IOBoardDataRW, the product's
// quantities in CalibrationDataRO), which the register changes live and
// commits at its own pace.
#define QV_SHADOWED(name) \
    Area { #name, &name, &NVSRAM.Shadow##name.record, sizeof name }
std::string uncommitted()
{
    const Area shadowed[] = {
        QV_SHADOWED(CalibrationDataWM), QV_SHADOWED(CalibrationDataRW), QV_SHADOWED(SystemDataWM),
        QV_SHADOWED(SystemDataRW),      QV_SHADOWED(SystemDataFactory), QV_SHADOWED(IOBoardDataFactory),
        QV_SHADOWED(IOBoardDataWM),     QV_SHADOWED(SDXDataFactory),    QV_SHADOWED(SDXDataRW),
        QV_SHADOWED(SDXDataWM),         QV_SHADOWED(Service),           QV_SHADOWED(Profile)};
    constexpr size_t kHeader = 12;
    std::lock_guard lock(DBmutex);
    for (const Area& a : shadowed) {
        const auto* live = static_cast<const uint8_t*>(a.at);
        const auto* shadow = static_cast<const uint8_t*>(a.shadow);
        // Compares live with committed bytes and returns the first mismatch; an empty string means
        // that the listed records agree. Whether the value written is the right one is not looked
        // at.
        for (size_t i = kHeader; i < a.size; ++i)
            if (live[i] != shadow[i])
                return std::string(a.name) + " at " + std::to_string(i);
    }
    return {};
}
#undef QV_SHADOWED

}  // namespace

// The object itself, so what a target sets here is what the link sees and what the judge expects.
Printer& printer() { return thePrinter; }

std::vector<std::string>& calls() { return recorded; }

void make_world(const std::string& top)
{
    // Puts the simulation's folder first, so a program found there is run in place of the system's
    // own of that name.
    const std::string path = top + "/sim/fakebin:" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    // The last argument keeps a QV_SOURCE_DIR that is already set.
    setenv("QV_SOURCE_DIR", top.c_str(), 0);
    // Every transaction written is synced: a RAM file system keeps that quick.
    char folder[] = "/dev/shm/qvfuzz-host.XXXXXX";
    if (!mkdtemp(folder))
        fail("no temporary folder");
    static std::string made;
    made = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = GetSecurityLevel;
    calls.GetDeliveryStatus = GetDeliveryStatus;
    calls.GetDeliveryCode = GetDeliveryCode;
    calls.ChangeHostNodeAddress = ChangeHostNodeAddress;
    // No board link: the polling has nothing to stop or start.
    calls.ShutdownPollIOBoardsThread = [] { return uint8_t{0}; };
    calls.StartPollIOBoardsThread = [] { return uint8_t{0}; };
    make_register_at(top, made + "/root", calls);
    make_folders(made + "/root", "/home/user/Export");
    hand_down();
    // Taken last, so the snapshot holds the finished register.
    startRecords = records();
}

// Makes the present records the ones reset_world returns to, for a target that adjusts them after
// make_world. Records alone are kept; link state, printer and model still go back to their
// defaults.
void snapshot_world() { startRecords = records(); }

void reset_world()
{
    put_back(startRecords);
    FactoryKeyMatched = false;
    RegisterCommand = true;
    QVPFlags = 0;
    // The link's variables get the values a fresh Model starts with: ticket 5, offsets 0, print
    // mode 6, no print waiting. The transaction file is removed for the same reason, as the new
    // model's file is empty. If one side were left out, the first request of the next input could
    // be judged against the wrong state.
    host_link_detail::TicketIX = 0;
    host_link_detail::TicketID = 5;
    host_link_detail::MiscTicketIX = 0;
    host_link_detail::QVRAuxPrintMode = 6;
    host_link_detail::SwitchPosition = 1;
    host_link_detail::UserPrint = false;
    host_link_detail::ClearQVP02Slave = false;
    for (auto& pending : PendingUserText)
        pending = false;
    (void)::unlink(qv_path(QVRKxTrnFile).c_str());
    thePrinter = Printer{};
    recorded.clear();
    set_log_ticket(0, 0, {});
    model = Model{};
}

void set_log_ticket(uint8_t state, uint16_t lines, const Bytes& text)
{
    logState = state;
    logLines = lines;
    // The text runs on through the 38-byte lines without a zero between them, so a line may be
    // full to its last byte; longer text is cut and the rest stays zero.
    logText.assign(size_t{lines} * kLine, '\0');
    for (size_t i = 0; i < text.size() && i < logText.size(); ++i)
        logText[i] = static_cast<char>(text[i]);
    // Set after the assignment, which may move the text, and null when there are no lines.
    logTextAt = lines ? logText.data() : nullptr;
}

void set_state(uint32_t registerState, uint32_t featureState, uint32_t status, bool damaged)
{
    registerState &= kStateBits;
    // Paused only with a delivery open: the register never sets it alone.
    if (!(registerState & kRegOpen))
        registerState &= ~kRegPaused;
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.registerState = registerState;
    IOBoardDataRW.featureState = featureState;
    IOBoardDataRW.status = status;
    // Cleared for the update and set after it, so the update works on a record marked intact and
    // the damage is seen in the live record afterwards.
    IOBoardDataRW.Header.crcError = 0;
    (void)UpdateIOBoardDataRW();
    IOBoardDataRW.Header.crcError = damaged ? 1 : 0;
}

void set_ticket(uint8_t id, uint8_t state, uint16_t lines, const Bytes& text)
{
    std::lock_guard lock(DBmutex);
    const auto fill = [&](char* at, size_t count) {
        // Wipes the whole ticket first, so no line of an earlier, longer one remains.
        std::memset(at, 0, count * kLine);
        size_t from = 0;
        for (size_t line = 0; line < std::min<size_t>(lines, count) && from < text.size(); ++line) {
            // Takes 37 bytes a line and leaves the last one zero: 80 bytes of text fill three
            // lines with 37, 37 and 6. Text beyond the given or the possible number of lines is
            // dropped.
            const size_t n = std::min<size_t>(kMaxLine, text.size() - from);
            std::memcpy(at + line * kLine, text.data() + from, n);
            from += n;
        }
    };
    // A target may pass any byte as the id; 7 chooses the user text like 3.
    switch (id % 4) {
    case 0:
        NVSRAM.deliveryTicketStatus = state;
        fill(&NVSRAM.deliveryTicket[0][0], 82);
        break;
    case 1:
        NVSRAM.shiftTicketStatus = state;
        fill(&NVSRAM.shiftTicket[0][0], 128);
        break;
    case 2:
        NVSRAM.calibrationTicketStatus = state;
        fill(&NVSRAM.calibrationTicket[0][0], 270);
        break;
    default:
        NVSRAM.userTextStatus = state;
        // Bit 0x100 of lines declares 300 bytes more than the text has, so that a stored length
        // beyond the text, or beyond the buffer, is tried too.
        NVSRAM.userTextLength = static_cast<uint32_t>(text.size()) + (lines & 0x100 ? 300u : 0u);
        std::memset(NVSRAM.userText, 0, 512);
        std::copy_n(text.begin(), std::min<size_t>(text.size(), 512), NVSRAM.userText);
        break;
    }
}

void append_transaction(const Bytes& record80)
{
    // A shorter record is filled with zeros and a longer one cut, and the same 80 bytes go to the
    // file and to the model.
    std::array<uint8_t, 80> stored{};
    std::copy_n(record80.begin(), std::min<size_t>(80, record80.size()), stored.begin());
    QVRExTransaction transaction{};
    std::memcpy(&transaction, stored.data(), sizeof transaction);
    WriteTransactionRecord(&transaction);
    // Makes room before adding, so the model holds at most 200 records and loses the oldest.
    while (model.file.size() >= 200)
        model.file.pop_front();
    model.file.push_back(stored);
}

void enter_factory_key(uint16_t ix)
{
    char key[16] = {};
    TodaysPassword(key);
    Bytes request{0x41, 0, QVRF_FactoryKey};
    // The search stops at 15, so the copied bytes include a zero within the buffer, which a text
    // field's write needs at its end. The key goes in as an ordinary host write and is judged as
    // one.
    request.insert(request.end(), key, key + strnlen(key, sizeof key - 1) + 1);
    host_request(ix, 0, request);
}

Before before_request(const Bytes& request)
{
    Before b;
    // Must be taken directly before the request is processed, for judge holds the records against
    // this copy.
    b.records = records();
    {
        std::lock_guard lock(DBmutex);
        b.registerState = IOBoardDataRW.registerState;
        b.featureState = IOBoardDataRW.featureState;
        b.status = IOBoardDataRW.status;
        b.damaged = IOBoardDataRW.Header.crcError != 0;
    }
    b.factoryKey = FactoryKeyMatched;
    b.level = level_of(b.registerState, b.damaged, b.factoryKey);
    // A read's value is fetched beforehand as well. judge fetches it again afterwards and compares
    // the answer only when both agree.
    if (request.size() == 2 && request[0] == 0x20)
        b.fieldRc = read_field(request[1], &b.field);
    else if (request.size() == 3 && request[0] == 0x40 && (request[1] << 8 | request[2]) <= kLastField)
        b.fieldRc = read_field(static_cast<uint16_t>(request[1] << 8 | request[2]), &b.field);
    // Cleared last, so what judge finds recorded comes from the request and not from the reads
    // above.
    recorded.clear();
    return b;
}

void judge(const Before& before, uint16_t ix, const Bytes& request, uint8_t rxBits, uint8_t txStatus,
           const Bytes& answer, size_t maxUserText)
{
    const uint8_t code = request.empty() ? 0 : request[0];
    // Every request but the product information drops the print that waited
    // on its port; a check of the host's while one waits is that print.
    Bytes printed;
    bool retry = false;
    if (!request.empty() && !(request.size() == 1 && code == 0x00)) {
        // Needs the port's pending mark, so it is worked out, and the text copied, before the mark
        // is dropped below.
        retry = model.pending[ix] && request == Bytes{0x7D};
        if (retry)
            printed = model.pendingText[ix];
        model.pending[ix] = false;
    }
    const bool unknown = !request.empty() && !retry && !(request.size() == 1 && code == 0x00) && !known(code);
    // The sequence and resync bits come back as sent; 0x40 is added for an unknown request.
    if (txStatus != (rxBits | (unknown ? 0x40 : 0)))
        wrong(request, answer, "the answer's status bits");
    Effect effect = Effect::None;  // what the request may do to the records
    if (request.empty()) {
        expect_exact(request, answer, Bytes{218}, "an empty request is answered [218]");
    } else if (retry) {
        expect_print(ix, request, printed, answer);
    } else if (request.size() == 1 && code == 0x00) {
        Bytes wanted{0, 2};
        wanted.insert(wanted.end(), QVPHostProductName, QVPHostProductName + sizeof QVPHostProductName);
        expect_exact(request, answer, wanted, "not the product information");
    } else if (unknown) {
        expect_exact(request, answer, Bytes{}, "an unknown request is answered without data");
    } else if (!length_fits(code, request.size())) {
        expect_exact(request, answer, Bytes{218}, "a known request of a wrong length is answered [218]");
    } else {
        switch (code) {
        case 0x01: expect_exact(request, answer, Bytes{0}, "an acknowledge is answered [0]"); break;
        case 0x20:
        case 0x40: {
            const uint16_t field = code == 0x20 ? request[1] : static_cast<uint16_t>(request[1] << 8 | request[2]);
            if (field > (code == 0x20 ? kLastShortField : kLastField)) {
                expect_exact(request, answer, Bytes{33}, "a read of a field beyond the numbers is answered [33]");
                break;
            }
            Bytes after;
            // The expected value is read after the request, as is the status byte.
            const uint8_t rc = read_field(field, &after);
            if (rc != before.fieldRc || after != before.field)
                break;  // a live value: it moved while it was read
            if (rc != kOk) {
                expect_exact(request, answer, Bytes{rc}, "a field that cannot be read is answered [rc]");
                break;
            }
            Bytes wanted{0, machine_status()};
            wanted.insert(wanted.end(), after.begin(), after.end());
            expect_exact(request, answer, wanted, "not the field's value");
            break;
        }
        case 0x21:
        case 0x41: {
            const size_t head = code == 0x21 ? 2 : 3;
            const uint16_t field = code == 0x21 ? request[1] : static_cast<uint16_t>(request[1] << 8 | request[2]);
            expect_write(before, request, answer, field, code == 0x21 ? kLastShortField : kLastField,
                         request.data() + head, request.size() - head);
            effect = write_effect(answer);
            break;
        }
        case 0x22: expect_print(ix, request, Bytes(request.begin() + 1, request.end()), answer); break;
        case 0x23:
        case 0x28: {
            Bytes wanted{0, machine_status()};
            // 0x23 and 0x28 differ in this one byte, the printer's status; the two 16-bit words
            // follow, high byte first.
            if (code == 0x23)
                wanted.push_back(thePrinter.status);
            const uint16_t status = GetDeliveryStatus(true), delivery = GetDeliveryCode(true);
            wanted.insert(wanted.end(),
                          {uint8_t(status >> 8), uint8_t(status), uint8_t(delivery >> 8), uint8_t(delivery)});
            expect_exact(request, answer, wanted, "not the status");
            break;
        }
        case 0x24:
            expect_command(request, answer, request[1]);
            // With print mode 4 the command clears the shift, so 6 may write. The other commands
            // must leave the records as they were.
            effect = request[1] == 6 ? Effect::Write : Effect::None;
            break;
        case 0x25:
            if (request[1] < 1 || request[1] > 250)
                expect_rc_ms(request, answer, 37, "a node outside 1-250 is answered [37]");
            else if (answer.size() != 2 || answer[1] != machine_status())
                wrong(request, answer, "a node change is answered [rc][ms]");
            effect = write_effect(answer);
            break;
        case 0x26: expect_exact(request, answer, Bytes{0, machine_status(), 0x01, 0x70}, "not the version"); break;
        case 0x27:
            // The level from before the request, sent as a raw byte: level 1 with a delivery open
            // reads 0x81.
            expect_exact(request, answer, Bytes{0, machine_status(), static_cast<uint8_t>(before.level)},
                         "not the security level the state gives");
            break;
        case 0x29: expect_exact(request, answer, Bytes{0}, "pump and print is answered [0]"); break;
        case 0x2A:
        case 0x2B: expect_exact(request, answer, Bytes{125}, "a request not offered is answered [125]"); break;
        case 0x2C:
        case 0x2D: expect_delivery_line(request, answer, code == 0x2C); break;
        case 0x2E:
        case 0x2F:
            expect_misc_line(request, answer, code == 0x2E, request.size() > 1 ? request[1] : 0, maxUserText);
            break;
        case 0x42:
            if (model.file.empty())
                expect_exact(request, answer, Bytes{125}, "a read of an empty transaction file is answered [125]");
            else
                expect_exact(request, answer, wire_record(model.file.front()), "not the oldest transaction");
            break;
        case 0x43:
            expect_exact(request, answer, Bytes{uint8_t(model.file.empty() ? 125 : 0)},
                         "a delete of the oldest transaction");
            // 0x42 leaves the record in place, so a host can read it again; it goes from the model
            // with a successful 0x43.
            if (!model.file.empty())
                model.file.pop_front();
            break;
        case 0x7A: expect_block(request, answer, 445); break;
        case 0x7B: expect_block(request, answer, 133); break;
        case 0x7F: expect_block(request, answer, 100); break;
        case 0x7C: expect_rc_ms(request, answer, request[1] > 6 ? 44 : 0, "a baud rate change"); break;
        case 0x7D:
        // From host_request these come with further bytes, such as 0x7D 0x00; the lone codes are
        // the link's own or a retry.
        case 0x7E: expect_exact(request, answer, Bytes{39}, "a check or abort as a request is answered [39]"); break;
        default: break;
        }
    }
    // The codes left out here have their calls compared by their own expectations.
    if (code != 0x22 && !retry && code != 0x24 && !(code == 0x2F || code == 0x2E) && !recorded.empty())
        wrong(request, answer, "a call above the link that the request does not ask for");
    if (effect == Effect::Write) {
        const std::string where = uncommitted();
        if (!where.empty())
            wrong(request, answer, ("a write left the live records uncommitted (" + where + ")").c_str());
    } else {
        // A request that may not write is held to the whole snapshot, tickets and shadows
        // included, byte for byte.
        const Bytes after = records();
        if (after != before.records) {
            const std::string where = "the records changed (" + first_difference(before.records, after)
                + "), though the request was refused or only reads";
            wrong(request, answer, where.c_str());
        }
    }
    recorded.clear();
}

bool taken_by_the_link(uint16_t ix, const Bytes& request, uint8_t txStatus)
{
    // With a print waiting, a lone 0x7D is not the link's: it goes on to the request processor as
    // a retry.
    const bool check = request == Bytes{0x7D} && !model.pending[ix];
    const bool abort = request == Bytes{0x7E};
    // No link bit set: then the status must be 0 and the request neither a check nor an abort. The
    // reverse is tested below, so a request wrongly kept by the link is caught as well as one
    // wrongly passed on.
    if (!(txStatus & (QVP_STATUS_CHECK | QVP_STATUS_ABORT))) {
        if (txStatus != 0 || check || abort)
            fail("the pre-check of a request of %zu bytes (0x%02X) gave the status bits 0x%02X", request.size(),
                 request.empty() ? 0 : request[0], txStatus);
        return false;
    }
    if (txStatus != (check ? QVP_STATUS_CHECK : QVP_STATUS_ABORT) || !(check || abort))
        fail("the pre-check made a request of %zu bytes (0x%02X) the link's check or abort", request.size(),
             request.empty() ? 0 : request[0]);
    // The link answers them without the request processor; an abort drops
    // the print that waited.
    if (abort)
        model.pending[ix] = false;
    return true;
}

void host_request(uint16_t ix, uint8_t bits, const Bytes& request)
{
    // Other bits are dropped, since the model covers these two.
    bits &= QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC;
    const uint8_t size = static_cast<uint8_t>(std::min<size_t>(request.size(), QVP_MAX_DATA));
    uint8_t txStatus = 0xFF;
    // The pre-check, without room for an answer. The 0xFF put in before both calls shows up as a
    // wrong status if a call leaves it unwritten.
    ProcessQVPMessage(ix, 2, 251, 250, bits, size, request.data(), &txStatus, nullptr, nullptr);
    if (taken_by_the_link(ix, Bytes(request.begin(), request.begin() + size), txStatus))
        return;
    const Before before = before_request(request);
    uint8_t answer[QVP_MAX_DATA];
    uint8_t answerSize = 0;
    txStatus = 0xFF;
    ProcessQVPMessage(ix, 0, 251, 250, bits, size, request.data(), &txStatus, &answerSize, answer);
    judge(before, ix, Bytes(request.begin(), request.begin() + size), bits, txStatus,
          Bytes(answer, answer + answerSize), host_link_detail::kMaxUserTextToHost);
    const bool released = size > 0 && (request[0] == 0x29 && size == 1);
    const bool hostMode = (QVPFlags & QVP_HOST_MODE) != 0;
    // Host mode must be on after a request, with two exceptions: a lone 0x29 releases it, and a
    // field value of 1 keeps it off.
    if (hostMode == (released || small_field(QVRF_AffectOfQVRHost) == 1))
        fail("host mode is %s after a request (0x%02X)", hostMode ? "on" : "off", size ? request[0] : 0);
}

void relayed_request(uint8_t bits, const Bytes& request)
{
    uint8_t answer[QVP_MAX_DATA];
    uint8_t answerSize = 0;
    uint8_t txStatus = 0xFF;
    const uint8_t size = static_cast<uint8_t>(std::min<size_t>(request.size(), QVP_MAX_DATA));
    PassThroughQVP(251, 17, bits, size, request.data(), &txStatus, &answerSize, answer);
    // The size is tested first, because the buffer holds nothing defined until an answer is
    // written.
    if (answerSize != 1 || answer[0] != QVP_RC_NO_ANSWER)
        fail("a relayed request without a network was answered with %u bytes", answerSize);
}

}  // namespace qvfuzz::host
