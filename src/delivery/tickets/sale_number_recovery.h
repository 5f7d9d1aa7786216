// The start-up's look at the sales already stored, so that no sale number is
// issued twice.
//
// The records reach flash at the end of each delivery, and the supervisor
// saves the RAM disk to flash when the power drops. A restart that skips that
// save (the register killed and started again outside the supervisor, a hard
// power loss) starts from the flash copy, which may be older than the tickets
// and transaction logs of the last sales: the records' sale number is then
// behind, and the next delivery would take a number that a stored sale
// already has (its stored ticket would even be replaced). The start-up
// therefore takes the newest stored sale number into account.
#pragma once

// Raises the records' sale number to the newest sale already stored in the
// ticket table (DLTicket) or named by a transaction log file, when that sale
// lies ahead of it, so that the next delivery takes the number after it; a
// warning in the message log says so. Sale numbers wrap from 999999 to 1: a
// stored sale counts as ahead when it follows the records' number within the
// 7500 sales the ticket table keeps; those further on are of an earlier run
// through the numbers. Nothing changes while the system record is damaged;
// a ticket table that cannot be read leaves the logs to decide. To be called
// on the start-up's thread, with the database started on it, after the
// records are loaded and before the boards are polled.
void CatchUpSaleNumber();
