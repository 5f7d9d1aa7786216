// The diagnostic tables of the CAN monitor screens: for each kind of frame
// received from the peer, and each kind the register sends, the texts of the
// last one, a row per kind.
//
// A row holds seven texts of at most 39 characters (and an eighth, unused):
// the identifier ("1B0"), "11-Bit", the CAN status text, the time
// ("1700000000.123"), the row's count of frames before this one, the DLC ("8"
// received, "08" sent) and the eight data bytes ("01 02 03 04 05 06 07 08").
// Receive rows: 1-5 0x1B0-0x1B4, 6 0x134, 7 0x135; transmit rows: 1 0x1B0 and
// the test frame 0x735, 2-6 0x1B1-0x1B5. The rows are locked for each
// recording and each read.
#pragma once

#include "connectivity/can/can_message.h"

#include <cstdint>

inline constexpr int32_t CAN_TABLE_ROWS = 11;
inline constexpr int32_t CAN_TABLE_COLUMNS = 8;
inline constexpr int32_t CAN_TABLE_TEXT_SIZE = 40;
// The texts a read copies: columns 0-6.
inline constexpr int32_t CAN_TABLE_ROW_TEXTS = 7;

// Records a frame in a row of the receive or the transmit table; a row outside
// 0-10 changes nothing. Returns the row.
int32_t SetRxData(int32_t row, CpCanMsg_ts frame);
int32_t SetTxData(int32_t row, CpCanMsg_ts frame);
// Copies the seven texts of the row at the table's read position into
// destination (text k at k * CAN_TABLE_TEXT_SIZE, 280 bytes in all), and
// moves the position on: 1, 2, ... 10, then 1 again. Returns the row the next
// call reads.
int32_t GetRxData(char* destination);
int32_t GetTxData(char* destination);
