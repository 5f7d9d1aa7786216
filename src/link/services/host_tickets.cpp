// The tickets a host reads line by line, and the host transaction file it
// reads and empties record by record.
//
// Tickets: the last delivery ticket (requests 0x2C first, 0x2D next, a byte
// offset into its text), and the tickets by number (0x2E first, 0x2F next):
// 0 delivery, 1 shift, 2 calibration and 3 user text, kept in the record
// image, and 4 the log printout of delivery processing. A ticket is read only
// while it is complete (state 2); the delivery ticket not while a delivery is
// new or open (121). A line is sent up to its first zero, at most 37
// characters; the user text as one block of at most 253 bytes (37 to the
// register network's master), never past its area of the image. Any answer
// other than a line ends the reading until the next "first" request.
//
// Runs under the host module mutex, on the request thread of a host port or
// of the register network's slave link.
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "link/services/host_link_internal.h"
#include "link/services/host_transaction_file.h"
#include "link/services/upper_service_calls.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>

using namespace host_link_detail;

namespace {

constexpr size_t kLineSize = TICKET_LINE_SIZE;
constexpr size_t kMaxLine = kLineSize - 1;  // 37 characters
constexpr uint16_t kDeliveryTicketSize = DELIVERY_TICKET_LINES * kLineSize;
constexpr uint8_t kTicketComplete = 2;
constexpr uint8_t kNoTicket = 5;
constexpr uint8_t kLastTicket = 4;
constexpr uint8_t kUserTextTicket = 3;
constexpr uint8_t kLogTicket = 4;
constexpr uint8_t kWarningRecord = 2;
constexpr uint8_t kDebugRecord = 11;

void answer(uint8_t* txMsgSize, uint8_t* txMsg, uint8_t rc)
{
    txMsg[0] = rc;
    *txMsgSize = 1;
}

// A delivery new or open: its ticket is not the last one yet.
bool delivery_open(uint32_t registerState) { return (registerState & (kRegNewDelivery | kRegDeliveryActive)) != 0; }

// A ticket by number as the host reads it: its state, its lines and their
// count, or the user text's block.
struct Ticket {
    uint8_t state = 0;
    const char* text = nullptr;
    uint16_t lines = 0;
};

// Read under the field mutex: the image's tickets change under it.
Ticket ticket_of(uint8_t id)
{
    Ticket t;
    switch (id) {
    case 0: t = {NVSRAM.deliveryTicketStatus, &NVSRAM.deliveryTicket[0][0], DELIVERY_TICKET_LINES}; break;
    case 1: t = {NVSRAM.shiftTicketStatus, &NVSRAM.shiftTicket[0][0], SHIFT_TICKET_LINES}; break;
    case 2: t = {NVSRAM.calibrationTicketStatus, &NVSRAM.calibrationTicket[0][0], CALIBRATION_TICKET_LINES}; break;
    case kUserTextTicket: t = {NVSRAM.userTextStatus, NVSRAM.userText, 1}; break;
    case kLogTicket:
        if (upper_service::LogTicket(&t.text, &t.lines))
            t.state = kTicketComplete;
        break;
    default: break;
    }
    return t;
}

// [0][text][0], the text up to its first zero and at most 37 characters;
// false for an empty line.
bool line_answer(const char* line, size_t room, uint8_t* txMsgSize, uint8_t* txMsg)
{
    const size_t n = strnlen(line, std::min(room, kMaxLine));
    if (n == 0)
        return false;
    txMsg[0] = kOk;
    std::memcpy(txMsg + 1, line, n);
    txMsg[1 + n] = '\0';
    *txMsgSize = static_cast<uint8_t>(n + 2);
    return true;
}

// [0][n][n bytes] of a line or the user text.
void sized_answer(const char* bytes, size_t n, uint8_t* txMsgSize, uint8_t* txMsg)
{
    txMsg[0] = kOk;
    txMsg[1] = static_cast<uint8_t>(n);
    std::memcpy(txMsg + 2, bytes, n);
    *txMsgSize = static_cast<uint8_t>(n + 2);
}

void end_misc_reading()
{
    if (TicketID == kLogTicket)
        upper_service::EndPrintLog();
    TicketID = kNoTicket;
}

}  // namespace

namespace host_link_detail {

void first_ticket_line(uint8_t* txMsgSize, uint8_t* txMsg)
{
    TicketIX = 0;
    next_ticket_line(txMsgSize, txMsg);
}

void next_ticket_line(uint8_t* txMsgSize, uint8_t* txMsg)
{
    uint8_t rc = kNoRecord;
    {
        std::lock_guard lock(DBmutex);
        if (TicketIX < kDeliveryTicketSize && NVSRAM.deliveryTicketStatus == kTicketComplete
            && IOBoardDataRW.Header.crcError == 0) {
            if (delivery_open(IOBoardDataRW.registerState)) {
                rc = kDeliveryOpen;
            } else if (line_answer(&NVSRAM.deliveryTicket[0][0] + TicketIX, kDeliveryTicketSize - TicketIX, txMsgSize,
                                   txMsg)) {
                TicketIX = static_cast<uint16_t>(TicketIX + kLineSize);
                return;
            }
        }
    }
    answer(txMsgSize, txMsg, rc);
    TicketIX = kDeliveryTicketSize;
}

void first_misc_ticket_line(uint8_t ticketID, size_t maxUserText, uint8_t* txMsgSize, uint8_t* txMsg)
{
    TicketID = ticketID > kLastTicket ? kNoTicket : ticketID;
    MiscTicketIX = 0;
    next_misc_ticket_line(maxUserText, txMsgSize, txMsg);
}

void next_misc_ticket_line(size_t maxUserText, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (TicketID > kLastTicket) {
        answer(txMsgSize, txMsg, kBadTicket);
        TicketID = kNoTicket;
        return;
    }
    uint8_t rc = kNoRecord;
    {
        std::lock_guard lock(DBmutex);
        const Ticket t = ticket_of(TicketID);
        const bool intact = TicketID != 0 || IOBoardDataRW.Header.crcError == 0;
        if (t.text && MiscTicketIX < t.lines && t.state == kTicketComplete && intact) {
            if (TicketID == 0 && delivery_open(IOBoardDataRW.registerState)) {
                rc = kDeliveryOpen;
            } else if (TicketID == kUserTextTicket) {
                const size_t n = std::min<size_t>({NVSRAM.userTextLength, maxUserText, sizeof NVSRAM.userText});
                sized_answer(t.text, n, txMsgSize, txMsg);
                ++MiscTicketIX;
                return;
            } else {
                const char* line = t.text + size_t{MiscTicketIX} * kLineSize;
                const size_t n = strnlen(line, kMaxLine);
                if (n > 0) {
                    sized_answer(line, n, txMsgSize, txMsg);
                    ++MiscTicketIX;
                    return;
                }
            }
        }
    }
    answer(txMsgSize, txMsg, rc);
    end_misc_reading();
}

void read_transaction(uint8_t* txMsgSize, uint8_t* txMsg)
{
    QVRExTransaction record{};
    const uint8_t rc = ReadTransactionRecord(&record);
    if (rc != kOk) {
        answer(txMsgSize, txMsg, rc);
        return;
    }
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
    // The numbers travel most significant byte first; the codes and texts
    // after the status as they are stored.
    struct Number {
        size_t offset, size;
    };
    constexpr Number kNumbers[] = {
        {offsetof(QVRExTransaction, temperature), 4},  {offsetof(QVRExTransaction, saleNumber), 4},
        {offsetof(QVRExTransaction, water), 8},        {offsetof(QVRExTransaction, gross), 4},
        {offsetof(QVRExTransaction, net), 4},          {offsetof(QVRExTransaction, startTotalizer), 4},
        {offsetof(QVRExTransaction, endTotalizer), 4}, {offsetof(QVRExTransaction, flowRate), 4},
        {offsetof(QVRExTransaction, status), 2},
    };
    for (const Number& n : kNumbers)
        std::reverse(bytes + n.offset, bytes + n.offset + n.size);
    txMsg[0] = kOk;
    std::memcpy(txMsg + 1, bytes, sizeof record);
    *txMsgSize = static_cast<uint8_t>(1 + sizeof record);
}

void delete_transaction(uint8_t* txMsgSize, uint8_t* txMsg)
{
    UniqueFd fd(::open(qv_path(QVRKxTrnFile).c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) {
        const unsigned error = unsigned(errno);
        if (error == ENOENT) {
            message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                           "Could not delete transaction because %s does not exist.", QVRKxTrnFile);
            (void)CreateMsgLogRecordText(kWarningRecord,
                                         "%s:%d, %s(), Could not delete transaction because %s does not exist.",
                                         __FILE__, __LINE__, __func__, QVRKxTrnFile);
            answer(txMsgSize, txMsg, kNoRecord);
            return;
        }
        message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                       "Could not open %s to delete transaction. errno= %u", QVRKxTrnFile, error);
        (void)CreateMsgLogRecordText(kWarningRecord, "%s:%d, %s(), Could not open %s to delete transaction. errno= %u",
                                     __FILE__, __LINE__, __func__, QVRKxTrnFile, error);
        answer(txMsgSize, txMsg, QVRKX_TRN_RC_OPEN);
        return;
    }
    const uint8_t rc = DeleteTransactionRecord(fd.get());
    if (!fd.close()) {
        const unsigned error = unsigned(errno);
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__,
                                           "Could not close %s after deleting transaction. errno= %u", QVRKxTrnFile,
                                           error);
        (void)CreateMsgLogRecordText(kDebugRecord,
                                     "%s:%d, %s(), Could not close %s after deleting transaction. errno= %u", __FILE__,
                                     __LINE__, __func__, QVRKxTrnFile, error);
    }
    answer(txMsgSize, txMsg, rc);
}

}  // namespace host_link_detail
