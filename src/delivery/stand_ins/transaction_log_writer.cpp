// Stands in for the transaction log writer (delivery/transaction_log_writer.h):
// the logs of a finished transaction are not written, only traced.
#include "delivery/transaction_log_writer.h"

#include "foundation/stand_ins/stand_in_support.h"

void WriteTransactionLog(uint8_t kind) { stand_in_trace("WriteTransactionLog %u", unsigned(kind)); }

void WritedPLog(bool live) { stand_in_trace("WritedPLog %u", live ? 1U : 0U); }

void WriteSmartPumpLog() { stand_in_trace("WriteSmartPumpLog"); }

void WriteWaterLog() { stand_in_trace("WriteWaterLog"); }
