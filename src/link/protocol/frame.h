// QVP frames on the wire: builder, CRC, byte stuffing, byte order, and the
// byte-wise receiver that turns a serial byte stream into valid frames.
//
// Frame before stuffing (the two flags are never stuffed):
//
//   offset  size  field
//   0       1     flag 0x7E
//   1       1     flag 0x7E
//   2       1     to      node address of the receiver
//   3       1     from    node address of the sender
//   4       1     status  QVP_STATUS_* bits
//   5       1     len     number of data bytes, 0-255
//   6       len   data    request code (request) or result code (response) first
//   6+len   1     CRC low byte
//   7+len   1     CRC high byte
//
// Every byte after the flags that equals 0x1B or 0x7E goes on the line as the
// escape 0x1B followed by the byte, so an unescaped 0x7E is always a flag.
// The CRC (polynomial 0x1021, shift-in form, register preset to 0x7E7E, no
// final XOR) covers to, from, status, len and data, including the escapes
// written in front of them, but not the CRC bytes or their escapes.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint8_t {
    QVP_FLAG = 0x7E,
    QVP_ESCAPE = 0x1B,
};

// Status bits: request meaning / response meaning.
enum : uint8_t {
    QVP_STATUS_SEQUENCE = 0x01,    // alternating per transmission / copied from the request
    QVP_STATUS_RESYNC = 0x02,      // sender lost the sequence / copied from the request
    QVP_STATUS_CHECK = 0x04,       // ask for the queued answer / the request is queued
    QVP_STATUS_ABORT = 0x08,       // withdraw the queued request / it was aborted
    QVP_STATUS_NOT_QUEUED = 0x10,  // response: nothing of the sender is queued
    QVP_STATUS_DEVICE = 0x20,      // response: the device's own meaning
    QVP_STATUS_NOT_SERVED = 0x40,  // response: request code not served
    QVP_STATUS_RESPONSE = 0x80,    // the frame is a response
};

// The longest frame: two flags, every header, data and CRC byte escaped.
constexpr size_t QVP_MAX_DATA = 255;
constexpr size_t QVP_MAX_FRAME = 2 + 2 * (4 + QVP_MAX_DATA) + 2 * 2;
static_assert(QVP_MAX_FRAME == 524);
// The receiver's raw-byte ring for frame logging holds a whole longest frame.
constexpr size_t QVP_LOG_RING_SIZE = QVP_MAX_FRAME;
// The register's own node as master on the board link; 0 is the broadcast.
constexpr uint8_t QVP_MASTER_NODE = 251;
constexpr uint16_t QVP_CRC_PRESET = 0x7E7E;

// Shifts one byte into the CRC register; a null register does nothing.
void QVPUpdateCRC(uint16_t* crc, uint8_t in);
// Appends one byte, stuffed, at *QVPMsgPtrPtr; advances the position and
// *msgLen by one or two and shifts every written byte into *crc (when given).
void QVPAppendByte(uint8_t msgByte, uint8_t** QVPMsgPtrPtr, uint16_t* msgLen, uint16_t* crc);
// Writes the whole stuffed frame into QVPmsg (room for QVP_MAX_FRAME bytes)
// and returns its length.
uint16_t QVPBuildMessage(uint8_t txTo, uint8_t txFrom, uint8_t status, const uint8_t* msg, uint8_t len,
                         uint8_t* QVPmsg);
// Reverses fieldSize bytes in place (big-endian payload numbers <-> host).
void QVPReverseBytes(void* fieldData, unsigned fieldSize);

// Which "to" addresses a receiver accepts: its own node and a pass-through list.
struct QVPAddressFilter {
    uint8_t node;
    uint8_t numPassThroughNodes;
    const uint8_t* PassThroughNode;
};

// Receiver state of one port, advanced one byte at a time by the port's
// receive thread only.
//
// States: 0 wait for the first flag; 1 wait for the second flag; 2 to;
// 3 from; 4 status; 5 len; 6 data; 7 CRC low; 8 CRC high. A run of flags in
// state 2 restarts the frame; an unescaped flag in states 3-8 drops the frame
// and counts as the first flag of the next one; a frame not addressed to the
// filter is skipped from its to byte on, escapes still heeded (an escaped
// flag in its data is no flag); a frame with a wrong CRC is dropped.
struct QVPReceiver {
    uint8_t state;
    bool escState;
    uint16_t calcCRC;
    uint16_t msgCRC;
    uint8_t toNode;
    uint8_t fromNode;
    uint8_t status;
    uint8_t rxDataLen;
    uint16_t rxDataIX;
    uint8_t rxData[QVP_MAX_DATA];
    // Raw bytes of the frame being received, for frame logging; null while
    // logging is off. The ring belongs to the owner of the receiver.
    uint8_t* rxLogData;
    uint16_t rxLogDataIX;
    bool loggingQVPMessages;
};

// Resets the receiver to state 0 (logging settings are kept).
void QVPReceiverReset(QVPReceiver* rx);
// Feeds one byte; true when it completed a valid frame addressed to the
// filter, whose header and data are then in the receiver (and, when logging,
// its raw bytes in rxLogData[0, rxLogDataIX)).
bool QVPReceiveByte(QVPReceiver* rx, uint8_t byte, const QVPAddressFilter& accept);
