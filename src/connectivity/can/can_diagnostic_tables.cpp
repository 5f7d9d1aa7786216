// The CAN monitor's diagnostic tables: the last frame of each kind received
// from the peer and sent by the register, as ready-made texts.
//
// Frames are recorded on the driver's receive thread (received), the CAN
// thread and the GUI thread (sent), and the rows are read on the GUI thread:
// tableLock makes each recording and each read one step, so a read never
// shows half a row. Every text is formatted into its fixed 40 bytes with its
// terminator; nothing is allocated.
#include "connectivity/can/can_diagnostic_tables.h"

#include "connectivity/can/can_manager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

using Table = char[CAN_TABLE_ROWS][CAN_TABLE_COLUMNS][CAN_TABLE_TEXT_SIZE];

enum Column { kIdentifier, kFormat, kStatus, kTime, kCount, kDlc, kData };

std::mutex tableLock;
Table RXdata{};
Table TXdata{};
int32_t RXcount[CAN_TABLE_ROWS]{};
int32_t TXcount[CAN_TABLE_ROWS]{};
int32_t indexRxNumber = 1;
int32_t indexTxNumber = 1;

struct Stamp {
    long long seconds;
    int milliseconds;
};

// The real-time clock to the nearest millisecond.
Stamp now()
{
    timespec ts{};
    (void)clock_gettime(CLOCK_REALTIME, &ts);
    Stamp stamp{ts.tv_sec, static_cast<int>((ts.tv_nsec + 500000) / 1000000)};
    if (stamp.milliseconds == 1000) {
        ++stamp.seconds;
        stamp.milliseconds = 0;
    }
    return stamp;
}

int32_t record(Table& table, int32_t (&counts)[CAN_TABLE_ROWS], int32_t row, const CpCanMsg_ts& frame, bool sent)
{
    if (row < 0 || row >= CAN_TABLE_ROWS)
        return row;
    const Stamp stamp = now();
    const char* status = CosMgrGetStatus();
    const uint8_t* d = frame.tuMsgData.aubByte;
    const std::lock_guard lock(tableLock);
    auto& texts = table[row];
    std::snprintf(texts[kIdentifier], CAN_TABLE_TEXT_SIZE, "%03X", frame.ulIdentifier);
    std::snprintf(texts[kFormat], CAN_TABLE_TEXT_SIZE, "%s", "11-Bit");
    std::snprintf(texts[kStatus], CAN_TABLE_TEXT_SIZE, "%s", status);
    std::snprintf(texts[kTime], CAN_TABLE_TEXT_SIZE, "%lld.%03d", stamp.seconds, stamp.milliseconds);
    std::snprintf(texts[kCount], CAN_TABLE_TEXT_SIZE, "%d", counts[row]);
    // The count starts again at 0 rather than running past its range.
    counts[row] = counts[row] == INT32_MAX ? 0 : counts[row] + 1;
    std::snprintf(texts[kDlc], CAN_TABLE_TEXT_SIZE, sent ? "%02d" : "%d", frame.ubMsgDLC);
    std::snprintf(texts[kData], CAN_TABLE_TEXT_SIZE, "%02X %02X %02X %02X %02X %02X %02X %02X", d[0], d[1], d[2], d[3],
                  d[4], d[5], d[6], d[7]);
    return row;
}

int32_t read_row(const Table& table, int32_t& index, char* destination)
{
    const std::lock_guard lock(tableLock);
    if (destination != nullptr)
        for (int k = 0; k < CAN_TABLE_ROW_TEXTS; ++k)
            std::memcpy(destination + k * CAN_TABLE_TEXT_SIZE, table[index][k], CAN_TABLE_TEXT_SIZE);
    index = index >= CAN_TABLE_ROWS - 1 ? 1 : index + 1;
    return index;
}

}  // namespace

int32_t SetRxData(int32_t row, CpCanMsg_ts frame) { return record(RXdata, RXcount, row, frame, false); }

int32_t SetTxData(int32_t row, CpCanMsg_ts frame) { return record(TXdata, TXcount, row, frame, true); }

int32_t GetRxData(char* destination) { return read_row(RXdata, indexRxNumber, destination); }

int32_t GetTxData(char* destination) { return read_row(TXdata, indexTxNumber, destination); }
