// Stands in for the purge of old logs (delivery/transaction_log_writer.h).
// It takes the transaction log's retain days as the logging library holds
// them.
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
