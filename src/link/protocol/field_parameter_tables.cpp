// Field parameter tables of a QVP02 device: the download of the type, width
// and security tables at open (request 0x7A, falling back to 0x7B and 0x7F
// for devices that do not serve it) and the queries on them.
//
// Request [code, table, block]; answer [result, devStatus, one byte per field
// from the block's first field on]. A block past the device's last field is
// answered with result 43, which ends the table.
#include "link/protocol/request_internal.h"

#include <algorithm>
#include <cstring>

using namespace qvp02;

namespace {

// Fallback order 0x7A, 0x7B, 0x7F. The caller stops at 0x7F, which would otherwise map to itself
// and be asked for without end.
uint8_t next_code(uint8_t code) { return code == 0x7A ? 0x7B : 0x7F; }

// Runs fn(handle) under the port lock after the common checks of a query.
template <typename Fn>
uint8_t query(uint16_t ix, const void* out, Fn fn)
{
    if (!handle_exists(ix))
        return QVP_RC_NO_HANDLE;
    if (!out)
        return QVP_RC_NULL_POINTER;
    PortGuard port(ix);
    // Checked again under the lock, since the handle may have been closed between the first check
    // and the lock.
    if (!port.handle())
        return QVP_RC_NO_HANDLE;
    return fn(port.handle());
}

}  // namespace

uint8_t QVP02ProcGetFieldParameter(QVP02Handle* hQVP02, uint8_t device, const uint8_t* rxData, uint8_t rxDataLen)
{
    NodeInformation& slot = hQVP02->NI[device];
    // Released first so that every return below leaves the slot free. fieldNum and dataBuffer are
    // still read from it afterwards, so free_slot must leave them intact.
    free_slot(hQVP02, device);
    if (rxDataLen < 1)
        return QVP02_RC_BAD_ANSWER;
    const uint8_t rc = rxData[0];
    if (rc != 0)
        return rc;
    // Result and devStatus take two bytes: an answer of 34 bytes carries 32 fields.
    const unsigned count = rxDataLen >= 2 ? rxDataLen - 2U : 0U;
    if (count == 0)
        return QVP02_RC_BAD_ANSWER;
    // A full table ends the download like the device's own end mark.
    if (slot.fieldNum >= QVP02_MAX_FIELDS)
        return QVP02_RC_END_OF_TABLE;
    const unsigned room = QVP02_MAX_FIELDS - slot.fieldNum;
    // Cuts the last block to the space left, so the copy cannot run past the table.
    const unsigned n = std::min(count, room);
    std::memcpy(slot.dataBuffer, rxData + 2, n);
    slot.fieldNum = static_cast<uint16_t>(slot.fieldNum + n);
    slot.dataBuffer = static_cast<uint8_t*>(slot.dataBuffer) + n;
    return QVP_OK;
}

namespace qvp02 {

uint8_t GetFieldParameter(QVP02Handle* h, uint8_t device, uint8_t fieldParameter, void* fieldBuffer)
{
    if (!valid_node(device))
        return QVP02_RC_BAD_DEVICE;
    // Stays 0 until a table is complete, so after a failed download the queries refuse every
    // field.
    h->numFields = 0;
    uint8_t code = 0x7A;
    uint8_t block = 0;
    uint16_t index = 0;
    auto* table = static_cast<uint8_t*>(fieldBuffer);
    for (;;) {
        const uint8_t tx[3] = {code, fieldParameter, block};
        uint8_t rx[QVP_MAX_DATA];
        uint8_t rxLen = 0;
        uint8_t rc = QVPSendRequest(h->hQVPix, device, tx, sizeof tx, rx, &rxLen);
        // Another code is tried only before the first block is in; a table is never put together
        // from two request codes.
        if (rc == QVP_RC_NOT_SERVED && block == 0 && code != 0x7F) {
            code = next_code(code);
            continue;
        }
        if (rc != QVP_OK)
            return rc;
        if (rxLen == 0)
            return QVP02_RC_BAD_ANSWER;
        NodeInformation& slot = h->NI[device];
        slot.fieldNum = index;
        slot.dataBuffer = table + std::min<unsigned>(index, QVP02_MAX_FIELDS);
        slot.devStatus = nullptr;
        slot.device = device;
        slot.requestCode = code;
        // A lone result byte is either an error or the end mark; a lone 0 promises data that is
        // not there.
        if (rxLen > 1) {
            rc = QVP02ProcGetFieldParameter(h, device, rx, rxLen);
        } else if (rx[0] == 0) {
            free_slot(h, device);
            rc = QVP02_RC_BAD_ANSWER;
        } else {
            rc = QVP02ProcLowLevelError(h, device, 1, rx[0]);
        }
        if (rc == QVP02_RC_END_OF_TABLE) {
            h->numFields = index;
            return QVP_OK;
        }
        if (rc != QVP_OK)
            return rc;
        // The answer handler has moved fieldNum on by the fields it stored, which gives the start
        // of the next block.
        index = slot.fieldNum;
        ++block;
    }
}

// Groups type codes: 7 stays 7, 25 becomes 10, 85 becomes 80 and 120 becomes 100.
unsigned type_class(uint8_t typeCode)
{
    if (typeCode > 99)
        return 100;
    if (typeCode >= 10) {
        const unsigned tens = typeCode / 10U * 10U;
        return tens >= 20 && tens <= 70 ? 10 : tens;
    }
    return typeCode;
}

uint8_t field_size(const QVP02Handle* h, uint16_t fieldNum)
{
    if (fieldNum >= h->numFields)
        return 0;
    switch (type_class(h->fieldType[fieldNum])) {
    // One byte more than the width, held at 255 because 255 + 1 would wrap to 0 in the return
    // type.
    case 0: return static_cast<uint8_t>(std::min<unsigned>(h->fieldWidth[fieldNum] + 1U, 255U));
    case 1: return 2;
    case 2:
    case 3: return 9;
    case 4:
    case 5:
    case 6:
    case 80:
    case 90: return 4;
    case 7:
    case 10:
    case 100: return 1;
    // Classes without a size, such as 8 and 9, give 0, the same as an unknown field.
    default: return 0;
    }
}

}  // namespace qvp02

uint8_t QVP02GetNumFields(uint16_t hQVP02ix, uint16_t* numFields)
{
    return query(hQVP02ix, numFields, [&](QVP02Handle* h) -> uint8_t {
        *numFields = h->numFields;
        return QVP_OK;
    });
}

uint8_t QVP02GetFieldType(uint16_t hQVP02ix, uint16_t fieldNum, uint8_t* fieldType)
{
    return query(hQVP02ix, fieldType, [&](QVP02Handle* h) -> uint8_t {
        // Valid numbers run from 0 to numFields - 1; on a bad one the output is left untouched.
        if (fieldNum >= h->numFields)
            return QVP02_RC_BAD_FIELD;
        *fieldType = h->fieldType[fieldNum];
        return QVP_OK;
    });
}

uint8_t QVP02GetFieldWidth(uint16_t hQVP02ix, uint16_t fieldNum, uint8_t* fieldWidth)
{
    return query(hQVP02ix, fieldWidth, [&](QVP02Handle* h) -> uint8_t {
        if (fieldNum >= h->numFields)
            return QVP02_RC_BAD_FIELD;
        *fieldWidth = h->fieldWidth[fieldNum];
        return QVP_OK;
    });
}

uint8_t QVP02GetFieldSecurity(uint16_t hQVP02ix, uint16_t fieldNum, int8_t* fieldSecurity)
{
    return query(hQVP02ix, fieldSecurity, [&](QVP02Handle* h) -> uint8_t {
        if (fieldNum >= h->numFields)
            return QVP02_RC_BAD_FIELD;
        *fieldSecurity = h->fieldSecurity[fieldNum];
        return QVP_OK;
    });
}

// Has no result code, so 0 stands for a missing handle, a field out of range and a type without a
// size alike.
uint8_t QVP02FieldSize(uint16_t hQVP02ix, uint16_t fieldNum)
{
    if (!handle_exists(hQVP02ix))
        return 0;
    PortGuard port(hQVP02ix);
    return port.handle() ? field_size(port.handle(), fieldNum) : 0;
}
