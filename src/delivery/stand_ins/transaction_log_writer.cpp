// Stands in for the transaction log writer (delivery/transaction_log_writer.h).
// The purge takes the transaction log's retain days as the logging library
// holds them; the logs of a finished transaction are not written, only
// traced.
#include "delivery/transaction_log_writer.h"

#include "foundation/log/audit_log.h"
#include "foundation/log/rotating_log.h"
#include "foundation/log/transaction_log.h"
#include "foundation/stand_ins/stand_in_support.h"

void PurgeLogFiles()
{
    const unsigned retain = LogDef[LOGIX_TRANSACTION].retain;
    stand_in_trace("PurgeLogFiles %u", retain);
    if (retain != 0)
        (void)trans_log_purge(retain);
    (void)audit_log_purge();
}

void WriteTransactionLog(uint8_t kind) { stand_in_trace("WriteTransactionLog %u", unsigned(kind)); }

void WritedPLog(bool live) { stand_in_trace("WritedPLog %u", live ? 1U : 0U); }

void WriteSmartPumpLog() { stand_in_trace("WriteSmartPumpLog"); }

void WriteWaterLog() { stand_in_trace("WriteWaterLog"); }
