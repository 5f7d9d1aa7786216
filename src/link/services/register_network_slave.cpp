// A register network slave: the request processor of its link, which serves
// the master's requests, and what it does when the master falls silent.
//
// The master reads the slave's network print word (0x70) and writes it back
// with its printed, failed and fault bits (0x71), passing its printer's
// status along each time; it reads the slave's ticket layout (0x72) and the
// lines of a waiting ticket (0x73 first, 0x74 next, on the host link's ticket
// positions). Every other request is served as the host link serves a host.
//
// The word written by the master settles each ticket whose printed or failed
// bit it newly sets: the register-state and printer bits of that ticket are
// cleared, a printed ticket is logged. A bit the master merely hands back,
// already settled, settles nothing again. The register no longer counts as
// printing once its delivery ticket ended, or once any other print ended with
// nothing else of it waiting at the master.
//
// Runs on the slave link's request thread under the host module mutex; the
// word and the records change under the field mutex.
#include "link/services/register_network_internal.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "link/protocol/frame.h"
#include "link/services/host_link.h"
#include "link/services/host_link_internal.h"

#include <cstring>
#include <mutex>

using namespace kxnet_detail;

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kProductID = 2;
constexpr uint8_t kWrongLength = 218;
constexpr uint8_t kSystemRecord = 4;
constexpr uint8_t kProductInformation = 0x00;
constexpr uint8_t kGetSlaveStatus = 0x70;
constexpr uint8_t kSetSlaveStatus = 0x71;
constexpr uint8_t kGetTicketDetails = 0x72;
constexpr uint8_t kFirstTicketLine = 0x73;
constexpr uint8_t kNextTicketLine = 0x74;
// Field 37: 1, no ticket is required.
constexpr uint8_t kTicketNotRequired = 1;

// The master printer's status bit of each ticket while it prints.
constexpr uint8_t kPrintingDelivery = 0x01;
constexpr uint8_t kPrintingShift = 0x02;
constexpr uint8_t kPrintingCalibration = 0x04;
constexpr uint8_t kPrintingText = 0x08;

// What each kind's settling clears of the word besides its request bit: its
// printed and failed bits and, for the prints that pause on a printer fault,
// the fault and the operator's answer. The delivery ticket keeps its printed
// bit: a duplicate is asked for with it.
struct Settling {
    uint32_t clear;
    uint8_t printerBit;
    bool pauses;
};
constexpr Settling kSettling[kPrintKinds] = {
    {requested(kDeliveryTicket), kPrintingDelivery, false},
    {requested(kDuplicateTicket) | printed(kDuplicateTicket) | failed(kDuplicateTicket), kPrintingDelivery, false},
    {requested(kShiftTicket) | printed(kShiftTicket) | failed(kShiftTicket) | kDecisionBits, kPrintingShift, true},
    {requested(kCalibrationTicket) | printed(kCalibrationTicket) | failed(kCalibrationTicket) | kDecisionBits,
     kPrintingCalibration, true},
    {requested(kUserText) | printed(kUserText) | failed(kUserText), kPrintingText, false},
    {requested(kLogPrint) | printed(kLogPrint) | failed(kLogPrint) | kDecisionBits, kPrintingText, true},
};
static_assert(~kSettling[kShiftTicket].clear == 0x1FFBFBFBu);
static_assert(~kSettling[kCalibrationTicket].clear == 0x1FF7F7F7u);
static_assert(~kSettling[kLogPrint].clear == 0x1FDFDFDFu);

void answer(uint8_t* txMsgSize, uint8_t* txMsg, uint8_t rc)
{
    txMsg[0] = rc;
    *txMsgSize = 1;
}

void put_be32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t be32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

void keep_printer_status(uint8_t status)
{
    if (auto* prn = printer_calls().QVRKxNetPRNStatus)
        *prn = status;
}

void clear_printer_bit(uint8_t bit)
{
    if (auto* prn = printer_calls().QVRKxNetPRNStatus)
        prn->fetch_and(static_cast<uint8_t>(~bit));
}

void no_pause_on_error()
{
    if (bool* pause = printer_calls().PauseOnError)
        *pause = false;
}

bool shift_ticket_required()
{
    FieldStorage value{};
    return GetFieldValue(QVRF_TicketRequired, &value, false) != kOk || value._List != kTicketNotRequired;
}

// A print's end on the register: it no longer prints, and a delivery ticket
// that printed is no longer owed.
void print_ended(uint32_t clear)
{
    if (IOBoardDataRW.Header.crcError != 0)
        return;
    IOBoardDataRW.registerState &= ~clear;
    (void)UpdateIOBoardDataRW();
}

constexpr uint32_t kAnyRequest = 0x3F;

// Takes the master's word and settles the tickets it reports ended. Under
// the field mutex.
void settle(uint32_t* status, uint32_t word)
{
    const uint32_t before = *status;
    *status = word;
    bool otherPrintEnded = false;
    for (unsigned k = 0; k < kPrintKinds; ++k) {
        const auto kind = static_cast<PrintKind>(k);
        const uint32_t ended = word & ~before & (printed(kind) | failed(kind));
        if (ended == 0)
            continue;
        const bool printedOk = (word & printed(kind)) != 0;
        if (printedOk) {
            message_log_add_system_printf("%s(), Finished printing ticket.", "ProcessQVRKxNetMessage");
            (void)CreateMsgLogRecordText(kSystemRecord, "%s(), Finished printing ticket.", "ProcessQVRKxNetMessage");
        }
        const bool failedToo = (word & failed(kind)) != 0;
        if (kind == kDeliveryTicket)
            print_ended(failedToo ? REG_PRINTING : REG_PRINTING | REG_TICKET_PENDING);
        else
            otherPrintEnded = true;
        if (kind == kShiftTicket && (printedOk || !shift_ticket_required())) {
            if (auto clear = printer_calls().ClearShiftTotals)
                (void)clear();
        }
        clear_printer_bit(kSettling[k].printerBit);
        *status &= ~kSettling[k].clear;
        if (kSettling[k].pauses)
            no_pause_on_error();
    }
    if (otherPrintEnded && (*status & kAnyRequest) == 0)
        print_ended(REG_PRINTING);
}

void slave_name(uint8_t* txMsgSize, uint8_t* txMsg)
{
    const size_t n = strnlen(QVRKxSlaveName, sizeof QVRKxSlaveName - 1) + 1;
    txMsg[0] = kOk;
    txMsg[1] = kProductID;
    std::memcpy(txMsg + 2, QVRKxSlaveName, n - 1);
    txMsg[1 + n] = '\0';
    *txMsgSize = static_cast<uint8_t>(2 + n);
}

void get_status(uint8_t* txMsgSize, uint8_t* txMsg)
{
    uint32_t word = 0;
    if (uint32_t* status = printer_calls().QVRKxNetStatus) {
        std::lock_guard lock(DBmutex);
        word = *status;
    }
    txMsg[0] = kOk;
    put_be32(txMsg + 1, word);
    *txMsgSize = 5;
}

void set_status(uint32_t word, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (uint32_t* status = printer_calls().QVRKxNetStatus) {
        std::lock_guard lock(DBmutex);
        settle(status, word);
    }
    answer(txMsgSize, txMsg, kOk);
}

void ticket_details(uint8_t* txMsgSize, uint8_t* txMsg)
{
    constexpr uint16_t kFields[] = {QVRF_DeliveryTicket, QVRF_BlankLinesBeforeTicket, QVRF_BlankLinesAfterTicket};
    txMsg[0] = kOk;
    for (unsigned i = 0; i < 3; ++i) {
        FieldStorage value{};
        if (const uint8_t rc = GetFieldValue(kFields[i], &value, true); rc != kOk) {
            answer(txMsgSize, txMsg, rc);
            return;
        }
        txMsg[1 + i] = value._Byte;
    }
    *txMsgSize = 4;
}

void serve(uint16_t hQVPix, uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txStatus, uint8_t* txMsgSize,
           uint8_t* txMsg)
{
    using namespace host_link_detail;
    std::lock_guard lock(host_mutex());
    answer(txMsgSize, txMsg, kWrongLength);
    if (rxMsgSize == 0)
        return;
    const uint8_t code = rxMsg[0];
    switch (code) {
    case kGetSlaveStatus:
        if (rxMsgSize == 2) {
            keep_printer_status(rxMsg[1]);
            get_status(txMsgSize, txMsg);
        }
        return;
    case kSetSlaveStatus:
        if (rxMsgSize == 6) {
            keep_printer_status(rxMsg[1]);
            set_status(be32(rxMsg + 2), txMsgSize, txMsg);
        }
        return;
    case kGetTicketDetails:
        if (rxMsgSize == 1)
            ticket_details(txMsgSize, txMsg);
        return;
    case kFirstTicketLine:
        if (rxMsgSize == 2)
            first_misc_ticket_line(rxMsg[1], kMaxUserTextToMaster, txMsgSize, txMsg);
        return;
    case kNextTicketLine:
        if (rxMsgSize == 1)
            next_misc_ticket_line(kMaxUserTextToMaster, txMsgSize, txMsg);
        return;
    default: break;
    }
    if (code == kProductInformation && rxMsgSize == 1) {
        slave_name(txMsgSize, txMsg);
        return;
    }
    *txStatus |= ProcessQVP02Request(hQVPix, rxMsgSize, rxMsg, txMsgSize, txMsg);
    host_mode_step();
}

}  // namespace

namespace kxnet_detail {

void master_fell_silent()
{
    uint32_t* status = printer_calls().QVRKxNetStatus;
    std::lock_guard lock(DBmutex);
    if (QVRKxNetTicketPrinting == kYes) {
        keep_printer_status(kPrinterNotServing);
        if (status && *status != 0) {
            no_pause_on_error();
            if (IOBoardDataRW.Header.crcError == 0) {
                IOBoardDataRW.registerState &= ~REG_PRINTING;
                (void)UpdateIOBoardDataRW();
            }
        }
    }
    set_flag(printer_calls().QVRKxNetMasterOnline, false);
    if (status)
        *status = 0;
}

}  // namespace kxnet_detail

void ProcessQVRKxNetMessage(uint16_t hQVPix, uint8_t reqType, uint8_t, uint8_t, uint8_t rxStatus, uint8_t rxMsgSize,
                            const uint8_t* rxMsg, uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg)
{
    set_flag(printer_calls().QVRKxNetMasterOnline, true);
    if (txStatus) {
        *txStatus = rxStatus & (QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC);
        if (reqType == 2)
            host_link_detail::pre_check(hQVPix, rxMsgSize, rxMsg, txStatus);
        else if (reqType == 0 && txMsgSize && txMsg && (rxMsg || rxMsgSize == 0))
            serve(hQVPix, rxMsgSize, rxMsg, txStatus, txMsgSize, txMsg);
    }
    (void)qv_event_setbits(&QVRKxNetEvent, kMasterAsked);
}
