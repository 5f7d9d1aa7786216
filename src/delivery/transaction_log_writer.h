// The transaction log writer: a log file per finished transaction, its export
// and upload, the data logs, and the purge of old log files.
#pragma once

// Deletes the transaction log files older than the transaction log's retain
// days and purges the audit log; called once by the start-up.
void PurgeLogFiles();
