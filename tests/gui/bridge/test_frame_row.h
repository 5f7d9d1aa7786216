// The CAN test frames the GUI sent, as the CAN monitor's transmit table shows
// them: row 1 holds the last test frame and counts them all. No cyclic frame
// goes out in these tests, so nothing else writes the row.
#pragma once

#include <string>

namespace qvtest {

struct TestFrameRow {
    int count = 0;     // test frames recorded so far
    std::string id;    // of the last one: "735"
    std::string dlc;   // "08"
    std::string data;  // "35 00 00 00 00 00 00 00"
};

// Reads the transmit table round to row 1.
TestFrameRow test_frame_row();

}  // namespace qvtest
