// The transaction log writer: a log file per finished transaction, its export
// and upload, the data logs, and the purge of old log files.
#pragma once

#include <cstdint>

// Deletes the transaction log files older than the transaction log's retain
// days and purges the audit log; called once by the start-up.
void PurgeLogFiles();
// Writes the finished transaction's log file, its export file and starts the
// upload: 0 a delivery, 1 a line flush, 2 a recovery delivery.
void WriteTransactionLog(uint8_t kind);
// The differential-pressure log line of the delivery (live: a periodic line
// during the delivery, else the one at its end).
void WritedPLog(bool live);
// The smart-pump and water log lines of the delivery.
void WriteSmartPumpLog();
void WriteWaterLog();
