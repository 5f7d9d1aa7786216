// The calibration and shift tickets: composed in 38-byte slots, stored in
// their print areas of the record image and printed by the printer driver
// (jobs 6, 4 and 5), or requested of the register network master when this
// register prints through it. Each has a standard layout and the layout of
// ticket format 8.
//
// Results: 0 queued or nothing to do, 96 a ticket of the same kind is
// pending, 100 no printer driver, 113 a ticket format above 12 (shift
// ticket), 120 a delivery is open, or the code of the last failed read.
#pragma once

#include <cstdint>

// Builds and queues the calibration ticket; 0 when skipped (an automatic
// ticket while the printer shows a status).
uint8_t PrintCalibrationTicket();
// Closes the shift: prints its ticket, whose job clears the shift totals,
// or, with no ticket required and no printer to print it, clears them at
// once.
uint8_t PrintShiftTicket();
// Zeroes the shift totals and delivery counts of every product, under the
// field mutex: the last failure code, 0 when all went well (210, the I/O
// board not told of a product switch, is no reason to skip a product).
uint8_t ClearShiftTotals();
