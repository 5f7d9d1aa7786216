// Stands in for the differential-pressure log of the transaction log writer
// (delivery/transaction_log_writer.h): the transducer's readings are not
// built yet; the call is traced.
#include "delivery/transaction_log_writer.h"

#include "foundation/stand_ins/stand_in_support.h"

void WritedPLog(bool live) { stand_in_trace("WritedPLog %u", live ? 1U : 0U); }
