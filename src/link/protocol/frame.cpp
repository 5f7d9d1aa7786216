// QVP frame builder, CRC and byte-wise receiver. Nothing here allocates or
// locks: the builder writes into the caller's buffer and the receiver state
// belongs to one receive thread.
#include "link/protocol/frame.h"

#include <algorithm>

void QVPUpdateCRC(uint16_t* crc, uint8_t in)
{
    if (!crc)
        return;
    uint16_t reg = *crc;
    for (int bit = 7; bit >= 0; --bit) {
        const bool top = (reg & 0x8000U) != 0;
        reg = static_cast<uint16_t>((reg << 1) | ((in >> bit) & 1U));
        if (top)
            reg ^= 0x1021U;
    }
    *crc = reg;
}

void QVPAppendByte(uint8_t msgByte, uint8_t** QVPMsgPtrPtr, uint16_t* msgLen, uint16_t* crc)
{
    if (msgByte == QVP_ESCAPE || msgByte == QVP_FLAG) {
        *(*QVPMsgPtrPtr)++ = QVP_ESCAPE;
        ++*msgLen;
        QVPUpdateCRC(crc, QVP_ESCAPE);
    }
    *(*QVPMsgPtrPtr)++ = msgByte;
    ++*msgLen;
    QVPUpdateCRC(crc, msgByte);
}

uint16_t QVPBuildMessage(uint8_t txTo, uint8_t txFrom, uint8_t status, const uint8_t* msg, uint8_t len, uint8_t* QVPmsg)
{
    uint8_t* out = QVPmsg;
    *out++ = QVP_FLAG;
    *out++ = QVP_FLAG;
    uint16_t length = 2;
    uint16_t crc = QVP_CRC_PRESET;
    QVPAppendByte(txTo, &out, &length, &crc);
    QVPAppendByte(txFrom, &out, &length, &crc);
    QVPAppendByte(status, &out, &length, &crc);
    QVPAppendByte(len, &out, &length, &crc);
    for (unsigned i = 0; i < len; ++i)
        QVPAppendByte(msg[i], &out, &length, &crc);
    QVPAppendByte(static_cast<uint8_t>(crc & 0xFFU), &out, &length, nullptr);
    QVPAppendByte(static_cast<uint8_t>(crc >> 8), &out, &length, nullptr);
    return length;
}

void QVPReverseBytes(void* fieldData, unsigned fieldSize)
{
    if (!fieldData || fieldSize < 2)
        return;
    auto* bytes = static_cast<uint8_t*>(fieldData);
    std::reverse(bytes, bytes + fieldSize);
}

void QVPReceiverReset(QVPReceiver* rx)
{
    rx->state = 0;
    rx->escState = false;
    rx->rxDataIX = 0;
    rx->rxLogDataIX = 0;
}

namespace {

bool accepted(uint8_t to, const QVPAddressFilter& accept)
{
    if (to == accept.node)
        return true;
    if (!accept.PassThroughNode)
        return false;
    const uint8_t* end = accept.PassThroughNode + accept.numPassThroughNodes;
    return std::find(accept.PassThroughNode, end, to) != end;
}

}  // namespace

bool QVPReceiveByte(QVPReceiver* rx, uint8_t byte, const QVPAddressFilter& accept)
{
    const bool logging = rx->loggingQVPMessages && rx->rxLogData;
    if (logging) {
        rx->rxLogData[rx->rxLogDataIX++] = byte;
        if (rx->rxLogDataIX >= QVP_LOG_RING_SIZE)
            rx->rxLogDataIX = 0;
    }

    if (rx->state == 0) {
        // Skipping the rest of a frame for another node: its stuffed bytes
        // are values, never flags. Otherwise a frame to this node stuffed
        // into another node's data (a request a master forwards, a text
        // with "~~" in it) would be taken in and answered, an answer to a
        // request nobody sent that collides with the addressed node's.
        if (rx->escState) {
            rx->escState = false;
            return false;
        }
        if (byte == QVP_ESCAPE)
            rx->escState = true;
    } else if (rx->state == 2 && !rx->escState && byte == QVP_FLAG) {
        rx->state = 1;
    } else if (rx->state >= 2) {
        if (rx->escState) {
            rx->escState = false;
        } else if (byte == QVP_FLAG) {
            rx->state = 0;
        } else if (byte == QVP_ESCAPE) {
            rx->escState = true;
            if (rx->state <= 6)
                QVPUpdateCRC(&rx->calcCRC, byte);
        }
    }
    if (rx->escState)
        return false;

    switch (rx->state) {
    case 0:
        if (byte == QVP_FLAG)
            rx->state = 1;
        return false;
    case 1:
        if (byte == QVP_FLAG) {
            rx->state = 2;
            rx->calcCRC = QVP_CRC_PRESET;
            if (logging) {
                rx->rxLogData[0] = QVP_FLAG;
                rx->rxLogData[1] = QVP_FLAG;
                rx->rxLogDataIX = 2;
            }
        }
        return false;
    case 2:
        if (!accepted(byte, accept)) {
            rx->state = 0;
            return false;
        }
        QVPUpdateCRC(&rx->calcCRC, byte);
        rx->toNode = byte;
        rx->state = 3;
        return false;
    case 3:
        QVPUpdateCRC(&rx->calcCRC, byte);
        rx->fromNode = byte;
        rx->state = 4;
        return false;
    case 4:
        QVPUpdateCRC(&rx->calcCRC, byte);
        rx->status = byte;
        rx->state = 5;
        return false;
    case 5:
        QVPUpdateCRC(&rx->calcCRC, byte);
        rx->rxDataLen = byte;
        rx->rxDataIX = 0;
        rx->state = byte == 0 ? 7 : 6;
        return false;
    case 6:
        // rxDataIX stays below rxDataLen (at most 255), the size of rxData.
        rx->rxData[rx->rxDataIX++] = byte;
        QVPUpdateCRC(&rx->calcCRC, byte);
        if (rx->rxDataIX >= rx->rxDataLen)
            rx->state = 7;
        return false;
    case 7:
        rx->msgCRC = byte;
        rx->state = 8;
        return false;
    case 8:
        rx->msgCRC = static_cast<uint16_t>(rx->msgCRC + byte * 256U);
        rx->state = 0;
        return rx->msgCRC == rx->calcCRC;
    default: rx->state = 0; return false;
    }
}
