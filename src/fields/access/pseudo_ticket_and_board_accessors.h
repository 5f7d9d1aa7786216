// The two pseudo setters that reach beyond the records: the sale-number
// look-up, which finds a stored ticket in the database and has it loaded for
// printing, and the sensor-board count, which sets up the sensor-board
// tables and brings the boards on line.
//
// Both are also called by name (the GUI bridge's ticket look-up, the
// register-state pass), so each takes DBmutex itself around what it does to
// the records and the board states.
#pragma once

#include <cstdint>

// 32667: the stored ticket of that sale or, when there is none or the
// number is outside 0-999999, the newest one, loaded for printing; its sale
// number is stored. The database library's code on a failure of the table,
// the loader's on a failure of the load; nothing is stored then.
uint8_t SetDisplayedSaleNumber(const void* value, bool writeToDB, bool sdk);
// 32704: the number of sensor boards, 0 or 1.
uint8_t SetNumSDXBoards(const void* value, bool writeToDB, bool sdk);
