// The host transaction file: the transactions of the last deliveries, kept
// for a host computer in /home/user/Export/QVRKxTrn.bin as a queue of fixed
// 80-byte records, oldest first, with no header. The end of every delivery
// appends one record (WriteTransactionRecord); the host reads the oldest
// (ReadTransactionRecord, request 0x42) and removes it
// (DeleteTransactionRecord, request 0x43), so it works through the queue
// from its head. The file holds at most 200 records: a record appended to a
// full file first drops the oldest.
#pragma once

#include "foundation/util/volume_and_date_texts.h"

#include <cstddef>
#include <cstdint>

// The file, as a logical path.
inline constexpr char QVRKxTrnFile[] = "/home/user/Export/QVRKxTrn.bin";
// The most records it holds, and its size then.
inline constexpr unsigned QVRKxTrnMaxRecords = 200;

// Results (the numbering the other modules share).
enum : uint8_t {
    QVRKX_TRN_OK = 0,
    QVRKX_TRN_RC_NO_RECORD = 125,
    QVRKX_TRN_RC_NULL_POINTER = 208,
    QVRKX_TRN_RC_NO_MEMORY = 216,
    QVRKX_TRN_RC_OPEN = 242,
    QVRKX_TRN_RC_CLOSE = 243,
    QVRKX_TRN_RC_READ = 246,
    QVRKX_TRN_RC_WRITE = 247,
    QVRKX_TRN_RC_SEEK = 248,
};

#pragma pack(push, 1)

// One record of the file, little-endian as stored. The quantities are fixed
// point with `decimals` decimals.
struct QVRExTransaction {
    float temperature;  // average product temperature
    int32_t saleNumber;
    double water;  // water measurement of the delivery
    QVRvolume gross;
    QVRvolume net;
    QVRvolume startTotalizer;
    QVRvolume endTotalizer;
    int32_t flowRate;
    uint16_t status;     // the delivery status word when the record was written
    uint8_t compType;    // list index
    uint8_t dateFormat;  // list index
    uint8_t decimals;
    uint8_t product;         // calibration number
    uint8_t qtyUnits;        // list index
    uint8_t tempUOM;         // 0 degrees C, 1 degrees F
    char startDateTime[18];  // zero-terminated
    char endDateTime[18];    // zero-terminated
};

#pragma pack(pop)

static_assert(sizeof(QVRExTransaction) == 80);
static_assert(offsetof(QVRExTransaction, water) == 8);
static_assert(offsetof(QVRExTransaction, flowRate) == 32);
static_assert(offsetof(QVRExTransaction, status) == 36);
static_assert(offsetof(QVRExTransaction, tempUOM) == 43);
static_assert(offsetof(QVRExTransaction, startDateTime) == 44);
static_assert(offsetof(QVRExTransaction, endDateTime) == 62);

// Appends a record, first dropping the oldest while the file is full, and
// syncs it to the medium. Failures are only logged: the delivery goes on.
void WriteTransactionRecord(const QVRExTransaction* transPtr);
// Copies the oldest record to transPtr without removing it: 0, 125 when the
// file is missing or holds no whole record, or 208, 242, 243, 246, 248.
uint8_t ReadTransactionRecord(QVRExTransaction* transPtr);
// Removes the oldest record from the file, which the caller has opened for
// reading and writing under the logical path above (and closes afterwards):
// 0, 125 when it holds no record, or 216, 242, 246, 247, 248. The file is
// replaced by its shortened copy, so the caller's descriptor no longer names
// it afterwards.
uint8_t DeleteTransactionRecord(int fd);
