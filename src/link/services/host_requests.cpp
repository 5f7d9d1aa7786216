// The host's requests, one function per request code: fields read and
// written in their wire form, prints, status, commands to delivery control,
// the node address, the field parameter tables, and (host_tickets.cpp) the
// ticket lines and the host transaction file.
//
// Answers start with a result byte; most carry the machine status byte
// ("ms") next. A request of a known code with a length the code does not
// take is answered [218]; an unknown code gets no data and the status bit
// 0x40. Nothing from the host is trusted: every length and field number is
// checked before a byte is copied, and a value that breaks its field's length
// rule is refused before anything is written.
//
// Runs under the host module mutex, on the request thread of a host port.
#include "link/services/host_link.h"

#include "fields/access/field_access.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/services/host_link_internal.h"
#include "link/services/upper_service_calls.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace host_link_detail;

namespace {

constexpr uint16_t kLastShortField = 240;  // 0x20, 0x21
constexpr uint16_t kLastField = QVRF_NumFields - 1;
constexpr uint16_t kBlockFields = 253;
constexpr uint8_t kLastBaudIX = 6;
constexpr uint8_t kMinNode = 1;
constexpr uint8_t kMaxNode = 250;
constexpr uint8_t kPrintModeCalibration = 3;
constexpr uint8_t kPrintModeShift = 4;
constexpr uint8_t kPrintModeLastTicket = 6;
constexpr uint32_t kCustomerIDEntered = 0x40000000u;  // UIState
constexpr uint32_t kCustomerIDRequired = 1;           // field 108
constexpr uint8_t kPrinterBusyBit = 0x80;
constexpr uint8_t kPrinterFaultBits = 0x70;

// Answers of one, two and more bytes.
void answer(uint8_t* txMsgSize, uint8_t* txMsg, uint8_t rc)
{
    txMsg[0] = rc;
    *txMsgSize = 1;
}

void answer_ms(uint8_t* txMsgSize, uint8_t* txMsg, uint8_t rc)
{
    txMsg[0] = rc;
    txMsg[1] = GetMachineStatus(false);
    *txMsgSize = 2;
}

void put_be16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// Values of these type classes travel most significant byte first.
bool big_endian_class(uint8_t type)
{
    unsigned typeClass = type;
    if (type > 99)
        typeClass = 100;
    else if (type >= 90)
        typeClass = 90;
    else if (type >= 80)
        typeClass = 80;
    else if (type >= 10)
        typeClass = 10;
    switch (typeClass) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 80:
    case 90: return true;
    default: return false;
    }
}

// The field's size and type; the first failure.
uint8_t size_and_type(uint16_t field, uint8_t* size, uint8_t* type)
{
    const uint8_t rc = GetFieldSize(field, size);
    return rc != kOk ? rc : GetFieldType(field, type);
}

void get_field(uint16_t field, uint8_t* txMsgSize, uint8_t* txMsg)
{
    FieldStorage value{};
    uint8_t size = 0;
    uint8_t type = 0;
    uint8_t rc = GetFieldValue(field, &value, true);
    if (rc == kOk)
        rc = size_and_type(field, &size, &type);
    if (rc != kOk) {
        answer(txMsgSize, txMsg, rc);
        return;
    }
    size = std::min<uint8_t>(size, sizeof value._raw);
    uint8_t length = size;
    if (type == 0) {
        const size_t text = strnlen(value._Text, size);
        length = text + 1 < size ? static_cast<uint8_t>(text + 1) : size;
    } else if (big_endian_class(type)) {
        std::reverse(value._raw, value._raw + size);
    }
    txMsg[0] = kOk;
    txMsg[1] = GetMachineStatus(false);
    std::memcpy(txMsg + 2, value._raw, length);
    *txMsgSize = static_cast<uint8_t>(length + 2);
}

// The value's bytes as the host sent them, checked against the field and
// written in the stored host form.
void set_field(uint16_t field, const uint8_t* bytes, uint8_t length, uint8_t* txMsgSize, uint8_t* txMsg)
{
    int8_t security = 0;
    uint8_t rc = GetFieldSecurity(field, &security);
    if (rc != kOk) {
        answer(txMsgSize, txMsg, rc);
        return;
    }
    // A navigation index (class 8) selects and changes nothing itself.
    if (GetSecurityLevel() < security && security != 8) {
        answer(txMsgSize, txMsg, kSecurityTooLow);
        return;
    }
    uint8_t size = 0;
    uint8_t type = 0;
    rc = size_and_type(field, &size, &type);
    if (rc != kOk) {
        answer(txMsgSize, txMsg, rc);
        return;
    }
    FieldStorage value{};
    const bool fits = type == 0 ? length <= size && bytes[length - 1] == '\0' : length == size;
    if (!fits || length > sizeof value._raw) {
        answer(txMsgSize, txMsg, kOutOfRange);
        return;
    }
    std::memcpy(value._raw, bytes, length);
    if (type != 0 && big_endian_class(type))
        std::reverse(value._raw, value._raw + length);
    rc = SetFieldValue(field, &value, true, true);
    if (rc == kOk)
        QVPFieldChanged = true;
    answer_ms(txMsgSize, txMsg, rc);
}

void print(uint16_t ix, const uint8_t* text, uint8_t length, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (length == 0) {
        answer_ms(txMsgSize, txMsg, kOk);
        return;
    }
    const uint8_t status = GetPrinterStatus(true);
    uint8_t rc = kOk;
    if (status & kPrinterBusyBit)
        rc = kPrinterBusy;
    else if (status & kPrinterFaultBits)
        rc = kPrinterFault;
    else
        rc = upper_service::PrintUserText(reinterpret_cast<const char*>(text), length, UserPrint);
    if (rc == kPrinterBusy) {
        // Only what fits the kept text can wait for the printer.
        if (length > kUserTextSize) {
            answer_ms(txMsgSize, txMsg, kTextTooLong);
            UserPrint = false;
            return;
        }
        if (ix < QVP_MAX_HANDLES) {
            std::memcpy(UserText[ix], text, length);
            UserTextSize[ix] = length;
            PendingUserText[ix] = true;
        }
        answer(txMsgSize, txMsg, kQueued);
        return;
    }
    answer_ms(txMsgSize, txMsg, rc);
    UserPrint = false;
}

// An end while a delivery is open, a reprint of the last ticket otherwise;
// decided under the field mutex.
uint8_t end_or_reprint()
{
    std::lock_guard lock(DBmutex);
    RegisterCommand = false;
    if (IOBoardDataRW.registerState & kRegDeliveryActive)
        return upper_service::IOEndDelivery();
    return upper_service::PrintLastDeliveryTicket();
}

void clear_register_command()
{
    std::lock_guard lock(DBmutex);
    RegisterCommand = false;
}

uint8_t command(uint8_t code)
{
    switch (code) {
    case 0: {
        if (field_or_default(QVRF_UseCustomerID) == kCustomerIDRequired
            && !(field_or_default(QVRF_UIState) & kCustomerIDEntered))
            return kNeedsCustomerID;
        clear_register_command();
        const uint8_t rc =
            upper_service::IOStartDeliveryWithPrompts(static_cast<uint8_t>(field_or_default(QVRF_DefaultProduct)));
        QVRAuxPrintMode = kPrintModeLastTicket;
        return rc;
    }
    case 1: {
        const uint8_t rc = upper_service::IOPauseDelivery();
        QVRAuxPrintMode = kPrintModeLastTicket;
        clear_register_command();
        return rc;
    }
    case 2: {
        const uint8_t rc = end_or_reprint();
        QVRAuxPrintMode = kPrintModeLastTicket;
        return rc;
    }
    case 3:
    case 5: QVRAuxPrintMode = kPrintModeCalibration; return kOk;
    case 4: QVRAuxPrintMode = kPrintModeShift; return kOk;
    case 6: {
        uint8_t rc = kOk;
        if (QVRAuxPrintMode == kPrintModeShift) {
            FieldStorage clear{};
            rc = SetFieldValue(QVRF_ClearShift, &clear, true, true);
        } else if (QVRAuxPrintMode == kPrintModeCalibration) {
            rc = upper_service::PrintCalibrationTicket();
        } else {
            rc = end_or_reprint();
        }
        QVRAuxPrintMode = kPrintModeLastTicket;
        clear_register_command();
        return rc;
    }
    default: return kBadCommand;
    }
}

void set_node(uint8_t node, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (node < kMinNode || node > kMaxNode) {
        answer_ms(txMsgSize, txMsg, kBadNode);
        return;
    }
    FieldStorage value{};
    value._sInteger = node;
    answer_ms(txMsgSize, txMsg, SetFieldValue(QVRF_QVPNodeAddress, &value, true, false));
}

void status(bool withPrinter, uint8_t* txMsgSize, uint8_t* txMsg)
{
    uint8_t* at = txMsg + 2;
    txMsg[0] = kOk;
    txMsg[1] = GetMachineStatus(false);
    if (withPrinter)
        *at++ = GetPrinterStatus(true);
    put_be16(at, GetDeliveryStatus(true));
    put_be16(at + 2, GetDeliveryCode(true));
    *txMsgSize = static_cast<uint8_t>(at + 4 - txMsg);
}

// One byte per field of the block: its type, size or security class.
void field_parameters(uint16_t fieldCount, uint8_t kind, uint8_t block, uint8_t* txMsgSize, uint8_t* txMsg)
{
    const unsigned blocks = (fieldCount + kBlockFields - 1) / kBlockFields;
    if (block >= blocks) {
        answer(txMsgSize, txMsg, kNoSuchBlock);
        return;
    }
    if (kind > 2) {
        answer(txMsgSize, txMsg, kNotServed);
        return;
    }
    const uint16_t first = static_cast<uint16_t>(block * kBlockFields);
    const uint16_t end = std::min<uint16_t>(first + kBlockFields, fieldCount);
    for (uint16_t field = first; field < end; ++field) {
        uint8_t rc = kOk;
        uint8_t* out = txMsg + 2 + (field - first);
        switch (kind) {
        case 0: rc = GetFieldType(field, out); break;
        case 1: rc = GetFieldSize(field, out); break;
        default: rc = GetFieldSecurity(field, reinterpret_cast<int8_t*>(out)); break;
        }
        if (rc != kOk) {
            answer(txMsgSize, txMsg, rc);
            return;
        }
    }
    txMsg[0] = kOk;
    txMsg[1] = GetMachineStatus(false);
    *txMsgSize = static_cast<uint8_t>(end - first + 2);
}

// Known request codes and the lengths they take.
bool length_fits(uint8_t code, uint8_t length)
{
    switch (code) {
    case 0x01:
    case 0x23:
    case 0x26:
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x2C:
    case 0x2D:
    case 0x2F:
    case 0x42:
    case 0x43: return length == 1;
    case 0x20:
    case 0x24:
    case 0x25:
    case 0x2E:
    case 0x7C: return length == 2;
    case 0x21: return length >= 3;
    case 0x22:
    case 0x7D:
    case 0x7E: return length >= 1;
    case 0x40:
    case 0x7A:
    case 0x7B:
    case 0x7F: return length == 3;
    case 0x41: return length >= 4;
    default: return true;
    }
}

}  // namespace

uint8_t ProcessQVP02Request(uint16_t hQVPix, uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txMsgSize,
                            uint8_t* txMsg)
{
    if (rxMsgSize == 0 || !rxMsg || !txMsgSize || !txMsg)
        return kOk;
    // A check of the host's while a print waits for the printer is that
    // print, asked again.
    uint8_t retried[1 + kUserTextSize];
    const bool pending = hQVPix < QVP_MAX_HANDLES && PendingUserText[hQVPix];
    if (pending && rxMsgSize == 1 && rxMsg[0] == 0x7D) {
        retried[0] = 0x22;
        std::memcpy(retried + 1, UserText[hQVPix], UserTextSize[hQVPix]);
        rxMsg = retried;
        rxMsgSize = static_cast<uint8_t>(UserTextSize[hQVPix] + 1);
    }
    if (hQVPix < QVP_MAX_HANDLES)
        PendingUserText[hQVPix] = false;

    const uint8_t code = rxMsg[0];
    if (!length_fits(code, rxMsgSize)) {
        answer(txMsgSize, txMsg, kUnknownRequest);
        return kOk;
    }
    switch (code) {
    case 0x01: answer(txMsgSize, txMsg, kOk); break;
    case 0x20:
        if (rxMsg[1] > kLastShortField)
            answer(txMsgSize, txMsg, fieldrc::NotInCatalogue);
        else
            get_field(rxMsg[1], txMsgSize, txMsg);
        break;
    case 0x21:
        if (rxMsg[1] > kLastShortField)
            answer(txMsgSize, txMsg, fieldrc::NotInCatalogue);
        else
            set_field(rxMsg[1], rxMsg + 2, static_cast<uint8_t>(rxMsgSize - 2), txMsgSize, txMsg);
        break;
    case 0x22: print(hQVPix, rxMsg + 1, static_cast<uint8_t>(rxMsgSize - 1), txMsgSize, txMsg); break;
    case 0x23: status(true, txMsgSize, txMsg); break;
    case 0x24: answer_ms(txMsgSize, txMsg, command(rxMsg[1])); break;
    case 0x25: set_node(rxMsg[1], txMsgSize, txMsg); break;
    case 0x26:
        answer_ms(txMsgSize, txMsg, kOk);
        txMsg[2] = 0x01;
        txMsg[3] = 0x70;
        *txMsgSize = 4;
        break;
    case 0x27:
        answer_ms(txMsgSize, txMsg, kOk);
        txMsg[2] = static_cast<uint8_t>(GetSecurityLevel());
        *txMsgSize = 3;
        break;
    case 0x28: status(false, txMsgSize, txMsg); break;
    case 0x29:
        ClearQVP02Slave = true;
        answer(txMsgSize, txMsg, kOk);
        break;
    case 0x2A:
    case 0x2B: answer(txMsgSize, txMsg, kNoRecord); break;
    case 0x2C: first_ticket_line(txMsgSize, txMsg); break;
    case 0x2D: next_ticket_line(txMsgSize, txMsg); break;
    case 0x2E: first_misc_ticket_line(rxMsg[1], kMaxUserTextToHost, txMsgSize, txMsg); break;
    case 0x2F: next_misc_ticket_line(kMaxUserTextToHost, txMsgSize, txMsg); break;
    case 0x40:
    case 0x41: {
        const uint16_t field = static_cast<uint16_t>(rxMsg[1] << 8 | rxMsg[2]);
        if (field > kLastField)
            answer(txMsgSize, txMsg, fieldrc::NotInCatalogue);
        else if (code == 0x40)
            get_field(field, txMsgSize, txMsg);
        else
            set_field(field, rxMsg + 3, static_cast<uint8_t>(rxMsgSize - 3), txMsgSize, txMsg);
        break;
    }
    case 0x42: read_transaction(txMsgSize, txMsg); break;
    case 0x43: delete_transaction(txMsgSize, txMsg); break;
    case 0x7A: field_parameters(QVRF_NumFields, rxMsg[1], rxMsg[2], txMsgSize, txMsg); break;
    case 0x7B: field_parameters(133, rxMsg[1], rxMsg[2], txMsgSize, txMsg); break;
    case 0x7F: field_parameters(100, rxMsg[1], rxMsg[2], txMsgSize, txMsg); break;
    case 0x7C: answer_ms(txMsgSize, txMsg, rxMsg[1] > kLastBaudIX ? kBadBaud : kOk); break;
    case 0x7D:
    case 0x7E: answer(txMsgSize, txMsg, kCheckAsRequest); break;
    default: *txMsgSize = 0; return kStatusNotServed;
    }
    return kOk;
}
