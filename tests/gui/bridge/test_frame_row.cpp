/*
 * Reads the CAN transmit table row by row, one full round at most, until row 1 comes up, and
 * returns its texts as a frame record.
 */
#include "tests/gui/bridge/test_frame_row.h"

#include "connectivity/can/can_diagnostic_tables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qvtest {

TestFrameRow test_frame_row()
{
    // A read returns the row the next one reads: 2 after row 1.
    for (int32_t read = 0; read < CAN_TABLE_ROWS; ++read) {
        char texts[CAN_TABLE_ROW_TEXTS][CAN_TABLE_TEXT_SIZE] = {};
        if (GetTxData(&texts[0][0]) != 2)
            continue;
        // The length is bounded because a text may fill its column without a terminator.
        const auto text = [&](int column) {
            return std::string(texts[column], strnlen(texts[column], CAN_TABLE_TEXT_SIZE));
        };
        TestFrameRow row;
        row.id = text(0);
        // An empty id gives 0 without parsing; otherwise a shown "0" counts as 1.
        row.count = row.id.empty() ? 0 : std::stoi(text(4)) + 1;
        row.dlc = text(5);
        row.data = text(6);
        return row;
    }
    ADD_FAILURE() << "the transmit table's reads never came round to row 1";
    return {};
}

}  // namespace qvtest
