// The transaction log writer (delivery/transaction_log_writer.h): the
// start-up purge of old log files.
#include "delivery/transaction_log_writer.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/transaction_log.h"

namespace {

// LogIX selects whose settings the per-log fields address; 0 is the
// transaction log's.
constexpr int16_t kTransactionLogIX = 0;

}  // namespace

void PurgeLogFiles()
{
    FieldStorage remembered{};
    if (GetFieldValue(QVRF_LogIX, &remembered, false) != fieldrc::Ok
        && GetDefaultFieldValue(QVRF_LogIX, &remembered) != fieldrc::Ok)
        remembered._sInteger = 0;
    int16_t transactionLog = kTransactionLogIX;
    if (SetFieldValue(QVRF_LogIX, &transactionLog, true, false) == fieldrc::Ok) {
        FieldStorage retain{};
        if (GetFieldValue(QVRF_LogRetain, &retain, false) == fieldrc::Ok && retain._sInteger > 0)
            (void)trans_log_purge(static_cast<unsigned>(retain._sInteger));
    }
    (void)audit_log_purge();
    (void)SetFieldValue(QVRF_LogIX, &remembered._sInteger, true, false);
}
